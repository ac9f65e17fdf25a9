/*
 * Shows a small window with an edit box and runs its own message loop until that window is gone.
 * RunTextInputDialog and the window procedure talk through g_textInputDialog: the procedure stores
 * the result and text, and clearing the window handle in WM_DESTROY ends the loop. Because that
 * state is global, only one dialog can run at a time.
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

HWND AddControl(HWND parent, DWORD exStyle, const wchar_t* className, const wchar_t* text,
                DWORD style, int id, int x, int y, int w, int h) {
  return AddGeneralControl(parent, exStyle, className, text, style, id, x, y, w, h,
                           static_cast<HFONT>(g_textInputDialog.font.get()));
}

// The buffer has room for the terminator, and the string is built from the count actually copied,
// not from the length asked for beforehand.
std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return {};
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(window, buffer.data(), length + 1);
  return std::wstring(buffer.data(), got > 0 ? static_cast<size_t>(got) : 0);
}

void CloseDialog() {
  TextInputDialogState& s = g_textInputDialog;
  // The owner is enabled before the window goes away; while it is still disabled Windows would
  // activate some other window instead.
  if (s.owner) EnableWindow(s.owner, TRUE);
  if (s.window) DestroyWindow(s.window);
}

}  // namespace

LRESULT CALLBACK NoteDlgWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TextInputDialogState& s = g_textInputDialog;
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        // The text is taken now because the edit box no longer exists by the time
        // RunTextInputDialog returns.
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
    case WM_CLOSE:
      // The close box arrives here directly, with result still at the IDCANCEL set at the start;
      // OK and Cancel come by way of a posted WM_CLOSE.
      CloseDialog();
      return 0;
    case WM_DESTROY:
      s.font.reset();
      if (s.owner) SetForegroundWindow(s.owner);
      s.window = nullptr;
      s.edit = nullptr;
      return 0;
    case WM_CTLCOLORSTATIC:
      return GeneralWindowStaticColor(reinterpret_cast<HDC>(wParam));
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool RunTextInputDialog(HWND owner, const std::wstring& initial, std::wstring& text,
                        const wchar_t* caption, const wchar_t* label, bool multiLine) {
  text.clear();
  TextInputDialogState& s = g_textInputDialog;
  // Checked before any state is reset, so a nested call cannot disturb the dialog that is already
  // running.
  if (s.window) return false;
  ScopedModalLoop modal;
  if (UiSeamHandler* handler = GetUiSeamHandler()) {
    const bool ok =
        handler->textInput && handler->textInput(owner, initial, text, caption, label, multiLine);
    if (!ok) text.clear();
    return ok;
  }
  // Clears what an earlier run left behind. classRegistered is kept, since it outlives a single
  // dialog.
  s.owner = nullptr;
  s.edit = nullptr;
  s.font.reset();
  s.result = IDCANCEL;
  s.text.clear();
  if (!RegisterGeneralWindowClass(kTextInputDialogClass, NoteDlgWndProc, &s.classRegistered))
    return false;
  HWND window =
      CreateGeneralWindow(owner, kTextInputDialogClass, caption, kClientWidth, kClientHeight);
  if (!window) return false;
  s.window = window;
  s.owner = owner;
  s.font.reset(CreateGeneralWindowFont());
  AddControl(window, 0, L"STATIC", label ? label : L"", WS_CHILD | WS_VISIBLE, -1, 14, 14, 332, 16);
  // The edit box is multi-line in both forms; ES_WANTRETURN alone decides whether Enter starts a
  // new line or presses OK.
  DWORD editStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE |
                    ES_AUTOVSCROLL | (multiLine ? ES_WANTRETURN : 0);
  s.edit = AddControl(window, WS_EX_CLIENTEDGE, L"EDIT", initial.c_str(), editStyle,
                      kTextInputEditId, 14, 34, 332, 134);
  AddControl(window, 0, L"BUTTON", L"&OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
             IDOK, 170, 178, 84, 28);
  AddControl(window, 0, L"BUTTON", L"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
             IDCANCEL, 262, 178, 84, 28);
  if (owner) EnableWindow(owner, FALSE);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  if (s.edit) {
    SetFocus(s.edit);
    // A start of -1 removes any selection, so typing does not replace the initial text.
    SendMessageW(s.edit, EM_SETSEL, static_cast<WPARAM>(-1), -1);
  }
  MSG message;
  while (s.window) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      // This loop has swallowed the WM_QUIT, so it is posted again with its exit code for the
      // outer loop. A GetMessageW error (-1) just cancels the dialog.
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
      s.result = IDCANCEL;
      if (s.window) {
        if (owner) EnableWindow(owner, TRUE);
        DestroyWindow(s.window);
        s.window = nullptr;
      }
      break;
    }
    // Handles Tab, Enter and Esc, the last arriving as an IDCANCEL command. A message it accepts
    // is already dispatched and must not be dispatched twice.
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
