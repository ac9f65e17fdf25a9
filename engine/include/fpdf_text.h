// Text pages: characters, their boxes, text, hit testing and search.
#ifndef BRIMVALE_ENGINE_FPDF_TEXT_H_
#define BRIMVALE_ENGINE_FPDF_TEXT_H_

#include "fpdfview.h"

#ifdef __cplusplus
extern "C" {
#endif

// The caller closes a text page with FPDFText_ClosePage before its page.
// Returns null on failure.
FPDF_EXPORT FPDF_TEXTPAGE FPDF_CALLCONV FPDFText_LoadPage(FPDF_PAGE page);
FPDF_EXPORT void FPDF_CALLCONV FPDFText_ClosePage(FPDF_TEXTPAGE text_page);
// Number of characters. Returns -1 on failure.
FPDF_EXPORT int FPDF_CALLCONV FPDFText_CountChars(FPDF_TEXTPAGE text_page);
// Returns 0 on failure.
FPDF_EXPORT unsigned int FPDF_CALLCONV FPDFText_GetUnicode(FPDF_TEXTPAGE text_page, int index);
// Returns -1 on failure.
FPDF_EXPORT int FPDF_CALLCONV FPDFText_IsGenerated(FPDF_TEXTPAGE text_page, int index);
// Returns 0 on failure.
FPDF_EXPORT double FPDF_CALLCONV FPDFText_GetFontSize(FPDF_TEXTPAGE text_page, int index);
// Returns 0 on failure.
FPDF_EXPORT float FPDF_CALLCONV FPDFText_GetCharAngle(FPDF_TEXTPAGE text_page, int index);
// Box of one character in page points.
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFText_GetCharBox(FPDF_TEXTPAGE text_page, int index,
                                                        double* left, double* right, double* bottom,
                                                        double* top);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFText_GetLooseCharBox(FPDF_TEXTPAGE text_page, int index,
                                                             FS_RECTF* rect);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFText_GetMatrix(FPDF_TEXTPAGE text_page, int index,
                                                       FS_MATRIX* matrix);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFText_GetCharOrigin(FPDF_TEXTPAGE text_page, int index,
                                                           double* x, double* y);
// Index of the character at a page point within the tolerances, -1 when
// none. Returns -3 on failure.
FPDF_EXPORT int FPDF_CALLCONV FPDFText_GetCharIndexAtPos(FPDF_TEXTPAGE text_page, double x,
                                                         double y, double xTolerance,
                                                         double yTolerance);
// Writes count characters and a terminator into result (count + 1 units);
// returns the units written, terminator included.
// Returns 0 on failure.
FPDF_EXPORT int FPDF_CALLCONV FPDFText_GetText(FPDF_TEXTPAGE text_page, int start_index, int count,
                                               unsigned short* result);
// Returns -1 on failure.
FPDF_EXPORT int FPDF_CALLCONV FPDFText_CountRects(FPDF_TEXTPAGE text_page, int start_index,
                                                  int count);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFText_GetRect(FPDF_TEXTPAGE text_page, int rect_index,
                                                     double* left, double* top, double* right,
                                                     double* bottom);
// Text inside a rectangle; with a null buffer returns the units needed.
// Returns 0 on failure.
FPDF_EXPORT int FPDF_CALLCONV FPDFText_GetBoundedText(FPDF_TEXTPAGE text_page, double left,
                                                      double top, double right, double bottom,
                                                      unsigned short* buffer, int buflen);
// Returns null on failure.
FPDF_EXPORT FPDF_PAGEOBJECT FPDF_CALLCONV FPDFText_GetTextObject(FPDF_TEXTPAGE text_page,
                                                                 int index);

// Search flags.
#define FPDF_MATCHCASE 0x00000001
#define FPDF_MATCHWHOLEWORD 0x00000002
#define FPDF_CONSECUTIVE 0x00000004
// The caller closes a search with FPDFText_FindClose.
// Returns null on failure.
FPDF_EXPORT FPDF_SCHHANDLE FPDF_CALLCONV FPDFText_FindStart(FPDF_TEXTPAGE text_page,
                                                            FPDF_WIDESTRING findwhat,
                                                            unsigned long flags, int start_index);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFText_FindNext(FPDF_SCHHANDLE handle);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFText_FindPrev(FPDF_SCHHANDLE handle);
// Returns 0 on failure.
FPDF_EXPORT int FPDF_CALLCONV FPDFText_GetSchResultIndex(FPDF_SCHHANDLE handle);
// Returns 0 on failure.
FPDF_EXPORT int FPDF_CALLCONV FPDFText_GetSchCount(FPDF_SCHHANDLE handle);
FPDF_EXPORT void FPDF_CALLCONV FPDFText_FindClose(FPDF_SCHHANDLE handle);

#ifdef __cplusplus
}
#endif

#endif  // BRIMVALE_ENGINE_FPDF_TEXT_H_
