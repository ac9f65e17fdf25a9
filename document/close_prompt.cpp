#include "document/close_prompt.h"

#include <windows.h>

#include <string>

#include "app/ui_seam.h"
#include "document/app_state.h"
#include "document/document_access.h"
#include "document/page_rotations.h"

namespace {

bool IsPartialTurn(int quarterTurns) { return quarterTurns % 4 != 0; }

bool IsActiveDocumentModified() { return IsPaneDocumentModified(g_app.activePane); }

// The close question itself: Yes, No or Cancel.
int AskSaveBeforeClose(const wchar_t* fileName) {
  std::wstring text;
  if (fileName && *fileName)
    text = L"Document \"" + std::wstring(fileName) +
           L"\" has unsaved changes.\n\nSave them before closing?";
  else
    text = L"This document has unsaved changes.\n\nSave them before closing?";
  return ShowMessageBox(g_app.mainWindow, text.c_str(), L"Brimvale",
                        MB_YESNOCANCEL | MB_ICONQUESTION);
}

int PromptSaveBeforeClose(const wchar_t* fileName) {
  if (!IsActiveDocumentModified()) return IDNO;
  switch (AskSaveBeforeClose(fileName)) {
    case IDYES:
      // There is no saving yet, so the document keeps its changes and Yes
      // ends like a save that failed: the document stays where it is.
      return IsActiveDocumentModified() ? IDCANCEL : IDYES;
    case IDNO:
      return IDNO;
    default:
      return IDCANCEL;
  }
}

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
