// Saving a document through a caller's writer.
#ifndef BRIMVALE_ENGINE_FPDF_SAVE_H_
#define BRIMVALE_ENGINE_FPDF_SAVE_H_

#include "fpdfview.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FPDF_FILEWRITE_ {
  int version;  // 1
  // Called for each block; returns non-zero on success.
  int (*WriteBlock)(struct FPDF_FILEWRITE_* pThis, const void* pData, unsigned long size);
} FPDF_FILEWRITE;

#define FPDF_INCREMENTAL 1
#define FPDF_NO_INCREMENTAL 2
#define FPDF_REMOVE_SECURITY 3

// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_SaveAsCopy(FPDF_DOCUMENT document,
                                                    FPDF_FILEWRITE* pFileWrite, FPDF_DWORD flags);
// Returns false (0) on failure.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_SaveWithVersion(FPDF_DOCUMENT document,
                                                         FPDF_FILEWRITE* pFileWrite,
                                                         FPDF_DWORD flags, int fileVersion);

#ifdef __cplusplus
}
#endif

#endif  // BRIMVALE_ENGINE_FPDF_SAVE_H_
