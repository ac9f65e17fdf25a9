// Dragging the left column's edge, its bookmarks/binders splitter and the
// pane divider of the real frame window, the frame's cursors, and clicks on
// a page.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "app/frame_drags.h"
#include "app/main_frame.h"
#include "common/frame_refresh.h"
#include "app/frame_fixture.h"
#include "document/app_state.h"
#include "settings/settings.h"
#include "support/pdf_fixtures.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"
#include "view/text_selection.h"

namespace app_input_test {
namespace {

RECT PaneRect(int pane) {
  RECT rect;
  GetPaneRect(&rect, pane);
  return rect;
}

int PaneWidth(int pane) {
  const RECT rect = PaneRect(pane);
  return rect.right - rect.left;
}

// Covers the drags of the frame's own edges. A pan, which each pane keeps in its panDrag, does not
// count here.
bool AnyDrag() {
  return g_app.leftPanelDrag.dragging || g_app.splitDrag.dragging || g_app.dividerDrag.dragging;
}

class FrameDrags : public FrameTest {
 protected:
  // A failed ASSERT in a helper returns from the helper alone, so the calling test still runs on
  // after it with the failure recorded.
  void OpenInIndependentPages() {
    ASSERT_TRUE(Open(WritePdf(L"three.pdf", 3)));
    SetViewMode(ViewIndependentPages);
    ASSERT_NE(g_app.panes[1].pdfPage, nullptr);
  }
  // These calls toggle, so the helper relies on SetUp having left both panels hidden. A second
  // call in the same test would hide them again.
  void ShowBothLeftPanels() {
    ToggleBookmarksPanel();
    ToggleBindersPanel();
    Pump();
  }
  // The part of the client area above the status bar. The splitter tests use it as the full height
  // that leftPanelSplit is a share of.
  int ColumnHeight() { return Client().bottom - GetStatusBarHeight(); }
};

TEST_F(FrameDrags, DividerFollowsTheMouseAndThePanesRefitOnRelease) {
  OpenInIndependentPages();
  const int x = GetPaneDividerX();
  // SetUp leaves paneDividerPos at 0, which stands for no chosen position and puts the divider in
  // the middle: x is 500 in a client 1000 wide. With the left column hidden, pane 0 starts at 0,
  // so its width equals x.
  ASSERT_EQ(x, Client().right / 2);
  ASSERT_EQ(g_lastLayoutWidth[0], x);
  Press(x, 200);
  EXPECT_TRUE(g_app.dividerDrag.dragging);
  EXPECT_EQ(GetCapture(), frame());
  MoveTo(x - 100, 250);
  EXPECT_EQ(g_app.paneDividerPos, x - 100);
  EXPECT_EQ(g_lastLayoutWidth[0], x) << "the panes keep their layout while dragging";
  Release(x - 100, 250);
  EXPECT_FALSE(g_app.dividerDrag.dragging);
  EXPECT_NE(GetCapture(), frame());
  EXPECT_EQ(g_app.paneDividerPos, x - 100);
  // The release lays both panes out again. With x at 500 the divider ends at 400, and the recorded
  // layout width of pane 0 must have caught up with its rectangle.
  EXPECT_EQ(g_lastLayoutWidth[0], PaneWidth(0));
  EXPECT_EQ(g_lastLayoutWidth[1], PaneWidth(1));
  EXPECT_EQ(PaneWidth(0), x - 100);
}

TEST_F(FrameDrags, DividerStopsAtItsLimits) {
  OpenInIndependentPages();
  const int width = Client().right;
  struct Case {
    bool leftPanel;
    int offset;
    int expected;
  };
  // Each pane keeps at least 150 pixels and the divider takes 2, so in a client 1000 wide the
  // right limit is 1000 - 152 = 848. With the left column shown, the left limit moves right by the
  // column's width and its 3-pixel edge.
  const Case cases[] = {
      {false, -2000, 150},
      {false, 2000, width - 152},
      {true, -2000, kDefaultLeftPanelWidth + 3 + 150},
      {true, 2000, width - 152},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "panel " << c.leftPanel << " offset " << c.offset);
    // Toggles when the wanted state differs from the current one, so the column appears once, at
    // the third case, and stays for the fourth.
    if (c.leftPanel != g_app.bookmarksVisible) ToggleBookmarksPanel();
    // Back to the default position, or the next drag would start from the limit that the last one
    // reached.
    g_app.paneDividerPos = 0;
    const int x = GetPaneDividerX();
    // Far offsets give coordinates outside the window, such as 500 - 2000 = -1500. MAKELPARAM
    // packs them into 16 bits, so the expected limits hold only if the window procedure reads them
    // back as signed.
    Drag(x, 200, x + c.offset, 200);
    EXPECT_EQ(g_app.paneDividerPos, c.expected);
  }
}

TEST_F(FrameDrags, DividerHitBandIsOneLeftToOneRightOfThePaintedDivider) {
  OpenInIndependentPages();
  const int x = GetPaneDividerX();
  // Offsets 0 and 1 are the painted divider, and -1 and 2 its one-pixel margins. The loop goes one
  // pixel further on both sides to catch a band that is too wide. There is no move between press
  // and release, so x stays valid for the whole loop.
  for (int offset = -2; offset <= 3; ++offset) {
    SCOPED_TRACE(offset);
    Press(x + offset, 200);
    EXPECT_EQ(g_app.dividerDrag.dragging, offset >= -1 && offset <= 2);
    Release(x + offset, 200);
    EXPECT_FALSE(AnyDrag());
  }
}

TEST_F(FrameDrags, BookWithEqualPanesHasNoDividerDrag) {
  OpenInIndependentPages();
  SetViewMode(ViewBook);
  const int x = GetPaneDividerX();
  // A whole drag ends with its release, so the position still being 0 is what shows that no drag
  // took hold. The cursor must agree and offer no resize arrow there.
  Drag(x, 200, x - 100, 200);
  EXPECT_FALSE(g_app.dividerDrag.dragging);
  EXPECT_EQ(g_app.paneDividerPos, 0);
  EXPECT_EQ(ChooseFrameCursor(POINT{x, 200}, false), nullptr);

  // The same drag works as soon as the setting is off, with no relayout in between.
  // ResetApplicationState turns the setting on again for the next test.
  g_settings.bookEqualizePanes = false;
  Drag(x, 200, x - 100, 200);
  EXPECT_EQ(g_app.paneDividerPos, x - 100);
}

TEST_F(FrameDrags, DividerInATinyWindowLeavesNoPaneWithANegativeWidth) {
  OpenInIndependentPages();
  // A width of 250 has room for the left limit (150 + 2) but not for two panes of 150, and 120 has
  // room for neither.
  for (int clientWidth : {250, 120}) {
    SCOPED_TRACE(clientWidth);
    ResizeClient(clientWidth, 300);
    // Read back rather than taken from clientWidth, because the system may refuse to make the
    // window that narrow.
    const int width = Client().right;
    g_app.paneDividerPos = 0;
    int x = GetPaneDividerX();
    Drag(x, 100, x + 1000, 100);
    EXPECT_GE(PaneWidth(0), 0);
    EXPECT_GE(PaneWidth(1), 0);
    // Room for the left limit: the divider stays at it.
    if (width >= 152) {
      EXPECT_EQ(g_app.paneDividerPos, 150);
    }
    x = GetPaneDividerX();
    Drag(x, 100, x - 1000, 100);
    EXPECT_GE(PaneWidth(0), 0);
    EXPECT_GE(PaneWidth(1), 0);
  }
}

TEST_F(FrameDrags, LeftEdgeWidthStaysWithinItsLimits) {
  ASSERT_TRUE(Open(WritePdf(L"one.pdf", 1)));
  ToggleBookmarksPanel();
  const int width = Client().right;
  // The column may take up to 40 % of the client width: 400 of 1000. The check below makes sure
  // that the step to 290 is not cut off by this cap.
  const int share = static_cast<int>(static_cast<float>(width) * 0.4f);
  ASSERT_GE(share, 290);
  // The press lands one pixel right of the column's width, and the drag keeps that distance. A
  // pointer at 291 therefore gives a width of 290, and one at 241 gives 240.
  Press(kDefaultLeftPanelWidth + 1, 300);
  ASSERT_TRUE(g_app.leftPanelDrag.dragging);
  EXPECT_EQ(GetCapture(), frame());
  struct Step {
    int x, expected;
  };
  // In a client 1000 wide the second step stops at min(500, 400) = 400 and the third at the
  // minimum of 150. The last one shows that the width follows the pointer again after both limits.
  const Step steps[] = {{291, 290}, {2000, std::min(500, share)}, {-500, 150}, {241, 240}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.x);
    MoveTo(step.x, 300);
    EXPECT_EQ(g_app.leftPanelWidth, step.expected);
  }
  Release(241, 300);
  EXPECT_FALSE(g_app.leftPanelDrag.dragging);
  EXPECT_NE(GetCapture(), frame());
  // The column of 240 and its 3-pixel edge leave 1000 - 243 = 757 for the pane.
  EXPECT_EQ(PaneWidth(0), width - 243);
  EXPECT_EQ(g_lastLayoutWidth[0], width - 243) << "the release re-fits the panes";
}

