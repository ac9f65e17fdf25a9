/*
 * Drives the page delete and insert commands against the global g_app state and checks that the
 * engine's pages and the program's own records still agree afterwards. A typical test opens blank
 * documents, sets rotations, selection or placed items by page index, queues the dialog answers in
 * the recorder, runs the command and then compares both sides. Blank pages differ in width by one
 * point, so a width tells which page stands at an index or is loaded in a pane. Answers and paths
 * must be queued before the command runs, because the dialogs come up during the call.
 */
#include "document/page_operations.h"

#include <windows.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "document/app_state.h"
#include "document/document_access.h"
#include "document/open_document.h"
#include "document/page_rotations.h"
#include "document/page_test_fixture.h"
#include "fpdf_text.h"
#include "support/open_view_fixture.h"
#include "support/engine_env.h"
#include "support/file_bytes.h"
#include "support/pdf_fixtures.h"
#include "view/links_history.h"
#include "view/search.h"

namespace {

using brimvale_test::CreateBlankDocument;
using brimvale_test::SaveDocumentToFile;
using brimvale_test::TempFolder;
using open_view_test::AppStateTest;
using open_view_test::LoadedPageWidth;
using open_view_test::UiRecorder;
using page_test::OpenShared;
using page_test::OpenTwoDocuments;
using page_test::PageWidths;
using page_test::Sorted;

using Entries = std::map<int32_t, int32_t>;

constexpr wchar_t kOnlyPage[] = L"This is the only page in the document and cannot be deleted.";
constexpr wchar_t kNoPages[] = L"That document has no pages to insert.";
constexpr wchar_t kNotInserted[] =
    L"The document could not be inserted.\n\nThe file may be corrupt, encrypted, or use features "
    L"this reader can't import.";

// Widths of CreateBlankDocument(count, 200 + base) pages.
std::vector<int> Widths(int first, int count) {
  // Widths(202, 3) gives {202, 203, 204}, and a count of 0 gives an empty list.
  std::vector<int> widths;
  for (int i = 0; i < count; ++i) widths.push_back(first + i);
  return widths;
}

// Keeps the order of the parts, so an expected result reads as the pages before the insert
// position, the inserted ones, then the rest.
std::vector<int> Concat(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// GoogleTest builds a new fixture object for each test, so the folder and the recorded dialogs
// start afresh and no queued answer carries over.
class PageOperationsTest : public AppStateTest {
 protected:
  void SetUp() override {
    AppStateTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on to write files
    // without a folder.
    ASSERT_FALSE(folder_.path().empty());
  }

  // A PDF of pageCount pages, page i (firstWidth + i) points wide.
  std::wstring WritePdf(const std::wstring& name, int pageCount, int firstWidth = 400) {
    // The default first width of 400 keeps inserted pages apart from the documents under test,
    // whose pages start at 200 or 300. EXPECT is used because the ASSERT macros can't be used in a
    // function that returns a value.
    const std::wstring path = folder_.File(name);
    brimvale_test::UniqueDocument document = CreateBlankDocument(pageCount, firstWidth);
    EXPECT_TRUE(document && SaveDocumentToFile(document.get(), path)) << "cannot write a PDF";
    return path;
  }

  std::wstring WriteBytes(const std::wstring& name, const std::string& bytes) {
    const std::wstring path = folder_.File(name);
    // The qualified name is needed: inside the class, plain WriteBytes finds this method and hides
    // the helper.
    EXPECT_TRUE(brimvale_test::WriteBytes(path, bytes)) << "cannot write the file";
    return path;
  }

  // Deletes the active pane's current page, answering the question with OK.
  void DeleteConfirmed() {
    // Replaces the whole list, so one OK is queued for the one question this delete should ask.
    ui_.answers = {IDOK};
    DeleteCurrentPage();
  }

  void InsertFile(const std::wstring& path, bool below) {
    // The path is what the recorded open dialog hands back; a test that sets none gets a cancelled
    // dialog.
    ui_.dialogPaths = {path};
    InsertDocumentPages(below);
  }

  TempFolder folder_;
  UiRecorder ui_;
};

// --- Delete Page -------------------------------------------------------------

TEST_F(PageOperationsTest, DeleteAsksThenRemovesTheCurrentPage) {
  // The arguments are the page count, the view mode and the page of pane 0, with pane 1's page as
  // an optional last one. Pages are zero-based here but one-based in the message, so index 2 is
  // asked about as page 3.
  OpenShared(5, ViewSinglePage, 2);
  DeleteConfirmed();
  // Must be fatal, since the checks below index messages[0].
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text,
            L"Delete page 3 from the document?\n\nThe deletion is in-memory until you save. Use "
            L"Edit->Discard Changes to revert before saving.");
  EXPECT_EQ(ui_.messages[0].caption, L"Delete Page");
  EXPECT_EQ(ui_.messages[0].type, static_cast<UINT>(MB_OKCANCEL | MB_ICONWARNING));
  EXPECT_EQ(g_app.pageCount, 4);
  // The page at index 2 was 202 wide. The widths come from the engine's document, so they prove
  // which page went, where the count alone would not.
  EXPECT_EQ(PageWidths(g_app.document), (std::vector<int>{200, 201, 203, 204}));
  EXPECT_TRUE(g_app.modified);
  // The pane stays at index 2, now the old fourth page.
  EXPECT_EQ(g_app.panes[0].currentPage, 2);
  EXPECT_FLOAT_EQ(LoadedPageWidth(0), 203);
  EXPECT_NE(g_app.panes[0].bitmap, nullptr);
}

TEST_F(PageOperationsTest, DeleteCancelledChangesNothing) {
  OpenShared(3, ViewSinglePage, 1);
  ui_.answers = {IDCANCEL};
  DeleteCurrentPage();
  EXPECT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(PageWidths(g_app.document), (std::vector<int>{200, 201, 202}));
  EXPECT_EQ(g_app.pageCount, 3);
  EXPECT_FALSE(g_app.modified);
  // The pane must still have its old page loaded, not just the old index.
  EXPECT_FLOAT_EQ(LoadedPageWidth(0), 201);
}

TEST_F(PageOperationsTest, DeletingTheLastPageShowsTheNewLastPage) {
  OpenShared(4, ViewSinglePage, 3);
  DeleteConfirmed();
  EXPECT_EQ(g_app.pageCount, 3);
  // Index 3 no longer exists among three pages, so the pane is clamped to 2, the page 202 wide.
  EXPECT_EQ(g_app.panes[0].currentPage, 2);
  EXPECT_FLOAT_EQ(LoadedPageWidth(0), 202);
}

TEST_F(PageOperationsTest, TheOnlyPageIsRefused) {
  OpenShared(1, ViewSinglePage, 0);
  // No answer is queued because the refusal is a plain notice with only an OK button, not a
  // question.
  DeleteCurrentPage();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, kOnlyPage);
  EXPECT_EQ(ui_.messages[0].caption, L"Brimvale");
  EXPECT_EQ(ui_.messages[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  EXPECT_EQ(FPDF_GetPageCount(g_app.document), 1);
  EXPECT_FALSE(g_app.modified);
  EXPECT_NE(g_app.panes[0].pdfPage, nullptr);
}

struct OtherPaneCase {
  int activePage;  // pane 1, the active pane, deletes its page
  int otherPage;   // pane 0
  // Both expected indexes refer to the document after the delete, which has four pages, so they
  // lie between 0 and 3.
  int otherAfter;
  int activeAfter;
};

// GoogleTest prints the parameter of a failing case through this operator. It finds it by
// argument-dependent lookup, so it must stay in the namespace of OtherPaneCase.
std::ostream& operator<<(std::ostream& out, const OtherPaneCase& c) {
  return out << "active " << c.activePage << ", other " << c.otherPage;
}

class DeleteWithTwoPanes : public PageOperationsTest,
                           public ::testing::WithParamInterface<OtherPaneCase> {};

TEST_P(DeleteWithTwoPanes, TheOtherPaneKeepsItsPage) {
  const OtherPaneCase& c = GetParam();
  OpenShared(5, ViewIndependentPages, c.otherPage, c.activePage);
  // The delete acts on the active pane, so this makes pane 1's page the one that goes.
  g_app.activePane = 1;
  DeleteConfirmed();
  EXPECT_EQ(g_app.pageCount, 4);
  EXPECT_EQ(g_app.panes[0].currentPage, c.otherAfter);
  EXPECT_EQ(g_app.panes[1].currentPage, c.activeAfter);
  // Each pane shows the page it showed, unless that was the deleted one.
  const int otherWidth = 200 + c.otherPage;
  // With both panes on the deleted page there is no old width to look for, and only the indexes
  // are checked.
  if (c.otherPage != c.activePage) {
    EXPECT_FLOAT_EQ(LoadedPageWidth(0), otherWidth);
  }
  EXPECT_NE(g_app.panes[1].pdfPage, nullptr);
}

// The values are active page, other page, other after, active after. In {1, 3, 2, 1} page 1 goes:
// the other pane's page slides from 3 to 2, while the active pane stays at 1 and shows the old
// page 2. In {4, 4, 3, 3} index 4 is gone, so both panes are clamped to 3.
INSTANTIATE_TEST_SUITE_P(Cases, DeleteWithTwoPanes,
                         ::testing::Values(OtherPaneCase{4, 1, 1, 3},  // last page, other before
                                           OtherPaneCase{1, 3, 2, 1},  // other after: one down
                                           OtherPaneCase{2, 2, 2, 2},  // both on the deleted page
                                           OtherPaneCase{4, 4, 3, 3}));

TEST_F(PageOperationsTest, DeleteReKeysThePendingRotations) {
  OpenShared(5, ViewSinglePage, 2);
  // One entry before the deleted page, one on it and one after it. The values differ so that a
  // mixed-up entry shows.
  g_app.pageRotations[1] = 1;
  g_app.pageRotations[2] = 2;
  g_app.pageRotations[3] = 3;
  DeleteConfirmed();
  // Key 1 stays, the deleted page's entry is dropped, and key 3 moves down to 2 with its value 3.
  // If the old entry at 2 survived, the next page would wrongly inherit a rotation of 2.
  EXPECT_EQ(Sorted(g_app.pageRotations), (Entries{{1, 1}, {2, 3}}));
  // The argument is a pane, not a page: page 0 has no entry, while pane 0 stands at index 2, whose
  // rotation is now 3.
  EXPECT_EQ(GetPendingPageRotation(0), 3);
}

TEST_F(PageOperationsTest, DeleteInTwoDocumentsLeavesTheOtherDocumentAlone) {
  OpenTwoDocuments(3, 3);
  // Both documents get the same key and value, so a change made to the wrong pane's map can't go
  // unnoticed.
  g_app.panes[0].pageRotations[2] = 1;
  g_app.panes[1].pageRotations[2] = 1;
  g_app.activePane = 1;
  DeleteConfirmed();
  EXPECT_EQ(g_app.panes[1].pageCount, 2);
  EXPECT_TRUE(g_app.panes[1].modified);
  // Pane 1 deleted its page 0, so the entry for page 2 moves to 1 and the pane now shows the page
  // 301 wide.
  EXPECT_EQ(Sorted(g_app.panes[1].pageRotations), (Entries{{1, 1}}));
  EXPECT_EQ(g_app.panes[0].pageCount, 3);
  EXPECT_EQ(FPDF_GetPageCount(g_app.panes[0].document), 3);
  EXPECT_FALSE(g_app.panes[0].modified);
  EXPECT_EQ(Sorted(g_app.panes[0].pageRotations), (Entries{{2, 1}}));
  EXPECT_FLOAT_EQ(LoadedPageWidth(1), 301);
  EXPECT_FLOAT_EQ(LoadedPageWidth(0), 200);
}

TEST_F(PageOperationsTest, DeleteInBookModeKeepsTheSpreadTogether) {
  OpenShared(5, ViewBook, 3, 4);
  DeleteConfirmed();  // pane 0 on page 4 of 5
  EXPECT_EQ(g_app.pageCount, 4);
  EXPECT_EQ(PageWidths(g_app.document), (std::vector<int>{200, 201, 202, 204}));
  // Pane 0 goes back to the last full spread.
  EXPECT_EQ(g_app.panes[0].currentPage, 2);
  EXPECT_EQ(g_app.panes[1].currentPage, 3);
  EXPECT_FLOAT_EQ(LoadedPageWidth(0), 202);
  EXPECT_FLOAT_EQ(LoadedPageWidth(1), 204);
}

// A spread of six pages on 2|3 keeps its left index whichever of its pages
// goes; on the last spread the index is clamped.
TEST_F(PageOperationsTest, DeleteInBookModeKeepsTheSpreadsLeftIndex) {
  struct Case {
    int page0;
    int active;
    // The left index expected after the delete; pane 1 must stand one further on.
    int left;
    std::vector<int> shown;
  };
  // The widths start as 200 to 205. Deleting index 2 leaves 203 and 204 at 2|3, and deleting index
  // 3 leaves 202 and 204 there. Deleting index 4 leaves five pages, so the left index falls from 4
  // to 3 and shows 203 and 205.
  for (const Case& c :
       {Case{2, 0, 2, {203, 204}}, Case{2, 1, 2, {202, 204}}, Case{4, 0, 3, {203, 205}}}) {
    // Gives 20, 21 and 40, which tells the three rounds apart in a failure message.
    SCOPED_TRACE(c.page0 * 10 + c.active);
    OpenShared(6, ViewBook, c.page0, c.page0 + 1);
    g_app.activePane = c.active;
    DeleteConfirmed();
    ASSERT_EQ(g_app.pageCount, 5);
    EXPECT_EQ(g_app.panes[0].currentPage, c.left);
    EXPECT_EQ(g_app.panes[1].currentPage, c.left + 1);
    EXPECT_FLOAT_EQ(LoadedPageWidth(0), c.shown[0]);
    EXPECT_FLOAT_EQ(LoadedPageWidth(1), c.shown[1]);
    g_app.activePane = 0;
  }
}

// In Single Page pane 1 is hidden but holds the document: a later switch
// to a two-pane mode must find it on a page that exists.
TEST_F(PageOperationsTest, SinglePageDeleteAndInsertReTargetTheHiddenPane) {
  OpenShared(4, ViewSinglePage, 3);
  // Puts the hidden pane on the last page, the one index that the delete below makes invalid.
  LoadPanePage(1, 3);
  DeleteConfirmed();
  EXPECT_EQ(g_app.pageCount, 3);
  EXPECT_EQ(g_app.panes[1].currentPage, 2);

  const std::wstring path = WritePdf(L"two.pdf", 2);
  // With pane 0 on the first page the insert lands at index 0, so the hidden pane must move from 2
  // to 4.
  LoadPanePage(0, 0);
  InsertFile(path, false);
  EXPECT_EQ(g_app.pageCount, 5);
  EXPECT_EQ(g_app.panes[0].currentPage, 0);
  EXPECT_EQ(g_app.panes[1].currentPage, 4);
}

TEST_F(PageOperationsTest, DeleteDoesNothingWithoutADocumentOrInAViewer) {
  DeleteCurrentPage();
  EXPECT_TRUE(ui_.messages.empty());

  OpenShared(3, ViewSinglePage, 0);
  g_readOnlyViewer = true;
  // If a question did come up it would be answered with OK and the page would go, so the checks
  // below would catch it.
  ui_.defaultAnswer = IDOK;
  DeleteCurrentPage();
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(FPDF_GetPageCount(g_app.document), 3);
  EXPECT_FALSE(g_app.modified);
}

TEST_F(PageOperationsTest, DeleteMovesTheSelectedPlacedItemWithItsPage) {
  OpenShared(4, ViewSinglePage, 1);
  // Ties the placed items and the selection to this document; items that belong to another
  // document are not moved.
  g_app.placedItemsDocument = g_app.document;
  g_app.selectedItem = SelectedItem{3, 0};
  DeleteConfirmed();
  // Page 1 was deleted, so the selected item's page goes from 3 to 2. Its index counts within the
  // page and stays the same.
  EXPECT_EQ(g_app.selectedItem.page, 2);
  EXPECT_EQ(g_app.selectedItem.index, 0);

  // The pane is still at index 1 after the first delete, so the second one removes the selected
  // item's own page and the selection must be cleared to -1 in both fields.
  g_app.selectedItem = SelectedItem{1, 2};  // on the page deleted next
  DeleteConfirmed();
  EXPECT_EQ(g_app.selectedItem.page, -1);
  EXPECT_EQ(g_app.selectedItem.index, -1);
}

// The page tree counts three pages, but its third kid is the tree itself:
// the engine finds no third page to delete and deletes nothing.
std::string LoopedTreePdf() {
  // The references count the strings from 1, so "2 0 R" inside the second string is the tree
  // naming itself.
  return fixtures::BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                             "<< /Type /Pages /Kids [3 0 R 4 0 R 2 0 R] /Count 3 >>",
                             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 300] >>",
                             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 501 300] >>"});
}

