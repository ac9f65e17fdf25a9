// The frame window: its procedure, title, panels and active pane; its
// layout and status bar are app/frame_layout.h's, included here. It installs the refresh entry
// points of common/frame_refresh.h when it is created and removes them when it is destroyed.
#ifndef BRIMVALE_APP_MAIN_FRAME_H_
#define BRIMVALE_APP_MAIN_FRAME_H_

#include <windows.h>

#include "app/frame_layout.h"
#include "update/update_check.h"

constexpr UINT WM_APP_PRINT_DONE = WM_APP + 2;
// Posted by the frame's creation: the start-up work left until the first
// page is painted.
constexpr UINT WM_APP_AFTER_FIRST_PAINT = WM_APP + 41;
// WM_APP_UPDATE_RESULT (WM_APP + 100) comes from update/update_check.h.

extern const wchar_t kMainFrameClass[];    // "BrimvaleWnd"
extern const wchar_t kViewerFrameClass[];  // "BrimvaleViewerWnd"

// The frame's title without documents: "Brimvale", or "Brimvale - Viewer
// (Read-Only)" in a viewer process.
const wchar_t* FrameBaseTitle();
LRESULT CALLBACK MainFrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PaintMainFrame(HWND frame);
void SetActivePane(int pane);
void ToggleBookmarksPanel();
void ToggleBindersPanel();
void ToggleStampPanel();

#endif
