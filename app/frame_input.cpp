/*
 * Turns the keyboard, wheel, button, slider and drop messages passed on by MainFrameWndProc into
 * actions on a pane. Keys and the zoom slider act on the active pane, while pointer input first
 * looks for the pane under the pointer and each handler has its own fallback. Wheel messages are
 * unpacked, mapped to an action from the settings and then carried out. A pan drag lives in the
 * pane's panDrag from press to release, and taking or releasing the mouse capture is left to the
 * caller. The three slider conversions share one scale with the status bar code, so they must
 * change together.
 */
#include "app/frame_input.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "annotations/markups.h"
#include "annotations/placed_item_editing.h"
#include "annotations/text_drop_input.h"
#include "annotations/tool_windows.h"
#include "app/main_frame.h"
#include "binders/working_documents.h"
#include "common/frame_refresh.h"
#include "document/app_state.h"
#include "document/document_access.h"
#include "document/open_document.h"
#include "document/page_rotations.h"
#include "settings/settings.h"
#include "view/find_bar.h"
#include "view/links_history.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"
#include "view/search.h"
#include "view/text_selection.h"

namespace {

// As the index, this makes DragQueryFileW return the number of dropped files instead of a path.
constexpr UINT kDropFileCount = 0xFFFFFFFF;
// Each slider position multiplies the zoom by this.
constexpr float kZoomSliderStep = 1.18f;

// GetKeyState is negative while the key is down, as of the message being handled, not of the
// moment of the call.
bool CtrlDown() { return GetKeyState(VK_CONTROL) < 0; }
bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }

