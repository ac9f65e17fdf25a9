#include "document/content_change.h"

#include "document/app_state.h"
#include "document/document_access.h"
#include "view/nav_tree.h"
#include "view/pane_view.h"
#include "view/search.h"

void DocumentContentChanged(FPDF_DOCUMENT document) {
  if (!document) return;
  // Also forgets the kept page texts.
  DropSearchHitsOfDocument(document);
  InvalidateMarkupList();
  // A pane keeps the page and text page objects of before the change.
  for (int pane = 0; pane < 2; ++pane) {
    const PaneState& state = g_app.panes[pane];
    if (!state.pdfPage || GetPaneDocument(pane) != document) continue;
    LoadPanePage(pane, state.currentPage);
    RenderPanePage(pane);
  }
}
