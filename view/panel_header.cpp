/*
 * Gives a STATIC control its own look by subclassing it: the subclass answers erase and paint
 * itself and passes the other messages on to the control. Creation sets the shared font before
 * installing the subclass, which takes itself off when the window is destroyed.
 */
#include "view/panel_header.h"

#include <commctrl.h>

#include <iterator>

#include "common/general_window.h"
#include "common/scoped_win32.h"
#include "document/app_state.h"

namespace {

void PaintPanelHeader(HWND label) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(label, &paint);
  RECT client;
  GetClientRect(label, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  if (width > 0 && height > 0) {
    ScopedDC memory(dc);
    ScopedGdiObject bitmap(CreateCompatibleBitmap(dc, width, height));
    if (memory.get() && bitmap) {
      ScopedSelect selectBitmap(memory.get(), bitmap.get());
      FillRect(memory.get(), &client, GetSysColorBrush(COLOR_BTNFACE));
      // The stock font stands in when the shared one could not be made.
      HGDIOBJ font =
          g_app.panelHeaderFont ? g_app.panelHeaderFont.get() : GetStockObject(DEFAULT_GUI_FONT);
      ScopedSelect selectFont(memory.get(), font);
      SetBkMode(memory.get(), TRANSPARENT);
      SetTextColor(memory.get(), GetSysColor(COLOR_BTNTEXT));
      // Longer text is cut at 63 characters plus the terminator.
      wchar_t text[64] = {};
      GetWindowTextW(label, text, static_cast<int>(std::size(text)));
      RECT area = client;
      area.left += 4;
      DrawTextW(memory.get(), text, -1, &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      BitBlt(dc, 0, 0, width, height, memory.get(), 0, 0, SRCCOPY);
    }
  }
  EndPaint(label, &paint);
}

}  // namespace

LRESULT CALLBACK PanelHeaderSubclassProc(HWND label, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR, DWORD_PTR) {
  switch (message) {
    case WM_ERASEBKGND:
      // Reports the background as erased; PaintPanelHeader fills the whole client area in its
      // buffer, so erasing here would only flicker.
      return 1;
    case WM_PAINT:
      PaintPanelHeader(label);
      return 0;
    case WM_NCDESTROY:
      // Procedure and id 0 must match the SetWindowSubclass call. The message still goes on to the
      // control's own cleanup.
      RemoveWindowSubclass(label, PanelHeaderSubclassProc, 0);
      break;
  }
  return DefSubclassProc(label, message, wParam, lParam);
}

HWND CreatePanelHeaderLabel(HWND parent, HINSTANCE instance, const wchar_t* text, int id) {
  HWND label =
      CreateWindowExW(0, L"STATIC", text, WS_CHILD | SS_NOTIFY | SS_CENTERIMAGE, 0, 0, 0, 0, parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  if (!label) return nullptr;
  // g_app owns the font and all labels share it. WM_SETFONT does not transfer ownership, so the
  // font has to outlive the labels.
  if (!g_app.panelHeaderFont) g_app.panelHeaderFont.reset(CreateMessageFont());
  if (g_app.panelHeaderFont)
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(g_app.panelHeaderFont.get()), TRUE);
  SetWindowSubclass(label, PanelHeaderSubclassProc, 0, 0);
  return label;
}
