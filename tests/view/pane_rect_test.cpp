// Where the panes lie in the frame and which pane a client x falls in.
#include <gtest/gtest.h>

#include "view/pane_geometry.h"
#include "view_test_fixture.h"

namespace {

using view_test::PaneGeometry;

// The tables fill this struct by position, so the order of the fields is part of every row:
// {ViewBook, true} means Book with bookmarks. Fields left out keep the defaults, which are Single
// Page with nothing shown.
struct Panels {
  ViewMode mode = ViewSinglePage;
  bool bookmarks = false;
  bool binders = false;
  bool findBar = false;
  bool stampPanel = false;
  int dividerPos = 0;
};

// Writes all six values, including the false ones, so that no panel stays on from the row before.
void ApplyPanels(const Panels& p) {
  g_app.viewMode = p.mode;
  g_app.bookmarksVisible = p.bookmarks;
  g_app.bindersPanelVisible = p.binders;
  g_app.findBarVisible = p.findBar;
  g_app.stampPanelVisible = p.stampPanel;
  g_app.paneDividerPos = p.dividerPos;
}

// In Single Page both panes are expected to have the same rectangle. In the other modes pane 0
// ends at the divider and pane 1 starts 2 px further right.
struct PaneRectCase {
  const char* name;
  Panels panels;
  RECT pane0;
  RECT pane1;
  int divider;  // checked outside Single Page
};

// Client area 1000 x 800, no status bar; left panel 190 px, stamp panel 180.
const PaneRectCase kPaneRectCases[] = {
    {"single, nothing shown", {}, {0, 0, 1000, 800}, {0, 0, 1000, 800}, 0},
    {"single, bookmarks", {ViewSinglePage, true}, {193, 0, 1000, 800}, {193, 0, 1000, 800}, 0},
    {"single, binders", {ViewSinglePage, false, true}, {193, 0, 1000, 800}, {193, 0, 1000, 800}, 0},
    {"single, both left panels",
     {ViewSinglePage, true, true},
     {193, 0, 1000, 800},
     {193, 0, 1000, 800},
     0},
    {"single, find bar",
     {ViewSinglePage, false, false, true},
     {0, 34, 1000, 800},
     {0, 34, 1000, 800},
     0},
    {"single, stamp panel",
     {ViewSinglePage, false, false, false, true},
     {0, 0, 817, 800},
     {0, 0, 817, 800},
     0},
    {"single, every panel",
     {ViewSinglePage, true, true, true, true},
     {193, 34, 817, 800},
     {193, 34, 817, 800},
     0},
    {"book, centred divider", {ViewBook}, {0, 0, 500, 800}, {502, 0, 1000, 800}, 500},
    {"book, bookmarks: divider centred in what is left",
     {ViewBook, true},
     {193, 0, 596, 800},
     {598, 0, 1000, 800},
     596},
    {"independent, divider moved",
     {ViewIndependentPages, false, false, false, false, 300},
     {0, 0, 300, 800},
     {302, 0, 1000, 800},
     300},
    {"two documents, find bar and binders",
     {ViewTwoDocuments, false, true, true},
     {193, 34, 596, 800},
     {598, 34, 1000, 800},
     596},
    {"divider placed in a wider window stays inside the client area",
     {ViewTwoDocuments, false, false, false, false, 1400},
     {0, 0, 998, 800},
     {1000, 0, 1000, 800},
     998},
    {"divider placed left of the panel column",
     {ViewBook, true, false, false, false, 50},
     {193, 0, 193, 800},
     {195, 0, 1000, 800},
     193},
    {"two documents, stamp panel flag is not used",
     {ViewTwoDocuments, false, false, false, true},
     {0, 0, 500, 800},
     {502, 0, 1000, 800},
     500},
};

void ExpectRect(const RECT& actual, const RECT& expected) {
  EXPECT_EQ(actual.left, expected.left);
  EXPECT_EQ(actual.top, expected.top);
  EXPECT_EQ(actual.right, expected.right);
  EXPECT_EQ(actual.bottom, expected.bottom);
}

TEST_F(PaneGeometry, PaneRectanglesFollowModeAndPanels) {
  // A panel takes 3 px more than its width: the left column ends at 190 + 3 = 193 and the stamp
  // panel leaves 1000 - 180 - 3 = 817. A divider that was never moved halves the rest, 193 + 807 /
  // 2 = 596. A moved one is held between the left column and 2 px before the right edge, so 1400
  // becomes 998 and 50 becomes 193.
  for (const PaneRectCase& c : kPaneRectCases) {
    SCOPED_TRACE(c.name);
    ApplyPanels(c.panels);
    RECT rect;
    GetPaneRect(&rect, 0);
    ExpectRect(rect, c.pane0);
    GetPaneRect(&rect, 1);
    ExpectRect(rect, c.pane1);
    if (c.panels.mode != ViewSinglePage) {
      EXPECT_EQ(GetPaneDividerX(), c.divider);
    }
  }
}

TEST_F(PaneGeometry, TinyWindowGivesNoPaneANegativeSize) {
  // Plain subtraction would go below zero here: 100 - 193 - 183 = -276 across in Single Page, and
  // 20 - 34 = -14 down under the find bar.
  SetClientSize(100, 20);
  g_app.stampPanelVisible = true;
  g_app.bookmarksVisible = true;
  g_app.findBarVisible = true;
  for (ViewMode mode : {ViewSinglePage, ViewBook, ViewTwoDocuments}) {
    SCOPED_TRACE(static_cast<int>(mode));
    g_app.viewMode = mode;
    for (int pane = 0; pane < 2; pane++) {
      RECT rect;
      GetPaneRect(&rect, pane);
      EXPECT_GE(rect.right - rect.left, 0);
      EXPECT_GE(rect.bottom - rect.top, 0);
    }
  }
}

TEST_F(PaneGeometry, OddWidthDividerIsTruncated) {
  SetClientSize(1001, 800);
  g_app.viewMode = ViewBook;
  // 1001 / 2 gives 500. With the left column 808 px remain, and half of that is added to 193.
  EXPECT_EQ(GetPaneDividerX(), 500);
  g_app.bookmarksVisible = true;
  EXPECT_EQ(GetPaneDividerX(), 193 + 404);
}

// The expected pane is -1 where x falls in no pane, that is, on the left column or the divider.
struct HitCase {
  int x;
  int pane;
};

struct HitTable {
  const char* name;
  Panels panels;
  std::vector<HitCase> hits;
};

TEST_F(PaneGeometry, HitTestPaneAtXPerModeAndPanels) {
  // The borders match the rectangles tested above: the left edge belongs to a pane and the right
  // edge does not. With the divider at 500, 499 is pane 0, 500 and 501 are nobody's and 502 is
  // pane 1. The stamp panel is an exception, since x 900 still counts as pane 0 although its
  // rectangle ends at 817.
  const HitTable tables[] = {
      {"single, nothing shown", {}, {{0, 0}, {500, 0}, {999, 0}}},
      {"single, bookmarks", {ViewSinglePage, true}, {{0, -1}, {192, -1}, {193, 0}, {999, 0}}},
      {"single, stamp panel: still pane 0",
       {ViewSinglePage, false, false, false, true},
       {{0, 0}, {900, 0}}},
      {"book", {ViewBook}, {{0, 0}, {499, 0}, {500, -1}, {501, -1}, {502, 1}, {999, 1}}},
      {"book, binders",
       {ViewBook, false, true},
       {{100, -1}, {192, -1}, {193, 0}, {595, 0}, {596, -1}, {597, -1}, {598, 1}}},
      {"two documents, divider moved",
       {ViewTwoDocuments, false, false, false, false, 700},
       {{699, 0}, {700, -1}, {701, -1}, {702, 1}}},
  };
  for (const HitTable& table : tables) {
    SCOPED_TRACE(table.name);
    // The hit test reads the same mode, panels and divider from g_app as the rectangles do, so
    // they must be set before it is asked.
    ApplyPanels(table.panels);
    for (const HitCase& hit : table.hits) {
      SCOPED_TRACE(testing::Message() << "x " << hit.x);
      EXPECT_EQ(HitTestPaneAtX(hit.x), hit.pane);
    }
  }
}

}  // namespace
