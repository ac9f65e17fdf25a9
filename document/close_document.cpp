#include "document/close_document.h"

#include <windows.h>

#include <string>

#include "common/frame_refresh.h"
#include "common/ui_seam.h"
#include "document/app_state.h"
#include "document/binder_links.h"
#include "document/document_access.h"
#include "document/document_slot.h"
#include "document/file_names.h"
#include "document/open_document.h"
#include "document/page_rotations.h"
#include "document/path_keys.h"
#include "document/placed_item_links.h"
#include "document/save_document.h"
#include "document/shelf.h"
#include "view/nav_tree.h"
#include "view/search.h"
#include "view/text_selection.h"

namespace {

constexpr wchar_t kDiscardCaption[] = L"Discard Changes";

bool IsTwoDocuments() { return g_app.viewMode == ViewTwoDocuments; }

int Ask(const wchar_t* text, const wchar_t* caption, UINT type) {
  return ShowMessageBox(g_app.mainWindow, text, caption, type);
}

// The display path of the pane's slot.
wchar_t* SlotPath(int pane) { return GetDocumentSlot(pane).path; }

// The file-name part of the active slot's path, null when it is empty.
const wchar_t* ActiveFileNameOrNull() {
  const wchar_t* path = SlotPath(g_app.activePane);
  return *path ? GetFileNamePart(path) : nullptr;
}

// Closes a pane's page and empties its own slot; the pane starts over at
// page 0 without view rotation.
void ClosePaneSlot(int pane) {
  // The page goes before the slot is emptied, because PDFium needs a document's pages closed
  // before the document itself.
  ReleasePaneBitmap(pane);
  ClosePanePage(pane);
  EmptyPaneSlot(pane);
  g_app.panes[pane].currentPage = 0;
  g_app.panes[pane].viewRotation = 0;
}

// Full turns cancel out: 4 quarter turns give 0 and count as unchanged, while 5 give 1 and -1
// gives -1, both a change.
bool IsPartialTurn(int quarterTurns) { return quarterTurns % 4 != 0; }

}  // namespace

bool IsPaneDocumentModified(int pane) {
  if (pane < 0 || pane > 1 || !GetPaneDocument(pane)) return false;
  if (*GetPaneModifiedFlag(pane) || HasPendingPageRotations(pane)) return true;
  const PlacedItemHooks& items = GetPlacedItemHooks();
  if (items.hasPending && items.hasPending(GetPaneDocument(pane))) return true;
  if (g_app.viewMode == ViewTwoDocuments) return IsPartialTurn(g_app.panes[pane].viewRotation);
  return IsPartialTurn(g_app.panes[0].viewRotation) || IsPartialTurn(g_app.panes[1].viewRotation);
}

int ConfirmCloseDocument(const wchar_t* fileName) {
  if (!IsActiveDocumentModified()) return IDNO;
  // A binder's document keeps its changes on the shelf without a question.
  if (ShelveActiveDocument()) return IDNO;
  return PromptSaveBeforeClose(fileName);
}

bool IsActiveDocumentModified() { return IsPaneDocumentModified(g_app.activePane); }

