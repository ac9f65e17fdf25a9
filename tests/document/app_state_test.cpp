/*
 * Checks which values a new or reset AppState holds and which document slot the pane functions
 * read. The helpers near the top state the defaults once, and both default tests compare against
 * them. The remaining tests work on the global g_app: they fill the shared slot and the two pane
 * slots, switch viewMode, and look at which slot's document, page count, modified flag or path
 * comes back. The document handles are made-up numbers, so nothing here may load, render or close
 * them.
 */
#include "document/app_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <memory>

#include "document/document_access.h"

namespace {

// Stand-ins for document handles; only compared, never given to the engine.
FPDF_DOCUMENT FakeDocument(uintptr_t value) { return reinterpret_cast<FPDF_DOCUMENT>(value); }

const FPDF_DOCUMENT kShared = FakeDocument(0x1000);
const FPDF_DOCUMENT kLeft = FakeDocument(0x2000);
const FPDF_DOCUMENT kRight = FakeDocument(0x3000);

// Resetting before as well as after means a test neither depends on what ran earlier nor leaves
// fake handles in g_app for a later one.
class AppStateTest : public ::testing::Test {
 protected:
  void SetUp() override { ConstructAppState(g_app); }
  void TearDown() override { ConstructAppState(g_app); }

  // Three filled slots so that each answer shows which slot it came from.
  static void FillAllSlots() {
    // The counts 7, 3 and 5 are set by hand because a fake handle has no pages to count. viewMode
    // and the paths stay as they were, so a test picks those itself.
    g_app.document = kShared;
    g_app.pageCount = 7;
    g_app.panes[0].document = kLeft;
    g_app.panes[0].pageCount = 3;
    g_app.panes[1].document = kRight;
    g_app.panes[1].pageCount = 5;
  }
};

void ExpectDefaultPane(const PaneState& pane) {
  EXPECT_EQ(pane.currentPage, 0);
  EXPECT_EQ(pane.zoom, 1.0f);
  EXPECT_EQ(pane.panX, 0.0f);
  EXPECT_EQ(pane.panY, 0.0f);
  EXPECT_EQ(pane.zoomMode, ZoomFitPage);
  EXPECT_EQ(pane.viewRotation, 0);
  EXPECT_TRUE(pane.pageRotations.empty());
  // An empty map can still have buckets. The check is a lower bound because a library may round a
  // requested bucket count up.
  EXPECT_GE(pane.pageRotations.bucket_count(), 8u);
  EXPECT_FALSE(pane.panDrag.panning);
  EXPECT_EQ(pane.panDrag.startMouseX, 0);
  EXPECT_EQ(pane.panDrag.startMouseY, 0);
  EXPECT_EQ(pane.panDrag.startPanX, 0.0f);
  EXPECT_EQ(pane.panDrag.startPanY, 0.0f);
  EXPECT_EQ(pane.bitmap, nullptr);
  EXPECT_EQ(pane.bitmapWidth, 0);
  EXPECT_EQ(pane.bitmapHeight, 0);
  EXPECT_EQ(pane.document, nullptr);
  EXPECT_EQ(pane.pdfPage, nullptr);
  EXPECT_EQ(pane.textPage, nullptr);
  EXPECT_EQ(pane.pageCount, 0);
  EXPECT_EQ(pane.path[0], L'\0');
  EXPECT_FALSE(pane.modified);
  EXPECT_TRUE(pane.backHistory.empty());
  EXPECT_TRUE(pane.forwardHistory.empty());
}

// Both default tests go through this function, so the member initialisers and ConstructAppState
// are held to the same values. A field added to AppState is covered only once it has a line here
// and a different value in the reset test.
void ExpectDefaultState(const AppState& s) {
  EXPECT_EQ(s.document, nullptr);
  EXPECT_EQ(s.pageCount, 0);
  EXPECT_EQ(s.path[0], L'\0');
  ExpectDefaultPane(s.panes[0]);
  ExpectDefaultPane(s.panes[1]);
  EXPECT_EQ(s.viewMode, ViewSinglePage);
  EXPECT_EQ(s.activePane, 0);
  EXPECT_FALSE(s.panScroll);
  EXPECT_FALSE(s.bookmarksVisible);
  EXPECT_EQ(s.leftPanelWidth, 190);
  EXPECT_EQ(s.bookmarksTree, nullptr);
  EXPECT_EQ(s.bookmarksHeader, nullptr);
  EXPECT_FALSE(s.leftPanelDrag.dragging);
  EXPECT_EQ(s.leftPanelDrag.startX, 0);
  EXPECT_EQ(s.leftPanelDrag.startWidth, 0);
  EXPECT_FALSE(s.dividerDrag.dragging);
  EXPECT_EQ(s.dividerDrag.startX, 0);
  EXPECT_EQ(s.dividerDrag.startPos, 0);
  EXPECT_EQ(s.paneDividerPos, 0);
  EXPECT_FALSE(s.stampPanelVisible);
  EXPECT_EQ(s.stampPanelWidth, 180);
  EXPECT_EQ(s.stampPanel, nullptr);
  EXPECT_EQ(s.stampsFolder[0], L'\0');
  EXPECT_EQ(s.bindersFolder[0], L'\0');
  EXPECT_EQ(s.shelfFolder[0], L'\0');
  EXPECT_TRUE(s.bookmarksOnTop);
  EXPECT_FALSE(s.bindersPanelVisible);
  EXPECT_EQ(s.binderTree, nullptr);
  EXPECT_EQ(s.binderHeader, nullptr);
  EXPECT_FALSE(s.panelHeaderFont);
  EXPECT_EQ(s.leftPanelSplit, 0.5f);
  EXPECT_FALSE(s.splitDrag.dragging);
  EXPECT_EQ(s.splitDrag.startY, 0);
  EXPECT_EQ(s.splitDrag.startRatio, 0.5f);
  EXPECT_FALSE(s.stampDrag.active);
  // -1 stands for no choice, as 0 is already a usable index; the same goes for selectedItem,
  // currentHit and the selection below.
  EXPECT_EQ(s.stampDrag.stampIndex, -1);
  EXPECT_EQ(s.stampDrag.screenCursor.x, 0);
  EXPECT_EQ(s.stampDrag.screenCursor.y, 0);
  EXPECT_FALSE(s.stampDrag.overPage);
  EXPECT_EQ(s.placedItemsDocument, nullptr);
  EXPECT_FALSE(s.modified);
  EXPECT_TRUE(s.pageRotations.empty());
  EXPECT_GE(s.pageRotations.bucket_count(), 8u);
  EXPECT_EQ(s.selectedItem.page, -1);
  EXPECT_EQ(s.selectedItem.index, -1);
  EXPECT_FALSE(s.itemDrag.moving);
  EXPECT_EQ(s.itemDrag.resizeHandle, -1);
  EXPECT_FALSE(s.itemDrag.rotating);
  EXPECT_EQ(s.itemDrag.startMouse.x, 0);
  EXPECT_EQ(s.itemDrag.startWidth, 0);
  EXPECT_EQ(s.statusBar, nullptr);
  EXPECT_EQ(s.zoomSlider, nullptr);
  EXPECT_EQ(s.mainWindow, nullptr);
  EXPECT_FALSE(s.findBarVisible);
  EXPECT_EQ(s.findBar, nullptr);
  for (HWND control : s.findControls) EXPECT_EQ(control, nullptr);
  EXPECT_FALSE(s.findBarFont);
  EXPECT_FALSE(s.regexMode);
  EXPECT_FALSE(s.regexError);
  EXPECT_TRUE(s.findQuery.empty());
  EXPECT_TRUE(s.searchHits.empty());
  EXPECT_EQ(s.currentHit, -1);
  EXPECT_FALSE(s.hitsTruncated);
  EXPECT_FALSE(s.wholeDocumentSearched);
  EXPECT_FALSE(s.matchCase);
  EXPECT_FALSE(s.wholeWord);
  EXPECT_FALSE(s.selection.active);
  EXPECT_EQ(s.selection.pane, -1);
  EXPECT_EQ(s.selection.anchorChar, -1);
  EXPECT_EQ(s.selection.caretChar, -1);
  EXPECT_FALSE(s.selection.selecting);
  for (const RECT& r : s.emptyPaneOpenRects) {
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 0);
    EXPECT_EQ(r.bottom, 0);
  }
}

