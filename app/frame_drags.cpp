/*
 * Handles mouse drags of the frame's three movable edges (the split between the left panels, the
 * left column's right edge and the divider between the panes) and picks the cursor over the frame.
 * A drag runs from BeginFrameDrag through MoveFrameDrag to EndFrameDrag, or to
 * OnFrameCaptureChanged when the mouse capture is lost. Drag flags, start values and resulting
 * sizes live in g_app, and the clamp functions bound the sizes before they are stored. Press and
 * cursor share the same hit tests, so the shape shown matches the drag a press would start.
 */
#include "app/frame_drags.h"

#include <algorithm>

#include "annotations/placed_item_editing.h"
#include "annotations/text_drop_input.h"
#include "app/main_frame.h"
#include "document/app_state.h"
#include "settings/settings.h"
#include "view/pane_geometry.h"

namespace {

// RDW_UPDATENOW paints before the call returns, so the panels keep up with the mouse during a
// drag.
constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW;

int LeftEdge() { return AnyLeftPanelShown() ? g_app.leftPanelWidth + kSplitterGap : 0; }

bool AnyPanRunning() { return g_app.panes[0].panDrag.panning || g_app.panes[1].panDrag.panning; }

}  // namespace

bool HitTestLeftPanelSplitter(int x, int y) {
  int top, bottom;
  if (!GetLeftPanelSplitterRange(&top, &bottom)) return false;
  // The band is one pixel taller at both ends: a range of 200 to 203 is hit from y 199 to 204.
  return x >= 0 && x < g_app.leftPanelWidth && y >= top - 1 && y <= bottom + 1;
}

bool HitTestLeftPanelEdge(int x) {
  if (!AnyLeftPanelShown()) return false;
  const int w = g_app.leftPanelWidth;
  return x >= w - 1 && x <= w + kSplitterGap + 1;
}

bool HitTestPaneDivider(int x) {
  if (g_app.viewMode == ViewSinglePage) return false;
  const int divider = GetPaneDividerX();
  return x >= divider - 1 && x < divider + kPaneDividerWidth + 1;
}

bool IsPaneDividerDraggable() {
  if (g_app.viewMode == ViewSinglePage) return false;
  // In book mode with equalized panes the divider cannot be dragged, so it gets neither a drag nor
  // a sizing cursor.
  return !(g_app.viewMode == ViewBook && g_settings.bookEqualizePanes);
}

// Later limits win over earlier ones: the minimum width beats the upper limit and the window
// share, and maxWidth beats the minimum. A maxWidth of -5 therefore ends as 0.
int ClampLeftPanelWidth(int width, int clientWidth, int maxWidth) {
  const int share = static_cast<int>(static_cast<float>(clientWidth) * kMaxLeftPanelShare);
  int result = std::max(kMinLeftPanelWidth, std::min({width, kMaxLeftPanelWidth, share}));
  // However narrow the window, the panes keep a width of at least 0.
  result = std::min(result, maxWidth);
  return std::max(result, 0);
}

// The widest left column that still leaves the panes room. The result can be negative in a narrow
// window; ClampLeftPanelWidth turns that into 0.
int MaxLeftPanelWidthForPanes(int clientWidth) {
  if (g_app.viewMode == ViewSinglePage) {
    int right = clientWidth;
    if (g_app.stampPanelVisible) right -= g_app.stampPanelWidth + kSplitterGap;
    return right - kSplitterGap;
  }
  // A fixed divider ends pane 0.
  if (g_app.paneDividerPos != 0) return g_app.paneDividerPos - kSplitterGap;
  // A centred divider splits what the column leaves: with L the column's
  // right edge, pane 1 is ceil((clientWidth - L) / 2) - 2 wide, which stays
  // at least 0 while clientWidth - L >= 3.
  return clientWidth - kSplitterGap - (kPaneDividerWidth + 1);
}

