/*
 * Lists the program's keys and mouse actions in a window that behaves like a modal dialog but runs
 * on the main message loop. Opening it joins the fixed table with the current wheel mapping,
 * numbers the groups by their text, then fills a two-column list view. All handles live in
 * g_shortcutsDialog, whose window member doubles as the sign that the window is open. Closing
 * enables the owner first, and the destroy step then clears that state so the window can be made
 * again.
 */
#include "app/shortcuts_window.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>

#include "app/dialog_window.h"
#include "common/general_window.h"
#include "settings/settings.h"

const wchar_t kShortcutsWindowClass[] = L"BrimvaleShortcuts";

ShortcutsDialogState g_shortcutsDialog;

namespace {

// Rows of one group need not stand together: the two Rotate rows sit among the View rows but carry
// "Edit", so a grouped list shows them under Edit, while a flat list shows them here.
constexpr ShortcutRow kShortcutTable[] = {
    {L"File", L"Ctrl+O", L"Open (in active pane)"},
    {L"File", L"Ctrl+W", L"Close (active pane in Two Documents mode)"},
    {L"File", L"Ctrl+S", L"Save"},
    {L"File", L"Ctrl+Shift+S", L"Save As"},
    {L"File", L"Ctrl+P", L"Print"},
    {L"File", L"Ctrl+[", L"Previous file in folder"},
    {L"File", L"Ctrl+]", L"Next file in folder"},
    {L"File", L"(menu)", L"Add New Binder... / Add Existing Binder..."},
    {L"Edit", L"Ctrl+F", L"Find"},
    {L"Edit", L"Ctrl+A", L"Select all text on page"},
    {L"Edit", L"Ctrl+C", L"Copy selection"},
    {L"Edit", L"Ctrl+M", L"Open / close the Mark Up palette"},
    {L"Edit", L"Space", L"Highlight selected text"},
    {L"Edit", L"Ctrl+Space", L"Strikethrough selected text"},
    {L"View", L"F", L"Fit Page"},
    {L"View", L"W", L"Fit Width"},
    {L"View", L"A", L"Actual Size (100%)"},
    {L"View", L"C", L"Custom Fit"},
    {L"Edit", L"R", L"Rotate document clockwise"},
    {L"Edit", L"Ctrl+R", L"Rotate current page clockwise"},
    {L"View", L"+ / \u2212", L"Zoom in / Zoom out"},
    {L"View", L"PgUp / PgDn", L"Previous / Next page"},
    {L"View", L"Home / End", L"First / Last page"},
    {L"View", L"Arrow keys", L"Pan (\u2191 / \u2193 trigger Pan Scroll thresholds when on)"},
    {L"View", L"Ctrl+\\", L"Equal Panes"},
    {L"View", L"Ctrl+N", L"Toggle Pan Scroll"},
    {L"View", L"Tab", L"Switch to document pane (or between dual page panes)"},
    {L"View", L"N", L"Focus Bookmark (N)avigation panel"},
    {L"View", L"L", L"Focus Binder (L)ibrary panel"},
    {L"View", L"Shift + drag", L"Pan by dragging (left button)"},
    {L"View", L"Middle-drag", L"Pan by dragging (no Shift needed)"},
    {L"Link History", L"Click link", L"Follow intra-document link (or URL via default browser)"},
    {L"Link History", L"Backspace", L"Back through link / bookmark / find-result jumps"},
    {L"Link History", L"Shift+Backspace", L"Forward"},
    {L"Link History", L"Mouse XButton1 / 2", L"Back / Forward (side buttons on most mice)"},
    {L"Function Keys", L"F2", L"Toggle Bookmarks Panel"},
    {L"Function Keys", L"F3", L"Toggle Binders Panel"},
    {L"Function Keys", L"F4", L"Annotation Panel (Single Page mode only)"},
    {L"Function Keys", L"F5", L"Single Page mode"},
    {L"Function Keys", L"F6", L"Book mode"},
    {L"Function Keys", L"F7", L"Independent Pages mode"},
    {L"Function Keys", L"F8", L"Two Documents mode"},
    {L"Stamps", L"Delete", L"Delete selected stamp"},
    {L"Binders Panel", L"Click / \u2191\u2193", L"Open file in active pane"},
    {L"Binders Panel", L"\u2190 / \u2192", L"Collapse / Expand binder"},
    {L"Binders Panel", L"Delete", L"Remove file (prompts); on a binder root, Close or Delete"},
    {L"Binders Panel", L"Shift+Delete", L"Remove file without prompt"},
    {L"Binders Panel", L"Right-click binder", L"Add to Binder / Rename / Close / Delete"},
    {L"Binders Panel", L"Drag binder root", L"Reorder binders (Esc / right-click cancels)"},
    {L"Binders Panel", L"Drag file leaf", L"Reorder files within the same binder"},
    {L"Find Bar", L"Esc", L"Close find bar"},
    {L"Find Bar", L"Enter", L"Find next"},
    {L"Find Bar", L"Shift+Enter", L"Find previous"},
    {L"Find Bar", L"Ctrl+V", L"Paste into find bar"},
};
// Ties the row count published in the header to the table: adding or removing a row does not build
// until both agree.
static_assert(std::size(kShortcutTable) == kShortcutTableRows);

// Indexed by the action value itself, so the order here is the meaning of the numbers 0 to 3 held
// in the wheel settings.
constexpr const wchar_t* kWheelActionNames[4] = {L"Page Turn", L"Pan Up / Down",
                                                 L"Pan Left / Right", L"Zoom In / Out"};
// Indexed like Settings::wheelActions: bit 0 Shift, bit 1 Ctrl.
constexpr const wchar_t* kWheelRowKeys[4] = {L"Wheel", L"Shift + Wheel", L"Ctrl + Wheel",
                                             L"Ctrl+Shift + Wheel"};
constexpr wchar_t kWheelGroup[] = L"Mouse Wheel";

constexpr int kClientWidth = 540;
constexpr int kClientHeight = 640;
constexpr int kKeysColumnWidth = 170;

bool g_shortcutsClassRegistered = false;

// The column index is also its subitem index, which is how the text AddRows sets for subitem 1
// lands under Action. The cast only satisfies the structure's non-const member; inserting a column
// does not write to the title.
void AddColumn(HWND list, int index, const wchar_t* title, int width) {
  LVCOLUMNW column = {};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  column.pszText = const_cast<wchar_t*>(title);
  column.cx = width;
  column.iSubItem = index;
  SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(&column));
}

