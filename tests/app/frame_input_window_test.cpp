// Keys and the zoom slider of the real frame window.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <functional>
#include <optional>
#include <string>

#include "app/commands.h"
#include "app/main_frame.h"
#include "app/frame_fixture.h"
#include "document/app_state.h"
#include "support/pdf_fixtures.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"

namespace app_input_test {
namespace {

// Drives the frame with keys, menu commands and slider scrolls and checks the pane's page, zoom
// and pan, and what the status bar and the slider show for them. Input goes in through KeyDown,
// Command or ScrollTo, and the results are read straight from g_app. Expected fit zooms are worked
// out from the pane's present size, so they do not depend on one fixed window size. Many of the
// tables are sequences in which a step starts from the state the step before it left, so their
// order matters. kFit is the share of the pane that a fitted page fills.
constexpr float kFit = 0.96f;

int PaneWidth(int pane) {
  RECT rect;
  GetPaneRect(&rect, pane);
  return rect.right - rect.left;
}

int PaneHeight(int pane) {
  RECT rect;
  GetPaneRect(&rect, pane);
  return rect.bottom - rect.top;
}

// The text of a part of the status bar.
std::wstring StatusText(int part) {
  wchar_t text[128] = {};
  const LRESULT length = SendMessageW(g_app.statusBar, SB_GETTEXTLENGTHW, part, 0);
  // SB_GETTEXTW is not told the size of the buffer, so the length is checked first. 127 characters
  // and the terminating null are the most that fit.
  if (LOWORD(length) >= 128) return L"<too long>";
  SendMessageW(g_app.statusBar, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(text));
  return text;
}

std::wstring ZoomText(float zoom) {
  wchar_t text[32];
  // Adding 0.5 before the cast rounds to the nearest percent: a zoom of 0.727 gives 73.2 and so
  // 73%.
  swprintf(text, 32, L"  Zoom: %d%%", static_cast<int>(zoom * 100.0f + 0.5f));
  return text;
}

class FrameKeys : public FrameTest {
 protected:
  void OpenFivePages() { ASSERT_TRUE(Open(WritePdf(L"five.pdf", 5))); }
  PaneState& pane(int index = 0) { return g_app.panes[index]; }
  void Command(int id) {
    SendMessageW(frame(), WM_COMMAND, id, 0);
    Pump();
  }
  int SliderPosition() {
    return static_cast<int>(SendMessageW(g_app.zoomSlider, TBM_GETPOS, 0, 0));
  }
};

TEST_F(FrameKeys, PageKeysWalkThroughTheDocument) {
  OpenFivePages();
  struct Step {
    WPARAM key;
    int page;
  };
  // Pages count from 0, so the last of five is 4. The second VK_NEXT at page 4 and the VK_PRIOR at
  // page 0 check that the ends hold and do not wrap round.
  const Step steps[] = {{VK_NEXT, 1},  {VK_NEXT, 2}, {VK_END, 4},   {VK_NEXT, 4},
                        {VK_PRIOR, 3}, {VK_HOME, 0}, {VK_PRIOR, 0}, {VK_END, 4}};
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "key " << step.key);
    KeyDown(step.key);
    EXPECT_EQ(pane().currentPage, step.page);
    EXPECT_NE(pane().pdfPage, nullptr);
  }
}

TEST_F(FrameKeys, PageUpShowsTheBottomOfATallPageAndPageDownItsTop) {
  OpenFivePages();
  KeyDown('W');  // Fit Width: a Letter page is taller than the pane
  KeyDown(VK_NEXT);
  KeyDown(VK_NEXT);
  ASSERT_EQ(pane().currentPage, 2);
  const float height = pane().zoom * static_cast<float>(fixtures::kPageHeight);
  // The 16 is the 8 pixel gap above and below the page. Only a page taller than what is left has a
  // top and a bottom position that differ.
  ASSERT_GT(height, PaneHeight(0) - 16);
  EXPECT_FLOAT_EQ(pane().panY, 8.0f);
  KeyDown(VK_PRIOR);
  ASSERT_EQ(pane().currentPage, 1);
  // The page's bottom edge stands 8 pixels above the pane's. With a pane 600 high and a page 900
  // high, panY is 600 - 900 - 8 = -308, which puts the bottom edge at 592.
  EXPECT_NEAR(pane().panY, PaneHeight(0) - height - 8.0f, 0.5f);
}

