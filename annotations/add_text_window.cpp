/*
 * Runs a modeless window where the user types text and picks its font, size and colour for a drop
 * preview. Each change passes through the window procedure to a command handler, which stores the
 * text in g_pendingTextDropText or the choice in the settings, then repaints the frame if the
 * preview is shown. g_addTextDialog holds the window and control handles, so a second request to
 * open raises the existing window. Closing by button, Escape or code ends in WM_DESTROY, where the
 * corner is saved and the preview hidden. Two helpers for the message loop also serve
 * g_markupPalette.
 */
#include "annotations/tool_windows.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>

#include "annotations/tool_window_parts.h"
#include "common/frame_refresh.h"
#include "common/general_window.h"
#include "document/app_state.h"
#include "settings/settings.h"
#include "settings/settings_file.h"

const wchar_t kAddTextDialogClass[] = L"BrimvaleAddTextDlg";

AddTextDialogState g_addTextDialog;
std::wstring g_pendingTextDropText;
TextDropPreview g_textDropPreview;

const wchar_t* const kTextDropFontNames[kTextDropFontCount] = {
    L"Helvetica", L"Helvetica Bold", L"Times Roman", L"Times Bold", L"Courier", L"Courier Bold"};
const int kTextDropSizes[kTextDropSizeCount] = {6,  8,  9,  10, 11, 12, 14, 16, 18,
                                                20, 24, 28, 32, 36, 48, 64, 80, 96};

namespace {

using namespace tool_window;

// Counts the terminating null, so a list item of at most 15 characters is copied; CB_GETLBTEXTLEN
// leaves the null out, hence the strict comparison below.
constexpr int kSizeTextChars = 16;

// At CBN_SELCHANGE the combo's edit field still holds the old text, so the size comes from the
// selected list item; at CBN_EDITCHANGE the field is already current. Text without a leading
// positive number, such as an emptied field, keeps the size in the settings.
int SizeFromCombo(HWND combo, bool selectionChanged) {
  wchar_t text[kSizeTextChars] = {};
  int n = 0;
  if (selectionChanged) {
    const int index = SelectedIndex(combo);
    if (index >= 0 &&
        SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0) < kSizeTextChars) {
      SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
      n = ParseLeadingInt(text);
    }
  }
  if (n <= 0) {
    GetWindowTextW(combo, text, kSizeTextChars);
    n = ParseLeadingInt(text);
  }
  if (n <= 0) n = g_settings.textSizePt;
  return n;
}

void OnAddTextCommand(HWND window, WPARAM wParam, HWND control) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  bool changed = false;
  if (id == IDCANCEL) {
    DestroyWindow(window);
    return;
  }
  if (id == kAddTextEditId && code == EN_CHANGE) {
    ReadTextDropText();
    changed = true;
  } else if (id == kAddTextSizeComboId && (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)) {
    ChangeSetting(SettingId::TextDialogSizePt, SizeFromCombo(control, code == CBN_SELCHANGE));
    changed = true;
  } else if (id == kAddTextFontComboId && code == CBN_SELCHANGE) {
    const int index = SelectedIndex(control);
    // No selection gives a negative index and leaves the setting alone; an index past the table
    // falls back to 0.
    if (index >= 0)
      ChangeSetting(SettingId::TextDialogFontIdx, index > kTextDropFontCount - 1 ? 0 : index);
    changed = true;
  } else if (id == kAddTextColorComboId && code == CBN_SELCHANGE) {
    const int index = SelectedIndex(control);
    if (index >= 0)
      ChangeSetting(SettingId::TextDialogColorIdx, index > kTextColorCount - 1 ? 0 : index);
    changed = true;
  }
  if (changed && g_textDropPreview.shown) RepaintFrame(false);
}

void OnAddTextDestroy(HWND window) {
  // The window handle is still valid during WM_DESTROY, so its position can be read here, before
  // the state is reset.
  SaveWindowCorner(window, SettingId::TextDialogX, SettingId::TextDialogY);
  ResetToolState(g_addTextDialog);
  g_textDropPreview.shown = false;
  InvalidateStampPanel();
  RepaintFrame(false);
}

}  // namespace

// Reads digits from the first character on and stops at anything else: "12.5" gives 12, while
// "-3", " 12" and null give 0. The cap is tested after each digit, so n is at most 100000 before
// the next multiplication and cannot overflow.
int ParseLeadingInt(const wchar_t* text) {
  int n = 0;
  for (const wchar_t* p = text; p && *p >= L'0' && *p <= L'9'; ++p) {
    n = n * 10 + (*p - L'0');
    if (n > 100000) return 100000;
  }
  return n;
}

bool IsSavedToolPositionUsable(int x, int y, const RECT& mainRect) {
  // Negative coordinates fail whatever mainRect is. The other bounds matter only for a main window
  // far right or down: with left at 9000, x must exceed 1000.
  return x >= 0 && y >= 0 && x > mainRect.left - 8000 && y > mainRect.top - 8000;
}

void ReadTextDropText() {
  HWND edit = g_addTextDialog.textEdit;
  if (!edit) return;
  const int length = GetWindowTextLengthW(edit);
  std::wstring text(static_cast<size_t>(std::max(length, 0)) + 1, L'\0');
  // The count passed includes the null, which the extra element above makes room for. The string
  // is then cut to the characters really copied, since the reported length may be larger.
  const int got = GetWindowTextW(edit, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(got, 0)));
  g_pendingTextDropText = text;
}

