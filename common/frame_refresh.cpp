/*
 * Keeps one process-wide set of function pointers and forwards each refresh call through it,
 * testing only the member it needs, so a partly filled set works; there is no lock, so installing,
 * removing and calling belong on one thread.
 */
#include "common/frame_refresh.h"

namespace {

FrameRefresh g_refresh;

}  // namespace

void InstallFrameRefresh(const FrameRefresh& refresh) { g_refresh = refresh; }

void RemoveFrameRefresh() { g_refresh = FrameRefresh(); }

void UpdateWindowTitle() {
  if (g_refresh.updateWindowTitle) g_refresh.updateWindowTitle();
}

void UpdateStatusBar() {
  if (g_refresh.updateStatusBar) g_refresh.updateStatusBar();
}

void UpdateMenuStates() {
  if (g_refresh.updateMenuStates) g_refresh.updateMenuStates();
}

void RepaintFrame(bool erase) {
  if (g_refresh.repaintFrame) g_refresh.repaintFrame(erase);
}

void RelayoutMainWindow() {
  if (g_refresh.relayoutMainWindow) g_refresh.relayoutMainWindow();
}

void NotifyViewModeChanged() {
  if (g_refresh.viewModeChanged) g_refresh.viewModeChanged();
}
