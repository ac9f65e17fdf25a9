// Flattening annotations and form fields into the page content.
#ifndef BRIMVALE_ENGINE_FPDF_FLATTEN_H_
#define BRIMVALE_ENGINE_FPDF_FLATTEN_H_

#include "fpdfview.h"

#ifdef __cplusplus
extern "C" {
#endif

#define FLATTEN_FAIL 0
#define FLATTEN_SUCCESS 1
#define FLAT_NOTHINGTODO 2

#define FLAT_NORMALDISPLAY 0
#define FLAT_PRINT 1

// Returns 0 on failure.
FPDF_EXPORT int FPDF_CALLCONV FPDFPage_Flatten(FPDF_PAGE page, int nFlag);

#ifdef __cplusplus
}
#endif

#endif  // BRIMVALE_ENGINE_FPDF_FLATTEN_H_
