// Copying pages between documents.
#ifndef BRIMVALE_ENGINE_FPDF_PPO_H_
#define BRIMVALE_ENGINE_FPDF_PPO_H_

#include "fpdfview.h"

#ifdef __cplusplus
extern "C" {
#endif

// pagerange is 1-based, such as "1,3,5-7"; null imports every page.
// The pages are inserted before index.
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_ImportPages(FPDF_DOCUMENT dest_doc, FPDF_DOCUMENT src_doc,
                                                     FPDF_BYTESTRING pagerange, int index);
// page_indices are 0-based; null imports every page.
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_ImportPagesByIndex(FPDF_DOCUMENT dest_doc,
                                                            FPDF_DOCUMENT src_doc,
                                                            const int* page_indices,
                                                            unsigned long length, int index);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_CopyViewerPreferences(FPDF_DOCUMENT dest_doc,
                                                               FPDF_DOCUMENT src_doc);

#ifdef __cplusplus
}
#endif

#endif  // BRIMVALE_ENGINE_FPDF_PPO_H_
