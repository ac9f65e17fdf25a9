/*
 * Runs the palette that edits the two markup colours and the highlight opacity. One window is kept
 * at a time: ShowMarkupPalette creates it and stores its handle and controls in g_markupPalette,
 * and the window procedure passes user input to the handlers until WM_DESTROY resets that state.
 * The settings hold the current choice, not the controls: each handler calls ChangeSetting first
 * and SaveAllSettings afterwards, and the opacity label is drawn from the setting.
 */
#include "annotations/tool_windows.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>

#include "annotations/tool_window_parts.h"
#include "common/general_window.h"
#include "document/app_state.h"
#include "settings/settings.h"
#include "settings/settings_file.h"

const wchar_t kMarkupPaletteClass[] = L"BrimvaleMarkupDlg";

MarkupPaletteState g_markupPalette;

namespace {

using namespace tool_window;

const wchar_t kHowTo[] =
    L"How to mark up:\r\n\u2022  Select text, press Spacebar to highlight.\r\n\u2022  Select "
    L"text, press Ctrl+Spacebar to strike through.\r\n\u2022  Right-click an annotation to Add "
    L"Note... or Remove Markup.\r\n\u2022  Hover over an annotation to view its note.\r\n\u2022  "
    L"Edit menu > Create Markup Summary to export all notes.";

void OnPaletteCommand(HWND window, WPARAM wParam, HWND control) {
  // Dialog keyboard handling sends IDCANCEL for Esc with a high word of 0, so the CBN_SELCHANGE
  // test below would drop it if it came first.
  if (LOWORD(wParam) == IDCANCEL) {
    DestroyWindow(window);
    return;
  }
  if (HIWORD(wParam) != CBN_SELCHANGE) return;
  const int index = SelectedIndex(control);
  if (index < 0) return;
  // A row past the end of the colour table is stored as row 0, the same fallback MarkupColorRow
  // uses when it reads the setting.
  const int row = index > kMarkupColorCount - 1 ? 0 : index;
  if (LOWORD(wParam) == kHighlightColorComboId) {
    ChangeSetting(SettingId::MarkupHlColorIdx, row);
  } else if (LOWORD(wParam) == kStrikeColorComboId) {
    ChangeSetting(SettingId::MarkupStrikeColorIdx, row);
  } else {
    // Leaves before the save, so a selection in some other control writes nothing.
    return;
  }
  SaveAllSettings();
}

void OnPaletteScroll(WPARAM wParam, HWND control) {
  // The null test matters while opacityTrackbar is itself null: a scroll message without a control
  // would otherwise match it.
  if (!control || control != g_markupPalette.opacityTrackbar) return;
  // Asked of the control because wParam carries the position only for the two thumb codes, not for
  // arrow keys, page steps or the end of a drag.
  const int position = static_cast<int>(SendMessageW(control, TBM_GETPOS, 0, 0));
  ChangeSetting(SettingId::MarkupHlOpacity, position);
  UpdateOpacityLabel();
  // A drag saves once, when it ends.
  if (LOWORD(wParam) == TB_ENDTRACK) SaveAllSettings();
}

void OnPaletteDestroy(HWND window) {
  // The corner must be read while the window still exists, and stored before SaveAllSettings so
  // that it reaches the file.
  SaveWindowCorner(window, SettingId::MarkupDlgX, SettingId::MarkupDlgY);
  ResetToolState(g_markupPalette);
  SaveAllSettings();
  InvalidateStampPanel();
}

}  // namespace

void UpdateOpacityLabel() {
  if (!g_markupPalette.opacityLabel) return;
  wchar_t text[16];
  std::swprintf(text, 16, L"%d%%", g_settings.highlightOpacity);
  SetWindowTextW(g_markupPalette.opacityLabel, text);
}

