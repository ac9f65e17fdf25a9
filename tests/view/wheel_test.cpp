// What the mouse wheel does for each modifier combination, display mode and
// setting.
#include <gtest/gtest.h>

#include <vector>

#include "app/frame_input.h"
#include "document/app_state.h"
#include "document/document_access.h"
#include "settings/settings.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"
#include "view_test_fixture.h"

namespace {

using view_test::PaneGeometry;

// What one wheel event is expected to do to a pane. The pan names say which way the page moves in
// the pane: PanDown goes with a positive delta and a growing panY, PanRight with a growing panX.
// ExpectWheel turns each value into checks on the pane's state, and the tables below pair the
// values with modifiers and deltas.
enum class Effect {
  PanUp,
  PanDown,
  PanLeft,
  PanRight,
  NextPage,
  PreviousPage,
  ZoomIn,
  ZoomOut,
  Nothing
};

// Gives the readable text that failure traces show in place of a bare enum number.
const char* EffectName(Effect e) {
  switch (e) {
    case Effect::PanUp:
      return "pan up";
    case Effect::PanDown:
      return "pan down";
    case Effect::PanLeft:
      return "pan left";
    case Effect::PanRight:
      return "pan right";
    case Effect::NextPage:
      return "next page";
    case Effect::PreviousPage:
      return "previous page";
    case Effect::ZoomIn:
      return "zoom in";
    case Effect::ZoomOut:
      return "zoom out";
    case Effect::Nothing:
      return "nothing";
  }
  return "?";
}

// Five pages of 200 x 300 points, pane 0 on page 2 at zoom 1, pan (100, 100),
// rendered; in Book mode pane 1 on page 3. Each notch pans 60 px.
class MouseWheel : public PaneGeometry {
 protected:
  // Builds the whole state afresh, so it can be called many times within one test. SetUp resets
  // g_app and g_settings, which is why the mode is set after it and why tests must change settings
  // or flags after calling Prepare, not before.
  void Prepare(ViewMode mode) {
    TearDown();
    SetUp();
    g_app.viewMode = mode;
    OpenBlank(5, 200, 300, 2);
    if (mode != ViewSinglePage) LoadPanePage(1, 3);
    for (int pane = 0; pane < (mode == ViewSinglePage ? 1 : 2); ++pane) {
      PaneState& p = g_app.panes[pane];
      p.zoomMode = ZoomCustomFit;
      p.zoom = 1.0f;
      p.panX = 100;
      p.panY = 100;
      RenderPanePage(pane);
    }
  }

