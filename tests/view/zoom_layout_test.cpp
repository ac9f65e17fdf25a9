// Fitting a page to its pane for each zoom mode, re-fitting after a resize
// and zooming.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "document/app_state.h"
#include "document/document_access.h"
#include "fpdf_edit.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"
#include "view_test_fixture.h"

namespace {

using view_test::PaneGeometry;

// The fit factor as the layout widens it.
const double kFit = static_cast<double>(0.96f);

// The product is formed in double and narrowed to float once, before the clamp to 0.2 through 5. A
// ratio of 800 / 792 gives about 0.9697; a 10 pt page in an 800 px pane gives 80 * 0.96 = 76.8,
// which comes back as 5.
float FitZoom(double ratio) { return std::clamp(static_cast<float>(ratio * kFit), 0.2f, 5.0f); }

// One row for PlacePageVertically: scaledHeight is the page height in pixels, with the zoom
// already applied, and panY is the expected top edge of the page in the pane.
struct PlacementCase {
  double scaledHeight;
  int alignBottom;
  float panY;
};

TEST_F(PaneGeometry, VerticalPlacementCentresUpToSixteenPixelsOfSlack) {
  // Pane height 800: a page up to 784 px tall is centred, a taller one sits
  // 8 px from the top, or from the bottom when reached backwards.
  const PlacementCase cases[] = {
      {100, 0, 350}, {100, 1, 350},    {783.5, 0, 8.25f}, {783.5, 1, 8.25f}, {784, 0, 8},
      {784, 1, 8},   {784.5, 0, 8},    {784.5, 1, 7.5f},  {785, 0, 8},       {785, 1, 7},
      {2000, 0, 8},  {2000, 1, -1208}, {800, 1, -8},      {0, 0, 400},
  };
  OpenBlank(1, 200, 300);
  // The rows close in on the switch at 784 px. At 783.5 the slack is halved, 16.5 / 2 = 8.25, for
  // both alignments. At 784.5 the top-aligned page stays at 8 while the bottom-aligned one goes to
  // 800 - 784.5 - 8 = 7.5. At 784 both rules give 8, so there is no jump.
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "height " << c.scaledHeight << " align " << c.alignBottom);
    // A value no row expects, so a call that leaves panY alone cannot pass on the result of the
    // row before; several neighbouring rows expect the same 8.
    g_app.panes[0].panY = -12345;
    PlacePageVertically(800, 0, c.alignBottom, c.scaledHeight);
    EXPECT_FLOAT_EQ(g_app.panes[0].panY, c.panY);
  }
}

struct ActualSizeCase {
  double pageHeight;
  int alignBottom;
  float panY;
};

TEST_F(PaneGeometry, ActualSizePlacesAPageOneSlackPixelTallerAtTheEdge) {
  const ActualSizeCase cases[] = {
      {784, 0, 8}, {784, 1, 8}, {785, 0, 8}, {785, 1, 7}, {600, 0, 100}, {600, 1, 100},
  };
  for (const ActualSizeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "height " << c.pageHeight << " align " << c.alignBottom);
    OpenBlank(1, 300, c.pageHeight);
    g_app.panes[0].zoomMode = ZoomActualSize;
    // Starts away from 1 so that the zoom of 1.0 checked below has to come from the layout.
    g_app.panes[0].zoom = 3.0f;
    LayoutPaneForZoomMode(0, c.alignBottom, 0);
    EXPECT_FLOAT_EQ(g_app.panes[0].zoom, 1.0f);
    EXPECT_FLOAT_EQ(g_app.panes[0].panX, 350.0f);
    EXPECT_FLOAT_EQ(g_app.panes[0].panY, c.panY);
    // For the 785 px page aligned to the bottom, the lower edge must sit 8 px above the pane's
    // end: 7 + 785 = 792.
    if (c.pageHeight > 784 && c.alignBottom == 1) {
      EXPECT_FLOAT_EQ(g_app.panes[0].panY + static_cast<float>(c.pageHeight), 792.0f);
    }
    // googletest runs this pair once around the whole test, so the loop runs it between cases.
    // SetUp must come last, because the framework's own TearDown still follows the final case.
    TearDown();
    SetUp();
  }
}