void ShowMarkupPalette() {
  MarkupPaletteState& s = g_markupPalette;
  if (s.window) {
    SetForegroundWindow(s.window);
    return;
  }
  // Done before the lists are filled: CB_SETCURSEL with an index outside the list would leave the
  // box showing no colour.
  if (g_settings.highlightColorIndex < 0 || g_settings.highlightColorIndex >= kMarkupColorCount)
    ChangeSetting(SettingId::MarkupHlColorIdx, 0);
  if (g_settings.strikeColorIndex < 0 || g_settings.strikeColorIndex >= kMarkupColorCount)
    ChangeSetting(SettingId::MarkupStrikeColorIdx, 0);
  ChangeSetting(SettingId::MarkupHlOpacity, g_settings.highlightOpacity);
  if (!RegisterToolClass(kMarkupPaletteClass, MarkupPaletteWndProc, s.classRegistered)) return;
  HWND window = CreateToolWindow(
      kMarkupPaletteClass, L"Mark Up",
      ToolWindowCorner(g_settings.markupPaletteX, g_settings.markupPaletteY, 60, 100),
      OuterSize(392, 230), s.font);
  if (!window) return;
  s.window = window;
  const ControlLayout controls[] = {
      {L"STATIC", L"Highlight color:", -1, 0, 12, 15, 132, 18},
      {L"ComboBox", nullptr, kHighlightColorComboId, WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST,
       144, 12, 188, 220},
      {L"STATIC", L"Strikethrough color:", -1, 0, 12, 47, 132, 18},
      {L"ComboBox", nullptr, kStrikeColorComboId, WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 144,
       44, 188, 220},
      {L"STATIC", L"Highlight opacity:", -1, 0, 12, 79, 132, 18},
      {TRACKBAR_CLASSW, nullptr, kOpacityTrackbarId, WS_TABSTOP | TBS_AUTOTICKS, 144, 76, 184, 28},
      {L"STATIC", nullptr, -1, 0, 334, 79, 46, 18},
      {L"STATIC", kHowTo, -1, 0, 12, 116, 368, 102},
  };
  HWND made[std::size(controls)] = {};
  AddControls(window, s.font, controls, made);
  // These positions follow the order of the controls table above; adding or moving a row there
  // means changing them here.
  s.highlightCombo = made[1];
  s.strikeCombo = made[3];
  s.opacityTrackbar = made[5];
  s.opacityLabel = made[6];
  for (HWND combo : {s.highlightCombo, s.strikeCombo}) {
    if (!combo) continue;
    // List row i is colour row i, which lets OnPaletteCommand store the selected index directly.
    for (int i = 0; i < kMarkupColorCount; ++i)
      AddComboItem(combo, g_settings.markupColors[i].name);
  }
  SendMessageW(s.highlightCombo, CB_SETCURSEL, g_settings.highlightColorIndex, 0);
  SendMessageW(s.strikeCombo, CB_SETCURSEL, g_settings.strikeColorIndex, 0);
  // The range is set before the position, since a trackbar keeps its position inside the range it
  // has at that moment.
  SendMessageW(s.opacityTrackbar, TBM_SETRANGE, TRUE,
               MAKELPARAM(kMinHighlightOpacity, kMaxHighlightOpacity));
  SendMessageW(s.opacityTrackbar, TBM_SETTICFREQ, 10, 0);
  SendMessageW(s.opacityTrackbar, TBM_SETPOS, TRUE, g_settings.highlightOpacity);
  UpdateOpacityLabel();
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  InvalidateStampPanel();
}

void ToggleMarkupPalette() {
  // DestroyWindow delivers WM_DESTROY before it returns, so OnPaletteDestroy has finished by the
  // time the stamp panel is invalidated below.
  if (g_markupPalette.window)
    DestroyWindow(g_markupPalette.window);
  else
    ShowMarkupPalette();
  InvalidateStampPanel();
}

LRESULT CALLBACK MarkupPaletteWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnPaletteCommand(window, wParam, reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_HSCROLL:
      OnPaletteScroll(wParam, reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_CTLCOLORSTATIC:
      // The result is the brush the system paints the control's background with, so it must be
      // returned and not replaced by 0.
      return GeneralWindowStaticColor(reinterpret_cast<HDC>(wParam));
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      OnPaletteDestroy(window);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
