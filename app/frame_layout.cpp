/*
 * Places the frame's child windows and keeps the status bar in step with the active pane.
 * CreateStatusBar runs first and stores the bar and slider in g_app; the other functions cope with
 * a missing bar. LayoutMainFrame then works from the outside in: status bar, find bar, left
 * panels, stamp panel, and finally the panes, which need the sizes settled before them. The
 * splitter range is computed in one place and used for both layout and painting. Two subclass
 * procedures carry slider scrolls and status bar clicks to the frame and keep the keyboard focus
 * there.
 */
#include "app/frame_layout.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cwchar>

#include "app/commands.h"
#include "app/frame_input.h"
#include "app/main_frame.h"
#include "common/frame_refresh.h"
#include "document/app_state.h"
#include "document/document_slot.h"
#include "update/update_check.h"
#include "view/pane_geometry.h"

namespace {

constexpr int kPanelHeaderHeight = 20;
// A panel part lower than this gets no header, leaving all its height to the tree.
constexpr int kMinHeaderPart = 30;
constexpr int kMinPanelPart = 60;
constexpr int kSplitterBand = 3;

bool SlotHasDocument(int pane) { return GetDocumentSlot(pane).document != nullptr; }

// The slider never keeps the focus, so the frame's shortcuts go on working after a click on it.
// Button-up still reaches the default procedure, which the trackbar needs to finish its own thumb
// drag.
LRESULT CALLBACK ZoomSliderSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR, DWORD_PTR frame) {
  switch (message) {
    case WM_LBUTTONUP:
    case WM_SETFOCUS:
      SetFocus(reinterpret_cast<HWND>(frame));
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
      // Swallowed so that a key arriving here cannot move the thumb.
      return 0;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

// The slider's scroll messages go to its parent, the status bar; they are
// passed on to the frame. The third status-bar field is the update notice.
LRESULT CALLBACK StatusBarSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR frame) {
  switch (message) {
    case WM_HSCROLL:
      // lParam must stay the slider's handle, because OnFrameHScroll recognises its message by it.
      return SendMessageW(reinterpret_cast<HWND>(frame), message, wParam, lParam);
    case WM_SETCURSOR:
      if (OnStatusBarSetCursor(window)) return TRUE;
      break;
    case WM_LBUTTONUP:
      OnStatusBarClick(window, reinterpret_cast<HWND>(frame),
                       POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      break;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

// Sets a part's text only when it differs from what the part shows: each
// set repaints the bar.
static void SetStatusText(int part, const wchar_t* text) {
  wchar_t shown[128] = {};
  const LRESULT length = SendMessageW(g_app.statusBar, SB_GETTEXTLENGTHW, part, 0);
  // The low word is the text length. SB_GETTEXTW takes no buffer size, so only a text of up to 127
  // characters plus its null is read back; a longer one is simply replaced.
  if (LOWORD(length) < 128) {
    SendMessageW(g_app.statusBar, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(shown));
    if (wcscmp(shown, text) == 0) return;
  }
  SendMessageW(g_app.statusBar, SB_SETTEXTW, part, reinterpret_cast<LPARAM>(text));
}

}  // namespace

// The bar comes first because the slider is its child, and WS_CLIPCHILDREN keeps the bar from
// painting over the slider. Its size is left at 0, as a status bar sizes itself on WM_SIZE.
void CreateStatusBar(HWND frame, HINSTANCE instance) {
  g_app.statusBar = CreateWindowExW(0, STATUSCLASSNAMEW, L"",
                                    WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | CCS_BOTTOM, 0, 0, 0,
                                    0, frame, nullptr, instance, nullptr);
  if (!g_app.statusBar) return;
  SetWindowSubclass(g_app.statusBar, StatusBarSubclassProc, 1, reinterpret_cast<DWORD_PTR>(frame));
  g_app.zoomSlider =
      CreateWindowExW(0, TRACKBAR_CLASSW, L"", WS_CHILD | WS_VISIBLE | TBS_NOTICKS, 0, 0, 150, 20,
                      g_app.statusBar, reinterpret_cast<HMENU>(IDC_ZOOM_SLIDER), instance, nullptr);
  if (!g_app.zoomSlider) return;
  SendMessageW(g_app.zoomSlider, TBM_SETRANGE, TRUE, MAKELPARAM(0, ZoomSliderMaxPosition()));
  SendMessageW(g_app.zoomSlider, TBM_SETPAGESIZE, 0, 10);
  // Disabled until FrameUpdateStatusBar finds a page in the active pane.
  EnableWindow(g_app.zoomSlider, FALSE);
  SetWindowSubclass(g_app.zoomSlider, ZoomSliderSubclassProc, 1,
                    reinterpret_cast<DWORD_PTR>(frame));
  UpdateStatusBarVersion();
}

void LayoutMainFrame(HWND frame, int width, int height) {
  // The bar ignores these zeros and fits itself to its parent. This has to precede the height
  // query on which the rest of the layout relies.
  if (g_app.statusBar) SendMessageW(g_app.statusBar, WM_SIZE, 0, 0);
  int statusHeight = GetStatusBarHeight();
  int top = g_app.findBarVisible ? kFindBarHeight : 0;
  if (g_app.findBarVisible && g_app.findBar)
    MoveWindow(g_app.findBar, 0, 0, width, kFindBarHeight, TRUE);
  LayoutLeftPanels();
  if (g_app.stampPanelVisible && g_app.stampPanel && g_app.viewMode == ViewSinglePage)
    MoveWindow(g_app.stampPanel, width - g_app.stampPanelWidth, top, g_app.stampPanelWidth,
               height - top - statusHeight, TRUE);
  // Stored before RefitPanes runs. A client area lower than the status bar gives height 0, not a
  // negative one.
  if (frame == g_app.mainWindow)
    g_app.paneAreaSize = SIZE{width, std::max(0, height - statusHeight)};
  UpdateStatusBar();
  // Comes last, once the panels and the pane area are settled. With no page in either pane nothing
  // is refitted here; FrameRelayout does that itself.
  if (frame == g_app.mainWindow && (g_app.panes[0].pdfPage || g_app.panes[1].pdfPage)) RefitPanes();
}

int GetStatusBarHeight() {
  if (!g_app.statusBar) return 0;
  RECT r;
  GetWindowRect(g_app.statusBar, &r);
  return r.bottom - r.top;
}

// Turns the split share into a 3-pixel band, then applies the limits in order. With rows 0 to 700
// and a share of 0.5, s is 350 and the band is [349, 352).
bool GetLeftPanelSplitterRange(int* top, int* bottom) {
  if (!g_app.mainWindow || !g_app.bookmarksVisible || !g_app.bindersPanelVisible) return false;
  RECT client;
  GetClientRect(g_app.mainWindow, &client);
  int columnTop = g_app.findBarVisible ? kFindBarHeight : 0;
  int b = client.bottom - GetStatusBarHeight();
  int s = static_cast<int>(static_cast<float>(b - columnTop) * g_app.leftPanelSplit + 0.5f);
  int splitterTop = columnTop + s - 1;
  if (splitterTop < columnTop + kMinPanelPart) splitterTop = columnTop + kMinPanelPart;
  int lowerTop = splitterTop + kSplitterBand;
  // Applied after the upper panel's minimum, so the lower panel's wins when both do not fit: in a
  // column of 100 the band moves from [60, 63) to [37, 40).
  if (lowerTop > b - kMinPanelPart) lowerTop = b - kMinPanelPart;
  // A column too short for both minimums still gives neither part a
  // negative height.
  if (lowerTop < columnTop + kSplitterBand) lowerTop = columnTop + kSplitterBand;
  if (lowerTop > b) lowerTop = b;
  // Derived from lowerTop, the value that went through every limit, so the band stays exactly 3
  // pixels high.
  if (top) *top = lowerTop - kSplitterBand;
  if (bottom) *bottom = lowerTop;
  return true;
}

void LayoutLeftPanels() {
  if (!g_app.mainWindow || !AnyLeftPanelShown()) return;
  RECT client;
  GetClientRect(g_app.mainWindow, &client);
  int top = g_app.findBarVisible ? kFindBarHeight : 0;
  int bottom = client.bottom - GetStatusBarHeight();
  int width = g_app.leftPanelWidth;
  auto place = [&](HWND header, HWND tree, int partTop, int partBottom) {
    // A part of 50 pixels gets a header of 20 and a tree of 30; one of 25 gets no header and a
    // tree of 25. A negative height counts as 0.
    int p = partBottom - partTop;
    if (p < 0) p = 0;
    int headerHeight = p >= kMinHeaderPart ? kPanelHeaderHeight : 0;
    if (header) MoveWindow(header, 0, partTop, width, headerHeight, TRUE);
    if (tree) MoveWindow(tree, 0, partTop + headerHeight, width, p - headerHeight, TRUE);
  };
  int upperBottom, lowerTop;
  // The main window is known to exist here, so false means that the two panels are not both shown
  // and one takes the whole column.
  if (GetLeftPanelSplitterRange(&upperBottom, &lowerTop)) {
    place(g_app.bookmarksHeader, g_app.bookmarksTree, top, upperBottom);
    place(g_app.binderHeader, g_app.binderTree, lowerTop, bottom);
  } else if (g_app.bookmarksVisible) {
    place(g_app.bookmarksHeader, g_app.bookmarksTree, top, bottom);
  } else {
    place(g_app.binderHeader, g_app.binderTree, top, bottom);
  }
}

void FrameUpdateStatusBar() {
  if (!g_app.statusBar) return;
  RECT client;
  GetClientRect(g_app.statusBar, &client);
  int w = client.right;
  // Laying the parts out and moving the slider each repaint the bar: only
  // when its size changed (a zoom step comes here each time).
  static HWND laidOutBar = nullptr;
  static SIZE laidOutSize = {-1, -1};
  // The handle is compared too, so a newly created bar is laid out even at the old size.
  const bool sized =
      laidOutBar != g_app.statusBar || laidOutSize.cx != w || laidOutSize.cy != client.bottom;
  laidOutBar = g_app.statusBar;
  laidOutSize = {w, client.bottom};
  if (sized) {
    // These are right edges, and -1 runs to the end of the bar. A width of 1000 puts the third at
    // 780; below 538 it stays at 318, keeping that part at least 80 wide.
    int parts[4] = {88, 238, w - 220 > 318 ? w - 220 : 318, -1};
    SendMessageW(g_app.statusBar, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(parts));
  }
  UpdateStatusBarVersion();
  const PaneState& active = g_app.panes[g_app.activePane];
  wchar_t text[96];
  // Adding 0.5 rounds to the nearest percent, so 1.047 shows as 105%.
  swprintf(text, 96, L"  Zoom: %d%%", static_cast<int>(active.zoom * 100.0f + 0.5f));
  SetStatusText(0, text);
  SetStatusText(1, L"");
  if (g_app.zoomSlider) {
    // Spans 90 to 236, inside the second part (88 to 238) with 2 pixels free on each side.
    if (sized) MoveWindow(g_app.zoomSlider, 90, 2, 146, GetStatusBarHeight() - 4, TRUE);
    bool enabled = active.pdfPage != nullptr;
    EnableWindow(g_app.zoomSlider, enabled);
    if (enabled) {
      // Moving the thumb with TBM_SETPOS sends no WM_HSCROLL, so the zoom is not pulled to the
      // rounded position.
      SendMessageW(g_app.zoomSlider, TBM_SETPOS, TRUE, SliderPositionForZoom(active.zoom));
    }
  }
  // The buffer still holds the zoom text; without this, a pane with no document would show it in
  // the page field.
  text[0] = L'\0';
  if (SlotHasDocument(g_app.activePane)) {
    const PaneState& p0 = g_app.panes[0];
    const PaneState& p1 = g_app.panes[1];
    switch (g_app.viewMode) {
      case ViewSinglePage:
        // Two leading tabs make a status bar right-align the text. Page indexes start at 0, hence
        // the + 1.
        swprintf(text, 96, L"\t\tPage %d of %d  ", p0.currentPage + 1, g_app.pageCount);
        break;
      case ViewBook:
      case ViewIndependentPages:
        swprintf(text, 96, L"\t\tL:%d  R:%d  of %d  ", p0.currentPage + 1, p1.currentPage + 1,
                 g_app.pageCount);
        break;
      case ViewTwoDocuments:
        // Each side has its own document here, so each shows its own page count instead of the
        // shared one.
        swprintf(text, 96, L"\t\tL:%d/%d  R:%d/%d  ", p0.currentPage + 1, p0.pageCount,
                 p1.currentPage + 1, p1.pageCount);
        break;
    }
  }
  SetStatusText(2, text);
}