// Keeps both parts at least kMinLeftPanelPart high: if that were 100, a column of 400 would hold
// the ratio between 0.25 and 0.75. The height must not be 0, since it is divided by; MoveFrameDrag
// leaves short columns out before calling.
float ClampLeftPanelSplit(float ratio, int columnHeight) {
  const float h = static_cast<float>(columnHeight);
  ratio = std::max(ratio, static_cast<float>(kMinLeftPanelPart) / h);
  return std::min(ratio, 1.0f - static_cast<float>(kMinLeftPanelPart) / h);
}

// The limits are applied from weakest to strongest: the reserve on the right, the minimum width of
// pane 0, the window's right side and, last, the left edge.
int ClampPaneDividerPos(int position, int clientWidth, int leftEdge) {
  int d = std::min(position, clientWidth - kDividerRightReserve);
  d = std::max(d, leftEdge + kMinPane0Width);
  // In a window too narrow for both limits neither pane goes below 0.
  d = std::min(d, clientWidth - kPaneDividerWidth);
  return std::max(d, leftEdge);
}

bool IsFrameDragActive() {
  return g_app.leftPanelDrag.dragging || g_app.splitDrag.dragging || g_app.dividerDrag.dragging;
}

bool BeginFrameDrag(HWND frame, int x, int y) {
  // The splitter is tested first because the two zones overlap by a pixel: with a panel 250 wide,
  // x 249 lies in both, and the edge test does not look at y.
  if (HitTestLeftPanelSplitter(x, y)) {
    g_app.splitDrag.dragging = true;
    g_app.splitDrag.startY = y;
    g_app.splitDrag.startRatio = g_app.leftPanelSplit;
  } else if (HitTestLeftPanelEdge(x)) {
    g_app.leftPanelDrag.dragging = true;
    g_app.leftPanelDrag.startX = x;
    g_app.leftPanelDrag.startWidth = g_app.leftPanelWidth;
  } else if (IsPaneDividerDraggable() && HitTestPaneDivider(x)) {
    g_app.dividerDrag.dragging = true;
    g_app.dividerDrag.startX = x;
    // Takes the position in effect rather than paneDividerPos, which is 0 while the divider is
    // centred.
    g_app.dividerDrag.startPos = GetPaneDividerX();
  } else {
    return false;
  }
  // With the capture, moves and the release reach the frame even when the mouse is outside it.
  SetCapture(frame);
  return true;
}

bool MoveFrameDrag(HWND frame, int x, int y) {
  RECT client = {0, 0, 0, 0};
  GetClientRect(frame, &client);
  if (g_app.leftPanelDrag.dragging) {
    // Measured from the press, not the previous move, so clamping adds up no error: a width of 250
    // grabbed at x 252 and dragged to 300 asks for 298.
    const int asked = g_app.leftPanelDrag.startWidth + (x - g_app.leftPanelDrag.startX);
    const int width =
        ClampLeftPanelWidth(asked, client.right, MaxLeftPanelWidthForPanes(client.right));
    if (width != g_app.leftPanelWidth) {
      g_app.leftPanelWidth = width;
      LayoutLeftPanels();
      RedrawWindow(frame, nullptr, nullptr, kRedrawNow);
    }
    return true;
  }
  if (g_app.splitDrag.dragging) {
    const int top = g_app.findBarVisible ? kFindBarHeight : 0;
    const int bottom = client.bottom - GetStatusBarHeight();
    const int h = bottom - top;
    // Too short a column keeps its ratio, but the move still counts as handled because the drag
    // goes on.
    if (h <= kMinSplitColumnHeight) return true;
    // In a column 600 high, moving 60 pixels down from a ratio of 0.5 gives 0.6.
    float ratio = g_app.splitDrag.startRatio +
                  static_cast<float>(y - g_app.splitDrag.startY) / static_cast<float>(h);
    ratio = ClampLeftPanelSplit(ratio, h);
    if (ratio != g_app.leftPanelSplit) {
      g_app.leftPanelSplit = ratio;
      LayoutLeftPanels();
      const RECT column = {0, top, g_app.leftPanelWidth, bottom};
      RedrawWindow(frame, &column, nullptr, kRedrawNow);
    }
    return true;
  }
  if (g_app.dividerDrag.dragging) {
    const int asked = g_app.dividerDrag.startPos + (x - g_app.dividerDrag.startX);
    g_app.paneDividerPos = ClampPaneDividerPos(asked, client.right, LeftEdge());
    // The panes keep their bitmaps until the release re-fits them.
    InvalidateRect(frame, nullptr, TRUE);
    return true;
  }
  return false;
}