TEST_F(PageOperationsTest, ADeleteTheEngineRefusesChangesNothing) {
  const std::string pdf = LoopedTreePdf();
  open_view_test::PutInSharedSlot(brimvale_test::UniqueDocument(
      FPDF_LoadMemDocument(pdf.data(), static_cast<int>(pdf.size()), nullptr)));
  // The test rests on the engine believing the count of three; with fewer pages there would be no
  // index 2 to delete.
  ASSERT_EQ(g_app.pageCount, 3);
  LoadPanePage(0, 2);
  ASSERT_EQ(g_app.panes[0].currentPage, 2);
  // Rotations before and on the page, and a selection on it, would all change if the records were
  // updated before the engine's result was known.
  g_app.pageRotations[1] = 1;
  g_app.pageRotations[2] = 3;
  g_app.placedItemsDocument = g_app.document;
  g_app.selectedItem = SelectedItem{2, 0};

  DeleteConfirmed();

  // Fatal because the remaining checks only make sense when the engine really refused.
  ASSERT_EQ(FPDF_GetPageCount(g_app.document), 3) << "the engine deleted the page after all";
  EXPECT_EQ(g_app.pageCount, 3);
  EXPECT_FALSE(g_app.modified);
  EXPECT_EQ(Sorted(g_app.pageRotations), (Entries{{1, 1}, {2, 3}}));
  EXPECT_EQ(g_app.selectedItem.page, 2);
  EXPECT_EQ(g_app.selectedItem.index, 0);
  EXPECT_EQ(g_app.panes[0].currentPage, 2);
}

