// The frame's input rules that need no window: drag limits, seam hit bands,
// slider zoom and reading dropped paths.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/frame_drags.h"
#include "app/frame_input.h"
#include "app/drop_builder.h"
#include "document/app_state.h"
#include "settings/settings.h"
#include "view/pane_geometry.h"

namespace app_input_test {
namespace {

// Puts the fields these tests change back afterwards; the frame is absent,
// so the pane geometry works on g_app.paneAreaSize.
class WindowlessFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    g_app.mainWindow = nullptr;
    g_app.viewMode = ViewSinglePage;
    g_app.bookmarksVisible = false;
    g_app.bindersPanelVisible = false;
    g_app.stampPanelVisible = false;
    g_app.leftPanelWidth = kDefaultLeftPanelWidth;
    g_app.stampPanelWidth = kDefaultStampPanelWidth;
    // Zero stands for no chosen position: in a two-pane view over the 1000 pixels set below, the
    // divider then lies in the middle, at 500.
    g_app.paneDividerPos = 0;
    g_app.paneAreaSize = SIZE{1000, 600};
  }
  void TearDown() override {
    g_app.viewMode = ViewSinglePage;
    g_app.bookmarksVisible = false;
    g_app.stampPanelVisible = false;
    g_app.leftPanelWidth = kDefaultLeftPanelWidth;
    g_app.paneDividerPos = 0;
    g_app.paneAreaSize = SIZE{0, 0};
    // The divider test changes bookEqualizePanes, so the settings go back to their defaults as a
    // whole.
    g_settings = Settings();
  }
};

// The table fixes the order in which the limits win. The asked width is first held to 40 % of the
// client and to 500, then raised to at least 150, then cut to maxWidth, and last kept from going
// below 0. Asking 400 in a client of 100 gives 40, then 150, then 97.
TEST(LeftPanelWidthLimits, ClampTable) {
  struct Case {
    int asked, clientWidth, maxWidth, expected;
  };
  const Case cases[] = {
      {290, 1000, 997, 290},   // inside every limit
      {600, 1000, 997, 400},   // 40 % of the client
      {900, 2000, 1997, 500},  // the absolute maximum
      {10, 1000, 997, 150},    // the minimum
      {400, 300, 297, 150},    // the minimum beats 40 % (120)
      {400, 100, 97, 97},      // a tiny window: the panes keep width 0
      {400, 2, -1, 0},         // never below 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "asked " << c.asked << " client " << c.clientWidth);
    EXPECT_EQ(ClampLeftPanelWidth(c.asked, c.clientWidth, c.maxWidth), c.expected);
  }
}

TEST(LeftPanelSplitLimits, ShareStaysBetweenSixtyPixelParts) {
  // Sixty pixels of a 600 pixel column are a share of 0.1, so the two ends are 0.1 and 0.9, and
  // 0.3 passes unchanged.
  EXPECT_FLOAT_EQ(ClampLeftPanelSplit(0.0f, 600), 0.1f);
  EXPECT_FLOAT_EQ(ClampLeftPanelSplit(1.0f, 600), 0.9f);
  EXPECT_FLOAT_EQ(ClampLeftPanelSplit(0.3f, 600), 0.3f);
  // Just above the smallest column that may be split, both parts stay 60.
  EXPECT_FLOAT_EQ(ClampLeftPanelSplit(-2.0f, 121), 60.0f / 121.0f);
  // At 121 pixels the split can move by a single pixel: the share runs from 60/121 to 61/121.
  // Asking for -2 or 2 shows that values outside 0 to 1 are held to the same ends.
  EXPECT_FLOAT_EQ(ClampLeftPanelSplit(2.0f, 121), 1.0f - 60.0f / 121.0f);
}

// The expected values follow from applying the limits in this order: at most client width - 152,
// at least L + 150, at most client width - 2, and at least L. For 5000 in a client of 250 with L
// at 193, that runs 98, 343, 248, and 248 stays.
TEST(PaneDividerLimits, ClampTable) {
  struct Case {
    int asked, clientWidth, leftEdge, expected;
  };
  const Case cases[] = {
      {500, 1000, 0, 500},                         // free
      {-300, 1000, 0, 150},                        // far left: L + 150
      {-300, 1000, 193, 343},                      // far left beside the left column
      {5000, 1000, 0, 848},                        // far right: client width - 152
      {5000, 250, 0, 150},                         // too narrow for both: L + 150
      {10, 250, 0, 150},      {5000, 100, 0, 98},  // narrower than L + 152: pane 1 keeps width 0
      {5000, 250, 193, 248},                       // the same beside the left column
      {5000, 150, 193, 193},                       // narrower than the column: pane 0 keeps width 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "asked " << c.asked << " client " << c.clientWidth << " left " << c.leftEdge);
    EXPECT_EQ(ClampPaneDividerPos(c.asked, c.clientWidth, c.leftEdge), c.expected);
  }
}

