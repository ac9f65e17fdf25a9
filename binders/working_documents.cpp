/*
 * Changes which documents a binder lists, and settles what becomes of their unsaved work before a
 * member leaves. Additions edit the files vector of a record in g_binderLibrary and write its list
 * file. Removals first ask about shelved changes, then about edits in open documents, and touch
 * the record last, so a Cancel at a prompt leaves the membership as it was. Binders are passed as
 * indices into that shared library, and prompts can run other code, so the removals check the
 * index again before they erase.
 */
#include "binders/working_documents.h"

#include <objbase.h>
#include <shobjidl.h>
#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "common/frame_refresh.h"
#include "common/ui_seam.h"
#include "binders/binder_file.h"
#include "binders/binder_list.h"
#include "binders/binder_records.h"
#include "binders/binder_tree.h"
#include "binders/shelf_access.h"
#include "document/app_state.h"
#include "document/binder_links.h"
#include "document/close_document.h"
#include "document/document_access.h"
#include "document/file_names.h"
#include "document/internet_zone.h"
#include "document/page_rotations.h"
#include "document/save_document.h"
#include "settings/settings_file.h"

namespace {

constexpr wchar_t kRemoveCaption[] = L"Remove from Binder";

// The index is not checked here: callers validate it or take it from a successful lookup. The
// reference points into g_binderLibrary, so it must not be kept across anything that may add or
// remove binders.
Binder& BinderAt(int index) { return g_binderLibrary[static_cast<size_t>(index)]; }

std::wstring FileNameOf(const std::wstring& path) { return GetFileNamePart(path.c_str()); }

// The panes whose slot shows path: pane 0 for the shared document, each
// pane of Two Documents with it.
std::vector<int> PanesShowing(const wchar_t* path) {
  std::vector<int> panes;
  if (g_app.viewMode == ViewTwoDocuments) {
    // Both panes can show the same file, which gives {0, 1}; in the other modes only the shared
    // document counts and the result is {0} or empty.
    for (int pane = 0; pane < 2; ++pane) {
      if (g_app.panes[pane].document && PathsEqualIgnoreCase(g_app.panes[pane].path, path))
        panes.push_back(pane);
    }
  } else if (g_app.document && PathsEqualIgnoreCase(g_app.path, path)) {
    panes.push_back(0);
  }
  return panes;
}

// kClose and kKeepOpen both let the removal go on, but after kKeepOpen the callers drop the
// document's link to the binder instead of closing it. kCancel stops the removal.
enum class CloseChoice { kClose, kKeepOpen, kCancel };

// Before an open document with unsaved changes is closed by a removal: Yes
// saves it, No keeps it open with its changes, Cancel keeps the member.
CloseChoice AskBeforeClosingModified(const std::wstring& path) {
  std::vector<int> modified;
  for (int pane : PanesShowing(path.c_str())) {
    if (IsPaneDocumentModified(pane)) modified.push_back(pane);
  }
  if (modified.empty()) return CloseChoice::kClose;
  const std::wstring text = L"'" + FileNameOf(path) +
                            L"' is open and has unsaved changes.\n\nYes  -  Save the changes, "
                            L"then remove\nNo  -  Remove, and keep the document open with its "
                            L"changes\nCancel  -  Keep the document in the binder";
  switch (ShowMessageBox(g_app.mainWindow, text.c_str(), kRemoveCaption,
                         MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDYES:
      for (int pane : modified) {
        // Rotations have to be applied before SaveDocument for the written file to include them.
        // viewRotation is taken modulo 4, so 4 counts as unrotated just like 0.
        if ((g_app.panes[pane].viewRotation & 3) != 0 || HasPendingPageRotations(pane))
          ApplyPendingRotations(pane);
        const wchar_t* own =
            g_app.viewMode == ViewTwoDocuments ? g_app.panes[pane].path : g_app.path;
        // own points into a path buffer of g_app; the copy keeps the target fixed while the save
        // runs.
        const std::wstring target = own;
        // A failed save counts as Cancel, so the document is not closed with its edits unwritten.
        // A pane saved earlier in this loop stays saved.
        if (!SaveDocument(pane, target.c_str())) return CloseChoice::kCancel;
      }
      return CloseChoice::kClose;
    case IDNO:
      return CloseChoice::kKeepOpen;
    default:
      return CloseChoice::kCancel;
  }
}

// The link is compared by the path of the binder's list file, not by index, so it does not depend
// on the binder's position in the library. A document linked to another binder gives false and is
// left open by removals from this one.
bool IsLinkedTo(const wchar_t* path, const Binder& binder) {
  return PathsEqualIgnoreCase(LookupDocumentBinder(path).c_str(), binder.listPath.c_str());
}

}  // namespace

// Posting puts the rebuild off until the message loop runs again, after the caller has finished
// with its record.
void PostRefreshBinders() {
  if (g_app.mainWindow && g_app.binderTree)
    PostMessageW(g_app.mainWindow, WM_APP_REFRESH_BINDERS, 0, 0);
}

void AddToWorkingDocuments(const wchar_t* path, int registerMode) {
  if (registerMode == 2 || !path || !path[0]) return;
  int index = FindWorkingDocumentsBinder();
  if (index < 0) {
    EnsureWorkingDocumentsBinder();
    // The second lookup is needed because the binder may still be absent after the attempt to
    // create it; the path is then not registered.
    index = FindWorkingDocumentsBinder();
    if (index < 0) return;
  }
  Binder& working = BinderAt(index);
  const int found = FindBinderFile(working, path);
  // A rename keeps the entry's position and only replaces its spelling, for instance when just the
  // case of the name has changed.
  if (registerMode == 1 && found >= 0) {
    working.files[static_cast<size_t>(found)] = path;
  } else {
    if (registerMode != 1) {
      // The limit matters only for a path not yet listed. With 1000 entries, moving a listed one
      // erases it and inserts it again, ending at 1000, while a new path is turned away.
      if (found >= 0) {
        working.files.erase(working.files.begin() + found);
      } else if (working.files.size() >= static_cast<size_t>(kMaxBinderFiles)) {
        return;
      }
    }
    working.files.insert(working.files.begin(), path);
  }
  WriteBinderFile(working);
  PostRefreshBinders();
}

int AddFilesToBinder(int binder, const std::vector<std::wstring>& paths) {
  if (!IsValidBinderIndex(binder) || paths.empty()) return 0;
  Binder& record = BinderAt(binder);
  int added = 0;
  int refused = 0;
  for (const std::wstring& path : paths) {
    // The check runs against the growing list, so a path given twice is added once. With 999
    // members and the paths a, a, b, the first a becomes number 1000, the second is skipped as a
    // duplicate and b is refused: added is 1, refused is 1.
    if (path.empty() || FindBinderFile(record, path.c_str()) >= 0) continue;
    if (record.files.size() < static_cast<size_t>(kMaxBinderFiles)) {
      record.files.push_back(path);
      ++added;
    } else {
      ++refused;
    }
  }
  if (added > 0) WriteBinderFileOrWarn(record);
  if (refused > 0) {
    wchar_t text[300];
    std::swprintf(text, std::size(text),
                  L"Added %d file(s). %d not added because the binder is at its limit of %d "
                  L"files.\n\nSplit larger collections across multiple binders.",
                  added, refused, kMaxBinderFiles);
    ShowMessageBox(g_app.mainWindow, text, L"Binder File Limit", MB_ICONINFORMATION | MB_OK);
  }
  return added;
}

void RunAddPdfsToBinderDialog(int binder) {
  if (!IsValidBinderIndex(binder)) return;
  // The shell's file dialog needs COM on this thread. CoUninitialize must balance every successful
  // call, including S_FALSE for a thread already initialized, but must not follow a failure such
  // as a different threading model.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  FileDialogRequest request;
  request.owner = g_app.mainWindow;
  request.title = L"Add PDFs to Binder";
  request.filters = {{L"PDF Files (*.pdf)", L"*.pdf"}, {L"All Files", L"*.*"}};
  request.options = FOS_ALLOWMULTISELECT | FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST;
  std::vector<std::wstring> chosen;
  if (ShowOpenFileDialog(request, chosen) && !chosen.empty()) {
    std::vector<std::wstring> accepted;
    for (const std::wstring& path : chosen) {
      if (ConfirmOpenInternetFile(g_app.mainWindow, path.c_str())) accepted.push_back(path);
    }
    // The index was checked before the dialog ran; AddFilesToBinder checks it again.
    AddFilesToBinder(binder, accepted);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  FillBinderTree();
  SelectBinderInTree(binder);
}

// The shelf is asked by path, not by binder, so this tells the removals whether another member
// still stands for the same shelved changes.
bool IsPathInOtherBinder(const wchar_t* path, int binder) {
  for (size_t i = 0; i < g_binderLibrary.size(); ++i) {
    if (static_cast<int>(i) != binder && FindBinderFile(g_binderLibrary[i], path) >= 0) return true;
  }
  return false;
}

bool BinderEntryHasShelvedChanges(int binder, int file) {
  if (!IsValidBinderEntryIndex(binder, file)) return false;
  return HasShelvedChanges(BinderAt(binder).files[static_cast<size_t>(file)].c_str());
}

bool RemoveFileFromBinder(int binder, int file, bool confirm) {
  if (!IsValidBinderEntryIndex(binder, file)) return false;
  // A copy, because the prompts below may change the files vector and a reference into it could
  // dangle.
  const std::wstring path = BinderAt(binder).files[static_cast<size_t>(file)];
  const std::wstring name = FileNameOf(path);
  const bool shelved = HasShelvedChanges(path.c_str());
  bool discarded = false;
  // Shelved changes are asked about even when confirm is false, if no other binder lists the path.
  // If another one does, they stay on the shelf and neither question here is shown. The plain
  // confirmation is only for members without shelved changes.
  if (shelved && !IsPathInOtherBinder(path.c_str(), binder)) {
    const std::wstring text = L"'" + name +
                              L"' has unsaved changes.\n\nYes  -  Save the changes, then "
                              L"remove\nNo  -  Discard the changes and remove\nCancel  -  Keep "
                              L"the document";
    const int answer =
        ShowMessageBox(g_app.mainWindow, text.c_str(), kRemoveCaption, MB_YESNOCANCEL);
    if (answer != IDYES && answer != IDNO) return false;
    // When the save fails the function leaves before the discard, so the shelf still holds the
    // only copy of the changes.
    if (answer == IDYES && !SaveBinderEntryChanges(binder, file)) return false;
    DiscardShelfEntryForPath(path.c_str());
    discarded = answer == IDNO;
  } else if (!shelved && confirm) {
    const std::wstring text = L"Remove this file from binder '" + BinderAt(binder).name +
                              L"'?\n\n    " + name +
                              L"\n\nThe file itself will not be deleted from disk.";
    if (ShowMessageBox(g_app.mainWindow, text.c_str(), kRemoveCaption, MB_YESNO) != IDYES)
      return false;
  }
  if (IsPathOpen(path.c_str()) && IsLinkedTo(path.c_str(), BinderAt(binder))) {
    // Changes the user has just discarded are not offered for saving again.
    switch (discarded ? CloseChoice::kClose : AskBeforeClosingModified(path)) {
      case CloseChoice::kCancel:
        return false;
      case CloseChoice::kKeepOpen:
        // The document stays open but no longer belongs to this binder, so its link must go too.
        ForgetDocumentBinder(path.c_str());
        break;
      case CloseChoice::kClose:
        CloseDocumentByPath(path.c_str());
        break;
    }
  }
  // The prompts ran other code: find the member again.
  int index = file;
  // If an earlier member has gone meanwhile, a file that was at 4 is now at 3, and erasing 4 would
  // remove a different document. When the path is no longer listed, index becomes -1 and nothing
  // is erased, yet the result is true.
  if (!IsValidBinderEntryIndex(binder, index) ||
      BinderAt(binder).files[static_cast<size_t>(index)] != path)
    index = IsValidBinderIndex(binder) ? FindBinderFile(BinderAt(binder), path.c_str()) : -1;
  if (index >= 0) EraseBinderEntry(binder, index);
  return true;
}

bool EraseBinderEntry(int binder, int file) {
  if (!IsValidBinderEntryIndex(binder, file)) return false;
  Binder& record = BinderAt(binder);
  // Copied because the erase below destroys the string in the vector. The stored view is keyed by
  // the lower-case path, so it is removed separately.
  const std::wstring path = record.files[static_cast<size_t>(file)];
  if (record.isWorkingDocuments) AddRecentFiles({path});
  record.fileViews.erase(MakeLowerPathKey(path.c_str()));
  record.files.erase(record.files.begin() + file);
  return WriteBinderFileOrWarn(record);
}

void RemoveAllDocumentsFromBinder(int binder) {
  if (!IsValidBinderIndex(binder) || BinderAt(binder).files.empty()) return;
  std::vector<UnsavedFileRow> rows;
  {
    const Binder& record = BinderAt(binder);
    for (size_t i = 0; i < record.files.size(); ++i) {
      const std::wstring& path = record.files[i];
      // Only changes that would lose their last binder are listed; a path that another binder also
      // lists keeps its shelf entry.
      if (!HasShelvedChanges(path.c_str()) || IsPathInOtherBinder(path.c_str(), binder)) continue;
      UnsavedFileRow row;
      row.binderIndex = binder;
      row.fileIndex = static_cast<int>(i);
      row.path = path;
      row.label = FileNameOf(path) + L"  -  " + record.name;
      rows.push_back(row);
    }
  }
  if (!rows.empty()) {
    if (!RunExitSaveDialog(rows, L"Save Changes Before Removing")) return;
    bool failed = false;
    for (UnsavedFileRow& row : rows) {
      // An unticked row counts as settled without saving, so its changes are discarded. The loop
      // goes on after a failure, but one failed row is enough to keep every member in the binder.
      const bool saved = !row.save || SaveBinderEntryChanges(row.binderIndex, row.fileIndex);
      if (saved)
        DiscardShelfEntryForPath(row.path.c_str());
      else
        failed = true;
    }
    if (failed) return;
  } else {
    // Without rows no save list has been shown, so this question is the only confirmation. With
    // rows, accepting the list takes its place.
    const Binder& record = BinderAt(binder);
    const size_t count = record.files.size();
    const std::wstring text = L"Remove all " + std::to_wstring(count) + L" document" +
                              (count == 1 ? L"" : L"s") + L" from '" + record.name + L"'?";
    if (ShowMessageBox(g_app.mainWindow, text.c_str(), L"Remove All", MB_YESNO) != IDYES) return;
  }
  // The open documents that came from this binder; unsaved edits are
  // asked about before any is closed.
  std::vector<std::wstring> closing;
  const auto consider = [&](FPDF_DOCUMENT document, const wchar_t* path) {
    if (document && path[0] && IsLinkedTo(path, BinderAt(binder))) closing.emplace_back(path);
  };
  if (g_app.viewMode == ViewTwoDocuments) {
    consider(g_app.panes[0].document, g_app.panes[0].path);
    consider(g_app.panes[1].document, g_app.panes[1].path);
  } else {
    consider(g_app.document, g_app.path);
  }
  // Answers are gathered first and carried out afterwards: with two open documents, Cancel on the
  // second leaves the first open and linked as well, even if it was just saved.
  std::vector<std::wstring> keptOpen;
  std::vector<std::wstring> toClose;
  for (const std::wstring& path : closing) {
    const CloseChoice choice = AskBeforeClosingModified(path);
    if (choice == CloseChoice::kCancel) return;
    (choice == CloseChoice::kKeepOpen ? keptOpen : toClose).push_back(path);
  }
  for (const std::wstring& path : keptOpen) ForgetDocumentBinder(path.c_str());
  for (const std::wstring& path : toClose) CloseDocumentByPath(path.c_str());
  // Prompts and closing documents may have changed the library, so the record is fetched only
  // after a new check.
  if (!IsValidBinderIndex(binder)) return;
  Binder& record = BinderAt(binder);
  if (record.isWorkingDocuments) {
    // The recent files take the paths before the clear empties the vector they are read from.
    AddRecentFiles(record.files);
    record.files.clear();
    record.fileViews.clear();
    WriteBinderFile(record);
  } else {
    record.files.clear();
    record.fileViews.clear();
    WriteBinderFileOrWarn(record);
  }
  PostRefreshBinders();
}

void AddFurtherDroppedFiles(const std::vector<std::wstring>& paths) {
  for (const std::wstring& path : paths) {
    // MAX_PATH includes the terminating null, so 259 characters is the longest path accepted.
    if (path.empty() || path.size() >= MAX_PATH) continue;
    if (!ConfirmOpenInternetFile(g_app.mainWindow, path.c_str())) continue;
    // Each file goes to the front in turn, so dropping B and then C lists C before B.
    AddToWorkingDocuments(path.c_str(), 0);
    RemoveRecentFile(path.c_str());
  }
}
