/*
 * Exercises page rotation through the global g_app state: re-keying rotation maps after pages are
 * deleted or inserted, turning a page or a whole document, writing the turns into the PDF pages,
 * and asking the user about them. A pending turn is held in one of two places, a map from page
 * index to quarter turns or a pane's viewRotation, and both add to the rotation stored in the
 * page, modulo four. Panes that share a document use the map in g_app, while with two documents
 * each pane has its own. The tests open a document, rotate through a pane index, then check the
 * pending state. Applying, directly or through a Yes to the prompt, moves that state into the
 * pages and clears it.
 */
#include "document/page_rotations.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "document/app_state.h"
#include "document/document_access.h"
#include "fpdf_edit.h"
#include "support/open_view_fixture.h"
#include "document/page_test_fixture.h"
#include "support/engine_env.h"

namespace {

using brimvale_test::CreateBlankDocument;
using brimvale_test::TempFolder;
using brimvale_test::UniqueDocument;
using open_view_test::AppStateTest;
using open_view_test::UiRecorder;
using page_test::MakeRotationMap;
using page_test::OpenShared;
using page_test::OpenTwoDocuments;
using page_test::PageRotations;
using page_test::Sorted;

using Entries = std::map<int32_t, int32_t>;

// --- Re-keying -----------------------------------------------------------

struct DeleteCase {
  const char* name;
  // Keys are zero-based page indexes and values are quarter turns. An ordered map lets the result
  // be compared without depending on the iteration order of the map under test.
  Entries before;
  int32_t deletedPage;
  Entries after;
};

// GoogleTest prints a parameter through this operator, so a failure shows the case name instead of
// raw bytes.
std::ostream& operator<<(std::ostream& out, const DeleteCase& c) { return out << c.name; }

class ShiftAfterDelete : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(ShiftAfterDelete, DropsTheDeletedPageAndMovesLaterPagesDown) {
  PageRotationMap map = MakeRotationMap(GetParam().before);
  ShiftPageRotationsAfterDelete(GetParam().deletedPage, map);
  EXPECT_EQ(Sorted(map), GetParam().after);
  // The load factor must still be 1 afterwards, so re-keying may not leave a changed setting
  // behind in the caller's map.
  EXPECT_FLOAT_EQ(map.max_load_factor(), 1.0f);
}

// In "first", deleting page 0 drops its value 1, then key 1 becomes 0 and key 4 becomes 3, so key
// 0 ends up with the 2 that belonged to page 1. In "extreme keys", INT_MAX moves down by one, but
// INT_MIN lies below the deleted page and must stay, since lowering it would overflow.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShiftAfterDelete,
    ::testing::Values(
        // Pages 2, 3 and 4 of 5 rotated, page 3 deleted.
        DeleteCase{"middle", {{1, 1}, {2, 2}, {3, 3}}, 2, {{1, 1}, {2, 3}}},
        DeleteCase{"first", {{0, 1}, {1, 2}, {4, 3}}, 0, {{0, 2}, {3, 3}}},
        DeleteCase{"after every key", {{0, 1}, {1, 2}}, 5, {{0, 1}, {1, 2}}},
        DeleteCase{"empty", {}, 0, {}},
        DeleteCase{"zero values move too", {{3, 0}, {4, 0}}, 3, {{3, 0}}},
        DeleteCase{"negative key below", {{-1, 1}, {1, 2}}, 0, {{-1, 1}, {0, 2}}},
        DeleteCase{"negative deleted key", {{-2, 1}, {-1, 2}, {0, 3}}, -1, {{-2, 1}, {-1, 3}}},
        DeleteCase{
            "extreme keys", {{INT_MIN, 1}, {INT_MAX, 2}}, 0, {{INT_MIN, 1}, {INT_MAX - 1, 2}}}));

struct InsertCase {
  const char* name;
  Entries before;
  // Index the first inserted page gets. A key equal to it belongs to a page that is pushed up, so
  // it moves too.
  int32_t position;
  int32_t count;
  Entries after;
};

std::ostream& operator<<(std::ostream& out, const InsertCase& c) { return out << c.name; }

class ShiftAfterInsert : public ::testing::TestWithParam<InsertCase> {};

