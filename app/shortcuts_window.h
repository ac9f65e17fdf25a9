// The Shortcuts window ("BrimvaleShortcuts", Help > Shortcuts): a read-only
// list of the keys and mouse actions in groups, ending with the mouse-wheel
// mapping of the moment it opened. It exists at most once; its owner is
// disabled while it is open. The table and its grouping are plain data that
// tests read without a window. UI thread only.
#ifndef BRIMVALE_APP_SHORTCUTS_WINDOW_H_
#define BRIMVALE_APP_SHORTCUTS_WINDOW_H_

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/scoped_win32.h"

extern const wchar_t kShortcutsWindowClass[];  // "BrimvaleShortcuts"

constexpr int IDC_SHORTCUTS_LIST = 1001;

// One row of the list. The texts are static strings.
struct ShortcutRow {
  const wchar_t* group;
  const wchar_t* keys;
  const wchar_t* action;
};

// The 54 fixed rows, in list order.
constexpr int kShortcutTableRows = 54;
std::span<const ShortcutRow> GetShortcutTable();

// "Page Turn", "Pan Up / Down", "Pan Left / Right" or "Zoom In / Out" for a
// WheelAction; a value outside 0..3 gives "Page Turn".
const wchar_t* WheelActionName(int32_t action);

// The window's rows: the fixed table, then the four "Mouse Wheel" rows for
// no modifier, Shift, Ctrl and Ctrl + Shift naming wheelActions[0..3].
std::vector<ShortcutRow> BuildShortcutRows(const int32_t (&wheelActions)[4]);

// Groups in order of first appearance: a row whose group text equals an
// earlier row's (exactly) joins its group, any other opens a new one with
// the next identifier from 1.
struct ShortcutGroups {
  std::vector<std::wstring> headers;  // headers[id - 1]
  std::vector<int> rowGroupIds;       // one per row
};
ShortcutGroups AssignShortcutGroups(std::span<const ShortcutRow> rows);

// Width of the Action column: 344 less two edges and a vertical scroll bar,
// at least 200.
int ShortcutActionColumnWidth(int edgeWidth, int scrollBarWidth);

struct ShortcutsDialogState {
  HWND window = nullptr;
  HWND owner = nullptr;
  HWND list = nullptr;
  HWND okButton = nullptr;
  ScopedGdiObject font;  // the message font, given to every control
};
extern ShortcutsDialogState g_shortcutsDialog;

// Brings the open window to the foreground, or creates it owned by owner
// and disables owner. A window that cannot be made is not shown and
// nothing is reported.
void ShowShortcutsDialog(HWND owner);

// Gives msg to the open window's dialog handling (Tab, Enter, Esc); true
// when it was used.
bool HandleShortcutsWindowMessage(MSG* msg);

LRESULT CALLBACK ShortcutsWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#endif  // BRIMVALE_APP_SHORTCUTS_WINDOW_H_