// Page sizes are given before the view rotation, which counts quarter turns; zoom and pan are the
// values expected after the layout.
struct FitCase {
  const char* name;
  ZoomMode mode;
  double pageWidth;
  double pageHeight;
  int viewRotation;
  int alignBottom;
  float zoom;
  float panX;
  float panY;
};

// Pane 1000 x 800 unless a case says otherwise.
TEST_F(PaneGeometry, LayoutPerZoomMode) {
  // Height is the tighter side for a letter page: 800 / 792 = 1.01 against 1000 / 612 = 1.63.
  const float letterPage = FitZoom(800.0 / 792.0);
  // About 1.5686, which makes the page 1242 px tall. That overflows the 800 px pane, so the two
  // fit-width letter rows differ: 8 from the top, about -450 from the bottom.
  const float letterWidth = FitZoom(1000.0 / 612.0);
  // A quarter turn swaps the sides to 792 x 612, and now the width limits: 1000 / 792 = 1.263
  // against 800 / 612 = 1.307.
  const float turnedPage = FitZoom(std::min(1000.0 / 792.0, 800.0 / 612.0));
  // The huge fit-page rows show that this mode centres even a page that overflows: at the floor of
  // 0.2 it is 2000 px on a side, so the pan is (1000 - 2000) / 2 = -500 and (800 - 2000) / 2 =
  // -600, whatever alignBottom says. Fit width instead goes through the top or bottom rule once
  // the slack drops below 16 px.
  const FitCase cases[] = {
      {"fit page, letter", ZoomFitPage, 612, 792, 0, 0, letterPage,
       static_cast<float>((1000 - letterPage * 612.0) / 2),
       static_cast<float>((800 - letterPage * 792.0) / 2)},
      {"fit page, letter turned a quarter", ZoomFitPage, 612, 792, 1, 0, turnedPage,
       static_cast<float>((1000 - turnedPage * 792.0) / 2),
       static_cast<float>((800 - turnedPage * 612.0) / 2)},
      {"fit page caps a tiny page at 5", ZoomFitPage, 10, 10, 0, 0, 5.0f, 475, 375},
      {"fit page floors a huge page at 0.2", ZoomFitPage, 10000, 10000, 0, 0, 0.2f, -500, -600},
      {"fit page is centred even when told to align the bottom", ZoomFitPage, 10000, 10000, 0, 1,
       0.2f, -500, -600},
      {"fit width, tall result from the top", ZoomFitWidth, 612, 792, 0, 0, letterWidth,
       static_cast<float>((1000 - letterWidth * 612.0) / 2), 8},
      {"fit width, tall result from the bottom", ZoomFitWidth, 612, 792, 0, 1, letterWidth,
       static_cast<float>((1000 - letterWidth * 612.0) / 2),
       static_cast<float>(800 - letterWidth * 792.0 - 8)},
      {"fit width, landscape page centred", ZoomFitWidth, 1000, 200, 0, 0, 0.96f,
       static_cast<float>((1000 - 0.96f * 1000.0) / 2),
       static_cast<float>((800 - 0.96f * 200.0) / 2)},
      {"fit width caps at 5", ZoomFitWidth, 100, 10, 0, 0, 5.0f, 250, 375},
      {"fit width floors at 0.2", ZoomFitWidth, 14000, 100, 0, 0, 0.2f, -900, 390},
      {"actual size", ZoomActualSize, 612, 792, 0, 0, 1.0f, 194, 8},
      {"actual size turned", ZoomActualSize, 612, 792, 3, 0, 1.0f, 104, 94},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpenBlank(1, c.pageWidth, c.pageHeight);
    PaneState& pane = g_app.panes[0];
    pane.zoomMode = c.mode;
    pane.viewRotation = c.viewRotation;
    LayoutPaneForZoomMode(0, c.alignBottom, 0);
    EXPECT_FLOAT_EQ(pane.zoom, c.zoom);
    EXPECT_FLOAT_EQ(pane.panX, c.panX);
    EXPECT_FLOAT_EQ(pane.panY, c.panY);
    // The layout records the width it worked with for its own pane; -1 means none is recorded.
    // RefitPanes later measures a resize against this value.
    EXPECT_EQ(g_lastLayoutWidth[0], 1000);
    EXPECT_EQ(g_lastLayoutWidth[1], -1);
    TearDown();
    SetUp();
  }
}

