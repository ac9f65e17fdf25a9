// What the program writes into a page prints: its highlights,
// strikethroughs, stamps and text drops carry the Print flag through a save,
// and the engine draws them when it renders for printing. Annotations from
// other programs keep their own flags.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "annotations/markups.h"
#include "annotations/placed_item_fixture.h"
#include "annotations/placed_items.h"
#include "common/scoped_engine.h"
#include "document/app_state.h"
#include "document/document_access.h"
#include "fpdf_annot.h"
#include "fpdf_text.h"
#include "support/engine_env.h"
#include "support/open_view_fixture.h"
#include "support/pdf_fixtures.h"

namespace {

using brimvale_test::UniqueDocument;
using brimvale_test::UniquePage;
using placed_item_test::PendingStamp;
using placed_item_test::PendingTextDrop;

constexpr int kPrintFlags = FPDF_ANNOT | FPDF_PRINTING;

bool IsYellow(int r, int g, int b) { return r > 200 && g > 180 && b < 120; }
bool IsRed(int r, int g, int b) { return r > 200 && g < 80 && b < 80; }
bool IsTextRed(int r, int g, int b) { return r > 150 && g < 100 && b < 100; }

// Pixels of page 0 rendered at 72 dpi on white with flags, BGRx, top-down.
std::vector<uint32_t> RenderFirstPage(FPDF_DOCUMENT document, int flags) {
  UniquePage page(FPDF_LoadPage(document, 0));
  if (!page) return {};
  const int width = 612, height = 792;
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

// Pixels of [left, right) x [top, bottom) of a 612-wide page that pass test.
int CountPixels(const std::vector<uint32_t>& pixels, int left, int top, int right, int bottom,
                bool (*test)(int r, int g, int b)) {
  int count = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * 612 + x];
      count += test((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
  return count;
}

struct Written {
  int subtype;
  int flags;
};

// Subtype and flags of each annotation of page 0.
std::vector<Written> AnnotationsOf(FPDF_DOCUMENT document) {
  std::vector<Written> result;
  UniquePage page(FPDF_LoadPage(document, 0));
  const int count = page ? FPDFPage_GetAnnotCount(page.get()) : 0;
  for (int i = 0; i < count; ++i) {
    ScopedAnnot annotation(FPDFPage_GetAnnot(page.get(), i));
    if (annotation)
      result.push_back(
          {FPDFAnnot_GetSubtype(annotation.get()), FPDFAnnot_GetFlags(annotation.get())});
  }
  return result;
}

class PrintFlagTest : public open_view_test::AppStateTest {
 protected:
  void SetUp() override {
    AppStateTest::SetUp();
    ASSERT_TRUE(gdiplus_.ok());
  }

  placed_item_test::GdiplusSession gdiplus_;
  brimvale_test::TempFolder folder_;
};

TEST_F(PrintFlagTest, WhatTheProgramWritesPrintsAndForeignFlagsStay) {
  open_view_test::PutInSharedSlot(brimvale_test::LoadPdf(fixtures::TextPagePdf()));
  FPDF_DOCUMENT document = g_app.document;
  LoadPlacedItemsFromDocument(document);
  {
    // Another program's stamp, hidden from print and view alike.
    UniquePage page(FPDF_LoadPage(document, 0));
    ScopedAnnot foreign(FPDFPage_CreateAnnot(page.get(), FPDF_ANNOT_STAMP));
    const FS_RECTF rect = {500, 60, 560, 10};
    FPDFAnnot_SetRect(foreign.get(), &rect);
    ASSERT_TRUE(FPDFAnnot_SetFlags(foreign.get(), FPDF_ANNOT_FLAG_HIDDEN));
    ScopedTextPage textPage(FPDFText_LoadPage(page.get()));
    ASSERT_TRUE(AddMarkupAnnotation(page.get(), textPage.get(), 0, 5, kMarkupHighlight,
                                    MarkupColorChoice{255, 235, 60, 255}));
    // The second line's first "hello".
    const int second = FPDFText_GetCharIndexAtPos(textPage.get(), 80, 658, 4, 4);
    ASSERT_GT(second, 10);
    ASSERT_TRUE(AddMarkupAnnotation(page.get(), textPage.get(), second, 5, kMarkupStrikeOut,
                                    MarkupColorChoice{220, 0, 0, 255}));
  }
  g_app.placedItems[0] = {PendingStamp(320, 300, 60, 40),
                          PendingTextDrop(L"Printed", 320, 150, 24, 0, 1)};
  ASSERT_EQ(WritePendingPlacedItems(document), 2);

  const std::wstring path = folder_.File(L"written.pdf");
  ASSERT_TRUE(brimvale_test::SaveDocumentToFile(document, path));
  UniqueDocument saved(LoadPdfDocument(path.c_str()));
  ASSERT_TRUE(saved);
  const std::vector<Written> annotations = AnnotationsOf(saved.get());
  ASSERT_EQ(annotations.size(), 5u);
  const Written expected[] = {{FPDF_ANNOT_STAMP, FPDF_ANNOT_FLAG_HIDDEN},
                              {FPDF_ANNOT_HIGHLIGHT, FPDF_ANNOT_FLAG_PRINT},
                              {FPDF_ANNOT_STRIKEOUT, FPDF_ANNOT_FLAG_PRINT},
                              {FPDF_ANNOT_STAMP, FPDF_ANNOT_FLAG_PRINT},
                              {FPDF_ANNOT_STAMP, FPDF_ANNOT_FLAG_PRINT}};
  for (size_t i = 0; i < annotations.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(annotations[i].subtype, expected[i].subtype);
    EXPECT_EQ(annotations[i].flags, expected[i].flags);
  }

  const std::vector<uint32_t> pixels = RenderFirstPage(saved.get(), kPrintFlags);
  ASSERT_FALSE(pixels.empty());
  // "Hello" on the first line: baseline 700, 24 pt.
  EXPECT_GT(CountPixels(pixels, 72, 70, 130, 100, IsYellow), 400) << "the highlight";
  EXPECT_GT(CountPixels(pixels, 72, 120, 130, 150, IsRed), 20) << "the strikethrough";
  // The stamp covers x 320..380, y 300..340 in page space.
  EXPECT_GT(CountPixels(pixels, 322, 454, 378, 490, IsRed), 1800) << "the stamp";
  EXPECT_GT(CountPixels(pixels, 320, 600, 450, 642, IsTextRed), 50) << "the text drop";
}

}  // namespace
