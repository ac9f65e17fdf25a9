// Shared by the placed-item tests: GDI+ for the pictures and text drops,
// pending items made as placing makes them, and what a page of a document
// holds of the program's own Stamp annotations.
#ifndef BRIMVALE_TESTS_ANNOTATIONS_PLACED_ITEM_FIXTURE_H_
#define BRIMVALE_TESTS_ANNOTATIONS_PLACED_ITEM_FIXTURE_H_

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "annotations/markups.h"
#include "annotations/placed_items.h"
#include "annotations/text_drop_fonts.h"
#include "common/scoped_engine.h"
#include "document/app_state.h"
#include "fpdf_annot.h"
#include "fpdf_edit.h"
#include "fpdf_text.h"
#include "support/engine_env.h"
#include "support/open_view_fixture.h"

namespace placed_item_test {

// GDI+ for as long as it lives.
class GdiplusSession {
 public:
  GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    ok_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
  }
  ~GdiplusSession() {
    if (ok_) Gdiplus::GdiplusShutdown(token_);
  }
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;
  bool ok() const { return ok_; }

 private:
  ULONG_PTR token_ = 0;
  bool ok_ = false;
};

// A width x height ARGB picture of one colour.
inline std::shared_ptr<Gdiplus::Bitmap> SolidImage(int width, int height, Gdiplus::Color color) {
  auto image = std::make_shared<Gdiplus::Bitmap>(width, height, PixelFormat32bppARGB);
  Gdiplus::Graphics graphics(image.get());
  graphics.Clear(color);
  return image;
}

// The colours the marks are rendered in, as CountPixels tests them.
inline bool IsYellow(int r, int g, int b) { return r > 200 && g > 180 && b < 120; }
inline bool IsRed(int r, int g, int b) { return r > 200 && g < 80 && b < 80; }
inline bool IsTextRed(int r, int g, int b) { return r > 150 && g < 100 && b < 100; }

// Pixels of page 0 rendered at width x height over white with the render
// flags (0xAARRGGBB); empty when the page cannot be loaded.
inline std::vector<uint32_t> RenderPage(FPDF_DOCUMENT document, int width, int height,
                                        int flags = 0) {
  brimvale_test::UniquePage page(FPDF_LoadPage(document, 0));
  if (!page) return {};
  ScopedBitmap bitmap(FPDFBitmap_Create(width, height, 0));
  FPDFBitmap_FillRect(bitmap.get(), 0, 0, width, height, 0xFFFFFFFF);
  FPDF_RenderPageBitmap(bitmap.get(), page.get(), 0, 0, width, height, 0, flags);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  const auto* bits = static_cast<const unsigned char*>(FPDFBitmap_GetBuffer(bitmap.get()));
  for (int y = 0; y < height; ++y)
    std::memcpy(&pixels[static_cast<size_t>(y) * width],
                bits + static_cast<size_t>(y) * FPDFBitmap_GetStride(bitmap.get()),
                static_cast<size_t>(width) * 4);
  return pixels;
}

