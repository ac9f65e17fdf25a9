/*
 * Turns mouse and Shift events into placed text and preview changes. The handlers ask
 * IsTextDropModeActive afresh each time, so there is no separate mode flag to keep in step. Moves
 * and right-button releases update g_textDropPreview, and a left press reads its extra turns when
 * it places the pending text.
 */
#include "annotations/text_drop_input.h"

#include "annotations/placing.h"
#include "annotations/tool_windows.h"
#include "common/frame_refresh.h"
#include "document/app_state.h"
#include "document/page_rotations.h"
#include "settings/settings.h"
#include "view/pane_geometry.h"

namespace {

// The point lies in pane 0's rectangle (half-open) and the pane hit test
// agrees.
bool OnPaneZero(int x, int y) {
  RECT rect;
  GetPaneRect(&rect, 0);
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom &&
         HitTestPaneAtX(x) == 0;
}

}  // namespace

bool IsTextDropModeActive() {
  return !g_readOnlyViewer && g_addTextDialog.window && g_app.viewMode == ViewSinglePage &&
         g_app.panes[0].pdfPage;
}

bool IsAddTextOpenInSinglePage() {
  // Looser than IsTextDropModeActive: neither a loaded page nor a writable process is required.
  return g_addTextDialog.window && g_app.viewMode == ViewSinglePage;
}

bool OnTextDropMouseDown(int x, int y, bool shiftDown) {
  if (shiftDown || !IsTextDropModeActive() || g_pendingTextDropText.empty() || !OnPaneZero(x, y))
    return false;
  double px, py;
  if (!ClientPointToPage(0, POINT{x, y}, &px, &py)) return true;
  // The mask keeps the result in 0..3 even for a negative difference: rotation 0 with one extra
  // turn gives -1, which becomes 3.
  const int turns = (GetTotalPageRotation(0) - g_textDropPreview.extraQuarterTurns) & 3;
  PlaceTextDropAtPoint(g_app.panes[0].currentPage, px, py, g_pendingTextDropText,
                       g_settings.textSizePt, g_settings.textFontIndex, g_settings.textColorIndex,
                       turns);
  return true;
}

void OnTextDropMouseMove(int x, int y) {
  TextDropPreview& preview = g_textDropPreview;
  if (IsTextDropModeActive() && OnPaneZero(x, y)) {
    // Windows can send WM_MOUSEMOVE without any movement, so an unchanged position causes no
    // repaint.
    const bool moved = preview.position.x != x || preview.position.y != y;
    preview.position = POINT{x, y};
    if (!preview.shown || moved) {
      preview.shown = true;
      RepaintFrame(false);
    }
    return;
  }
  // Also reached when the mode has ended, so the next move clears a preview left showing.
  if (preview.shown) {
    preview.shown = false;
    RepaintFrame(false);
  }
}

void OnTextDropShiftChanged() {
  if (g_textDropPreview.shown && IsTextDropModeActive()) RepaintFrame(false);
}

bool TextDropCursorApplies(POINT client, bool shiftDown) {
  if (shiftDown || !IsTextDropModeActive()) return false;
  RECT rect;
  GetPaneRect(&rect, 0);
  return client.x >= rect.left && client.x < rect.right && client.y >= rect.top &&
         client.y < rect.bottom;
}

bool OnTextDropRightButtonUp(int x, int y, bool shiftDown) {
  if (shiftDown || !IsTextDropModeActive() || !OnPaneZero(x, y)) return false;
  // The fourth turn wraps from 3 back to 0.
  g_textDropPreview.extraQuarterTurns = (g_textDropPreview.extraQuarterTurns + 1) & 3;
  RepaintFrame(false);
  return true;
}
