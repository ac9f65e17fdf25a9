/*
 * Wraps the engine's C interface and a few Windows calls so that tests can work with owned
 * handles, strings and plain pixel values. Documents come in from memory or a path, and saving
 * runs the other way through a callback that gathers the engine's blocks into a string. Pixel
 * checks share one route: ViewOf describes an engine bitmap or a DIB as a PixelView, and AreaIs
 * and the counting helpers read it through At. The views own nothing, so the bitmap behind one has
 * to stay alive while it is read.
 */
#include "engine/engine_test_util.h"

#include <cstdio>
#include <vector>

#include "support/file_bytes.h"

namespace enginetest {
namespace {

// A writer that appends each block to bytes; the engine hands back the
// same pointer it was given, so the fields after the base are reachable.
struct ByteWriter : FPDF_FILEWRITE {
  // Both pointers are borrowed from the SaveResult in SaveToBytes and must be set before the
  // engine calls back.
  std::string* bytes = nullptr;
  int* blocks = nullptr;
};

// Blocks arrive in file order, so appending rebuilds the file. The cast holds because SaveToBytes
// passes a ByteWriter; returning 1 tells the engine to go on.
int AppendBlock(FPDF_FILEWRITE* self, const void* data, unsigned long size) {
  auto* writer = static_cast<ByteWriter*>(self);
  writer->bytes->append(static_cast<const char*>(data), size);
  ++*writer->blocks;
  return 1;
}

}  // namespace

ScopedDocument LoadFromBytes(const std::string& bytes) {
  return ScopedDocument(
      FPDF_LoadMemDocument(bytes.data(), static_cast<int>(bytes.size()), nullptr));
}

ScopedDocument LoadFromPath(const std::wstring& path) {
  // The temporary UTF-8 string lives until the end of the full expression, so the pointer is good
  // for the whole call.
  return ScopedDocument(FPDF_LoadDocument(Narrow(path).c_str(), nullptr));
}

SaveResult SaveToBytes(FPDF_DOCUMENT document, FPDF_DWORD flags) {
  SaveResult result;
  ByteWriter writer{};
  // FPDF_FILEWRITE requires version 1.
  writer.version = 1;
  writer.WriteBlock = AppendBlock;
  writer.bytes = &result.bytes;
  writer.blocks = &result.block_count;
  result.ok = FPDF_SaveAsCopy(document, &writer, flags) != 0;
  return result;
}

ScopedDocument SaveAndReload(FPDF_DOCUMENT document) {
  SaveResult saved = SaveToBytes(document);
  // A save that reports success but wrote nothing counts as a failure too.
  if (!saved.ok || saved.bytes.empty()) return nullptr;
  return LoadFromBytes(saved.bytes);
}

std::wstring Widen(std::string_view utf8) {
  // The conversion call treats a length of 0 as an error, so empty text is answered here.
  if (utf8.empty()) return {};
  // The first call measures and the second fills. The explicit size means no terminator is
  // counted: two UTF-8 bytes for an e with an acute accent give length 1.
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

std::string Narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string narrow(length, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(), length,
                      nullptr, nullptr);
  return narrow;
}

std::string ToUtf8(std::u16string_view text) {
  // The cast relies on wchar_t being 16 bits wide on Windows, the same as char16_t.
  return Narrow(std::wstring_view(reinterpret_cast<const wchar_t*>(text.data()), text.size()));
}

bool WriteFileBytes(const std::wstring& path, std::string_view bytes) {
  return brimvale_test::WriteBytes(path, bytes);
}

bool ReadFileBytes(const std::wstring& path, std::string* bytes) {
  // Without write sharing, the open fails while another handle has the file open for writing.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  GetFileSizeEx(file, &size);
  bytes->assign(static_cast<size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  // An empty file skips the read and succeeds, with read and size both 0.
  const BOOL ok = bytes->empty() ||
                  ReadFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &read, nullptr);
  CloseHandle(file);
  return ok && read == bytes->size();
}

DibSection::DibSection(int width, int height) : width_(width), height_(height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // The negative height puts row 0 at the top, as PixelView expects.
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  // At 32 bits a row is exactly width * 4 bytes with no padding, which stride() depends on.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // On failure bitmap_ stays null and ok() reports it. The pixel memory belongs to the bitmap and
  // goes with DeleteObject.
  bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
}

DibSection::~DibSection() {
  if (bitmap_) DeleteObject(bitmap_);
}

Rgb PixelView::At(int x, int y) const {
  // The caller keeps x and y inside the view. With stride 2448 and 4 bytes a pixel, (5, 2) is at 2
  // * 2448 + 20 = 4916.
  const uint8_t* p = first_scan + static_cast<ptrdiff_t>(y) * stride + x * bytes_per_pixel;
  return Rgb{p[2], p[1], p[0]};
}

PixelView ViewOf(FPDF_BITMAP bitmap) {
  PixelView view;
  view.first_scan = static_cast<const uint8_t*>(FPDFBitmap_GetBuffer(bitmap));
  view.stride = FPDFBitmap_GetStride(bitmap);
  // Formats other than BGR are read as 4 bytes a pixel, which fits BGRx and BGRA.
  view.bytes_per_pixel = FPDFBitmap_GetFormat(bitmap) == FPDFBitmap_BGR ? 3 : 4;
  view.width = FPDFBitmap_GetWidth(bitmap);
  view.height = FPDFBitmap_GetHeight(bitmap);
  return view;
}

PixelView ViewOf(const DibSection& dib) {
  return PixelView{dib.bits(), dib.stride(), 4, dib.width(), dib.height()};
}

bool AreaIs(const PixelView& view, int left, int top, int right, int bottom, Rgb colour,
            std::string* message) {
  // An empty rectangle passes and leaves message alone; BlackBoxAt relies on that for bands
  // clipped away.
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const Rgb seen = view.At(x, y);
      if (!(seen == colour)) {
        char text[160];
        std::snprintf(text, sizeof text, "pixel (%d, %d) is %d,%d,%d, expected %d,%d,%d", x, y,
                      seen.r, seen.g, seen.b, colour.r, colour.g, colour.b);
        *message = text;
        return false;
      }
    }
  }
  return true;
}