TEST_P(ShiftAfterInsert, MovesKeysAtOrAfterThePositionUp) {
  PageRotationMap map = MakeRotationMap(GetParam().before);
  ShiftPageRotationsAfterInsert(GetParam().position, GetParam().count, map);
  EXPECT_EQ(Sorted(map), GetParam().after);
  EXPECT_FLOAT_EQ(map.max_load_factor(), 1.0f);
}

// In "negative position", two pages go in at -2: key -3 lies before it and stays, while -1 becomes
// 1 and 0 becomes 2. A zero value is moved like the others rather than dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShiftAfterInsert,
    ::testing::Values(
        // Three pages below page 2 of 5: old index 2 moves to 5.
        InsertCase{"below page 2", {{1, 1}, {2, 3}}, 2, 3, {{1, 1}, {5, 3}}},
        InsertCase{"at the start", {{0, 1}, {4, 2}}, 0, 2, {{2, 1}, {6, 2}}},
        InsertCase{"at the end", {{0, 1}, {4, 2}}, 5, 3, {{0, 1}, {4, 2}}},
        InsertCase{"key equal to position", {{3, 2}}, 3, 1, {{4, 2}}},
        InsertCase{"empty", {}, 0, 4, {}},
        // Signed comparison: -1 lies before position 0.
        InsertCase{"negative key stays", {{-1, 1}, {0, 2}}, 0, 1, {{-1, 1}, {1, 2}}},
        InsertCase{
            "negative position", {{-3, 1}, {-1, 2}, {0, 3}}, -2, 2, {{-3, 1}, {1, 2}, {2, 3}}},
        InsertCase{"zero values kept", {{2, 0}}, 1, 1, {{3, 0}}}));

// --- Rotate Page and Rotate Document -------------------------------------

class RotationTest : public AppStateTest {};

// The argument is a pane index; the page turned is the one that pane shows, here page 1. The
// fourth turn brings the value back to 0 but leaves the entry in the map, so whether something is
// pending depends on the values and not on the map being empty.
TEST_F(RotationTest, RotatePageCountsQuarterTurnsModuloFourAndKeepsTheEntry) {
  OpenShared(3, ViewSinglePage, 1);
  const int expected[] = {1, 2, 3, 0, 1};
  for (int turn = 0; turn < 5; ++turn) {
    RotateCurrentPage(0);
    // Checked before the lookup below, because operator[] would itself insert a missing key.
    ASSERT_EQ(g_app.pageRotations.count(1), 1u) << "turn " << turn;
    EXPECT_EQ(g_app.pageRotations[1], expected[turn]) << "turn " << turn;
    EXPECT_EQ(GetPendingPageRotation(0), expected[turn]);
    EXPECT_EQ(HasPendingPageRotations(0), expected[turn] != 0);
  }
  EXPECT_EQ(g_app.pageRotations.size(), 1u);
  // A pending turn doesn't count as an edit of the document.
  EXPECT_FALSE(g_app.modified);
}

TEST_F(RotationTest, RotatePageRendersEveryPaneShowingThatPage) {
  // Page 1 is 201 x 300 points; the layout keeps zoom 1 without a frame.
  OpenShared(3, ViewIndependentPages, 1, 1);
  RenderPanePage(0);
  RenderPanePage(1);
  // Confirms the unrotated width first, so the 300 x 201 expected below can only come from the
  // quarter turn swapping the sides.
  ASSERT_EQ(g_app.panes[1].bitmapWidth, 201);
  RotateCurrentPage(0);
  for (int pane = 0; pane < 2; ++pane) {
    EXPECT_EQ(g_app.panes[pane].bitmapWidth, 300) << "pane " << pane;
    EXPECT_EQ(g_app.panes[pane].bitmapHeight, 201) << "pane " << pane;
    EXPECT_EQ(GetTotalPageRotation(pane), 1);
  }
}

