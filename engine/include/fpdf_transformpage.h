// Page boxes.
#ifndef BRIMVALE_ENGINE_FPDF_TRANSFORMPAGE_H_
#define BRIMVALE_ENGINE_FPDF_TRANSFORMPAGE_H_

#include "fpdfview.h"

#ifdef __cplusplus
extern "C" {
#endif

// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPage_GetMediaBox(FPDF_PAGE page, float* left, float* bottom,
                                                         float* right, float* top);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPage_GetCropBox(FPDF_PAGE page, float* left, float* bottom,
                                                        float* right, float* top);
// Reports nothing back; a caller that must know the resulting box reads it again with
// FPDFPage_GetMediaBox.
FPDF_EXPORT void FPDF_CALLCONV FPDFPage_SetMediaBox(FPDF_PAGE page, float left, float bottom,
                                                    float right, float top);
// Takes the edges as left, bottom, right, top, like the getters. FS_RECTF orders its fields left,
// top, right, bottom, so passing them in that order would swap top and bottom.
FPDF_EXPORT void FPDF_CALLCONV FPDFPage_SetCropBox(FPDF_PAGE page, float left, float bottom,
                                                   float right, float top);

#ifdef __cplusplus
}
#endif

#endif  // BRIMVALE_ENGINE_FPDF_TRANSFORMPAGE_H_
