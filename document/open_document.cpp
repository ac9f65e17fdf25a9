#include "document/document_slot.h"
#include "document/open_document.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <utility>

#include "common/frame_refresh.h"
#include "common/ui_seam.h"
#include "document/app_state.h"
#include "document/binder_links.h"
#include "document/close_document.h"
#include "document/document_access.h"
#include "document/file_names.h"
#include "document/internet_zone.h"
#include "document/page_rotations.h"
#include "document/path_keys.h"
#include "document/placed_item_links.h"
#include "document/save_document.h"
#include "document/shelf.h"
#include "document/slot_moves.h"
#include "settings/settings_file.h"
#include "view/links_history.h"
#include "view/nav_tree.h"
#include "view/pane_view.h"
#include "view/search.h"
#include "view/text_selection.h"

namespace {

bool IsTwoDocuments() { return g_app.viewMode == ViewTwoDocuments; }

// The display path of the active pane's slot.
const wchar_t* GetActivePath() { return GetDocumentSlot(g_app.activePane).path; }

// Both arguments hold fewer than MAX_PATH characters.
void CopyPath(wchar_t (&target)[MAX_PATH], const wchar_t* source) {
  std::wcsncpy(target, source, MAX_PATH - 1);
  target[MAX_PATH - 1] = L'\0';
}

bool IsTooLong(const wchar_t* path) { return std::wcslen(path) >= MAX_PATH; }

void ClearPaneOfPage(int pane) {
  ReleasePaneBitmap(pane);
  ClosePanePage(pane);
}

// The question about the inactive pane's document in Two Documents. False
// when the document must stay.
bool MayReplaceInactivePaneDocument(int pane) {
  if (!IsPaneDocumentModified(pane)) return true;
  const std::wstring text = L"Document \"" + std::wstring(GetFileNamePart(g_app.panes[pane].path)) +
                            L"\" has unsaved changes.\n\nSave them before replacing it?";
  switch (ShowMessageBox(g_app.mainWindow, text.c_str(), kProductTitle, MB_YESNOCANCEL)) {
    case IDNO:
      return true;
    case IDYES: {
      // Written rotations, the view's as well as the pages', are a change
      // of the document even when the save then fails.
      if ((g_app.panes[pane].viewRotation & 3) != 0 || HasPendingPageRotations(pane)) {
        ApplyPendingRotations(pane);
        g_app.panes[pane].modified = true;
      }
      return SaveDocument(pane, g_app.panes[pane].path);
    }
    default:
      return false;
  }
}

// Puts a loaded document into the pane's own slot of Two Documents.
void InstallInPaneSlot(FPDF_DOCUMENT document, int pane, const wchar_t* displayPath) {
  ClearPaneLinkHistory(pane);
  g_app.selectedItem = SelectedItem();
  ClearPaneOfPage(pane);
  EmptyPaneSlot(pane);
  PaneState& state = g_app.panes[pane];
  state.document = document;
  state.pageCount = FPDF_GetPageCount(document);
  state.currentPage = 0;
  state.viewRotation = 0;
  CopyPath(state.path, displayPath);
  // Placements not yet saved on the other pane's document stay with it; the
  // map is bound to this one when something is placed on it.
  const PlacedItemHooks& items = GetPlacedItemHooks();
  const bool otherPending = items.hasPending && items.hasPending(g_app.panes[1 - pane].document);
  if (!otherPending && items.load) items.load(document);
  GoToPage(pane, 0, 0);
}

// Puts a loaded document into the shared slot.
void InstallInSharedSlot(FPDF_DOCUMENT document, const wchar_t* displayPath) {
  ClearAllLinkHistory();
  ClearPaneOfPage(0);
  ClearPaneOfPage(1);
  EmptySharedSlot();
  g_app.selectedItem = SelectedItem();
  g_app.document = document;
  g_app.pageCount = FPDF_GetPageCount(document);
  CopyPath(g_app.path, displayPath);
  g_app.panes[0].viewRotation = 0;
  g_app.panes[1].viewRotation = 0;
  if (GetPlacedItemHooks().load) GetPlacedItemHooks().load(document);

  g_app.panes[0].currentPage = 0;
  if (g_app.viewMode != ViewSinglePage) g_app.panes[1].currentPage = 0;
  GoToPage(0, 0, 0);
  if (g_app.viewMode == ViewIndependentPages) GoToPage(1, 0, 0);
}

void ShowFolderWarning(const wchar_t* text) {
  ShowMessageBox(g_app.mainWindow, text, kProductTitle, MB_ICONWARNING | MB_OK);
}

// Records a successful open as registerMode asks.
void RegisterOpenedDocument(const wchar_t* displayPath, RegisterMode registerMode) {
  if (registerMode == kRegisterNothing) return;
  const BinderHooks& hooks = GetBinderHooks();
  if (hooks.addToWorkingDocuments) hooks.addToWorkingDocuments(displayPath, registerMode);
  RemoveRecentFile(displayPath);
  const std::wstring listPath =
      hooks.workingDocumentsListPath ? hooks.workingDocumentsListPath() : std::wstring();
  if (!listPath.empty()) RememberDocumentBinder(displayPath, listPath.c_str());
}

// The outgoing document's view goes to its binder, and its link is dropped.
void LeaveOutgoingDocument(int pane) {
  const BinderHooks& hooks = GetBinderHooks();
  if (hooks.saveFileView) hooks.saveFileView(pane);
  ForgetDocumentBinder(IsTwoDocuments() ? g_app.panes[pane].path : g_app.path);
}

}  // namespace