TEST_F(FrameKeys, ZoomModeLetters) {
  OpenFivePages();
  const double w = fixtures::kPageWidth, h = fixtures::kPageHeight;
  const float fitWidth = static_cast<float>(PaneWidth(0) / w * static_cast<double>(kFit));
  // The tighter direction decides. In a pane of 800 by 600 a page of 612 by 792 gives ratios of
  // 1.307 and 0.758, so the zoom is 0.758 * 0.96, about 0.727.
  const float fitPage =
      static_cast<float>(std::min(PaneWidth(0) / w, PaneHeight(0) / h) * static_cast<double>(kFit));
  struct Step {
    WPARAM key;
    ZoomMode mode;
    float zoom;
  };
  const Step steps[] = {
      {'A', ZoomActualSize, 1.0f},
      {'W', ZoomFitWidth, fitWidth},
      {'C', ZoomCustomFit, fitWidth},  // Custom Fit keeps the zoom
      {'F', ZoomFitPage, fitPage},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(static_cast<char>(step.key));
    KeyDown(step.key);
    EXPECT_EQ(pane().zoomMode, step.mode);
    EXPECT_NEAR(pane().zoom, step.zoom, 1e-4);
  }
}

TEST_F(FrameKeys, LettersWithCtrlLeaveZoomAndPanelsAlone) {
  OpenFivePages();
  // Fit Width is neither the mode a document opens in nor one that the letters below select, so a
  // letter that took effect in spite of Ctrl would change it.
  KeyDown('W');
  HeldKeys ctrl({VK_CONTROL});
  for (WPARAM key : {'A', 'C', 'F', 'L', 'N'}) {
    SCOPED_TRACE(static_cast<char>(key));
    KeyDown(key);
    EXPECT_EQ(pane().zoomMode, ZoomFitWidth);
    EXPECT_FALSE(g_app.bindersPanelVisible);
    EXPECT_FALSE(g_app.bookmarksVisible);
  }
}

TEST_F(FrameKeys, PlusAndMinusStepTheZoomInCustomFit) {
  OpenFivePages();
  // Actual Size gives the steps an exact start of 1.0. From there the zoom goes to 1.18, 1.3924,
  // back to 1.18 and back to 1.0.
  KeyDown('A');
  struct Step {
    WPARAM key;
    float zoom;
  };
  const Step steps[] = {
      {VK_OEM_PLUS, 1.18f}, {VK_ADD, 1.18f * 1.18f}, {VK_OEM_MINUS, 1.18f}, {VK_SUBTRACT, 1.0f}};
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "key " << step.key);
    KeyDown(step.key);
    EXPECT_NEAR(pane().zoom, step.zoom, 1e-4);
    EXPECT_EQ(pane().zoomMode, ZoomCustomFit);
  }
}

TEST_F(FrameKeys, KeysActOnTheActivePane) {
  OpenFivePages();
  SetViewMode(ViewIndependentPages);
  SetActivePane(1);
  const float zoom0 = pane(0).zoom;
  KeyDown(VK_NEXT);
  KeyDown(VK_OEM_PLUS);
  EXPECT_EQ(pane(1).currentPage, 1);
  EXPECT_EQ(pane(0).currentPage, 0);
  EXPECT_FLOAT_EQ(pane(0).zoom, zoom0);
  EXPECT_EQ(pane(1).zoomMode, ZoomCustomFit);
  EXPECT_EQ(pane(0).zoomMode, ZoomFitPage);
}

TEST_F(FrameKeys, ArrowKeysPanBySixtyPixelsWithinTheClamp) {
  OpenFivePages();
  KeyDown('W');
  const float x0 = pane().panX, y0 = pane().panY;
  struct Step {
    WPARAM key;
    float dx, dy;
  };
  // dx and dy are measured from the starting position, not from the step before: two presses of
  // Down give -120, and the Up after them brings it back to -60.
  const Step steps[] = {{VK_DOWN, 0, -60},  {VK_DOWN, 0, -120}, {VK_UP, 0, -60},
                        {VK_LEFT, 60, -60}, {VK_RIGHT, 0, -60}, {VK_RIGHT, -60, -60}};
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "key " << step.key);
    KeyDown(step.key);
    EXPECT_FLOAT_EQ(pane().panX, x0 + step.dx);
    EXPECT_FLOAT_EQ(pane().panY, y0 + step.dy);
  }
  // Up far enough: the page stops with 80 pixels still in the pane.
  for (int i = 0; i < 30; ++i) KeyDown(VK_UP);
  // In a pane 600 high panY stops at 520, though thirty presses of 60 pixels could move the page
  // by 1800.
  EXPECT_FLOAT_EQ(pane().panY, static_cast<float>(PaneHeight(0) - 80));
  EXPECT_EQ(pane().currentPage, 0) << "Pan Scroll is off";
}

