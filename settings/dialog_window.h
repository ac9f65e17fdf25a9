// What the Settings and Shortcuts windows share: a class registered once,
// a popup of a fixed client size centred on its owner and controls created
// from a layout table. UI thread only.
#ifndef BRIMVALE_SETTINGS_DIALOG_WINDOW_H_
#define BRIMVALE_SETTINGS_DIALOG_WINDOW_H_

#include <windows.h>

// Registers the class once per process (arrow cursor, button-face
// background); registered remembers it. False when registration failed.
bool RegisterDialogWindowClass(const wchar_t* className, WNDPROC procedure, bool& registered);

// Top-left of a window of outerWidth x outerHeight centred on ownerRect,
// halves rounded toward zero.
POINT CenterOnRect(const RECT& ownerRect, int outerWidth, int outerHeight);

// A popup with caption and system menu and a dialog frame whose client area
// is clientWidth x clientHeight, centred on owner's window rectangle, not
// shown yet. Null when it cannot be made.
HWND CreateDialogWindow(const wchar_t* className, const wchar_t* caption, int clientWidth,
                        int clientHeight, HWND owner);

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

#endif  // BRIMVALE_SETTINGS_DIALOG_WINDOW_H_
