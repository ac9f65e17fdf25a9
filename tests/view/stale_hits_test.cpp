// Hits belong to the document they were found in: after pages are deleted
// or inserted, or another document becomes active, they are neither drawn
// nor stepped through, and Delete Page, Insert and making the other pane
// active drop them. Also how the hits are drawn.
#include <windows.h>
#include <objidl.h>

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "document/app_state.h"
#include "document/document_access.h"
#include "document/page_operations.h"
#include "view/find_fixture.h"
#include "fpdf_edit.h"
#include "fpdf_text.h"
#include "support/open_view_fixture.h"
#include "support/test_canvas.h"
#include "view/pane_geometry.h"
#include "view/search.h"

namespace {

using find_test::FindTest;

// Keeps GDI+ running around each test, because the hits are drawn with it: it starts after the
// FindTest set-up and stops after the FindTest tear-down. The helpers paint the hits alone,
// without the page, so each coloured pixel on the white surface belongs to a hit.
class HitsTest : public FindTest {
 protected:
  void SetUp() override {
    FindTest::SetUp();
    Gdiplus::GdiplusStartupInput input;
    // A fatal failure here skips the test body, so no test draws without GDI+.
    ASSERT_EQ(Gdiplus::GdiplusStartup(&gdiplus_, &input, nullptr), Gdiplus::Ok);
    // Needed by every drawing test: with the bar hidden DrawSearchHits paints nothing.
    g_app.findBarVisible = true;
  }
  void TearDown() override {
    // The order matters: GDI+ objects have to be gone before GdiplusShutdown, so whatever the
    // fixture still holds is released first.
    FindTest::TearDown();
    Gdiplus::GdiplusShutdown(gdiplus_);
  }

  // Paints the hits of pane into a fresh surface of the pane's size.
  static int PaintedPixels(int pane) {
    RECT rect;
    GetPaneRect(&rect, pane);
    brimvale_test::Canvas surface(rect.right - rect.left, rect.bottom - rect.top);
    DrawSearchHits(surface.dc(), pane, rect);
    return surface.CountOtherThan(RGB(255, 255, 255));
  }

  // The pane pixel at the centre of the hit's first rectangle.
  static POINT HitCentre(int pane, const SearchHit& hit) {
    FPDF_TEXTPAGE textPage = g_app.panes[pane].textPage;
    // FPDFText_CountRects also builds the list that FPDFText_GetRect reads, so it has to come
    // first, for the same range of characters.
    EXPECT_GT(FPDFText_CountRects(textPage, hit.firstChar, hit.charCount), 0);
    double left = 0, top = 0, right = 0, bottom = 0;
    EXPECT_TRUE(FPDFText_GetRect(textPage, 0, &left, &top, &right, &bottom));
    double x = 0, y = 0;
    // The rectangle is in page units. Its middle is converted to pane pixels, which are also the
    // pixels of a surface as large as the pane.
    PagePointToPane(pane, (left + right) / 2, (top + bottom) / 2, &x, &y);
    return POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
  }