// The values set here differ from what ExpectDefaultPane wants, otherwise a reset that skipped a
// field would pass unseen. The bitmap, document and page handles stay null, so no resource is
// created that someone would have to release.
void DirtyPane(PaneState& pane) {
  pane.currentPage = 4;
  pane.zoom = 2.5f;
  pane.panX = 10;
  pane.panY = -20;
  pane.zoomMode = ZoomCustomFit;
  pane.viewRotation = 3;
  pane.pageRotations[2] = 1;
  pane.panDrag = PanDrag{true, 1, 2, 3.0f, 4.0f};
  pane.bitmapWidth = 100;
  pane.bitmapHeight = 200;
  pane.pageCount = 9;
  std::wcscpy(pane.path, L"C:\\x.pdf");
  pane.modified = true;
  pane.backHistory.push_back({1, 2, 3, 4, ZoomFitWidth});
  pane.forwardHistory.push_back({1, 2, 3, 4, ZoomFitWidth});
}

TEST(AppStateDefaults, FreshRecordHoldsTheDefaults) {
  // Default-initialised, so only the member initialisers give values.
  std::unique_ptr<AppState> fresh(new AppState);
  ExpectDefaultState(*fresh);
}

TEST(AppStateDefaults, ConstructAppStateResetsEveryField) {
  std::unique_ptr<AppState> s(new AppState);
  s->pageCount = 3;
  std::wcscpy(s->path, L"C:\\a.pdf");
  DirtyPane(s->panes[0]);
  DirtyPane(s->panes[1]);
  s->viewMode = ViewTwoDocuments;
  s->activePane = 1;
  s->panScroll = s->bookmarksVisible = s->stampPanelVisible = s->bindersPanelVisible = true;
  s->leftPanelWidth = 300;
  s->leftPanelDrag = LeftPanelDrag{true, 5, 6};
  s->dividerDrag = DividerDrag{true, 7, 8};
  s->paneDividerPos = 400;
  s->stampPanelWidth = 250;
  std::wcscpy(s->stampsFolder, L"C:\\s\\");
  std::wcscpy(s->bindersFolder, L"C:\\b\\");
  std::wcscpy(s->shelfFolder, L"C:\\h\\");
  // The default is true here, so false is the value that a missed reset would leave behind.
  s->bookmarksOnTop = false;
  s->leftPanelSplit = 0.2f;
  s->splitDrag = SplitDrag{true, 9, 0.7f};
  s->stampDrag = StampDrag{true, 3, {4, 5}, true};
  s->modified = true;
  s->pageRotations[0] = 2;
  s->selectedItem = SelectedItem{1, 2};
  s->itemDrag.moving = true;
  s->itemDrag.resizeHandle = 4;
  s->itemDrag.startMouse = POINT{3, 4};
  s->itemDrag.startWidth = 9;
  s->findBarVisible = true;
  s->regexMode = s->regexError = s->hitsTruncated = s->wholeDocumentSearched = true;
  s->matchCase = s->wholeWord = true;
  s->findQuery = L"query";
  s->searchHits.push_back({1, 2, 3});
  // 0 looks like a default but is not one: the reset has to bring back -1.
  s->currentHit = 0;
  s->selection = TextSelection{true, 1, 2, 3, true};
  s->emptyPaneOpenRects[1] = RECT{1, 2, 3, 4};

  ConstructAppState(*s);
  ExpectDefaultState(*s);
}

