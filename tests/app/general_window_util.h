// Helpers of the tests of the program's general windows (the About box,
// the exit-save list, PDF Security Info, the Close-or-Delete window and the
// text-input dialog): an owner at an odd place, the pattern they share
// checked on a window, and a pump that offers messages to a window's
// dialog handling as the frame's loop does.
#ifndef BRIMVALE_TESTS_APP_GENERAL_WINDOW_UTIL_H_
#define BRIMVALE_TESTS_APP_GENERAL_WINDOW_UTIL_H_

#include <gtest/gtest.h>
#include <windows.h>

#include "common/general_window.h"
#include "support/test_window.h"

namespace general_window_test {

// A visible owner whose size is odd, so that centring has to truncate.
inline HWND MakeOwner() {
  HWND owner =
      brimvale_test::MakeTestPopup(L"BrimvaleTestOwner", DefWindowProcW, 801, 603, WS_VISIBLE);
  if (owner) SetWindowPos(owner, nullptr, 37, 51, 801, 603, SWP_NOZORDER | SWP_NOACTIVATE);
  return owner;
}

// Handles the messages already queued, offering each to handler first.
inline void Pump(bool (*handler)(MSG*) = nullptr) {
  MSG msg;
  for (int i = 0; i < 1000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (handler && handler(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

inline int CountWindowsOfClass(const wchar_t* className) {
  struct Count {
    const wchar_t* className;
    int n;
  } count = {className, 0};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        Count* c = reinterpret_cast<Count*>(data);
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        if (IsWindow(window) && lstrcmpW(name, c->className) == 0) ++c->n;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count.n;
}

// The window pattern: class, caption, style, client size, centred on the
// owner, the owner disabled.
inline void ExpectWindowPattern(HWND window, HWND owner, const wchar_t* className,
                                const wchar_t* caption, int clientWidth, int clientHeight) {
  ASSERT_NE(window, nullptr);
  wchar_t text[128] = {};
  GetClassNameW(window, text, 128);
  EXPECT_STREQ(text, className);
  GetWindowTextW(window, text, 128);
  EXPECT_STREQ(text, caption);
  EXPECT_EQ(GetWindow(window, GW_OWNER), owner);
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_SYSMENU),
            static_cast<LONG_PTR>(WS_POPUP | WS_CAPTION | WS_SYSMENU));
  const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
  EXPECT_TRUE(exStyle & WS_EX_CONTROLPARENT);
  EXPECT_TRUE(exStyle & WS_EX_DLGMODALFRAME);
  RECT client = {};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, clientWidth);
  EXPECT_EQ(client.bottom, clientHeight);
  RECT outer = {}, ownerRect = {};
  GetWindowRect(window, &outer);
  GetWindowRect(owner, &ownerRect);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  EXPECT_EQ(outer.left, ownerRect.left + (ownerRect.right - ownerRect.left - width) / 2);
  EXPECT_EQ(outer.top, ownerRect.top + (ownerRect.bottom - ownerRect.top - height) / 2);
  EXPECT_FALSE(IsWindowEnabled(owner));
  EXPECT_TRUE(IsWindowVisible(window));
}

// The height and weight of the font a control was given.
inline LOGFONTW ControlFont(HWND control) {
  LOGFONTW font = {};
  HFONT handle = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  if (handle) GetObjectW(handle, sizeof(font), &font);
  return font;
}

inline LOGFONTW MessageFont() {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  return metrics.lfMessageFont;
}

// The font a control uses.
inline HFONT FontOf(HWND control) {
  return reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
}

// The description of font; all zero once the font is deleted.
inline LOGFONTW Describe(HFONT font) {
  LOGFONTW description = {};
  if (!font || GetObjectW(font, sizeof(description), &description) != sizeof(description))
    return LOGFONTW{};
  return description;
}

// The child of window whose text is text, or null.
inline HWND ChildWithText(HWND window, const wchar_t* text) {
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t buffer[512] = {};
    GetWindowTextW(child, buffer, 512);
    if (lstrcmpW(buffer, text) == 0) return child;
  }
  return nullptr;
}

inline void PostKey(HWND window, WPARAM key) {
  PostMessageW(window, WM_KEYDOWN, key, 1);
  PostMessageW(window, WM_KEYUP, key, 0xC0000001);
}

}  // namespace general_window_test

#endif  // BRIMVALE_TESTS_APP_GENERAL_WINDOW_UTIL_H_