// Under Wine list-view groups do not exist: these calls fail and the list
// is drawn flat, with the rows still in table order.
void AddGroups(HWND list, const ShortcutGroups& groups) {
  SendMessageW(list, LVM_ENABLEGROUPVIEW, TRUE, 0);
  for (size_t i = 0; i < groups.headers.size(); ++i) {
    LVGROUP group = {};
    group.cbSize = sizeof(group);
    group.mask = LVGF_HEADER | LVGF_GROUPID;
    group.pszHeader = const_cast<wchar_t*>(groups.headers[i].c_str());
    // Identifiers start at 1 to match rowGroupIds: headers[0] is group 1.
    group.iGroupId = static_cast<int>(i + 1);
    // Position -1 appends, which keeps the groups in order of first appearance.
    SendMessageW(list, LVM_INSERTGROUP, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&group));
  }
}

// groups must come from AssignShortcutGroups over these same rows, because rowGroupIds is read
// with the row's index.
void AddRows(HWND list, const std::vector<ShortcutRow>& rows, const ShortcutGroups& groups) {
  for (size_t i = 0; i < rows.size(); ++i) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_GROUPID;
    item.iItem = static_cast<int>(i);
    item.pszText = const_cast<wchar_t*>(rows[i].keys);
    item.iGroupId = groups.rowGroupIds[i];
    // An insert can set only the first column, so the action text needs a second message. That one
    // uses the returned index and not i: if an earlier row failed to insert, the later ones sit
    // higher than their place in rows.
    const LRESULT index = SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    if (index < 0) continue;
    LVITEMW action = {};
    action.iSubItem = 1;
    action.pszText = const_cast<wchar_t*>(rows[i].action);
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&action));
  }
}

