#include "document/slot_moves.h"

#include <windows.h>

#include "common/frame_refresh.h"
#include "document/app_state.h"
#include "document/close_document.h"
#include "document/document_access.h"
#include "document/file_names.h"
#include "document/placed_item_links.h"
#include "view/links_history.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"

namespace {

void ClearPaneOfPage(int pane) {
  ReleasePaneBitmap(pane);
  ClosePanePage(pane);
}

}  // namespace

// Leaving Two Documents closes pane 1's document: asks first when it has
// unsaved changes. The question acts on the active document, so pane 1 is
// made active while it is asked.
bool MayCloseSecondDocument() {
  const PaneState& second = g_app.panes[1];
  if (!second.document) return true;
  const int active = g_app.activePane;
  g_app.activePane = 1;
  const int answer = ConfirmCloseDocument(second.path[0] ? GetFileNamePart(second.path) : nullptr);
  g_app.activePane = active;
  return answer != IDCANCEL;
}

// Two Documents begins: the shared document moves into pane 0's slot.
void EnterTwoDocuments() {
  ClearPaneOfPage(0);
  ClearPaneOfPage(1);
  if (g_app.document) MoveSharedSlotToPane(0);
  EmptyPaneSlot(1);
  g_app.panes[1].currentPage = 0;
  g_app.viewMode = ViewTwoDocuments;
  g_app.paneDividerPos = 0;
  g_lastLayoutWidth[0] = -1;
  g_lastLayoutWidth[1] = -1;
  if (g_app.panes[0].document) RefreshPaneView(0);
}

// Two Documents ends: pane 1's slot is emptied and pane 0's document
// moves back into the shared slot.
void LeaveTwoDocuments() {
  ClearPaneOfPage(0);
  ClearPaneOfPage(1);
  EmptyPaneSlot(1);
  g_app.panes[1].currentPage = 0;
  MovePaneSlotToShared(0);
  g_app.panes[1].viewRotation = g_app.panes[0].viewRotation;
}

// One pane of Two Documents opens the file the other pane shows: both come
// to share that document in Independent Pages.
void ShareOtherPaneDocument(int pane) {
  const int other = 1 - pane;
  PaneState& self = g_app.panes[pane];
  PaneState& source = g_app.panes[other];
  ClearPaneOfPage(pane);
  EmptyPaneSlot(pane);

  MovePaneSlotToShared(other);
  if (g_app.placedItemsDocument != g_app.document && GetPlacedItemHooks().load)
    GetPlacedItemHooks().load(g_app.document);

  g_app.viewMode = ViewIndependentPages;
  self.currentPage = 0;
  self.viewRotation = source.viewRotation;
  // Its views were of the document it closed.
  ClearPaneLinkHistory(pane);
  GoToPage(pane, 0, 0);
  UpdateMenuStates();
  UpdateWindowTitle();
  UpdateStatusBar();
  RepaintFrame(true);
}

// Independent Pages, another file: the shared document moves to the other
// pane and this pane is left empty for the new file.
void SwitchToTwoDocuments(int pane) {
  const int other = 1 - pane;
  ClearPaneOfPage(0);
  ClearPaneOfPage(1);
  MoveSharedSlotToPane(other);
  const PaneState& target = g_app.panes[other];

  EmptyPaneSlot(pane);
  g_app.panes[pane].viewRotation = 0;
  g_app.viewMode = ViewTwoDocuments;
  const int page =
      (target.currentPage >= 0 && target.currentPage < target.pageCount) ? target.currentPage : 0;
  GoToPage(other, page, 0);
  UpdateMenuStates();
}
