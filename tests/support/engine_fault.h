// A fault inside the engine's rendering, on demand: a page whose tiling
// pattern shows text in a font the file does not embed, and a system font
// interface whose read of that font's data writes far past the engine
// memory it was given. The engine parses a pattern's content only when it
// draws it, so the fault comes inside FPDF_RenderPageBitmap, not at load.
#ifndef BRIMVALE_TESTS_SUPPORT_ENGINE_FAULT_H_
#define BRIMVALE_TESTS_SUPPORT_ENGINE_FAULT_H_

#include <cstdint>
#include <string>

#include "fpdf_sysfontinfo.h"
#include "fpdfview.h"
#include "support/pdf_fixtures.h"

namespace brimvale_test {

// One US Letter page: a black box over its lower half, then its upper half
// filled with a tiling pattern whose cell shows text in the font
// "FaultingFace" (not embedded).
inline std::string RenderFaultPdf() {
  return fixtures::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Pattern << /P1 5 0 R "
      ">> >> /Contents 4 0 R >>",
      fixtures::StreamObject("0 g 0 0 612 396 re f /Pattern cs /P1 scn 0 396 612 396 re f"),
      fixtures::StreamObject("BT /F1 20 Tf 5 30 Td (Fault) Tj ET",
                             "/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 "
                             "100 60] /XStep 100 /YStep 60 /Resources << /Font << /F1 6 0 R >> >>"),
      "<< /Type /Font /Subtype /TrueType /BaseFont /FaultingFace /FirstChar 32 /LastChar 126 "
      "/Encoding /WinAnsiEncoding /FontDescriptor 7 0 R >>",
      "<< /Type /FontDescriptor /FontName /FaultingFace /Flags 32 /FontBBox [0 -200 1000 900] "
      "/ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 >>",
  });
}

// Installs, for its lifetime, a system font interface that maps every face
// and faults when the engine reads a font's data: the write lands inside the
// engine's address reservation but far past any memory it ever commits.
// When it goes it installs none again: the faulted instance is made anew
// at the next load once no document or bitmap is held, with the engine's
// own fonts, as in a test process that never set an interface.
class ScopedFaultingFontInfo {
 public:
  ScopedFaultingFontInfo() {
    info_.version = 1;
    info_.MapFont = [](FPDF_SYSFONTINFO*, int, FPDF_BOOL, int, int, const char*,
                       FPDF_BOOL* exact) -> void* {
      if (exact) *exact = 1;
      return &token_;
    };
    info_.GetFont = [](FPDF_SYSFONTINFO*, const char*) -> void* { return &token_; };
    info_.GetFontData = [](FPDF_SYSFONTINFO*, void*, unsigned int, unsigned char* buffer,
                           unsigned long) -> unsigned long {
      if (buffer) {
        volatile unsigned char* beyond = buffer + (uint64_t{4} << 30);
        *beyond = 0;
      }
      return 4096;
    };
    info_.GetFaceName = [](FPDF_SYSFONTINFO*, void*, char*, unsigned long) -> unsigned long {
      return 0;
    };
    info_.GetFontCharset = [](FPDF_SYSFONTINFO*, void*) { return 0; };
    FPDF_SetSystemFontInfo(&info_);
  }
  ~ScopedFaultingFontInfo() { FPDF_SetSystemFontInfo(nullptr); }
  ScopedFaultingFontInfo(const ScopedFaultingFontInfo&) = delete;
  ScopedFaultingFontInfo& operator=(const ScopedFaultingFontInfo&) = delete;

 private:
  static inline int token_ = 0;
  FPDF_SYSFONTINFO info_ = {};
};

}  // namespace brimvale_test

#endif  // BRIMVALE_TESTS_SUPPORT_ENGINE_FAULT_H_