// --- Insert Document Above / Below ---------------------------------------------

TEST_F(PageOperationsTest, InsertBelowPutsThePagesAfterTheCurrentPage) {
  const std::wstring path = WritePdf(L"three.pdf", 3);
  OpenShared(5, ViewSinglePage, 1);
  g_app.pageRotations[2] = 1;
  g_app.pageRotations[1] = 3;
  InsertFile(path, true);

  ASSERT_EQ(ui_.openRequests.size(), 1u);
  const FileDialogRequest& request = ui_.openRequests[0];
  EXPECT_EQ(request.title, L"Insert Document Below");
  ASSERT_EQ(request.filters.size(), 2u);
  EXPECT_EQ(request.filters[0].name, L"PDF Files (*.pdf)");
  EXPECT_EQ(request.filters[0].pattern, L"*.pdf");
  EXPECT_EQ(request.filters[1].name, L"All Files");
  EXPECT_EQ(request.filters[1].pattern, L"*.*");
  EXPECT_EQ(request.options, static_cast<DWORD>(FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST));

  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(g_app.pageCount, 8);
  // Below index 1 means inserting at index 2: two old pages, the three new ones, then the old
  // pages from 202 on.
  EXPECT_EQ(PageWidths(g_app.document), Concat({Widths(200, 2), Widths(400, 3), Widths(202, 3)}));
  // The rotation at 2 moves by the three inserted pages to 5, while the one at 1 lies before the
  // insert position and stays.
  EXPECT_EQ(Sorted(g_app.pageRotations), (Entries{{1, 3}, {5, 1}}));
  EXPECT_TRUE(g_app.modified);
  // After a successful insert the active pane jumps to the first inserted page.
  EXPECT_EQ(g_app.panes[0].currentPage, 2);
  EXPECT_FLOAT_EQ(LoadedPageWidth(0), 400);
  EXPECT_NE(g_app.panes[0].bitmap, nullptr);
}