TEST_F(RotationTest, RotatePageLeavesAPaneOnAnotherPageAlone) {
  OpenShared(3, ViewIndependentPages, 0, 2);
  RenderPanePage(1);
  // Comparing the handle checks that the pane wasn't rendered again; the width of 202 is that of
  // page 2, still upright.
  HBITMAP before = g_app.panes[1].bitmap;
  RotateCurrentPage(0);
  EXPECT_EQ(g_app.panes[1].bitmap, before);
  EXPECT_EQ(g_app.panes[1].bitmapWidth, 202);
  EXPECT_EQ(GetPendingPageRotation(1), 0);
}

TEST_F(RotationTest, RotatePageInTwoDocumentsUsesOnlyThePanesOwnMap) {
  OpenTwoDocuments(2, 2);
  RotateCurrentPage(1);
  EXPECT_EQ(Sorted(g_app.panes[1].pageRotations), (Entries{{0, 1}}));
  EXPECT_TRUE(g_app.panes[0].pageRotations.empty());
  EXPECT_TRUE(g_app.pageRotations.empty());
  EXPECT_EQ(GetPendingPageRotation(0), 0);
  EXPECT_EQ(GetPendingPageRotation(1), 1);
}

TEST_F(RotationTest, RotateDocumentTurnsBothPanesOutsideTwoDocuments) {
  // Pane 1 must follow even in ViewSinglePage, where only its viewRotation is checked and not its
  // bitmap.
  for (ViewMode mode : {ViewSinglePage, ViewBook, ViewIndependentPages}) {
    SCOPED_TRACE(mode);
    // The state is global and one fixture serves all three modes, so turns left by the previous
    // mode would spoil the expected sequence.
    open_view_test::ResetAppState();
    OpenShared(3, mode, 0, 1);
    const int expected[] = {1, 2, 3, 0, 1};
    for (int turn = 0; turn < 5; ++turn) {
      RotateDocument(0);
      EXPECT_EQ(g_app.panes[0].viewRotation, expected[turn]);
      EXPECT_EQ(g_app.panes[1].viewRotation, expected[turn]);
    }
    // Five turns come to one quarter turn, so the width is now the page height of 300.
    EXPECT_EQ(g_app.panes[0].bitmapWidth, 300);
    if (mode != ViewSinglePage) {
      EXPECT_EQ(g_app.panes[1].bitmapWidth, 300);
    }
    EXPECT_FALSE(g_app.modified);
    EXPECT_TRUE(g_app.pageRotations.empty());
  }
}

TEST_F(RotationTest, RotateDocumentFromPaneOneTurnsPaneZeroToo) {
  OpenShared(3, ViewIndependentPages, 0, 2);
  RotateDocument(1);
  RotateDocument(1);
  EXPECT_EQ(g_app.panes[0].viewRotation, 2);
  EXPECT_EQ(g_app.panes[1].viewRotation, 2);
}

// Here the view rotation belongs to the one pane, unlike the modes in which both panes show the
// same document.
TEST_F(RotationTest, RotateDocumentInTwoDocumentsTurnsOnlyThatPane) {
  OpenTwoDocuments(2, 2);
  RotateDocument(1);
  EXPECT_EQ(g_app.panes[1].viewRotation, 1);
  EXPECT_EQ(g_app.panes[0].viewRotation, 0);
  EXPECT_EQ(GetTotalPageRotation(0), 0);
  EXPECT_EQ(GetTotalPageRotation(1), 1);
}

TEST_F(RotationTest, RotationsEmptyTheHistoriesOfThePanesOfTheDocument) {
  const ViewHistoryEntry entry;
  // Two back entries and one forward entry give the lists different sizes, so an untouched pane
  // can be recognised by 2 and 1 below.
  auto fill = [&] {
    for (PaneState& pane : g_app.panes) {
      pane.backHistory.assign(2, entry);
      pane.forwardHistory.assign(1, entry);
    }
  };
  OpenShared(3, ViewIndependentPages, 0, 1);
  // Both functions take a pane index and share a signature, so one loop covers them. The histories
  // are refilled each time because the previous call emptied them.
  for (auto rotate : {&RotateCurrentPage, &RotateDocument}) {
    fill();
    rotate(0);
    for (const PaneState& pane : g_app.panes) {
      EXPECT_TRUE(pane.backHistory.empty());
      EXPECT_TRUE(pane.forwardHistory.empty());
    }
  }

  open_view_test::ResetAppState();
  OpenTwoDocuments(2, 2);
  for (auto rotate : {&RotateCurrentPage, &RotateDocument}) {
    fill();
    rotate(1);
    EXPECT_TRUE(g_app.panes[1].backHistory.empty());
    EXPECT_TRUE(g_app.panes[1].forwardHistory.empty());
    // Pane 0 shows a different document, so its history remains valid and is kept.
    EXPECT_EQ(g_app.panes[0].backHistory.size(), 2u);
    EXPECT_EQ(g_app.panes[0].forwardHistory.size(), 1u);
  }
}