TEST_F(FrameDrags, LeftEdgeHitBandRunsFromOneLeftToTwoRightOfTheEdge) {
  ToggleBindersPanel();
  const int w = g_app.leftPanelWidth;
  // The edge covers w to w + 2, and the band adds one pixel on its left and two on its right. The
  // loop also tries the first pixel outside at both ends.
  for (int x = w - 2; x <= w + 5; ++x) {
    SCOPED_TRACE(x);
    Press(x, 300);
    EXPECT_EQ(g_app.leftPanelDrag.dragging, x >= w - 1 && x <= w + 4);
    Release(x, 300);
  }
}

TEST_F(FrameDrags, LeftEdgeInNarrowWindows) {
  ToggleBookmarksPanel();
  ResizeClient(300, 400);
  ASSERT_EQ(Client().right, 300);
  Drag(190, 200, 400, 200);
  EXPECT_EQ(g_app.leftPanelWidth, 150) << "the minimum beats 40 % of 300";

  ResizeClient(100, 400);
  const int width = Client().right;
  // The widest column that still leaves 3 pixels for its edge, with nothing left for the pane. In
  // a client 100 wide that is 97, so the usual minimum of 150 must give way here and the drag may
  // not widen the column further.
  g_app.leftPanelWidth = std::max(0, width - 3);
  const int edge = g_app.leftPanelWidth;
  Drag(edge, 200, edge + 300, 200);
  EXPECT_GE(PaneWidth(0), 0) << "client width " << width;
  EXPECT_LE(g_app.leftPanelWidth, std::max(0, width - 3));
}