// False when the list or the OK button cannot be made; the caller then destroys the window, which
// takes any control already made with it. Failures while filling the list are not reported.
bool CreateShortcutsControls(ShortcutsDialogState& s) {
  s.list = AddDialogControl(
      s.window, static_cast<HFONT>(s.font.get()),
      {WC_LISTVIEWW, nullptr, IDC_SHORTCUTS_LIST,
       LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | WS_TABSTOP,
       WS_EX_CLIENTEDGE, 12, 12, 516, 576});
  if (!s.list) return false;
  SendMessageW(s.list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT,
               LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  AddColumn(s.list, 0, L"Shortcut", kKeysColumnWidth);
  // The list is 516 wide and the first column takes 170, which leaves 346 for this column, the
  // borders and the scroll bar. With an edge of 2 and a scroll bar of 17 the width is 344 - 4 - 17
  // = 323.
  AddColumn(s.list, 1, L"Action",
            ShortcutActionColumnWidth(GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CXVSCROLL)));
  const std::vector<ShortcutRow> rows = BuildShortcutRows(g_settings.wheelActions);
  const ShortcutGroups groups = AssignShortcutGroups(rows);
  // Groups go in before the rows, so that each identifier a row names already exists when the row
  // is inserted.
  AddGroups(s.list, groups);
  AddRows(s.list, rows, groups);
  s.okButton = AddDialogControl(
      s.window, static_cast<HFONT>(s.font.get()),
      {L"BUTTON", L"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 438, 600, 90, 26});
  return s.okButton != nullptr;
}

// Runs inside WM_DESTROY, both after a normal close and after a failed creation. In the second
// case the owner was set to null beforehand, so the foreground window is left alone. Assigning a
// fresh state clears window, which lets ShowShortcutsDialog create the window again.
void OnShortcutsDestroy() {
  ShortcutsDialogState& s = g_shortcutsDialog;
  if (s.owner) SetForegroundWindow(s.owner);
  s = ShortcutsDialogState();
}

}  // namespace

std::span<const ShortcutRow> GetShortcutTable() { return kShortcutTable; }

const wchar_t* WheelActionName(int32_t action) {
  return action >= 0 && action <= 3 ? kWheelActionNames[action] : kWheelActionNames[0];
}

// Copies the fixed table, so the caller may change the result freely; the total is 54 + 4 = 58
// rows. With the factory mapping {1, 0, 3, 2} the last four read Pan Up / Down, Page Turn, Zoom In
// / Out and Pan Left / Right.
std::vector<ShortcutRow> BuildShortcutRows(const int32_t (&wheelActions)[4]) {
  std::vector<ShortcutRow> rows(std::begin(kShortcutTable), std::end(kShortcutTable));
  for (int i = 0; i < 4; ++i)
    rows.push_back({kWheelGroup, kWheelRowKeys[i], WheelActionName(wheelActions[i])});
  return rows;
}

// For the window's rows, File becomes 1, Edit 2 and View 3; the later "R" row finds Edit again and
// gets 2, and Mouse Wheel comes last as 9. Empty input gives two empty vectors.
ShortcutGroups AssignShortcutGroups(std::span<const ShortcutRow> rows) {
  ShortcutGroups groups;
  for (const ShortcutRow& row : rows) {
    // The headers are std::wstring, so this compares the characters and not the pointers; equal
    // texts from different literals share a group.
    const auto found = std::find(groups.headers.begin(), groups.headers.end(), row.group);
    if (found == groups.headers.end()) {
      groups.headers.emplace_back(row.group);
      // The header was just added, so the new size is its identifier counted from 1.
      groups.rowGroupIds.push_back(static_cast<int>(groups.headers.size()));
    } else {
      groups.rowGroupIds.push_back(static_cast<int>(found - groups.headers.begin()) + 1);
    }
  }
  return groups;
}

int ShortcutActionColumnWidth(int edgeWidth, int scrollBarWidth) {
  return std::max(200, 344 - 2 * edgeWidth - scrollBarWidth);
}

void ShowShortcutsDialog(HWND owner) {
  ShortcutsDialogState& s = g_shortcutsDialog;
  // A second call only raises the existing window; its owner stays the one given when it was
  // opened.
  if (s.window) {
    SetForegroundWindow(s.window);
    return;
  }
  if (!RegisterGeneralWindowClass(kShortcutsWindowClass, ShortcutsWndProc,
                                  &g_shortcutsClassRegistered))
    return;
  HWND window = CreateGeneralWindow(owner, kShortcutsWindowClass, L"Brimvale \u2014 Shortcuts",
                                    kClientWidth, kClientHeight);
  if (!window) return;
  // Must be set before the controls are made: they take s.window as their parent, and WM_DESTROY
  // clears the state only for the window recorded here.
  s.window = window;
  s.owner = owner;
  s.font.reset(CreateMessageFont());
  if (!CreateShortcutsControls(s)) {
    s.owner = nullptr;  // never disabled
    // Sends WM_DESTROY before it returns, so the state, font included, is already reset when this
    // function leaves.
    DestroyWindow(window);
    return;
  }
  // Done only once every required control exists, so a failed creation never leaves the owner
  // disabled with no window to close.
  if (owner) EnableWindow(owner, FALSE);
  ShowWindow(window, SW_SHOW);
  SetFocus(s.okButton);
}

bool HandleShortcutsWindowMessage(MSG* msg) {
  return g_shortcutsDialog.window && IsDialogMessageW(g_shortcutsDialog.window, msg);
}

LRESULT CALLBACK ShortcutsWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // The dialog handling turns Esc into IDCANCEL and Enter into the default button's IDOK, so
    // both keys close the window. The close is posted, so the button finishes handling its click
    // before it is destroyed.
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
        PostMessageW(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_CLOSE:
      // The owner must be enabled before the window goes: Windows does not activate a disabled
      // window and would bring another program's window forward instead.
      if (g_shortcutsDialog.owner) EnableWindow(g_shortcutsDialog.owner, TRUE);
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      // A window that fails during its own creation was never recorded, so its WM_DESTROY must not
      // touch the state.
      if (window == g_shortcutsDialog.window) OnShortcutsDestroy();
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