// Pixels of [left, right) x [top, bottom) of a render width pixels wide
// that pass test; 0 when the render is smaller.
inline int CountPixels(const std::vector<uint32_t>& pixels, int width, int left, int top, int right,
                       int bottom, bool (*test)(int r, int g, int b)) {
  if (pixels.size() < static_cast<size_t>(width) * bottom) return 0;
  int count = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
      count += test((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
  return count;
}

// How many pixels of each of page 0's three marks show when the page is
// rendered at 72 dpi as printing renders it: on TextPagePdf, a highlight
// over "Hello", PendingStamp(320, 300, 60, 40) and a text drop of
// PendingTextDrop(L"Printed", 320, 150, 24, 0, 1).
struct Marks {
  int highlight = 0, stamp = 0, textDrop = 0;
};

inline Marks PrintedMarks(FPDF_DOCUMENT document) {
  const std::vector<uint32_t> pixels = RenderPage(document, 612, 792, FPDF_ANNOT | FPDF_PRINTING);
  Marks marks;
  // "Hello" on the first line: baseline 700, 24 pt.
  marks.highlight = CountPixels(pixels, 612, 72, 70, 130, 100, IsYellow);
  // The stamp covers x 320..380, y 300..340 in page space.
  marks.stamp = CountPixels(pixels, 612, 322, 454, 378, 490, IsRed);
  marks.textDrop = CountPixels(pixels, 612, 320, 600, 450, 642, IsTextRed);
  return marks;
}

// Red pixels of pane 0's rendered page; -1 without one.
inline int RenderedRedPixels() {
  const std::vector<uint32_t> pixels = open_view_test::RenderedPixels(0);
  if (pixels.empty()) return -1;
  const int width = g_app.panes[0].bitmapWidth;
  return CountPixels(pixels, width, 0, 0, width, g_app.panes[0].bitmapHeight, IsRed);
}

// The ink of characters first..first+count-1 of page pageIndex, each the
// 0/1 pixels of its character box rendered at 4 pixels a point: glyphs of
// their own differ, the empty box of glyph 0 draws none or the same each
// time. Empty when the page or its text cannot be had.
inline std::vector<std::string> CharacterInk(FPDF_DOCUMENT document, int pageIndex, int first,
                                             int count) {
  std::vector<std::string> inks;
  FPDF_PAGE page = FPDF_LoadPage(document, pageIndex);
  if (!page) return inks;
  const double pageHeight = FPDF_GetPageHeightF(page);
  const int width = static_cast<int>(FPDF_GetPageWidthF(page) * 4);
  const int height = static_cast<int>(pageHeight * 4);
  FPDF_TEXTPAGE textPage = FPDFText_LoadPage(page);
  FPDF_BITMAP bitmap = FPDFBitmap_Create(width, height, 0);
  if (textPage && bitmap) {
    FPDFBitmap_FillRect(bitmap, 0, 0, width, height, 0xFFFFFFFF);
    FPDF_RenderPageBitmap(bitmap, page, 0, 0, width, height, 0, 0);
    const auto* pixels = static_cast<const uint8_t*>(FPDFBitmap_GetBuffer(bitmap));
    const int stride = FPDFBitmap_GetStride(bitmap);
    for (int i = first; i < first + count; ++i) {
      double left = 0, right = 0, bottom = 0, top = 0;
      if (!FPDFText_GetCharBox(textPage, i, &left, &right, &bottom, &top)) break;
      std::string ink;
      for (int y = static_cast<int>((pageHeight - top) * 4);
           y < static_cast<int>((pageHeight - bottom) * 4); ++y)
        for (int x = static_cast<int>(left * 4); x < static_cast<int>(right * 4); ++x)
          ink += x >= 0 && y >= 0 && x < width && y < height &&
                         pixels[static_cast<size_t>(y) * stride + 4 * x + 1] < 128
                     ? '1'
                     : '0';
      inks.push_back(ink);
    }
  }
  if (bitmap) FPDFBitmap_Destroy(bitmap);
  if (textPage) FPDFText_ClosePage(textPage);
  FPDF_ClosePage(page);
  return inks;
}

// True when every ink holds a pixel and no two inks of one size are equal.
inline bool AreGlyphsOfTheirOwn(const std::vector<std::string>& inks) {
  for (size_t i = 0; i < inks.size(); ++i) {
    if (inks[i].find('1') == std::string::npos) return false;
    for (size_t j = 0; j < i; ++j)
      if (inks[i].size() == inks[j].size() && inks[i] == inks[j]) return false;
  }
  return !inks.empty();
}

// A pending stamp with its own picture.
inline PlacedItem PendingStamp(double x, double y, double width, double height, double angle = 0,
                               std::shared_ptr<Gdiplus::Bitmap> image = nullptr) {
  PlacedItem item;
  item.kind = PlacedItemStamp;
  item.x = x;
  item.y = y;
  item.width = width;
  item.height = height;
  item.angle = angle;
  item.libraryIndex = -1;
  item.image = image ? std::move(image) : SolidImage(20, 10, Gdiplus::Color(255, 255, 0, 0));
  return item;
}

// A pending text drop whose box is the measured text, as placing makes it.
inline PlacedItem PendingTextDrop(const std::wstring& text, double x, double y, int size = 24,
                                  int font = 0, int color = 0, double angle = 0) {
  PlacedItem item;
  item.kind = PlacedItemTextDrop;
  item.text = text;
  item.fontSize = size;
  item.fontIndex = font;
  item.colorIndex = color;
  item.angle = angle;
  int w = 1, h = 1;
  MeasureTextDrop(text, size * 4, font, w, h);
  item.x = x;
  item.y = y;
  item.width = w / 4.0;
  item.height = h / 4.0;
  item.image = RenderTextDropBitmap(text, size, font, color);
  return item;
}

// One annotation of a page: its subtype, "KWX" string and flags.
struct PageAnnotation {
  int subtype = 0;
  std::wstring record;
  int flags = 0;
};

inline std::vector<PageAnnotation> PageAnnotations(FPDF_DOCUMENT document, int pageIndex) {
  std::vector<PageAnnotation> result;
  brimvale_test::UniquePage page(FPDF_LoadPage(document, pageIndex));
  if (!page) return result;
  const int count = FPDFPage_GetAnnotCount(page.get());
  for (int i = 0; i < count; ++i) {
    FPDF_ANNOTATION annotation = FPDFPage_GetAnnot(page.get(), i);
    PageAnnotation entry;
    if (annotation) {
      entry.subtype = FPDFAnnot_GetSubtype(annotation);
      entry.record = GetAnnotationString(annotation, "KWX");
      entry.flags = FPDFAnnot_GetFlags(annotation);
      FPDFPage_CloseAnnot(annotation);
    }
    result.push_back(entry);
  }
  return result;
}

// The records of the page's Stamp annotations that carry one, in order.
inline std::vector<std::wstring> PageRecords(FPDF_DOCUMENT document, int pageIndex) {
  std::vector<std::wstring> records;
  for (const PageAnnotation& entry : PageAnnotations(document, pageIndex))
    if (entry.subtype == FPDF_ANNOT_STAMP && !entry.record.empty()) records.push_back(entry.record);
  return records;
}

// Adds a Stamp annotation carrying record (or none when empty) to the page.
inline void AddRecordStamp(FPDF_PAGE page, const std::wstring& record,
                           FS_RECTF rect = {10, 60, 60, 10}) {
  FPDF_ANNOTATION annotation = FPDFPage_CreateAnnot(page, FPDF_ANNOT_STAMP);
  ASSERT_NE(annotation, nullptr);
  FPDFAnnot_SetRect(annotation, &rect);
  if (!record.empty()) {
    const std::u16string units(record.begin(), record.end());
    ASSERT_TRUE(FPDFAnnot_SetStringValue(annotation, "KWX",
                                         reinterpret_cast<FPDF_WIDESTRING>(units.c_str())));
  }
  FPDFPage_CloseAnnot(annotation);
}

}  // namespace placed_item_test

#endif  // BRIMVALE_TESTS_ANNOTATIONS_PLACED_ITEM_FIXTURE_H_
