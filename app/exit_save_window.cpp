/*
 * Runs a modal list of unsaved files and writes the user's choice back into the caller's rows.
 * RunExitSaveDialog fills g_exitSaveDialog, builds the controls, disables the owner and stays in
 * RunListLoop until the window is gone. Buttons set a result through Finish, which posts WM_CLOSE;
 * WM_DESTROY then clears the window handle, and that ends the loop. List items and rows correspond
 * by index throughout.
 */
#include "app/exit_save_window.h"

#include <commctrl.h>

#include <cwchar>

#include "common/general_window.h"
#include "common/modal_loop.h"
#include "common/ui_seam.h"

ExitSaveDialogState g_exitSaveDialog;

namespace {

constexpr int kClientWidth = 460;
constexpr int kClientHeight = 360;
constexpr int kListWidth = 432;
constexpr int kColumnInset = 6;  // the column is 426 pixels less a scroll bar
// State image indexes of a list view with check boxes.
constexpr UINT kUncheckedImage = 1;
// These indexes occupy bits 12 to 15 of an item's state, so INDEXTOSTATEIMAGEMASK turns 2 into
// 0x2000.
constexpr UINT kCheckedImage = 2;

// Lives outside the dialog state so that ResetState does not forget that the class is registered.
bool g_classRegistered = false;
const wchar_t* g_listClass = nullptr;  // tests: a class that cannot be made

void ResetState() { g_exitSaveDialog = ExitSaveDialogState(); }

// An item counts as checked unless its state shows the unchecked box.
bool IsItemChecked(HWND list, int item) {
  // Shifting by 12 recovers the image index: 0x1000 gives 1, unchecked, and 0x2000 gives 2,
  // checked. A state without an image gives 0 and therefore counts as checked.
  const UINT state = ListView_GetItemState(list, item, LVIS_STATEIMAGEMASK);
  return (state >> 12) != kUncheckedImage;
}

void SetAllChecks(bool checked) {
  HWND list = g_exitSaveDialog.list;
  if (!list) return;
  LVITEMW item = {};
  // The mask limits the change to the check box, leaving selection and focus as they are. Item
  // index -1 below addresses all items in one message.
  item.stateMask = LVIS_STATEIMAGEMASK;
  item.state = INDEXTOSTATEIMAGEMASK(checked ? kCheckedImage : kUncheckedImage);
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
  UpdateExitSaveButton();
}

// The list view with one item per row, or null when it or one of its
// items cannot be made: rows and items must match one to one.
HWND CreateList(HWND window, const std::vector<UnsavedFileRow>& rows, HFONT font) {
  const DWORD style = WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER;
  HWND list = AddGeneralControl(window, WS_EX_CLIENTEDGE, g_listClass ? g_listClass : WC_LISTVIEWW,
                                L"", style, IDC_EXITSAVE_LIST, 14, 84, kListWidth, 224, font);
  if (!list) return nullptr;
  const DWORD extended = LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT;
  // The same bits serve as mask and value, so other extended styles stay untouched. Check boxes
  // are turned on before the items are inserted, so that each item's box can be set in the loop.
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
  LVCOLUMNW column = {};
  column.mask = LVCF_WIDTH;
  // Room for a vertical scroll bar is left out from the start, so its appearance does not force a
  // horizontal one. With a 17-pixel bar the column is 432 - 6 - 17 = 409 pixels wide.
  column.cx = kListWidth - kColumnInset - GetSystemMetrics(SM_CXVSCROLL);
  // The first column must come back as index 0; -1 means it was not made.
  if (SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column)) != 0) {
    DestroyWindow(list);
    return nullptr;
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(i);
    item.pszText = const_cast<wchar_t*>(rows[i].label.c_str());
    // The returned index must equal the row's. An item that failed or landed elsewhere would make
    // a tick apply to the wrong file, so the list is given up.
    if (SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)) !=
        static_cast<LRESULT>(i)) {
      DestroyWindow(list);
      return nullptr;
    }
    ListView_SetItemState(list, static_cast<int>(i),
                          INDEXTOSTATEIMAGEMASK(rows[i].save ? kCheckedImage : kUncheckedImage),
                          LVIS_STATEIMAGEMASK);
  }
  return list;
}