TEST_F(PaneGeometry, FitPageComputesTheRatioInDoubleAndRoundsOnce) {
  // 800 / 792 * 0.96f in double, then rounded to float; a float product
  // of the rounded ratio differs in the last place.
  OpenBlank(1, 612, 792);
  // No mode is set here: the pane starts out in ZoomFitPage.
  LayoutPaneForZoomMode(0, 0, 0);
  // EXPECT_EQ is deliberate, since EXPECT_FLOAT_EQ accepts a difference of a few last places and
  // would hide the one at stake. The long constant is 0.96f written out as a double.
  EXPECT_EQ(g_app.panes[0].zoom, static_cast<float>(800.0 / 792.0 * 0.9599999785423279));
}

TEST_F(PaneGeometry, CustomFitKeepsZoomAndShiftsByHalfTheWidthChange) {
  OpenBlank(1, 200, 300);
  PaneState& pane = g_app.panes[0];
  pane.zoomMode = ZoomCustomFit;
  pane.zoom = 2.0f;
  pane.panX = 100;
  pane.panY = 55;
  // The third argument is the change in pane width, and half of it goes to panX: 100 + 40 / 2 =
  // 120. The old panY of 55 plays no part, as the vertical position is worked out afresh.
  LayoutPaneForZoomMode(0, 0, 40);
  EXPECT_FLOAT_EQ(pane.zoom, 2.0f);
  EXPECT_FLOAT_EQ(pane.panX, 120);
  EXPECT_FLOAT_EQ(pane.panY, 100);  // 600 px tall in 800: centred
  LayoutPaneForZoomMode(0, 0, -40);
  EXPECT_FLOAT_EQ(pane.panX, 100);
  pane.zoom = 3.0f;  // 900 px: taller than the pane
  LayoutPaneForZoomMode(0, 1, 0);
  EXPECT_FLOAT_EQ(pane.panX, 100);
  EXPECT_FLOAT_EQ(pane.panY, 800 - 900 - 8);
}

TEST_F(PaneGeometry, LayoutIsANoOpWithoutPageOrPaneArea) {
  PaneState& pane = g_app.panes[0];
  pane.zoomMode = ZoomFitPage;
  pane.zoom = 1.5f;
  pane.panX = 7;
  pane.panY = 9;
  LayoutPaneForZoomMode(0, 0, 0);  // no page
  EXPECT_FLOAT_EQ(pane.zoom, 1.5f);
  EXPECT_EQ(g_lastLayoutWidth[0], -1);

  OpenBlank(1, 200, 300);
  // The zoom is set again after opening the page, but the pan is not, so 7 and 9 must survive
  // OpenBlank as well.
  pane.zoom = 1.5f;
  // Either side at zero is enough to stop the layout. Carried through, a zero ratio would be
  // clamped to 0.2 and overwrite the 1.5.
  for (SIZE size : {SIZE{0, 800}, SIZE{1000, 0}, SIZE{-5, -5}}) {
    SetClientSize(size.cx, size.cy);
    LayoutPaneForZoomMode(0, 0, 0);
    EXPECT_FLOAT_EQ(pane.zoom, 1.5f);
    EXPECT_FLOAT_EQ(pane.panX, 7);
    EXPECT_FLOAT_EQ(pane.panY, 9);
    EXPECT_EQ(g_lastLayoutWidth[0], -1);
  }
}

