#include "settings/dialog_window.h"

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kDialogExStyle = WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME;

HINSTANCE ModuleInstance() { return GetModuleHandleW(nullptr); }

}  // namespace

bool RegisterDialogWindowClass(const wchar_t* className, WNDPROC procedure, bool& registered) {
  if (registered) return true;
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = procedure;
  wc.hInstance = ModuleInstance();
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = className;
  registered = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  return registered;
}

POINT CenterOnRect(const RECT& ownerRect, int outerWidth, int outerHeight) {
  const int ownerWidth = ownerRect.right - ownerRect.left;
  const int ownerHeight = ownerRect.bottom - ownerRect.top;
  return POINT{ownerRect.left + (ownerWidth - outerWidth) / 2,
               ownerRect.top + (ownerHeight - outerHeight) / 2};
}

HWND CreateDialogWindow(const wchar_t* className, const wchar_t* caption, int clientWidth,
                        int clientHeight, HWND owner) {
  RECT outer = {0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&outer, kDialogStyle, FALSE, kDialogExStyle);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  RECT ownerRect = {0, 0, 0, 0};
  if (owner) GetWindowRect(owner, &ownerRect);
  const POINT at = CenterOnRect(ownerRect, width, height);
  return CreateWindowExW(kDialogExStyle, className, caption, kDialogStyle, at.x, at.y, width,
                         height, owner, nullptr, ModuleInstance(), nullptr);
}

HWND AddDialogControl(HWND parent, HFONT font, const DialogControl& control) {
  HWND child = CreateWindowExW(
      control.exStyle, control.className, control.text ? control.text : L"",
      WS_CHILD | WS_VISIBLE | control.style, control.x, control.y, control.w, control.h, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), ModuleInstance(), nullptr);
  if (child && font) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}
