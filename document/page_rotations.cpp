#include "document/document_slot.h"
#include "document/page_rotations.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <utility>

#include "common/frame_refresh.h"
#include "common/scoped_engine.h"
#include "common/ui_seam.h"
#include "document/content_change.h"
#include "document/document_access.h"
#include "fpdf_edit.h"
#include "fpdfview.h"
#include "view/links_history.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"
#include "document/shelf.h"

namespace {

bool IsTwoDocuments() { return g_app.viewMode == ViewTwoDocuments; }

// Entries that have come back to 0 after a fourth turn are not counted, so a page turned full
// circle does not raise the save question by itself.
int CountRotatedPages(const PageRotationMap& map) {
  int count = 0;
  for (const auto& entry : map)
    if ((entry.second & 3) != 0) ++count;
  return count;
}

// A rotation empties the history of the pane, outside Two Documents of both.
void ClearHistoriesAfterRotation(int pane) {
  ClearPaneLinkHistory(pane);
  if (!IsTwoDocuments()) ClearPaneLinkHistory(1 - pane);
}

void LayOutAndRender(int pane) {
  LayoutPaneForZoomMode(pane, 0, 0);
  RenderPanePage(pane);
}

}  // namespace

// The owner matters only in Two Documents; in the other modes both panes draw on one document, and
// pane 1 is left out in Single Page whatever the owner.
bool PaneShowsDocumentOf(int shown, int owner) {
  if (IsTwoDocuments()) return shown == owner;
  return shown == 0 || g_app.viewMode != ViewSinglePage;
}

PageRotationMap& GetPaneRotationMap(int pane) { return GetDocumentSlot(pane).pageRotations; }

bool HasPendingPageRotations(int pane) { return CountRotatedPages(GetPaneRotationMap(pane)) > 0; }

int GetPendingPageRotation(int pane) {
  const PageRotationMap& map = GetPaneRotationMap(pane);
  auto found = map.find(g_app.panes[pane].currentPage);
  return found == map.end() ? 0 : (found->second & 3);
}

int GetTotalPageRotation(int pane) {
  const PaneState& state = g_app.panes[pane];
  int own = 0;
  if (state.pdfPage) {
    own = FPDFPage_GetRotation(state.pdfPage);
    if (own < 0) own = 0;
  }
  // Pending 3, view 2 and own 1 give 6, and 6 & 3 is 2: the page appears upside down. Without a
  // loaded page the own part is 0.
  return (GetPendingPageRotation(pane) + state.viewRotation + own) & 3;
}

void RotateCurrentPage(int pane) {
  if (g_readOnlyViewer || pane < 0 || pane > 1 || !g_app.panes[pane].pdfPage) return;
  const int32_t page = g_app.panes[pane].currentPage;
  // The lookup creates a missing entry with 0, so a first turn stores 1 and a turn from 3 stores
  // 0.
  int32_t& turns = GetPaneRotationMap(pane)[page];
  turns = ((turns & 3) + 1) & 3;
  ClearHistoriesAfterRotation(pane);
  for (int shown = 0; shown < 2; ++shown) {
    const PaneState& state = g_app.panes[shown];
    // A pane on another page of the same document is skipped, because the map entry of this page
    // does not affect it.
    if (state.pdfPage && state.currentPage == page && PaneShowsDocumentOf(shown, pane))
      LayOutAndRender(shown);
  }
  MarkActiveDocumentChanged();
  UpdateStatusBar();
  RepaintFrame(false);
}

void RotateDocument(int pane) {
  if (g_readOnlyViewer || pane < 0 || pane > 1 || !g_app.panes[pane].pdfPage) return;
  PaneState& state = g_app.panes[pane];
  state.viewRotation = ((state.viewRotation & 3) + 1) & 3;
  // The value is copied, not incremented separately, so both panes end equal even if they differed
  // before.
  if (!IsTwoDocuments()) g_app.panes[1 - pane].viewRotation = state.viewRotation;
  ClearHistoriesAfterRotation(pane);
  LayOutAndRender(pane);
  if (!IsTwoDocuments() && g_app.panes[1 - pane].pdfPage) LayOutAndRender(1 - pane);
  MarkActiveDocumentChanged();
  UpdateStatusBar();
  RepaintFrame(false);
}

