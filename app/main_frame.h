// The frame window: its procedure, layout, status bar, title, panels and
// active pane.
#ifndef BRIMVALE_APP_MAIN_FRAME_H_
#define BRIMVALE_APP_MAIN_FRAME_H_

#include <windows.h>

constexpr UINT WM_APP_REFRESH_BINDERS = WM_APP + 1;
constexpr UINT WM_APP_PRINT_DONE = WM_APP + 2;
// Opens the paths second launches handed over while a modal loop ran.
constexpr UINT WM_APP_RUN_HANDOFFS = WM_APP + 3;
constexpr UINT WM_APP_UPDATE_RESULT = WM_APP + 100;

extern const wchar_t kMainFrameClass[];    // "BrimvaleWnd"
extern const wchar_t kViewerFrameClass[];  // "BrimvaleViewerWnd"

LRESULT CALLBACK MainFrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PaintMainFrame(HWND frame);
void LayoutLeftPanels();
bool GetLeftPanelSplitterRange(int* top, int* bottom);
void RelayoutMainWindow();
int GetStatusBarHeight();
void UpdateStatusBar();
void UpdateWindowTitle();
void SetActivePane(int pane);
void ToggleBookmarksPanel();
void ToggleBindersPanel();
void ToggleStampPanel();
// Invalidates the frame's client area, erasing the background or not.
void RepaintFrame(bool erase);

#endif