int PromptSaveBeforeClose(const wchar_t* fileName) {
  if (!IsActiveDocumentModified()) return IDNO;
  std::wstring text;
  if (fileName && *fileName)
    text = L"Document \"" + std::wstring(fileName) +
           L"\" has unsaved changes.\n\nSave them before closing?";
  else
    text = L"This document has unsaved changes.\n\nSave them before closing?";
  switch (Ask(text.c_str(), kProductTitle, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
      SaveActiveDocument();
      // A failed or cancelled save, or rotations left pending, keep the
      // document where it is.
      return IsActiveDocumentModified() ? IDCANCEL : IDYES;
    case IDNO: {
      // The other pane's own document of this path keeps its changes.
      const wchar_t* path = g_app.panes[g_app.activePane].path;
      if (!path[0] || !OtherPaneHoldsPath(g_app.activePane, path))
        DiscardActiveDocumentShelfEntry();
      return IDNO;
    }
    default:
      return IDCANCEL;
  }
}

bool ConfirmCloseAllForExit(const std::vector<std::wstring>* skipPaths) {
  if (g_readOnlyViewer) return true;
  auto skipped = [&](const wchar_t* path) {
    // A document with an empty path never matches the skip list, so its changes are still asked
    // about.
    if (!skipPaths || !*path) return false;
    for (const std::wstring& skip : *skipPaths)
      if (PathsEqualIgnoreCase(skip.c_str(), path)) return true;
    return false;
  };
  const int active = g_app.activePane;
  // Outside Two Documents both bounds are the active pane, so the shared document is asked about
  // once, not once per pane.
  const int firstPane = IsTwoDocuments() ? 0 : active;
  const int lastPane = IsTwoDocuments() ? 1 : active;
  // Being part of the loop condition, a cancel at pane 0 means pane 1 is not asked, yet control
  // still reaches the line that restores the active pane.
  bool mayClose = true;
  for (int pane = firstPane; pane <= lastPane && mayClose; ++pane) {
    // The question and the save act on the active document.
    g_app.activePane = pane;
    if (skipped(SlotPath(pane))) continue;
    if (PromptSaveBeforeClose(ActiveFileNameOrNull()) == IDCANCEL) mayClose = false;
  }
  g_app.activePane = active;
  return mayClose;
}

void DiscardActiveDocumentChanges() {
  if (g_readOnlyViewer) return;
  const int pane = g_app.activePane;
  // Copied because SlotPath points into the slot that the reopen below works on, and the path is
  // needed again afterwards.
  const std::wstring path = SlotPath(pane);
  if (path.empty()) {
    Ask(L"No file is open.", kProductTitle, MB_ICONINFORMATION | MB_OK);
    return;
  }
  // Changes held on the shelf count too, even when the open document itself shows none.
  if (!IsActiveDocumentModified() && !ActiveDocumentHasShelvedChanges()) {
    Ask(L"No edits have been made. Nothing to discard.", kDiscardCaption,
        MB_ICONINFORMATION | MB_OK);
    return;
  }
  if (Ask(L"Discard all unsaved changes and reload the file from disk?\n\nAny newly-placed "
          L"stamps or text drops, and any loaded annotations you've deleted, will be reverted.",
          kDiscardCaption, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
    return;
  // Read before the reopen and set again after it, so the link does not depend on what opening
  // does to the map.
  const std::wstring listPath = LookupDocumentBinder(path.c_str());
  DiscardActiveDocumentShelfEntry();
  if (!OpenDocumentInPane(path.c_str(), pane, kRegisterNothing, false, nullptr)) return;
  if (listPath.empty()) return;
  RememberDocumentBinder(path.c_str(), listPath.c_str());
  const BinderHooks& hooks = GetBinderHooks();
  if (hooks.restoreFileView) hooks.restoreFileView(listPath.c_str(), path.c_str());
}

void CloseAllDocuments() {
  ClearFindResults();
  ClearTextSelection();
  for (int pane = 0; pane < 2; ++pane) ClosePaneSlot(pane);
  // Emptied only after both panes have closed their pages, since outside Two Documents those pages
  // belong to the shared document.
  EmptySharedSlot();
  g_app.placedItems.clear();
  g_app.placedItemsDocument = nullptr;
  g_app.selectedItem = SelectedItem();
  g_documentBinders.clear();
  RebuildBookmarksTree();
  UpdateWindowTitle();
  UpdateStatusBar();
  RepaintFrame(true);
}

void ClosePaneDocument(int pane) {
  // Outside Two Documents the panes show one shared document, so there is no single pane's
  // document to close.
  if (!IsTwoDocuments() || pane < 0 || pane > 1) return;
  ClearFindResults();
  ClearTextSelection();
  ClosePaneSlot(pane);
  g_app.selectedItem = SelectedItem();
  RebuildBookmarksTree();
  UpdateWindowTitle();
  UpdateStatusBar();
  RepaintFrame(true);
}

void CloseDocumentByPath(const wchar_t* path) {
  // Here path is ignored, even when null: the one shared document is closed along with everything
  // else.
  if (!IsTwoDocuments()) {
    CloseAllDocuments();
    return;
  }
  if (!path) return;
  // The path may be a pane's own buffer, which emptying the slot clears.
  const std::wstring closing = path;
  // No stop at the first match, because the same file can be open in both panes.
  for (int pane = 0; pane < 2; ++pane) {
    const PaneState& state = g_app.panes[pane];
    if (state.document && PathsEqualIgnoreCase(state.path, closing.c_str())) ClosePaneSlot(pane);
  }
  ForgetDocumentBinder(closing.c_str());
  // The engine reuses handles: hits or a selection of the closed document
  // could attach to the next one.
  ClearFindResults();
  ClearTextSelection();
  RebuildBookmarksTree();
  UpdateWindowTitle();
  UpdateStatusBar();
  RepaintFrame(true);
}
