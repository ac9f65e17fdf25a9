#include "document/document_slot.h"
#include "document/page_operations.h"

#include <windows.h>
#include <shobjidl.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <string>

#include "common/frame_refresh.h"
#include "common/scoped_engine.h"
#include "common/ui_seam.h"
#include "document/app_state.h"
#include "document/content_change.h"
#include "document/internet_zone.h"
#include "document/document_access.h"
#include "document/page_rotations.h"
#include "document/shelf.h"
#include "fpdf_edit.h"
#include "fpdf_ppo.h"
#include "fpdfview.h"
#include "view/links_history.h"
#include "view/nav_tree.h"
#include "view/pane_view.h"
#include "view/search.h"
#include "document/shelf.h"

namespace {

// The page count field of the pane's slot.
int32_t& SlotPageCount(int pane) { return GetDocumentSlot(pane).pageCount; }

// True when pane holds the document of owner's slot: both panes outside Two
// Documents (pane 1 too in Single Page, where it is hidden), else owner.
bool PaneHoldsDocumentOf(int pane, int owner) {
  return g_app.viewMode != ViewTwoDocuments || pane == owner;
}

// Drops the bitmap and the page of every pane that shows the document of
// owner's slot; the engine's page objects must not outlive a change of the
// page tree.
void ReleasePanesOfDocument(int owner) {
  for (int shown = 0; shown < 2; ++shown) {
    if (!PaneHoldsDocumentOf(shown, owner)) continue;
    ReleasePaneBitmap(shown);
    ClosePanePage(shown);
  }
}

// The selected placed item follows its page when pages of the document the
// placed items belong to are deleted or inserted; so do the items.
void ShiftSelectedItemAfterDelete(FPDF_DOCUMENT document, int32_t deletedPage) {
  if (g_app.placedItemsDocument != document) return;
  ShiftPlacedItemsAfterDelete(deletedPage, g_app.placedItems);
  SelectedItem& selected = g_app.selectedItem;
  if (selected.page == deletedPage)
    selected = SelectedItem();
  else if (selected.page > deletedPage)
    --selected.page;
}

void ShiftSelectedItemAfterInsert(FPDF_DOCUMENT document, int32_t position, int32_t count) {
  if (g_app.placedItemsDocument != document) return;
  ShiftPlacedItemsAfterInsert(position, count, g_app.placedItems);
  if (g_app.selectedItem.page >= position) g_app.selectedItem.page += count;
}

int32_t ClampPage(int64_t page, int32_t count) {
  if (page > count - 1) page = count - 1;
  if (page < 0) page = 0;
  return static_cast<int32_t>(page);
}

// Pages were inserted into the document of owner's slot (possibly fewer than
// asked, by an import that failed): its rotations follow their pages, the
// slot takes the new count and the document counts as modified.
void RecordInsertedPages(int owner, FPDF_DOCUMENT document, int32_t position, int32_t inserted,
                         int32_t newCount) {
  ShiftSelectedItemAfterInsert(document, position, inserted);
  ShiftPageRotationsAfterInsert(position, inserted, GetPaneRotationMap(owner));
  for (int pane = 0; pane < 2; ++pane)
    if (PaneHoldsDocumentOf(pane, owner)) ShiftPaneHistoryAfterInsert(pane, position, inserted);
  SlotPageCount(owner) = newCount;
  *GetPaneModifiedFlag(owner) = true;
  MarkActiveDocumentChanged();
}

// The page a pane of the document shows after an insertion: the active
// pane goes to the first inserted page when jumpActive is set, the others
// keep the page they showed.
int32_t PageAfterInsert(int pane, int32_t position, int32_t inserted, bool jumpActive) {
  const int32_t page = g_app.panes[pane].currentPage;
  if (jumpActive && pane == g_app.activePane) return position;
  return page >= position ? page + inserted : page;
}

// Shows the panes of the document again after an insertion; in Book mode
// pane 1 follows pane 0.
void ShowPanesAfterInsert(int owner, int32_t position, int32_t inserted, bool jumpActive) {
  int32_t pages[2] = {0, 0};
  for (int pane = 0; pane < 2; ++pane)
    pages[pane] = PageAfterInsert(pane, position, inserted, jumpActive);
  for (int pane = 0; pane < 2; ++pane) {
    if (!PaneHoldsDocumentOf(pane, owner)) continue;
    if (pane == 1 && g_app.viewMode == ViewBook) continue;
    GoToPage(pane, pages[pane], 0);
  }
}

bool InsertDocumentFileAt(const std::wstring& path, int32_t position) {
  const int owner = g_app.activePane;
  FPDF_DOCUMENT document = GetPaneDocument(owner);
  ScopedDocument source(LoadPdfDocument(path.c_str()));
  if (!source) {
    ReportPdfOpenError();
    return false;
  }
  const int sourceCount = FPDF_GetPageCount(source.get());
  if (sourceCount <= 0) {
    source.reset();
    ShowMessageBox(g_app.mainWindow, L"That document has no pages to insert.", kProductTitle,
                   MB_OK | MB_ICONWARNING);
    return false;
  }

  ReleasePanesOfDocument(owner);
  const int32_t oldCount = FPDF_GetPageCount(document);
  const bool imported = FPDF_ImportPages(document, source.get(), nullptr, position) != 0;
  source.reset();
  DocumentContentChanged(document);
  // A failed import may still have inserted some pages: whatever the
  // document gained is recorded as a change.
  const int32_t newCount = FPDF_GetPageCount(document);
  const int32_t inserted = std::max(0, newCount - oldCount);
  if (inserted > 0) RecordInsertedPages(owner, document, position, inserted, newCount);

  if (!imported || inserted == 0) {
    ShowPanesAfterInsert(owner, position, inserted, false);
    RepaintFrame(false);
    ShowMessageBox(g_app.mainWindow,
                   L"The document could not be inserted.\n\nThe file may be corrupt, encrypted, "
                   L"or use features this reader can't import.",
                   kProductTitle, MB_OK | MB_ICONERROR);
    return false;
  }
  ShowPanesAfterInsert(owner, position, inserted, true);
  RepaintFrame(false);
  return true;
}

}  // namespace