TEST_F(FrameKeys, DownAndUpTurnPagesWithPanScroll) {
  OpenFivePages();
  KeyDown('W');
  g_app.panScroll = true;
  // The limit of 100 presses makes a page that never turns fail at the ASSERT below, where an open
  // loop would hang.
  for (int i = 0; i < 100 && pane().currentPage == 0; ++i) KeyDown(VK_DOWN);
  ASSERT_EQ(pane().currentPage, 1);
  // The page turned to comes in from below, with its top three quarters of the way down the pane:
  // at 450 when the pane is 600 high.
  EXPECT_FLOAT_EQ(pane().panY, 0.75f * static_cast<float>(PaneHeight(0)));
  for (int i = 0; i < 100 && pane().currentPage == 1; ++i) KeyDown(VK_UP);
  EXPECT_EQ(pane().currentPage, 0);
  for (int i = 0; i < 40; ++i) KeyDown(VK_RIGHT);
  EXPECT_EQ(pane().currentPage, 0) << "Left and Right never turn pages";
}

TEST_F(FrameKeys, TabSwitchesThePaneOnlyOutsideSinglePage) {
  OpenFivePages();
  KeyDown(VK_TAB);
  EXPECT_EQ(g_app.activePane, 0);
  SetViewMode(ViewIndependentPages);
  KeyDown(VK_TAB);
  EXPECT_EQ(g_app.activePane, 1);
  KeyDown(VK_TAB);
  EXPECT_EQ(g_app.activePane, 0);
}

TEST_F(FrameKeys, SinglePageMakesTheShownPaneActive) {
  OpenFivePages();
  for (int mode : {IDM_MODE_BOOK, IDM_MODE_INDEPENDENT_PAGES, IDM_MODE_TWO_DOCUMENTS}) {
    SCOPED_TRACE(mode);
    Command(mode);
    // Tab makes pane 1 active, the one that Single Page then takes off the screen. If it stayed
    // active, the 'A' below would zoom a pane nobody sees.
    KeyDown(VK_TAB);
    ASSERT_EQ(g_app.activePane, 1);
    Command(IDM_MODE_SINGLE_PAGE);  // F5
    EXPECT_EQ(g_app.activePane, 0);
    // Keys and the status bar now belong to the pane on screen.
    KeyDown('A');
    EXPECT_EQ(pane(0).zoomMode, ZoomActualSize);
    EXPECT_EQ(StatusText(0), L"  Zoom: 100%");
    // Back to Fit Page, so that 'A' has a zoom to change in the next round too.
    KeyDown('F');
  }
}

