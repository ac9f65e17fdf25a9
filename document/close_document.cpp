#include "document/close_prompt.h"

#include <windows.h>

#include "document/app_state.h"
#include "document/document_access.h"
#include "document/page_rotations.h"
#include "document/save_document.h"

namespace {

bool IsPartialTurn(int quarterTurns) { return quarterTurns % 4 != 0; }

}  // namespace

bool IsPaneDocumentModified(int pane) {
  if (pane < 0 || pane > 1 || !GetPaneDocument(pane)) return false;
  if (*GetPaneModifiedFlag(pane) || HasPendingPageRotations(pane)) return true;
  if (g_app.viewMode == ViewTwoDocuments) return IsPartialTurn(g_app.panes[pane].viewRotation);
  return IsPartialTurn(g_app.panes[0].viewRotation) || IsPartialTurn(g_app.panes[1].viewRotation);
}

int ConfirmCloseDocument(const wchar_t* fileName) {
  if (!IsActiveDocumentModified()) return IDNO;
  return PromptSaveBeforeClose(fileName);
}