// Needs rows and font already set in the state. The controls are made in Tab order, and a missing
// list is the one failure reported to the caller.
bool CreateChildren(HWND window) {
  ExitSaveDialogState& s = g_exitSaveDialog;
  HFONT font = static_cast<HFONT>(s.font.get());
  AddGeneralControl(window, 0, L"STATIC",
                    L"These files have unsaved changes. Checked files are saved to disk; the rest "
                    L"are discarded.",
                    SS_LEFT, -1, 14, 14, 432, 34, font);
  AddGeneralControl(window, 0, L"BUTTON", L"Select &All", BS_PUSHBUTTON | WS_TABSTOP,
                    IDC_EXITSAVE_SELECT_ALL, 14, 52, 96, 24, font);
  AddGeneralControl(window, 0, L"BUTTON", L"Select &None", BS_PUSHBUTTON | WS_TABSTOP,
                    IDC_EXITSAVE_SELECT_NONE, 118, 52, 96, 24, font);
  s.list = CreateList(window, *s.rows, font);
  AddGeneralControl(window, 0, L"BUTTON", L"&Discard All", BS_PUSHBUTTON | WS_TABSTOP,
                    IDC_EXITSAVE_DISCARD_ALL, 14, 318, 100, 28, font);
  AddGeneralControl(window, 0, L"BUTTON", L"&Save Checked", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK,
                    224, 318, 124, 28, font);
  AddGeneralControl(window, 0, L"BUTTON", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, 356, 318,
                    90, 28, font);
  return s.list != nullptr;
}

// The result is stored before the close is posted. The close box sends WM_CLOSE without coming
// here, so the initial kExitSaveCancel stands.
void Finish(HWND window, int32_t result) {
  g_exitSaveDialog.result = result;
  PostMessageW(window, WM_CLOSE, 0, 0);
}

void OnSaveChecked(HWND window) {
  ExitSaveDialogState& s = g_exitSaveDialog;
  // With nothing ticked the button is disabled: saving none would discard
  // all without Discard All's question.
  HWND button = GetDlgItem(window, IDOK);
  if (button && !IsWindowEnabled(button)) return;
  // Without its list the ticks cannot be read: nothing is decided.
  if (!s.list || !s.rows || static_cast<size_t>(ListView_GetItemCount(s.list)) != s.rows->size()) {
    Finish(window, kExitSaveCancel);
    return;
  }
  // Writes straight into the caller's vector. Until this point the ticks exist in the list view
  // alone, so Cancel leaves every save flag as it was.
  for (size_t i = 0; i < s.rows->size(); ++i)
    (*s.rows)[i].save = IsItemChecked(s.list, static_cast<int>(i));
  Finish(window, kExitSaveProceed);
}

void OnDiscardAll(HWND window) {
  ExitSaveDialogState& s = g_exitSaveDialog;
  const size_t count = s.rows ? s.rows->size() : 0;
  // No is the default button, so a stray Enter discards nothing. Any answer but Yes leaves the
  // list open and the rows unchanged.
  if (ShowMessageBox(window, FormatDiscardAllQuestion(count).c_str(), L"Discard All",
                     MB_YESNO | MB_DEFBUTTON2) != IDYES)
    return;
  // Discarding is expressed as going on with no file marked for saving, so the caller needs no
  // third result.
  if (s.rows)
    for (UnsavedFileRow& row : *s.rows) row.save = false;
  Finish(window, kExitSaveProceed);
}

void OnCommand(HWND window, int id) {
  switch (id) {
    case IDC_EXITSAVE_SELECT_ALL:
      SetAllChecks(true);
      return;
    case IDC_EXITSAVE_SELECT_NONE:
      SetAllChecks(false);
      return;
    case IDOK:
      OnSaveChecked(window);
      return;
    case IDC_EXITSAVE_DISCARD_ALL:
      OnDiscardAll(window);
      return;
    case IDCANCEL:
      Finish(window, kExitSaveCancel);
      return;
  }
}

LRESULT OnNotify(const NMHDR* header) {
  // Ticking a box changes the item's state image and so arrives as a state change. Selection
  // changes pass too and merely cause a recount. While CreateList is still running, s.list is null
  // and the update returns at once.
  if (header && header->idFrom == IDC_EXITSAVE_LIST && header->code == LVN_ITEMCHANGED) {
    const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(header);
    if (change->uChanged & LVIF_STATE) UpdateExitSaveButton();
  }
  return 0;
}

