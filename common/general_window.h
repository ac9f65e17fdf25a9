// What the program's own small windows (the About box, the exit-save list,
// PDF Security Info, Settings, Shortcuts, the Internet-zone gate, the
// Close-or-Delete binder window, the text-input dialog; the Mark Up and Add
// Text tool windows take the class, fonts and controls) share: a class of
// their own registered once, a popup with caption and system menu of a
// fixed client size centred on its owner, the system's message font, and
// static texts drawn over the button face. UI thread only.
#ifndef BRIMVALE_COMMON_GENERAL_WINDOW_H_
#define BRIMVALE_COMMON_GENERAL_WINDOW_H_

#include <windows.h>

constexpr DWORD kGeneralWindowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kGeneralWindowExStyle = WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME;

// Registers className (arrow cursor, button-face background, procedure,
// icon as its large and small icon) unless *registered says it was; sets
// *registered on success. False when the class cannot be registered.
bool RegisterGeneralWindowClass(const wchar_t* className, WNDPROC procedure, bool* registered,
                                HICON icon = nullptr);

// The top-left corner that centres a window of width x height on the
// owner's window rectangle; halves are truncated toward zero.
POINT CenterOnOwnerRect(const RECT& owner, int width, int height);

// Creates a hidden general window of className over owner (null: centred
// on the screen) with a client area of clientWidth x clientHeight. Null
// when it cannot be created. The window destroys itself on WM_CLOSE.
HWND CreateGeneralWindow(HWND owner, const wchar_t* className, const wchar_t* caption,
                         int clientWidth, int clientHeight);

// height scaled by factor, truncated toward zero (-12 and 1.55 give -18).
LONG ScaleFontHeight(LONG height, double factor);

// The message font of the system's non-client metrics; the caller deletes
// it with DeleteObject. Null when it cannot be made.
HFONT CreateMessageFont();

// The message font of the system's non-client metrics; with scale other
// than 1 also bold (weight 700) and its height scaled. Null on failure; the
// caller deletes it with DeleteObject.
HFONT CreateGeneralWindowFont(double scale = 1.0);

// A child control of parent at client x, y, width, height with id (-1 for
// none), given font when that is not null. Null when it cannot be made.
HWND AddGeneralControl(HWND parent, DWORD exStyle, const wchar_t* className, const wchar_t* text,
                       DWORD style, int id, int x, int y, int width, int height, HFONT font);

// The answer to WM_CTLCOLORSTATIC: a transparent background over the
// button-face brush, which it returns.
LRESULT GeneralWindowStaticColor(HDC dc);

#endif  // BRIMVALE_COMMON_GENERAL_WINDOW_H_
