// "Save Changes Before Closing" / "Before Removing": the modal list of files
// with unsaved changes, each with a tick. UI thread only.
#ifndef BRIMVALE_APP_EXIT_SAVE_WINDOW_H_
#define BRIMVALE_APP_EXIT_SAVE_WINDOW_H_

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "binders/shelf_access.h"
#include "common/scoped_win32.h"

constexpr int IDC_EXITSAVE_LIST = 5201;
constexpr int IDC_EXITSAVE_SELECT_ALL = 5202;
constexpr int IDC_EXITSAVE_SELECT_NONE = 5203;
constexpr int IDC_EXITSAVE_DISCARD_ALL = 5204;
constexpr wchar_t kExitSaveWindowClass[] = L"BrimvaleExitSave";

constexpr int32_t kExitSaveProceed = 1;
constexpr int32_t kExitSaveCancel = 2;

// The list while RunExitSaveDialog runs; empty otherwise.
struct ExitSaveDialogState {
  HWND window = nullptr;  // set exactly while the list's loop runs
  HWND owner = nullptr;
  HWND list = nullptr;
  ScopedGdiObject font;
  int32_t result = kExitSaveCancel;
  std::vector<UnsavedFileRow>* rows = nullptr;  // the caller's
};

extern ExitSaveDialogState g_exitSaveDialog;

// Shows rows as a list with check boxes over owner, which it disables, and
// returns when the list closes: 1 when the caller goes on (the rows' save
// flags now say which files to save), 2 on Cancel, Esc or the close box,
// when a list is already open, or when the window or its list cannot be
// made. A quit message ends it with the result it has then (2 unless a
// button set it) and is posted again. Runs inside a ScopedModalLoop.
int RunExitSaveDialog(HWND owner, std::vector<UnsavedFileRow>& rows, const wchar_t* caption);

LRESULT CALLBACK ExitSaveWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Enables Save Checked when at least one item is checked, else disables
// it; nothing when the list is not open.
void UpdateExitSaveButton();

// "Discard unsaved changes to all N file(s)?..." for count rows.
std::wstring FormatDiscardAllQuestion(size_t count);

// Tests: the window class the list view is made of (null: the system's),
// so that a list that cannot be made can be shown.
void SetExitSaveListClassForTesting(const wchar_t* className);

#endif  // BRIMVALE_APP_EXIT_SAVE_WINDOW_H_