TEST_F(PageOperationsTest, InsertAboveTheFirstPageShiftsEverything) {
  const std::wstring path = WritePdf(L"two.pdf", 2);
  OpenShared(3, ViewIndependentPages, 0, 2);
  g_app.pageRotations[0] = 1;
  g_app.pageRotations[2] = 2;
  InsertFile(path, false);

  EXPECT_EQ(ui_.openRequests.at(0).title, L"Insert Document Above");
  EXPECT_EQ(PageWidths(g_app.document), Concat({Widths(400, 2), Widths(200, 3)}));
  EXPECT_EQ(g_app.pageCount, 5);
  // The insert position is 0, so no key stays: 0 becomes 2 and 2 becomes 4.
  EXPECT_EQ(Sorted(g_app.pageRotations), (Entries{{2, 1}, {4, 2}}));
  // The active pane shows the first inserted page, the other keeps its own.
  EXPECT_EQ(g_app.panes[0].currentPage, 0);
  EXPECT_FLOAT_EQ(LoadedPageWidth(0), 400);
  EXPECT_EQ(g_app.panes[1].currentPage, 4);
  EXPECT_FLOAT_EQ(LoadedPageWidth(1), 202);
}

TEST_F(PageOperationsTest, InsertAboveAMiddlePage) {
  const std::wstring path = WritePdf(L"one.pdf", 1);
  OpenShared(4, ViewIndependentPages, 1, 3);
  g_app.activePane = 1;
  InsertFile(path, false);
  EXPECT_EQ(PageWidths(g_app.document), Concat({Widths(200, 3), {400}, {203}}));
  EXPECT_EQ(g_app.panes[1].currentPage, 3);
  EXPECT_FLOAT_EQ(LoadedPageWidth(1), 400);
  EXPECT_EQ(g_app.panes[0].currentPage, 1);  // before the insert position
  EXPECT_FLOAT_EQ(LoadedPageWidth(0), 201);
}