TEST_F(WindowlessFrame, WidestLeftColumnLeavesEveryPaneAWidth) {
  struct Case {
    ViewMode mode;
    bool stampPanel;
    int dividerPos;
    int clientWidth;
  };
  const Case cases[] = {
      {ViewSinglePage, false, 0, 400},
      {ViewSinglePage, true, 0, 400},
      {ViewIndependentPages, false, 0, 400},
      {ViewIndependentPages, false, 0, 401},
      {ViewBook, false, 0, 157},
      {ViewTwoDocuments, false, 300, 800},
  };
  // Some left panel has to show, or leftPanelWidth would take no room from the panes.
  g_app.bookmarksVisible = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " width " << c.clientWidth);
    g_app.viewMode = c.mode;
    g_app.stampPanelVisible = c.stampPanel;
    g_app.paneDividerPos = c.dividerPos;
    g_app.paneAreaSize = SIZE{c.clientWidth, 600};
    // The call passes only the client width, so the mode, stamp panel, divider and pane area of
    // the case have to be in g_app before it.
    const int widest = MaxLeftPanelWidthForPanes(c.clientWidth);
    // Lays the panes out again with the given column width and returns the smaller pane's width.
    // Single Page counts pane 0 alone, as there is no second pane to leave room for.
    auto narrowest = [&](int width) {
      g_app.leftPanelWidth = width;
      RECT pane0, pane1;
      GetPaneRect(&pane0, 0);
      GetPaneRect(&pane1, 1);
      const int w0 = pane0.right - pane0.left;
      const int w1 = pane1.right - pane1.left;
      return c.mode == ViewSinglePage ? w0 : std::min(w0, w1);
    };
    EXPECT_GE(narrowest(widest), 0);
    // The limit is the widest: at it the narrowest pane is down to its last
    // pixel (the pane rectangles themselves never go below 0).
    EXPECT_LE(narrowest(widest), 1) << "the limit is not the widest";
  }
}

TEST_F(WindowlessFrame, LeftEdgeHitBandRunsFromOneLeftToTwoRightOfTheEdge) {
  EXPECT_FALSE(HitTestLeftPanelEdge(190)) << "no panel shows";
  g_app.bindersPanelVisible = true;
  for (int x = 185; x <= 197; ++x) {
    SCOPED_TRACE(x);
    // The band is six pixels wide, 189 to 194 inclusive; the loop runs a few pixels past both ends
    // to catch a band that is too wide.
    EXPECT_EQ(HitTestLeftPanelEdge(x), x >= 189 && x <= 194);
  }
}

TEST_F(WindowlessFrame, DividerHitBandAndWhenItMayBeDragged) {
  EXPECT_FALSE(HitTestPaneDivider(500)) << "Single Page has no divider";
  EXPECT_FALSE(IsPaneDividerDraggable());
  g_app.viewMode = ViewIndependentPages;
  // The loop's numbers hold only for a divider at 500, so the test stops here if it lies
  // elsewhere.
  ASSERT_EQ(GetPaneDividerX(), 500);
  for (int x = 496; x <= 504; ++x) {
    SCOPED_TRACE(x);
    // Four pixels count as the divider, 499 to 502; 503 is already outside.
    EXPECT_EQ(HitTestPaneDivider(x), x >= 499 && x < 503);
  }
  EXPECT_TRUE(IsPaneDividerDraggable());
  g_app.viewMode = ViewBook;
  g_settings.bookEqualizePanes = true;
  // Hitting the divider and being allowed to drag it are separate answers: with equal panes in
  // Book mode the band is still found, but a drag must not start.
  EXPECT_TRUE(HitTestPaneDivider(500));
  EXPECT_FALSE(IsPaneDividerDraggable()) << "Book with equal panes";
  g_settings.bookEqualizePanes = false;
  EXPECT_TRUE(IsPaneDividerDraggable());
}

TEST_F(WindowlessFrame, SplitterNeedsTheFrameAndBothPanels) {
  g_app.bookmarksVisible = true;
  g_app.bindersPanelVisible = true;
  // Both panels are switched on so that the absent frame is the only reason left for the answer to
  // be no.
  EXPECT_FALSE(HitTestLeftPanelSplitter(10, 300)) << "no frame window";
}