TEST_F(RotationTest, RotationsNeedALoadedPage) {
  // The document is put in place by hand instead of through OpenShared, so the mode has to be set
  // here, and neither call may record a turn.
  g_app.viewMode = ViewSinglePage;
  open_view_test::PutInSharedSlot(CreateBlankDocument(2));
  RotateCurrentPage(0);
  RotateDocument(0);
  EXPECT_TRUE(g_app.pageRotations.empty());
  EXPECT_EQ(g_app.panes[0].viewRotation, 0);
}

TEST_F(RotationTest, AViewerRefusesEveryRotation) {
  OpenShared(3, ViewSinglePage, 0);
  g_readOnlyViewer = true;
  RotateCurrentPage(0);
  RotateDocument(0);
  EXPECT_TRUE(g_app.pageRotations.empty());
  EXPECT_EQ(g_app.panes[0].viewRotation, 0);

  // Turns are made pending while rotation is allowed, then the flag is set again. Applying must
  // then write nothing into the pages and also keep the pending turns.
  g_readOnlyViewer = false;
  RotateCurrentPage(0);
  RotateDocument(0);
  g_readOnlyViewer = true;
  ApplyPendingRotations(0);
  EXPECT_EQ(g_app.pageRotations[0], 1);
  EXPECT_EQ(g_app.panes[0].viewRotation, 1);
  EXPECT_EQ(PageRotations(g_app.document), (std::vector<int>{0, 0, 0}));
}

// --- Writing rotations into the pages -------------------------------------

class ApplyRotationsTest : public AppStateTest {
 protected:
  TempFolder folder_;
};

TEST_F(ApplyRotationsTest, AddsViewAndPageTurnsToEachPagesOwnRotation) {
  OpenShared(4, ViewIndependentPages, 0, 2);
  {
    // Page 1 already carries a quarter turn of its own.
    brimvale_test::UniquePage page(FPDF_LoadPage(g_app.document, 1));
    // The page handle is released at the end of this block, before the rotations start; the turn
    // itself stays in the document.
    FPDFPage_SetRotation(page.get(), 1);
  }
  RotateDocument(0);
  RotateDocument(0);
  RotateCurrentPage(0);  // page 0
  g_app.pageRotations[3] = 0;
  g_app.pageRotations[9] = 1;  // beyond the document: ignored
  // Recorded before applying, to compare with the totals afterwards. They can only match if the
  // total includes the rotation stored in the page, because the pending parts are zero by then.
  const int shown0 = GetTotalPageRotation(0);
  const int shown1 = GetTotalPageRotation(1);

  ApplyPendingRotations(0);

  // Own turn plus view turns plus page turns: page 0 has 0 + 2 + 1 = 3, page 1 has 1 + 2 = 3, and
  // pages 2 and 3 have 0 + 2 = 2.
  EXPECT_EQ(PageRotations(g_app.document), (std::vector<int>{3, 3, 2, 2}));
  EXPECT_TRUE(g_app.pageRotations.empty());
  EXPECT_EQ(g_app.panes[0].viewRotation, 0);
  EXPECT_EQ(g_app.panes[1].viewRotation, 0);
  EXPECT_EQ(FPDF_GetPageCount(g_app.document), 4);
  // The panes show their pages turned as before, now from the pages alone.
  ASSERT_NE(g_app.panes[0].pdfPage, nullptr);
  ASSERT_NE(g_app.panes[1].pdfPage, nullptr);
  EXPECT_EQ(FPDFPage_GetRotation(g_app.panes[0].pdfPage), 3);
  EXPECT_EQ(GetTotalPageRotation(0), shown0);
  EXPECT_EQ(GetTotalPageRotation(1), shown1);
  EXPECT_EQ(g_app.panes[0].bitmapWidth, 300);
  // Applying doesn't set modified, so a caller can't learn from that flag that the pages have
  // changed.
  EXPECT_FALSE(g_app.modified);
}

