#include "document/document_slot.h"
#include "document/save_document.h"

#include <shobjidl.h>

#include <algorithm>
#include <cwchar>
#include <utility>

#include "common/frame_refresh.h"
#include "common/ui_seam.h"
#include "document/app_state.h"
#include "document/atomic_write.h"
#include "document/binder_links.h"
#include "document/close_document.h"
#include "document/document_access.h"
#include "document/file_names.h"
#include "document/open_document.h"
#include "document/page_rotations.h"
#include "document/path_keys.h"
#include "document/placed_item_links.h"
#include "document/shelf.h"
#include "view/nav_tree.h"
#include "view/pane_view.h"
#include "view/search.h"
#include "view/text_selection.h"

namespace {

bool IsTwoDocuments() { return g_app.viewMode == ViewTwoDocuments; }

int Ask(const wchar_t* text, const wchar_t* caption, UINT type) {
  return ShowMessageBox(g_app.mainWindow, text, caption, type);
}

void ShowError(const wchar_t* text) { Ask(text, kProductTitle, MB_ICONERROR | MB_OK); }
void ShowWarning(const wchar_t* text) { Ask(text, kProductTitle, MB_ICONWARNING | MB_OK); }

// The display path of the pane's slot.
wchar_t* SlotPath(int pane) { return GetDocumentSlot(pane).path; }

void CopyPath(wchar_t (&target)[MAX_PATH], const wchar_t* source) {
  std::wcsncpy(target, source, MAX_PATH - 1);
  target[MAX_PATH - 1] = L'\0';
}

void ReleasePaneView(int pane) {
  ReleasePaneBitmap(pane);
  ClosePanePage(pane);
}

// Renders again every loaded page of the pane's document.
void RenderDocumentPages(int pane) {
  if (IsTwoDocuments()) {
    if (g_app.panes[pane].pdfPage) RenderPanePage(pane);
    return;
  }
  for (int shown = 0; shown < 2; ++shown)
    if (g_app.panes[shown].pdfPage) RenderPanePage(shown);
}

int LastPageAtMost(int page, int pageCount) { return std::max(0, std::min(page, pageCount - 1)); }

// Writes the document beside target and puts it in target's place, so that
// a failed write never leaves target cut short or half-written. On failure
// target is as it was and the temporary file is gone.
bool WriteCopyOver(FPDF_DOCUMENT document, const std::wstring& target) {
  if (IsFileInUse(target.c_str())) return false;
  const std::wstring temporary = WriteTemporaryCopy(document, target.c_str());
  if (temporary.empty()) return false;
  if (ReplaceFileWithTemporary(temporary.c_str(), target.c_str())) return true;
  DeleteFileW(temporary.c_str());
  return false;
}

// A file just written holds what the user saved: nothing the shelf kept for
// it may be written over it later.
void DropShelvedChangesOfSavedFile(int pane, const std::wstring& path) {
  if (path.empty() || OtherPaneHoldsPath(pane, path)) return;
  DiscardShelfEntryOfPath(path.c_str());
  if (g_app.binderTree) InvalidateRect(g_app.binderTree, nullptr, TRUE);
}

// Save As: the document stays open in memory under its new path; the old
// path's shelved changes and binder link go with it.
bool SaveToOtherFile(int pane, FPDF_DOCUMENT document, const std::wstring& target) {
  if (!WriteCopyOver(document, target)) {
    ShowError(L"Failed to save PDF.");
    return false;
  }
  const std::wstring old = GetDocumentSlot(pane).path;
  DropShelvedChangesOfSavedFile(pane, target);
  if (!old.empty() && !OtherPaneHoldsPath(pane, old)) {
    DropShelvedChangesOfSavedFile(pane, old);
    ForgetDocumentBinder(old.c_str());
  }
  CopyPath(GetDocumentSlot(pane).path, target.c_str());
  *GetPaneModifiedFlag(pane) = false;
  g_app.selectedItem = SelectedItem();
  RenderDocumentPages(pane);
  RepaintFrame(false);
  UpdateWindowTitle();
  return true;
}

// The saved file replaced the old one: the document is loaded from it again
// and shown on the pages the panes had.
void ReloadSavedDocument(int pane, const std::wstring& path) {
  // Closing the document unbinds its placed items; they are read again from
  // the saved file.
  const bool placedItemsOwner = g_app.placedItemsDocument == GetPaneDocument(pane);
  // With every item stored the saved file holds them as the map does: the
  // map follows the reloaded document without every page read again.
  const PlacedItemHooks& items = GetPlacedItemHooks();
  PlacedItemMap storedItems;
  const bool keepItems =
      placedItemsOwner && !(items.hasPending && items.hasPending(GetPaneDocument(pane)));
  if (keepItems) storedItems = std::move(g_app.placedItems);
  const int page0 = g_app.panes[0].currentPage;
  const int page1 = g_app.panes[1].currentPage;
  const int panePage = g_app.panes[pane].currentPage;
  *GetPaneModifiedFlag(pane) = false;
  FPDF_DOCUMENT reloaded = LoadPdfDocument(path.c_str());
  g_app.selectedItem = SelectedItem();

  if (IsTwoDocuments()) {
    PaneState& state = g_app.panes[pane];
    ReleasePaneView(pane);
    DropSearchHitsOfDocument(state.document);
    CloseEngineDocument(state.document);
    state.document = reloaded;
    state.pageCount = reloaded ? FPDF_GetPageCount(reloaded) : 0;
    if (!reloaded) {
      state.currentPage = 0;
      state.path[0] = L'\0';
      state.pageRotations.clear();
      state.viewRotation = 0;
    }
  } else {
    ReleasePaneView(0);
    ReleasePaneView(1);
    DropSearchHitsOfDocument(g_app.document);
    CloseEngineDocument(g_app.document);
    g_app.document = reloaded;
    g_app.pageCount = reloaded ? FPDF_GetPageCount(reloaded) : 0;
    if (!reloaded) {
      g_app.panes[0].currentPage = 0;
      g_app.panes[1].currentPage = 0;
      g_app.path[0] = L'\0';
      g_app.pageRotations.clear();
      g_app.panes[0].viewRotation = 0;
      g_app.panes[1].viewRotation = 0;
    }
  }
  if (!reloaded) {
    // The selection pointed into the pages just closed.
    ClearTextSelection();
    ShowError(L"Saved successfully but could not reopen the file.");
    RebuildBookmarksTree();
    UpdateWindowTitle();
    UpdateStatusBar();
    RepaintFrame(true);
    return;
  }

  if (keepItems) {
    g_app.placedItems = std::move(storedItems);
    g_app.placedItemsDocument = reloaded;
  } else if ((placedItemsOwner || !IsTwoDocuments()) && items.load) {
    items.load(reloaded);
  }
  if (IsTwoDocuments()) {
    GoToPage(pane, LastPageAtMost(panePage, g_app.panes[pane].pageCount), 0);
  } else {
    // Book mode keeps pane 1 on the page after pane 0's.
    GoToPage(0, LastPageAtMost(page0, g_app.pageCount), 0);
    if (g_app.viewMode == ViewIndependentPages)
      GoToPage(1, LastPageAtMost(page1, g_app.pageCount), 0);
  }
  RebuildBookmarksTree();
  UpdateWindowTitle();
}

// The in-place save. The document stays open until its file has been
// replaced, so a failure anywhere before that leaves it as it was, changes
// and modified flag included.
bool SaveInPlace(int pane, FPDF_DOCUMENT document, const std::wstring& path) {
  const std::wstring temporary = WriteTemporaryCopy(document, path.c_str());
  if (temporary.empty()) {
    ShowError(L"Could not write temporary file.");
    return false;
  }
  if (!ReplaceFileWithTemporary(temporary.c_str(), path.c_str())) {
    // The complete new content stays in the temporary file; the next save
    // picks a name of its own.
    ShowError(L"Saved to temporary file but could not replace original.");
    return false;
  }
  DropShelvedChangesOfSavedFile(pane, path);
  ReloadSavedDocument(pane, path);
  return true;
}

// Asks about pending rotations before a save; false on Cancel. No saves
// without them, which stay pending. Rotations written into the document are
// a change of it like any other, so a save that fails afterwards leaves the
// document modified.
bool SettleRotationsBeforeSave(int pane) {
  const bool pending = (g_app.panes[pane].viewRotation & 3) != 0 || HasPendingPageRotations(pane);
  const int answer = PromptSaveRotations(pane);
  if (answer == IDCANCEL) return false;
  if (pending && answer == IDYES) *GetPaneModifiedFlag(pane) = true;
  return true;
}

}  // namespace