TEST_F(PageOperationsTest, InsertBelowTheLastPageAppends) {
  const std::wstring path = WritePdf(L"two.pdf", 2);
  OpenShared(3, ViewSinglePage, 2);
  InsertFile(path, true);
  EXPECT_EQ(PageWidths(g_app.document), Concat({Widths(200, 3), Widths(400, 2)}));
  // The insert index is 3, equal to the old page count, which is the largest valid position.
  EXPECT_EQ(g_app.panes[0].currentPage, 3);
}

TEST_F(PageOperationsTest, InsertInBookModeKeepsPaneOneBesidePaneZero) {
  const std::wstring path = WritePdf(L"two.pdf", 2);
  OpenShared(4, ViewBook, 0, 1);
  InsertFile(path, true);
  EXPECT_EQ(g_app.pageCount, 6);
  EXPECT_EQ(g_app.panes[0].currentPage, 1);
  // Pane 1 is set from pane 0, which moved to the inserted page at 1, so it shows the second
  // inserted page, 401 wide.
  EXPECT_EQ(g_app.panes[1].currentPage, 2);
  EXPECT_FLOAT_EQ(LoadedPageWidth(1), 401);
}

TEST_F(PageOperationsTest, InsertInTwoDocumentsLeavesTheOtherDocumentAlone) {
  const std::wstring path = WritePdf(L"two.pdf", 2);
  OpenTwoDocuments(2, 2);
  g_app.panes[0].pageRotations[1] = 1;
  g_app.panes[1].pageRotations[1] = 1;
  g_app.activePane = 1;
  InsertFile(path, false);
  EXPECT_EQ(g_app.panes[1].pageCount, 4);
  EXPECT_EQ(PageWidths(g_app.panes[1].document), Concat({Widths(400, 2), Widths(300, 2)}));
  // Two pages went in above page 0 of this document, so key 1 becomes 3; the same key in pane 0's
  // document must stay at 1.
  EXPECT_EQ(Sorted(g_app.panes[1].pageRotations), (Entries{{3, 1}}));
  EXPECT_EQ(g_app.panes[0].pageCount, 2);
  EXPECT_EQ(PageWidths(g_app.panes[0].document), Widths(200, 2));
  EXPECT_EQ(Sorted(g_app.panes[0].pageRotations), (Entries{{1, 1}}));
  EXPECT_FALSE(g_app.panes[0].modified);
  EXPECT_TRUE(g_app.panes[1].modified);
}