 private:
  // The token from GdiplusStartup, which GdiplusShutdown needs back.
  ULONG_PTR gdiplus_ = 0;
};

// Allows a difference of 3 in each channel, because blending a half-transparent colour rounds.
bool Near(COLORREF color, int r, int g, int b) {
  return std::abs(GetRValue(color) - r) <= 3 && std::abs(GetGValue(color) - g) <= 3 &&
         std::abs(GetBValue(color) - b) <= 3;
}

TEST_F(HitsTest, CurrentAndOtherHitsInTheirColours) {
  Show(find_test::PagesPdf({"cat dog cat"}));
  SearchVisiblePages(L"cat");
  ASSERT_EQ(g_app.searchHits.size(), 2u);
  RECT rect;
  GetPaneRect(&rect, 0);
  brimvale_test::Canvas surface(rect.right - rect.left, rect.bottom - rect.top);
  DrawSearchHits(surface.dc(), 0, rect);
  // The first hit is the current one after a search, so it has the colour of the current hit.
  const POINT current = HitCentre(0, g_app.searchHits[0]);
  // Over white: ARGB(180, 155, 50, 200) and ARGB(120, 255, 220, 0).
  EXPECT_TRUE(Near(surface.At(current.x, current.y), 184, 110, 216))
      << std::hex << surface.At(current.x, current.y);
  FPDF_TEXTPAGE textPage = g_app.panes[0].textPage;
  const SearchHit& second = g_app.searchHits[1];
  // The list of rectangles still belongs to the first hit, from HitCentre, so it is built again
  // for the second.
  ASSERT_GT(FPDFText_CountRects(textPage, second.firstChar, second.charCount), 0);
  double left = 0, top = 0, right = 0, bottom = 0;
  ASSERT_TRUE(FPDFText_GetRect(textPage, 0, &left, &top, &right, &bottom));
  double x = 0, y = 0;
  PagePointToPane(0, (left + right) / 2, (top + bottom) / 2, &x, &y);
  // Alpha 120 over white keeps 135 of 255 parts of the white: green is 220 * 120 / 255 + 135,
  // about 238, blue is 0 + 135, and red stays 255.
  EXPECT_TRUE(Near(surface.At(static_cast<int>(x), static_cast<int>(y)), 255, 238, 135))
      << std::hex << surface.At(static_cast<int>(x), static_cast<int>(y));
  // Away from the text nothing is painted.
  EXPECT_EQ(surface.At(5, rect.bottom - rect.top - 5), RGB(255, 255, 255));
}

TEST_F(HitsTest, NothingIsDrawnWhileTheBarIsHidden) {
  Show(find_test::PagesPdf({"cat"}));
  SearchVisiblePages(L"cat");
  // Shows that the hits are painted at first, so the zero below is due to the hidden bar.
  ASSERT_GT(PaintedPixels(0), 0);
  g_app.findBarVisible = false;
  EXPECT_EQ(PaintedPixels(0), 0);
}

TEST_F(HitsTest, HitsOfOtherPagesAreNotDrawn) {
  Show(find_test::PagesPdf({"dog", "cat"}));
  SearchWholeDocument(L"cat");
  ASSERT_EQ(g_app.panes[0].currentPage, 1);
  ASSERT_GT(PaintedPixels(0), 0);
  // The hits are still held, but they are on page 1 and the pane now shows page 0.
  LoadPanePage(0, 0);
  EXPECT_EQ(PaintedPixels(0), 0);
}

TEST_F(HitsTest, APageDeleteMakesTheHitsStale) {
  Show(find_test::PagesPdf({"cat one", "cat two", "cat three"}));
  FPDF_DOCUMENT document = g_app.document;
  SearchWholeDocument(L"cat");
  ASSERT_EQ(g_app.searchHits.size(), 3u);
  ASSERT_FALSE(SearchHitsAreStale());
  ASSERT_GT(PaintedPixels(0), 0);

  // Deleted straight through PDFium and not by DeleteCurrentPage, which would clear the hits
  // itself. The page count is then adjusted by hand.
  FPDFPage_Delete(document, 2);
  g_app.pageCount = 2;
  EXPECT_TRUE(SearchHitsAreStale());
  EXPECT_EQ(PaintedPixels(0), 0);

  // Stepping drops them and searches what the document holds now.
  StepSearchResult(1);
  EXPECT_FALSE(SearchHitsAreStale());
  EXPECT_EQ(HitPages(), (std::vector<int>{0, 1}));
  EXPECT_EQ(FindResultLabelText(), L"1 of 2");
}

TEST_F(HitsTest, DeletePageClearsTheResults) {
  Show(find_test::PagesPdf({"cat one", "cat two", "cat three"}));
  SearchWholeDocument(L"cat");
  ASSERT_EQ(g_app.searchHits.size(), 3u);
  open_view_test::UiRecorder ui;
  // Answers the question that DeleteCurrentPage asks.
  ui.answers = {IDOK};
  DeleteCurrentPage();
  // Makes sure that the page is really gone, as a refused delete would prove nothing about the
  // results.
  ASSERT_EQ(g_app.pageCount, 2);
  EXPECT_TRUE(g_app.searchHits.empty());
  EXPECT_TRUE(g_app.findQuery.empty());
  EXPECT_EQ(FindResultLabelText(), L"");
}

TEST_F(HitsTest, InsertDocumentClearsTheResults) {
  brimvale_test::TempFolder folder;
  const std::wstring blank = folder.File(L"blank.pdf");
  ASSERT_TRUE(
      brimvale_test::SaveDocumentToFile(brimvale_test::CreateBlankDocument(1).get(), blank));
  Show(find_test::PagesPdf({"cat one", "cat two"}));
  SearchWholeDocument(L"cat");
  ASSERT_EQ(g_app.searchHits.size(), 2u);
  open_view_test::UiRecorder ui;
  // The file dialog returns this path, so no real dialog opens.
  ui.dialogPaths = {blank};
  InsertDocumentPages(false);
  // Two pages and the blank one: the insert took place.
  ASSERT_EQ(g_app.pageCount, 3);
  EXPECT_TRUE(g_app.searchHits.empty());
  EXPECT_TRUE(g_app.findQuery.empty());
}

TEST_F(HitsTest, PageInsertMakesTheHitsStale) {
  Show(find_test::PagesPdf({"cat one", "cat two"}));
  SearchWholeDocument(L"cat");
  FPDF_PAGE blank = FPDFPage_New(g_app.document, 0, 612, 792);
  ASSERT_NE(blank, nullptr);
  // Closes only the handle; the new page stays in the document.
  FPDF_ClosePage(blank);
  g_app.pageCount = 3;
  EXPECT_TRUE(SearchHitsAreStale());
  DropStaleSearchHits();
  EXPECT_TRUE(g_app.searchHits.empty());
}

class TwoDocumentHits : public HitsTest {
 protected:
  void SetUp() override {
    HitsTest::SetUp();
    g_app.viewMode = ViewTwoDocuments;
    open_view_test::PutInPaneSlot(0, find_test::LoadPdf(find_test::PagesPdf({"cat"})), L"a.pdf");
    open_view_test::PutInPaneSlot(1, find_test::LoadPdf(find_test::PagesPdf({"cat cat", "cat"})),
                                  L"b.pdf");
    LoadPanePage(0, 0);
    LoadPanePage(1, 0);
    g_app.activePane = 0;
    SearchWholeDocument(L"cat");
    // One hit can only come from a.pdf, since b.pdf has three. The tests below rely on this
    // difference.
    ASSERT_EQ(g_app.searchHits.size(), 1u);
    ASSERT_EQ(GetSearchHitsDocument(), g_app.panes[0].document);
  }
};

TEST_F(TwoDocumentHits, OnlyTheActivePaneOfTheHitsDocumentIsDrawn) {
  EXPECT_GT(PaintedPixels(0), 0);
  EXPECT_EQ(PaintedPixels(1), 0);
  // Assigned directly, because SetActivePane would drop the hits. Here they stay in the list and
  // have to be recognised as stale.
  g_app.activePane = 1;  // the other document becomes active
  EXPECT_TRUE(SearchHitsAreStale());
  EXPECT_EQ(PaintedPixels(0), 0);
  EXPECT_EQ(PaintedPixels(1), 0);
}

TEST_F(TwoDocumentHits, AfterSwitchingPanesStepsSearchTheNewDocument) {
  g_app.activePane = 1;
  StepSearchResult(1);
  EXPECT_EQ(GetSearchHitsDocument(), g_app.panes[1].document);
  // Two hits on the first page of b.pdf and one on its second: the step searched again and did not
  // go on from the hit in a.pdf.
  EXPECT_EQ(HitPages(), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(FindResultLabelText(), L"1 of 3");
}

TEST_F(TwoDocumentHits, MakingTheOtherPaneActiveDropsTheHits) {
  SetActivePane(1);
  EXPECT_EQ(g_app.activePane, 1);
  EXPECT_TRUE(g_app.searchHits.empty());
  EXPECT_TRUE(g_app.findQuery.empty());
}

TEST_F(TwoDocumentHits, APageChangeInTheOtherDocumentLeavesTheCurrentHit) {
  // Pane 1 turns a page while pane 0 stays active.
  LoadPanePage(1, 1);
  // Page 1 of b.pdf has a "cat" too, but the hits belong to the document in pane 0, so a page
  // change in pane 1 neither moves the current hit nor searches again.
  SyncCurrentHitToPage(1);
  EXPECT_EQ(g_app.searchHits.size(), 1u);
  EXPECT_EQ(g_app.currentHit, 0);
  EXPECT_EQ(GetSearchHitsDocument(), g_app.panes[0].document);
}

TEST_F(TwoDocumentHits, ScrollingToAHitOfAnotherDocumentDoesNothing) {
  g_app.activePane = 1;
  // Sets the pan and keeps a copy. The current hit is still the one in a.pdf, and scrolling pane 1
  // to it would change this value.
  const float panY = g_app.panes[1].panY = -3000;
  ScrollToCurrentHit(1);
  EXPECT_EQ(g_app.panes[1].panY, panY);
}

}  // namespace
