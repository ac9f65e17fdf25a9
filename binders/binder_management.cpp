/*
 * Carries out the user's commands on binders, from adding and renaming to closing, deleting and
 * refreshing, and runs the small modal window that asks whether to close or delete. The commands
 * work on g_binderLibrary by index; closing or deleting one binder finds it again by its .lst path
 * after a dialog has run. Before binders are dropped, OfferChangesBeforeDroppingBinders offers
 * their unsaved changes, and a false answer stops the command. Closing, deleting and renaming call
 * SaveBinderList once the records are changed. The modal window shares g_closeDelete between the
 * function that runs it and its window procedure.
 */
#include "binders/binder_management.h"

#include <objbase.h>
#include <shobjidl.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "binders/binder_file.h"
#include "binders/binder_list.h"
#include "binders/binder_records.h"
#include "binders/binder_tree.h"
#include "binders/shelf_access.h"
#include "common/general_window.h"
#include "common/modal_loop.h"
#include "common/replace_file.h"
#include "common/scoped_win32.h"
#include "common/ui_seam.h"
#include "document/app_state.h"
#include "document/binder_links.h"
#include "document/close_document.h"
#include "document/document_access.h"
#include "document/file_names.h"
#include "document/file_probe.h"
#include "settings/settings.h"

namespace {

constexpr wchar_t kRenameCaption[] = L"Rename Binder";
constexpr wchar_t kCloseDeleteClass[] = L"BrimvaleCloseDelete";
constexpr int kCloseDeleteWidth = 380;
constexpr int kCloseDeleteHeight = 150;
// {A2B41C9E-7F22-48B0-9D2E-3A614C0E1B57}: both binder dialogs remember
// their folder apart from the program's other dialogs.
constexpr GUID kBinderDialogClientId = {
    0xA2B41C9E, 0x7F22, 0x48B0, {0x9D, 0x2E, 0x3A, 0x61, 0x4C, 0x0E, 0x1B, 0x57}};
constexpr wchar_t kReservedNames[][5] = {L"CON",  L"PRN",  L"AUX",  L"NUL",  L"COM1", L"COM2",
                                         L"COM3", L"COM4", L"COM5", L"COM6", L"COM7", L"COM8",
                                         L"COM9", L"LPT1", L"LPT2", L"LPT3", L"LPT4", L"LPT5",
                                         L"LPT6", L"LPT7", L"LPT8", L"LPT9"};
static_assert(std::size(kReservedNames) == 22, "the reserved device names");

// Does no range check, so callers test the index with IsValidBinderIndex first. The reference is
// good only until the library vector next grows or shrinks.
Binder& BinderAt(int index) { return g_binderLibrary[static_cast<size_t>(index)]; }

// The length test asks for at least one character before the extension: "a.lst" has 5 and passes,
// a bare ".lst" has 4 and does not. Case does not matter, so "A.LST" passes too.
bool HasListExtension(const std::wstring& path) {
  return path.size() > 4 && ComparePathsIgnoreCase(path.c_str() + path.size() - 4, L".lst") == 0;
}

FileDialogRequest BinderDialogRequest(const wchar_t* title) {
  FileDialogRequest request;
  request.owner = g_app.mainWindow;
  request.title = title;
  request.filters = {{L"Binder Files (*.lst)", L"*.lst"}, {L"All Files", L"*.*"}};
  request.defaultExtension = L"lst";
  request.initialFolder = g_app.bindersFolder;
  request.hasClientId = true;
  request.clientId = kBinderDialogClientId;
  return request;
}

// COM for the length of one dialog; nests inside the frame's own.
class ScopedDialogApartment {
 public:
  // A thread that already has this apartment still gets a success code (S_FALSE) and owes its own
  // CoUninitialize. A thread in another concurrency model makes the call fail, and then the
  // destructor must not uninitialise anything.
  ScopedDialogApartment()
      : initialised_(
            SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
  }
  ~ScopedDialogApartment() {
    if (initialised_) CoUninitialize();
  }
  ScopedDialogApartment(const ScopedDialogApartment&) = delete;
  ScopedDialogApartment& operator=(const ScopedDialogApartment&) = delete;