// Whatever re-fits the panes changes a fitted zoom: the status bar and the
// slider show the new one.
TEST_F(FrameKeys, TheStatusBarFollowsTheZoomOfEveryRefit) {
  OpenFivePages();
  ASSERT_NE(g_app.zoomSlider, nullptr);
  struct Change {
    const char* name;
    int mode;
    WPARAM zoomKey;
    std::function<void()> apply;
  };
  const int y = 300;
  // The order matters: hiding the find bar needs the bar that the entry before it showed, and
  // Equal Panes needs the divider that the drag moved off centre. The zoom key fits the change,
  // 'W' where the pane's width changes and 'F' where the find bar takes or gives back height.
  const Change changes[] = {
      {"window resize", IDM_MODE_SINGLE_PAGE, 'W', [&] { ResizeClient(760, 640); }},
      {"find bar shown", IDM_MODE_SINGLE_PAGE, 'F', [&] { Command(IDM_EDIT_FIND); }},
      {"find bar hidden", IDM_MODE_SINGLE_PAGE, 'F', [&] { KeyDown(VK_ESCAPE); }},
      {"divider drag", IDM_MODE_INDEPENDENT_PAGES, 'W',
       [&] {
         // Read inside the lambda, because the divider's place is wanted after the entry's view
         // mode has been set.
         const int x = GetPaneDividerX();
         Drag(x, y, x - 100, y);
       }},
      {"Equal Panes", IDM_MODE_INDEPENDENT_PAGES, 'W', [&] { Command(IDM_VIEW_EQUAL_PANES); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    Command(change.mode);
    KeyDown(change.zoomKey);
    const float before = pane().zoom;
    change.apply();
    EXPECT_NE(pane().zoom, before) << "the change must move the fitted zoom";
    EXPECT_EQ(StatusText(0), ZoomText(pane().zoom));
    // The slider counts zoom steps of 1.18 up from 0.2, rounded to the nearest. A zoom of 1.0
    // gives log(5) / log(1.18) = 9.72 and so position 10.
    EXPECT_EQ(SliderPosition(),
              static_cast<int>(std::log(pane().zoom / 0.2f) / std::log(1.18f) + 0.5f));
  }
}

TEST_F(FrameKeys, APanScrollTurnToAPageThatCannotLoadLeavesNoOldPageOnScreen) {
  // The page tree counts two pages and holds one.
  const std::string pdf = fixtures::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
  });
  ASSERT_TRUE(Open(WriteTextFile(L"missing-page.pdf", pdf)));
  ASSERT_EQ(g_app.pageCount, 2);
  KeyDown('W');
  Command(IDM_VIEW_PAN_SCROLL);
  ASSERT_TRUE(g_app.panScroll);
  // The loop watches currentPage, which moves on to the second page even though that page cannot
  // be loaded.
  for (int i = 0; i < 100 && pane().currentPage == 0; ++i) KeyDown(VK_DOWN);
  ASSERT_EQ(pane().currentPage, 1);
  EXPECT_EQ(pane().pdfPage, nullptr);
  EXPECT_EQ(pane().bitmap, nullptr) << "the first page's bitmap stayed";
  // The status bar counts pages from 1, so currentPage 1 reads as page 2. The two leading tabs
  // make the control align the text to the right.
  EXPECT_EQ(StatusText(2), L"\t\tPage 2 of 2  ");
}

TEST_F(FrameKeys, TabInATreeOnlyReturnsTheFocus) {
  if (!g_app.bookmarksTree) GTEST_SKIP() << "the frame has no bookmarks tree yet";
  OpenFivePages();
  // With two panes a Tab could switch to the other one, so activePane staying 0 shows that the key
  // was used up by moving the focus.
  SetViewMode(ViewIndependentPages);
  ToggleBookmarksPanel();
  SetFocus(g_app.bookmarksTree);
  ASSERT_EQ(GetFocus(), g_app.bookmarksTree);
  KeyDown(VK_TAB);
  EXPECT_EQ(GetFocus(), frame());
  EXPECT_EQ(g_app.activePane, 0);
}

// A child window standing in for a panel the frame does not create yet.
struct StandInPanel {
  // Writes the new window straight into the frame's own field, so the frame takes it for its
  // panel. The field must outlive this object, since the destructor writes to it again.
  explicit StandInPanel(HWND* field, HWND parent) : field_(field) {
    *field_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr,
                              nullptr);
  }
  // Setting the field back to null matters as much as destroying the window: code that tests it
  // for null would otherwise use a dead handle.
  ~StandInPanel() {
    DestroyWindow(*field_);
    *field_ = nullptr;
  }
  HWND* field_;
};

TEST_F(FrameKeys, LAndNShowTheirPanelButNeverHideIt) {
  struct Case {
    WPARAM key;
    bool* shown;
    HWND* tree;
  };
  const Case cases[] = {{'L', &g_app.bindersPanelVisible, &g_app.binderTree},
                        {'N', &g_app.bookmarksVisible, &g_app.bookmarksTree}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<char>(c.key));
    ASSERT_FALSE(*c.shown);
    // The bookmarks tree is the frame's own; the binder tree is stood in.
    std::optional<StandInPanel> standIn;
    if (!*c.tree) {
      KeyDown(c.key);
      EXPECT_FALSE(*c.shown) << "no panel without its window";
      standIn.emplace(c.tree, frame());
    }
    KeyDown(c.key);
    EXPECT_TRUE(*c.shown);
    // The focus is taken away first, so that finding it in the tree afterwards is the work of the
    // second press.
    SetFocus(frame());
    KeyDown(c.key);
    EXPECT_TRUE(*c.shown) << "a second press keeps the panel";
    EXPECT_EQ(GetFocus(), *c.tree);
  }
}

