/*
 * Builds views whose references lead straight into g_app; a slot fetched before a view mode change
 * still refers to the slot chosen then.
 */
#include "document/document_slot.h"

DocumentSlot SharedDocumentSlot() {
  return {g_app.document, g_app.pageCount, g_app.path, g_app.modified, g_app.pageRotations};
}

DocumentSlot PaneDocumentSlot(int pane) {
  PaneState& state = g_app.panes[pane];
  return {state.document, state.pageCount, state.path, state.modified, state.pageRotations};
}

DocumentSlot GetDocumentSlot(int pane) {
  return g_app.viewMode == ViewTwoDocuments ? PaneDocumentSlot(pane) : SharedDocumentSlot();
}