bool OtherPaneHoldsPath(int pane, const std::wstring& path) {
  if (!IsTwoDocuments() || pane < 0 || pane > 1) return false;
  const PaneState& other = g_app.panes[1 - pane];
  return other.document && other.document != g_app.panes[pane].document &&
         PathsEqualIgnoreCase(other.path, path.c_str());
}

bool SaveDocument(int pane, const wchar_t* target) {
  if (g_readOnlyViewer) return false;
  if (pane < 0 || pane > 1) return false;
  FPDF_DOCUMENT document = GetPaneDocument(pane);
  if (!document) {
    ShowWarning(L"No document is open.");
    return false;
  }
  if (!target || !*target || std::wcslen(target) >= MAX_PATH) {
    ShowError(L"The destination path is too long.");
    return false;
  }
  // The pending placed items go into the document and count as stored from
  // here on, whatever becomes of the file: a failed save keeps them in the
  // document, modified, and the next save writes them once. The write
  // renders the panes again, so the engine paints them from now on, also
  // while a failure is reported.
  const PlacedItemHooks& items = GetPlacedItemHooks();
  if (items.writePending && items.writePending(document) > 0) *GetPaneModifiedFlag(pane) = true;
  // The target may be the slot's own buffer, which Save As rewrites.
  const std::wstring destination = target;
  const wchar_t* slotPath = SlotPath(pane);
  const bool sameFile = *slotPath && PathsEqualIgnoreCase(slotPath, destination.c_str());
  if (!sameFile) return SaveToOtherFile(pane, document, destination);
  // The file keeps the spelling of the slot's path.
  return SaveInPlace(pane, document, std::wstring(slotPath));
}