TEST_F(FrameKeys, F4TogglesTheStampPanelInSinglePageOnly) {
  ASSERT_NE(g_app.stampPanel, nullptr) << "the frame's own panel";
  KeyDown(VK_F4);
  EXPECT_TRUE(g_app.stampPanelVisible);
  EXPECT_TRUE(IsWindowVisible(g_app.stampPanel));
  KeyDown(VK_F4);
  EXPECT_FALSE(g_app.stampPanelVisible);
  EXPECT_FALSE(IsWindowVisible(g_app.stampPanel));
  // The panel is hidden at this point, so if F4 worked in Book mode it would show it.
  SetViewMode(ViewBook);
  KeyDown(VK_F4);
  EXPECT_FALSE(g_app.stampPanelVisible);
}

TEST_F(FrameKeys, KeysWithoutADocumentChangeNothing) {
  for (WPARAM key : {VK_PRIOR, VK_NEXT, VK_HOME, VK_END, VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT,
                     VK_OEM_PLUS, VK_ADD, VK_OEM_MINUS, VK_SUBTRACT, VK_TAB, VK_SHIFT}) {
    SCOPED_TRACE(testing::Message() << "key " << key);
    KeyDown(key);
    EXPECT_EQ(pane().currentPage, 0);
    EXPECT_EQ(pane().pdfPage, nullptr);
    EXPECT_FLOAT_EQ(pane().zoom, 1.0f);
    EXPECT_FLOAT_EQ(pane().panY, 0.0f);
  }
}

class ZoomSlider : public FrameKeys {
 protected:
  void SetUp() override {
    FrameKeys::SetUp();
    ASSERT_NE(g_app.zoomSlider, nullptr);
  }
  // Moves the slider and sends the scroll it reports, to target.
  void ScrollTo(int position, HWND target = nullptr) {
    // TBM_SETPOS moves the thumb without notifying the parent, so the WM_HSCROLL that a user's
    // drag would cause is sent by hand. Its lParam has to be the slider's handle, by which the
    // receiver tells whose scroll it is.
    SendMessageW(g_app.zoomSlider, TBM_SETPOS, TRUE, position);
    SendMessageW(target ? target : frame(), WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position),
                 reinterpret_cast<LPARAM>(g_app.zoomSlider));
    Pump();
  }
  int SliderPosition() {
    return static_cast<int>(SendMessageW(g_app.zoomSlider, TBM_GETPOS, 0, 0));
  }
};

TEST_F(ZoomSlider, PositionSetsTheZoomOfTheActivePane) {
  OpenFivePages();
  struct Step {
    int position;
    float zoom;
    int shownAfter;
  };
  // Position 10 gives 0.2 * 1.18^10, about 1.05. Position 20 would give about 5.48 and is held at
  // 5.0; turned back into a position that is log(25) / log(1.18) = 19.4, so the slider moves
  // itself to 19.
  const Step steps[] = {
      {10, 0.2f * std::pow(1.18f, 10.0f), 10},
      {20, 5.0f, 19},  // the maximum, which the status bar shows at 19
      {0, 0.2f, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.position);
    ScrollTo(step.position);
    EXPECT_NEAR(pane().zoom, step.zoom, 1e-4);
    EXPECT_EQ(pane().zoomMode, ZoomCustomFit);
    EXPECT_EQ(SliderPosition(), step.shownAfter);
  }
}

TEST_F(ZoomSlider, ScrollReachesTheFrameThroughTheStatusBar) {
  OpenFivePages();
  // The scroll goes to the status bar and not to the frame, so the zoom changes only if the
  // message is passed on.
  ScrollTo(12, g_app.statusBar);
  EXPECT_NEAR(pane().zoom, 0.2f * std::pow(1.18f, 12.0f), 1e-4);
}

TEST_F(ZoomSlider, ScrollsOfOtherControlsAndPanesWithoutAPageAreIgnored) {
  ScrollTo(15);
  EXPECT_FLOAT_EQ(pane().zoom, 1.0f) << "no page";
  OpenFivePages();
  const float zoom = pane().zoom;
  // A valid thumb position from the wrong control: position 3 would change the zoom if the handle
  // in lParam were not looked at.
  SendMessageW(frame(), WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 3),
               reinterpret_cast<LPARAM>(g_app.statusBar));
  // A null lParam is what a window's own standard scroll bar sends, as opposed to a control.
  SendMessageW(frame(), WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), 0);
  EXPECT_FLOAT_EQ(pane().zoom, zoom);
  EXPECT_EQ(pane().zoomMode, ZoomFitPage);
}

}  // namespace
}  // namespace app_input_test
