/*
 * Asks the user for a piece of text while the caller waits. RunTextInputDialog builds the window,
 * disables the owner and pumps messages until NoteDlgWndProc clears the window handle in
 * g_textInputDialog. That one global also carries the button pressed and the typed text back to
 * the waiting function, so a second dialog cannot run beside the first. When a UI seam handler is
 * installed, it gives the answer and no window is made.
 */
#include "annotations/text_input_dialog.h"

#include <vector>

#include "common/general_window.h"
#include "common/modal_loop.h"
#include "common/ui_seam.h"

const wchar_t kTextInputDialogClass[] = L"BrimvaleNoteDlg";
TextInputDialogState g_textInputDialog;

namespace {

constexpr int kClientWidth = 360;
constexpr int kClientHeight = 220;
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

bool RegisterDialogClass(HINSTANCE instance) {
  TextInputDialogState& s = g_textInputDialog;
  if (s.classRegistered) return true;
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = NoteDlgWndProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kTextInputDialogClass;
  // GetLastError is asked only after RegisterClassExW has returned 0. A class that already exists
  // counts as success, since CreateWindowExW can use it.
  s.classRegistered = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  return s.classRegistered;
}

HWND AddControl(HWND parent, DWORD exStyle, const wchar_t* className, const wchar_t* text,
                DWORD style, int id, int x, int y, int w, int h) {
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  HWND control =
      CreateWindowExW(exStyle, className, text, style, x, y, w, h, parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  if (control && g_textInputDialog.font)
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(g_textInputDialog.font), TRUE);
  return control;
}

std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return {};
  // One extra element holds the terminator. The reported length can be larger than the real text,
  // so the string is built from the count actually copied.
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(window, buffer.data(), length + 1);
  return std::wstring(buffer.data(), got > 0 ? static_cast<size_t>(got) : 0);
}

void CloseDialog() {
  TextInputDialogState& s = g_textInputDialog;
  // The owner has to be enabled while this window still exists: Windows cannot activate a disabled
  // window and could bring another application's window forward instead.
  if (s.owner) EnableWindow(s.owner, TRUE);
  if (s.window) DestroyWindow(s.window);
}

}  // namespace

LRESULT CALLBACK NoteDlgWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TextInputDialogState& s = g_textInputDialog;
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        // The text is taken now, while the edit control still exists; WM_DESTROY clears s.edit.
        // Closing is posted, so the button finishes its click before the window goes away.
        s.text = s.edit ? WindowText(s.edit) : std::wstring();
        s.result = IDOK;
        PostMessageW(window, WM_CLOSE, 0, 0);
      } else if (LOWORD(wParam) == IDCANCEL) {
        s.result = IDCANCEL;
        PostMessageW(window, WM_CLOSE, 0, 0);
      }
      return 0;
    case DM_GETDEFID:
      // A multi-line edit without ES_WANTRETURN asks its parent for the
      // default button when Enter is pressed; a plain window answers 0 and
      // Enter would do nothing.
      return MAKELRESULT(IDOK, DC_HASDEFID);
    // The close box arrives here without touching s.result, which still holds the IDCANCEL set
    // before the window was made.
    case WM_CLOSE:
      CloseDialog();
      return 0;
    case WM_DESTROY:
      if (s.font) DeleteObject(s.font);
      s.font = nullptr;
      if (s.owner) SetForegroundWindow(s.owner);
      s.window = nullptr;
      s.edit = nullptr;
      return 0;
    case WM_CTLCOLORSTATIC:
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool RunTextInputDialog(HWND owner, const std::wstring& initial, std::wstring& text,
                        const wchar_t* caption, const wchar_t* label, bool multiLine) {
  text.clear();
  TextInputDialogState& s = g_textInputDialog;
  if (s.window) return false;
  ScopedModalLoop modal;
  if (UiSeamHandler* handler = GetUiSeamHandler()) {
    const bool ok =
        handler->textInput && handler->textInput(owner, initial, text, caption, label, multiLine);
    if (!ok) text.clear();
    return ok;
  }
  s.owner = nullptr;
  s.edit = nullptr;
  s.font = nullptr;
  s.result = IDCANCEL;
  s.text.clear();
  HINSTANCE instance = owner ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE))
                             : GetModuleHandleW(nullptr);
  if (!RegisterDialogClass(instance)) return false;
  RECT outer = {0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&outer, kStyle, FALSE, kExStyle);
  const int w = outer.right - outer.left;
  const int h = outer.bottom - outer.top;
  RECT ownerRect = {};
  if (owner) GetWindowRect(owner, &ownerRect);
  // Centres the outer rectangle on the owner: with the owner spanning 100 to 1100 and w = 376, x =
  // 100 + (1000 - 376) / 2 = 412.
  const int x = ownerRect.left + (ownerRect.right - ownerRect.left - w) / 2;
  const int y = ownerRect.top + (ownerRect.bottom - ownerRect.top - h) / 2;
  HWND window = CreateWindowExW(kExStyle, kTextInputDialogClass, caption ? caption : L"", kStyle, x,
                                y, w, h, owner, nullptr, instance, nullptr);
  if (!window) return false;
  s.window = window;
  s.owner = owner;
  s.font = CreateMessageFont();
  AddControl(window, 0, L"STATIC", label ? label : L"", WS_CHILD | WS_VISIBLE, -1, 14, 14, 332, 16);
  // Both forms are multi-line edits that wrap, as ES_AUTOHSCROLL is absent. Only ES_WANTRETURN
  // differs: with it Enter starts a new line, without it Enter presses OK.
  DWORD editStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE |
                    ES_AUTOVSCROLL | (multiLine ? ES_WANTRETURN : 0);
  s.edit = AddControl(window, WS_EX_CLIENTEDGE, L"EDIT", initial.c_str(), editStyle,
                      kTextInputEditId, 14, 34, 332, 134);
  AddControl(window, 0, L"BUTTON", L"&OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
             IDOK, 170, 178, 84, 28);
  AddControl(window, 0, L"BUTTON", L"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
             IDCANCEL, 262, 178, 84, 28);
  // Disabled only after the early returns above, so a failed registration or creation cannot leave
  // the owner locked.
  if (owner) EnableWindow(owner, FALSE);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  if (s.edit) {
    SetFocus(s.edit);
    SendMessageW(s.edit, EM_SETSEL, static_cast<WPARAM>(-1), -1);
  }
  MSG message;
  while (s.window) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
      s.result = IDCANCEL;
      if (s.window) {
        if (owner) EnableWindow(owner, TRUE);
        DestroyWindow(s.window);
        s.window = nullptr;
      }
      break;
    }
    // GetMessageW also delivers sent messages, which may have destroyed the window, hence the
    // second test. A message that IsDialogMessageW used, such as Tab or Esc, must not be
    // dispatched again.
    if (s.window && IsDialogMessageW(s.window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (s.result == IDOK) {
    text = s.text;
    return true;
  }
  return false;
}
