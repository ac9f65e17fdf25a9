// Page texts kept per open document: a search keeps what it extracted, the
// next search reads it from memory, and edits, reloads and closes drop it so
// that a search afterwards sees the document as it is.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/app_state.h"
#include "document/open_document.h"
#include "document/page_operations.h"
#include "document/close_document.h"
#include "document/page_text.h"
#include "document/save_document.h"
#include "view/find_fixture.h"
#include "fpdf_edit.h"
#include "fpdf_text.h"
#include "support/open_view_fixture.h"
#include "support/engine_env.h"
#include "view/search.h"

namespace {

using find_test::FindTest;

// The text of page `page` of document as the engine extracts it now.
std::wstring EngineText(FPDF_DOCUMENT document, int page) {
  FPDF_PAGE loaded = FPDF_LoadPage(document, page);
  if (!loaded) return {};
  FPDF_TEXTPAGE textPage = FPDFText_LoadPage(loaded);
  std::wstring text = ExtractTextPageText(textPage);
  if (textPage) FPDFText_ClosePage(textPage);
  FPDF_ClosePage(loaded);
  return text;
}

class PageTextTest : public FindTest {
 protected:
  static std::vector<std::pair<int, std::wstring>> Hits() {
    std::vector<std::pair<int, std::wstring>> hits;
    for (const SearchHit& hit : g_app.searchHits) {
      const std::wstring* text = FindKeptPageText(g_app.document, hit.page);
      hits.push_back({hit.page, text ? text->substr(hit.firstChar, hit.charCount) : L"?"});
    }
    return hits;
  }

