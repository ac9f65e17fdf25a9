// The Binder Library tree's row actions and context menus.
#include "binders/binder_tree_internal.h"

#include <string>

#include "binders/binder_file.h"
#include "binders/binder_list.h"
#include "binders/binder_management.h"
#include "binders/binder_shelf.h"
#include "binders/shelf_access.h"
#include "binders/working_documents.h"
#include "common/modal_loop.h"
#include "common/ui_seam.h"
#include "document/app_state.h"
#include "document/document_access.h"
#include "document/open_document.h"
#include "shell/show_in_folder.h"
#include "shell/viewer_process.h"

namespace binder_tree {

namespace {

// Builds the context menu that fits the row under the pointer, waits for a choice and carries it
// out. ShowBinderTreeContextMenu picks the menu, or runs the action directly for the two rows that
// stand for a command. TrackMenu returns the chosen id, or 0 when the menu is dismissed; with this
// hook set, the hook answers instead and no menu appears. Messages run while a menu is open, so
// binder and file rows are checked again afterwards. Actions that change the rows then refill the
// tree.
int (*g_menuChooser)(HMENU) = nullptr;

// The tree's parent stands in as owner while there is no main window.
HWND MenuOwner() { return g_app.mainWindow ? g_app.mainWindow : GetParent(Tree()); }

void SetRowState(HTREEITEM item, UINT state, UINT mask) {
  TVITEMW tv = {};
  tv.mask = TVIF_STATE | TVIF_HANDLE;
  tv.hItem = item;
  tv.state = state;
  // Bits outside the mask keep their value, so changing bold leaves selection and expansion as
  // they were.
  tv.stateMask = mask;
  SendMessageW(Tree(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
}

// --- Actions of rows ---

const wchar_t* ActiveDocumentPath() {
  // In the two-document view the path belongs to the active pane; otherwise it is the
  // application's single path.
  return g_app.viewMode == ViewTwoDocuments ? g_app.panes[g_app.activePane].path : g_app.path;
}

void ToggleBinderBold(HTREEITEM item, int binder) {
  Binder& record = BinderAt(binder);
  record.bold = !record.bold;
  // Bold changes no index or order, so the row is updated in place and the tree needs no refill.
  SetRowState(item, record.bold ? TVIS_BOLD : 0, TVIS_BOLD);
  WriteBinderFile(record);
}

void ToggleFileBold(HTREEITEM item, const BinderRow& row) {
  Binder& record = BinderAt(row.binder);
  // Indexing creates the file's view state if it has none yet, so the first toggle turns bold on
  // from the default.
  FileViewState& view = record.fileViews[MakeLowerPathKey(MemberPath(row).c_str())];
  view.bold = !view.bold;
  SetRowState(item, view.bold ? TVIS_BOLD : 0, TVIS_BOLD);
  WriteBinderFile(record);
}

void OpenFileRow(HTREEITEM item, bool promptSave, bool skipIfInOtherPane) {
  uint32_t data = 0;
  if (ItemData(item, &data)) OpenBinderEntry(data, promptSave, skipIfInOtherPane);
}

// --- Context menus ---

enum MenuFlags : UINT { kPlain = 0, kGray = 1, kCheck = 2 };

void AddMenuItem(HMENU menu, UINT id, const wchar_t* label, UINT flags = kPlain) {
  UINT style = MF_STRING;
  if (flags & kGray) style |= MF_GRAYED;
  if (flags & kCheck) style |= MF_CHECKED;
  AppendMenuW(menu, style, id, label);
}

void AddSeparator(HMENU menu) { AppendMenuW(menu, MF_SEPARATOR, 0, nullptr); }

UINT GrayIf(bool gray) { return gray ? kGray : kPlain; }

int TrackMenu(HMENU menu, int x, int y) {
  if (g_menuChooser) return g_menuChooser(menu);
  ScopedModalLoop modal;
  // TPM_RETURNCMD hands back the id instead of sending WM_COMMAND, so ids need to be unique within
  // one menu only: 1 is Add New Binder in the library menu and Open in a file's menu.
  return static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, x, y,
                                         0, MenuOwner(), nullptr));
}

void CollapseAllBinders() {
  for (HTREEITEM root = NextItem(nullptr, TVGN_ROOT); root; root = NextItem(root, TVGN_NEXT))
    SendMessageW(Tree(), TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(root));
  for (Binder& binder : g_binderLibrary) {
    // Binders already marked as collapsed are skipped, which spares writing files that would not
    // change.
    if (binder.collapsed) continue;
    binder.collapsed = true;
    WriteBinderFile(binder);
  }
}

void ShowLibraryMenu(int x, int y) {
  const bool viewer = g_readOnlyViewer;
  const bool anyUser = CountUserBinders() > 0;
  HMENU menu = CreatePopupMenu();
  AddMenuItem(menu, 1, L"Add New Binder...", GrayIf(viewer));
  AddMenuItem(menu, 2, L"Add Existing Binder...", GrayIf(viewer));
  AddSeparator(menu);
  AddMenuItem(menu, 4, L"Refresh Binders");
  AddSeparator(menu);
  AddMenuItem(menu, 3, L"Collapse All", GrayIf(g_binderLibrary.empty()));
  AddSeparator(menu);
  AddMenuItem(menu, 5, L"Close All Custom Binders", GrayIf(!anyUser || viewer));
  const int chosen = TrackMenu(menu, x, y);
  DestroyMenu(menu);
  switch (chosen) {
    case 1:
      RunAddNewBinderDialog();
      break;
    case 2:
      RunAddExistingBinderDialog();
      break;
    case 4:
      RefreshBinderList();
      FillBinderTree();
      break;
    case 3:
      if (!g_binderLibrary.empty()) CollapseAllBinders();
      break;
    case 5:
      CloseAllCustomBinders();
      FillBinderTree();
      break;
  }
}

void ShowWorkingDocumentsMenu(int x, int y, HTREEITEM item, int binder) {
  const bool viewer = g_readOnlyViewer;
  HMENU menu = CreatePopupMenu();
  AddMenuItem(menu, 11, L"Open Document...");
  AddSeparator(menu);
  AddMenuItem(menu, 10, L"Close All", GrayIf(viewer));
  AddSeparator(menu);
  // The flags combine, so a bold binder in the read-only viewer shows a check mark on a grayed
  // item.
  AddMenuItem(menu, 20, L"Bold", (BinderAt(binder).bold ? kCheck : kPlain) | GrayIf(viewer));
  const int chosen = TrackMenu(menu, x, y);
  DestroyMenu(menu);
  // Opening a document changes no binder setting here, so it comes before the read-only test.
  if (chosen == 11) {
    OpenFilesWithDialog(0);
    return;
  }
  if (viewer || !IsValidBinderIndex(binder)) return;
  if (chosen == 10) RemoveAllDocumentsFromBinder(binder);
  if (chosen == 20) ToggleBinderBold(item, binder);
}

void ShowUserBinderMenu(int x, int y, HTREEITEM item, int binder) {
  const bool viewer = g_readOnlyViewer;
  const bool noDocument = GetPaneDocument(g_app.activePane) == nullptr;
  HMENU menu = CreatePopupMenu();
  AddMenuItem(menu, 1, L"Add Document to Binder...", GrayIf(viewer));
  AddMenuItem(menu, 5, L"Add Current Doc to Binder", GrayIf(noDocument || viewer));
  AddMenuItem(menu, 2, L"Rename", GrayIf(viewer));
  AddMenuItem(menu, 20, L"Bold", (BinderAt(binder).bold ? kCheck : kPlain) | GrayIf(viewer));
  AddSeparator(menu);
  AddMenuItem(menu, 6, L"Refresh");
  AddSeparator(menu);
  AddMenuItem(menu, 3, L"Close Binder", GrayIf(viewer));
  AddMenuItem(menu, 4, L"Delete Binder", GrayIf(viewer));
  const int chosen = TrackMenu(menu, x, y);
  DestroyMenu(menu);
  // The library may have shrunk while the menu was open, and the index would then point past its
  // end.
  if (!IsValidBinderIndex(binder)) return;
  // Refresh is offered in the read-only viewer as well, so it is handled before the test that
  // stops the other commands.
  if (chosen == 6) {
    RefreshBinder(binder);
    FillBinderTree();
    return;
  }
  if (viewer) return;
  switch (chosen) {
    case 1:
      AddDocumentsTo(binder);
      break;
    case 5: {
      // The document is looked up again, since it may have closed while the menu was open; the
      // path is then empty and no file is added.
      const std::wstring path = GetPaneDocument(g_app.activePane) ? ActiveDocumentPath() : L"";
      if (!path.empty()) AddFilesToBinder(binder, {path});
      FillBinderTree();
      SelectBinderInTree(binder);
      break;
    }
    case 2:
      // The control edits a label only while it has the focus. The new name arrives later through
      // TVN_ENDLABELEDITW.
      SetFocus(Tree());
      SendMessageW(Tree(), TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(item));
      break;
    case 20:
      ToggleBinderBold(item, binder);
      break;
    case 3:
      CloseBinder(binder);
      FillBinderTree();
      break;
    case 4:
      if (DeleteBinder(binder)) FillBinderTree();
      break;
  }
}

void ShowFileMenu(int x, int y, HTREEITEM item, const BinderRow& row) {
  const bool viewer = g_readOnlyViewer;
  const Binder& record = BinderAt(row.binder);
  // A copy of the path, not a reference, so it can be compared with the row's member after the
  // menu closes.
  const std::wstring path = MemberPath(row);
  const bool shelved = BinderEntryHasShelvedChanges(row.binder, row.file);
  // A lookup with find adds no view state for a file that has none; such a file counts as not
  // bold.
  const auto view = record.fileViews.find(MakeLowerPathKey(path.c_str()));
  const bool bold = view != record.fileViews.end() && view->second.bold;
  HMENU menu = CreatePopupMenu();
  AddMenuItem(menu, 1, L"Open");
  AddMenuItem(menu, 7, L"Open in Separate Viewer");
  AddMenuItem(menu, 6, L"View in Folder");
  AddMenuItem(menu, 4, L"Save", GrayIf(!shelved || viewer));
  AddMenuItem(menu, 5, L"Discard Changes...", GrayIf(!shelved || viewer));
  AddMenuItem(menu, 3, L"Bold", (bold ? kCheck : kPlain) | GrayIf(viewer));
  AddSeparator(menu);
  AddMenuItem(menu, 2,
              record.isWorkingDocuments ? L"Close from Working Docs" : L"Remove from Binder",
              GrayIf(viewer));
  const int chosen = TrackMenu(menu, x, y);
  DestroyMenu(menu);
  // An index can stay valid yet name another file: if file 2 is removed while the menu is open,
  // file 3 moves into its place. The path comparison catches that and drops the choice.
  if (!IsValidFileRow(row) || MemberPath(row) != path) return;
  switch (chosen) {
    case 1:
      OpenFileRow(item, true, false);
      return;
    case 7:
      OpenInSeparateViewer(path.c_str());
      return;
    case 6:
      if (!path.empty() && !ShowFileInFolder(path.c_str()))
        ShowMessageBox(g_app.mainWindow,
                       L"This file's folder could not be opened.\n\nWindows Explorer reported a "
                       L"fault. Try again if this keeps happening.",
                       L"View in Folder Error", MB_OK | MB_ICONERROR);
      return;
  }
  // The choices above leave the binder unchanged and work in the read-only viewer; those below do
  // not.
  if (viewer) return;
  switch (chosen) {
    case 4:
      if (!BinderEntryHasShelvedChanges(row.binder, row.file)) return;
      // The shelf entry goes only after the save succeeds, so a failed save leaves the shelved
      // changes in place.
      if (SaveBinderEntryChanges(row.binder, row.file)) DiscardShelfEntryForPath(path.c_str());
      FillBinderTree();
      break;
    case 5:
      DiscardBinderEntryChanges(row.binder, row.file);
      break;
    case 3:
      ToggleFileBold(item, row);
      break;
    case 2:
      // The last argument is the confirm flag that the Delete key also passes; false removes the
      // file without asking.
      if (RemoveFileFromBinder(row.binder, row.file, false)) FillBinderTree();
      break;
  }
}

}  // namespace

void AddDocumentsTo(int binder) {
  // Keys, clicks and menus all come through here, so the read-only and index tests cover every
  // route to the dialog.
  if (g_readOnlyViewer || !IsValidBinderIndex(binder)) return;
  RunAddPdfsToBinderDialog(binder);
}

}  // namespace binder_tree

