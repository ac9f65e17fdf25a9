// Editing: new documents and pages, page rotation, page objects (text,
// image, path), fonts and glyph outlines, content generation.
#ifndef BRIMVALE_ENGINE_FPDF_EDIT_H_
#define BRIMVALE_ENGINE_FPDF_EDIT_H_

#include "fpdfview.h"

#ifdef __cplusplus
extern "C" {
#endif

#define FPDF_PAGEOBJ_UNKNOWN 0
#define FPDF_PAGEOBJ_TEXT 1
#define FPDF_PAGEOBJ_PATH 2
#define FPDF_PAGEOBJ_IMAGE 3
#define FPDF_PAGEOBJ_SHADING 4
#define FPDF_PAGEOBJ_FORM 5

#define FPDF_SEGMENT_UNKNOWN -1
#define FPDF_SEGMENT_LINETO 0
#define FPDF_SEGMENT_BEZIERTO 1
#define FPDF_SEGMENT_MOVETO 2

#define FPDF_FILLMODE_NONE 0
#define FPDF_FILLMODE_ALTERNATE 1
#define FPDF_FILLMODE_WINDING 2

#define FPDF_FONT_TYPE1 1
#define FPDF_FONT_TRUETYPE 2

// The caller closes a new document with FPDF_CloseDocument.
// Returns null on failure.
FPDF_EXPORT FPDF_DOCUMENT FPDF_CALLCONV FPDF_CreateNewDocument(void);
// Inserts a page of the given size in points at page_index.
// Returns null on failure.
FPDF_EXPORT FPDF_PAGE FPDF_CALLCONV FPDFPage_New(FPDF_DOCUMENT document, int page_index,
                                                 double width, double height);
FPDF_EXPORT void FPDF_CALLCONV FPDFPage_Delete(FPDF_DOCUMENT document, int page_index);
// Clockwise quarter turns, 0 to 3.
// Returns -1 on failure.
FPDF_EXPORT int FPDF_CALLCONV FPDFPage_GetRotation(FPDF_PAGE page);
FPDF_EXPORT void FPDF_CALLCONV FPDFPage_SetRotation(FPDF_PAGE page, int rotate);

// The page takes ownership of page_object.
FPDF_EXPORT void FPDF_CALLCONV FPDFPage_InsertObject(FPDF_PAGE page, FPDF_PAGEOBJECT page_object);
// On success the caller owns page_object again.
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPage_RemoveObject(FPDF_PAGE page,
                                                          FPDF_PAGEOBJECT page_object);
// Returns -1 on failure.
FPDF_EXPORT int FPDF_CALLCONV FPDFPage_CountObjects(FPDF_PAGE page);
// Returns null on failure.
FPDF_EXPORT FPDF_PAGEOBJECT FPDF_CALLCONV FPDFPage_GetObject(FPDF_PAGE page, int index);
// Objects of a form object (type FPDF_PAGEOBJ_FORM); they belong to it.
// Returns 0 on failure.
FPDF_EXPORT int FPDF_CALLCONV FPDFFormObj_CountObjects(FPDF_PAGEOBJECT form_object);
// Returns null on failure.
FPDF_EXPORT FPDF_PAGEOBJECT FPDF_CALLCONV FPDFFormObj_GetObject(FPDF_PAGEOBJECT form_object,
                                                                unsigned long index);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPage_HasTransparency(FPDF_PAGE page);
// Writes the page's objects back into its content stream.
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPage_GenerateContent(FPDF_PAGE page);

// Only for objects that no page or annotation owns.
FPDF_EXPORT void FPDF_CALLCONV FPDFPageObj_Destroy(FPDF_PAGEOBJECT page_object);
// Returns 0 on failure.
FPDF_EXPORT int FPDF_CALLCONV FPDFPageObj_GetType(FPDF_PAGEOBJECT page_object);
FPDF_EXPORT void FPDF_CALLCONV FPDFPageObj_Transform(FPDF_PAGEOBJECT page_object, double a,
                                                     double b, double c, double d, double e,
                                                     double f);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPageObj_GetMatrix(FPDF_PAGEOBJECT page_object,
                                                          FS_MATRIX* matrix);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPageObj_SetMatrix(FPDF_PAGEOBJECT page_object,
                                                          const FS_MATRIX* matrix);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPageObj_GetBounds(FPDF_PAGEOBJECT page_object, float* left,
                                                          float* bottom, float* right, float* top);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPageObj_SetFillColor(FPDF_PAGEOBJECT page_object,
                                                             unsigned int R, unsigned int G,
                                                             unsigned int B, unsigned int A);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPageObj_GetFillColor(FPDF_PAGEOBJECT page_object,
                                                             unsigned int* R, unsigned int* G,
                                                             unsigned int* B, unsigned int* A);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPageObj_SetStrokeColor(FPDF_PAGEOBJECT page_object,
                                                               unsigned int R, unsigned int G,
                                                               unsigned int B, unsigned int A);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPageObj_GetStrokeColor(FPDF_PAGEOBJECT page_object,
                                                               unsigned int* R, unsigned int* G,
                                                               unsigned int* B, unsigned int* A);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPath_GetDrawMode(FPDF_PAGEOBJECT path, int* fillmode,
                                                         FPDF_BOOL* stroke);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPageObj_SetStrokeWidth(FPDF_PAGEOBJECT page_object,
                                                               float width);

// Paths.
// Returns null on failure.
FPDF_EXPORT FPDF_PAGEOBJECT FPDF_CALLCONV FPDFPageObj_CreateNewPath(float x, float y);
// Returns null on failure.
FPDF_EXPORT FPDF_PAGEOBJECT FPDF_CALLCONV FPDFPageObj_CreateNewRect(float x, float y, float w,
                                                                    float h);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPath_MoveTo(FPDF_PAGEOBJECT path, float x, float y);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPath_LineTo(FPDF_PAGEOBJECT path, float x, float y);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPath_Close(FPDF_PAGEOBJECT path);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPath_SetDrawMode(FPDF_PAGEOBJECT path, int fillmode,
                                                         FPDF_BOOL stroke);
// Returns -1 on failure.
FPDF_EXPORT int FPDF_CALLCONV FPDFPath_CountSegments(FPDF_PAGEOBJECT path);
// Returns null on failure.
FPDF_EXPORT FPDF_PATHSEGMENT FPDF_CALLCONV FPDFPath_GetPathSegment(FPDF_PAGEOBJECT path, int index);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPathSegment_GetPoint(FPDF_PATHSEGMENT segment, float* x,
                                                             float* y);
// Returns FPDF_SEGMENT_UNKNOWN on failure.
FPDF_EXPORT int FPDF_CALLCONV FPDFPathSegment_GetType(FPDF_PATHSEGMENT segment);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPathSegment_GetClose(FPDF_PATHSEGMENT segment);

// Images.
// Returns null on failure.
FPDF_EXPORT FPDF_PAGEOBJECT FPDF_CALLCONV FPDFPageObj_NewImageObj(FPDF_DOCUMENT document);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFImageObj_SetMatrix(FPDF_PAGEOBJECT image_object, double a,
                                                           double b, double c, double d, double e,
                                                           double f);
// pages may be null with count 0.
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFImageObj_SetBitmap(FPDF_PAGE* pages, int count,
                                                           FPDF_PAGEOBJECT image_object,
                                                           FPDF_BITMAP bitmap);
// The caller destroys the returned bitmap.
// Returns null on failure.
FPDF_EXPORT FPDF_BITMAP FPDF_CALLCONV FPDFImageObj_GetBitmap(FPDF_PAGEOBJECT image_object);
// Returns null on failure.
FPDF_EXPORT FPDF_BITMAP FPDF_CALLCONV FPDFImageObj_GetRenderedBitmap(FPDF_DOCUMENT document,
                                                                     FPDF_PAGE page,
                                                                     FPDF_PAGEOBJECT image_object);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFImageObj_GetImagePixelSize(FPDF_PAGEOBJECT image_object,
                                                                   unsigned int* width,
                                                                   unsigned int* height);

// Text objects and fonts.
// Returns null on failure.
FPDF_EXPORT FPDF_PAGEOBJECT FPDF_CALLCONV FPDFPageObj_NewTextObj(FPDF_DOCUMENT document,
                                                                 FPDF_BYTESTRING font,
                                                                 float font_size);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFText_SetText(FPDF_PAGEOBJECT text_object,
                                                     FPDF_WIDESTRING text);
// One of the 14 standard fonts by name ("Helvetica", "Times-Bold", ...).
// The caller closes the font with FPDFFont_Close.
// Returns null on failure.
FPDF_EXPORT FPDF_FONT FPDF_CALLCONV FPDFText_LoadStandardFont(FPDF_DOCUMENT document,
                                                              FPDF_BYTESTRING font);
// Returns null on failure.
FPDF_EXPORT FPDF_FONT FPDF_CALLCONV FPDFText_LoadFont(FPDF_DOCUMENT document,
                                                      const unsigned char* data, unsigned int size,
                                                      int font_type, FPDF_BOOL cid);
// Returns null on failure.
FPDF_EXPORT FPDF_PAGEOBJECT FPDF_CALLCONV FPDFPageObj_CreateTextObj(FPDF_DOCUMENT document,
                                                                    FPDF_FONT font,
                                                                    float font_size);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFTextObj_GetFontSize(FPDF_PAGEOBJECT text, float* size);
// The font handle belongs to the text object.
// Returns null on failure.
FPDF_EXPORT FPDF_FONT FPDF_CALLCONV FPDFTextObj_GetFont(FPDF_PAGEOBJECT text);
// UTF-16LE text; length and the result are in bytes, terminator included.
// Returns 0 on failure.
FPDF_EXPORT unsigned long FPDF_CALLCONV FPDFTextObj_GetText(FPDF_PAGEOBJECT text_object,
                                                            FPDF_TEXTPAGE text_page,
                                                            FPDF_WCHAR* buffer,
                                                            unsigned long length);
FPDF_EXPORT void FPDF_CALLCONV FPDFFont_Close(FPDF_FONT font);
// Returns the bytes needed, terminator included.
// Returns 0 on failure.
FPDF_EXPORT size_t FPDF_CALLCONV FPDFFont_GetBaseFontName(FPDF_FONT font, char* buffer,
                                                          size_t length);
// Returns 0 on failure.
FPDF_EXPORT size_t FPDF_CALLCONV FPDFFont_GetFamilyName(FPDF_FONT font, char* buffer,
                                                        size_t length);
// Returns 0 on failure.
FPDF_EXPORT int FPDF_CALLCONV FPDFFont_GetFlags(FPDF_FONT font);
// Returns 0 on failure.
FPDF_EXPORT int FPDF_CALLCONV FPDFFont_GetWeight(FPDF_FONT font);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFFont_GetAscent(FPDF_FONT font, float font_size,
                                                       float* ascent);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFFont_GetDescent(FPDF_FONT font, float font_size,
                                                        float* descent);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFFont_GetGlyphWidth(FPDF_FONT font, unsigned int glyph,
                                                           float font_size, float* width);
// The glyph path belongs to the font.
// Returns null on failure.
FPDF_EXPORT FPDF_GLYPHPATH FPDF_CALLCONV FPDFFont_GetGlyphPath(FPDF_FONT font, unsigned int glyph,
                                                               float font_size);
// Returns -1 on failure.
FPDF_EXPORT int FPDF_CALLCONV FPDFGlyphPath_CountGlyphSegments(FPDF_GLYPHPATH glyphpath);
FPDF_EXPORT FPDF_PATHSEGMENT FPDF_CALLCONV
FPDFGlyphPath_GetGlyphPathSegment(FPDF_GLYPHPATH glyphpath, int index);

#ifdef __cplusplus
}
#endif

#endif  // BRIMVALE_ENGINE_FPDF_EDIT_H_
