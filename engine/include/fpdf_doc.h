// Bookmarks, actions, destinations, links and document information.
#ifndef BRIMVALE_ENGINE_FPDF_DOC_H_
#define BRIMVALE_ENGINE_FPDF_DOC_H_

#include "fpdfview.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PDFACTION_UNSUPPORTED 0
#define PDFACTION_GOTO 1
#define PDFACTION_REMOTEGOTO 2
#define PDFACTION_URI 3
#define PDFACTION_LAUNCH 4
#define PDFACTION_EMBEDDEDGOTO 5

#define PDFDEST_VIEW_UNKNOWN_MODE 0
#define PDFDEST_VIEW_XYZ 1
#define PDFDEST_VIEW_FIT 2
#define PDFDEST_VIEW_FITH 3
#define PDFDEST_VIEW_FITV 4
#define PDFDEST_VIEW_FITR 5
#define PDFDEST_VIEW_FITB 6
#define PDFDEST_VIEW_FITBH 7
#define PDFDEST_VIEW_FITBV 8

// Bookmark handles belong to the document.
// Returns null on failure.
FPDF_EXPORT FPDF_BOOKMARK FPDF_CALLCONV FPDFBookmark_GetFirstChild(FPDF_DOCUMENT document,
                                                                   FPDF_BOOKMARK bookmark);
// Returns null on failure.
FPDF_EXPORT FPDF_BOOKMARK FPDF_CALLCONV FPDFBookmark_GetNextSibling(FPDF_DOCUMENT document,
                                                                    FPDF_BOOKMARK bookmark);
// UTF-16LE title; returns the bytes needed, terminator included, and writes
// only when buflen is at least that.
// Returns 0 on failure.
FPDF_EXPORT unsigned long FPDF_CALLCONV FPDFBookmark_GetTitle(FPDF_BOOKMARK bookmark, void* buffer,
                                                              unsigned long buflen);
// Returns 0 on failure.
FPDF_EXPORT int FPDF_CALLCONV FPDFBookmark_GetCount(FPDF_BOOKMARK bookmark);
// Returns null on failure.
FPDF_EXPORT FPDF_DEST FPDF_CALLCONV FPDFBookmark_GetDest(FPDF_DOCUMENT document,
                                                         FPDF_BOOKMARK bookmark);
// Returns null on failure.
FPDF_EXPORT FPDF_ACTION FPDF_CALLCONV FPDFBookmark_GetAction(FPDF_BOOKMARK bookmark);

// Returns 0 on failure.
FPDF_EXPORT unsigned long FPDF_CALLCONV FPDFAction_GetType(FPDF_ACTION action);
// Returns null on failure.
FPDF_EXPORT FPDF_DEST FPDF_CALLCONV FPDFAction_GetDest(FPDF_DOCUMENT document, FPDF_ACTION action);
// 7-bit ASCII URI; returns the bytes needed, terminator included.
// Returns 0 on failure.
FPDF_EXPORT unsigned long FPDF_CALLCONV FPDFAction_GetURIPath(FPDF_DOCUMENT document,
                                                              FPDF_ACTION action, void* buffer,
                                                              unsigned long buflen);

// 0-based page index of a destination, or -1.
// Returns -1 on failure.
FPDF_EXPORT int FPDF_CALLCONV FPDFDest_GetDestPageIndex(FPDF_DOCUMENT document, FPDF_DEST dest);
// View kind; pParams receives up to 4 values, *pNumParams their count.
// Returns PDFDEST_VIEW_UNKNOWN_MODE on failure.
FPDF_EXPORT unsigned long FPDF_CALLCONV FPDFDest_GetView(FPDF_DEST dest, unsigned long* pNumParams,
                                                         FS_FLOAT* pParams);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFDest_GetLocationInPage(FPDF_DEST dest, FPDF_BOOL* hasXVal,
                                                               FPDF_BOOL* hasYVal,
                                                               FPDF_BOOL* hasZoomVal, FS_FLOAT* x,
                                                               FS_FLOAT* y, FS_FLOAT* zoom);

// Entries of this engine build: a destination on page at the location whose
// values are given where their flag is set, and a go-to action of document
// to dest. Both belong to the document. Return null on failure.
FPDF_EXPORT FPDF_DEST FPDF_CALLCONV EPDFDest_CreateXYZ(FPDF_PAGE page, FPDF_BOOL hasXVal, float x,
                                                       FPDF_BOOL hasYVal, float y,
                                                       FPDF_BOOL hasZoomVal, float zoom);
FPDF_EXPORT FPDF_ACTION FPDF_CALLCONV EPDFAction_CreateGoTo(FPDF_DOCUMENT document, FPDF_DEST dest);

// Links: handles belong to the page.
// Returns null on failure.
FPDF_EXPORT FPDF_LINK FPDF_CALLCONV FPDFLink_GetLinkAtPoint(FPDF_PAGE page, double x, double y);
// Returns -1 on failure.
FPDF_EXPORT int FPDF_CALLCONV FPDFLink_GetLinkZOrderAtPoint(FPDF_PAGE page, double x, double y);
// Returns null on failure.
FPDF_EXPORT FPDF_DEST FPDF_CALLCONV FPDFLink_GetDest(FPDF_DOCUMENT document, FPDF_LINK link);
// Returns null on failure.
FPDF_EXPORT FPDF_ACTION FPDF_CALLCONV FPDFLink_GetAction(FPDF_LINK link);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFLink_Enumerate(FPDF_PAGE page, int* start_pos,
                                                       FPDF_LINK* link_annot);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFLink_GetAnnotRect(FPDF_LINK link_annot, FS_RECTF* rect);

// Information dictionary entry (tag such as "Title"), UTF-16LE; returns
// the bytes needed, terminator included.
// Returns 0 on failure.
FPDF_EXPORT unsigned long FPDF_CALLCONV FPDF_GetMetaText(FPDF_DOCUMENT document,
                                                         FPDF_BYTESTRING tag, void* buffer,
                                                         unsigned long buflen);
// Returns 0 on failure.
FPDF_EXPORT unsigned long FPDF_CALLCONV FPDF_GetPageLabel(FPDF_DOCUMENT document, int page_index,
                                                          void* buffer, unsigned long buflen);

#ifdef __cplusplus
}
#endif

#endif  // BRIMVALE_ENGINE_FPDF_DOC_H_
