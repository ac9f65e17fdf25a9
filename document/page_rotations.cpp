#include "document/page_rotations.h"

#include "fpdf_edit.h"

PageRotationMap& GetPaneRotationMap(int pane) {
  if (g_app.viewMode == ViewTwoDocuments) return g_app.panes[pane].pageRotations;
  return g_app.pageRotations;
}

bool HasPendingPageRotations(int pane) {
  for (const auto& entry : GetPaneRotationMap(pane))
    if ((entry.second & 3) != 0) return true;
  return false;
}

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
  return (GetPendingPageRotation(pane) + state.viewRotation + own) & 3;
}