TEST_F(ApplyRotationsTest, WrittenRotationsSurviveASaveAndReload) {
  OpenShared(3, ViewSinglePage, 1);
  RotateCurrentPage(0);
  RotateDocument(0);
  ApplyPendingRotations(0);
  ASSERT_FALSE(folder_.path().empty());
  const std::wstring path = folder_.File(L"rotated.pdf");
  ASSERT_TRUE(brimvale_test::SaveDocumentToFile(g_app.document, path));
  UniqueDocument reloaded(LoadPdfDocument(path.c_str()));
  ASSERT_NE(reloaded, nullptr);
  // The view turn adds 1 to every page, and page 1 has one more of its own, giving 1, 2, 1.
  EXPECT_EQ(PageRotations(reloaded.get()), (std::vector<int>{1, 2, 1}));
}

TEST_F(ApplyRotationsTest, NothingPendingLeavesThePagesAndTheMapAsTheyAre) {
  OpenShared(2, ViewSinglePage, 0);
  g_app.pageRotations[1] = 4;  // a whole turn counts as none
  // An unchanged handle at the end shows that the pane's page wasn't reloaded. The map keeps its
  // entry too, since nothing was applied.
  FPDF_PAGE shown = g_app.panes[0].pdfPage;
  ApplyPendingRotations(0);
  EXPECT_EQ(PageRotations(g_app.document), (std::vector<int>{0, 0}));
  EXPECT_EQ(g_app.panes[0].pdfPage, shown);
  EXPECT_EQ(g_app.pageRotations.size(), 1u);
}

TEST_F(ApplyRotationsTest, TwoDocumentsWritesOnlyThePanesOwnDocument) {
  OpenTwoDocuments(2, 2);
  RotateCurrentPage(0);
  RotateDocument(1);
  ApplyPendingRotations(1);
  // The view turn of pane 1 reaches both pages of its document, while the page turn made in pane 0
  // stays pending in that pane's map.
  EXPECT_EQ(PageRotations(g_app.panes[1].document), (std::vector<int>{1, 1}));
  EXPECT_EQ(PageRotations(g_app.panes[0].document), (std::vector<int>{0, 0}));
  EXPECT_EQ(Sorted(g_app.panes[0].pageRotations), (Entries{{0, 1}}));
  EXPECT_EQ(g_app.panes[1].viewRotation, 0);
  EXPECT_NE(g_app.panes[1].pdfPage, nullptr);
}

// --- Asking about rotations -----------------------------------------------

struct PromptTextCase {
  // Quarter turns of the view; 0 leaves the view line out of the text.
  int viewTurns;
  // Number of pages turned on their own, not quarter turns; 0 leaves the page line out.
  int rotatedPages;
  const wchar_t* text;
};

std::ostream& operator<<(std::ostream& out, const PromptTextCase& c) {
  // The expected text is wide and this stream is narrow, so the two numbers identify the case
  // instead.
  return out << "view " << c.viewTurns << ", pages " << c.rotatedPages;
}

class RotationPromptText : public ::testing::TestWithParam<PromptTextCase> {};

TEST_P(RotationPromptText, ListsTheViewRotationAndTheRotatedPages) {
  EXPECT_EQ(FormatRotationPromptText(GetParam().viewTurns, GetParam().rotatedPages),
            GetParam().text);
}

