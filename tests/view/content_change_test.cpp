// After every road that changes a document's content, search serves the
// text the document holds now, the old hits are gone and the markup list
// shows what the markups cover now.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "annotations/edit_text_object.h"
#include "annotations/markups.h"
#include "annotations/placed_items.h"
#include "common/scoped_engine.h"
#include "document/app_state.h"
#include "document/page_rotations.h"
#include "document/page_text.h"
#include "document/save_document.h"
#include "fpdf_annot.h"
#include "fpdf_edit.h"
#include "fpdf_text.h"
#include "support/open_view_fixture.h"
#include "view/find_fixture.h"
#include "view/nav_tree.h"
#include "view/search.h"

namespace {

using find_test::FindTest;
using open_view_test::UiRecorder;

// Runs commands that alter a document through the app's global state and checks that nothing
// derived from the old content outlives them. The tests fill that derived data first, by a search
// or a read of the markup list, then run a command and look again, since data that was never
// filled could not show up as stale. UiRecorder supplies the save path and the answers a user
// would give.
class ContentChangeTest : public FindTest {
 protected:
  void SetUp() override {
    FindTest::SetUp();
    // A markup list kept from an earlier test could otherwise answer for this test's document.
    InvalidateMarkupList();
  }
  void TearDown() override {
    InvalidateMarkupList();
    FindTest::TearDown();
  }

