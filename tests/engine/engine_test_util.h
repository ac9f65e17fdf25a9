// Helpers for the engine tests: owners for engine handles, a DIB section,
// saving into memory through FPDF_FILEWRITE, files and pixel reads. The
// engine environment and temporary folders come from support/engine_env.h.
#ifndef BRIMVALE_TESTS_ENGINE_ENGINE_TEST_UTIL_H_
#define BRIMVALE_TESTS_ENGINE_ENGINE_TEST_UTIL_H_

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "fpdf_annot.h"
#include "fpdf_doc.h"
#include "fpdf_edit.h"
#include "fpdf_save.h"
#include "fpdf_text.h"
#include "fpdfview.h"
#include "support/engine_env.h"

namespace enginetest {

template <typename Handle, void (*Close)(Handle)>
struct HandleCloser {
  void operator()(Handle handle) const { Close(handle); }
};
template <typename Handle, void (*Close)(Handle)>
using Scoped = std::unique_ptr<std::remove_pointer_t<Handle>, HandleCloser<Handle, Close>>;

using ScopedDocument = Scoped<FPDF_DOCUMENT, FPDF_CloseDocument>;
using ScopedPage = Scoped<FPDF_PAGE, FPDF_ClosePage>;
using ScopedTextPage = Scoped<FPDF_TEXTPAGE, FPDFText_ClosePage>;
using ScopedBitmap = Scoped<FPDF_BITMAP, FPDFBitmap_Destroy>;
using ScopedSearch = Scoped<FPDF_SCHHANDLE, FPDFText_FindClose>;
using ScopedAnnotation = Scoped<FPDF_ANNOTATION, FPDFPage_CloseAnnot>;
using ScopedFont = Scoped<FPDF_FONT, FPDFFont_Close>;

// Loads a document from bytes; null on failure (FPDF_GetLastError says why).
ScopedDocument LoadFromBytes(const std::string& bytes);
ScopedDocument LoadFromPath(const std::wstring& path);

// Saves a copy into bytes with FPDF_SaveAsCopy; ok is false when the engine
// reports failure.
struct SaveResult {
  bool ok = false;
  std::string bytes;
  int block_count = 0;
};
SaveResult SaveToBytes(FPDF_DOCUMENT document, FPDF_DWORD flags = 0);
// Saves a full copy into a file through FPDF_FILEWRITE; false on failure.
using brimvale_test::SaveDocumentToFile;
// Saves, then loads the saved bytes; null when either step fails.
ScopedDocument SaveAndReload(FPDF_DOCUMENT document);

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

// The shared temporary folder of the test helpers.
using brimvale_test::TempFolder;

bool WriteFileBytes(const std::wstring& path, std::string_view bytes);
bool ReadFileBytes(const std::wstring& path, std::string* bytes);

// A 32 bpp top-down DIB section, the way the program renders pages.
class DibSection {
 public:
  DibSection(int width, int height);
  ~DibSection();
  DibSection(const DibSection&) = delete;
  DibSection& operator=(const DibSection&) = delete;
  bool ok() const { return bitmap_ != nullptr; }
  uint8_t* bits() const { return static_cast<uint8_t*>(bits_); }
  int width() const { return width_; }
  int height() const { return height_; }
  int stride() const { return width_ * 4; }
  HBITMAP handle() const { return bitmap_; }

 private:
  HBITMAP bitmap_ = nullptr;
  void* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};

// Read access to pixels in a BGR-ordered buffer of 3 or 4 bytes a pixel.
struct PixelView {
  const uint8_t* first_scan = nullptr;
  int stride = 0;
  int bytes_per_pixel = 4;
  int width = 0;
  int height = 0;
  Rgb At(int x, int y) const;
};
// The bitmap's pixels as the engine reports them through FPDFBitmap_GetBuffer.
PixelView ViewOf(FPDF_BITMAP bitmap);
PixelView ViewOf(const DibSection& dib);

// Every pixel of the device rectangle [left, right) x [top, bottom) has
// colour; on failure, message names the first one that differs.
bool AreaIs(const PixelView& view, int left, int top, int right, int bottom, Rgb colour,
            std::string* message);
// Pixels of a and b that differ in colour (alpha ignored); -1 when sizes differ.
int CountDifferentPixels(const PixelView& a, const PixelView& b);
// Pixels in [left, right) x [top, bottom) that are not white.
int CountNonWhite(const PixelView& view, int left, int top, int right, int bottom);

// Renders page with a white background into an engine-owned BGRx bitmap of
// width x height; null when the bitmap cannot be made.
ScopedBitmap RenderToEngineBitmap(FPDF_PAGE page, int width, int height, int rotate = 0,
                                  int flags = 0);

// Whole text of a text page as the engine reports it.
std::u16string TextOf(FPDF_TEXTPAGE text_page);
// Text of page page_index of document, or "<no page>".
std::u16string PageText(FPDF_DOCUMENT document, int page_index);

// Number of hits of what on text_page with flags.
int CountHits(FPDF_TEXTPAGE text_page, std::u16string_view what, unsigned long flags);

// UTF-16 as UTF-8 for test messages.
std::string ToUtf8(std::u16string_view text);

// A 0-terminated UTF-16 string for the engine.
inline FPDF_WIDESTRING Wide(const std::u16string& text) {
  return reinterpret_cast<FPDF_WIDESTRING>(text.c_str());
}

}  // namespace enginetest

#endif  // BRIMVALE_TESTS_ENGINE_ENGINE_TEST_UTIL_H_