TEST_F(PageOperationsTest, InsertMovesTheSelectedPlacedItemWithItsPage) {
  const std::wstring path = WritePdf(L"two.pdf", 2);
  OpenShared(3, ViewSinglePage, 1);
  g_app.placedItemsDocument = g_app.document;
  g_app.selectedItem = SelectedItem{1, 4};
  InsertFile(path, false);  // at index 1
  // A page standing exactly at the insert position moves too, here from 1 to 3.
  EXPECT_EQ(g_app.selectedItem.page, 3);
  EXPECT_EQ(g_app.selectedItem.index, 4);
}

// The x of each page's items, by page, for comparing maps.
std::map<int32_t, std::vector<double>> ItemXs(const PlacedItemMap& map) {
  // The x value serves as an item's identity. A page with an empty item list gets no entry in the
  // result, so it compares equal to a page that is missing from the map.
  std::map<int32_t, std::vector<double>> xs;
  for (const auto& [page, items] : map)
    for (const PlacedItem& item : items) xs[page].push_back(item.x);
  return xs;
}

// The inverse of ItemXs: only x is set and the other fields keep their defaults, which is enough
// because only x is compared.
PlacedItemMap MapOfXs(const std::map<int32_t, std::vector<double>>& xs) {
  PlacedItemMap map;
  for (const auto& [page, values] : xs)
    for (double x : values) {
      PlacedItem item;
      item.x = x;
      map[page].push_back(item);
    }
  return map;
}