  // Replaces the text of page `page` by one line of text, in the engine.
  static void RewritePage(int page, const std::wstring& text) {
    FPDF_PAGE loaded = FPDF_LoadPage(g_app.document, page);
    ASSERT_NE(loaded, nullptr);
    while (FPDFPage_CountObjects(loaded) > 0) {
      FPDF_PAGEOBJECT object = FPDFPage_GetObject(loaded, 0);
      ASSERT_TRUE(FPDFPage_RemoveObject(loaded, object));
      FPDFPageObj_Destroy(object);
    }
    FPDF_PAGEOBJECT object = FPDFPageObj_NewTextObj(g_app.document, "Helvetica", 12);
    const std::u16string units(text.begin(), text.end());
    FPDFText_SetText(object, reinterpret_cast<FPDF_WIDESTRING>(units.c_str()));
    FPDFPageObj_Transform(object, 1, 0, 0, 1, 72, 700);
    FPDFPage_InsertObject(loaded, object);
    ASSERT_TRUE(FPDFPage_GenerateContent(loaded));
    FPDF_ClosePage(loaded);
  }
};

using PageHits = std::vector<std::pair<int, std::wstring>>;

TEST_F(PageTextTest, AWholeDocumentSearchKeepsEveryPagesText) {
  Show(find_test::PagesPdf({"cat one", "dog two", "cat three"}));
  for (bool regex : {false, true}) {
    SCOPED_TRACE(regex ? "regex" : "plain");
    DropAllPageTexts();
    g_app.regexMode = regex;
    SearchWholeDocument(L"cat");
    EXPECT_EQ(Hits(), (PageHits{{0, L"cat"}, {2, L"cat"}}));
    for (int page = 0; page < 3; ++page) {
      const std::wstring* kept = FindKeptPageText(g_app.document, page);
      ASSERT_NE(kept, nullptr) << page;
      EXPECT_EQ(*kept, EngineText(g_app.document, page)) << page;
    }
  }
}

TEST_F(PageTextTest, LaterSearchesReadTheKeptText) {
  Show(find_test::PagesPdf({"cat one", "dog two", "cat three"}));
  SearchWholeDocument(L"cat");
  // Stand-ins that differ from the pages show where each search reads.
  KeepPageText(g_app.document, 1, L"a kept zebra");
  KeepPageText(g_app.document, 2, L"nothing here");
  g_app.regexMode = true;
  SearchWholeDocument(L"zebra|cat");
  EXPECT_EQ(Hits(), (PageHits{{0, L"cat"}, {1, L"zebra"}}));
  // Plain search: a page whose kept text cannot match is not searched; the
  // others are searched by the engine in the page itself.
  g_app.regexMode = false;
  SearchWholeDocument(L"cat");
  EXPECT_EQ(HitPages(), (std::vector<int>{0}));
  SearchWholeDocument(L"dog");
  EXPECT_TRUE(g_app.searchHits.empty());
}

TEST(PlainQueryMayMatch, ComparesWordsAsTheEngineDoes) {
  struct Case {
    const wchar_t* text;
    const wchar_t* query;
    unsigned long flags;
    bool may;
  };
  for (const Case& c : {
           Case{L"Cat cat CAT", L"cAt", 0, true}, Case{L"Cat cat", L"CAT", FPDF_MATCHCASE, false},
           Case{L"Cat cat", L"Cat", FPDF_MATCHCASE | FPDF_MATCHWHOLEWORD, true},
           Case{L"concatenate", L"cat", FPDF_MATCHWHOLEWORD, true},  // the engine decides
           Case{L"the black\r\ncat", L"black cat", 0, true},
           Case{L"the black dog", L"black  cat", 0, false}, Case{L"anything", L"   ", 0, true},
           Case{L"cafe", L"caf\u00e9", 0, true},  // not told apart here
       }) {
    EXPECT_EQ(PlainQueryMayMatch(c.text, c.query, c.flags), c.may) << c.text << " / " << c.query;
  }
}

TEST_F(PageTextTest, AnEditReportedDropsTheTextsAndTheNextSearchSeesIt) {
  Show(find_test::PagesPdf({"cat one", "dog two"}));
  for (bool regex : {false, true}) {
    SCOPED_TRACE(regex ? "regex" : "plain");
    g_app.regexMode = regex;
    SearchWholeDocument(L"zebra");
    EXPECT_TRUE(g_app.searchHits.empty());
    ASSERT_NE(FindKeptPageText(g_app.document, 1), nullptr);
    // The page count stays: only the report tells the texts are old.
    RewritePage(1, regex ? L"a zebra" : L"the zebra");
    DropSearchHitsOfDocument(g_app.document);
    EXPECT_EQ(FindKeptPageText(g_app.document, 1), nullptr);
    SearchWholeDocument(L"zebra");
    EXPECT_EQ(Hits(), (PageHits{{1, L"zebra"}}));
    // Back as it was, with page 1 no longer shown from before the edit.
    GoToPage(0, 0, 0);
    RewritePage(1, L"dog two");
    DropSearchHitsOfDocument(g_app.document);
  }
}

TEST_F(PageTextTest, PageOperationsDropTheTexts) {
  open_view_test::UiRecorder ui;
  brimvale_test::TempFolder folder;
  const std::wstring inserted = folder.File(L"zebra.pdf");
  {
    brimvale_test::UniqueDocument document = find_test::LoadPdf(find_test::PagesPdf({"zebra"}));
    ASSERT_TRUE(brimvale_test::SaveDocumentToFile(document.get(), inserted));
  }
  Show(find_test::PagesPdf({"cat one", "dog two", "cat three"}));
  SearchWholeDocument(L"cat");
  ASSERT_GT(KeptPageTextChars(), 0u);

  ui.answers = {IDOK};
  DeleteCurrentPage();
  ASSERT_EQ(g_app.pageCount, 2);
  EXPECT_EQ(KeptPageTextChars(), 0u);
  SearchWholeDocument(L"cat");
  EXPECT_EQ(Hits(), (PageHits{{1, L"cat"}}));

  ui.dialogPaths = {inserted};
  InsertDocumentPages(true);
  ASSERT_EQ(g_app.pageCount, 3);
  EXPECT_EQ(KeptPageTextChars(), 0u);
  // The search for "cat" showed page 1; the page went in after it.
  SearchWholeDocument(L"zebra");
  EXPECT_EQ(Hits(), (PageHits{{2, L"zebra"}}));
}

TEST_F(PageTextTest, ReloadAndCloseDropTheTexts) {
  open_view_test::UiRecorder ui;
  brimvale_test::TempFolder folder;
  const std::wstring path = folder.File(L"cats.pdf");
  {
    brimvale_test::UniqueDocument document =
        find_test::LoadPdf(find_test::PagesPdf({"cat one", "dog two"}));
    ASSERT_TRUE(brimvale_test::SaveDocumentToFile(document.get(), path));
  }
  ASSERT_TRUE(OpenDocumentInPane(path.c_str(), 0, kRegisterNothing, false, nullptr));
  SearchWholeDocument(L"cat");
  ASSERT_GT(KeptPageTextChars(), 0u);
  // Saving reloads the document from its file.
  ASSERT_TRUE(SaveDocument(0, path.c_str()));
  EXPECT_EQ(KeptPageTextChars(), 0u);
  SearchWholeDocument(L"dog");
  EXPECT_EQ(Hits(), (PageHits{{1, L"dog"}}));
  ASSERT_GT(KeptPageTextChars(), 0u);

  CloseAllDocuments();
  EXPECT_EQ(KeptPageTextChars(), 0u);
  // The engine may give the next document the same handle: its search
  // reads its own pages.
  Show(find_test::PagesPdf({"bird one", "fish two"}));
  SearchWholeDocument(L"fish");
  EXPECT_EQ(Hits(), (PageHits{{1, L"fish"}}));
  SearchWholeDocument(L"dog");
  EXPECT_TRUE(g_app.searchHits.empty());
}

}  // namespace
