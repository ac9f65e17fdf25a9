// Rendering a pane's page into its bitmap, painting panes, moving a pane to
// another page and switching the display mode.
#ifndef BRIMVALE_VIEW_PANE_VIEW_H_
#define BRIMVALE_VIEW_PANE_VIEW_H_

#include <windows.h>

#include "document/app_state.h"

// The view of both panes before Book mode forced Fit Page.
struct BookModeSavedView {
  float zoom[2] = {1.0f, 1.0f};
  int zoomMode[2] = {0, 0};
  float panX[2] = {0.0f, 0.0f};
  float panY[2] = {0.0f, 0.0f};
  bool saved = false;
};
extern BookModeSavedView g_bookModeSavedView;

// Replaces the pane's bitmap with its loaded page at its zoom and rotation.
// Without a page, or when the DIB cannot be made, the pane has no bitmap.
void RenderPanePage(int pane);
// Tests: how many pages RenderPanePage has drawn so far.
int GetPaneRenderCountForTesting();
// Paints the pane into dc at rect (client coordinates), double-buffered.
void PaintPane(HDC dc, int pane, const RECT& rect);
// Switches the display mode, moving the shared document into
// pane 0's slot on entering Two Documents and back on leaving it. Leaving
// Two Documents closes pane 1's document; when it has unsaved changes the
// user is asked first, and unless the answer lets it close the mode stays.
// Entering Single Page makes pane 0 the active pane.
void SetViewMode(ViewMode mode);
// Shows a page in a pane, keeping Book spreads together. alignBottom
// shows the bottom of a page taller than the pane. No-op without a document.
void GoToPage(int pane, int page, bool alignBottom);
// Copies zoom, pan and zoom mode of both panes into g_bookModeSavedView.
void SaveBookModeView();
// Loads currentPage when none is loaded, lays it out and renders it.
void RefreshPaneView(int pane);
// A left press at client point: when it falls on an empty pane's hint text,
// opens the file dialog for that pane and returns true.
bool OpenFromEmptyPaneHint(POINT client);

#endif
