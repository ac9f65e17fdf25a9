// The idle fill of the kept page texts: what it keeps is what the engine
// extracts, it never runs inside a modal loop or for a modified document,
// it stops for a document whose texts were dropped, a closed document's
// handle serves the next one, and a waiting message (a paint, input) ends
// it at once so that the window keeps painting.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/modal_loop.h"
#include "document/app_state.h"
#include "document/document_access.h"
#include "document/page_text.h"
#include "document/page_text_fill.h"
#include "fpdf_text.h"
#include "support/test_window.h"
#include "view/find_fixture.h"
#include "view/search.h"

namespace {

using find_test::FindTest;

constexpr int kPages = 8;

// kPages pages; page k shows "<word> page k" and a second line.
std::string NumberedPdf(const std::string& word) {
  std::vector<std::vector<std::string>> pages;
  for (int k = 0; k < kPages; ++k)
    pages.push_back({word + " page " + std::to_string(k), "caf\xe9 line " + std::to_string(k)});
  return find_test::LinesPdf(pages);
}

int KeptPages(FPDF_DOCUMENT document) {
  int kept = 0;
  for (int k = 0; k < FPDF_GetPageCount(document); ++k)
    if (FindKeptPageText(document, k)) ++kept;
  return kept;
}

class PageTextFillTest : public FindTest {
 protected:
  void SetUp() override {
    FindTest::SetUp();
    DropAllPageTexts();
  }
  void TearDown() override {
    DropAllPageTexts();
    FindTest::TearDown();
  }
};

TEST_F(PageTextFillTest, KeepsWhatTheEngineExtractsPageByPage) {
  Show(NumberedPdf("harbour"), 3);
  EXPECT_TRUE(FillPageTexts(2));
  EXPECT_EQ(KeptPages(g_app.document), 2);
  EXPECT_TRUE(FindKeptPageText(g_app.document, 0) && FindKeptPageText(g_app.document, 1));
  EXPECT_FALSE(FillPageTexts(100));
  for (int k = 0; k < kPages; ++k) {
    bool charIndexed = false;
    const std::wstring expected = find_test::EngineText(g_app.document, k, &charIndexed);
    const std::wstring* kept = FindKeptPageText(g_app.document, k);
    ASSERT_NE(kept, nullptr) << "page " << k;
    EXPECT_EQ(*kept, expected) << "page " << k;
    EXPECT_EQ(KeptPageTextIsCharIndexed(g_app.document, k), charIndexed) << "page " << k;
  }
  // A whole-document search from the kept texts finds what one without does.
  SearchWholeDocument(L"page 5");
  const std::vector<SearchHit> filled = g_app.searchHits;
  DropPageTexts(g_app.document);
  SearchWholeDocument(L"page 5");
  ASSERT_EQ(filled.size(), 1u);
  ASSERT_EQ(g_app.searchHits.size(), 1u);
  EXPECT_EQ(filled[0].page, g_app.searchHits[0].page);
  EXPECT_EQ(filled[0].firstChar, g_app.searchHits[0].firstChar);
  EXPECT_EQ(filled[0].charCount, g_app.searchHits[0].charCount);
}

TEST_F(PageTextFillTest, StopsForAnEditedDocumentAndWaitsOutModalLoops) {
  Show(NumberedPdf("harbour"));
  {
    // A search, a message box or a dialog runs: the fill waits.
    ScopedModalLoop loop;
    EXPECT_FALSE(FillPageTexts(100));
  }
  EXPECT_EQ(KeptPageTextChars(), 0u);
  g_app.modified = true;
  EXPECT_FALSE(FillPageTexts(100));
  EXPECT_EQ(KeptPageTextChars(), 0u);
  g_app.modified = false;
  EXPECT_TRUE(FillPageTexts(3));
  // What an edit of the pages reports.
  DropSearchHitsOfDocument(g_app.document);
  EXPECT_FALSE(FillPageTexts(100));
  EXPECT_EQ(KeptPageTextChars(), 0u);
}

TEST_F(PageTextFillTest, AClosedDocumentsHandleServesTheNextDocument) {
  Show(NumberedPdf("harbour"));
  EXPECT_TRUE(FillPageTexts(3));
  ClosePanePage(0);
  EmptySharedSlot();
  EXPECT_FALSE(FillPageTexts(100));
  Show(NumberedPdf("lighthouse"));
  EXPECT_FALSE(FillPageTexts(100));
  for (int k = 0; k < kPages; ++k) {
    bool charIndexed = false;
    const std::wstring* kept = FindKeptPageText(g_app.document, k);
    ASSERT_NE(kept, nullptr) << "page " << k;
    EXPECT_EQ(*kept, find_test::EngineText(g_app.document, k, &charIndexed)) << "page " << k;
    EXPECT_EQ(kept->find(L"harbour"), std::wstring::npos);
  }
}

int g_paints = 0;

LRESULT CALLBACK CountingWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    ++g_paints;
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Dispatches what waits for this thread.
void DispatchWaiting() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

TEST_F(PageTextFillTest, AWaitingPaintOrInputEndsTheFillAtOnce) {
  HWND window = brimvale_test::MakeTestPopup(L"BrimvalePageTextFillTest", CountingWndProc, 200, 200,
                                             WS_VISIBLE);
  ASSERT_NE(window, nullptr);
  DispatchWaiting();
  Show(NumberedPdf("harbour"));

  g_paints = 0;
  InvalidateRect(window, nullptr, FALSE);
  FillPageTextsUntilMessage();
  EXPECT_EQ(KeptPageTextChars(), 0u);
  DispatchWaiting();
  EXPECT_GE(g_paints, 1);

  PostMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
  FillPageTextsUntilMessage();
  EXPECT_EQ(KeptPageTextChars(), 0u);
  DispatchWaiting();

  FillPageTextsUntilMessage();
  EXPECT_EQ(KeptPages(g_app.document), kPages);
  DestroyWindow(window);
  DispatchWaiting();
}

}  // namespace