TEST_F(FrameDrags, SplitterMovesTheShareBetweenItsLimits) {
  ShowBothLeftPanels();
  int top = 0, bottom = 0;
  ASSERT_TRUE(GetLeftPanelSplitterRange(&top, &bottom));
  const int h = ColumnHeight();
  // Both parts of the column keep at least 60 pixels, so the splitter can move only when the
  // column is higher than 120.
  ASSERT_GT(h, 120);
  Press(20, top);
  ASSERT_TRUE(g_app.splitDrag.dragging);
  EXPECT_EQ(GetCapture(), frame());
  struct Step {
    int dy;
    float share;
  };
  // For a column of 600 these are about 0.667, 0.9, 0.1 and 0.5. The share comes from the distance
  // to the press and not from the last step, so returning to the start gives exactly 0.5 even
  // after both limits were hit.
  const Step steps[] = {{100, 0.5f + 100.0f / static_cast<float>(h)},
                        {5000, 1.0f - 60.0f / static_cast<float>(h)},
                        {-5000, 60.0f / static_cast<float>(h)},
                        {0, 0.5f}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.dy);
    MoveTo(20, top + step.dy);
    EXPECT_FLOAT_EQ(g_app.leftPanelSplit, step.share);
  }
  MoveTo(20, top - 50);
  Release(20, top - 50);
  EXPECT_FALSE(g_app.splitDrag.dragging);
  EXPECT_NE(GetCapture(), frame());
  int newTop = 0;
  ASSERT_TRUE(GetLeftPanelSplitterRange(&newTop, nullptr));
  EXPECT_LT(newTop, top);
}