 private:
  bool initialised_;
};

void ShowAddedBinder(int index) {
  ShowBindersPanel();
  FillBinderTree();
  SelectBinderInTree(index);
}

bool IsReservedDeviceName(const std::wstring& name) {
  for (const wchar_t* reserved : kReservedNames)
    if (ComparePathsIgnoreCase(name.c_str(), reserved) == 0) return true;
  return false;
}

// The panes whose slot shows path.
std::vector<int> PanesShowing(const std::wstring& path) {
  std::vector<int> panes;
  if (g_app.viewMode == ViewTwoDocuments) {
    for (int pane = 0; pane < 2; ++pane)
      if (g_app.panes[pane].document && PathsEqualIgnoreCase(g_app.panes[pane].path, path.c_str()))
        panes.push_back(pane);
  } else if (g_app.document && PathsEqualIgnoreCase(g_app.path, path.c_str())) {
    panes.push_back(0);
  }
  return panes;
}

// An open document of binder with changes only in memory.
bool IsOpenAndModifiedFrom(const std::wstring& path, const Binder& binder) {
  // A document counts only for the binder it is linked to, so the same file opened through another
  // binder does not make this one ask.
  if (!PathsEqualIgnoreCase(LookupDocumentBinder(path.c_str()).c_str(), binder.listPath.c_str()))
    return false;
  for (int pane : PanesShowing(path))
    if (IsPaneDocumentModified(pane)) return true;
  return false;
}

// Takes the binders at the given indices out of the library, the last first.
void EraseBinders(std::vector<int> indices) {
  // Going from the highest index down keeps the remaining ones right: for {1, 3}, erasing 3 leaves
  // 1 where it was, while erasing 1 first would move the other binder to 2. Duplicates go because
  // a second erase at the same index would take the binder that moved into its place.
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  for (auto it = indices.rbegin(); it != indices.rend(); ++it)
    if (IsValidBinderIndex(*it)) g_binderLibrary.erase(g_binderLibrary.begin() + *it);
}

// The state of the one Close-or-Delete window. While window is non-null the loop runs and a second
// dialog is refused; result starts as cancel, so closing the window without a button counts as a
// cancel.
struct CloseDeleteState {
  HWND window = nullptr;
  HWND owner = nullptr;
  ScopedGdiObject font;
  int result = kCloseDeleteCancel;
};
CloseDeleteState g_closeDelete;
bool g_closeDeleteClassRegistered = false;
void (*g_closeDeleteShownHook)(HWND) = nullptr;

struct DialogControl {
  const wchar_t* className;
  const wchar_t* text;
  int id;
  DWORD style;
  int x, y, width, height;
};

constexpr DialogControl kCloseDeleteControls[] = {
    {L"STATIC", L"Do you want to Close the binder or\npermanently Delete it from disk?", -1, 0, 14,
     14, 352, 40},
    {L"BUTTON", L"&Close", kCloseDeleteCloseButton, BS_DEFPUSHBUTTON | WS_TABSTOP, 14, 108, 90, 28},
    {L"BUTTON", L"&Delete", kCloseDeleteDeleteButton, BS_PUSHBUTTON | WS_TABSTOP, 112, 108, 90, 28},
    {L"BUTTON", L"Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 276, 108, 90, 28},
};

// Creates the window centred over owner; null when it cannot be made.
HWND CreateCloseDeleteWindow(HWND owner, const wchar_t* binderName) {
  if (!RegisterGeneralWindowClass(kCloseDeleteClass, CloseOrDeleteBinderWndProc,
                                  &g_closeDeleteClassRegistered))
    return nullptr;
  const std::wstring title =
      std::wstring(L"Close or Delete Binder \u2014 ") + (binderName ? binderName : L"");
  HWND window = CreateGeneralWindow(owner, kCloseDeleteClass, title.c_str(), kCloseDeleteWidth,
                                    kCloseDeleteHeight);
  if (!window) return nullptr;
  g_closeDelete.font.reset(CreateGeneralWindowFont());
  const HFONT font = static_cast<HFONT>(g_closeDelete.font.get());
  for (const DialogControl& control : kCloseDeleteControls)
    AddGeneralControl(window, 0, control.className, control.text, control.style, control.id,
                      control.x, control.y, control.width, control.height, font);
  return window;
}

}  // namespace

void RunAddNewBinderDialog() {
  if (g_readOnlyViewer) return;
  // Nothing is created or emptied for a binder that could not be loaded.
  if (CountUserBinders() >= kMaxUserBinders) {
    ShowBinderLimitMessage();
    return;
  }
  std::wstring path;
  {
    ScopedDialogApartment apartment;
    FileDialogRequest request = BinderDialogRequest(L"Add New Binder");
    request.options = FOS_OVERWRITEPROMPT | FOS_PATHMUSTEXIST;
    if (!ShowSaveFileDialog(request, path) || path.empty()) return;
  }
  const int loaded = FindBinderByListPath(path.c_str());
  if (loaded >= 0) {
    // Emptying it would empty a binder that is in use.
    const std::wstring text = L"This binder is already in the Binder Library:\n\n    " + path +
                              L"\n\nIt was left as it is.";
    ShowMessageBox(g_app.mainWindow, text.c_str(), L"Add New Binder", MB_OK | MB_ICONWARNING);
    ShowAddedBinder(loaded);
    return;
  }
  // Only a .lst is a binder file: any other chosen file is never emptied.
  if (path.size() >= MAX_PATH || !HasListExtension(path) ||
      !WriteWholeFileReplacing(path.c_str(), "", 0)) {
    // Reached also when the write itself failed. The order of the || tests matters: the write is
    // not tried for a path that is too long or not a .lst.
    ShowMessageBox(g_app.mainWindow, L"Could not create the binder file.", L"Add New Binder",
                   MB_OK | MB_ICONERROR);
    return;
  }
  const int index = LoadBinder(path.c_str());
  if (index < 0) {
    // The empty file was written just above, so a binder that did not load leaves no stray .lst
    // behind.
    DeleteFileW(path.c_str());
    return;
  }
  ShowAddedBinder(index);
}

void RunAddExistingBinderDialog() {
  if (g_readOnlyViewer) return;
  std::vector<std::wstring> paths;
  {
    ScopedDialogApartment apartment;
    FileDialogRequest request = BinderDialogRequest(L"Add Existing Binder");
    request.options = FOS_ALLOWMULTISELECT | FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST;
    if (!ShowOpenFileDialog(request, paths)) return;
  }
  // One unreadable file does not stop the rest: of three files with a bad second, the first and
  // third load, one message covers the failure and the third is selected. A file already loaded
  // returns its index and so can be selected too.
  int last = -1;
  bool failed = false;
  for (const std::wstring& path : paths) {
    const int index = LoadBinder(path.c_str());
    // LoadBinder has shown the limit message itself, so this is not counted as a failure.
    if (index == kBinderLimitReached) break;
    if (index < 0)
      failed = true;
    else
      last = index;
  }
  if (failed)
    ShowMessageBox(g_app.mainWindow, L"One or more binder files could not be opened.",
                   L"Add Existing Binder", MB_OK | MB_ICONERROR);
  if (last >= 0) ShowAddedBinder(last);
}

std::wstring TrimSpacesAndTabs(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return std::wstring();
  const size_t last = text.find_last_not_of(L" \t");
  // For "\t Tax 2 " first is 2 and last is 6, so 5 characters, "Tax 2", are taken; the inner space
  // stays.
  return text.substr(first, last - first + 1);
}

const wchar_t* CheckBinderName(const std::wstring& name) {
  if (name.empty()) return L"The name cannot be empty.";
  for (wchar_t c : name) {
    if (c < 0x20) return L"The name contains an invalid control character.";
    if (std::wcschr(L"<>:\"/\\|?*", c))
      return L"The name cannot contain any of these characters:\n    <  >  :  \"  /  \\  |  ?  *";
  }
  if (name.back() == L' ' || name.back() == L'.')
    return L"The name cannot end with a space or period.";
  // "CON.old" names the device as "CON" does: the part before the first
  // period counts too, without its trailing spaces.
  std::wstring stem = name.substr(0, name.find(L'.'));
  // "CON .old" gives "CON " here and then "CON". For an empty stem, as in ".notes",
  // find_last_not_of returns npos, and npos + 1 is 0, so erase leaves it empty without throwing.
  stem.erase(stem.find_last_not_of(L' ') + 1);
  if (IsReservedDeviceName(name) || IsReservedDeviceName(stem))
    return L"The name is a reserved Windows device name.";
  return nullptr;
}

bool ApplyBinderLabelEdit(int binder, const wchar_t* typed) {
  if (g_readOnlyViewer || !typed || !IsValidBinderIndex(binder) ||
      BinderAt(binder).isWorkingDocuments)
    return false;
  const std::wstring name = TrimSpacesAndTabs(typed);
  // The comparison is case sensitive, so changing "work" to "Work" still goes on to the rename,
  // while an untouched label ends without a message or a tree rebuild.
  if (name == BinderAt(binder).name) return false;
  if (const wchar_t* problem = CheckBinderName(name)) {
    ShowMessageBox(g_app.mainWindow, problem, kRenameCaption, MB_OK | MB_ICONWARNING);
    return false;
  }
  return RenameBinder(binder, name.c_str());
}

// Moves the file first and changes the records only when that worked, so a failed move leaves the
// library, the document links and the settings' list as they were. The name's characters are not
// checked here; ApplyBinderLabelEdit does that before it calls.
bool RenameBinder(int binder, const wchar_t* name) {
  if (g_readOnlyViewer || !IsValidBinderIndex(binder) || !name) return false;
  Binder& record = BinderAt(binder);
  const std::wstring oldPath = record.listPath;
  if (oldPath.empty()) return false;
  const size_t slash = oldPath.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? L"" : oldPath.substr(0, slash + 1);
  const std::wstring newPath = folder + name + L".lst";
  if (newPath == oldPath) return true;
  // When only the case changes, the file found under the new name would be the binder's own, so
  // the test for an existing file is left out.
  if (!PathsEqualIgnoreCase(newPath.c_str(), oldPath.c_str()) &&
      GetFileAttributesW(newPath.c_str()) != INVALID_FILE_ATTRIBUTES) {
    const std::wstring text = L"A binder named '" + std::wstring(name) + L"' already exists.";
    ShowMessageBox(g_app.mainWindow, text.c_str(), kRenameCaption, MB_OK | MB_ICONWARNING);
    return false;
  }
  // With no flags the move does not replace a file that appeared since the test above, nor copy to
  // another volume.
  if (!MoveFileExW(oldPath.c_str(), newPath.c_str(), 0)) {
    const std::wstring text = L"Could not rename the binder file:\n\n    " + oldPath +
                              L"\n    -> " + newPath + L"\n\nThe binder name was not changed.";
    ShowMessageBox(g_app.mainWindow, text.c_str(), kRenameCaption, MB_OK | MB_ICONERROR);
    return false;
  }
  // Open documents of the binder keep finding it under its new path.
  for (auto& link : g_documentBinders)
    if (PathsEqualIgnoreCase(link.second.c_str(), oldPath.c_str())) link.second = newPath;
  record.listPath = newPath;
  record.name = name;
  SaveBinderList();
  return true;
}

// Works in two passes: the first gathers rows from the binders that are leaving, the second saves
// or discards them after the user's answer. With no rows it returns true without a dialog; on
// false the callers stop before dropping anything.
bool OfferChangesBeforeDroppingBinders(const std::vector<int>& binders) {
  // A flag for each library index lets keptElsewhere skip the binders that are leaving together: a
  // file shared by two of them is not kept by either, but one that a third, staying binder lists
  // is.
  std::vector<bool> dropping(g_binderLibrary.size(), false);
  for (int binder : binders)
    if (IsValidBinderIndex(binder)) dropping[static_cast<size_t>(binder)] = true;
  const auto keptElsewhere = [&](const std::wstring& path) {
    for (size_t i = 0; i < g_binderLibrary.size(); ++i)
      if (!dropping[i] && FindBinderFile(g_binderLibrary[i], path.c_str()) >= 0) return true;
    return false;
  };
  std::vector<UnsavedFileRow> rows;
  PathKeySet offered;
  for (int binder : binders) {
    if (!IsValidBinderIndex(binder)) continue;
    const Binder& record = BinderAt(binder);
    for (size_t f = 0; f < record.files.size(); ++f) {
      const std::wstring& path = record.files[f];
      if (!offered.insert(MakeLowerPathKey(path.c_str())).second || keptElsewhere(path)) continue;
      if (!HasShelvedChanges(path.c_str()) && !IsOpenAndModifiedFrom(path, record)) continue;
      UnsavedFileRow row;
      row.binderIndex = binder;
      row.fileIndex = static_cast<int>(f);
      row.path = path;
      row.label = std::wstring(GetFileNamePart(path.c_str())) + L"  -  " + record.name;
      row.isOpen = IsPathOpen(path.c_str());
      rows.push_back(row);
    }
  }
  if (rows.empty()) return true;
  if (!RunExitSaveDialog(rows, L"Save Changes Before Removing")) return false;
  bool failed = false;
  for (const UnsavedFileRow& row : rows) {
    // A failed save keeps its shelf entry and the loop goes on to the other rows; the false result
    // at the end then keeps the binders loaded. Rows not marked for saving go straight to the
    // discard.
    if (row.save && !SaveBinderEntryChanges(row.binderIndex, row.fileIndex)) {
      failed = true;
      continue;
    }
    DiscardShelfEntryForPath(row.path.c_str());
  }
  return !failed;
}

bool CloseBinder(int binder) {
  if (g_readOnlyViewer || !IsValidBinderIndex(binder) || BinderAt(binder).isWorkingDocuments)
    return false;
  const std::wstring listPath = BinderAt(binder).listPath;
  if (!OfferChangesBeforeDroppingBinders({binder})) return false;
  // The save list can run a dialog, during which the library may change, so the index is looked up
  // again from the path copied before it.
  const int index = FindBinderByListPath(listPath.c_str());
  if (!IsValidBinderIndex(index)) return false;
  g_binderLibrary.erase(g_binderLibrary.begin() + index);
  SaveBinderList();
  return true;
}

bool DeleteBinder(int binder) {
  if (g_readOnlyViewer || !IsValidBinderIndex(binder) || BinderAt(binder).isWorkingDocuments)
    return false;
  const std::wstring listPath = BinderAt(binder).listPath;
  const std::wstring text =
      L"Permanently delete the binder file?\n\n    " + listPath + L"\n\nThis cannot be undone.";
  if (ShowMessageBox(g_app.mainWindow, text.c_str(), L"Confirm Delete",
                     MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) != IDOK)
    return false;
  // The confirmation is modal, so the index is checked again: it must still name the binder whose
  // path the user was shown.
  if (!IsValidBinderIndex(binder) || BinderAt(binder).listPath != listPath) return false;
  if (!OfferChangesBeforeDroppingBinders({binder})) return false;
  const int index = FindBinderByListPath(listPath.c_str());
  if (!IsValidBinderIndex(index)) return false;
  g_binderLibrary.erase(g_binderLibrary.begin() + index);
  if (!listPath.empty()) DeleteFileW(listPath.c_str());
  SaveBinderList();
  return true;
}

bool CloseAllCustomBinders() {
  if (g_readOnlyViewer) return false;
  std::vector<int> user;
  for (size_t i = 0; i < g_binderLibrary.size(); ++i)
    if (!g_binderLibrary[i].isWorkingDocuments) user.push_back(static_cast<int>(i));
  // One call for all the binders gives a single answer, so a cancel closes none of them. The
  // result is also false when there is no user binder.
  if (user.empty() || !OfferChangesBeforeDroppingBinders(user)) return false;
  EraseBinders(user);
  SaveBinderList();
  return true;
}

// Works out beforehand which binders ReloadBinderList would drop, those whose path the settings'
// list does not give, so that their changes can be offered while they are still loaded. A cancel
// leaves out the reload altogether.
void RefreshBinderList() {
  const std::vector<std::wstring> listed = ReadBinderListPaths();
  std::vector<int> dropping;
  for (size_t i = 0; i < g_binderLibrary.size(); ++i) {
    const Binder& binder = g_binderLibrary[i];
    if (binder.isWorkingDocuments) continue;
    const bool kept = std::any_of(listed.begin(), listed.end(), [&](const std::wstring& path) {
      return PathsEqualIgnoreCase(path.c_str(), binder.listPath.c_str());
    });
    if (!kept) dropping.push_back(static_cast<int>(i));
  }
  if (!dropping.empty() && !OfferChangesBeforeDroppingBinders(dropping)) return;
  ReloadBinderList();
}

void RefreshBinder(int binder) {
  if (!IsValidBinderIndex(binder) || BinderAt(binder).listPath.empty()) return;
  // The setting is in seconds and is turned into milliseconds: 5 becomes 5000.
  const DWORD timeout = static_cast<DWORD>(g_settings.networkOpenTimeoutSeconds) * 1000;
  // A binder whose file is gone leaves the library.
  if (ProbeFileExists(BinderAt(binder).listPath.c_str(), timeout) != kProbeExists &&
      !OfferChangesBeforeDroppingBinders({binder}))
    return;
  ReloadBinderFromFile(binder);
}

int RunCloseOrDeleteBinderDialog(HWND owner, const wchar_t* binderName) {
  if (g_closeDelete.window) return kCloseDeleteCancel;
  g_closeDelete = CloseDeleteState();
  g_closeDelete.owner = owner;
  HWND dialog = CreateCloseDeleteWindow(owner, binderName);
  if (!dialog) {
    g_closeDelete = CloseDeleteState();
    return kCloseDeleteCancel;
  }
  g_closeDelete.window = dialog;
  if (owner) EnableWindow(owner, FALSE);
  ShowWindow(dialog, SW_SHOW);
  UpdateWindow(dialog);
  SetFocus(GetDlgItem(dialog, kCloseDeleteCloseButton));
  {
    ScopedModalLoop modal;
    if (g_closeDeleteShownHook) g_closeDeleteShownHook(dialog);
    MSG msg;
    // The window is read again on each pass: WM_DESTROY clears it, which ends the loop. If the
    // test hook has already closed the window, the loop body does not run.
    while (HWND window = g_closeDelete.window) {
      const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      if (got == 0) {
        // GetMessageW has taken WM_QUIT off the queue, so it is posted again for the outer loop,
        // which would otherwise keep running.
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (got == -1) break;
      // IsDialogMessageW gives a plain window the dialog keys, such as Tab between the buttons and
      // Esc, which arrives as IDCANCEL.
      if (!IsDialogMessageW(window, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
  }
  // A loop ended by a quit or an error leaves the window to close here.
  if (g_closeDelete.window) {
    g_closeDelete.result = kCloseDeleteCancel;
    // Sent, not posted: this loop is no longer there to fetch it, and WM_CLOSE needs the owner
    // from the state before that is reset.
    SendMessageW(g_closeDelete.window, WM_CLOSE, 0, 0);
  }
  const int result = g_closeDelete.result;
  g_closeDelete = CloseDeleteState();
  return result;
}

LRESULT CALLBACK CloseOrDeleteBinderWndProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDCANCEL:
          g_closeDelete.result = kCloseDeleteCancel;
          break;
        case kCloseDeleteCloseButton:
          g_closeDelete.result = kCloseDeleteClose;
          break;
        case kCloseDeleteDeleteButton:
          g_closeDelete.result = kCloseDeleteDelete;
          break;
        default:
          return 0;
      }
      // The result is set before the close is posted; posting lets the button finish handling its
      // click before the window is destroyed.
      PostMessageW(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_CLOSE:
      // The owner is enabled before the window goes; with a disabled owner Windows would activate
      // some other window.
      if (g_closeDelete.owner) EnableWindow(g_closeDelete.owner, TRUE);
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      g_closeDelete.font.reset();
      if (g_closeDelete.owner) SetForegroundWindow(g_closeDelete.owner);
      if (g_closeDelete.window == window) g_closeDelete.window = nullptr;
      return 0;
    case WM_CTLCOLORSTATIC:
      return GeneralWindowStaticColor(reinterpret_cast<HDC>(wParam));
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void SetCloseOrDeleteShownHookForTesting(void (*hook)(HWND dialog)) {
  g_closeDeleteShownHook = hook;
}