TEST(ShiftPlacedItems, PagesFollowADeletionOrAnInsertion) {
  using Xs = std::map<int32_t, std::vector<double>>;
  const Xs before = {{0, {1, 2}}, {2, {3}}, {3, {4, 5}}, {7, {6}}};
  PlacedItemMap map = MapOfXs(before);
  // The item on page 2 is dropped, page 3 moves to 2 and page 7 to 6, while page 0 stays.
  ShiftPlacedItemsAfterDelete(2, map);
  EXPECT_EQ(ItemXs(map), (Xs{{0, {1, 2}}, {2, {4, 5}}, {6, {6}}}));
  // Page 9 lies after the last key, so nothing may change.
  ShiftPlacedItemsAfterDelete(9, map);
  EXPECT_EQ(ItemXs(map), (Xs{{0, {1, 2}}, {2, {4, 5}}, {6, {6}}}));

  map = MapOfXs(before);
  // Three pages go in at index 2: 2, 3 and 7 become 5, 6 and 10, and page 0 stays.
  ShiftPlacedItemsAfterInsert(2, 3, map);
  EXPECT_EQ(ItemXs(map), (Xs{{0, {1, 2}}, {5, {3}}, {6, {4, 5}}, {10, {6}}}));
  ShiftPlacedItemsAfterInsert(0, 1, map);
  EXPECT_EQ(ItemXs(map), (Xs{{1, {1, 2}}, {6, {3}}, {7, {4, 5}}, {11, {6}}}));
}

TEST_F(PageOperationsTest, ThePlacedItemsMoveWithTheirPages) {
  const std::wstring path = WritePdf(L"two.pdf", 2);
  OpenShared(4, ViewSinglePage, 1);
  using Xs = std::map<int32_t, std::vector<double>>;
  g_app.placedItemsDocument = g_app.document;
  g_app.placedItems = MapOfXs({{0, {1}}, {1, {2}}, {3, {3}}});
  DeleteConfirmed();  // page 1
  // Page 1's item went with it and page 3 became 2. The insert of two pages at index 1 then takes
  // 2 to 4.
  EXPECT_EQ(ItemXs(g_app.placedItems), (Xs{{0, {1}}, {2, {3}}}));
  InsertFile(path, false);  // above page 1: at index 1
  EXPECT_EQ(ItemXs(g_app.placedItems), (Xs{{0, {1}}, {4, {3}}}));

  // The items of another document stay where they are.
  g_app.placedItemsDocument = nullptr;
  // Index 1 is deleted again, which would take key 4 to 3 if the items were treated as this
  // document's own.
  DeleteConfirmed();
  EXPECT_EQ(ItemXs(g_app.placedItems), (Xs{{0, {1}}, {4, {3}}}));
}

TEST_F(PageOperationsTest, NoFileChosenChangesNothing) {
  OpenShared(2, ViewSinglePage, 0);
  InsertDocumentPages(true);  // the dialog is cancelled
  EXPECT_EQ(ui_.openRequests.size(), 1u);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(g_app.pageCount, 2);
  EXPECT_FALSE(g_app.modified);
  EXPECT_NE(g_app.panes[0].pdfPage, nullptr);
}

TEST_F(PageOperationsTest, AFileThatCannotBeOpenedIsReported) {
  const std::wstring path = WriteBytes(L"broken.pdf", "this is not a PDF");
  OpenShared(2, ViewSinglePage, 1);
  InsertFile(path, true);
  // Only the number of messages is checked here, not the wording.
  EXPECT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(PageWidths(g_app.document), Widths(200, 2));
  EXPECT_FALSE(g_app.modified);
  EXPECT_NE(g_app.panes[0].pdfPage, nullptr);
}

TEST_F(PageOperationsTest, AFileWithoutPagesIsRefused) {
  // Unlike the broken file this one opens, but its page tree is empty, so it gets its own message.
  const std::wstring path =
      WriteBytes(L"empty.pdf", fixtures::BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                                   "<< /Type /Pages /Kids [] /Count 0 >>"}));
  OpenShared(2, ViewSinglePage, 1);
  InsertFile(path, true);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, kNoPages);
  EXPECT_EQ(ui_.messages[0].caption, L"Brimvale");
  EXPECT_EQ(ui_.messages[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
  EXPECT_EQ(g_app.pageCount, 2);
  EXPECT_FALSE(g_app.modified);
  EXPECT_NE(g_app.panes[0].pdfPage, nullptr);
}

// The page tree claims two pages but its second kid is missing: the engine
// imports the first page and then reports failure.
std::string HalfBrokenPdf() {
  // "9 0 R" names an object that is not in the file, while /Count still promises two pages.
  return fixtures::BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                             "<< /Type /Pages /Kids [3 0 R 9 0 R] /Count 2 >>",
                             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 300] >>"});
}

