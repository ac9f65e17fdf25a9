#include "binders/binder_entry.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string>

#include "common/frame_refresh.h"
#include "common/ui_seam.h"
#include "binders/binder_file.h"
#include "binders/binder_records.h"
#include "binders/shelf_access.h"
#include "document/app_state.h"
#include "document/binder_links.h"
#include "document/document_access.h"
#include "document/file_probe.h"
#include "document/open_document.h"
#include "document/shelf.h"
#include "settings/settings.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"

namespace {

constexpr float kMinCustomZoom = 0.2f;
constexpr float kMaxCustomZoom = 5.0f;

bool IsTwoDocuments() { return g_app.viewMode == ViewTwoDocuments; }

void RepaintBinderTree() {
  if (g_app.binderTree) InvalidateRect(g_app.binderTree, nullptr, FALSE);
}

// In Two Documents each pane has its own document; in the other modes both panes show the one in
// g_app. The two functions below follow the same split.
FPDF_DOCUMENT SlotDocument(int pane) {
  return IsTwoDocuments() ? g_app.panes[pane].document : g_app.document;
}
const wchar_t* SlotPath(int pane) { return IsTwoDocuments() ? g_app.panes[pane].path : g_app.path; }
int SlotPageCount(int pane) {
  return IsTwoDocuments() ? g_app.panes[pane].pageCount : g_app.pageCount;
}

void ShowNoAnswer() {
  const int seconds = g_settings.networkOpenTimeoutSeconds;
  wchar_t text[600];
  std::swprintf(text, std::size(text),
                L"This document is on a network location that didn't respond within %d "
                L"second%s.\n\nIf it's a slow or sleeping connection (for example a NAS waking "
                L"up), increase \"Network open timeout\" in Settings (App) and try "
                L"again.\n\nOtherwise, check that you're connected to the network (VPN / Wi-Fi).",
                seconds, seconds == 1 ? L"" : L"s");
  ShowMessageBox(g_app.mainWindow, text, L"Network Location Unavailable", MB_OK);
}

}  // namespace

void OpenBinderEntry(uint32_t itemData, bool promptSave, bool skipIfInOtherPane) {
  const int binder = static_cast<int>(itemData >> 16);
  const int file = static_cast<int>(itemData & 0xFFFF);
  if (static_cast<uint32_t>(file) >= kFirstNonFileRow || !IsValidBinderEntryIndex(binder, file))
    return;
  const std::wstring path =
      g_binderLibrary[static_cast<size_t>(binder)].files[static_cast<size_t>(file)];
  const std::wstring listPath = g_binderLibrary[static_cast<size_t>(binder)].listPath;
  const bool isWorking = g_binderLibrary[static_cast<size_t>(binder)].isWorkingDocuments;

  const int probe = ProbeFileExists(
      path.c_str(), static_cast<DWORD>(g_settings.networkOpenTimeoutSeconds) * 1000);
  if (probe != kProbeExists) {
    if (probe == kProbeNoAnswer)
      ShowNoAnswer();
    else
      MessageBeep(MB_ICONEXCLAMATION);
    MarkBinderPathUnavailable(path.c_str());
    RepaintBinderTree();
    return;
  }
  const int active = g_app.activePane;
  const bool shown = SlotDocument(active) && PathsEqualIgnoreCase(SlotPath(active), path.c_str());
  const int other = 1 - active;
  const bool inOther = skipIfInOtherPane && IsTwoDocuments() && g_app.panes[other].document &&
                       g_app.panes[other].path[0] &&
                       PathsEqualIgnoreCase(g_app.panes[other].path, path.c_str());
  if (shown || inOther) {
    ClearBinderPathUnavailable(path.c_str());
    RepaintBinderTree();
    return;
  }
  const RegisterMode registerMode = isWorking ? kRegisterWorkingDocuments : kRegisterNothing;
  // The other pane's document of this path is shared, never loaded again
  // from the copy, and no question about the copy may drop its changes.
  const bool otherShows = IsTwoDocuments() && g_app.panes[other].document &&
                          PathsEqualIgnoreCase(g_app.panes[other].path, path.c_str());
  std::wstring copyPath;
  const ShelvedVersion choice =
      otherShows ? ShelvedVersion::kDisk : ChooseShelvedVersion(path.c_str(), &copyPath);
  if (choice == ShelvedVersion::kCancel) return;
  const bool opened =
      choice == ShelvedVersion::kCopy
          ? OpenDocumentInPane(copyPath.c_str(), active, registerMode, promptSave, path.c_str())
          : OpenDocumentInPane(path.c_str(), active, registerMode, promptSave, nullptr);
  if (opened) {
    ClearBinderPathUnavailable(path.c_str());
    RememberDocumentBinder(path.c_str(), listPath.c_str());
    const int again = FindBinderByListPath(listPath.c_str());
    if (IsValidBinderIndex(again)) RestoreBinderFileView(again, path.c_str());
  } else {
    MarkBinderPathUnavailable(path.c_str());
  }
  RepaintBinderTree();
}

