#include "binders/binder_tree.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "binders/binder_entry.h"
#include "binders/binder_file.h"
#include "binders/binder_records.h"
#include "binders/binder_tree_internal.h"
#include "document/app_state.h"
#include "document/binder_links.h"
#include "document/file_names.h"
#include "view/panel_header.h"

namespace binder_tree {

HTREEITEM g_lastClicked = nullptr;
bool g_rebuilding = false;
int g_notifyDepth = 0;
bool g_refillPending = false;
unsigned g_fillCount = 0;
bool g_sliceQueued = false;

namespace {

constexpr wchar_t kNewBinderText[] = L"\u2795 New Binder...";
constexpr wchar_t kAddDocumentText[] = L"\u2795 Add Document...";
constexpr wchar_t kMoreFilesText[] = L"\u2026";
constexpr UINT kTooltipAutoPopMs = 15000;
void (*g_panelToggle)() = nullptr;
DWORD (*g_attributesQuery)(const wchar_t*) = nullptr;

// children: the node's button count (TVIF_CHILDREN), or -1 to leave it to
// the rows.
HTREEITEM InsertRow(HTREEITEM parent, HTREEITEM after, const wchar_t* text, uint32_t data,
                    UINT state, int children = -1) {
  TVINSERTSTRUCTW insert = {};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
  if (children >= 0) {
    insert.item.mask |= TVIF_CHILDREN;
    insert.item.cChildren = children;
  }
  insert.item.pszText = const_cast<wchar_t*>(text);
  insert.item.lParam = static_cast<LPARAM>(data);
  insert.item.state = state;
  insert.item.stateMask = TVIS_EXPANDED | TVIS_BOLD | TVIS_CUT;
  return reinterpret_cast<HTREEITEM>(
      SendMessageW(Tree(), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

DWORD MemberAttributes(const wchar_t* path) {
  return g_attributesQuery ? g_attributesQuery(path) : GetFileAttributesW(path);
}

// Drive types asked once per fill: a mapped drive is asked only whether it
// is remote, never for a file on it.
struct DriveTypeCache {
  UINT types[26] = {};
};
DriveTypeCache* g_fillDrives = nullptr;  // while rows go in

// Answers from the cache only while FillBinderTree has one set up; otherwise, and for a root that
// does not start with A to Z, it asks Windows directly.
UINT CachedDriveType(const wchar_t* root) {
  const wchar_t letter = static_cast<wchar_t>(towupper(root[0]));
  if (!g_fillDrives || letter < L'A' || letter > L'Z') return GetDriveTypeW(root);
  UINT& type = g_fillDrives->types[letter - L'A'];
  // Types are stored plus one because zero marks a letter not asked yet, while DRIVE_UNKNOWN is
  // itself zero. A remote drive, DRIVE_REMOTE = 4, is stored as 5 and returned as 4.
  if (type == 0) type = GetDriveTypeW(root) + 1;
  return type - 1;
}

// The member is drawn cut when it did not answer, or when it is a local
// file whose attributes cannot be read.
bool IsMemberCut(const std::wstring& path) {
  // The order matters: a path known to be unavailable is settled without touching the disk, and a
  // remote one is never asked for its attributes, since a server that is down could hold up the
  // whole fill. Only local paths reach the attribute query.
  if (IsBinderPathUnavailable(path.c_str())) return true;
  if (IsRemoteMemberPath(path.c_str(), CachedDriveType)) return false;
  return MemberAttributes(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

// --- A binder's rows ---

// A binder's rows go in after its node: an expanded binder's in slices of
// at most kRowsPerSlice rows and, past kSureRowsPerSlice rows, kSliceMs,
// the first while the tree is filled and the others one per posted
// kFillMoreRows, and a collapsed binder's at its first expansion.
// Each goes in under its node while that is collapsed; the node opens once
// they are all in.
constexpr size_t kRowsPerSlice = 400;
constexpr size_t kSureRowsPerSlice = 50;
constexpr ULONGLONG kSliceMs = 40;
// A collapsed binder this short opens with its rows at once.
constexpr size_t kRowsAtOnce = 200;

// What one slice may still put in.
struct SliceBudget {
  size_t rows = 0;
  ULONGLONG end = 0;  // GetTickCount64 after which only the sure rows go in
  size_t done = 0;
  bool Spent() const {
    return done >= rows || (done >= kSureRowsPerSlice && GetTickCount64() >= end);
  }
};

struct BinderRows {
  HTREEITEM node = nullptr;  // null once every row is in
  size_t remaining = 0;      // files [0, remaining) not in yet
  bool started = false;      // the "…" row is in
  bool queued = false;       // filled in slices, then opened unless collapsed
};
std::vector<BinderRows> g_rows;  // by binder index
int g_rowsFirst = -1;            // the binder whose rows go in before the others
DriveTypeCache g_drives;         // asked once per rebuild

BinderRows* RowsOfNode(HTREEITEM node) {
  if (!node) return nullptr;
  for (BinderRows& rows : g_rows)
    if (rows.node == node) return &rows;
  return nullptr;
}

// Puts in what budget allows of binder's file rows, from the last one, each first
// (some tree views walk every sibling to find the end for TVI_LAST); the
// "Add Document" row goes in last. True when every row is in.
bool InsertBinderRows(int binder, SliceBudget* budget) {
  BinderRows& rows = g_rows[static_cast<size_t>(binder)];
  const Binder& record = BinderAt(binder);
  rows.remaining = std::min(rows.remaining, BinderFileRowCount(record.files.size()));
  g_fillDrives = &g_drives;
  if (!rows.started) {
    if (record.files.size() > BinderFileRowCount(record.files.size()))
      InsertRow(rows.node, TVI_FIRST, kMoreFilesText, kMoreFilesItemData, 0);
    rows.started = true;
  }
  for (; rows.remaining > 0 && !budget->Spent(); ++budget->done) {
    const size_t f = --rows.remaining;
    const std::wstring& path = record.files[f];
    UINT fileState = IsMemberCut(path) ? TVIS_CUT : 0;
    const auto view = record.fileViews.find(MakeLowerPathKey(path.c_str()));
    if (view != record.fileViews.end() && view->second.bold) fileState |= TVIS_BOLD;
    InsertRow(rows.node, TVI_FIRST, BinderFileRowLabel(path).c_str(),
              MakeBinderItemData(binder, static_cast<int>(f)), fileState);
  }
  g_fillDrives = nullptr;
  if (rows.remaining > 0) return false;
  if (!record.isWorkingDocuments)
    InsertRow(rows.node, TVI_FIRST, kAddDocumentText,
              MakeBinderItemData(binder, kBinderRowAddDocument), 0);
  return true;
}

void OpenFilledNode(int binder, HTREEITEM node) {
  if (binder == g_rowsFirst) g_rowsFirst = -1;
  if (BinderAt(binder).collapsed) return;
  const bool rebuilding = g_rebuilding;
  g_rebuilding = true;
  SendMessageW(Tree(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(node));
  g_rebuilding = rebuilding;
}

// Every row of binder goes in now; with open, a binder queued to open
// opens unless it is collapsed.
void CompleteBinderRows(int binder, bool open) {
  if (binder < 0 || static_cast<size_t>(binder) >= g_rows.size() ||
      !g_rows[static_cast<size_t>(binder)].node || !IsValidBinderIndex(binder))
    return;
  BinderRows& rows = g_rows[static_cast<size_t>(binder)];
  SliceBudget budget;
  budget.rows = static_cast<size_t>(-1);
  budget.end = static_cast<ULONGLONG>(-1);
  InsertBinderRows(binder, &budget);
  HTREEITEM node = rows.node;
  rows.node = nullptr;
  if (open && rows.queued) OpenFilledNode(binder, node);
}

void QueueFillSlice() {
  if (g_sliceQueued || !Tree()) return;
  for (const BinderRows& rows : g_rows) {
    if (rows.node && rows.queued) {
      g_sliceQueued = PostMessageW(Tree(), kFillMoreRows, 0, 0) != FALSE;
      return;
    }
  }
}

// One slice of the queued binders' rows, the binder asked for first ahead
// of the others in library order; a binder whose rows are all in opens
// unless it is collapsed.
void InsertRowsSlice() {
  SliceBudget budget;
  budget.rows = kRowsPerSlice;
  budget.end = GetTickCount64() + kSliceMs;
  std::vector<int> order;
  if (g_rowsFirst >= 0) order.push_back(g_rowsFirst);
  for (size_t b = 0; b < g_rows.size(); ++b) order.push_back(static_cast<int>(b));
  for (int binder : order) {
    if (budget.Spent()) break;
    BinderRows& rows = g_rows[static_cast<size_t>(binder)];
    if (!rows.node || !rows.queued || !IsValidBinderIndex(binder)) continue;
    if (!InsertBinderRows(binder, &budget)) break;
    HTREEITEM node = rows.node;
    rows.node = nullptr;
    OpenFilledNode(binder, node);
  }
}

// The selection FillBinderTree keeps, by indices.
struct KeptSelection {
  bool newBinder = false;
  int binder = -1;
  int file = -1;
};

// Reads the selection back as indices, because a refill deletes every item handle. With nothing
// selected, or the "…" row, the defaults remain and nothing is restored later. An Add Document row
// is remembered as its binder, so the header gets the selection afterwards.
KeptSelection RememberSelection() {
  KeptSelection kept;
  uint32_t data = 0;
  if (!ItemData(NextItem(nullptr, TVGN_CARET), &data)) return kept;
  const BinderRow row = DecodeBinderItemData(data);
  switch (row.kind) {
    case BinderRowKind::kNewBinder:
      kept.newBinder = true;
      break;
    case BinderRowKind::kHeader:
    case BinderRowKind::kAddDocument:
      kept.binder = row.binder;
      break;
    case BinderRowKind::kFile:
      kept.binder = row.binder;
      kept.file = row.file;
      break;
    case BinderRowKind::kMoreFiles:
      break;
  }
  return kept;
}

// nodes is indexed by library position, not by the order shown. The indices are looked up in the
// library as it is now, so after a reorder they may name another entry; code that moves entries
// selects the moved row itself. A file that no longer exists leaves the tree without a selection.
void RestoreSelection(const KeptSelection& kept, const std::vector<HTREEITEM>& nodes,
                      HTREEITEM newBinderRow) {
  HTREEITEM item = nullptr;
  if (kept.newBinder) {
    item = newBinderRow;
  } else if (kept.binder >= 0 && kept.binder < static_cast<int>(nodes.size())) {
    item = nodes[static_cast<size_t>(kept.binder)];
    if (kept.file >= 0)
      item = IsValidBinderEntryIndex(kept.binder, kept.file)
                 ? FindChildWithData(item, MakeBinderItemData(kept.binder, kept.file))
                 : nullptr;
  }
  if (item) SelectItem(item);
}

LRESULT CALLBACK BinderHeaderSubclassProc(HWND header, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR, DWORD_PTR) {
  if (message == WM_RBUTTONUP) {
    POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(header, &point);
    ShowBinderTreeContextMenu(point.x, point.y, nullptr);
    return 0;
  }
  return DefSubclassProc(header, message, wParam, lParam);
}

}  // namespace

HWND Tree() { return g_app.binderTree; }
Binder& BinderAt(int index) { return g_binderLibrary[static_cast<size_t>(index)]; }

// Reads a row's packed indices. It accepts a null item, so callers can pass on the result of a
// selection query or hit test unchecked; on false, data is left as it was.
bool ItemData(HTREEITEM item, uint32_t* data) {
  if (!item || !Tree()) return false;
  TVITEMW tv = {};
  tv.mask = TVIF_PARAM | TVIF_HANDLE;
  tv.hItem = item;
  if (!SendMessageW(Tree(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv))) return false;
  *data = static_cast<uint32_t>(tv.lParam);
  return true;
}

// The item may be null for relations that need no starting row, such as TVGN_ROOT and TVGN_CARET.
HTREEITEM NextItem(HTREEITEM item, UINT relation) {
  return reinterpret_cast<HTREEITEM>(
      SendMessageW(Tree(), TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

// A selection set by message is reported with neither the mouse nor the keyboard action, so
// OnSelChanging and OnSelChanged let it pass: moving the selection from code asks nothing and
// opens no document.
void SelectItem(HTREEITEM item) {
  SendMessageW(Tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

// Looks at the binder index alone, so a file row of a user binder passes too. Callers that mean
// the header test the kind as well.
bool IsUserBinderRow(const BinderRow& row) {
  return IsValidBinderIndex(row.binder) && !BinderAt(row.binder).isWorkingDocuments;
}

// Needs a row that passed IsValidFileRow. The reference points into the library, so a caller that
// runs a menu or changes the file list must take a copy first, as ShowFileMenu does.
const std::wstring& MemberPath(const BinderRow& row) {
  return BinderAt(row.binder).files[static_cast<size_t>(row.file)];
}

bool IsValidFileRow(const BinderRow& row) {
  return row.kind == BinderRowKind::kFile && IsValidBinderEntryIndex(row.binder, row.file);
}

// TVM_GETITEMRECT: the item goes in where the rectangle comes out.
bool ItemRect(HWND tree, HTREEITEM item, bool textOnly, RECT* rect) {
  *rect = RECT{};
  // The message takes its input in the output buffer: the handle is written over the first bytes
  // of the rectangle, and the control replaces it with the coordinates. It returns zero for a row
  // that is not visible, such as one under a collapsed binder.
  std::memcpy(rect, &item, sizeof(item));
  return SendMessageW(tree, TVM_GETITEMRECT, textOnly ? TRUE : FALSE,
                      reinterpret_cast<LPARAM>(rect)) != 0;
}

HTREEITEM FindChildWithData(HTREEITEM parent, uint32_t wanted) {
  if (BinderRows* rows = RowsOfNode(parent))
    CompleteBinderRows(static_cast<int>(rows - g_rows.data()), true);
  for (HTREEITEM child = NextItem(parent, TVGN_CHILD); child; child = NextItem(child, TVGN_NEXT)) {
    uint32_t data = 0;
    if (ItemData(child, &data) && data == wanted) return child;
  }
  return nullptr;
}

void RunFillSlice() {
  SendMessageW(Tree(), WM_SETREDRAW, FALSE, 0);
  InsertRowsSlice();
  SendMessageW(Tree(), WM_SETREDRAW, TRUE, 0);
  InvalidateRect(Tree(), nullptr, TRUE);
  QueueFillSlice();
}

// TVN_ITEMEXPANDING: a binder whose rows are not in gets them first. A
// short one takes them now and opens; a long one is refused (true) and
// opens once its slices are in.
bool OnItemExpanding(const NMTREEVIEWW* expand) {
  if (g_rebuilding || (expand->action & TVE_TOGGLE) != TVE_EXPAND) return false;
  BinderRows* rows = RowsOfNode(expand->itemNew.hItem);
  if (!rows) return false;
  const int binder = static_cast<int>(rows - g_rows.data());
  if (!IsValidBinderIndex(binder)) return false;
  if (rows->remaining <= kRowsAtOnce) {
    CompleteBinderRows(binder, false);
    return false;
  }
  rows->queued = true;
  g_rowsFirst = binder;
  Binder& record = BinderAt(binder);
  if (record.collapsed) {
    record.collapsed = false;
    WriteBinderFile(record);
  }
  QueueFillSlice();
  return true;
}

}  // namespace binder_tree

using namespace binder_tree;

// Unpacks item data: the high word is the binder index, the low word a row marker or, failing
// that, the file index. A high word of 2 with a low word that is no marker, say 40, is file 40 of
// binder 2. The result is not checked against the library; callers do that.
BinderRow DecodeBinderItemData(uint32_t itemData) {
  BinderRow row;
  if (itemData == kNewBinderItemData) {
    row.kind = BinderRowKind::kNewBinder;
    return row;
  }
  const uint32_t high = itemData >> 16;
  const uint32_t low = itemData & 0xFFFF;
  // Only the New Binder row has the high word 0xFFFF; anything else there
  // (the "…" row among it) is no binder's.
  if (high == 0xFFFF) return row;
  row.binder = static_cast<int>(high);
  if (low == kBinderRowHeader) {
    row.kind = BinderRowKind::kHeader;
  } else if (low == kBinderRowAddDocument) {
    row.kind = BinderRowKind::kAddDocument;
  } else if (low == kBinderRowNewBinder) {
    row.binder = -1;  // only as the whole kNewBinderItemData
  } else {
    row.kind = BinderRowKind::kFile;
    row.file = static_cast<int>(low);
  }
  return row;
}

size_t BinderFileRowCount(size_t fileCount) { return std::min(fileCount, kMaxBinderFileRows); }

std::wstring BinderFileRowLabel(const std::wstring& path) {
  std::wstring name = GetFileNamePart(path.c_str());
  const size_t dot = name.rfind(L'.');
  // Only a final ".pdf" in any letter case is removed: "Plan.v2.PDF" is shown as "Plan.v2", while
  // "Plan.txt" keeps its ending.
  if (dot != std::wstring::npos && name.size() - dot == 4 &&
      ComparePathsIgnoreCase(name.c_str() + dot, L".pdf") == 0)
    name.erase(dot);
  return name;
}

// Gives the position to insert at once the source has been removed, which shifts later entries
// down by one. Source 1 dropped after target 3 gives t = 4 and index 3; source 3 dropped before
// target 1 gives 1. Source 1 dropped before target 2 gives 1 again, its old place.
int ComputeBinderDropIndex(int source, int target, bool dropAfter, int count) {
  const int t = target + (dropAfter ? 1 : 0);
  const int index = source < t ? t - 1 : t;
  // The upper bound is kept at zero or more because std::clamp needs a range that is not reversed,
  // even for a count of 0.
  return std::clamp(index, 0, std::max(count - 1, 0));
}

// Returns -1 when the selection should stay. Without a selected root, Page Up goes to the last
// root and Page Down to the first. Inside binder 2, Page Up goes to its own header and only the
// next press to root 1; at root 0 it yields -1, as does Page Down at the last root.
int PageKeyTargetRoot(int rootCount, int selectedRoot, bool insideBinder, bool pageUp) {
  if (rootCount <= 0) return -1;
  if (selectedRoot < 0 || selectedRoot >= rootCount) return pageUp ? rootCount - 1 : 0;
  if (pageUp) return insideBinder ? selectedRoot : selectedRoot - 1;
  return selectedRoot + 1 < rootCount ? selectedRoot + 1 : -1;
}

// Decides from the text and the drive type alone, without touching the file. Two leading slashes
// of either kind mean a network path and need no query; otherwise only a drive letter with a colon
// is looked up. Relative, empty and one-character paths count as local, as does a drive path when
// driveType is null.
bool IsRemoteMemberPath(const wchar_t* path, UINT (*driveType)(const wchar_t* root)) {
  if (!path || !path[0] || !path[1]) return false;
  const auto slash = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  if (slash(path[0]) && slash(path[1])) return true;
  if (path[1] != L':' || !iswalpha(path[0])) return false;
  const wchar_t root[] = {path[0], L':', L'\\', L'\0'};
  return driveType && driveType(root) == DRIVE_REMOTE;
}

void CreateBinderPanel(HWND frame, HINSTANCE instance, int headerId, int treeId) {
  g_app.binderHeader = CreatePanelHeaderLabel(frame, instance, L" Binder Library", headerId);
  // The header's right-click opens the library's menu; the label paints
  // itself below this.
  if (g_app.binderHeader) SetWindowSubclass(g_app.binderHeader, BinderHeaderSubclassProc, 1, 0);
  g_app.binderTree = CreateWindowExW(
      WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
      WS_CHILD | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS |
          TVS_SHOWSELALWAYS | TVS_TRACKSELECT | TVS_INFOTIP,
      0, 0, 0, 0, frame, reinterpret_cast<HMENU>(static_cast<INT_PTR>(treeId)), instance, nullptr);
  if (!g_app.binderTree) return;
  // The frame travels as the subclass reference data, so the tree's key handler can forward keys
  // to it.
  SetWindowSubclass(g_app.binderTree, BinderTreeSubclassProc, 1,
                    reinterpret_cast<DWORD_PTR>(frame));
  HWND tip = reinterpret_cast<HWND>(SendMessageW(g_app.binderTree, TVM_GETTOOLTIPS, 0, 0));
  if (tip) SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(kTooltipAutoPopMs, 0));
  FillBinderTree();
}

void FillBinderTree() {
  HWND tree = Tree();
  if (!tree) return;
  // The control still holds the items a notification named.
  if (g_notifyDepth > 0) {
    g_refillPending = true;
    return;
  }
  ++g_fillCount;
  const KeptSelection kept = RememberSelection();
  SendMessageW(tree, WM_SETREDRAW, FALSE, 0);
  g_rebuilding = true;
  SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  g_lastClicked = nullptr;
  HTREEITEM newBinderRow = InsertRow(TVI_ROOT, TVI_LAST, kNewBinderText, kNewBinderItemData, 0);
  g_drives = DriveTypeCache();
  g_rows.assign(std::min(g_binderLibrary.size(), kMaxTreeBinders), BinderRows());
  g_rowsFirst = -1;
  std::vector<HTREEITEM> nodes;
  const size_t binders = g_rows.size();
  for (size_t b = 0; b < binders; ++b) {
    const Binder& binder = g_binderLibrary[b];
    const int index = static_cast<int>(b);
    // The node shows its button before its rows are in.
    UINT state = binder.bold ? TVIS_BOLD : 0;
    const bool hasRows = !binder.isWorkingDocuments || !binder.files.empty();
    HTREEITEM node =
        InsertRow(TVI_ROOT, binder.isWorkingDocuments ? TVI_FIRST : TVI_LAST, binder.name.c_str(),
                  MakeBinderItemData(index, kBinderRowHeader), state, hasRows ? 1 : 0);
    nodes.push_back(node);
    if (!node || !hasRows) continue;
    BinderRows& rows = g_rows[b];
    rows.node = node;
    rows.remaining = BinderFileRowCount(binder.files.size());
    rows.queued = !binder.collapsed;
  }
  // The first slice now: a short library is complete when the fill ends.
  InsertRowsSlice();
  g_rebuilding = false;
  SendMessageW(tree, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(tree, nullptr, TRUE);
  RestoreSelection(kept, nodes, newBinderRow);
  QueueFillSlice();
}

// Compares item data instead of counting rows, since the order shown can differ from the
// library's. The New Binder row has the high word 0xFFFF and so matches no ordinary index.
void SelectBinderInTree(int binder) {
  if (!Tree()) return;
  for (HTREEITEM root = NextItem(nullptr, TVGN_ROOT); root; root = NextItem(root, TVGN_NEXT)) {
    uint32_t data = 0;
    if (ItemData(root, &data) && static_cast<int>(data >> 16) == binder) {
      SelectItem(root);
      return;
    }
  }
}

void SetBindersPanelToggle(void (*toggle)()) { g_panelToggle = toggle; }

void ShowBindersPanel() {
  // The callback only toggles, so it is called just when the panel is hidden; otherwise a second
  // call would hide it again.
  if (!g_app.bindersPanelVisible && g_panelToggle) g_panelToggle();
}

void SetBinderTreeAttributesQueryForTesting(DWORD (*query)(const wchar_t* path)) {
  g_attributesQuery = query;
}

bool IsBinderTreeFillPending() {
  for (const BinderRows& rows : g_rows)
    if (rows.node && rows.queued) return true;
  return false;
}