void ShowAddTextDialog() {
  AddTextDialogState& s = g_addTextDialog;
  if (s.window) {
    SetForegroundWindow(s.window);
    return;
  }
  g_textDropPreview.extraQuarterTurns = 0;
  // Stored indices outside the tables are reset before they are used to select a combo item below.
  if (g_settings.textFontIndex < 0 || g_settings.textFontIndex >= kTextDropFontCount)
    ChangeSetting(SettingId::TextDialogFontIdx, 0);
  if (g_settings.textColorIndex < 0 || g_settings.textColorIndex >= kTextColorCount)
    ChangeSetting(SettingId::TextDialogColorIdx, 0);
  if (!RegisterToolClass(kAddTextDialogClass, AddTextDlgWndProc, s.classRegistered)) return;
  const SIZE size = OuterSize(480, 84);
  const RECT m = MainRect();
  const POINT corner = ToolWindowCorner(g_settings.textDialogX, g_settings.textDialogY, 40, 80);
  // Kept inside the main window, 16 pixels from its edges where it fits.
  const LONG x = std::clamp(corner.x, m.left + 16, std::max(m.right - size.cx - 16, m.left + 16));
  // std::clamp needs its upper bound not below the lower one, which the inner max ensures. With
  // top 0, bottom 100 and height 120, the upper bound would be -36; it becomes 16, so y is 16.
  const LONG y = std::clamp(corner.y, m.top + 16, std::max(m.bottom - size.cy - 16, m.top + 16));
  HWND window = CreateToolWindow(kAddTextDialogClass, L"Add Text", POINT{x, y}, size, s.font);
  if (!window) return;
  s.window = window;
  const ControlLayout controls[] = {
      {L"STATIC", L"Text:", -1, 0, 12, 14, 36, 18},
      {L"EDIT", nullptr, kAddTextEditId, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 12, 418, 22},
      {L"STATIC", L"Font:", -1, 0, 12, 50, 36, 18},
      {L"ComboBox", nullptr, kAddTextFontComboId, WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 50,
       46, 120, 200},
      {L"STATIC", L"Size:", -1, 0, 184, 50, 36, 18},
      {L"ComboBox", nullptr, kAddTextSizeComboId, WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN, 222, 46,
       64, 220},
      {L"STATIC", L"Color:", -1, 0, 300, 50, 40, 18},
      {L"ComboBox", nullptr, kAddTextColorComboId, WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 344,
       46, 124, 200},
  };
  HWND made[std::size(controls)] = {};
  AddControls(window, s.font, controls, made);
  // These indices follow the rows of controls, where a label precedes each input; reordering the
  // rows means changing them too.
  s.textEdit = made[1];
  s.fontCombo = made[3];
  s.sizeCombo = made[5];
  s.colorCombo = made[7];
  if (s.textEdit) SendMessageW(s.textEdit, EM_LIMITTEXT, 256, 0);
  for (const wchar_t* name : kTextDropFontNames) AddComboItem(s.fontCombo, name);
  SendMessageW(s.fontCombo, CB_SETCURSEL, g_settings.textFontIndex, 0);
  wchar_t number[16];
  for (int size : kTextDropSizes) {
    std::swprintf(number, 16, L"%d", size);
    AddComboItem(s.sizeCombo, number);
  }
  std::swprintf(number, 16, L"%d", g_settings.textSizePt);
  // Set as text, not as a selection, because the saved size may be missing from the list, as 13
  // is.
  if (s.sizeCombo) SetWindowTextW(s.sizeCombo, number);
  for (int i = 0; i < kTextColorCount; ++i)
    AddComboItem(s.colorCombo, g_settings.textColors[i].name);
  SendMessageW(s.colorCombo, CB_SETCURSEL, g_settings.textColorIndex, 0);
  // Brings g_pendingTextDropText in line with the new edit field, replacing text left from an
  // earlier opening.
  ReadTextDropText();
  ShowWindow(window, SW_SHOW);
  RECT shown;
  GetWindowRect(window, &shown);
  const POINT centre = {(shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2};
  // A null result means the window's centre lies on no monitor, so the window moves next to the
  // main window's current corner.
  if (!MonitorFromPoint(centre, MONITOR_DEFAULTTONULL)) {
    const RECT now = MainRect();
    SetWindowPos(window, nullptr, now.left + 40, now.top + 80, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetForegroundWindow(window);
  if (s.textEdit) SetFocus(s.textEdit);
}

LRESULT CALLBACK AddTextDlgWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnAddTextCommand(window, wParam, reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      OnAddTextDestroy(window);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// True means the message has been handled, Tab and Escape included, and must not be translated or
// dispatched again.
bool HandleToolWindowMessage(MSG* msg) {
  if (g_addTextDialog.window && IsDialogMessageW(g_addTextDialog.window, msg)) return true;
  if (g_markupPalette.window && IsDialogMessageW(g_markupPalette.window, msg)) return true;
  return false;
}

// Closes at most one window per call, the text window first, so with both open a second call is
// needed for the palette.
bool CloseToolWindowOnEscape() {
  if (g_addTextDialog.window) {
    DestroyWindow(g_addTextDialog.window);
    return true;
  }
  if (g_markupPalette.window) {
    DestroyWindow(g_markupPalette.window);
    return true;
  }
  return false;
}
