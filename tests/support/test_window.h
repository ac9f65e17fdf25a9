// A plain top-level popup for tests that need a real window: its client
// area is its whole window, so it has exactly the size asked for.
#ifndef BRIMVALE_TESTS_SUPPORT_TEST_WINDOW_H_
#define BRIMVALE_TESTS_SUPPORT_TEST_WINDOW_H_

#include <windows.h>

namespace brimvale_test {

// Registers className with procedure once per process and creates a
// width x height popup of it; null when that fails. The caller destroys it.
inline HWND MakeTestPopup(const wchar_t* className, WNDPROC procedure, int width, int height,
                          DWORD extraStyle = 0) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW existing = {};
  existing.cbSize = sizeof(existing);
  if (!GetClassInfoExW(instance, className, &existing)) {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.lpszClassName = className;
    if (!RegisterClassExW(&wc)) return nullptr;
  }
  return CreateWindowExW(0, className, L"", WS_POPUP | extraStyle, 0, 0, width, height, nullptr,
                         nullptr, instance, nullptr);
}

}  // namespace brimvale_test

#endif
