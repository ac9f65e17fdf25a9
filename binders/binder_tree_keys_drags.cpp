// The Binder Library tree's keys (Delete, Enter, Page Up and Page Down;
// the rest go to the frame) and its drags of binders and files.
#include "binders/binder_tree_internal.h"

#include <algorithm>
#include <string>
#include <vector>

#include "binders/binder_entry.h"
#include "binders/binder_file.h"
#include "binders/binder_list.h"
#include "binders/binder_management.h"
#include "binders/working_documents.h"
#include "document/app_state.h"

namespace binder_tree {

// Turns key presses and mouse drags in the tree into changes of selection, binder order and file
// order. A drag lives in g_drag: BeginDrag fills it and takes the mouse capture, OnDragMove keeps
// the current drop target, and EndBinderTreeDrag copies the state, clears it and moves the record.
// Rows hold indexes in their item data, so a change to the library or a member list is followed by
// FillBinderTree before a row is looked up again.
BinderTreeDrag g_drag;

namespace {

// --- Keys ---

void OnDeleteKey() {
  if (g_readOnlyViewer) return;
  HTREEITEM item = NextItem(nullptr, TVGN_CARET);
  uint32_t data = 0;
  if (!ItemData(item, &data)) return;
  const BinderRow row = DecodeBinderItemData(data);
  if (row.kind == BinderRowKind::kHeader && IsUserBinderRow(row)) {
    // The name is copied, so the dialog's text does not depend on the record while the dialog
    // runs.
    const std::wstring name = BinderAt(row.binder).name;
    const int answer = RunCloseOrDeleteBinderDialog(g_app.mainWindow, name.c_str());
    if (answer == kCloseDeleteClose) CloseBinder(row.binder);
    if (answer == kCloseDeleteDelete) DeleteBinder(row.binder);
    if (answer != kCloseDeleteCancel) FillBinderTree();
  } else if (IsValidFileRow(row)) {
    // GetKeyState is negative while a key is down, so holding Shift removes the file without the
    // confirmation.
    const bool confirm = GetKeyState(VK_SHIFT) >= 0;
    if (RemoveFileFromBinder(row.binder, row.file, confirm)) FillBinderTree();
  }
}

void OnEnterKey() {
  HTREEITEM item = NextItem(nullptr, TVGN_CARET);
  uint32_t data = 0;
  if (!ItemData(item, &data)) return;
  const BinderRow row = DecodeBinderItemData(data);
  switch (row.kind) {
    case BinderRowKind::kNewBinder:
      RunAddNewBinderDialog();
      break;
    case BinderRowKind::kAddDocument:
      AddDocumentsTo(row.binder);
      break;
    case BinderRowKind::kFile:
      // Enter does not move the selection, so OnSelChanging has not asked about the open document;
      // true asks for the save prompt here.
      OpenBinderEntry(data, true, false);
      break;
    default:
      break;
  }
}

void OnPageKey(bool pageUp) {
  // Root rows are gathered in display order, so that the selection and the target can be expressed
  // as positions among them.
  std::vector<HTREEITEM> roots;
  for (HTREEITEM root = NextItem(nullptr, TVGN_ROOT); root; root = NextItem(root, TVGN_NEXT))
    roots.push_back(root);
  HTREEITEM selected = NextItem(nullptr, TVGN_CARET);
  int selectedRoot = -1;
  bool inside = false;
  if (selected) {
    HTREEITEM root = selected;
    for (HTREEITEM parent = NextItem(root, TVGN_PARENT); parent;
         parent = NextItem(parent, TVGN_PARENT))
      root = parent;
    // The climb ends at the selected row's root; if that is a different row, the selection was on
    // a child inside the binder.
    inside = root != selected;
    const auto found = std::find(roots.begin(), roots.end(), root);
    if (found != roots.end()) selectedRoot = static_cast<int>(found - roots.begin());
  }
  const int target =
      PageKeyTargetRoot(static_cast<int>(roots.size()), selectedRoot, inside, pageUp);
  if (target >= 0) SelectItem(roots[static_cast<size_t>(target)]);
}

// --- Dragging ---

void SetInsertMark(HTREEITEM item, bool after) {
  SendMessageW(Tree(), TVM_SETINSERTMARK, after ? TRUE : FALSE, reinterpret_cast<LPARAM>(item));
}

void MoveDraggedBinder(int source, const BinderRow& target, bool after) {
  if (target.kind != BinderRowKind::kHeader || !IsValidBinderIndex(target.binder) ||
      target.binder == source)
    return;
  if (BinderAt(target.binder).isWorkingDocuments && !after) return;
  const int count = static_cast<int>(g_binderLibrary.size());
  // The index is applied after the erase, so it is a position in the shortened list: with A B C D,
  // source 0 and index 2 give B C A D.
  const int index = ComputeBinderDropIndex(source, target.binder, after, count);
  Binder moved = std::move(BinderAt(source));
  g_binderLibrary.erase(g_binderLibrary.begin() + source);
  g_binderLibrary.insert(g_binderLibrary.begin() + index, std::move(moved));
  SaveBinderList();
  FillBinderTree();
  SelectBinderInTree(index);
}

void MoveDraggedFile(int binder, int source, const BinderRow& target, bool after) {
  // Files are reordered within one binder. Both indexes are checked again, because the list may
  // have changed since the drag began.
  if (target.kind != BinderRowKind::kFile || target.binder != binder ||
      !IsValidBinderEntryIndex(binder, target.file) || !IsValidBinderEntryIndex(binder, source) ||
      target.file == source)
    return;
  Binder& record = BinderAt(binder);
  const int count = static_cast<int>(record.files.size());
  const int index = ComputeBinderDropIndex(source, target.file, after, count);
  std::wstring path = std::move(record.files[static_cast<size_t>(source)]);
  record.files.erase(record.files.begin() + source);
  record.files.insert(record.files.begin() + index, std::move(path));
  WriteBinderFileOrWarn(record);
  SelectItem(nullptr);
  FillBinderTree();
  // The refill replaced the rows, so the moved file is found by its data: first the binder's
  // header, then the child with the new index, whose rows FindChildWithData puts in if needed.
  for (HTREEITEM root = NextItem(nullptr, TVGN_ROOT); root; root = NextItem(root, TVGN_NEXT)) {
    uint32_t data = 0;
    if (!ItemData(root, &data) || data != MakeBinderItemData(binder, kBinderRowHeader)) continue;
    if (HTREEITEM moved = FindChildWithData(root, MakeBinderItemData(binder, index)))
      SelectItem(moved);
    break;
  }
}

}  // namespace

// Returning 0 ends a key here, while leaving the switch passes it to the frame. With Ctrl held,
// arrows and page keys go to the frame too; plain arrows reach the control's own navigation.
LRESULT OnTreeKeyDown(HWND tree, WPARAM key, LPARAM lParam, HWND frame) {
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  switch (key) {
    case VK_DELETE:
      OnDeleteKey();
      return 0;
    case VK_RETURN:
      OnEnterKey();
      return 0;
    case VK_PRIOR:
    case VK_NEXT:
      if (ctrl) break;
      OnPageKey(key == VK_PRIOR);
      return 0;
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
      if (ctrl) break;
      return DefSubclassProc(tree, WM_KEYDOWN, key, lParam);
  }
  if (frame) SendMessageW(frame, WM_KEYDOWN, key, lParam);
  return 0;
}

void ResetDrag(HWND tree) {
  // The capture is left alone, since this also runs from WM_CAPTURECHANGED, when it has already
  // gone.
  g_drag = BinderTreeDrag();
  SendMessageW(tree, TVM_SETINSERTMARK, FALSE, 0);
}

void CancelDrag(HWND tree) {
  // The state is cleared first: ReleaseCapture sends WM_CAPTURECHANGED at once, and the subclass
  // procedure must then find no drag in progress.
  ResetDrag(tree);
  if (GetCapture() == tree) ReleaseCapture();
}

void SetDragCursor() { SetCursor(LoadCursorW(nullptr, g_drag.targetItem ? IDC_ARROW : IDC_NO)); }

void OnDragMove(HWND tree, POINT point) {
  TVHITTESTINFO hit = {};
  hit.pt = point;
  HTREEITEM item = reinterpret_cast<HTREEITEM>(
      SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  bool accepted = false;
  bool after = false;
  uint32_t data = 0;
  if (item && ItemData(item, &data)) {
    const BinderRow row = DecodeBinderItemData(data);
    const bool candidate =
        g_drag.mode == 1 ? row.kind == BinderRowKind::kHeader && IsValidBinderIndex(row.binder)
                         : row.binder == g_drag.sourceBinder && IsValidFileRow(row);
    if (candidate) {
      RECT rect;
      ItemRect(tree, item, false, &rect);
      // The lower half of a row means after it: for a row from 20 to 40, y 29 drops before and y
      // 30 drops after.
      after = point.y >= (rect.top + rect.bottom) / 2;
      // Nothing goes before Working Documents.
      accepted = !(g_drag.mode == 1 && BinderAt(row.binder).isWorkingDocuments && !after);
    }
  }
  g_drag.targetItem = accepted ? item : nullptr;
  g_drag.dropAfter = accepted && after;
  if (accepted)
    SetInsertMark(item, after);
  else
    SetInsertMark(nullptr, false);
  SetDragCursor();
}

void BeginDrag(HWND tree, const NMTREEVIEWW* begin) {
  // Forgetting the last clicked row lets a later click on it open it again.
  g_lastClicked = nullptr;
  if (g_readOnlyViewer) return;
  const BinderRow row = DecodeBinderItemData(static_cast<uint32_t>(begin->itemNew.lParam));
  int mode = 0;
  if (row.kind == BinderRowKind::kHeader && IsUserBinderRow(row)) mode = 1;
  // A binder with a single file has no order to change, so its file cannot be dragged.
  if (IsValidFileRow(row) && BinderAt(row.binder).files.size() >= 2) mode = 2;
  if (mode == 0) return;
  g_drag = BinderTreeDrag();
  g_drag.mode = mode;
  g_drag.sourceBinder = row.binder;
  g_drag.sourceFile = mode == 2 ? row.file : -1;
  SetFocus(tree);
  // With the capture, moves and the button release reach the tree even when the pointer is outside
  // it.
  SetCapture(tree);
  SetCursor(LoadCursorW(nullptr, IDC_NO));
}

}  // namespace binder_tree

using namespace binder_tree;

void EndBinderTreeDrag(HWND tree, bool drop) {
  if (g_drag.mode == 0) {
    SendMessageW(tree, TVM_SETINSERTMARK, FALSE, 0);
    return;
  }
  // CancelDrag wipes g_drag, so the drop works from this copy.
  const BinderTreeDrag drag = g_drag;
  CancelDrag(tree);
  if (!drop || !drag.targetItem || !IsValidBinderIndex(drag.sourceBinder)) return;
  uint32_t data = 0;
  if (!ItemData(drag.targetItem, &data)) return;
  const BinderRow target = DecodeBinderItemData(data);
  if (drag.mode == 1)
    MoveDraggedBinder(drag.sourceBinder, target, drag.dropAfter);
  else
    MoveDraggedFile(drag.sourceBinder, drag.sourceFile, target, drag.dropAfter);
}