TEST_F(FrameDrags, SplitterHitBand) {
  ShowBothLeftPanels();
  int top = 0, bottom = 0;
  ASSERT_TRUE(GetLeftPanelSplitterRange(&top, &bottom));
  struct Case {
    int x, y;
    bool split, edge;
  };
  // The band reaches one pixel above top and down to bottom + 1. The last two cases settle the
  // corner: at the column's width - 1 the bands of splitter and left edge overlap and the splitter
  // wins, while one pixel further right the left edge takes the press.
  const Case cases[] = {
      {20, top - 2, false, false},
      {20, top - 1, true, false},
      {20, bottom + 1, true, false},
      {20, bottom + 2, false, false},
      {0, top, true, false},
      {kDefaultLeftPanelWidth - 1, top, true, false},
      {kDefaultLeftPanelWidth, top, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    Press(c.x, c.y);
    EXPECT_EQ(g_app.splitDrag.dragging, c.split);
    EXPECT_EQ(g_app.leftPanelDrag.dragging, c.edge);
    Release(c.x, c.y);
  }
}

TEST_F(FrameDrags, SplitterOfAShortColumnDoesNotMove) {
  ShowBothLeftPanels();
  ResizeClient(500, 110);
  const int h = ColumnHeight();
  // Two parts of 60 pixels do not fit here, so the share has no range to move in and must stay as
  // it was.
  ASSERT_LE(h, 120) << "the window could not be made short enough";
  int top = 0;
  ASSERT_TRUE(GetLeftPanelSplitterRange(&top, nullptr));
  Press(20, top);
  EXPECT_TRUE(g_app.splitDrag.dragging) << "the press is taken";
  MoveTo(20, top + 30);
  EXPECT_FLOAT_EQ(g_app.leftPanelSplit, 0.5f);
  Release(20, top + 30);
}

// How each drag of the frame is started.
struct DragKind {
  const char* name;
  int startX, startY;  // filled in by the test
};

TEST_F(FrameDrags, LosingTheCaptureEndsEveryDrag) {
  OpenInIndependentPages();
  ShowBothLeftPanels();
  int top = 0;
  ASSERT_TRUE(GetLeftPanelSplitterRange(&top, nullptr));
  // The start points are worked out once, with both panels shown. They stay right because the loop
  // puts the three positions back and lays the window out before each press.
  const DragKind kinds[] = {{"splitter", 20, top},
                            {"left edge", kDefaultLeftPanelWidth + 1, 300},
                            {"divider", GetPaneDividerX(), 300}};
  HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
  ASSERT_NE(other, nullptr);
  for (bool toOtherWindow : {true, false}) {
    for (const DragKind& kind : kinds) {
      SCOPED_TRACE(testing::Message()
                   << kind.name << (toOtherWindow ? " to a window" : " released"));
      g_app.leftPanelWidth = kDefaultLeftPanelWidth;
      g_app.leftPanelSplit = 0.5f;
      g_app.paneDividerPos = 0;
      RelayoutMainWindow();
      Press(kind.startX, kind.startY);
      ASSERT_TRUE(AnyDrag());
      MoveTo(kind.startX + 40, kind.startY + 40);
      const int width = g_app.leftPanelWidth;
      const float split = g_app.leftPanelSplit;
      const int divider = g_app.paneDividerPos;
      // Both ways send the frame WM_CAPTURECHANGED: SetCapture names the new window in it,
      // ReleaseCapture names none.
      if (toOtherWindow)
        SetCapture(other);
      else
        ReleaseCapture();
      Pump();
      EXPECT_FALSE(AnyDrag());
      // The panes were re-fitted to the new geometry.
      EXPECT_EQ(g_lastLayoutWidth[0], PaneWidth(0));
      EXPECT_EQ(g_lastLayoutWidth[1], PaneWidth(1));
      // Sent straight to the frame, these arrive without the capture. The drag is over, so they
      // must change nothing, and the geometry reached by the 40-pixel move is kept, not rolled
      // back.
      MoveTo(kind.startX + 90, kind.startY + 90);
      Release(kind.startX + 90, kind.startY + 90);
      EXPECT_EQ(g_app.leftPanelWidth, width);
      EXPECT_FLOAT_EQ(g_app.leftPanelSplit, split);
      EXPECT_EQ(g_app.paneDividerPos, divider);
      // The helper window still holds the capture after its run. It has to let go before the next
      // press.
      if (GetCapture() == other) ReleaseCapture();
    }
  }
  DestroyWindow(other);
}

TEST_F(FrameDrags, ADragKeepsGoingWhileTheFrameKeepsTheCapture) {
  OpenInIndependentPages();
  const int x = GetPaneDividerX();
  Press(x, 200);
  // The message names the window that gains the capture. Here that is the frame itself, so nothing
  // was lost and the drag must go on.
  SendMessageW(frame(), WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(frame()));
  EXPECT_TRUE(g_app.dividerDrag.dragging);
  MoveTo(x - 30, 200);
  EXPECT_EQ(g_app.paneDividerPos, x - 30);
  Release(x - 30, 200);
}

class FrameCursors : public FrameDrags {};

TEST_F(FrameCursors, RulesInOrder) {
  OpenInIndependentPages();
  ShowBothLeftPanels();
  int top = 0;
  ASSERT_TRUE(GetLeftPanelSplitterRange(&top, nullptr));
  const int w = g_app.leftPanelWidth;
  const int divider = GetPaneDividerX();
  struct Case {
    const char* what;
    POINT point;
    bool shift;
    LPCWSTR cursor;
  };
  // Shift changes the answer over a page, but not over the splitter or the divider, and in the
  // left column it gives no hand. A null result means that no special cursor applies. The IDC
  // names are integer resources cast to pointers, so comparing the pointers compares the cursors.
  const Case cases[] = {
      {"splitter", {20, top}, false, IDC_SIZENS},
      {"splitter with Shift", {20, top + 1}, true, IDC_SIZENS},
      {"left edge", {w + 1, 100}, false, IDC_SIZEWE},
      {"left edge, one left", {w - 1, 100}, false, IDC_SIZEWE},
      {"divider", {divider, 100}, false, IDC_SIZEWE},
      {"divider, one right of it", {divider + 2, 100}, true, IDC_SIZEWE},
      {"inside the left column", {40, 40}, true, nullptr},
      {"page", {divider - 100, 300}, false, nullptr},
      {"page with Shift", {divider - 100, 300}, true, IDC_HAND},
      {"right page with Shift", {divider + 100, 300}, true, IDC_HAND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ChooseFrameCursor(c.point, c.shift), c.cursor);
  }
  // The pan belongs to pane 1 while the point lies over pane 0 and Shift is up, so a running pan
  // decides the cursor wherever the pointer is.
  g_app.panes[1].panDrag.panning = true;
  EXPECT_EQ(ChooseFrameCursor(POINT{divider - 100, 300}, false), IDC_HAND) << "a pan runs";
  g_app.panes[1].panDrag.panning = false;
}

TEST_F(FrameCursors, HandOverTheOpenHintOfAnEmptyPane) {
  // Painting fills emptyPaneOpenRects, which SetUp cleared. RDW_UPDATENOW makes the paint happen
  // before the call returns.
  RedrawWindow(frame(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const RECT hint = g_app.emptyPaneOpenRects[0];
  ASSERT_LT(hint.left, hint.right) << "the empty pane painted no hint";
  const POINT inside = {(hint.left + hint.right) / 2, (hint.top + hint.bottom) / 2};
  EXPECT_EQ(ChooseFrameCursor(inside, false), IDC_HAND);
  EXPECT_EQ(ChooseFrameCursor(POINT{hint.left - 5, hint.top - 5}, false), nullptr);
}

TEST_F(FrameCursors, TheCursorFollowsShiftAndThePointer) {
  OpenInIndependentPages();
  const int divider = GetPaneDividerX();
  auto pointAt = [&](int x, int y) {
    POINT screen = {x, y};
    ClientToScreen(frame(), &screen);
    SetCursorPos(screen.x, screen.y);
    POINT now;
    GetCursorPos(&now);
    // Reads the position back, since a session without a usable pointer may ignore the move. The
    // test is then skipped instead of failing.
    return now.x == screen.x && now.y == screen.y;
  };
  const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
  if (!pointAt(divider - 100, 300)) GTEST_SKIP() << "the pointer cannot be moved here";
  {
    // A sent WM_KEYDOWN does not change the thread's key state, so HeldKeys supplies it. The block
    // ends before KeyUp, so Shift already reads as up when that message is handled.
    HeldKeys shift({VK_SHIFT});
    KeyDown(VK_SHIFT);
    EXPECT_EQ(GetCursor(), hand);
  }
  KeyUp(VK_SHIFT);
  EXPECT_NE(GetCursor(), hand);

  ASSERT_TRUE(pointAt(divider, 300));
  // WM_SETCURSOR carries the window under the pointer and the hit-test code. System cursors are
  // shared, so LoadCursorW returns the same handle and the handles can be compared.
  SendMessageW(frame(), WM_SETCURSOR, reinterpret_cast<WPARAM>(frame()),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_SIZEWE));
  EXPECT_FALSE(OnFrameSetCursor(frame(), reinterpret_cast<WPARAM>(frame()),
                                MAKELPARAM(HTCAPTION, WM_MOUSEMOVE)))
      << "only the client area";
  EXPECT_FALSE(OnFrameSetCursor(frame(), reinterpret_cast<WPARAM>(g_app.statusBar),
                                MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)))
      << "a child window keeps its own cursor";
}

// Two pages showing "Page 1" and "Page 2" at the same place; on page 1 a
// link over the text leads to page 2.
std::string LinkOverTextPdf() {
  using namespace fixtures;
  // Left open at the end, so that each page can add its contents and close the dictionary itself.
  const std::string page =
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> "
      ">> ";
  // References such as "8 0 R" count on the order of this list: the first entry is object 1, the
  // pages are objects 4 and 6, and the link is object 8. A new entry in the middle would shift the
  // numbers after it.
  return BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [4 0 R 6 0 R] /Count 2 >>",
      HelveticaFontObject(),
      page + "/Contents 5 0 R /Annots [8 0 R] >>",
      StreamObject(ShowText("Page 1", kTextX, kTextLine1Y, kTextSize)),
      page + "/Contents 7 0 R >>",
      StreamObject(ShowText("Page 2", kTextX, kTextLine1Y, kTextSize)),
      "<< /Type /Annot /Subtype /Link /Rect [60 690 300 730] /Border [0 0 0] /Dest [6 0 R /Fit] >>",
  });
}