// In Book mode the view is that of pane 0, whatever was passed. Elsewhere a pane outside 0 and 1
// means the active one.
void SaveBinderFileView(int pane) {
  if (g_app.viewMode == ViewBook)
    pane = 0;
  else if (pane < 0 || pane > 1)
    pane = g_app.activePane;
  if (pane < 0 || pane > 1) return;
  const PaneState& state = g_app.panes[pane];
  if (!state.pdfPage) return;
  const std::wstring path = SlotPath(pane);
  const std::wstring listPath = LookupDocumentBinder(path.c_str());
  // No remembered binder means there is no record to save the view in.
  if (listPath.empty()) return;
  const int binder = FindBinderByListPath(listPath.c_str());
  if (binder < 0) return;
  Binder& record = g_binderLibrary[static_cast<size_t>(binder)];
  // Creates the entry when this file has no stored view yet.
  FileViewState& view = record.fileViews[MakeLowerPathKey(path.c_str())];
  view.page = state.currentPage;
  view.hasPage = true;
  // With revert-to-fit in Book mode only the page is updated, so pan and zoom saved earlier in
  // another mode survive.
  if (!(g_app.viewMode == ViewBook && g_settings.bookRevertToFit)) {
    view.panX = state.panX;
    view.panY = state.panY;
    view.zoom = state.zoom;
    view.zoomMode = state.zoomMode;
  }
  WriteBinderFile(record);
}

void RestoreBinderFileView(int binder, const wchar_t* path) {
  if (!g_settings.restoreBinderFileView || !IsValidBinderIndex(binder) || !path) return;
  const Binder& record = g_binderLibrary[static_cast<size_t>(binder)];
  const auto found = record.fileViews.find(MakeLowerPathKey(path));
  if (found == record.fileViews.end()) return;
  const FileViewState view = found->second;
  const bool fullStored = view.zoomMode >= 0 && view.zoomMode <= 3;
  if (!fullStored && !view.hasPage) return;
  const bool book = g_app.viewMode == ViewBook;
  const bool full = fullStored && !(book && g_settings.bookRevertToFit);
  // The pane that shows this document: in Two Documents the one whose
  // slot has its path, which need not be the active pane.
  int pane = book ? 0 : g_app.activePane;
  if (IsTwoDocuments() && !PathsEqualIgnoreCase(g_app.panes[pane].path, path)) {
    if (!PathsEqualIgnoreCase(g_app.panes[1 - pane].path, path)) return;
    pane = 1 - pane;
  }
  const int count = SlotPageCount(pane);
  if (count <= 0) return;
  const int highest = book && count > 1 ? count - 2 : count - 1;
  const int page = std::max(0, view.page < highest ? view.page : highest);
  PaneState& state = g_app.panes[pane];
  if (page != state.currentPage || !state.pdfPage) LoadPanePage(pane, page);
  if (full) {
    state.zoomMode = static_cast<ZoomMode>(view.zoomMode);
    state.zoom = view.zoom;
    state.panX = view.panX;
    state.panY = view.panY;
  }
  if (full && state.zoomMode == ZoomCustomFit) {
    state.zoom = std::clamp(state.zoom, kMinCustomZoom, kMaxCustomZoom);
    ClampPanOffsets(pane);
  } else {
    LayoutPaneForZoomMode(pane, 0, 0);
  }
  RenderPanePage(pane);
  if (book) {
    const int next = page + 1;
    if (next >= count) {
      ReleasePaneBitmap(1);
      ClosePanePage(1);
    } else if (!(g_app.panes[1].currentPage == next && g_app.panes[1].pdfPage)) {
      LoadPanePage(1, next);
      LayoutPaneForZoomMode(1, 0, 0);
      RenderPanePage(1);
    }
  }
  UpdateStatusBar();
  UpdateMenuStates();
  RepaintFrame(false);
}
