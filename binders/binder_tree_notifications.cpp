// The Binder Library tree's notifications and its subclass procedure:
// selection, clicks, expansion, label edits and the messages it posts itself.
#include "binders/binder_tree_internal.h"

#include <windowsx.h>

#include <vector>

#include "binders/binder_entry.h"
#include "binders/binder_file.h"
#include "binders/binder_management.h"
#include "document/app_state.h"
#include "document/close_document.h"
#include "document/document_access.h"

namespace binder_tree {

namespace {

// Posted to the tree after a rename: the rebuild waits until the label
// edit that asked for it has ended.
constexpr UINT kRebuildAfterRename = WM_APP + 61;
// Posted to the tree from its click notifications: a row's action may
// rebuild every row, and the control goes on to use the clicked item once
// the notification returns, so the action waits until then.
constexpr UINT kRunDeferredRowAction = WM_APP + 62;
// Posted when a rebuild was asked for while a notification was handled.
constexpr UINT kRefillAfterNotification = WM_APP + 63;

// Receives the tree's notifications and window messages and passes them to the selection, click,
// drag, key and drawing code. Clicks are not acted on at once: they are queued with the current
// g_fillCount and run from a posted message, by which time the control has finished with the item.
// Rebuilds asked for during a notification wait in the same way until the outermost one ends.
// g_lastClicked links the selection and click paths, so that one press does not open a file twice.
struct DeferredRowAction {
  bool menu = false;         // the context menu, else the click's action
  HTREEITEM item = nullptr;  // the row under the pointer; null for none
  POINT screen = {};         // where the menu opens
  unsigned fill = 0;         // g_fillCount when posted; a rebuild since drops it
};

// Served first in, first out: DeferRowAction adds one entry and posts one message, and each
// message takes one entry from the front.
std::vector<DeferredRowAction> g_deferred;

void OnSelChanged(const NMTREEVIEWW* change) {
  // Selection changes caused by a rebuild are not the user's and must open nothing.
  if (g_rebuilding || !change->itemNew.hItem) return;
  const uint32_t data = static_cast<uint32_t>(change->itemNew.lParam);
  if (change->action == TVC_BYMOUSE) {
    if (change->itemNew.hItem == g_lastClicked) return;
    g_lastClicked = change->itemNew.hItem;
    OpenBinderEntry(data, false, false);
  } else if (change->action == TVC_BYKEYBOARD) {
    // Unlike a mouse selection, one made by keyboard asks to skip a file that the other pane
    // already shows.
    OpenBinderEntry(data, false, true);
  }
}

bool OnSelChanging(const NMTREEVIEWW* change) {
  // Selections made by code pass without a question; a refused prompt would otherwise block the
  // tree's own reselection.
  if (change->action != TVC_BYMOUSE && change->action != TVC_BYKEYBOARD) return false;
  const BinderRow row = DecodeBinderItemData(static_cast<uint32_t>(change->itemNew.lParam));
  if (row.kind != BinderRowKind::kFile) return false;
  // True refuses the change, so Cancel keeps both the open document and the selected row. Having
  // asked here, OnSelChanged opens the file without a save prompt.
  return ConfirmCloseDocument(GetActiveDocumentFileName()) == IDCANCEL;
}

HTREEITEM ItemAtScreenPoint(POINT screen) {
  ScreenToClient(Tree(), &screen);
  TVHITTESTINFO hit = {};
  hit.pt = screen;
  HTREEITEM item = reinterpret_cast<HTREEITEM>(
      SendMessageW(Tree(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  // The hit test also returns an item for its indent, its expand button and the space beside it.
  // Only icon, label and state icon count, so expanding a binder is not taken as a click on its
  // row.
  return (hit.flags & TVHT_ONITEM) ? item : nullptr;
}

void DeferRowAction(bool menu, HTREEITEM item, POINT screen) {
  g_deferred.push_back(DeferredRowAction{menu, item, screen, g_fillCount});
  PostMessageW(Tree(), kRunDeferredRowAction, 0, 0);
}

void OnClick() {
  POINT cursor;
  GetCursorPos(&cursor);
  DeferRowAction(false, ItemAtScreenPoint(cursor), cursor);
}

// A click on a file row opens it only when the row is selected already:
// a click that moves the selection opens through the selection change,
// whichever of the two the control gives first.
void RunClick(HTREEITEM item) {
  uint32_t data = 0;
  if (!ItemData(item, &data)) return;
  const BinderRow row = DecodeBinderItemData(data);
  switch (row.kind) {
    case BinderRowKind::kAddDocument:
      AddDocumentsTo(row.binder);
      break;
    case BinderRowKind::kNewBinder:
      RunAddNewBinderDialog();
      break;
    case BinderRowKind::kFile:
      // If the selection change has already opened this row, g_lastClicked equals it and the click
      // does nothing more.
      if (item == g_lastClicked || item != NextItem(nullptr, TVGN_CARET)) break;
      g_lastClicked = item;
      OpenBinderEntry(data, true, false);
      break;
    default:
      break;
  }
}

void OnRightClick() {
  const DWORD position = GetMessagePos();
  // The macros keep the sign, which matters on a monitor left of or above the primary one, where
  // coordinates are negative.
  const POINT screen = {GET_X_LPARAM(position), GET_Y_LPARAM(position)};
  POINT client = screen;
  ScreenToClient(Tree(), &client);
  TVHITTESTINFO hit = {};
  hit.pt = client;
  HTREEITEM item = reinterpret_cast<HTREEITEM>(
      SendMessageW(Tree(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  // The item is passed on without looking at the hit flags, so a right click beside a label still
  // gets that row's menu.
  DeferRowAction(true, item, screen);
}

void RunDeferredRowAction() {
  if (g_deferred.empty()) return;
  const DeferredRowAction action = g_deferred.front();
  // The entry leaves the queue before it runs, since a menu or dialog runs its own message loop,
  // in which the next posted action may arrive.
  g_deferred.erase(g_deferred.begin());
  // A rebuild since the click has replaced the rows, so the stored item handle may no longer be
  // valid.
  if (action.fill != g_fillCount) return;
  if (action.menu)
    ShowBinderTreeContextMenu(action.screen.x, action.screen.y, action.item);
  else
    RunClick(action.item);
}

void OnItemExpanded(const NMTREEVIEWW* expand) {
  if (g_rebuilding) return;
  const BinderRow row = DecodeBinderItemData(static_cast<uint32_t>(expand->itemNew.lParam));
  if (row.kind != BinderRowKind::kHeader || !IsValidBinderIndex(row.binder)) return;
  const bool collapsed = (expand->action & TVE_COLLAPSE) != 0;
  Binder& record = BinderAt(row.binder);
  // The file is written only when the state really changes.
  if (record.collapsed == collapsed) return;
  record.collapsed = collapsed;
  WriteBinderFile(record);
}

bool RefuseLabelEdit(const NMTVDISPINFOW* info) {
  const BinderRow row = DecodeBinderItemData(static_cast<uint32_t>(info->item.lParam));
  return g_readOnlyViewer || row.kind != BinderRowKind::kHeader || !IsUserBinderRow(row);
}

void OnEndLabelEdit(const NMTVDISPINFOW* info) {
  const BinderRow row = DecodeBinderItemData(static_cast<uint32_t>(info->item.lParam));
  if (row.kind != BinderRowKind::kHeader) return;
  // The text is null when the user cancels the edit. The binder's index travels in the message so
  // that its row can be selected after the rebuild.
  if (ApplyBinderLabelEdit(row.binder, info->item.pszText))
    PostMessageW(Tree(), kRebuildAfterRename, static_cast<WPARAM>(row.binder), 0);
}

// Returns whether the notification was handled; the control's answer goes through result. For
// selection, expansion and the start of a label edit, TRUE refuses the action.
bool HandleTreeNotify(const NMHDR* header, LRESULT* result) {
  *result = 0;
  NMHDR* mutableHeader = const_cast<NMHDR*>(header);
  switch (header->code) {
    case TVN_SELCHANGINGW:
      *result = OnSelChanging(reinterpret_cast<const NMTREEVIEWW*>(header)) ? TRUE : FALSE;
      return true;
    case TVN_SELCHANGEDW:
      OnSelChanged(reinterpret_cast<const NMTREEVIEWW*>(header));
      return true;
    case NM_CLICK:
      OnClick();
      return true;
    case NM_RCLICK:
      OnRightClick();
      *result = TRUE;
      return true;
    case TVN_ITEMEXPANDINGW:
      *result = OnItemExpanding(reinterpret_cast<const NMTREEVIEWW*>(header)) ? TRUE : FALSE;
      return true;
    case TVN_ITEMEXPANDEDW:
      OnItemExpanded(reinterpret_cast<const NMTREEVIEWW*>(header));
      return true;
    case TVN_BEGINLABELEDITW:
      *result = RefuseLabelEdit(reinterpret_cast<const NMTVDISPINFOW*>(header)) ? TRUE : FALSE;
      return true;
    // The answer is FALSE, so the control does not keep the typed text; an accepted name appears
    // with the posted rebuild.
    case TVN_ENDLABELEDITW:
      OnEndLabelEdit(reinterpret_cast<const NMTVDISPINFOW*>(header));
      *result = FALSE;
      return true;
    case TVN_BEGINDRAGW:
      BeginDrag(Tree(), reinterpret_cast<const NMTREEVIEWW*>(header));
      return true;
    case NM_CUSTOMDRAW:
      *result = OnCustomDraw(reinterpret_cast<NMTVCUSTOMDRAW*>(mutableHeader));
      return true;
    case TVN_GETINFOTIPW:
      OnGetInfoTip(reinterpret_cast<NMTVGETINFOTIPW*>(mutableHeader));
      return true;
  }
  return false;
}

}  // namespace

}  // namespace binder_tree

using namespace binder_tree;

bool OnBinderTreeNotify(const NMHDR* header, LRESULT* result) {
  if (!header || !Tree() || header->hwndFrom != Tree()) return false;
  // Notifications can nest, as when a handler changes the selection. The count lets only the
  // outermost one post the waiting refill.
  ++g_notifyDepth;
  const bool handled = HandleTreeNotify(header, result);
  if (--g_notifyDepth == 0 && g_refillPending) PostMessageW(Tree(), kRefillAfterNotification, 0, 0);
  return handled;
}

LRESULT CALLBACK BinderTreeSubclassProc(HWND tree, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR, DWORD_PTR frame) {
  // Read once before the switch, because handlers such as EndBinderTreeDrag clear the mode.
  const bool dragging = g_drag.mode != 0;
  switch (message) {
    case WM_LBUTTONDOWN:
      // A new press starts afresh, so clicking the row opened last can open it again.
      g_lastClicked = nullptr;
      RelayToTooltip(tree, message, wParam, lParam);
      break;
    case WM_MOUSEMOVE:
      if (dragging) {
        OnDragMove(tree, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
      }
      RelayToTooltip(tree, message, wParam, lParam);
      break;
    case WM_LBUTTONUP:
      if (dragging) {
        EndBinderTreeDrag(tree, true);
        return 0;
      }
      RelayToTooltip(tree, message, wParam, lParam);
      break;
    case WM_RBUTTONDOWN:
      if (dragging) {
        EndBinderTreeDrag(tree, false);
        return 0;
      }
      RelayToTooltip(tree, message, wParam, lParam);
      break;
    case WM_RBUTTONUP:
    case WM_MOUSELEAVE:
      RelayToTooltip(tree, message, wParam, lParam);
      break;
    case WM_CAPTURECHANGED:
      // Capture lost to another window abandons the drag without moving anything.
      if (dragging) ResetDrag(tree);
      break;
    case WM_SETCURSOR:
      if (dragging) {
        SetDragCursor();
        return TRUE;
      }
      break;
    case WM_KEYDOWN:
      if (dragging && wParam == VK_ESCAPE) {
        CancelDrag(tree);
        return 0;
      }
      return OnTreeKeyDown(tree, wParam, lParam, reinterpret_cast<HWND>(frame));
    case kFillMoreRows:
      // Cleared before the slice runs, so that the slice can queue the next one.
      g_sliceQueued = false;
      RunFillSlice();
      return 0;
    // Characters are swallowed, which keeps the control's type-to-search from moving the
    // selection.
    case WM_CHAR:
      return 0;
    case kRebuildAfterRename:
      FillBinderTree();
      SelectBinderInTree(static_cast<int>(wParam));
      return 0;
    case kRunDeferredRowAction:
      RunDeferredRowAction();
      return 0;
    case kRefillAfterNotification:
      // Several of these messages may be waiting; the first to run clears the flag and the rest do
      // nothing. If a notification is still in progress, the flag stays set and the end of that
      // notification posts again.
      if (g_refillPending && g_notifyDepth == 0) {
        g_refillPending = false;
        FillBinderTree();
      }
      return 0;
  }
  return DefSubclassProc(tree, message, wParam, lParam);
}