// Panes 0 and 1 must both answer from the shared slot in these modes. The pane slots are filled
// too, so reading them would give 3 or 5 instead of 7.
TEST_F(AppStateTest, SlotRuleOutsideTwoDocumentsUsesTheSharedSlot) {
  FillAllSlots();
  for (ViewMode mode : {ViewSinglePage, ViewBook, ViewIndependentPages}) {
    g_app.viewMode = mode;
    for (int pane = 0; pane < 2; ++pane) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " pane " << pane);
      EXPECT_EQ(GetPaneDocument(pane), kShared);
      EXPECT_EQ(GetPanePageCount(pane), 7);
      EXPECT_EQ(GetPaneModifiedFlag(pane), &g_app.modified);
    }
  }
}

TEST_F(AppStateTest, SlotRuleInTwoDocumentsUsesEachPanesSlot) {
  FillAllSlots();
  g_app.viewMode = ViewTwoDocuments;
  EXPECT_EQ(GetPaneDocument(0), kLeft);
  EXPECT_EQ(GetPaneDocument(1), kRight);
  EXPECT_EQ(GetPanePageCount(0), 3);
  EXPECT_EQ(GetPanePageCount(1), 5);
  EXPECT_EQ(GetPaneModifiedFlag(0), &g_app.panes[0].modified);
  EXPECT_EQ(GetPaneModifiedFlag(1), &g_app.panes[1].modified);
}

TEST_F(AppStateTest, ModifiedFlagIsWrittenThroughTheSlot) {
  *GetPaneModifiedFlag(1) = true;
  // The reset left the mode at ViewSinglePage, so the write for pane 1 landed in the shared flag.
  // After the switch below, the same call must reach pane 1's own flag and leave pane 0's alone.
  EXPECT_TRUE(g_app.modified);
  g_app.viewMode = ViewTwoDocuments;
  *GetPaneModifiedFlag(1) = true;
  EXPECT_TRUE(g_app.panes[1].modified);
  EXPECT_FALSE(g_app.panes[0].modified);
}

