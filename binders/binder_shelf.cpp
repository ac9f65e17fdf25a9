/*
 * Lists, saves and discards the changes kept in the shelf, for one binder entry, for all files at
 * once and at exit. CollectUnsavedFileRows turns g_shelfMap into rows, and the commands for all
 * files and the exit path start from that list. InstallShelfAccess hands the small functions at
 * the top to other code as a table, so it must run before that code relies on them. Where a
 * discarded file is open, its shelf entry goes first and the file is then opened again in its
 * pane.
 */
#include "binders/binder_shelf.h"

#include <windows.h>

#include <cwchar>
#include <string>

#include "binders/binder_entry.h"
#include "binders/binder_records.h"
#include "binders/working_documents.h"
#include "common/frame_refresh.h"
#include "common/ui_seam.h"
#include "document/app_state.h"
#include "document/binder_links.h"
#include "document/close_document.h"
#include "document/document_access.h"
#include "document/document_slot.h"
#include "document/file_names.h"
#include "document/open_document.h"
#include "document/shelf.h"

namespace {

constexpr size_t kRowLabelBuffer = 356;

ExitSaveDialog g_exitSaveDialogHook = nullptr;

bool HasChanges(const wchar_t* path) { return PathHasShelvedChanges(path); }

bool SaveEntry(int binder, int file) {
  if (g_readOnlyViewer || !IsValidBinderEntryIndex(binder, file)) return false;
  return SaveShelvedChangesOfPath(
      g_binderLibrary[static_cast<size_t>(binder)].files[static_cast<size_t>(file)].c_str());
}

void DiscardEntry(const wchar_t* path) { DiscardShelfEntryOfPath(path); }

// A row's changes written over its file; a row no binder lists is saved by
// its path.
bool SaveRow(const UnsavedFileRow& row) {
  // CollectUnsavedFileRows does not set binderIndex for an unlisted file, so this test counts on
  // the struct's initial value being negative.
  if (row.binderIndex < 0) return SaveShelvedChangesOfPath(row.path.c_str());
  return SaveBinderEntryChanges(row.binderIndex, row.fileIndex);
}

bool RunDialog(std::vector<UnsavedFileRow>& rows, const wchar_t* caption) {
  // With no dialog installed the answer is yes, and the rows keep the save marks they came with.
  return !g_exitSaveDialogHook || g_exitSaveDialogHook(rows, caption);
}

std::wstring RowLabel(const std::wstring& path, const std::wstring& binderName) {
  // "%s  -  %s" formatted into a buffer of kRowLabelBuffer, cut to fit.
  std::wstring text = std::wstring(GetFileNamePart(path.c_str())) + L"  -  " + binderName;
  // One place is left for the terminating null, so a label of 400 characters is cut to 355.
  if (text.size() > kRowLabelBuffer - 1) text.resize(kRowLabelBuffer - 1);
  return text;
}

// An open document to reload after a discard, with the binder it came from.
struct OpenToReload {
  std::wstring path;
  int pane = 0;
  std::wstring listPath;
};

// The open registers nothing, so the binder link is put back here, from the list path noted before
// the reload. If that binder is no longer loaded the link is still set, but no view is restored.
void ReloadFromDisk(const OpenToReload& open, bool restoreView) {
  if (!OpenDocumentInPane(open.path.c_str(), open.pane, kRegisterNothing, false, nullptr)) return;
  if (open.listPath.empty()) return;
  RememberDocumentBinder(open.path.c_str(), open.listPath.c_str());
  if (!restoreView) return;
  const int binder = FindBinderByListPath(open.listPath.c_str());
  if (IsValidBinderIndex(binder)) RestoreBinderFileView(binder, open.path.c_str());
}

bool IsTwoDocuments() { return g_app.viewMode == ViewTwoDocuments; }

}  // namespace

void InstallShelfAccess() {
  ShelfAccess access;
  access.hasShelvedChanges = HasChanges;
  access.saveBinderEntryChanges = SaveEntry;
  access.discardShelfEntryForPath = DiscardEntry;
  access.runExitSaveDialog = RunDialog;
  SetShelfAccess(access);
}

void SetExitSaveDialog(ExitSaveDialog dialog) { g_exitSaveDialogHook = dialog; }

std::vector<UnsavedFileRow> CollectUnsavedFileRows() {
  std::vector<UnsavedFileRow> rows;
  if (g_readOnlyViewer) return rows;
  for (const auto& [key, entry] : g_shelfMap) {
    if (!entry.hasChanges) continue;
    bool found = false;
    // Changes of a file no loaded binder lists are offered all the same.
    const auto unlisted = [&] {
      UnsavedFileRow row;
      row.path = key;
      // For an unlisted "c:\docs\a.pdf" the folder stands in the binder's place, giving "a.pdf  -
      // c:\docs". A key without a slash gets an empty folder.
      const size_t slash = key.find_last_of(L"\\/");
      row.label =
          RowLabel(key, slash == std::wstring::npos ? std::wstring() : key.substr(0, slash));
      row.isOpen = IsPathOpen(key.c_str());
      row.save = true;
      return row;
    };
    for (size_t b = 0; b < g_binderLibrary.size() && !found; ++b) {
      const Binder& binder = g_binderLibrary[b];
      for (size_t f = 0; f < binder.files.size() && !found; ++f) {
        if (!PathsEqualIgnoreCase(binder.files[f].c_str(), key.c_str())) continue;
        // Setting found stops both loops, so a file listed in binders 1 and 3 gets one row, under
        // binder 1.
        found = true;
        UnsavedFileRow row;
        row.binderIndex = static_cast<int>(b);
        row.fileIndex = static_cast<int>(f);
        row.path = binder.files[f];
        row.label = RowLabel(row.path, binder.name);
        row.isOpen = IsPathOpen(row.path.c_str());
        row.save = true;
        rows.push_back(row);
      }
    }
    if (!found) rows.push_back(unlisted());
  }
  return rows;
}