TEST_F(PaneGeometry, LayoutUsesThePaneOfTheMode) {
  // Book: pane 1 is 498 px wide (502..1000).
  OpenBlank(3, 498, 400);
  g_app.viewMode = ViewBook;
  LoadPanePage(1, 1);
  g_app.panes[1].zoomMode = ZoomActualSize;
  LayoutPaneForZoomMode(1, 0, 0);
  // The float divisor matters: the result is -0.5, which integer division would turn into 0. Using
  // the width of page 0, 498, would also give 0.
  EXPECT_FLOAT_EQ(g_app.panes[1].panX, (498 - 499) / 2.0f);  // page 1 is 499 wide
  EXPECT_EQ(g_lastLayoutWidth[1], 498);
  EXPECT_EQ(g_lastLayoutWidth[0], -1);
}

TEST_F(PaneGeometry, DisplayedSizeUndoesTheOwnRotationAndAppliesTheTotal) {
  struct Case {
    int own;
    int pending;
    int view;
    double width;
    double height;
  };
  // The three turns add up modulo 4, and an odd total swaps the sides. {1, 2, 1} makes 4, a full
  // turn, so 200 x 300; {3, 1, 1} makes 5, one quarter, so 300 x 200.
  const Case cases[] = {
      {0, 0, 0, 200, 300}, {1, 0, 0, 300, 200}, {2, 0, 0, 200, 300},
      {3, 0, 0, 300, 200}, {0, 1, 0, 300, 200}, {0, 0, 1, 300, 200},
      {1, 1, 0, 200, 300}, {1, 2, 1, 200, 300}, {3, 1, 1, 300, 200},
  };
  OpenBlank(1, 200, 300);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "own " << c.own << " pending " << c.pending << " view " << c.view);
    FPDFPage_SetRotation(g_app.panes[0].pdfPage, c.own);
    g_app.pageRotations[0] = c.pending;
    g_app.panes[0].viewRotation = c.view;
    double w = -1, h = -1;
    GetDisplayedPageSize(0, &w, &h);
    EXPECT_DOUBLE_EQ(w, c.width);
    EXPECT_DOUBLE_EQ(h, c.height);
  }
  ClosePanePage(0);
  // Starting from -1 shows that a pane without a page gets zeros written to both outputs rather
  // than having them left alone.
  double w = -1, h = -1;
  GetDisplayedPageSize(0, &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

TEST_F(PaneGeometry, RefitPanesShiftsCustomFitByHalfTheResize) {
  OpenBlank(1, 200, 300);
  PaneState& pane = g_app.panes[0];
  pane.zoomMode = ZoomCustomFit;
  pane.zoom = 3.0f;
  LayoutPaneForZoomMode(0, 0, 0);  // records the width 1000
  // Set after the layout, which writes panX itself. The refit then adds (1200 - 1000) / 2 = 100.
  pane.panX = 150;
  SetClientSize(1200, 600);
  RefitPanes();
  EXPECT_FLOAT_EQ(pane.panX, 250);
  EXPECT_FLOAT_EQ(pane.panY, 8);  // 900 px in 600: from the top
  EXPECT_EQ(g_lastLayoutWidth[0], 1200);
  EXPECT_EQ(g_lastLayoutWidth[1], -1);  // pane 1 has no page
  ASSERT_NE(pane.bitmap, nullptr);
  EXPECT_EQ(pane.bitmapWidth, 600);
  EXPECT_EQ(pane.bitmapHeight, 900);
  SetClientSize(900, 600);
  // Measured from the 1200 recorded by the previous refit, not from the first 1000: 250 + (900 -
  // 1200) / 2 = 100.
  RefitPanes();
  EXPECT_FLOAT_EQ(pane.panX, 100);
}

TEST_F(PaneGeometry, RefitPanesWithoutAKnownWidthDoesNotShift) {
  OpenBlank(1, 200, 300);
  PaneState& pane = g_app.panes[0];
  pane.zoomMode = ZoomCustomFit;
  pane.zoom = 1.0f;
  pane.panX = 150;
  // The recorded width is still -1 here. Taken as a real width it would push the page by about 500
  // px; instead the pan stays and the current width is stored for the next resize.
  RefitPanes();
  EXPECT_FLOAT_EQ(pane.panX, 150);
  EXPECT_EQ(g_lastLayoutWidth[0], 1000);
}

TEST_F(PaneGeometry, RefitPanesForgetsTheWidthOfAPaneWithoutPage) {
  // Leftover widths must be dropped, or a page loaded later would be shifted by a resize it never
  // saw, for 640 to 1000 by 180 px.
  g_lastLayoutWidth[0] = 640;
  g_lastLayoutWidth[1] = 480;
  RefitPanes();
  EXPECT_EQ(g_lastLayoutWidth[0], -1);
  EXPECT_EQ(g_lastLayoutWidth[1], -1);
}

TEST_F(PaneGeometry, SetPaneZoomModeLaysOutAndRenders) {
  OpenBlank(1, 400, 500);
  SetPaneZoomMode(0, ZoomActualSize);
  PaneState& pane = g_app.panes[0];
  EXPECT_EQ(pane.zoomMode, ZoomActualSize);
  EXPECT_FLOAT_EQ(pane.zoom, 1.0f);
  EXPECT_FLOAT_EQ(pane.panX, 300);
  EXPECT_FLOAT_EQ(pane.panY, 150);
  ASSERT_NE(pane.bitmap, nullptr);
  EXPECT_EQ(pane.bitmapWidth, 400);
  EXPECT_EQ(pane.bitmapHeight, 500);
  SetPaneZoomMode(0, ZoomFitWidth);
  EXPECT_EQ(pane.zoomMode, ZoomFitWidth);
  EXPECT_FLOAT_EQ(pane.zoom, 2.4f);
  // Computed from the pane's own zoom because the size is truncated: a zoom a hair below 2.4 would
  // give 959 instead of 960.
  EXPECT_EQ(pane.bitmapWidth, static_cast<int>(pane.zoom * 400.0));
}

// The factor multiplies the current zoom; x and y are the fixed point in pane pixels.
struct AroundPointCase {
  const char* name;
  float zoom;
  float factor;
  int x;
  int y;
  float expectedZoom;
};

TEST_F(PaneGeometry, ZoomAroundAPointKeepsThePagePointUnderIt) {
  const AroundPointCase cases[] = {
      {"in at the centre", 1.0f, 1.18f, 500, 400, 1.18f},
      {"out at a corner", 2.0f, 1.0f / 1.18f, 10, 20, 2.0f / 1.18f},
      {"in, clamped at 5", 4.5f, 1.18f, 300, 600, 5.0f},
      {"out, clamped at 0.2", 0.21f, 1.0f / 1.18f, 700, 100, 0.2f},
      {"slider jump", 1.0f, 3.0f, 250, 250, 3.0f},
  };
  // When the zoom is clamped, the pan has to follow the factor really applied. From 4.5 the limit
  // allows 5 / 4.5 = 1.11, not 1.18, so panX goes from 120 to 300 - 180 * 1.11 = 100; with 1.18
  // the page point would drift.
  for (const AroundPointCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpenBlank(1, 400, 500);
    PaneState& pane = g_app.panes[0];
    pane.zoomMode = ZoomFitPage;
    pane.zoom = c.zoom;
    pane.panX = 120;
    pane.panY = 30;
    double beforeX, beforeY;
    PanePointToPage(0, c.x, c.y, &beforeX, &beforeY);
    ZoomPaneAroundPoint(0, c.factor, c.x, c.y);
    EXPECT_FLOAT_EQ(pane.zoom, c.expectedZoom);
    EXPECT_EQ(pane.zoomMode, ZoomCustomFit);
    ASSERT_NE(pane.bitmap, nullptr);
    EXPECT_EQ(pane.bitmapWidth, static_cast<int>(pane.zoom * 400.0));
    double afterX, afterY;
    PanePointToPage(0, c.x, c.y, &afterX, &afterY);
    // Clamping may move the page afterwards; none of these cases needs it.
    EXPECT_NEAR(afterX, beforeX, 1e-3);
    EXPECT_NEAR(afterY, beforeY, 1e-3);
    TearDown();
    SetUp();
  }
}

TEST_F(PaneGeometry, ZoomInAtTheLimitStillSwitchesToCustomFitAndRenders) {
  OpenBlank(1, 100, 80);
  PaneState& pane = g_app.panes[0];
  pane.zoomMode = ZoomFitPage;
  LayoutPaneForZoomMode(0, 0, 0);
  ASSERT_FLOAT_EQ(pane.zoom, 5.0f);
  // Laying out does not render, so the bitmap found after the step must come from ZoomInStep.
  ASSERT_EQ(pane.bitmap, nullptr);
  const float panX = pane.panX;
  const float panY = pane.panY;
  ZoomInStep(0);
  EXPECT_FLOAT_EQ(pane.zoom, 5.0f);
  EXPECT_FLOAT_EQ(pane.panX, panX);
  EXPECT_FLOAT_EQ(pane.panY, panY);
  EXPECT_EQ(pane.zoomMode, ZoomCustomFit);
  ASSERT_NE(pane.bitmap, nullptr);
  EXPECT_EQ(pane.bitmapWidth, 500);
  EXPECT_EQ(pane.bitmapHeight, 400);
}

TEST_F(PaneGeometry, TenZoomInStepsFromOneReachTheLimit) {
  OpenBlank(1, 100, 100);
  PaneState& pane = g_app.panes[0];
  pane.zoom = 1.0f;
  float expected = 1.0f;
  // Nine steps reach 1.18^9 = 4.44 and the tenth would reach 5.23, so the clamp first acts on the
  // last one.
  for (int step = 1; step <= 10; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    ZoomInStep(0);
    expected = std::min(expected * 1.18f, 5.0f);
    EXPECT_FLOAT_EQ(pane.zoom, expected);
    if (step < 10) {
      EXPECT_LT(pane.zoom, 5.0f);
    }
  }
  EXPECT_FLOAT_EQ(pane.zoom, 5.0f);
  // Going from 5 to 0.2 is a factor of 25. In steps of 1.18, 19 would stop at about 0.215, and the
  // 20th passes the floor and is clamped.
  for (int step = 0; step < 20; ++step) ZoomOutStep(0);
  EXPECT_FLOAT_EQ(pane.zoom, 0.2f);
}

TEST_F(PaneGeometry, ZoomStepsTurnAboutTheBitmapCentre) {
  OpenBlank(1, 301, 201);
  PaneState& pane = g_app.panes[0];
  pane.zoomMode = ZoomCustomFit;
  pane.zoom = 1.0f;
  pane.panX = 100.75f;
  pane.panY = 50.5f;
  // Gives the pane the 301 x 201 bitmap whose centre the step turns about.
  RenderPanePage(0);
  ASSERT_EQ(pane.bitmapWidth, 301);
  // Centre: trunc(100.75 + 150) = 250, trunc(50.5 + 100) = 150.
  ZoomInStep(0);
  // About 73.89. The untruncated centre, 251.25, would give 73.66, so this also pins the rounding
  // of the centre.
  EXPECT_FLOAT_EQ(pane.panX, (100.75f - 250) * 1.18f + 250);
  EXPECT_FLOAT_EQ(pane.panY, (50.5f - 150) * 1.18f + 150);
}

TEST_F(PaneGeometry, ZoomWithoutAPageChangesNothing) {
  PaneState& pane = g_app.panes[0];
  pane.zoom = 1.0f;
  ZoomInStep(0);
  ZoomPaneAroundPoint(0, 2.0f, 10, 10);
  EXPECT_FLOAT_EQ(pane.zoom, 1.0f);
  // The switch to ZoomCustomFit must not happen either when there is no page to zoom.
  EXPECT_EQ(pane.zoomMode, ZoomFitPage);
}

}  // namespace
