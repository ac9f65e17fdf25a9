// What the program writes into a page prints: its highlights,
// strikethroughs, stamps and text drops carry the Print flag through a save,
// and the engine draws them when it renders for printing. Annotations from
// other programs keep their own flags.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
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
using placed_item_test::CountPixels;
using placed_item_test::IsRed;
using placed_item_test::PageAnnotation;
using placed_item_test::PageAnnotations;
using placed_item_test::PendingStamp;
using placed_item_test::PendingTextDrop;
using placed_item_test::RenderPage;

// FPDF_ANNOT is needed because PDFium leaves annotations out of a page bitmap without it, and the
// strikethrough count at the end would see page content alone.
constexpr int kPrintFlags = FPDF_ANNOT | FPDF_PRINTING;

class PrintFlagTest : public open_view_test::AppStateTest {
 protected:
  void SetUp() override {
    AppStateTest::SetUp();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no picture work is
    // attempted when GDI+ did not start.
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
    // Created before the markups so that it takes index 0 on the page, which is where the expected
    // table looks for it. The block's handles close in reverse order, text page and annotation
    // before the page, and all of them before the pending items are written.
    ScopedAnnot foreign(FPDFPage_CreateAnnot(page.get(), FPDF_ANNOT_STAMP));
    const FS_RECTF rect = {500, 60, 560, 10};
    FPDFAnnot_SetRect(foreign.get(), &rect);
    ASSERT_TRUE(FPDFAnnot_SetFlags(foreign.get(), FPDF_ANNOT_FLAG_HIDDEN));
    ScopedTextPage textPage(FPDFText_LoadPage(page.get()));
    ASSERT_TRUE(AddMarkupAnnotation(page.get(), textPage.get(), 0, 5, kMarkupHighlight,
                                    MarkupColorChoice{255, 235, 60, 255}));
    // The second line's first "hello".
    const int second = FPDFText_GetCharIndexAtPos(textPage.get(), 80, 658, 4, 4);
    // A miss gives a negative index, so this bound rejects it together with a hit among the
    // characters highlighted above.
    ASSERT_GT(second, 10);
    ASSERT_TRUE(AddMarkupAnnotation(page.get(), textPage.get(), second, 5, kMarkupStrikeOut,
                                    MarkupColorChoice{220, 0, 0, 255}));
  }
  g_app.placedItems[0] = {PendingStamp(320, 300, 60, 40),
                          PendingTextDrop(L"Printed", 320, 150, 24, 0, 1)};
  // The count covers the two pending items alone; the three annotations already on the page are
  // not part of it.
  ASSERT_EQ(WritePendingPlacedItems(document), 2);

  const std::wstring path = folder_.File(L"written.pdf");
  ASSERT_TRUE(brimvale_test::SaveDocumentToFile(document, path));
  UniqueDocument saved(LoadPdfDocument(path.c_str()));
  ASSERT_TRUE(saved);
  // Read from the reopened file, so the flags compared are the ones the save stored and not those
  // in memory.
  const std::vector<PageAnnotation> annotations = PageAnnotations(saved.get(), 0);
  // One foreign stamp, two markups and two placed items. The assertion also keeps the loop below
  // inside the five rows of the table.
  ASSERT_EQ(annotations.size(), 5u);
  // Rows follow creation order, and a text drop is stored as a stamp, hence the two equal rows at
  // the end. Flags are compared whole, so an extra bit beside Print fails as well.
  const std::pair<int, int> expected[] = {{FPDF_ANNOT_STAMP, FPDF_ANNOT_FLAG_HIDDEN},
                                          {FPDF_ANNOT_HIGHLIGHT, FPDF_ANNOT_FLAG_PRINT},
                                          {FPDF_ANNOT_STRIKEOUT, FPDF_ANNOT_FLAG_PRINT},
                                          {FPDF_ANNOT_STAMP, FPDF_ANNOT_FLAG_PRINT},
                                          {FPDF_ANNOT_STAMP, FPDF_ANNOT_FLAG_PRINT}};
  for (size_t i = 0; i < annotations.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(annotations[i].subtype, expected[i].first);
    EXPECT_EQ(annotations[i].flags, expected[i].second);
  }

  const placed_item_test::Marks marks = placed_item_test::PrintedMarks(saved.get());
  EXPECT_GT(marks.highlight, 400) << "the highlight";
  EXPECT_GT(marks.stamp, 1800) << "the stamp";
  EXPECT_GT(marks.textDrop, 50) << "the text drop";
  // The second line's "hello", struck through.
  EXPECT_GT(
      CountPixels(RenderPage(saved.get(), 612, 792, kPrintFlags), 612, 72, 120, 130, 150, IsRed),
      20)
      << "the strikethrough";
}

}  // namespace