// Half a turn is the same in both directions, so 180 degrees has no "clockwise", unlike 90 and
// 270. One page takes the singular form.
INSTANTIATE_TEST_SUITE_P(
    Cases, RotationPromptText,
    ::testing::Values(PromptTextCase{1, 0,
                                     L"This document has rotations that haven't been saved:\n"
                                     L"  \u2022 View rotation: 90\u00B0 clockwise\n"
                                     L"\nSave these rotations to the file?"},
                      PromptTextCase{2, 1,
                                     L"This document has rotations that haven't been saved:\n"
                                     L"  \u2022 View rotation: 180\u00B0\n"
                                     L"  \u2022 1 page individually rotated\n"
                                     L"\nSave these rotations to the file?"},
                      PromptTextCase{3, 2,
                                     L"This document has rotations that haven't been saved:\n"
                                     L"  \u2022 View rotation: 270\u00B0 clockwise\n"
                                     L"  \u2022 2 pages individually rotated\n"
                                     L"\nSave these rotations to the file?"},
                      PromptTextCase{0, 5,
                                     L"This document has rotations that haven't been saved:\n"
                                     L"  \u2022 5 pages individually rotated\n"
                                     L"\nSave these rotations to the file?"}));

class PromptRotationsTest : public AppStateTest {
 protected:
  // Rotate Document twice and Rotate Page once on page 1 of three.
  void RotateTwiceAndPageOnce() {
    OpenShared(3, ViewSinglePage, 0);
    RotateDocument(0);
    RotateDocument(0);
    RotateCurrentPage(0);
  }
  // Takes the scripted replies in answers and collects the boxes shown in messages, so no test
  // waits for a user.
  UiRecorder ui_;
};

TEST_F(PromptRotationsTest, NothingPendingAnswersYesWithoutAsking) {
  OpenShared(2, ViewSinglePage, 0);
  // Four turns leave an entry of value 0 in the map, which must not trigger the question. IDYES
  // then tells the caller to go on.
  for (int turn = 0; turn < 4; ++turn) RotateCurrentPage(0);  // back at 0
  EXPECT_EQ(PromptSaveRotations(0), IDYES);
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(PromptRotationsTest, YesWritesTheRotationsIntoThePages) {
  RotateTwiceAndPageOnce();
  ui_.answers = {IDYES};
  EXPECT_EQ(PromptSaveRotations(0), IDYES);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, FormatRotationPromptText(2, 1));
  // Looks for the angle literally, so the check doesn't rest on the formatting function alone.
  EXPECT_NE(ui_.messages[0].text.find(L"180\u00B0"), std::wstring::npos);
  EXPECT_EQ(ui_.messages[0].caption, L"Save Rotation");
  EXPECT_EQ(ui_.messages[0].type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
  // Page 0 gets two view turns and one of its own, 3 in all; the other pages get the two view
  // turns.
  EXPECT_EQ(PageRotations(g_app.document), (std::vector<int>{3, 2, 2}));
  EXPECT_FALSE(HasPendingPageRotations(0));
  EXPECT_EQ(g_app.panes[0].viewRotation, 0);
}

TEST_F(PromptRotationsTest, NoAndCancelKeepTheRotationsPending) {
  struct Answer {
    int given;
    int returned;
  };
  // MessageBox returns 0 when it fails. That is reported as IDCANCEL, so a box that couldn't be
  // shown is never taken for consent.
  for (Answer answer : {Answer{IDNO, IDNO}, Answer{IDCANCEL, IDCANCEL}, Answer{0, IDCANCEL}}) {
    SCOPED_TRACE(answer.given);
    open_view_test::ResetAppState();
    // The recorder lives through all three rounds, so old messages must go or the count of 1 below
    // would fail.
    ui_.messages.clear();
    RotateTwiceAndPageOnce();
    ui_.answers = {answer.given};
    EXPECT_EQ(PromptSaveRotations(0), answer.returned);
    EXPECT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(PageRotations(g_app.document), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(GetPendingPageRotation(0), 1);
    EXPECT_EQ(g_app.panes[0].viewRotation, 2);
  }
}

TEST_F(PromptRotationsTest, AViewRotationAloneIsAsked) {
  OpenShared(2, ViewSinglePage, 0);
  RotateDocument(0);
  ui_.answers = {IDNO};
  EXPECT_EQ(PromptSaveRotations(0), IDNO);
  ASSERT_EQ(ui_.messages.size(), 1u);
  // One view turn and no rotated pages, so the map being empty doesn't suppress the question.
  EXPECT_EQ(ui_.messages[0].text, FormatRotationPromptText(1, 0));
}

}  // namespace
