// What the Binder Library tree's files share: the tree's row helpers, the
// state a fill, a notification and a drag leave for one another, and the
// handlers the notification and subclass procedures dispatch to. Private
// to binders/binder_tree*.cpp; binder_tree.h is the module's interface.
#ifndef BRIMVALE_BINDERS_BINDER_TREE_INTERNAL_H_
#define BRIMVALE_BINDERS_BINDER_TREE_INTERNAL_H_

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>

#include "binders/binder_records.h"
#include "binders/binder_tree.h"

namespace binder_tree {

// Posted to the tree for the next slice of a fill (binder_tree.cpp).
constexpr UINT kFillMoreRows = WM_APP + 64;

struct BinderTreeDrag {
  int mode = 0;  // 0 none, 1 a binder, 2 a file
  int sourceBinder = -1;
  int sourceFile = -1;
  HTREEITEM targetItem = nullptr;  // null while the drop would be refused
  bool dropAfter = false;
};

extern BinderTreeDrag g_drag;
// The row last opened by a mouse selection or click; cleared by each left
// press in the tree and when a drag begins.
extern HTREEITEM g_lastClicked;
extern bool g_rebuilding;
// Tree notifications being handled, and a rebuild asked for meanwhile.
extern int g_notifyDepth;
extern bool g_refillPending;
extern unsigned g_fillCount;
extern bool g_sliceQueued;  // a kFillMoreRows is on its way

// Rows and items (binder_tree.cpp).
HWND Tree();
Binder& BinderAt(int index);
bool ItemData(HTREEITEM item, uint32_t* data);
HTREEITEM NextItem(HTREEITEM item, UINT relation);
void SelectItem(HTREEITEM item);
bool IsUserBinderRow(const BinderRow& row);
const std::wstring& MemberPath(const BinderRow& row);
bool IsValidFileRow(const BinderRow& row);
// TVM_GETITEMRECT: the item goes in where the rectangle comes out.
bool ItemRect(HWND tree, HTREEITEM item, bool textOnly, RECT* rect);
// The child of parent whose item data is wanted, putting in parent's rows
// first when they are not in yet; null for none.
HTREEITEM FindChildWithData(HTREEITEM parent, uint32_t wanted);
// The next slice of a fill, posted as kFillMoreRows.
void RunFillSlice();
// TVN_ITEMEXPANDING: a binder whose rows are not in gets them first. A
// short one takes them now and opens; a long one is refused (true) and
// opens once its slices are in.
bool OnItemExpanding(const NMTREEVIEWW* expand);

// Drawing and tips (binder_tree_drawing.cpp).
LRESULT OnCustomDraw(NMTVCUSTOMDRAW* draw);
void OnGetInfoTip(NMTVGETINFOTIPW* tip);
void RelayToTooltip(HWND tree, UINT message, WPARAM wParam, LPARAM lParam);

// Row actions and menus (binder_tree_menus.cpp).
void AddDocumentsTo(int binder);

// Keys and drags (binder_tree_keys_drags.cpp).
LRESULT OnTreeKeyDown(HWND tree, WPARAM key, LPARAM lParam, HWND frame);
void BeginDrag(HWND tree, const NMTREEVIEWW* begin);
void OnDragMove(HWND tree, POINT point);
void ResetDrag(HWND tree);
void CancelDrag(HWND tree);
void SetDragCursor();

}  // namespace binder_tree

#endif  // BRIMVALE_BINDERS_BINDER_TREE_INTERNAL_H_