void ApplyPendingRotations(int pane) {
  if (g_readOnlyViewer || pane < 0 || pane > 1) return;
  PageRotationMap& map = GetPaneRotationMap(pane);
  const int view = g_app.panes[pane].viewRotation & 3;
  if (view == 0 && CountRotatedPages(map) == 0) return;

  // The panes' own page objects are closed while the pages change and
  // loaded again afterwards.
  bool reload[2] = {false, false};
  for (int shown = 0; shown < 2; ++shown) {
    if (!PaneShowsDocumentOf(shown, pane) || !g_app.panes[shown].pdfPage) continue;
    reload[shown] = true;
    ClosePanePage(shown);
  }

  FPDF_DOCUMENT document = GetPaneDocument(pane);
  if (document) {
    const int count = GetPanePageCount(pane);
    for (int index = 0; index < count; ++index) {
      auto found = map.find(index);
      const int turns = (view + (found == map.end() ? 0 : found->second)) & 3;
      if (turns == 0) continue;
      ScopedPage page(FPDF_LoadPage(document, index));
      if (!page) continue;
      const int own = FPDFPage_GetRotation(page.get());
      FPDFPage_SetRotation(page.get(), (turns + (own < 0 ? 0 : own)) & 3);
    }
  }

  g_app.panes[pane].viewRotation = 0;
  if (!IsTwoDocuments()) g_app.panes[1 - pane].viewRotation = 0;
  map.clear();
  // The engine orders a page's text by its rotation.
  DocumentContentChanged(document);

  for (int shown = 0; shown < 2; ++shown) {
    if (!reload[shown]) continue;
    LoadPanePage(shown, g_app.panes[shown].currentPage);
    LayOutAndRender(shown);
  }
  RepaintFrame(false);
}

std::wstring FormatRotationPromptText(int viewTurns, int rotatedPages) {
  std::wstring viewLine;
  switch (viewTurns & 3) {
    case 1:
      viewLine = L"  \u2022 View rotation: 90\u00B0 clockwise\n";
      break;
    case 2:
      viewLine = L"  \u2022 View rotation: 180\u00B0\n";
      break;
    case 3:
      viewLine = L"  \u2022 View rotation: 270\u00B0 clockwise\n";
      break;
  }
  std::wstring pagesLine;
  if (rotatedPages != 0) {
    wchar_t line[96];
    // %ls takes a wide string in every C runtime, while the meaning of a plain %s in wide formats
    // differs between them.
    swprintf(line, 96, L"  \u2022 %d page%ls individually rotated\n", rotatedPages,
             rotatedPages == 1 ? L"" : L"s");
    pagesLine = line;
  }
  return L"This document has rotations that haven't been saved:\n" + viewLine + pagesLine +
         L"\nSave these rotations to the file?";
}

int PromptSaveRotations(int pane) {
  if (pane < 0 || pane > 1) return IDYES;
  const int view = g_app.panes[pane].viewRotation & 3;
  const int pages = CountRotatedPages(GetPaneRotationMap(pane));
  if (view == 0 && pages == 0) return IDYES;
  const std::wstring text = FormatRotationPromptText(view, pages);
  const int answer = ShowMessageBox(g_app.mainWindow, text.c_str(), L"Save Rotation",
                                    MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDYES) {
    ApplyPendingRotations(pane);
    return IDYES;
  }
  // Closing the box or a failed call ends up as IDCANCEL, so only a clear No passes as IDNO.
  return answer == IDNO ? IDNO : IDCANCEL;
}

void ShiftPageRotationsAfterDelete(int32_t deletedPage, PageRotationMap& map) {
  // A new map is filled because moving keys in place could overwrite a neighbour not yet moved.
  // Deleting page 2 turns keys 1, 2, 5 into 1, 4.
  PageRotationMap shifted;
  for (auto& entry : map) {
    if (entry.first == deletedPage) continue;
    const int32_t key = entry.first > deletedPage ? entry.first - 1 : entry.first;
    shifted[key] = std::move(entry.second);
  }
  map = std::move(shifted);
}

void ShiftPageRotationsAfterInsert(int32_t insertPosition, int32_t count, PageRotationMap& map) {
  PageRotationMap shifted;
  for (auto& entry : map) {
    // The sum is formed in 64 bits, so it cannot overflow a signed 32-bit value. Inserting 3 pages
    // at 2 turns keys 1, 2 into 1, 5.
    const int32_t key = entry.first >= insertPosition
                            ? static_cast<int32_t>(static_cast<int64_t>(entry.first) + count)
                            : entry.first;
    shifted[key] = std::move(entry.second);
  }
  map = std::move(shifted);
}