int CountDifferentPixels(const PixelView& a, const PixelView& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int different = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (!(a.At(x, y) == b.At(x, y))) ++different;
    }
  }
  return different;
}

int CountNonWhite(const PixelView& view, int left, int top, int right, int bottom) {
  int count = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if (!(view.At(x, y) == kWhite)) ++count;
    }
  }
  return count;
}

ScopedBitmap RenderToEngineBitmap(FPDF_PAGE page, int width, int height, int rotate, int flags) {
  ScopedBitmap bitmap(FPDFBitmap_Create(width, height, 0));
  if (!bitmap) return nullptr;
  FPDFBitmap_FillRect(bitmap.get(), 0, 0, width, height, 0xFFFFFFFF);
  FPDF_RenderPageBitmap(bitmap.get(), page, 0, 0, width, height, rotate, flags);
  return bitmap;
}

std::u16string TextOf(FPDF_TEXTPAGE text_page) {
  const int count = FPDFText_CountChars(text_page);
  if (count <= 0) return {};
  // The engine also writes a terminator and counts it: 5 characters need room for 6, return 6 and
  // are cut back to 5.
  std::u16string text(count + 1, u'\0');
  const int written =
      FPDFText_GetText(text_page, 0, count, reinterpret_cast<unsigned short*>(text.data()));
  text.resize(written > 0 ? written - 1 : 0);
  return text;
}

std::u16string PageText(FPDF_DOCUMENT document, int page_index) {
  ScopedPage page(FPDF_LoadPage(document, page_index));
  // A marker instead of empty text lets a failed comparison show which step went wrong.
  if (!page) return u"<no page>";
  ScopedTextPage text(FPDFText_LoadPage(page.get()));
  if (!text) return u"<no text page>";
  return TextOf(text.get());
}

int CountHits(FPDF_TEXTPAGE text_page, std::u16string_view what, unsigned long flags) {
  // A view need not end in a terminator, so the copy supplies the one the engine looks for.
  const std::u16string needle(what);
  ScopedSearch search(FPDFText_FindStart(text_page, Wide(needle), flags, 0));
  // Keeps a search that could not start apart from one with 0 hits.
  if (!search) return -1;
  int hits = 0;
  while (FPDFText_FindNext(search.get())) ++hits;
  return hits;
}

}  // namespace enginetest
