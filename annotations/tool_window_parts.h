// Pieces the Mark Up and Add Text windows share: their class, style,
// placement and controls. Internal to those two windows. UI thread only.
#ifndef BRIMVALE_ANNOTATIONS_TOOL_WINDOW_PARTS_H_
#define BRIMVALE_ANNOTATIONS_TOOL_WINDOW_PARTS_H_

#include <windows.h>

#include <cstddef>

#include "common/general_window.h"
#include "common/scoped_win32.h"
#include "document/app_state.h"
#include "annotations/tool_windows.h"
#include "settings/settings_file.h"

namespace tool_window {

inline constexpr DWORD kToolStyle = WS_CAPTION | WS_SYSMENU;

// The tool windows are general windows' classes with the program's icon.
inline bool RegisterToolClass(const wchar_t* name, WNDPROC procedure, bool& registered) {
  return registered ||
         RegisterGeneralWindowClass(name, procedure, &registered,
                                    LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1)));
}

inline RECT MainRect() {
  RECT rect = {};
  if (g_app.mainWindow) GetWindowRect(g_app.mainWindow, &rect);
  return rect;
}

inline SIZE OuterSize(int clientWidth, int clientHeight) {
  RECT rect = {0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&rect, kToolStyle, FALSE, 0);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

// The corner a tool window opens at: the saved one when it is usable, else
// the main window's corner moved by (dx, dy).
inline POINT ToolWindowCorner(int savedX, int savedY, int dx, int dy) {
  const RECT m = MainRect();
  if (IsSavedToolPositionUsable(savedX, savedY, m)) return POINT{savedX, savedY};
  return POINT{m.left + dx, m.top + dy};
}

// A tool window of the class at corner, owned by the main window; font
// holds the font its controls use. Null when it cannot be made.
inline HWND CreateToolWindow(const wchar_t* className, const wchar_t* title, POINT corner,
                             SIZE size, ScopedGdiObject& font) {
  HWND window =
      CreateWindowExW(0, className, title, kToolStyle, corner.x, corner.y, size.cx, size.cy,
                      g_app.mainWindow, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (window) font.reset(CreateGeneralWindowFont());
  return window;
}

// Clears a tool window's state, its font with it; the class stays
// registered.
template <class State>
void ResetToolState(State& state) {
  const bool registered = state.classRegistered;
  state = State();
  state.classRegistered = registered;
}

struct ControlLayout {
  const wchar_t* className;
  const wchar_t* text;
  int id;
  DWORD style;
  int x, y, w, h;
};

// Makes the controls in order: made[i] is the control of layouts[i], null
// when it could not be made.
template <size_t N>
void AddControls(HWND parent, const ScopedGdiObject& font, const ControlLayout (&layouts)[N],
                 HWND (&made)[N]) {
  for (size_t i = 0; i < N; ++i) {
    const ControlLayout& layout = layouts[i];
    made[i] = AddGeneralControl(parent, 0, layout.className, layout.text ? layout.text : L"",
                                layout.style, layout.id, layout.x, layout.y, layout.w, layout.h,
                                static_cast<HFONT>(font.get()));
  }
}

// Stores the window's top-left corner in the settings x and y unless it lies
// far outside any screen (where a minimised window is kept).
inline void SaveWindowCorner(HWND window, SettingId x, SettingId y) {
  RECT rect;
  if (!GetWindowRect(window, &rect) || rect.left <= -10000 || rect.left >= 100000 ||
      rect.top <= -10000 || rect.top >= 100000)
    return;
  ChangeSetting(x, rect.left);
  ChangeSetting(y, rect.top);
}

inline void InvalidateStampPanel() {
  if (g_app.stampPanel) InvalidateRect(g_app.stampPanel, nullptr, FALSE);
}

inline void AddComboItem(HWND combo, const wchar_t* text) {
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

inline int SelectedIndex(HWND combo) {
  return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
}

}  // namespace tool_window

#endif  // BRIMVALE_ANNOTATIONS_TOOL_WINDOW_PARTS_H_
