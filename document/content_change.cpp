#include "document/content_change.h"

#include "document/app_state.h"
#include "document/document_access.h"
#include "view/nav_tree.h"
#include "view/pane_view.h"
#include "view/search.h"

namespace {

void RefreshAfterChange(FPDF_DOCUMENT document) {
  // A pane keeps the page and text page objects of before the change.
  for (int pane = 0; pane < 2; ++pane) {
    const PaneState& state = g_app.panes[pane];
    if (!state.pdfPage || GetPaneDocument(pane) != document) continue;
    LoadPanePage(pane, state.currentPage);
    RenderPanePage(pane);
  }
}

}  // namespace

void DocumentContentChanged(FPDF_DOCUMENT document) {
  if (!document) return;
  // Also forgets the kept page texts.
  DropSearchHitsOfDocument(document);
  InvalidateMarkupList();
  RefreshAfterChange(document);
}

void DocumentPageDeleted(FPDF_DOCUMENT document, int32_t page) {
  if (!document) return;
  DropSearchHitsOfDocument(document);
  ShiftCachedMarkupsAfterPageDelete(document, page);
  RefreshAfterChange(document);
}