TEST(ZoomSliderScale, PositionToZoom) {
  EXPECT_FLOAT_EQ(ZoomForSliderPosition(0), 0.2f);
  // Each position multiplies the zoom by 1.18, starting from 0.2: position 10 gives about 1.05 and
  // position 19 about 4.64. Position 20 would give about 5.48 and is held to 5.0.
  EXPECT_NEAR(ZoomForSliderPosition(10), 0.2 * std::pow(1.18, 10), 1e-5);
  EXPECT_NEAR(ZoomForSliderPosition(19), 0.2 * std::pow(1.18, 19), 1e-4);
  EXPECT_FLOAT_EQ(ZoomForSliderPosition(20), 5.0f) << "the last position is the maximum";
  EXPECT_FLOAT_EQ(ZoomForSliderPosition(-3), 0.2f);
  EXPECT_FLOAT_EQ(ZoomForSliderPosition(200), 5.0f);
}

TEST(ZoomSliderScale, ZoomToPositionIsTheInverse) {
  ASSERT_EQ(ZoomSliderMaxPosition(), 20);
  // Stops short of the last position, whose zoom is cut to the maximum and so does not lead back
  // to it.
  for (int position = 0; position < ZoomSliderMaxPosition(); ++position)
    EXPECT_EQ(SliderPositionForZoom(ZoomForSliderPosition(position)), position) << position;
  // The last position's zoom is held to 5.0, which rounds to the one before.
  EXPECT_EQ(SliderPositionForZoom(5.0f), 19);
  // 100% lies between positions 9 (0.89) and 10 (1.05).
  EXPECT_EQ(SliderPositionForZoom(1.0f), 10);
  // Counted in steps of 1.18 from 0.2, a zoom of 1.0 is about 9.7 steps and 0.93 about 9.3, so the
  // two fall on different sides of the rounding.
  EXPECT_EQ(SliderPositionForZoom(0.93f), 9);
}

TEST(DroppedPaths, EveryFileInOrderAndNothingPastTheLast) {
  const std::vector<std::wstring> paths = {L"C:\\a.pdf", L"C:\\folder\\b c.pdf",
                                           L"D:\\\x00e9t\x00e9.pdf"};
  // The drop is never passed to DragFinish, so the test frees it itself. The paths include a space
  // and letters outside ASCII, which have to come back unchanged.
  HDROP drop = MakeDrop(paths, POINT{5, 6});
  ASSERT_NE(drop, nullptr);
  std::wstring path;
  for (UINT i = 0; i < paths.size(); ++i) {
    EXPECT_EQ(ReadDroppedPath(drop, i, &path), DroppedPathResult::kOk);
    EXPECT_EQ(path, paths[i]);
  }
  // Index 3 is one past the last path. The string still holds the path read before it and must
  // come back empty, so that a caller cannot take the old path for a new one.
  EXPECT_EQ(ReadDroppedPath(drop, 3, &path), DroppedPathResult::kNone);
  EXPECT_TRUE(path.empty());
  GlobalFree(drop);
}

TEST(DroppedPaths, PathsOf260CharactersAreMarkedTooLongAndKeptWhole) {
  // 3 characters of drive, 252 of name and 4 of extension make 259, which with the closing NUL
  // just fills a MAX_PATH buffer of 260. One more character is the first length reported as too
  // long.
  const std::wstring fits = L"C:\\" + std::wstring(252, L'a') + L".pdf";  // 259
  const std::wstring limit = fits + L"x";                                 // 260
  const std::wstring longer = L"C:\\" + std::wstring(400, L'b') + L".pdf";
  ASSERT_EQ(fits.size(), 259u);
  HDROP drop = MakeDrop({fits, limit, longer}, POINT{0, 0});
  ASSERT_NE(drop, nullptr);
  std::wstring path;
  EXPECT_EQ(ReadDroppedPath(drop, 0, &path), DroppedPathResult::kOk);
  EXPECT_EQ(path, fits);
  EXPECT_EQ(ReadDroppedPath(drop, 1, &path), DroppedPathResult::kTooLong);
  EXPECT_EQ(path, limit) << "a long path is never cut";
  EXPECT_EQ(ReadDroppedPath(drop, 2, &path), DroppedPathResult::kTooLong);
  EXPECT_EQ(path, longer);
  GlobalFree(drop);
}

TEST(DroppedPaths, EmptyDropAndNoDrop) {
  HDROP drop = MakeDrop({}, POINT{0, 0});
  ASSERT_NE(drop, nullptr);
  // Starts with text in it, so the test can see that the string is cleared even when nothing was
  // read.
  std::wstring path = L"stale";
  EXPECT_EQ(ReadDroppedPath(drop, 0, &path), DroppedPathResult::kNone);
  EXPECT_TRUE(path.empty());
  GlobalFree(drop);
  EXPECT_EQ(ReadDroppedPath(nullptr, 0, &path), DroppedPathResult::kNone);
}

}  // namespace
}  // namespace app_input_test