// Lets the cursor follow Shift without a mouse move.
void RefreshCursor(HWND frame) {
  // The frame as wParam and HTCLIENT as hit test are what OnFrameSetCursor requires before it
  // chooses a cursor.
  SendMessageW(frame, WM_SETCURSOR, reinterpret_cast<WPARAM>(frame),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

// From a panel's tree, Tab only returns the focus to the frame and the active pane stays.
// Otherwise it switches between panes 0 and 1, which Single Page does not offer.
void OnTab(HWND frame) {
  const HWND focus = GetFocus();
  if (focus && (focus == g_app.bookmarksTree || focus == g_app.binderTree)) {
    SetFocus(frame);
    return;
  }
  if (g_app.viewMode == ViewSinglePage) return;
  SetActivePane(1 - g_app.activePane);
  RepaintFrame(false);
}

// L and N: shows the panel when it is hidden, then gives its tree the focus.
void ShowPanelAndFocus(const bool& shown, void (*toggle)(), HWND tree) {
  // A panel whose window this build does not have is not shown.
  if (!tree) return;
  // shown refers to the live g_app flag, so the next test sees the value toggle() has just set.
  // Passed by value it would still be false, and a newly opened panel would not get the focus.
  if (!shown) toggle();
  if (shown && tree) SetFocus(tree);
}

// The pane action of a wheel turn for the modifiers held (bit 0 Shift,
// bit 1 Ctrl).
int WheelActionFor(int modifiers) {
  // In Book with page-turn wheel on, only the plain and the Shift turn are overridden. Ctrl (2)
  // and Ctrl+Shift (3) still take their action from the settings.
  if (g_app.viewMode == ViewBook && g_settings.bookPageTurnWheel) {
    if (modifiers == 0) return WheelPageTurn;
    if (modifiers == 1) return WheelPanVertical;
  }
  return g_settings.wheelActions[modifiers & 3];
}

void SendPanCursorUpdate(HWND frame) {
  if (frame)
    SendMessageW(frame, WM_SETCURSOR, reinterpret_cast<WPARAM>(frame),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

// Stores the mouse position and the pan offset together, because OnPanDragMouseMove computes each
// new offset from this pair and not from the previous move.
void StartPanDrag(int pane, int x, int y) {
  PaneState& state = g_app.panes[pane];
  state.panDrag.panning = true;
  state.panDrag.startMouseX = x;
  state.panDrag.startMouseY = y;
  state.panDrag.startPanX = state.panX;
  state.panDrag.startPanY = state.panY;
}

}  // namespace

// Works in two passes. The first switch holds keys that act with or without Ctrl and the Ctrl
// combinations; a letter pressed without its needed Ctrl breaks out to the second switch, which
// holds the plain letters.
bool OnFrameKeyDown(HWND frame, WPARAM key) {
  const int pane = g_app.activePane;
  PaneState& state = g_app.panes[pane];
  const bool ctrl = CtrlDown();
  switch (key) {
    case VK_SHIFT:
      RefreshCursor(frame);
      OnTextDropShiftChanged();
      return true;
    case VK_TAB:
      OnTab(frame);
      return true;
    case VK_PRIOR:
      GoToPage(pane, state.currentPage - 1, 1);
      return true;
    case VK_NEXT:
      GoToPage(pane, state.currentPage + 1, 0);
      return true;
    case VK_HOME:
      GoToPage(pane, 0, 0);
      return true;
    case VK_END:
      // Page indexes start at 0, so the last of 12 pages is 11.
      GoToPage(pane, GetPanePageCount(pane) - 1, 0);
      return true;
    case VK_UP:
      // A positive step moves the page image down, the same direction as a wheel turn with
      // positive delta.
      PanVerticalStep(pane, static_cast<float>(kPanStep));
      return true;
    case VK_DOWN:
      PanVerticalStep(pane, static_cast<float>(-kPanStep));
      return true;
    case VK_LEFT:
      PanHorizontalStep(pane, static_cast<float>(kPanStep));
      return true;
    case VK_RIGHT:
      PanHorizontalStep(pane, static_cast<float>(-kPanStep));
      return true;
    case VK_OEM_PLUS:
    case VK_ADD:
      ZoomInStep(pane);
      return true;
    case VK_OEM_MINUS:
    case VK_SUBTRACT:
      ZoomOutStep(pane);
      return true;
    case VK_DELETE:
      DeleteSelectedPlacedItem();
      return true;
    case VK_F4:
      if (g_app.viewMode != ViewSinglePage || !g_app.stampPanel || g_readOnlyViewer) return false;
      ToggleStampPanel();
      return true;
    case VK_RETURN:
      if (!g_app.findBarVisible) return false;
      StepSearchResult(ShiftDown() ? -1 : 1);
      return true;
    case VK_ESCAPE:
      // One press closes one thing: a tool window goes first, and the find bar waits for the next
      // Escape.
      if (CloseToolWindowOnEscape()) return true;
      if (!g_app.findBarVisible) return false;
      HideFindBar();
      return true;
    case VK_SPACE:
      // Space counts as handled even when there is nothing to mark. The selection must lie in the
      // active pane, so one left in the other pane is not marked by accident.
      if (g_readOnlyViewer || !g_app.selection.active || g_app.selection.pane != pane) return true;
      if (ctrl)
        StrikeThroughSelection();
      else
        HighlightSelection();
      return true;
    case 'V':
      if (!ctrl) break;
      PasteIntoFindBar();
      return true;
    case VK_BACK:
      if (ShiftDown()) {
        LinkHistoryForward(pane);
      } else {
        LinkHistoryBack(pane);
      }
      return true;
    case 'A':
      if (!ctrl) break;
      SelectAllOnPage(pane);
      return true;
    case 'C':
      if (!ctrl) break;
      if (g_app.selection.active) CopySelectionToClipboard();
      return true;
    case 'R':
      if (ctrl) {
        RotateCurrentPage(pane);
      } else {
        RotateDocument(pane);
      }
      return true;
  }
  // Keeps Ctrl with a plain letter, such as Ctrl+W, from changing the zoom mode or opening a panel
  // below.
  if (ctrl) return false;
  switch (key) {
    case 'A':
      SetPaneZoomMode(pane, ZoomActualSize);
      return true;
    case 'C':
      SetPaneZoomMode(pane, ZoomCustomFit);
      return true;
    case 'F':
      SetPaneZoomMode(pane, ZoomFitPage);
      return true;
    case 'W':
      SetPaneZoomMode(pane, ZoomFitWidth);
      return true;
    case 'L':
      ShowPanelAndFocus(g_app.bindersPanelVisible, ToggleBindersPanel, g_app.binderTree);
      return true;
    case 'N':
      ShowPanelAndFocus(g_app.bookmarksVisible, ToggleBookmarksPanel, g_app.bookmarksTree);
      return true;
  }
  return false;
}

bool OnFrameKeyUp(HWND frame, WPARAM key) {
  if (key != VK_SHIFT) return false;
  RefreshCursor(frame);
  OnTextDropShiftChanged();
  return true;
}

// Position 10 gives 0.2 * 1.18^10, about 1.05. Position 20 would give about 5.48 and is held to
// 5.0.
float ZoomForSliderPosition(int position) {
  const float target = kMinZoom * std::pow(kZoomSliderStep, static_cast<float>(position));
  return std::clamp(target, kMinZoom, kMaxZoom);
}

// Adding 0.5 before the cast rounds to the nearest position, as the logarithm is not negative from
// kMinZoom up. Zoom 1.0 gives 9.72 and so position 10, although that position's own zoom is about
// 1.05.
int SliderPositionForZoom(float zoom) {
  return static_cast<int>(std::log(zoom / kMinZoom) / std::log(kZoomSliderStep) + 0.5f);
}

// ln 25 / ln 1.18 is about 19.45, so the last position is 20; rounding down would leave the
// largest zoom out of the slider's reach.
int ZoomSliderMaxPosition() {
  return static_cast<int>(std::ceil(std::log(kMaxZoom / kMinZoom) / std::log(kZoomSliderStep)));
}

// The slider is a child of the status bar, whose subclass procedure forwards the scroll message
// here with lParam unchanged.
bool OnFrameHScroll(LPARAM lParam) {
  const HWND source = reinterpret_cast<HWND>(lParam);
  if (!source || source != g_app.zoomSlider) return false;
  const int position = static_cast<int>(SendMessageW(source, TBM_GETPOS, 0, 0));
  const int pane = g_app.activePane;
  const PaneState& state = g_app.panes[pane];
  // Still reported as handled, since the message was the slider's. The zoom test also protects the
  // division below.
  if (!state.pdfPage || state.zoom <= 0) return true;
  const float target = ZoomForSliderPosition(position);
  // The call takes a factor, not a target: from zoom 1.0, position 12 (about 1.46) passes 1.46.
  // The point is in pane coordinates, the pan offset plus half the bitmap.
  ZoomPaneAroundPoint(pane, target / state.zoom,
                      static_cast<int>(state.panX + state.bitmapWidth / 2),
                      static_cast<int>(state.panY + state.bitmapHeight / 2));
  return true;
}

DroppedPathResult ReadDroppedPath(HDROP drop, UINT index, std::wstring* path) {
  path->clear();
  if (!drop || index >= DragQueryFileW(drop, kDropFileCount, nullptr, 0))
    return DroppedPathResult::kNone;
  const UINT length = DragQueryFileW(drop, index, nullptr, 0);
  if (length == 0) return DroppedPathResult::kNone;
  // The length leaves out the terminating null, hence the extra element and the length + 1 passed
  // as buffer size.
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
  const UINT copied = DragQueryFileW(drop, index, buffer.data(), length + 1);
  path->assign(buffer.data(), std::min(copied, length));
  // MAX_PATH counts the null, so 259 characters are the longest kOk path. A longer one is still
  // returned whole.
  return length >= MAX_PATH ? DroppedPathResult::kTooLong : DroppedPathResult::kOk;
}

void OnFrameDropFiles(HWND frame, HDROP drop) {
  std::wstring path;
  if (ReadDroppedPath(drop, 0, &path) != DroppedPathResult::kNone) {
    POINT point = {0, 0};
    DragQueryPoint(drop, &point);
    int pane = HitTestPaneAtX(point.x);
    if (pane < 0) pane = 0;
    if (IsIconic(frame)) ShowWindow(frame, SW_RESTORE);
    SetForegroundWindow(frame);
    // The open refuses a path of 260 characters or more with its message;
    // the path reaches it whole.
    if (OpenDocumentInPane(path.c_str(), pane, kRegisterOrdinary, true, nullptr)) {
      // The further files are listed in Working Documents, not opened.
      std::vector<std::wstring> further;
      // Only kNone ends the loop, so over-long further paths are listed as well.
      for (UINT i = 1; ReadDroppedPath(drop, i, &path) != DroppedPathResult::kNone; ++i)
        further.push_back(path);
      AddFurtherDroppedFiles(further);
    }
  }
  // Must come last, because it frees the handle from which the point and all the paths are read.
  if (drop) DragFinish(drop);
}

void HandleMouseWheel(int delta, int modifiers, POINT client) {
  int pane = HitTestPaneAtX(client.x);
  if (pane < 0) pane = g_app.activePane;
  // Pan steps scale with the turn, so half a notch pans half of kPanStep. Page turns and zoom use
  // only the sign of delta and take one step per message.
  const float notches = static_cast<float>(delta) / kWheelNotch;
  const PaneState& state = g_app.panes[pane];
  switch (WheelActionFor(modifiers)) {
    case WheelPageTurn:
      if (delta > 0)
        GoToPage(pane, state.currentPage - 1, 1);
      else
        GoToPage(pane, state.currentPage + 1, 0);
      break;
    case WheelPanVertical:
      PanVerticalStep(pane, notches * kPanStep);
      break;
    case WheelPanHorizontal:
      PanHorizontalStep(pane, notches * kPanStep);
      break;
    case WheelZoom: {
      RECT rect;
      GetPaneRect(&rect, pane);
      // Zooms about the pointer, converted from client to pane coordinates: client x 700 in a pane
      // starting at 500 becomes 200.
      ZoomPaneAroundPoint(pane, delta > 0 ? kZoomStepIn : kZoomStepOut, client.x - rect.left,
                          client.y - rect.top);
      break;
    }
    default:
      break;
  }
}

void OnFrameMouseWheel(HWND frame, WPARAM wParam, LPARAM lParam) {
  const int delta = static_cast<short>(HIWORD(wParam));
  const WORD keys = GET_KEYSTATE_WPARAM(wParam);
  const int modifiers = ((keys & MK_SHIFT) ? 1 : 0) + ((keys & MK_CONTROL) ? 2 : 0);
  // Wheel messages carry screen coordinates, which are negative on a monitor left of or above the
  // primary one. The casts to short keep that sign, and ScreenToClient then makes them client
  // pixels.
  POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  if (frame) ScreenToClient(frame, &point);
  HandleMouseWheel(delta, modifiers, point);
}

void BeginPanDrag(int pane, int x, int y) {
  // g_app.panes has two entries, so a failed hit test (-1) must not reach StartPanDrag.
  if (pane < 0 || pane > 1) return;
  StartPanDrag(pane, x, y);
}

void OnMiddleButtonDown(HWND frame, int x, int y) {
  if (frame && GetFocus() != frame) SetFocus(frame);
  const int pane = HitTestPaneAtX(x);
  if (pane < 0) return;
  SetActivePane(pane);
  StartPanDrag(pane, x, y);
  // Sent after the drag has started, so that the cursor choice already finds a pan running.
  SendPanCursorUpdate(frame);
  if (g_app.viewMode != ViewSinglePage) RepaintFrame(false);
}

bool OnPanDragMouseMove(int x, int y) {
  bool moved = false;
  for (int pane = 0; pane < 2; ++pane) {
    PaneState& state = g_app.panes[pane];
    if (!state.panDrag.panning || !state.bitmap) continue;
    moved = true;
    // Measured from the start of the drag: an offset of 40 with the mouse moved from 300 to 320
    // becomes 60. Clamping one move therefore adds no error to the next.
    state.panX = state.panDrag.startPanX + static_cast<float>(x - state.panDrag.startMouseX);
    state.panY = state.panDrag.startPanY + static_cast<float>(y - state.panDrag.startMouseY);
    if (AdvancePageOnPanScroll(pane)) {
      // The drag restarts from the pane's present offset and this mouse position. With the old
      // start values the next move would overwrite the offset just set.
      StartPanDrag(pane, x, y);
    } else {
      ClampPanOffsets(pane);
      RepaintFrame(false);
    }
  }
  return moved;
}

// Can be called repeatedly: releasing the capture brings WM_CAPTURECHANGED, whose handler calls
// this again and finds nothing left to end.
bool EndPanDrags() {
  bool ended = false;
  for (PaneState& state : g_app.panes) {
    if (state.panDrag.panning) ended = true;
    state.panDrag.panning = false;
  }
  return ended;
}

void OnMiddleButtonUp(HWND frame) {
  if (EndPanDrags()) SendPanCursorUpdate(frame);
}

void OnHistoryXButton(WPARAM wParam, LPARAM lParam) {
  // Unlike the wheel message, this one already carries client coordinates.
  int pane = HitTestPaneAtX(GET_X_LPARAM(lParam));
  if (pane < 0) pane = g_app.activePane;
  const WORD button = GET_XBUTTON_WPARAM(wParam);
  if (button == XBUTTON1)
    LinkHistoryBack(pane);
  else if (button == XBUTTON2)
    LinkHistoryForward(pane);
}
