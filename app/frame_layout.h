// The frame's layout and its status bar: where the find bar, the left
// panels, the stamp panel and the panes go, and the status bar's zoom
// field, slider, page field and update notice (the third status-bar field).
// UI thread only; every window is g_app's.
#ifndef BRIMVALE_APP_FRAME_LAYOUT_H_
#define BRIMVALE_APP_FRAME_LAYOUT_H_

#include <windows.h>

// Creates the status bar with its zoom slider as children of frame and
// stores them in g_app; without the bar nothing is stored.
void CreateStatusBar(HWND frame, HINSTANCE instance);
// WM_SIZE: places the frame's children in a client area of width by height,
// updates the status bar and, for the main window, refits the panes that
// show a page.
void LayoutMainFrame(HWND frame, int width, int height);
// Lays out the status bar's parts when its size changed and sets their
// texts from the active pane; nothing without the bar.
void FrameUpdateStatusBar();
// Places the left panels' headers and trees; nothing when none is shown.
void LayoutLeftPanels();
// The band between the Bookmarks and Binder Library panels, as client
// rows [*top, *bottom); false unless both panels are shown. Either
// pointer may be null.
bool GetLeftPanelSplitterRange(int* top, int* bottom);
// The status bar's height in pixels; 0 without the bar.
int GetStatusBarHeight();

#endif  // BRIMVALE_APP_FRAME_LAYOUT_H_