class FrameClicks : public FrameDrags {
 protected:
  // A whole double-click at client (x, y) with the keys held.
  void DoubleClick(int x, int y, WPARAM keys) {
    // Windows reports a double-click as down, up, double-click, up. The first pair acts as a plain
    // click and can already follow a link before the double-click arrives.
    Press(x, y, MK_LBUTTON | keys);
    Release(x, y);
    SendMessageW(frame(), WM_LBUTTONDBLCLK, MK_LBUTTON | keys, MAKELPARAM(x, y));
    Release(x, y);
  }
};

TEST_F(FrameClicks, ADoubleClickSelectsAWordOnlyWithoutShiftAndWithoutALink) {
  ASSERT_TRUE(Open(WriteTextFile(L"link.pdf", LinkOverTextPdf())));
  // Inside the "a" of "Page", under the link on page 1.
  double x = 0, y = 0;
  PagePointToPane(0, fixtures::kTextX + 20, fixtures::kTextLine1Y + 8, &x, &y);
  const RECT pane = PaneRect(0);
  // PagePointToPane gives a point relative to the pane, while mouse messages need client
  // coordinates of the frame.
  const int cx = pane.left + static_cast<int>(x);
  const int cy = pane.top + static_cast<int>(y);

  // The first click leads to page index 1, so the double-click message lands on the word "Page" of
  // the second page. It must not select that word.
  DoubleClick(cx, cy, 0);
  EXPECT_EQ(g_app.panes[0].currentPage, 1) << "the first click follows the link";
  EXPECT_FALSE(g_app.selection.active) << "nothing is selected on the page it led to";

  DoubleClick(cx, cy, MK_SHIFT);
  EXPECT_FALSE(g_app.selection.active) << "with Shift the clicks pan";

  // The second page is still shown and has no link, so the same point now selects the word.
  DoubleClick(cx, cy, 0);
  EXPECT_TRUE(g_app.selection.active);
  EXPECT_EQ(GetSelectedText(), L"Page");
}

}  // namespace
}  // namespace app_input_test