void DiscardBinderEntryChanges(int binder, int file) {
  if (!BinderEntryHasShelvedChanges(binder, file)) return;
  // Copied, because the message box below runs a message loop in which the library may change.
  const std::wstring path =
      g_binderLibrary[static_cast<size_t>(binder)].files[static_cast<size_t>(file)];
  if (PathsEqualIgnoreCase(path.c_str(), GetDocumentSlot(g_app.activePane).path)) {
    DiscardActiveDocumentChanges();
    return;
  }
  const std::wstring text = L"Discard unsaved changes to '" +
                            std::wstring(GetFileNamePart(path.c_str())) +
                            L"'?\n\nThe file reverts to its last saved version.";
  if (ShowMessageBox(g_app.mainWindow, text.c_str(), L"Discard Changes", MB_OKCANCEL) != IDOK)
    return;
  // Outside the two-document view the open file is the active one, dealt with above, so only the
  // other pane of a pair is left to look at.
  int pane = -1;
  if (IsTwoDocuments()) {
    for (int p = 0; p < 2 && pane < 0; ++p)
      if (g_app.panes[p].document && PathsEqualIgnoreCase(g_app.panes[p].path, path.c_str()))
        pane = p;
  }
  DiscardShelfEntryOfPath(path.c_str());
  if (pane >= 0) ReloadFromDisk({path, pane, LookupDocumentBinder(path.c_str())}, false);
  PostRefreshBinders();
}

void DiscardAllChanges() {
  if (g_readOnlyViewer) return;
  const std::vector<UnsavedFileRow> rows = CollectUnsavedFileRows();
  if (rows.empty()) {
    ShowMessageBox(g_app.mainWindow, L"No documents have unsaved changes.", kProductTitle, MB_OK);
    return;
  }
  wchar_t text[200];
  std::swprintf(text, std::size(text),
                L"Discard unsaved changes to all %zu file%ls?\n\nThis cannot be undone.",
                rows.size(), rows.size() == 1 ? L"" : L"s");
  if (ShowMessageBox(g_app.mainWindow, text, L"Discard All", MB_YESNO | MB_DEFBUTTON2) != IDYES)
    return;
  auto listed = [&](const wchar_t* path) {
    for (const UnsavedFileRow& row : rows)
      if (PathsEqualIgnoreCase(row.path.c_str(), path)) return true;
    return false;
  };
  // Gathered before anything is discarded, together with the binder links that the reload puts
  // back. Only open documents that are on the list are reloaded; an open file without shelved
  // changes is left alone.
  std::vector<OpenToReload> reload;
  if (IsTwoDocuments()) {
    for (int p = 0; p < 2; ++p) {
      const PaneState& state = g_app.panes[p];
      if (state.document && state.path[0] && listed(state.path))
        reload.push_back({state.path, p, LookupDocumentBinder(state.path)});
    }
  } else if (g_app.document && g_app.path[0] && listed(g_app.path)) {
    reload.push_back({g_app.path, g_app.activePane, LookupDocumentBinder(g_app.path)});
  }
  for (const UnsavedFileRow& row : rows) DiscardShelfEntryOfPath(row.path.c_str());
  for (const OpenToReload& open : reload) ReloadFromDisk(open, true);
  PostRefreshBinders();
}

void SaveAllShelvedChanges() {
  if (g_readOnlyViewer) return;
  const std::vector<UnsavedFileRow> rows = CollectUnsavedFileRows();
  if (rows.empty()) {
    ShowMessageBox(g_app.mainWindow, L"No documents have unsaved changes.", kProductTitle, MB_OK);
    return;
  }
  // A row whose save fails keeps its shelf entry, so its changes are not lost and the next call
  // lists them again.
  for (const UnsavedFileRow& row : rows)
    if (SaveRow(row)) DiscardShelfEntryOfPath(row.path.c_str());
  PostRefreshBinders();
  UpdateStatusBar();
}

// True lets the exit go on. A cancel or a failed save returns false before the shelf is emptied.
bool CloseShelfForExit() {
  if (g_readOnlyViewer) return true;
  std::vector<std::wstring> listed;
  for (const UnsavedFileRow& row : CollectUnsavedFileRows()) listed.push_back(row.path);
  // The save list offers only binder members with shelved changes: any other
  // modified document is asked about as before.
  if (!ConfirmCloseAllForExit(&listed)) return false;
  // Collected afresh, since the questions just asked may have changed the shelf.
  std::vector<UnsavedFileRow> rows = CollectUnsavedFileRows();
  if (!rows.empty()) {
    if (!RunExitSaveDialog(rows, L"Save Changes Before Closing")) return false;
    bool failed = false;
    // A failure does not end the loop, so the other marked rows are still written.
    for (const UnsavedFileRow& row : rows)
      if (row.save && !SaveRow(row)) failed = true;
    if (failed) {
      ShowMessageBox(g_app.mainWindow,
                     L"Some documents could not be saved, so the application will stay open. "
                     L"Their changes are still marked unsaved.",
                     kProductTitle, MB_OK);
      return false;
    }
  }
  // Reached only when no save failed, so what goes here is already in its file or was left
  // unmarked in the save list.
  DiscardAllShelvedCopies();
  return true;
}