void SaveActiveDocument() {
  if (g_readOnlyViewer) return;
  const int pane = g_app.activePane;
  if (!GetPaneDocument(pane)) {
    ShowWarning(L"No document is open.");
    return;
  }
  const std::wstring path = SlotPath(pane);
  if (path.empty()) {
    ShowWarning(L"No file path is known. Use Save As.");
    return;
  }
  if (!SettleRotationsBeforeSave(pane)) return;
  if (SaveDocument(pane, path.c_str()) && !IsActiveDocumentModified())
    DiscardActiveDocumentShelfEntry();
}

void SaveActiveDocumentAs() {
  if (g_readOnlyViewer) return;
  const int pane = g_app.activePane;
  if (!GetPaneDocument(pane)) {
    ShowWarning(L"No document is open.");
    return;
  }
  FileDialogRequest request;
  request.owner = g_app.mainWindow;
  request.filters = {{L"PDF Files", L"*.pdf"}};
  request.defaultExtension = L"pdf";
  const wchar_t* path = SlotPath(pane);
  if (*path) request.fileName = GetFileNamePart(path);
  request.options = FOS_OVERWRITEPROMPT | FOS_PATHMUSTEXIST;
  std::wstring chosen;
  if (!ShowSaveFileDialog(request, chosen) || chosen.empty()) return;
  if (!SettleRotationsBeforeSave(pane)) return;
  SaveDocument(pane, chosen.c_str());
}

bool ShowSaveFailedMessage(const std::wstring& path, const wchar_t* reason, bool onShelf) {
  // The text fits a buffer of 600 characters; a longer one is cut.
  constexpr size_t kMaxText = 599;
  std::wstring text = L"Could not save '" + std::wstring(GetFileNamePart(path.c_str())) + L"':\n" +
                      (reason ? reason : L"") +
                      (onShelf ? L"\n\nThe unsaved changes are still on its shelf." : L"");
  if (text.size() > kMaxText) text.resize(kMaxText);
  ShowError(text.c_str());
  return false;
}