  brimvale_test::TempFolder folder_;
};

TEST_F(ContentChangeTest, WrittenRotationsThenSaveAsDropTheHitsAndTheKeptText) {
  Show(find_test::LinesPdf({{"alpha beta", "gamma zeta"}}));
  FPDF_DOCUMENT document = g_app.document;
  SearchWholeDocument(L"alpha");
  ASSERT_EQ(g_app.searchHits.size(), 1u);
  // Proves that the search kept the page's text, so the null after the save means it was dropped.
  ASSERT_NE(FindKeptPageText(document, 0), nullptr);

  RotateCurrentPage(0);
  UiRecorder ui;
  ui.savePath = folder_.File(L"turned.pdf");
  ui.answers = {IDYES};  // "Save Rotation"
  SaveActiveDocumentAs();
  ASSERT_EQ(g_app.document, document) << "Save As keeps the document open";
  ASSERT_EQ(FPDFPage_GetRotation(g_app.panes[0].pdfPage), 1);

  EXPECT_TRUE(g_app.searchHits.empty());
  EXPECT_EQ(FindKeptPageText(document, 0), nullptr);
  SearchWholeDocument(L"zeta");
  ASSERT_EQ(g_app.searchHits.size(), 1u);
  // HitText reads the hit's range from the pane's text page, so character indexes taken from a
  // different text would give another word.
  EXPECT_EQ(HitText(0, g_app.searchHits[0]), L"zeta");
}

TEST_F(ContentChangeTest, AFailedSaveAfterWrittenRotationsDropsTheHitsAndTheKeptText) {
  // A save to a folder that does not exist fails after the rotations were
  // written into the pages.
  Show(find_test::LinesPdf({{"alpha beta", "gamma zeta"}}));
  FPDF_DOCUMENT document = g_app.document;
  SearchWholeDocument(L"alpha");
  ASSERT_EQ(g_app.searchHits.size(), 1u);
  RotateCurrentPage(0);
  UiRecorder ui;
  ui.savePath = folder_.File(L"missing\\turned.pdf");
  ui.answers = {IDYES};
  SaveActiveDocumentAs();
  ASSERT_EQ(FPDFPage_GetRotation(g_app.panes[0].pdfPage), 1);
  // The page keeps its quarter turn although the save failed, so results from before it are as
  // stale as after a good save.
  EXPECT_TRUE(g_app.searchHits.empty());
  EXPECT_EQ(FindKeptPageText(document, 0), nullptr);
}

TEST_F(ContentChangeTest, FlattenedStampTextIsFound) {
  Show(find_test::PagesPdf({"plain page"}));
  FPDF_DOCUMENT document = g_app.document;
  {
    ScopedPage page(FPDF_LoadPage(document, 0));
    ScopedAnnot stamp(FPDFPage_CreateAnnot(page.get(), FPDF_ANNOT_STAMP));
    ASSERT_TRUE(stamp);
    // The order is left, top, right, bottom with y growing upwards, so 520 lies above 480. The
    // text's origin at 110, 490 falls inside.
    const FS_RECTF rect = {100, 520, 260, 480};
    ASSERT_TRUE(FPDFAnnot_SetRect(stamp.get(), &rect));
    FPDF_PAGEOBJECT text = FPDFPageObj_NewTextObj(document, "Helvetica", 20);
    ASSERT_NE(text, nullptr);
    const std::wstring zebra = L"zebra";
    ASSERT_TRUE(FPDFText_SetText(text, reinterpret_cast<FPDF_WIDESTRING>(zebra.c_str())));
    FPDFPageObj_Transform(text, 1, 0, 0, 1, 110, 490);
    // The stamp owns the text object from here on, so it is not destroyed separately.
    ASSERT_TRUE(FPDFAnnot_AppendObject(stamp.get(), text));
  }
  LoadPlacedItemsFromDocument(document);
  GoToPage(0, 0, 0);
  // This search also runs over the page's text without zebra, which the search after flattening
  // must not use again.
  SearchWholeDocument(L"zebra");
  ASSERT_TRUE(g_app.searchHits.empty()) << "the stamp's text is not the page's yet";

  UiRecorder ui;
  ui.answers = {IDOK};
  FlattenDocument();
  // Loads the page afresh, which tells a failed flattening from a search that still uses the old
  // text.
  ASSERT_EQ(find_test::EngineText(document, 0).find(L"zebra") != std::wstring::npos, true);
  SearchWholeDocument(L"zebra");
  EXPECT_EQ(g_app.searchHits.size(), 1u);
}

TEST_F(ContentChangeTest, EditTextObjectRefreshesTheMarkupList) {
  Show(find_test::PagesPdf({"Hello World"}));
  FPDF_DOCUMENT document = g_app.document;
  ASSERT_TRUE(AddMarkupAnnotation(g_app.panes[0].pdfPage, g_app.panes[0].textPage, 0, 11,
                                  kMarkupHighlight, MarkupColorChoice{255, 235, 60, 255}));
  ASSERT_EQ(GetCachedMarkups(document).size(), 1u);
  ASSERT_EQ(GetCachedMarkups(document)[0].text, L"Hello World");

  g_editTextTarget = {0, 0};
  UiRecorder ui;
  // Stands in for the edit dialog: it hands back the new text, and true accepts it.
  EditTextObject([](HWND, const std::wstring&, std::wstring& edited) {
    edited = L"Hello Earth";
    return true;
  });
  ASSERT_TRUE(g_app.modified);
  ASSERT_EQ(GetCachedMarkups(document).size(), 1u);
  // The highlight itself is not edited, yet its entry must change, because the entry shows the
  // page text under it.
  EXPECT_EQ(GetCachedMarkups(document)[0].text, L"Hello Earth");
}

TEST_F(ContentChangeTest, MarkupsAndTheirRemovalRefreshTheListAndThePanes) {
  Show(find_test::PagesPdf({"cat dog"}));
  FPDF_DOCUMENT document = g_app.document;
  // Reads the list while it is empty, so the later count of one needs it rebuilt.
  ASSERT_TRUE(GetCachedMarkups(document).empty());
  SearchWholeDocument(L"cat");
  ASSERT_EQ(g_app.searchHits.size(), 1u);
  g_app.selection.active = true;
  g_app.selection.pane = 0;
  g_app.selection.anchorChar = 0;
  // The caret's character is included: 0 to 2 covers the three letters of cat.
  g_app.selection.caretChar = 2;
  const FPDF_PAGE before = g_app.panes[0].pdfPage;
  HighlightSelection();
  ASSERT_EQ(GetCachedMarkups(document).size(), 1u);
  EXPECT_EQ(GetCachedMarkups(document)[0].text, L"cat");
  EXPECT_NE(g_app.panes[0].pdfPage, before) << "the pane loads its page again";
  EXPECT_TRUE(g_app.searchHits.empty());

  UiRecorder ui;
  ui.answers = {IDOK};
  RemoveAllAnnotations();
  EXPECT_TRUE(GetCachedMarkups(document).empty());
}

}  // namespace