using namespace binder_tree;

void ShowBinderTreeContextMenu(int x, int y, HTREEITEM item) {
  if (!item) {
    ShowLibraryMenu(x, y);
    return;
  }
  uint32_t data = 0;
  if (!ItemData(item, &data)) return;
  const BinderRow row = DecodeBinderItemData(data);
  if (row.kind == BinderRowKind::kNewBinder) {
    RunAddNewBinderDialog();
    return;
  }
  if (!IsValidBinderIndex(row.binder)) return;
  if (row.kind == BinderRowKind::kAddDocument) {
    AddDocumentsTo(row.binder);
    return;
  }
  if (row.kind == BinderRowKind::kFile && !IsValidFileRow(row)) return;
  // The row is selected so that the user sees what the menu acts on. A selection made by code is
  // neither by mouse nor by keyboard, so OnSelChanged opens nothing.
  SelectItem(item);
  if (row.kind == BinderRowKind::kFile)
    ShowFileMenu(x, y, item, row);
  else if (BinderAt(row.binder).isWorkingDocuments)
    ShowWorkingDocumentsMenu(x, y, item, row.binder);
  else
    ShowUserBinderMenu(x, y, item, row.binder);
}

// Passing null brings the real popup menus back.
void SetBinderTreeMenuChooserForTesting(int (*chooser)(HMENU menu)) { g_menuChooser = chooser; }