void ShiftPlacedItemsAfterDelete(int32_t deletedPage, PlacedItemMap& map) {
  PlacedItemMap shifted;
  for (auto& [page, items] : map) {
    if (page == deletedPage) continue;
    shifted.emplace(page > deletedPage ? page - 1 : page, std::move(items));
  }
  map = std::move(shifted);
}

void ShiftPlacedItemsAfterInsert(int32_t insertPosition, int32_t count, PlacedItemMap& map) {
  PlacedItemMap shifted;
  for (auto& [page, items] : map)
    shifted.emplace(page >= insertPosition ? page + count : page, std::move(items));
  map = std::move(shifted);
}

void DeleteCurrentPage() {
  if (g_readOnlyViewer) return;
  const int owner = g_app.activePane;
  FPDF_DOCUMENT document = GetPaneDocument(owner);
  if (!document) return;
  const int32_t count = GetPanePageCount(owner);
  if (count <= 1) {
    ShowMessageBox(g_app.mainWindow,
                   L"This is the only page in the document and cannot be deleted.", kProductTitle,
                   MB_OK | MB_ICONINFORMATION);
    return;
  }
  const int32_t page = g_app.panes[owner].currentPage;
  if (page < 0 || page >= count) return;
  wchar_t question[256];
  swprintf(question, 256,
           L"Delete page %d from the document?\n\nThe deletion is in-memory until you save. Use "
           L"Edit->Discard Changes to revert before saving.",
           page + 1);
  if (ShowMessageBox(g_app.mainWindow, question, L"Delete Page", MB_OKCANCEL | MB_ICONWARNING) !=
      IDOK)
    return;
  // The question ran a message loop: only the page the user confirmed goes.
  if (GetPaneDocument(owner) != document || g_app.panes[owner].currentPage != page ||
      GetPanePageCount(owner) != count)
    return;

  ReleasePanesOfDocument(owner);
  const int32_t oldCount = FPDF_GetPageCount(document);
  // The engine reports nothing: a page tree it cannot walk keeps the page.
  FPDFPage_Delete(document, page);
  const int32_t newCount = FPDF_GetPageCount(document);
  if (newCount == oldCount - 1)
    DocumentPageDeleted(document, page);
  else
    DocumentContentChanged(document);
  if (newCount != oldCount - 1) {
    for (int pane = 0; pane < 2; ++pane)
      if (PaneHoldsDocumentOf(pane, owner) && !(pane == 1 && g_app.viewMode == ViewBook))
        GoToPage(pane, g_app.panes[pane].currentPage, 0);
    RepaintFrame(false);
    return;
  }
  ShiftSelectedItemAfterDelete(document, page);
  ShiftPageRotationsAfterDelete(page, GetPaneRotationMap(owner));
  SlotPageCount(owner) = newCount;
  *GetPaneModifiedFlag(owner) = true;
  MarkActiveDocumentChanged();
  for (int pane = 0; pane < 2; ++pane)
    if (PaneHoldsDocumentOf(pane, owner)) ShiftPaneHistoryAfterDelete(pane, page);

  // Both targets are taken before either pane moves: in Book mode moving
  // pane 0 moves pane 1 too.
  int32_t targets[2] = {0, 0};
  for (int pane = 0; pane < 2; ++pane) {
    const int32_t shown = g_app.panes[pane].currentPage;
    targets[pane] = ClampPage(page < shown ? shown - 1 : shown, newCount);
  }
  // In Book mode pane 1 follows pane 0: the spread keeps its left index.
  for (int pane = 0; pane < 2; ++pane)
    if (PaneHoldsDocumentOf(pane, owner) && !(pane == 1 && g_app.viewMode == ViewBook))
      GoToPage(pane, targets[pane], 0);
  RebuildBookmarksTree();
  RepaintFrame(false);
}

void InsertDocumentPages(bool below) {
  if (g_readOnlyViewer) return;
  const int owner = g_app.activePane;
  if (!GetPaneDocument(owner)) return;
  const int32_t count = GetPanePageCount(owner);
  const int32_t base = std::min(g_app.panes[owner].currentPage, count - 1);

  FileDialogRequest request;
  request.owner = g_app.mainWindow;
  request.title = below ? L"Insert Document Below" : L"Insert Document Above";
  request.filters = {{L"PDF Files (*.pdf)", L"*.pdf"}, {L"All Files", L"*.*"}};
  request.options = FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST;
  FPDF_DOCUMENT document = GetPaneDocument(owner);
  std::wstring path;
  if (!ShowOpenFileDialog(request, path)) return;
  if (!ConfirmOpenInternetFile(g_app.mainWindow, path.c_str())) return;
  // The dialogs ran message loops: the pages go only into the document they
  // were opened for.
  if (GetPaneDocument(owner) != document || GetPanePageCount(owner) != count) return;

  const int32_t position = std::max(base, 0) + (below ? 1 : 0);
  InsertDocumentFileAt(path, position);
  RebuildBookmarksTree();
}