bool OpenDocumentInPane(const wchar_t* path, int pane, RegisterMode registerMode, bool promptSave,
                        const wchar_t* displayPath) {
  if (!path) path = L"";
  if (!displayPath) displayPath = path;
  if (IsTooLong(path) || IsTooLong(displayPath)) {
    ShowMessageBox(g_app.mainWindow, L"The file's path is too long to open.", kProductTitle,
                   MB_ICONERROR | MB_OK);
    return false;
  }
  if (pane < 0 || pane > 1) return false;

  const bool switchToTwo = g_app.viewMode == ViewIndependentPages && g_app.document && *path &&
                           !PathsEqualIgnoreCase(path, g_app.path);
  const bool hasDocument = !switchToTwo && GetPaneDocument(pane);
  if (promptSave && hasDocument) {
    if (IsTwoDocuments() && pane != g_app.activePane) {
      if (!MayReplaceInactivePaneDocument(pane)) return false;
    } else if (ConfirmCloseDocument(GetActiveDocumentFileName()) == IDCANCEL) {
      return false;
    }
  }
  // The member file's mark decides, not that of its shelf copy.
  if (!ConfirmOpenInternetFile(g_app.mainWindow, displayPath)) return false;
  const int other = 1 - pane;
  const PaneState& otherPane = g_app.panes[other];
  // The binder road names a shelf copy with the member's display path: the
  // other pane showing the member is shared as well.
  const bool shareOther = IsTwoDocuments() && *path && otherPane.document && otherPane.path[0] &&
                          (PathsEqualIgnoreCase(otherPane.path, path) ||
                           PathsEqualIgnoreCase(otherPane.path, displayPath));
  // Shelved changes of the file come with it whichever road opens it; the
  // binder road has chosen already and names the copy with a display path.
  std::wstring shelfCopy;
  if (!shareOther && displayPath == path) {
    switch (ChooseShelvedVersion(path, &shelfCopy)) {
      case ShelvedVersion::kCancel:
        return false;
      case ShelvedVersion::kCopy:
        path = shelfCopy.c_str();
        break;
      case ShelvedVersion::kDisk:
        break;
    }
  }
  if (hasDocument) LeaveOutgoingDocument(pane);
  ClearFindResults();
  ClearTextSelection();

  if (shareOther) {
    ShareOtherPaneDocument(pane);
    RegisterOpenedDocument(displayPath, registerMode);
    RebuildBookmarksTree();
    return true;
  }
  // The new file is loaded before anything shown is closed or moved, so a
  // file that cannot be opened leaves the view as it was.
  FPDF_DOCUMENT document = LoadPdfDocument(path);
  if (!document && path != displayPath && IsShelfCopyOfPath(path, displayPath)) {
    // A damaged copy would keep the file from opening by any road: the
    // file opens as last saved, and the user is told.
    const std::wstring text = L"The unsaved changes kept for \"" +
                              std::wstring(GetFileNamePart(displayPath)) +
                              L"\" could not be read, so the file opens as it was last saved.";
    ShowMessageBox(g_app.mainWindow, text.c_str(), kProductTitle, MB_ICONWARNING | MB_OK);
    DiscardShelfEntryOfPath(displayPath);
    path = displayPath;
    document = LoadPdfDocument(path);
  }
  if (!document) {
    ReportPdfOpenError();
    return false;
  }
  if (switchToTwo) SwitchToTwoDocuments(pane);
  if (IsTwoDocuments()) {
    InstallInPaneSlot(document, pane, displayPath);
  } else {
    InstallInSharedSlot(document, displayPath);
  }
  RegisterOpenedDocument(displayPath, registerMode);
  RebuildBookmarksTree();
  return true;
}

void OpenFilesWithDialog(int pane) {
  if (pane < 0 || pane > 1) return;
  FileDialogRequest request;
  request.owner = g_app.mainWindow;
  request.filters = {{L"PDF Files (*.pdf)", L"*.pdf"}, {L"All Files", L"*.*"}};
  request.options = FOS_ALLOWMULTISELECT | FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST;
  std::vector<std::wstring> paths;
  if (!ShowOpenFileDialog(request, paths)) return;
  if (OpenDocumentInPane(paths.front().c_str(), pane, kRegisterOrdinary, true, nullptr)) {
    // The further files are listed in Working Documents, not opened.
    const BinderHooks& hooks = GetBinderHooks();
    for (size_t i = 1; i < paths.size(); ++i) {
      if (!ConfirmOpenInternetFile(g_app.mainWindow, paths[i].c_str())) continue;
      if (hooks.addToWorkingDocuments)
        hooks.addToWorkingDocuments(paths[i].c_str(), kRegisterOrdinary);
      RemoveRecentFile(paths[i].c_str());
    }
  }
  if (IsTwoDocuments()) {
    g_app.activePane = pane;
    RebuildBookmarksTree();
    UpdateStatusBar();
    UpdateMenuStates();
    RepaintFrame(false);
  }
}