TEST_F(AppStateTest, ActiveDocumentFileNameFollowsTheActivePanesSlot) {
  FillAllSlots();
  std::wcscpy(g_app.path, L"C:\\Shared\\shared.pdf");
  std::wcscpy(g_app.panes[0].path, L"C:\\Left\\left.pdf");
  std::wcscpy(g_app.panes[1].path, L"right.pdf");

  // Pane 1 is active, yet outside ViewTwoDocuments the name still comes from g_app.path.
  g_app.activePane = 1;
  ASSERT_NE(GetActiveDocumentFileName(), nullptr);
  EXPECT_STREQ(GetActiveDocumentFileName(), L"shared.pdf");

  g_app.viewMode = ViewTwoDocuments;
  EXPECT_STREQ(GetActiveDocumentFileName(), L"right.pdf");
  g_app.activePane = 0;
  EXPECT_STREQ(GetActiveDocumentFileName(), L"left.pdf");
}

TEST_F(AppStateTest, ActiveDocumentFileNameIsNullForAnEmptyPathEvenWithADocument) {
  FillAllSlots();
  EXPECT_EQ(GetActiveDocumentFileName(), nullptr);
  g_app.viewMode = ViewTwoDocuments;
  std::wcscpy(g_app.panes[0].path, L"C:\\Left\\left.pdf");
  // Pane 0 has a path by now, but the active pane 1 has none, so the answer stays null rather than
  // borrowing the other pane's name.
  g_app.activePane = 1;
  EXPECT_EQ(GetActiveDocumentFileName(), nullptr);
}

struct OpenCase {
  const wchar_t* query;
  bool open;
};

// IsPathOpen compares the text of the paths and does not resolve them. Letters A to Z match in
// either case, while C9 and E9, the two cases of one accented letter, count as different. Forward
// slashes or an extra dot folder also make another path.
TEST_F(AppStateTest, IsPathOpenFoldsOnlyAsciiLetters) {
  g_app.document = kShared;
  std::wcscpy(g_app.path, L"C:\\Docs\\\u00C9t\u00E9 Report.pdf");
  const OpenCase cases[] = {
      {L"C:\\Docs\\\u00C9t\u00E9 Report.pdf", true},
      {L"c:\\DOCS\\\u00C9T\u00E9 rEPORT.PDF", true},
      {L"C:\\Docs\\\u00E9t\u00E9 Report.pdf", false},  // non-ASCII letter in another case
      {L"C:/Docs/\u00C9t\u00E9 Report.pdf", false},    // forward slashes
      {L"C:\\Docs\\.\\\u00C9t\u00E9 Report.pdf", false},
      {L"", false},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.query)));
    EXPECT_EQ(IsPathOpen(c.query), c.open);
  }
  // Null is asked apart from the table because the loop builds a std::wstring from each query,
  // which a null pointer does not allow.
  EXPECT_FALSE(IsPathOpen(nullptr));
}

TEST_F(AppStateTest, IsPathOpenNeedsADocumentAndAPath) {
  std::wcscpy(g_app.path, L"C:\\a.pdf");
  EXPECT_FALSE(IsPathOpen(L"C:\\a.pdf"));  // path left behind without a document
  g_app.document = kShared;
  EXPECT_TRUE(IsPathOpen(L"C:\\a.pdf"));
  // Stored path and query are now both empty and would compare equal, so the empty path has to be
  // ruled out on its own.
  g_app.path[0] = L'\0';
  EXPECT_FALSE(IsPathOpen(L""));
}

TEST_F(AppStateTest, IsPathOpenReadsTheSlotsOfTheMode) {
  FillAllSlots();
  std::wcscpy(g_app.path, L"C:\\shared.pdf");
  std::wcscpy(g_app.panes[0].path, L"C:\\left.pdf");
  std::wcscpy(g_app.panes[1].path, L"C:\\right.pdf");

  // Only the shared path counts in this mode; in ViewTwoDocuments below it is the reverse, and
  // either pane can supply the match.
  g_app.viewMode = ViewIndependentPages;
  EXPECT_TRUE(IsPathOpen(L"C:\\SHARED.pdf"));
  EXPECT_FALSE(IsPathOpen(L"C:\\left.pdf"));
  EXPECT_FALSE(IsPathOpen(L"C:\\right.pdf"));

  g_app.viewMode = ViewTwoDocuments;
  EXPECT_FALSE(IsPathOpen(L"C:\\shared.pdf"));
  EXPECT_TRUE(IsPathOpen(L"C:\\LEFT.pdf"));
  EXPECT_TRUE(IsPathOpen(L"C:\\Right.PDF"));

  // Pane 1 keeps its path but loses its document, which is enough to stop the match. Pane 0 is not
  // affected.
  g_app.panes[1].document = nullptr;
  EXPECT_FALSE(IsPathOpen(L"C:\\right.pdf"));
  EXPECT_TRUE(IsPathOpen(L"C:\\left.pdf"));
}

}  // namespace
