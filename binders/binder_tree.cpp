#include "binders/binder_tree.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "binders/binder_file.h"
#include "binders/binder_list.h"
#include "binders/binder_management.h"
#include "binders/binder_records.h"
#include "binders/binder_shelf.h"
#include "binders/shelf_access.h"
#include "binders/working_documents.h"
#include "common/modal_loop.h"
#include "common/ui_seam.h"
#include "document/app_state.h"
#include "document/binder_links.h"
#include "document/close_document.h"
#include "document/document_access.h"
#include "document/file_names.h"
#include "document/open_document.h"
#include "shell/show_in_folder.h"
#include "shell/viewer_process.h"
#include "view/panel_header.h"

namespace {

constexpr wchar_t kNewBinderText[] = L"\u2795 New Binder...";
constexpr wchar_t kAddDocumentText[] = L"\u2795 Add Document...";
constexpr wchar_t kMoreFilesText[] = L"\u2026";
constexpr COLORREF kUnavailableText = RGB(192, 0, 0);
constexpr COLORREF kShelvedDot = RGB(220, 50, 50);
constexpr UINT kTooltipAutoPopMs = 15000;
// Posted to the tree after a rename: the rebuild waits until the label
// edit that asked for it has ended.
constexpr UINT kRebuildAfterRename = WM_APP + 61;
// Posted to the tree from its click notifications: a row's action may
// rebuild every row, and the control goes on to use the clicked item once
// the notification returns, so the action waits until then.
constexpr UINT kRunDeferredRowAction = WM_APP + 62;
// Posted when a rebuild was asked for while a notification was handled.
constexpr UINT kRefillAfterNotification = WM_APP + 63;

struct DeferredRowAction {
  bool menu = false;         // the context menu, else the click's action
  HTREEITEM item = nullptr;  // the row under the pointer; null for none
  POINT screen = {};         // where the menu opens
  unsigned fill = 0;         // g_fillCount when posted; a rebuild since drops it
};

struct BinderTreeDrag {
  int mode = 0;  // 0 none, 1 a binder, 2 a file
  int sourceBinder = -1;
  int sourceFile = -1;
  HTREEITEM targetItem = nullptr;  // null while the drop would be refused
  bool dropAfter = false;
};

BinderTreeDrag g_drag;
// The row last opened by a mouse selection or click; cleared by each left
// press in the tree and when a drag begins.
HTREEITEM g_lastClicked = nullptr;
bool g_rebuilding = false;
// Tree notifications being handled, and a rebuild asked for meanwhile.
int g_notifyDepth = 0;
bool g_refillPending = false;
unsigned g_fillCount = 0;
std::vector<DeferredRowAction> g_deferred;
void (*g_panelToggle)() = nullptr;
int (*g_menuChooser)(HMENU) = nullptr;
DWORD (*g_attributesQuery)(const wchar_t*) = nullptr;

HWND Tree() { return g_app.binderTree; }
Binder& BinderAt(int index) { return g_binderLibrary[static_cast<size_t>(index)]; }
HWND MenuOwner() { return g_app.mainWindow ? g_app.mainWindow : GetParent(Tree()); }

bool ItemData(HTREEITEM item, uint32_t* data) {
  if (!item || !Tree()) return false;
  TVITEMW tv = {};
  tv.mask = TVIF_PARAM | TVIF_HANDLE;
  tv.hItem = item;
  if (!SendMessageW(Tree(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv))) return false;
  *data = static_cast<uint32_t>(tv.lParam);
  return true;
}

HTREEITEM NextItem(HTREEITEM item, UINT relation) {
  return reinterpret_cast<HTREEITEM>(
      SendMessageW(Tree(), TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

void SelectItem(HTREEITEM item) {
  SendMessageW(Tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

bool IsUserBinderRow(const BinderRow& row) {
  return IsValidBinderIndex(row.binder) && !BinderAt(row.binder).isWorkingDocuments;
}

const std::wstring& MemberPath(const BinderRow& row) {
  return BinderAt(row.binder).files[static_cast<size_t>(row.file)];
}

bool IsValidFileRow(const BinderRow& row) {
  return row.kind == BinderRowKind::kFile && IsValidBinderEntryIndex(row.binder, row.file);
}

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

// TVM_GETITEMRECT: the item goes in where the rectangle comes out.
bool ItemRect(HWND tree, HTREEITEM item, bool textOnly, RECT* rect) {
  *rect = RECT{};
  std::memcpy(rect, &item, sizeof(item));
  return SendMessageW(tree, TVM_GETITEMRECT, textOnly ? TRUE : FALSE,
                      reinterpret_cast<LPARAM>(rect)) != 0;
}

void SetRowState(HTREEITEM item, UINT state, UINT mask) {
  TVITEMW tv = {};
  tv.mask = TVIF_STATE | TVIF_HANDLE;
  tv.hItem = item;
  tv.state = state;
  tv.stateMask = mask;
  SendMessageW(Tree(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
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

UINT CachedDriveType(const wchar_t* root) {
  const wchar_t letter = static_cast<wchar_t>(towupper(root[0]));
  if (!g_fillDrives || letter < L'A' || letter > L'Z') return GetDriveTypeW(root);
  UINT& type = g_fillDrives->types[letter - L'A'];
  if (type == 0) type = GetDriveTypeW(root) + 1;
  return type - 1;
}

// The member is drawn cut when it did not answer, or when it is a local
// file whose attributes cannot be read.
bool IsMemberCut(const std::wstring& path) {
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
constexpr UINT kFillMoreRows = WM_APP + 64;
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
bool g_sliceQueued = false;      // a kFillMoreRows is on its way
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

// The selection FillBinderTree keeps, by indices.
struct KeptSelection {
  bool newBinder = false;
  int binder = -1;
  int file = -1;
};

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

HTREEITEM FindChildWithData(HTREEITEM parent, uint32_t wanted) {
  if (BinderRows* rows = RowsOfNode(parent))
    CompleteBinderRows(static_cast<int>(rows - g_rows.data()), true);
  for (HTREEITEM child = NextItem(parent, TVGN_CHILD); child; child = NextItem(child, TVGN_NEXT)) {
    uint32_t data = 0;
    if (ItemData(child, &data) && data == wanted) return child;
  }
  return nullptr;
}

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

// --- Custom draw and tips ---

LRESULT OnCustomDraw(NMTVCUSTOMDRAW* draw) {
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      const BinderRow row = DecodeBinderItemData(static_cast<uint32_t>(draw->nmcd.lItemlParam));
      if (IsValidFileRow(row) && IsBinderPathUnavailable(MemberPath(row).c_str()))
        draw->clrText = kUnavailableText;
      return CDRF_NOTIFYPOSTPAINT | CDRF_NEWFONT;
    }
    case CDDS_ITEMPOSTPAINT: {
      const BinderRow row = DecodeBinderItemData(static_cast<uint32_t>(draw->nmcd.lItemlParam));
      if (row.kind != BinderRowKind::kFile || !BinderEntryHasShelvedChanges(row.binder, row.file))
        return CDRF_DODEFAULT;
      RECT text;
      if (!ItemRect(Tree(), reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec), true, &text))
        return CDRF_DODEFAULT;
      const int middle = (text.top + text.bottom) / 2;
      HDC dc = draw->nmcd.hdc;
      HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
      HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
      const COLORREF oldColor = SetDCBrushColor(dc, kShelvedDot);
      Ellipse(dc, text.right + 5, middle - 6, text.right + 17, middle + 6);
      SetDCBrushColor(dc, oldColor);
      SelectObject(dc, oldBrush);
      SelectObject(dc, oldPen);
      return CDRF_DODEFAULT;
    }
  }
  return CDRF_DODEFAULT;
}

std::wstring InfoTipFor(uint32_t data) {
  const BinderRow row = DecodeBinderItemData(data);
  switch (row.kind) {
    case BinderRowKind::kNewBinder:
      return L"Click to create a new binder";
    case BinderRowKind::kAddDocument:
      return L"Click to add PDFs to this binder";
    case BinderRowKind::kHeader:
      return IsValidBinderIndex(row.binder) ? BinderAt(row.binder).listPath : std::wstring();
    case BinderRowKind::kFile:
      return IsValidFileRow(row) ? MemberPath(row) : std::wstring();
    case BinderRowKind::kMoreFiles:
      break;
  }
  return std::wstring();
}

void OnGetInfoTip(NMTVGETINFOTIPW* tip) {
  if (!tip->pszText || tip->cchTextMax <= 0) return;
  const std::wstring text = InfoTipFor(static_cast<uint32_t>(tip->lParam));
  const size_t n = std::min(text.size(), static_cast<size_t>(tip->cchTextMax - 1));
  std::wmemcpy(tip->pszText, text.data(), n);
  tip->pszText[n] = L'\0';
}

// --- Actions of rows ---

const wchar_t* ActiveDocumentPath() {
  return g_app.viewMode == ViewTwoDocuments ? g_app.panes[g_app.activePane].path : g_app.path;
}

void ToggleBinderBold(HTREEITEM item, int binder) {
  Binder& record = BinderAt(binder);
  record.bold = !record.bold;
  SetRowState(item, record.bold ? TVIS_BOLD : 0, TVIS_BOLD);
  WriteBinderFile(record);
}

void ToggleFileBold(HTREEITEM item, const BinderRow& row) {
  Binder& record = BinderAt(row.binder);
  FileViewState& view = record.fileViews[MakeLowerPathKey(MemberPath(row).c_str())];
  view.bold = !view.bold;
  SetRowState(item, view.bold ? TVIS_BOLD : 0, TVIS_BOLD);
  WriteBinderFile(record);
}

void AddDocumentsTo(int binder) {
  if (g_readOnlyViewer || !IsValidBinderIndex(binder)) return;
  RunAddPdfsToBinderDialog(binder);
}

void OpenFileRow(HTREEITEM item, bool promptSave, bool skipIfInOtherPane) {
  uint32_t data = 0;
  if (ItemData(item, &data)) OpenBinderEntry(data, promptSave, skipIfInOtherPane);
}

// --- Context menus ---

enum MenuFlags : UINT { kPlain = 0, kGray = 1, kCheck = 2 };

void AddMenuItem(HMENU menu, UINT id, const wchar_t* label, UINT flags = kPlain) {
  UINT style = MF_STRING;
  if (flags & kGray) style |= MF_GRAYED;
  if (flags & kCheck) style |= MF_CHECKED;
  AppendMenuW(menu, style, id, label);
}

void AddSeparator(HMENU menu) { AppendMenuW(menu, MF_SEPARATOR, 0, nullptr); }

UINT GrayIf(bool gray) { return gray ? kGray : kPlain; }

int TrackMenu(HMENU menu, int x, int y) {
  if (g_menuChooser) return g_menuChooser(menu);
  ScopedModalLoop modal;
  return static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, x, y,
                                         0, MenuOwner(), nullptr));
}

void CollapseAllBinders() {
  for (HTREEITEM root = NextItem(nullptr, TVGN_ROOT); root; root = NextItem(root, TVGN_NEXT))
    SendMessageW(Tree(), TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(root));
  for (Binder& binder : g_binderLibrary) {
    if (binder.collapsed) continue;
    binder.collapsed = true;
    WriteBinderFile(binder);
  }
}

void ShowLibraryMenu(int x, int y) {
  const bool viewer = g_readOnlyViewer;
  const bool anyUser = CountUserBinders() > 0;
  HMENU menu = CreatePopupMenu();
  AddMenuItem(menu, 1, L"Add New Binder...", GrayIf(viewer));
  AddMenuItem(menu, 2, L"Add Existing Binder...", GrayIf(viewer));
  AddSeparator(menu);
  AddMenuItem(menu, 4, L"Refresh Binders");
  AddSeparator(menu);
  AddMenuItem(menu, 3, L"Collapse All", GrayIf(g_binderLibrary.empty()));
  AddSeparator(menu);
  AddMenuItem(menu, 5, L"Close All Custom Binders", GrayIf(!anyUser || viewer));
  const int chosen = TrackMenu(menu, x, y);
  DestroyMenu(menu);
  switch (chosen) {
    case 1:
      RunAddNewBinderDialog();
      break;
    case 2:
      RunAddExistingBinderDialog();
      break;
    case 4:
      RefreshBinderList();
      FillBinderTree();
      break;
    case 3:
      if (!g_binderLibrary.empty()) CollapseAllBinders();
      break;
    case 5:
      CloseAllCustomBinders();
      FillBinderTree();
      break;
  }
}

void ShowWorkingDocumentsMenu(int x, int y, HTREEITEM item, int binder) {
  const bool viewer = g_readOnlyViewer;
  HMENU menu = CreatePopupMenu();
  AddMenuItem(menu, 11, L"Open Document...");
  AddSeparator(menu);
  AddMenuItem(menu, 10, L"Close All", GrayIf(viewer));
  AddSeparator(menu);
  AddMenuItem(menu, 20, L"Bold", (BinderAt(binder).bold ? kCheck : kPlain) | GrayIf(viewer));
  const int chosen = TrackMenu(menu, x, y);
  DestroyMenu(menu);
  if (chosen == 11) {
    OpenFilesWithDialog(0);
    return;
  }
  if (viewer || !IsValidBinderIndex(binder)) return;
  if (chosen == 10) RemoveAllDocumentsFromBinder(binder);
  if (chosen == 20) ToggleBinderBold(item, binder);
}

void ShowUserBinderMenu(int x, int y, HTREEITEM item, int binder) {
  const bool viewer = g_readOnlyViewer;
  const bool noDocument = GetPaneDocument(g_app.activePane) == nullptr;
  HMENU menu = CreatePopupMenu();
  AddMenuItem(menu, 1, L"Add Document to Binder...", GrayIf(viewer));
  AddMenuItem(menu, 5, L"Add Current Doc to Binder", GrayIf(noDocument || viewer));
  AddMenuItem(menu, 2, L"Rename", GrayIf(viewer));
  AddMenuItem(menu, 20, L"Bold", (BinderAt(binder).bold ? kCheck : kPlain) | GrayIf(viewer));
  AddSeparator(menu);
  AddMenuItem(menu, 6, L"Refresh");
  AddSeparator(menu);
  AddMenuItem(menu, 3, L"Close Binder", GrayIf(viewer));
  AddMenuItem(menu, 4, L"Delete Binder", GrayIf(viewer));
  const int chosen = TrackMenu(menu, x, y);
  DestroyMenu(menu);
  if (!IsValidBinderIndex(binder)) return;
  if (chosen == 6) {
    RefreshBinder(binder);
    FillBinderTree();
    return;
  }
  if (viewer) return;
  switch (chosen) {
    case 1:
      AddDocumentsTo(binder);
      break;
    case 5: {
      const std::wstring path = GetPaneDocument(g_app.activePane) ? ActiveDocumentPath() : L"";
      if (!path.empty()) AddFilesToBinder(binder, {path});
      FillBinderTree();
      SelectBinderInTree(binder);
      break;
    }
    case 2:
      SetFocus(Tree());
      SendMessageW(Tree(), TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(item));
      break;
    case 20:
      ToggleBinderBold(item, binder);
      break;
    case 3:
      CloseBinder(binder);
      FillBinderTree();
      break;
    case 4:
      if (DeleteBinder(binder)) FillBinderTree();
      break;
  }
}

void ShowFileMenu(int x, int y, HTREEITEM item, const BinderRow& row) {
  const bool viewer = g_readOnlyViewer;
  const Binder& record = BinderAt(row.binder);
  const std::wstring path = MemberPath(row);
  const bool shelved = BinderEntryHasShelvedChanges(row.binder, row.file);
  const auto view = record.fileViews.find(MakeLowerPathKey(path.c_str()));
  const bool bold = view != record.fileViews.end() && view->second.bold;
  HMENU menu = CreatePopupMenu();
  AddMenuItem(menu, 1, L"Open");
  AddMenuItem(menu, 7, L"Open in Separate Viewer");
  AddMenuItem(menu, 6, L"View in Folder");
  AddMenuItem(menu, 4, L"Save", GrayIf(!shelved || viewer));
  AddMenuItem(menu, 5, L"Discard Changes...", GrayIf(!shelved || viewer));
  AddMenuItem(menu, 3, L"Bold", (bold ? kCheck : kPlain) | GrayIf(viewer));
  AddSeparator(menu);
  AddMenuItem(menu, 2,
              record.isWorkingDocuments ? L"Close from Working Docs" : L"Remove from Binder",
              GrayIf(viewer));
  const int chosen = TrackMenu(menu, x, y);
  DestroyMenu(menu);
  if (!IsValidFileRow(row) || MemberPath(row) != path) return;
  switch (chosen) {
    case 1:
      OpenFileRow(item, true, false);
      return;
    case 7:
      OpenInSeparateViewer(path.c_str());
      return;
    case 6:
      if (!path.empty() && !ShowFileInFolder(path.c_str()))
        ShowMessageBox(g_app.mainWindow,
                       L"This file's folder could not be opened.\n\nWindows Explorer reported a "
                       L"fault. Try again if this keeps happening.",
                       L"View in Folder Error", MB_OK | MB_ICONERROR);
      return;
  }
  if (viewer) return;
  switch (chosen) {
    case 4:
      if (!BinderEntryHasShelvedChanges(row.binder, row.file)) return;
      if (SaveBinderEntryChanges(row.binder, row.file)) DiscardShelfEntryForPath(path.c_str());
      FillBinderTree();
      break;
    case 5:
      DiscardBinderEntryChanges(row.binder, row.file);
      break;
    case 3:
      ToggleFileBold(item, row);
      break;
    case 2:
      if (RemoveFileFromBinder(row.binder, row.file, false)) FillBinderTree();
      break;
  }
}

// --- Keys ---

void OnDeleteKey() {
  if (g_readOnlyViewer) return;
  HTREEITEM item = NextItem(nullptr, TVGN_CARET);
  uint32_t data = 0;
  if (!ItemData(item, &data)) return;
  const BinderRow row = DecodeBinderItemData(data);
  if (row.kind == BinderRowKind::kHeader && IsUserBinderRow(row)) {
    const std::wstring name = BinderAt(row.binder).name;
    const int answer = RunCloseOrDeleteBinderDialog(g_app.mainWindow, name.c_str());
    if (answer == kCloseDeleteClose) CloseBinder(row.binder);
    if (answer == kCloseDeleteDelete) DeleteBinder(row.binder);
    if (answer != kCloseDeleteCancel) FillBinderTree();
  } else if (IsValidFileRow(row)) {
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
      OpenBinderEntry(data, true, false);
      break;
    default:
      break;
  }
}

void OnPageKey(bool pageUp) {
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

void ResetDrag(HWND tree) {
  g_drag = BinderTreeDrag();
  SendMessageW(tree, TVM_SETINSERTMARK, FALSE, 0);
}

void CancelDrag(HWND tree) {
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
  g_lastClicked = nullptr;
  if (g_readOnlyViewer) return;
  const BinderRow row = DecodeBinderItemData(static_cast<uint32_t>(begin->itemNew.lParam));
  int mode = 0;
  if (row.kind == BinderRowKind::kHeader && IsUserBinderRow(row)) mode = 1;
  if (IsValidFileRow(row) && BinderAt(row.binder).files.size() >= 2) mode = 2;
  if (mode == 0) return;
  g_drag = BinderTreeDrag();
  g_drag.mode = mode;
  g_drag.sourceBinder = row.binder;
  g_drag.sourceFile = mode == 2 ? row.file : -1;
  SetFocus(tree);
  SetCapture(tree);
  SetCursor(LoadCursorW(nullptr, IDC_NO));
}

void MoveDraggedBinder(int source, const BinderRow& target, bool after) {
  if (target.kind != BinderRowKind::kHeader || !IsValidBinderIndex(target.binder) ||
      target.binder == source)
    return;
  if (BinderAt(target.binder).isWorkingDocuments && !after) return;
  const int count = static_cast<int>(g_binderLibrary.size());
  const int index = ComputeBinderDropIndex(source, target.binder, after, count);
  Binder moved = std::move(BinderAt(source));
  g_binderLibrary.erase(g_binderLibrary.begin() + source);
  g_binderLibrary.insert(g_binderLibrary.begin() + index, std::move(moved));
  SaveBinderList();
  FillBinderTree();
  SelectBinderInTree(index);
}

void MoveDraggedFile(int binder, int source, const BinderRow& target, bool after) {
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
  for (HTREEITEM root = NextItem(nullptr, TVGN_ROOT); root; root = NextItem(root, TVGN_NEXT)) {
    uint32_t data = 0;
    if (!ItemData(root, &data) || data != MakeBinderItemData(binder, kBinderRowHeader)) continue;
    if (HTREEITEM moved = FindChildWithData(root, MakeBinderItemData(binder, index)))
      SelectItem(moved);
    break;
  }
}

// --- Notifications ---

void OnSelChanged(const NMTREEVIEWW* change) {
  if (g_rebuilding || !change->itemNew.hItem) return;
  const uint32_t data = static_cast<uint32_t>(change->itemNew.lParam);
  if (change->action == TVC_BYMOUSE) {
    if (change->itemNew.hItem == g_lastClicked) return;
    g_lastClicked = change->itemNew.hItem;
    OpenBinderEntry(data, false, false);
  } else if (change->action == TVC_BYKEYBOARD) {
    OpenBinderEntry(data, false, true);
  }
}

bool OnSelChanging(const NMTREEVIEWW* change) {
  if (change->action != TVC_BYMOUSE && change->action != TVC_BYKEYBOARD) return false;
  const BinderRow row = DecodeBinderItemData(static_cast<uint32_t>(change->itemNew.lParam));
  if (row.kind != BinderRowKind::kFile) return false;
  return ConfirmCloseDocument(GetActiveDocumentFileName()) == IDCANCEL;
}

HTREEITEM ItemAtScreenPoint(POINT screen) {
  ScreenToClient(Tree(), &screen);
  TVHITTESTINFO hit = {};
  hit.pt = screen;
  HTREEITEM item = reinterpret_cast<HTREEITEM>(
      SendMessageW(Tree(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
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
  const POINT screen = {GET_X_LPARAM(position), GET_Y_LPARAM(position)};
  POINT client = screen;
  ScreenToClient(Tree(), &client);
  TVHITTESTINFO hit = {};
  hit.pt = client;
  HTREEITEM item = reinterpret_cast<HTREEITEM>(
      SendMessageW(Tree(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  DeferRowAction(true, item, screen);
}

void RunDeferredRowAction() {
  if (g_deferred.empty()) return;
  const DeferredRowAction action = g_deferred.front();
  g_deferred.erase(g_deferred.begin());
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
  if (ApplyBinderLabelEdit(row.binder, info->item.pszText))
    PostMessageW(Tree(), kRebuildAfterRename, static_cast<WPARAM>(row.binder), 0);
}

void RelayToTooltip(HWND tree, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND tip = reinterpret_cast<HWND>(SendMessageW(tree, TVM_GETTOOLTIPS, 0, 0));
  if (!tip) return;
  MSG msg = {};
  msg.hwnd = tree;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = static_cast<DWORD>(GetMessageTime());
  GetCursorPos(&msg.pt);
  SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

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
  if (dot != std::wstring::npos && name.size() - dot == 4 &&
      ComparePathsIgnoreCase(name.c_str() + dot, L".pdf") == 0)
    name.erase(dot);
  return name;
}

int ComputeBinderDropIndex(int source, int target, bool dropAfter, int count) {
  const int t = target + (dropAfter ? 1 : 0);
  const int index = source < t ? t - 1 : t;
  return std::clamp(index, 0, std::max(count - 1, 0));
}

int PageKeyTargetRoot(int rootCount, int selectedRoot, bool insideBinder, bool pageUp) {
  if (rootCount <= 0) return -1;
  if (selectedRoot < 0 || selectedRoot >= rootCount) return pageUp ? rootCount - 1 : 0;
  if (pageUp) return insideBinder ? selectedRoot : selectedRoot - 1;
  return selectedRoot + 1 < rootCount ? selectedRoot + 1 : -1;
}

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

namespace {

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

bool OnBinderTreeNotify(const NMHDR* header, LRESULT* result) {
  if (!header || !Tree() || header->hwndFrom != Tree()) return false;
  ++g_notifyDepth;
  const bool handled = HandleTreeNotify(header, result);
  if (--g_notifyDepth == 0 && g_refillPending) PostMessageW(Tree(), kRefillAfterNotification, 0, 0);
  return handled;
}

LRESULT CALLBACK BinderTreeSubclassProc(HWND tree, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR, DWORD_PTR frame) {
  const bool dragging = g_drag.mode != 0;
  switch (message) {
    case WM_LBUTTONDOWN:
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
      g_sliceQueued = false;
      RunFillSlice();
      return 0;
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
      if (g_refillPending && g_notifyDepth == 0) {
        g_refillPending = false;
        FillBinderTree();
      }
      return 0;
  }
  return DefSubclassProc(tree, message, wParam, lParam);
}

void EndBinderTreeDrag(HWND tree, bool drop) {
  if (g_drag.mode == 0) {
    SendMessageW(tree, TVM_SETINSERTMARK, FALSE, 0);
    return;
  }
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

void ShowBinderTreeContextMenu(int x, int y, HTREEITEM item) {
  if (!item) {
    ShowLibraryMenu(x, y);
    return;
  }
  uint32_t data = 0;
  if (!ItemData(item, &data)) return;
  const BinderRow row = DecodeBinderItemData(data);
  if (row.kind == BinderRowKind::kNewBinder) {
    RunAddNewBinderDialog();
    return;
  }
  if (!IsValidBinderIndex(row.binder)) return;
  if (row.kind == BinderRowKind::kAddDocument) {
    AddDocumentsTo(row.binder);
    return;
  }
  if (row.kind == BinderRowKind::kFile && !IsValidFileRow(row)) return;
  SelectItem(item);
  if (row.kind == BinderRowKind::kFile)
    ShowFileMenu(x, y, item, row);
  else if (BinderAt(row.binder).isWorkingDocuments)
    ShowWorkingDocumentsMenu(x, y, item, row.binder);
  else
    ShowUserBinderMenu(x, y, item, row.binder);
}

void SetBindersPanelToggle(void (*toggle)()) { g_panelToggle = toggle; }

void ShowBindersPanel() {
  if (!g_app.bindersPanelVisible && g_panelToggle) g_panelToggle();
}

void SetBinderTreeMenuChooserForTesting(int (*chooser)(HMENU menu)) { g_menuChooser = chooser; }

void SetBinderTreeAttributesQueryForTesting(DWORD (*query)(const wchar_t* path)) {
  g_attributesQuery = query;
}

bool IsBinderTreeFillPending() {
  for (const BinderRows& rows : g_rows)
    if (rows.node && rows.queued) return true;
  return false;
}
