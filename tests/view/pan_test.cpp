// Keeping the page in view, Pan Scroll page turns, pan steps, pan drags and
// scrolling a page rectangle into view.
#include <gtest/gtest.h>

#include "app/frame_input.h"
#include "document/app_state.h"
#include "document/document_access.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"
#include "view_test_fixture.h"

namespace {

using view_test::PaneGeometry;

// Each row gives a starting pan for pane 0 and the pan expected after ClampPanOffsets. On each
// axis the allowed range runs from 80 minus the bitmap size to the pane size minus 80: a 500 px
// wide bitmap in a 1000 px pane may have panX from -420 to 920.
struct ClampCase {
  const char* name;
  SIZE client;
  int bitmapWidth;
  int bitmapHeight;
  float panX, panY;
  float expectedX, expectedY;
};

TEST_F(PaneGeometry, ClampKeepsEightyPixelsOfTheBitmapInside) {
  // The last four rows use bitmaps under 80 px or panes too small for the margin. A 50 px bitmap
  // in a 1000 px pane has the lower limit 80 - 50 = 30, so pan 0 becomes 30. In a 100 px pane the
  // limits are 30 and 20, an empty range, and that axis is left alone. With 130 and 30 both limits
  // are 50.
  const ClampCase cases[] = {
      {"pushed right and down", {1000, 800}, 500, 400, 2000, 2000, 920, 720},
      {"pushed left and up", {1000, 800}, 500, 400, -2000, -2000, -420, -320},
      {"inside stays", {1000, 800}, 500, 400, 10, -10, 10, -10},
      {"small bitmap is pulled in to its full size", {1000, 800}, 50, 50, 0, 0, 30, 30},
      {"both ranges empty: unchanged", {100, 100}, 50, 50, 500, -500, 500, -500},
      {"x range empty, y clamped", {100, 800}, 50, 300, -500, 1000, -500, 720},
      {"a range of one point", {130, 130}, 30, 30, -100, 100, 50, 50},
  };
  for (const ClampCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetClientSize(c.client.cx, c.client.cy);
    GiveBitmap(0, c.bitmapWidth, c.bitmapHeight);
    g_app.panes[0].panX = c.panX;
    g_app.panes[0].panY = c.panY;
    ClampPanOffsets(0);
    EXPECT_FLOAT_EQ(g_app.panes[0].panX, c.expectedX);
    EXPECT_FLOAT_EQ(g_app.panes[0].panY, c.expectedY);
  }
}

TEST_F(PaneGeometry, ClampWithoutABitmapLeavesThePan) {
  // The document is open but nothing has been rendered, so there is no bitmap size from which to
  // form a range.
  OpenBlank(1, 200, 300);
  g_app.panes[0].panX = 5000;
  g_app.panes[0].panY = -5000;
  ClampPanOffsets(0);
  EXPECT_FLOAT_EQ(g_app.panes[0].panX, 5000);
  EXPECT_FLOAT_EQ(g_app.panes[0].panY, -5000);
}

TEST_F(PaneGeometry, HorizontalPanStepCannotPushThePageOut) {
  OpenBlank(1, 200, 300);
  RenderPanePage(0);
  ASSERT_EQ(g_app.panes[0].bitmapWidth, 200);
  // Thirty steps of 60 add up to 1800, well past the limit 1000 - 80 = 920. The clamp has to act
  // on the stored pan at each step: if the overshoot were kept, the thirty steps back would end
  // where the first loop began and not at 80 - 200 = -120.
  for (int i = 0; i < 30; ++i) PanHorizontalStep(0, 60);
  EXPECT_FLOAT_EQ(g_app.panes[0].panX, 920);
  for (int i = 0; i < 30; ++i) PanHorizontalStep(0, -60);
  EXPECT_FLOAT_EQ(g_app.panes[0].panX, -120);
  // Steps may be fractional, and the pan keeps the fraction: -120 + 30.5 = -89.5.
  PanHorizontalStep(0, 30.5f);
  EXPECT_FLOAT_EQ(g_app.panes[0].panX, -89.5f);
}

// Three pages 200, 201 and 202 points wide, 300 tall, at zoom 1 in a pane
// of 1000 x 800: the next page comes at panY <= 0.2 * 800 - 300 = -140, the
// previous one at panY >= 640.
class PanScroll : public PaneGeometry {
 protected:
  // The base fixture is set up first because the lines after it build on its state.
  void SetUp() override {
    PaneGeometry::SetUp();
    g_app.panScroll = true;
    OpenBlank(3, 200, 300);
    ShowPage(0);
  }
  // Puts pane 0 on a page at zoom 1. The zoom is set before rendering because the bitmap size
  // follows from it. The odd panX of 123 is a marker that a page turn must carry over; panY is
  // left for each test to choose.
  static void ShowPage(int page) {
    LoadPanePage(0, page);
    PaneState& pane = g_app.panes[0];
    pane.zoomMode = ZoomCustomFit;
    pane.zoom = 1.0f;
    pane.panX = 123;
    RenderPanePage(0);
    // The thresholds above hold only for a 300 px bitmap. A failed ASSERT returns from this helper
    // alone, so the calling test still runs on.
    ASSERT_EQ(pane.bitmapHeight, 300);
  }
};

struct PanScrollCase {
  const char* name;
  int startPage;
  float startPanY;
  float step;
  int expectedPage;
  float expectedPanY;
};

TEST_F(PanScroll, VerticalStepsTurnPagesAtTheThresholds) {
  // The step is added first and the sum is tested against the thresholds. -130 - 10 = -140 turns
  // to the next page, placed at 0.75 * 800 = 600. 580 + 60 = 640 turns back, with the bottom of
  // the page at 200, so panY is 200 - 300 = -100. Without a neighbouring page the ordinary clamp
  // applies: -1130 becomes 80 - 300 = -220 and 760 becomes 720.
  const PanScrollCase cases[] = {
      {"bottom reaches a fifth: next page at three quarters", 0, -130, -10, 1, 600},
      {"one pixel short: clamped, no turn", 0, -129, -10, 0, -139},
      {"last page: clamped instead", 2, -130, -1000, 2, -220},
      {"top reaches four fifths: previous page, bottom at a quarter", 1, 580, 60, 0, -100},
      {"one pixel short of four fifths", 1, 579, 60, 1, 639},
      {"first page: clamped instead", 0, 700, 60, 0, 720},
  };
  for (const PanScrollCase& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier row may have turned the page, so each row loads its own start page again.
    ShowPage(c.startPage);
    g_app.panes[0].panY = c.startPanY;
    PanVerticalStep(0, c.step);
    PaneState& pane = g_app.panes[0];
    EXPECT_EQ(pane.currentPage, c.expectedPage);
    EXPECT_FLOAT_EQ(pane.panY, c.expectedPanY);
    EXPECT_FLOAT_EQ(pane.zoom, 1.0f);
    EXPECT_FLOAT_EQ(pane.panX, 123);
    EXPECT_EQ(pane.zoomMode, ZoomCustomFit);
    ASSERT_NE(pane.bitmap, nullptr);
    // Page i is 200 + i points wide, so the bitmap width proves that the new page was rendered and
    // not merely entered in currentPage.
    EXPECT_EQ(pane.bitmapWidth, 200 + c.expectedPage);
  }
}

TEST_F(PanScroll, PreviousPageIsPlacedByItsScaledHeight) {
  ShowPage(2);
  // At zoom 2 the page is 600 px tall. The threshold for turning back depends on the pane height
  // alone and stays at 640, but the placement uses the scaled height: 200 - 600 = -400, where the
  // unscaled height would give -100.
  g_app.panes[0].zoom = 2.0f;
  RenderPanePage(0);
  g_app.panes[0].panY = 640;
  EXPECT_TRUE(AdvancePageOnPanScroll(0));
  EXPECT_EQ(g_app.panes[0].currentPage, 1);
  EXPECT_FLOAT_EQ(g_app.panes[0].zoom, 2.0f);
  EXPECT_FLOAT_EQ(g_app.panes[0].panY, 200 - 600);
  EXPECT_EQ(g_app.panes[0].bitmapHeight, 600);
}

TEST_F(PanScroll, NeverTurnsInBookModeOrWhenOff) {
  // Each round leaves one reason not to turn: Book mode with Pan Scroll on, then Single Page with
  // it off.
  for (bool book : {true, false}) {
    SCOPED_TRACE(book ? "book mode" : "pan scroll off");
    g_app.viewMode = book ? ViewBook : ViewSinglePage;
    g_app.panScroll = book;
    // The middle page has a neighbour on both sides, so a missing page cannot be what prevents the
    // turn.
    ShowPage(1);
    g_app.panes[0].panY = -1000;
    EXPECT_FALSE(AdvancePageOnPanScroll(0));
    g_app.panes[0].panY = 1000;
    EXPECT_FALSE(AdvancePageOnPanScroll(0));
    // 1000 - 3000 = -2000 is far past the threshold, yet it is only clamped to -220.
    PanVerticalStep(0, -3000);
    EXPECT_EQ(g_app.panes[0].currentPage, 1);
    EXPECT_FLOAT_EQ(g_app.panes[0].panY, -220);
  }
}

TEST_F(PanScroll, NeedsARenderedPage) {
  ReleasePaneBitmap(0);
  // Page 1 exists and the pan is far past -140, so the released bitmap is all that holds the turn
  // back.
  g_app.panes[0].panY = -1000;
  EXPECT_FALSE(AdvancePageOnPanScroll(0));
  EXPECT_EQ(g_app.panes[0].currentPage, 0);
}

TEST_F(PanScroll, ADragThatTurnsThePageRestartsAtThatPoint) {
  g_app.panes[0].panY = 100;
  BeginPanDrag(0, 500, 500);
  ASSERT_TRUE(g_app.panes[0].panDrag.panning);
  EXPECT_TRUE(OnPanDragMouseMove(480, 260));  // panY 100 - 240 = -140
  PaneState& pane = g_app.panes[0];
  EXPECT_EQ(pane.currentPage, 1);
  EXPECT_FLOAT_EQ(pane.panY, 600);
  EXPECT_FLOAT_EQ(pane.panX, 103);
  EXPECT_TRUE(pane.panDrag.panning);
  EXPECT_EQ(pane.panDrag.startMouseX, 480);
  EXPECT_EQ(pane.panDrag.startMouseY, 260);
  EXPECT_FLOAT_EQ(pane.panDrag.startPanX, 103);
  EXPECT_FLOAT_EQ(pane.panDrag.startPanY, 600);
  // Measured from the new start (480, 260) this is +10 and -10. From the old start panY would be
  // 100 - 250 = -150, which is past the threshold, and one small move would turn a second page.
  EXPECT_TRUE(OnPanDragMouseMove(490, 250));
  EXPECT_EQ(pane.currentPage, 1);
  EXPECT_FLOAT_EQ(pane.panX, 113);
  EXPECT_FLOAT_EQ(pane.panY, 590);
  EXPECT_TRUE(EndPanDrags());
}

TEST_F(PaneGeometry, PanDragMovesByThePointerAndIsClamped) {
  OpenBlank(1, 200, 300);
  RenderPanePage(0);
  PaneState& pane = g_app.panes[0];
  pane.panX = 100;
  pane.panY = 50;
  BeginPanDrag(0, 400, 400);
  EXPECT_TRUE(OnPanDragMouseMove(430, 380));
  EXPECT_FLOAT_EQ(pane.panX, 130);
  EXPECT_FLOAT_EQ(pane.panY, 30);
  // 100 + 1600 = 1700 and 50 + 1600 = 1650 are cut to 920 and 720.
  EXPECT_TRUE(OnPanDragMouseMove(2000, 2000));  // measured from the start, clamped
  EXPECT_FLOAT_EQ(pane.panX, 920);
  EXPECT_FLOAT_EQ(pane.panY, 720);
  // The move is again taken from the press at (400, 400): 100 - 10 and 50 - 10. The earlier
  // overshoot leaves no trace, so the page follows the pointer as soon as it returns.
  EXPECT_TRUE(OnPanDragMouseMove(390, 390));
  EXPECT_FLOAT_EQ(pane.panX, 90);
  EXPECT_FLOAT_EQ(pane.panY, 40);
  EXPECT_TRUE(EndPanDrags());
  EXPECT_FALSE(pane.panDrag.panning);
  // The result tells whether a drag was running, so a second call returns false, and later pointer
  // moves are no longer taken.
  EXPECT_FALSE(EndPanDrags());
  EXPECT_FALSE(OnPanDragMouseMove(0, 0));
  EXPECT_FLOAT_EQ(pane.panX, 90);
}

TEST_F(PaneGeometry, ADragWithoutABitmapMovesNothingButStillEnds) {
  OpenBlank(1, 200, 300);
  g_app.panes[0].panX = 5;
  BeginPanDrag(0, 10, 10);
  EXPECT_TRUE(g_app.panes[0].panDrag.panning);
  // False reports that nothing moved, although the drag itself is running.
  EXPECT_FALSE(OnPanDragMouseMove(50, 50));
  EXPECT_FLOAT_EQ(g_app.panes[0].panX, 5);
  EXPECT_TRUE(EndPanDrags());  // so that the frame releases the capture
}

class PanDrags : public PaneGeometry {
 protected:
  void SetUp() override {
    PaneGeometry::SetUp();
    g_app.viewMode = ViewIndependentPages;
    g_app.bookmarksVisible = true;  // left panel up to x 193; divider 596..597
    OpenBlank(2, 200, 300);
    // In this mode each pane has a page of its own. Both are rendered because a drag in a pane
    // without a bitmap moves nothing.
    LoadPanePage(1, 1);
    RenderPanePage(0);
    RenderPanePage(1);
  }
};

TEST_F(PanDrags, MiddlePressActivatesThePaneUnderItAndStartsItsDrag) {
  OnMiddleButtonDown(nullptr, 700, 300);
  EXPECT_EQ(g_app.activePane, 1);
  EXPECT_TRUE(g_app.panes[1].panDrag.panning);
  EXPECT_FALSE(g_app.panes[0].panDrag.panning);
  EXPECT_EQ(g_app.panes[1].panDrag.startMouseX, 700);
  EXPECT_EQ(g_app.panes[1].panDrag.startMouseY, 300);
  // The pans are read after the press, so the comparison below measures only the 10 px move.
  const float pane0X = g_app.panes[0].panX;
  const float pane1X = g_app.panes[1].panX;
  EXPECT_TRUE(OnPanDragMouseMove(710, 300));
  EXPECT_FLOAT_EQ(g_app.panes[0].panX, pane0X);
  EXPECT_FLOAT_EQ(g_app.panes[1].panX, pane1X + 10);
  OnMiddleButtonUp(nullptr);
  EXPECT_FALSE(g_app.panes[1].panDrag.panning);
}

TEST_F(PanDrags, MiddlePressOnAPanelOrTheDividerIsIgnored) {
  // 0 and 192 lie in the left panel's column, which ends before 193; 596 and 597 are the two
  // pixels of the divider.
  for (int x : {0, 192, 596, 597}) {
    SCOPED_TRACE(testing::Message() << "x " << x);
    OnMiddleButtonDown(nullptr, x, 300);
    EXPECT_EQ(g_app.activePane, 0);
    EXPECT_FALSE(g_app.panes[0].panDrag.panning);
    EXPECT_FALSE(g_app.panes[1].panDrag.panning);
  }
  // A press just left of the divider does start a drag, which shows that the positions above were
  // refused for where they lie.
  OnMiddleButtonDown(nullptr, 593, 300);
  EXPECT_EQ(g_app.activePane, 0);
  EXPECT_TRUE(g_app.panes[0].panDrag.panning);
}

TEST_F(PanDrags, AReleaseEndsTheDragsOfBothPanes) {
  // The second press comes without a release in between, so both panes are dragging when
  // EndPanDrags is called.
  BeginPanDrag(0, 300, 300);
  OnMiddleButtonDown(nullptr, 700, 300);
  EXPECT_TRUE(g_app.panes[0].panDrag.panning);
  EXPECT_TRUE(g_app.panes[1].panDrag.panning);
  EXPECT_TRUE(EndPanDrags());
  EXPECT_FALSE(g_app.panes[0].panDrag.panning);
  EXPECT_FALSE(g_app.panes[1].panDrag.panning);
}

TEST_F(PaneGeometry, ScrollRectIntoViewCentresARectangleNearAnEdge) {
  OpenBlank(1, 200, 300);
  PaneState& pane = g_app.panes[0];
  pane.zoom = 4.0f;  // bitmap 800 x 1200
  RenderPanePage(0);
  const HBITMAP rendered = pane.bitmap;
  struct Case {
    const char* name;
    int viewRotation;
    double x1, y1, x2, y2;
  };
  const Case cases[] = {
      {"below the pane", 0, 100, 10, 120, 20},
      {"in the top-left corner", 0, 0, 290, 10, 300},
      {"turned a quarter, off the right", 1, 10, 250, 30, 280},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rotation changes after rendering, so the scroll has to work from the page geometry and
    // not from the bitmap's orientation.
    pane.viewRotation = c.viewRotation;
    pane.panX = 0;
    pane.panY = 0;
    ScrollPageRectIntoView(0, c.x1, c.y1, c.x2, c.y2);
    double cx, cy;
    // The centre is mapped back through PagePointToPane. In the first row it is page point (110,
    // 15), at 440 across and (300 - 15) * 4 = 1140 down the bitmap, so the pan must become (60,
    // -740) to put it at (500, 400).
    PagePointToPane(0, (c.x1 + c.x2) / 2, (c.y1 + c.y2) / 2, &cx, &cy);
    EXPECT_NEAR(cx, 500, 1e-3);
    EXPECT_NEAR(cy, 400, 1e-3);
  }
  EXPECT_EQ(pane.bitmap, rendered);  // moved, not rendered again
}

TEST_F(PaneGeometry, ScrollRectIntoViewLeavesAVisibleRectangle) {
  OpenBlank(1, 200, 300);
  PaneState& pane = g_app.panes[0];
  pane.zoom = 4.0f;
  RenderPanePage(0);
  // Page y counts from the bottom, so the top edge 250 lies at (300 - 250) * 4 - 7 = 193. Neither
  // pan is a value that centring would give, so an unwanted scroll shows up.
  pane.panX = -11;
  pane.panY = -7;
  // Page (20,200)-(50,250) lies at x 69..189, y 193..393: more than 24 px
  // inside every edge.
  ScrollPageRectIntoView(0, 20, 200, 50, 250);
  EXPECT_FLOAT_EQ(pane.panX, -11);
  EXPECT_FLOAT_EQ(pane.panY, -7);
  // 24 px from the left edge is still in view; 23 is not.
  pane.panX = -56;  // x1 = 20 -> 24
  ScrollPageRectIntoView(0, 20, 200, 50, 250);
  EXPECT_FLOAT_EQ(pane.panX, -56);
  pane.panX = -57;
  ScrollPageRectIntoView(0, 20, 200, 50, 250);
  EXPECT_NE(pane.panX, -57);
}

TEST_F(PaneGeometry, ScrollRectIntoViewIsClamped) {
  OpenBlank(1, 200, 300);
  PaneState& pane = g_app.panes[0];
  pane.zoom = 1.0f;  // bitmap 200 x 300
  RenderPanePage(0);
  // The first rectangle is wider and taller than the pane and can never fit with its margins, so
  // it is centred.
  pane.panX = 400;
  pane.panY = 250;
  // Centre (0,0) comes to (500,400) with panX 500, panY 100: in range.
  ScrollPageRectIntoView(0, -1000, -1000, 1000, 1000);
  EXPECT_FLOAT_EQ(pane.panX, 500);
  EXPECT_FLOAT_EQ(pane.panY, 100);
  ScrollPageRectIntoView(0, 5000, 5000, 5002, 5002);
  // Centre (5001,5001) would need panX -4501 and panY 5101: clamped.
  EXPECT_FLOAT_EQ(pane.panX, -120);
  // The limits are those of ClampPanOffsets: 80 - 200 = -120 and 800 - 80 = 720.
  EXPECT_FLOAT_EQ(pane.panY, 720);
}

}  // namespace