bool EndFrameDrag() {
  // Each flag is cleared before the capture goes, so the capture change
  // that ReleaseCapture sends finds no drag left to end.
  if (g_app.leftPanelDrag.dragging) {
    g_app.leftPanelDrag.dragging = false;
    ReleaseCapture();
    RefitPanes();
    return true;
  }
  if (g_app.splitDrag.dragging) {
    g_app.splitDrag.dragging = false;
    ReleaseCapture();
    // No refit here: the split changes heights inside the left column and leaves the panes' widths
    // alone.
    return true;
  }
  if (g_app.dividerDrag.dragging) {
    g_app.dividerDrag.dragging = false;
    ReleaseCapture();
    RefitPanes();
    return true;
  }
  return false;
}

void OnFrameCaptureChanged(HWND frame, HWND newCapture) {
  if (newCapture == frame || !IsFrameDragActive()) return;
  // Read before the flags are cleared, since afterwards nothing tells which drag was running.
  const bool refit = g_app.leftPanelDrag.dragging || g_app.dividerDrag.dragging;
  g_app.leftPanelDrag.dragging = false;
  g_app.splitDrag.dragging = false;
  g_app.dividerDrag.dragging = false;
  if (refit) RefitPanes();
}

LPCWSTR ChooseFrameCursorBeforeItems(POINT client, bool shiftDown) {
  if (HitTestLeftPanelSplitter(client.x, client.y)) return IDC_SIZENS;
  if (HitTestLeftPanelEdge(client.x) || (IsPaneDividerDraggable() && HitTestPaneDivider(client.x)))
    return IDC_SIZEWE;
  if (TextDropCursorApplies(client, shiftDown)) return IDC_CROSS;
  const int pane = HitTestPaneAtX(client.x);
  // A negative pane means the point is over neither pane, and it must not be used as an index
  // below.
  if (pane < 0) return nullptr;
  const RECT& hint = g_app.emptyPaneOpenRects[pane];
  // A rectangle without width counts as no target, so the hand appears just where there is
  // something to open.
  if (hint.left < hint.right && PtInRect(&hint, client)) return IDC_HAND;
  return nullptr;
}

LPCWSTR ChooseFrameCursor(POINT client, bool shiftDown) {
  if (const LPCWSTR cursor = ChooseFrameCursorBeforeItems(client, shiftDown)) return cursor;
  // The pan cursor.
  if (HitTestPaneAtX(client.x) >= 0 && (shiftDown || AnyPanRunning())) return IDC_HAND;
  return nullptr;
}

// Returns true when it has set a cursor, false when the choice is left to the caller.
bool OnFrameSetCursor(HWND frame, WPARAM wParam, LPARAM lParam) {
  // Over a child window the child's own cursor applies.
  if (LOWORD(lParam) != HTCLIENT || reinterpret_cast<HWND>(wParam) != frame) return false;
  POINT point;
  if (!GetCursorPos(&point) || !ScreenToClient(frame, &point)) return false;
  // GetKeyState sets the high bit while the key is down, which makes the value negative.
  const bool shiftDown = GetKeyState(VK_SHIFT) < 0;
  HCURSOR cursor = nullptr;
  if (const LPCWSTR shape = ChooseFrameCursorBeforeItems(point, shiftDown))
    cursor = LoadCursorW(nullptr, shape);
  // Placed items come after the drag edges but before the pan cursor, so an item's own cursor wins
  // over the hand that Shift brings up. ChooseFrameCursor is asked last for that reason.
  if (!cursor) cursor = ChoosePlacedItemCursor(point);
  if (!cursor) {
    const LPCWSTR shape = ChooseFrameCursor(point, shiftDown);
    if (shape) cursor = LoadCursorW(nullptr, shape);
  }
  if (!cursor) return false;
  SetCursor(cursor);
  return true;
}
