// The Binder Library tree: its rows and their item data, filling it from the
// binder library, its drawing, tips, clicks, keys, drags and context menus.
// The frame creates it with CreateBinderPanel and forwards the tree's
// WM_NOTIFY to OnBinderTreeNotify. UI thread only; every message goes
// through the UI seam, owned by g_app.mainWindow.
#ifndef BRIMVALE_BINDERS_BINDER_TREE_H_
#define BRIMVALE_BINDERS_BINDER_TREE_H_

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "binders/binder_entry.h"

// Low words of a row's item data (the high word is the binder index).
constexpr uint32_t kBinderRowNewBinder = 0xFFFD;
constexpr uint32_t kBinderRowAddDocument = 0xFFFE;
constexpr uint32_t kBinderRowHeader = 0xFFFF;
constexpr uint32_t kNewBinderItemData = 0xFFFFFFFD;
// The one row that stands for the files beyond kMaxBinderFileRows. Its high
// word names no binder, so no action ever takes it for another row.
constexpr uint32_t kMoreFilesItemData = 0xFFFFFFFC;
// File indices 0 .. 0xFFFC: the rows a binder can show one by one.
constexpr size_t kMaxBinderFileRows = 0xFFFD;
// Binder indices that fit the high word beside the New Binder row's 0xFFFF.
constexpr size_t kMaxTreeBinders = 0xFFFF;

enum class BinderRowKind { kNewBinder, kAddDocument, kHeader, kFile, kMoreFiles };

struct BinderRow {
  BinderRowKind kind = BinderRowKind::kMoreFiles;
  int binder = -1;  // library index; -1 for the New Binder and "…" rows
  int file = -1;    // member index for kFile, else -1
};

// What a row's item data says; indices are not checked against the library.
BinderRow DecodeBinderItemData(uint32_t itemData);
// How many member rows a binder of fileCount files shows one by one; the
// rest appear as one "…" row.
size_t BinderFileRowCount(size_t fileCount);
// A member's row text: the part after the last backslash without a final
// ".pdf" (any letter case).
std::wstring BinderFileRowLabel(const std::wstring& path);
// The index a dragged entry at source lands on when dropped on target
// (before it, or after it with dropAfter), in a list of count entries.
int ComputeBinderDropIndex(int source, int target, bool dropAfter, int count);
// Page Up / Page Down: the root row to select among rootCount roots, given
// the selected row's root (-1 for no selection) and whether the selection
// is a row inside that root. -1 when nothing is to be selected.
int PageKeyTargetRoot(int rootCount, int selectedRoot, bool insideBinder, bool pageUp);
// True for member paths whose attributes would be asked over the network:
// "\\" or "//" at the start, or a drive letter that driveType (GetDriveTypeW
// in the tree) calls DRIVE_REMOTE.
bool IsRemoteMemberPath(const wchar_t* path, UINT (*driveType)(const wchar_t* root));

// Creates the header " Binder Library" (headerId) and the tree (treeId) as
// hidden children of frame, stores them in g_app and fills the tree.
void CreateBinderPanel(HWND frame, HINSTANCE instance, int headerId, int treeId);

// Rebuilds every row from the binder library, keeping the selection by its
// indices. Nothing while the tree does not exist. Network members are never
// probed here. Asked for while a notification of the tree is handled, the
// rebuild runs once the control has finished with it (posted).
void FillBinderTree();
// True while rows of expanded binders are still to go in: FillBinderTree
// puts in the first kRowsPerSlice and posts the rest to the tree in slices;
// a collapsed binder's rows go in at its first expansion.
bool IsBinderTreeFillPending();
// Selects the first root row of binder; nothing without the tree.
void SelectBinderInTree(int binder);

// WM_NOTIFY from the binder tree: true when handled, the answer in result.
bool OnBinderTreeNotify(const NMHDR* header, LRESULT* result);
LRESULT CALLBACK BinderTreeSubclassProc(HWND tree, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR id, DWORD_PTR frame);
// Ends a drag; with drop, moves the dragged binder or file to its target.
void EndBinderTreeDrag(HWND tree, bool drop);
// The context menu of item (null: the library's own menu) at a screen point.
void ShowBinderTreeContextMenu(int x, int y, HTREEITEM item);

// The frame's ToggleBindersPanel, installed when it creates the panel;
// ShowBindersPanel calls it when the panel is hidden.
void SetBindersPanelToggle(void (*toggle)());
void ShowBindersPanel();

// Tests: chooser answers a context menu in place of TrackPopupMenu (it
// gets the menu and returns the chosen id, 0 for none); query replaces
// GetFileAttributesW while filling. Null restores the system's.
void SetBinderTreeMenuChooserForTesting(int (*chooser)(HMENU menu));
void SetBinderTreeAttributesQueryForTesting(DWORD (*query)(const wchar_t* path));

#endif  // BRIMVALE_BINDERS_BINDER_TREE_H_
