// Per-character positions of an edited text object: an entry of this
// engine build beyond PDFium's published interface.
#ifndef BRIMVALE_ENGINE_FPDF_TEXT_POSITIONS_H_
#define BRIMVALE_ENGINE_FPDF_TEXT_POSITIONS_H_

#include "fpdfview.h"

#ifdef __cplusplus
extern "C" {
#endif

// Places the characters of text_object, whose text the caller has just
// replaced with FPDFText_SetText, at the given offsets. For a text of n
// characters, positions holds n - 1 values and count is n - 1: element j is
// the offset of character j + 1 from the object's origin, in the units that
// FPDFFont_GetGlyphWidth reports at the object's font size. Call it before
// FPDFPage_GenerateContent; the regenerated content then draws each
// character at its offset (as kerning between the characters), also across
// saving and reloading.
// Returns false (0) when the object, the count or the values do not fit, or
// when this engine's text objects are not laid out as the entry expects;
// the object then keeps the plain text that FPDFText_SetText gave it.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFText_SetPositions(FPDF_PAGEOBJECT text_object,
                                                          const float* positions, int count);

#ifdef __cplusplus
}
#endif

#endif  // BRIMVALE_ENGINE_FPDF_TEXT_POSITIONS_H_
