// The Settings and Shortcuts windows' controls, created from a layout table
// (the windows themselves are general windows, common/general_window.h).
// UI thread only.
#ifndef BRIMVALE_APP_DIALOG_WINDOW_H_
#define BRIMVALE_APP_DIALOG_WINDOW_H_

#include <windows.h>

// One child control: class, text, identifier (-1 for none), style added to
// WS_CHILD | WS_VISIBLE, extended style, client position.
struct DialogControl {
  const wchar_t* className;
  const wchar_t* text;
  int id;
  DWORD style;
  DWORD exStyle;
  int x, y, w, h;
};

// Creates the control under parent and gives it font. Null on failure.
HWND AddDialogControl(HWND parent, HFONT font, const DialogControl& control);

#endif  // BRIMVALE_APP_DIALOG_WINDOW_H_
