/*
 * Builds the parts shared by small windows: the class, a centred popup, its font and its child
 * controls. A caller registers the class before CreateGeneralWindow uses its name, then adds
 * controls with a font it created and must keep alive while they use it.
 */
#include "common/general_window.h"

// A class that already exists under this name counts as success, but it keeps the procedure and
// icon it was first registered with.
bool RegisterGeneralWindowClass(const wchar_t* className, WNDPROC procedure, bool* registered,
                                HICON icon) {
  if (*registered) return true;
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = procedure;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // Windows expects a system colour index plus one here, so that index 0 is not taken for a null
  // brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = className;
  wc.hIcon = icon;
  wc.hIconSm = icon;
  *registered = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  return *registered;
}

// An owner from 100 to 500 and a width of 200 give 100 + (400 - 200) / 2 = 200. A window wider
// than its owner starts to the left of it.
POINT CenterOnOwnerRect(const RECT& owner, int width, int height) {
  return POINT{owner.left + (owner.right - owner.left - width) / 2,
               owner.top + (owner.bottom - owner.top - height) / 2};
}

HWND CreateGeneralWindow(HWND owner, const wchar_t* className, const wchar_t* caption,
                         int clientWidth, int clientHeight) {
  // The rectangle grows by caption and borders, so the requested size is left for the client area.
  RECT outer = {0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&outer, kGeneralWindowStyle, FALSE, kGeneralWindowExStyle);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (owner) GetWindowRect(owner, &area);
  const POINT corner = CenterOnOwnerRect(area, width, height);
  return CreateWindowExW(kGeneralWindowExStyle, className, caption ? caption : L"",
                         kGeneralWindowStyle, corner.x, corner.y, width, height, owner, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

LONG ScaleFontHeight(LONG height, double factor) { return static_cast<LONG>(height * factor); }

HFONT CreateMessageFont() { return CreateGeneralWindowFont(1.0); }

HFONT CreateGeneralWindowFont(double scale) {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof(metrics);
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return nullptr;
  LOGFONTW font = metrics.lfMessageFont;
  // At exactly 1.0 the system's weight and height stay untouched.
  if (scale != 1.0) {
    font.lfWeight = FW_BOLD;
    font.lfHeight = ScaleFontHeight(font.lfHeight, scale);
  }
  return CreateFontIndirectW(&font);
}

HWND AddGeneralControl(HWND parent, DWORD exStyle, const wchar_t* className, const wchar_t* text,
                       DWORD style, int id, int x, int y, int width, int height, HFONT font) {
  // For a child window the menu parameter carries the control id.
  HWND control = CreateWindowExW(
      exStyle, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  if (control && font) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control;
}

LRESULT GeneralWindowStaticColor(HDC dc) {
  SetBkMode(dc, TRANSPARENT);
  // This is a system brush, which the caller must not delete.
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}