  // Turns the wheel one notch (delta +-120) over pane 0 and checks what
  // happened to it.
  static void ExpectWheel(int modifiers, int delta, Effect expected) {
    // Compares the pane with copies taken just before the event, so calls can follow one another
    // and each is judged against the state the last one left.
    SCOPED_TRACE(testing::Message() << "modifiers " << modifiers << " delta " << delta
                                    << ": expect " << EffectName(expected));
    // A reference, so that the checks read the pane after the event; the page, zoom and pan below
    // are copied to hold the earlier values.
    const PaneState& pane = g_app.panes[0];
    const int page = pane.currentPage;
    const float zoom = pane.zoom;
    const float panX = pane.panX;
    const float panY = pane.panY;
    // Client x 300 lies in pane 0 in each mode used here: with two panes and no side panel, pane 1
    // starts at 502.
    HandleMouseWheel(delta, modifiers, POINT{300, 200});
    // Carries the sign of delta, which is why opposite pan directions share one case: -120 gives
    // -60 and 30 gives 15. Multiplying as float first keeps partial notches from being cut to
    // whole numbers.
    const float step = 60.0f * delta / 120.0f;
    switch (expected) {
      case Effect::PanUp:
      case Effect::PanDown:
        EXPECT_FLOAT_EQ(pane.panY, panY + step);
        EXPECT_FLOAT_EQ(pane.panX, panX);
        EXPECT_EQ(pane.currentPage, page);
        break;
      case Effect::PanLeft:
      case Effect::PanRight:
        EXPECT_FLOAT_EQ(pane.panX, panX + step);
        EXPECT_FLOAT_EQ(pane.panY, panY);
        EXPECT_EQ(pane.currentPage, page);
        break;
      case Effect::NextPage:
        // Page turns are judged by the page number alone; pan and zoom are not compared here.
        EXPECT_EQ(pane.currentPage, page + 1);
        break;
      case Effect::PreviousPage:
        EXPECT_EQ(pane.currentPage, page - 1);
        break;
      case Effect::ZoomIn:
        // The factor does not depend on the size of delta, just on its sign.
        EXPECT_FLOAT_EQ(pane.zoom, zoom * 1.18f);
        EXPECT_EQ(pane.currentPage, page);
        break;
      case Effect::ZoomOut:
        EXPECT_FLOAT_EQ(pane.zoom, zoom / 1.18f);
        EXPECT_EQ(pane.currentPage, page);
        break;
      case Effect::Nothing:
        EXPECT_EQ(pane.currentPage, page);
        EXPECT_FLOAT_EQ(pane.zoom, zoom);
        EXPECT_FLOAT_EQ(pane.panX, panX);
        EXPECT_FLOAT_EQ(pane.panY, panY);
        break;
    }
  }
};

struct WheelCase {
  int modifiers;  // bit 0 Shift, bit 1 Ctrl
  int delta;
  Effect effect;
};

// One setup with the events to try under it. The position in actions is the modifier value, so
// entry 0 is the plain wheel, 1 Shift, 2 Ctrl and 3 both.
struct WheelTable {
  const char* name;
  ViewMode mode;
  bool bookPageTurnWheel;
  std::vector<int> actions;  // empty: the defaults
  std::vector<WheelCase> cases;
};

// In Book mode with bookPageTurnWheel on, the plain wheel turns pages and Shift pans vertically
// whatever is configured, while the two Ctrl combinations keep their configured action. With the
// setting off, or in the other modes tested, the configuration decides. Action values the program
// does not know leave the pane unchanged.
TEST_F(MouseWheel, ActionsPerModifierModeAndSetting) {
  const WheelTable tables[] = {
      {"defaults, single page",
       ViewSinglePage,
       true,
       {},
       {{0, 120, Effect::PanDown},
        {0, -120, Effect::PanUp},
        {1, -120, Effect::NextPage},
        {1, 120, Effect::PreviousPage},
        {2, 120, Effect::ZoomIn},
        {2, -120, Effect::ZoomOut},
        {3, 120, Effect::PanRight},
        {3, -120, Effect::PanLeft}}},
      {"defaults, book with the page-turn wheel",
       ViewBook,
       true,
       {},
       {{0, -120, Effect::NextPage},
        {0, 120, Effect::PreviousPage},
        {1, 120, Effect::PanDown},
        {1, -120, Effect::PanUp},
        {2, 120, Effect::ZoomIn},
        {3, 120, Effect::PanRight}}},
      {"defaults, book without the page-turn wheel",
       ViewBook,
       false,
       {},
       {{0, 120, Effect::PanDown}, {1, -120, Effect::NextPage}, {2, -120, Effect::ZoomOut}}},
      {"configured, single page",
       ViewSinglePage,
       true,
       {WheelZoom, WheelPanHorizontal, WheelPageTurn, WheelPanVertical},
       {{0, 120, Effect::ZoomIn},
        {1, 120, Effect::PanRight},
        {2, -120, Effect::NextPage},
        {3, 120, Effect::PanDown}}},
      {"configured, book with the page-turn wheel: Ctrl keeps its action",
       ViewBook,
       true,
       {WheelZoom, WheelPanHorizontal, WheelPageTurn, WheelZoom},
       {{0, -120, Effect::NextPage},
        {1, 120, Effect::PanDown},
        {2, -120, Effect::NextPage},
        {3, 120, Effect::ZoomIn}}},
      {"independent pages follow the configuration",
       ViewIndependentPages,
       true,
       {},
       {{0, 120, Effect::PanDown}, {1, -120, Effect::NextPage}}},
      {"unknown actions do nothing",
       ViewSinglePage,
       true,
       {7, -1, 4, 100},
       {{0, 120, Effect::Nothing},
        {1, 120, Effect::Nothing},
        {2, 120, Effect::Nothing},
        {3, 120, Effect::Nothing}}},
  };
  for (const WheelTable& table : tables) {
    SCOPED_TRACE(table.name);
    for (const WheelCase& c : table.cases) {
      // Each case starts from page 2 at zoom 1, so a page turn or zoom in one case cannot affect
      // the next. It must come before the settings are written, because it puts them back to their
      // defaults.
      Prepare(table.mode);
      g_settings.bookPageTurnWheel = table.bookPageTurnWheel;
      // An empty list writes nothing and so leaves the default actions in place.
      for (size_t i = 0; i < table.actions.size(); ++i)
        g_settings.wheelActions[i] = table.actions[i];
      ExpectWheel(c.modifiers, c.delta, c.effect);
    }
  }
}

// A quarter notch moves 60 * 30 / 120 = 15 pixels, from 100 to 115. Zoom goes by the sign: deltas
// of 1 and of 1200 both multiply by 1.18 once, and -1 divides by it once.
TEST_F(MouseWheel, FractionalNotchesPanByTheirShareButZoomAWholeStep) {
  Prepare(ViewSinglePage);
  ExpectWheel(0, 30, Effect::PanDown);  // 15 px
  EXPECT_FLOAT_EQ(g_app.panes[0].panY, 115);
  ExpectWheel(2, 1, Effect::ZoomIn);
  ExpectWheel(2, -1, Effect::ZoomOut);
  ExpectWheel(2, 1200, Effect::ZoomIn);
}

// The zoom has to move the pan to hold the point still. The cursor is at pane x 150 with pan 100,
// over page x 50; at zoom 1.18 that point is 59 pixels from the page's left edge, so panX must
// become 150 - 59 = 91.
TEST_F(MouseWheel, ZoomKeepsThePagePointUnderTheCursor) {
  Prepare(ViewIndependentPages);
  RECT rect;
  GetPaneRect(&rect, 1);
  const POINT cursor = {rect.left + 150, 250};
  double beforeX, beforeY;
  PanePointToPage(1, cursor.x - rect.left, cursor.y - rect.top, &beforeX, &beforeY);
  HandleMouseWheel(120, 2, cursor);
  EXPECT_FLOAT_EQ(g_app.panes[1].zoom, 1.18f);
  EXPECT_EQ(g_app.panes[1].zoomMode, ZoomCustomFit);
  // The other pane shows the same document but keeps its own zoom.
  EXPECT_FLOAT_EQ(g_app.panes[0].zoom, 1.0f);
  double afterX, afterY;
  PanePointToPage(1, cursor.x - rect.left, cursor.y - rect.top, &afterX, &afterY);
  // The pan is stored as float, so the page point comes back with a small rounding error.
  EXPECT_NEAR(afterX, beforeX, 1e-3);
  EXPECT_NEAR(afterY, beforeY, 1e-3);
}

TEST_F(MouseWheel, WheelActsOnThePaneUnderTheCursorOrElseTheActivePane) {
  struct Case {
    const char* name;
    int x;
    int activePane;
    int movedPane;
  };
  // Bookmarks shown: panel up to 193, divider at 596..597.
  const Case cases[] = {
      {"over pane 0", 300, 1, 0},        {"over pane 1", 700, 0, 1},
      {"over the left panel", 50, 1, 1}, {"over the left panel", 50, 0, 0},
      {"over the divider", 597, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(ViewIndependentPages);
    // Set after Prepare, which would clear it. The panel moves the panes to the right, and the x
    // values in the table are chosen for that layout.
    g_app.bookmarksVisible = true;
    g_app.activePane = c.activePane;
    HandleMouseWheel(120, 0, POINT{c.x, 300});
    // The moved pane goes from 100 to 160 and the other stays at 100. The wheel does not change
    // which pane is active, even when it acts on the inactive one.
    EXPECT_FLOAT_EQ(g_app.panes[c.movedPane].panY, 160);
    EXPECT_FLOAT_EQ(g_app.panes[1 - c.movedPane].panY, 100);
    EXPECT_EQ(g_app.activePane, c.activePane);
  }
}

// The low word of wParam carries the key flags and the high word the delta. As a WORD, -120 is
// 0xFF88, so the handler must read it back as signed or it would pan the other way by a huge
// distance. The held left button in the third case must not alter the action.
TEST_F(MouseWheel, MessageDecodesDeltaModifiersAndPosition) {
  struct Case {
    WORD keys;
    short delta;
    Effect effect;
  };
  const Case cases[] = {
      {0, -120, Effect::PanUp},
      {MK_SHIFT, -120, Effect::NextPage},
      {MK_CONTROL | MK_LBUTTON, 120, Effect::ZoomIn},
      {MK_SHIFT | MK_CONTROL, -120, Effect::PanLeft},
  };
  for (const Case& c : cases) {
    Prepare(ViewSinglePage);
    const PaneState& pane = g_app.panes[0];
    const int page = pane.currentPage;
    const float panX = pane.panX, panY = pane.panY, zoom = pane.zoom;
    // Without a frame window the position is taken as a client point.
    OnFrameMouseWheel(nullptr, MAKEWPARAM(c.keys, static_cast<WORD>(c.delta)),
                      MAKELPARAM(300, 200));
    SCOPED_TRACE(EffectName(c.effect));
    // Handles the four effects that occur in the table; a new row with another effect needs its
    // own case here, as the default branch checks nothing.
    switch (c.effect) {
      case Effect::PanUp:
        EXPECT_FLOAT_EQ(pane.panY, panY - 60);
        break;
      case Effect::NextPage:
        EXPECT_EQ(pane.currentPage, page + 1);
        break;
      case Effect::ZoomIn:
        EXPECT_FLOAT_EQ(pane.zoom, zoom * 1.18f);
        break;
      case Effect::PanLeft:
        EXPECT_FLOAT_EQ(pane.panX, panX - 60);
        break;
      default:
        break;
    }
  }
}

}  // namespace