bool FolderNameLess(const std::wstring& a, const std::wstring& b) {
  return ComparePathsIgnoreCase(a.c_str(), b.c_str()) < 0;
}

bool IsFolderEntryInOtherPane(const std::wstring& folder, const std::vector<std::wstring>& names,
                              size_t index) {
  if (!IsTwoDocuments() || index >= names.size()) return false;
  const PaneState& other = g_app.panes[1 - g_app.activePane];
  if (!other.document || !other.path[0]) return false;
  const std::wstring entry = folder + L"\\" + names[index];
  return PathsEqualIgnoreCase(entry.c_str(), other.path);
}

void OpenAdjacentPdfInFolder(int step) {
  if (g_app.mainWindow && GetFocus() != g_app.mainWindow) SetFocus(g_app.mainWindow);
  if (step == 0) return;
  step = step < 0 ? -1 : 1;
  const std::wstring current = GetActivePath();
  const size_t slash = current.rfind(L'\\');
  if (current.empty() || slash == std::wstring::npos) return;
  const std::wstring folder = current.substr(0, slash);
  const std::wstring name = current.substr(slash + 1);

  std::vector<std::wstring> names;
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((folder + L"\\*.pdf").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) {
    // An existing folder without a match is no error.
    if (GetLastError() != ERROR_FILE_NOT_FOUND)
      ShowFolderWarning(L"Could not read the folder.\nIt may have been moved or renamed.");
    return;
  }
  do {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(entry.cFileName);
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  if (names.empty()) return;

  std::sort(names.begin(), names.end(), FolderNameLess);
  const auto found = std::find_if(names.begin(), names.end(), [&](const std::wstring& n) {
    return PathsEqualIgnoreCase(n.c_str(), name.c_str());
  });
  if (found == names.end()) {
    ShowFolderWarning(
        L"Could not locate the current file in its folder.\nIt may have been renamed or moved.");
    return;
  }
  long long index = (found - names.begin()) + step;
  const long long count = static_cast<long long>(names.size());
  while (index >= 0 && index < count &&
         IsFolderEntryInOtherPane(folder, names, static_cast<size_t>(index)))
    index += step;
  if (index < 0 || index >= count) return;
  const std::wstring next = folder + L"\\" + names[static_cast<size_t>(index)];
  OpenDocumentInPane(next.c_str(), IsTwoDocuments() ? g_app.activePane : 0, kRegisterNothing, true,
                     nullptr);
}

void AppendShellItemPath(std::vector<std::wstring>& paths, IShellItem* item) {
  if (!item) return;
  PWSTR name = nullptr;
  if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &name)) && name && *name)
    paths.emplace_back(name);
  CoTaskMemFree(name);
}

void ReloadViewerDocumentKeepView() {
  if (!g_readOnlyViewer) return;
  const std::wstring path = GetActivePath();
  if (path.empty()) return;
  const int active = g_app.activePane;
  // The views of the panes that show the document.
  struct KeptView {
    bool shown = false;
    int page = 0;
    float panX = 0.0f;
    float panY = 0.0f;
    float zoom = 1.0f;
    ZoomMode zoomMode = ZoomFitPage;
    int viewRotation = 0;
  };
  KeptView kept[2];
  for (int pane = 0; pane < 2; ++pane) {
    const PaneState& state = g_app.panes[pane];
    KeptView& view = kept[pane];
    view.shown = PaneShowsDocumentOf(pane, active);
    view.page = state.currentPage;
    view.panX = state.panX;
    view.panY = state.panY;
    view.zoom = state.zoom;
    view.zoomMode = state.zoomMode;
    view.viewRotation = state.viewRotation;
  }
  if (!OpenDocumentInPane(path.c_str(), active, kRegisterOrdinary, false, nullptr)) return;
  // The pages come back through GoToPage, which clamps them to the new
  // count and keeps a Book spread together (pane 1 follows pane 0).
  for (int pane = 0; pane < 2; ++pane) {
    if (!kept[pane].shown) continue;
    g_app.panes[pane].viewRotation = kept[pane].viewRotation;
    if (pane == 1 && g_app.viewMode == ViewBook) continue;
    GoToPage(pane, kept[pane].page, 0);
  }
  // No layout runs: the zoom and pan are shown as they were.
  for (int pane = 0; pane < 2; ++pane) {
    if (!kept[pane].shown) continue;
    PaneState& state = g_app.panes[pane];
    state.panX = kept[pane].panX;
    state.panY = kept[pane].panY;
    state.zoom = kept[pane].zoom;
    state.zoomMode = kept[pane].zoomMode;
    RenderPanePage(pane);
  }
  UpdateWindowTitle();
  UpdateStatusBar();
  RepaintFrame(false);
}