TEST_F(PageOperationsTest, AFailedImportThatInsertedPagesLeavesThemRecorded) {
  const std::wstring path = WriteBytes(L"half.pdf", HalfBrokenPdf());
  OpenShared(3, ViewIndependentPages, 1, 2);
  g_app.pageRotations[2] = 1;
  InsertFile(path, false);  // above page 2

  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, kNotInserted);
  EXPECT_EQ(ui_.messages[0].caption, L"Brimvale");
  EXPECT_EQ(ui_.messages[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
  // The count is read back from the engine, so the checks hold for however many pages it got in
  // before failing.
  const int count = FPDF_GetPageCount(g_app.document);
  ASSERT_GT(count, 3) << "the engine inserted nothing; the fixture no longer fails half-way";
  const int inserted = count - 3;
  EXPECT_EQ(g_app.pageCount, count);
  EXPECT_TRUE(g_app.modified);
  // With one page inserted, the rotation at 2 moves to 3. Leaving the records alone because the
  // import failed would put it on the wrong page.
  EXPECT_EQ(Sorted(g_app.pageRotations), (Entries{{2 + inserted, 1}}));
  // Both panes show the pages they showed before.
  EXPECT_EQ(g_app.panes[0].currentPage, 1 + inserted);
  EXPECT_FLOAT_EQ(LoadedPageWidth(0), 201);
  EXPECT_EQ(g_app.panes[1].currentPage, 2 + inserted);
  EXPECT_FLOAT_EQ(LoadedPageWidth(1), 202);
}

TEST_F(PageOperationsTest, InsertDoesNothingWithoutADocumentOrInAViewer) {
  const std::wstring path = WritePdf(L"two.pdf", 2);
  // A usable file is queued, so a dialog that opened by mistake would be recorded and could lead
  // to a real insert.
  ui_.dialogPaths = {path};
  InsertDocumentPages(true);
  EXPECT_TRUE(ui_.openRequests.empty());

  OpenShared(2, ViewSinglePage, 0);
  g_readOnlyViewer = true;
  InsertDocumentPages(true);
  InsertDocumentPages(false);
  EXPECT_TRUE(ui_.openRequests.empty());
  EXPECT_EQ(FPDF_GetPageCount(g_app.document), 2);
  EXPECT_FALSE(g_app.modified);
}

// --- The views remembered in the history ----------------------------------------

// The text of the page pane 0 shows.
std::wstring ShownText() {
  FPDF_TEXTPAGE text = g_app.panes[0].textPage;
  const int count = text ? FPDFText_CountChars(text) : 0;
  if (count <= 0) return {};
  // One unit more than the character count, for the terminating zero that FPDFText_GetText writes.
  std::vector<unsigned short> units(static_cast<size_t>(count) + 1, 0);
  const int written = FPDFText_GetText(text, 0, count, units.data());
  // The returned count includes the terminator, so 1 means no text, and one unit is cut off the
  // end.
  return written > 1 ? std::wstring(units.begin(), units.begin() + written - 1) : std::wstring();
}

// The remembered views stay on the pages they showed when pages before them
// are deleted or inserted.
TEST_F(PageOperationsTest, TheHistoryFollowsItsPagesThroughADeleteOrAnInsert) {
  for (bool insert : {false, true}) {
    SCOPED_TRACE(insert ? "insert" : "delete");
    // A separate name for each round keeps the second from writing over the file the first one
    // opened.
    const std::wstring path =
        WriteBytes(insert ? L"insert.pdf" : L"delete.pdf", fixtures::NumberedPagesPdf(5));
    ASSERT_TRUE(OpenDocumentInPane(path.c_str(), 0, kRegisterNothing, false, nullptr));
    // Three search steps record the views of pages 1 to 3; going back twice
    // leaves pages 3 and 4 ahead.
    SearchWholeDocument(L"Page");
    for (int i = 0; i < 3; ++i) StepSearchResult(1);
    ASSERT_EQ(g_app.panes[0].currentPage, 3);
    ASSERT_TRUE(LinkHistoryBack(0));
    ASSERT_TRUE(LinkHistoryBack(0));
    // The text is compared instead of the index, since the index of a page changes with the delete
    // or insert.
    ASSERT_EQ(ShownText(), L"Page 2");

    if (insert)
      InsertFile(WritePdf(L"two.pdf", 2), false);  // above page 2
    else
      DeleteConfirmed();  // page 2
    // Pages 3 and 4 were remembered at indexes 2 and 3. The insert moves them to 4 and 5, the
    // delete to 1 and 2. A stale index 2 would show an inserted blank page in the first case and
    // "Page 4" in the second.
    ASSERT_TRUE(LinkHistoryForward(0));
    EXPECT_EQ(ShownText(), L"Page 3");
    ASSERT_TRUE(LinkHistoryForward(0));
    EXPECT_EQ(ShownText(), L"Page 4");
  }
}

}  // namespace