// Runs while the window exists. Other windows' messages are dispatched:
// the frame is disabled, and queues the work it is asked for meanwhile.
void RunListLoop() {
  MSG msg;
  while (g_exitSaveDialog.window) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    // GetMessageW has consumed the quit message, so it is posted again for the outer loop to end
    // with the same exit code.
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got == -1) break;
    // Tab, Enter and Esc are handled here; a message taken must not be dispatched a second time.
    if (IsDialogMessageW(g_exitSaveDialog.window, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (g_exitSaveDialog.window) {
    // Left by a quit or an error: the window goes, the result stands.
    if (g_exitSaveDialog.owner) EnableWindow(g_exitSaveDialog.owner, TRUE);
    DestroyWindow(g_exitSaveDialog.window);
  }
}

}  // namespace

std::wstring FormatDiscardAllQuestion(size_t count) {
  // Large enough for any count: even 20 digits keep the text below 100 characters. One file reads
  // "1 file", while 0 and 2 read "0 files" and "2 files".
  wchar_t text[160];
  std::swprintf(text, std::size(text),
                L"Discard unsaved changes to all %zu file%ls?\n\nThis cannot be undone.", count,
                count == 1 ? L"" : L"s");
  return text;
}

int RunExitSaveDialog(HWND owner, std::vector<UnsavedFileRow>& rows, const wchar_t* caption) {
  // The loop dispatches other windows' messages, so a second call can arrive while a list is open.
  // Going on would reset the state the first call still uses.
  if (g_exitSaveDialog.window) return kExitSaveCancel;
  ScopedModalLoop modal;
  ResetState();
  // The address of the caller's vector is kept, so it must stay alive and unchanged in size until
  // this function returns.
  g_exitSaveDialog.rows = &rows;
  g_exitSaveDialog.owner = owner;
  HWND window = nullptr;
  if (RegisterGeneralWindowClass(kExitSaveWindowClass, ExitSaveWndProc, &g_classRegistered))
    window = CreateGeneralWindow(owner, kExitSaveWindowClass, caption, kClientWidth, kClientHeight);
  if (!window) {
    ResetState();
    return kExitSaveCancel;
  }
  // Recorded before the children are made, so that WM_DESTROY recognises the window even if
  // building the list fails.
  g_exitSaveDialog.window = window;
  g_exitSaveDialog.font.reset(CreateGeneralWindowFont());
  if (!CreateChildren(window)) {
    // Without the list Save Checked could not tell a tick from none.
    DestroyWindow(window);
    ResetState();
    return kExitSaveCancel;
  }
  // Sets the button's first state from the rows' own flags; notifications sent while the items
  // were inserted could not do it.
  UpdateExitSaveButton();
  // Disabled after the last early return, so a failed start leaves the owner enabled.
  if (owner) EnableWindow(owner, FALSE);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  SetFocus(g_exitSaveDialog.list);
  RunListLoop();
  // Copied before the reset, which would put kExitSaveCancel back. WM_DESTROY leaves the result
  // alone for this reason.
  const int result = g_exitSaveDialog.result;
  ResetState();
  return result;
}

LRESULT CALLBACK ExitSaveWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(window, LOWORD(wParam));
      return 0;
    case WM_NOTIFY:
      return OnNotify(reinterpret_cast<const NMHDR*>(lParam));
    // Answers the dialog handling's question for the default button, so Enter reaches Save
    // Checked.
    case DM_GETDEFID:
      return MAKELRESULT(IDOK, DC_HASDEFID);
    case WM_CTLCOLORSTATIC:
      return GeneralWindowStaticColor(reinterpret_cast<HDC>(wParam));
    case WM_CLOSE:
      // Enabled while this window still exists; otherwise Windows could not activate the owner and
      // would choose another window.
      if (g_exitSaveDialog.owner) EnableWindow(g_exitSaveDialog.owner, TRUE);
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      // Clearing the handle is what lets RunListLoop finish. The rows and the result stay for the
      // code that runs after the loop.
      if (window == g_exitSaveDialog.window) {
        g_exitSaveDialog.font.reset();
        if (g_exitSaveDialog.owner) SetForegroundWindow(g_exitSaveDialog.owner);
        g_exitSaveDialog.window = nullptr;
        g_exitSaveDialog.list = nullptr;
      }
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Does nothing until both the window and the list are recorded. The scan stops at the first ticked
// item, and an empty list disables the button.
void UpdateExitSaveButton() {
  const ExitSaveDialogState& s = g_exitSaveDialog;
  if (!s.window || !s.list) return;
  HWND save = GetDlgItem(s.window, IDOK);
  if (!save) return;
  bool any = false;
  const int count = ListView_GetItemCount(s.list);
  for (int i = 0; i < count && !any; ++i) any = IsItemChecked(s.list, i);
  EnableWindow(save, any);
}

void SetExitSaveListClassForTesting(const wchar_t* className) { g_listClass = className; }
