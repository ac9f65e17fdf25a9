/*
 * Fills the bookmarks tree from a PDF's outline and its markups, and turns clicks and keys in it
 * into page moves. RebuildBookmarksTree flattens the outline depth-first, then inserts it with the
 * markups either placed among the bookmarks or under their own node, filled on first expansion. An
 * item's lParam is an index into g_navTree.items, or -1 for headings and placeholders; drawing,
 * tooltips and navigation find their record through it. The tree and that vector must therefore be
 * cleared together, and the rebuilding flag keeps deletions from navigating.
 */
#include "view/nav_tree.h"

#include <algorithm>
#include <cwchar>
#include <unordered_set>

#include "common/frame_refresh.h"
#include "document/app_state.h"
#include "document/document_access.h"
#include "fpdf_doc.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "view/links_history.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"
#include "view/panel_header.h"

NavTreeState g_navTree;

namespace {

constexpr double kBookmarkTopOffset = 24;  // pixels between a bookmark's target and the pane's edge
constexpr unsigned long kMaxTitleBytes = 64 * 1024;

bool IsSeparator(wchar_t c) { return c == L'\t' || c == L'\n' || c == L'\r' || c == L' '; }

std::wstring BookmarkTitle(FPDF_BOOKMARK bookmark) {
  // With no buffer the call only reports the size in bytes, including the terminating NUL.
  const unsigned long bytes = FPDFBookmark_GetTitle(bookmark, nullptr, 0);
  std::wstring title;
  if (bytes >= 2) {
    // Capped at 64 KiB and rounded down to whole UTF-16 units, so 7 bytes would count as 6. The
    // buffer starts zeroed, so units the second call leaves unwritten are NULs, which are stripped
    // from the end.
    const unsigned long wanted = std::min(bytes, kMaxTitleBytes) & ~1ul;
    std::vector<unsigned short> buffer(wanted / 2, 0);
    const unsigned long got = FPDFBookmark_GetTitle(bookmark, buffer.data(), wanted);
    const size_t units = std::min<unsigned long>(got, wanted) / 2;
    title.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(units));
  }
  while (!title.empty() && title.back() == L'\0') title.pop_back();
  // The engine hands control characters back as spaces, so a title of NULs
  // arrives as spaces: it has nothing to show either.
  if (title.find_first_not_of(L' ') == std::wstring::npos) title = L"(untitled)";
  return title;
}

void ReadDestination(FPDF_DOCUMENT document, FPDF_BOOKMARK bookmark, OutlineEntry& entry) {
  FPDF_DEST dest = FPDFBookmark_GetDest(document, bookmark);
  if (!dest) return;
  entry.pageIndex = FPDFDest_GetDestPageIndex(document, dest);
  // An entry without a usable page is still listed, but GoToBookmarksTreeItem ignores it.
  if (entry.pageIndex < 0) entry.pageIndex = -1;
  FPDF_BOOL hasX = 0, hasY = 0, hasZoom = 0;
  FS_FLOAT x = 0, y = 0, zoom = 0;
  if (FPDFDest_GetLocationInPage(dest, &hasX, &hasY, &hasZoom, &x, &y, &zoom) && hasY) {
    entry.hasY = true;
    entry.y = y;
    return;
  }
  unsigned long count = 0;
  FS_FLOAT params[4] = {};
  const unsigned long view = FPDFDest_GetView(dest, &count, params);
  // In PDFium view 3 is FitH and 7 is FitBH, whose first parameter is the top edge. View 5 is FitR
  // with left, bottom, right and top, so its top is params[3]. Other views set no vertical
  // position.
  if ((view == 3 || view == 7) && count >= 1) {
    entry.hasY = true;
    entry.y = params[0];
  } else if (view == 5 && count >= 4) {
    entry.hasY = true;
    entry.y = params[3];
  }
}

// Adds an item, then its children, then its next sibling, so the flat list is in reading order and
// depth alone describes the nesting. The visited set is shared by the whole walk: an item reached
// again from another branch is not listed twice. Once the item limit is hit, the outer levels stop
// at the same test, and the depth limit bounds the recursion.
void WalkOutline(FPDF_DOCUMENT document, FPDF_BOOKMARK first, int depth,
                 std::unordered_set<const void*>& visited, std::vector<OutlineEntry>& out) {
  if (depth >= kMaxOutlineDepth) return;
  for (FPDF_BOOKMARK item = first; item; item = FPDFBookmark_GetNextSibling(document, item)) {
    // A sibling or child chain that comes back to an item ends there.
    if (out.size() >= kMaxOutlineItems || !visited.insert(item).second) return;
    OutlineEntry entry;
    entry.title = BookmarkTitle(item);
    entry.depth = depth;
    ReadDestination(document, item, entry);
    out.push_back(std::move(entry));
    WalkOutline(document, FPDFBookmark_GetFirstChild(document, item), depth + 1, visited, out);
  }
}

FPDF_DOCUMENT ActiveTreeDocument() {
  return g_app.viewMode == ViewTwoDocuments ? g_app.panes[g_app.activePane].document
                                            : g_app.document;
}

HWND Tree() { return g_app.bookmarksTree; }

// With announceChildren the item shows an expand button before it has children; expanding it then
// sends TVN_ITEMEXPANDINGW, where OnNavTreeNotify fills it. The control copies the text, so the
// string need not outlive the call.
HTREEITEM InsertItem(HTREEITEM parent, HTREEITEM after, const std::wstring& text, LPARAM param,
                     bool announceChildren = false) {
  TVINSERTSTRUCTW insert = {};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM | (announceChildren ? TVIF_CHILDREN : 0);
  insert.item.pszText = const_cast<wchar_t*>(text.c_str());
  insert.item.lParam = param;
  insert.item.cChildren = announceChildren ? 1 : 0;
  return reinterpret_cast<HTREEITEM>(
      SendMessageW(Tree(), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

void Expand(HTREEITEM item) {
  if (item) SendMessageW(Tree(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
}

LPARAM ItemParam(HTREEITEM item) {
  TVITEMW data = {};
  data.mask = TVIF_PARAM;
  data.hItem = item;
  // A failed read gives the same -1 that headings carry, so callers treat both as having no
  // record.
  if (!SendMessageW(Tree(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data))) return -1;
  return data.lParam;
}

HTREEITEM Child(HTREEITEM item) { return TreeView_GetChild(Tree(), item); }
HTREEITEM Next(HTREEITEM item) { return TreeView_GetNextSibling(Tree(), item); }

void InsertOutlineItems(HTREEITEM parent, const std::vector<OutlineEntry>& outline) {
  // parents[d] is the last item inserted at depth d.
  std::vector<HTREEITEM> parents;
  for (const OutlineEntry& entry : outline) {
    if (entry.depth > static_cast<int>(parents.size())) continue;
    // Cutting the chain to the entry's depth leaves its parent at the back. For depths 0, 1, 2, 1
    // the last entry shrinks the chain to one item and goes under the first. The test above skips
    // an entry whose parent level is absent.
    parents.resize(static_cast<size_t>(entry.depth));
    HTREEITEM under = entry.depth == 0 ? parent : parents.back();
    NavTreeItem record;
    record.kind = NAV_ITEM_BOOKMARK;
    record.pageIndex = entry.pageIndex;
    record.hasY = entry.hasY;
    record.y = entry.y;
    g_navTree.items.push_back(record);
    const LPARAM index = static_cast<LPARAM>(g_navTree.items.size() - 1);
    HTREEITEM item = InsertItem(under, TVI_LAST, entry.title, index);
    // Anchors keep the tree's order, on which FindMarkupAnchor relies to settle ties.
    g_navTree.anchors.push_back(
        BookmarkAnchor{entry.pageIndex, entry.hasY ? entry.y : kNoBookmarkY, item});
    parents.push_back(item);
  }
}

HTREEITEM InsertMarkupTreeItem(HTREEITEM parent, const MarkupEntry& markup, HTREEITEM after) {
  const std::wstring label = MarkupItemLabel(markup);
  NavTreeItem record;
  record.kind = NAV_ITEM_MARKUP;
  record.pageIndex = markup.page;
  record.subtype = markup.subtype;
  record.color = markup.color;
  record.hasRect = markup.hasRect;
  record.left = markup.left;
  record.top = markup.top;
  record.right = markup.right;
  record.bottom = markup.bottom;
  record.tooltip = markup.text.empty() ? label : markup.text;
  g_navTree.items.push_back(record);
  HTREEITEM item =
      InsertItem(parent, after, label, static_cast<LPARAM>(g_navTree.items.size() - 1));
  if (!markup.note.empty()) {
    // The note keeps the markup's page and rectangle, so choosing it leads to the same place. Its
    // kind keeps OnCustomDraw from painting a swatch beside it.
    NavTreeItem note = record;
    note.kind = NAV_ITEM_NOTE;
    note.subtype = 0;
    note.color = 0;
    note.tooltip = markup.note;
    g_navTree.items.push_back(note);
    InsertItem(item, TVI_LAST, TruncateToWords(markup.note, 6),
               static_cast<LPARAM>(g_navTree.items.size() - 1));
    Expand(item);
  }
  return item;
}

void FillMarkupsNode() {
  if (!Tree() || !g_navTree.markupsNode) return;
  // Deleting a selected child reports a new selection, which the flag makes OnNavTreeNotify
  // ignore. Records are only appended here, so the indices held by the bookmark items stay valid.
  g_navTree.rebuilding = true;
  while (HTREEITEM child = Child(g_navTree.markupsNode))
    SendMessageW(Tree(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child));
  const std::vector<MarkupEntry>& markups = GetCachedMarkups(ActiveTreeDocument());
  for (const MarkupEntry& markup : markups)
    InsertMarkupTreeItem(g_navTree.markupsNode, markup, TVI_LAST);
  if (markups.empty()) InsertItem(g_navTree.markupsNode, TVI_LAST, L"(no markups)", -1);
  g_navTree.rebuilding = false;
}

// A tree child's place on the page: its page and its vertical value.
bool ChildLiesAtOrAbove(LPARAM param, const MarkupEntry& markup) {
  if (param < 0 || param >= static_cast<LPARAM>(g_navTree.items.size())) return false;
  const NavTreeItem& record = g_navTree.items[static_cast<size_t>(param)];
  double vertical = kNoBookmarkY;
  if (record.kind == NAV_ITEM_BOOKMARK) {
    if (record.hasY) vertical = record.y;
  } else {
    vertical = record.top;
  }
  if (record.pageIndex < 0) return false;
  return record.pageIndex < markup.page ||
         (record.pageIndex == markup.page && vertical >= markup.top);
}

void InsertMarkupsUnderBookmarks() {
  if (!Tree()) return;
  const std::vector<MarkupEntry>& markups = GetCachedMarkups(ActiveTreeDocument());
  g_navTree.markupsNodeFilled = true;
  // These pointers lead into the markup cache, so nothing in this function may refresh or clear it
  // before they are used.
  std::vector<const MarkupEntry*> aside;
  for (const MarkupEntry& markup : markups) {
    const int anchorIndex = FindMarkupAnchor(g_navTree.anchors, markup);
    if (anchorIndex < 0) {
      aside.push_back(&markup);
      continue;
    }
    HTREEITEM anchor = g_navTree.anchors[static_cast<size_t>(anchorIndex)].item;
    // The markup goes after the last child at or above it, which places it among child bookmarks
    // and earlier markups. With no such child it comes first.
    HTREEITEM after = TVI_FIRST;
    for (HTREEITEM child = Child(anchor); child; child = Next(child))
      if (ChildLiesAtOrAbove(ItemParam(child), markup)) after = child;
    InsertMarkupTreeItem(anchor, markup, after);
    // Opens the anchor and its ancestors, so that the markup shows however deep it lies.
    for (HTREEITEM item = anchor; item; item = TreeView_GetParent(Tree(), item)) Expand(item);
  }
  if (aside.empty()) return;
  if (g_navTree.anchors.empty()) {
    g_navTree.markupsNode = InsertItem(TVI_ROOT, TVI_LAST, L"Markups", -1);
    for (const MarkupEntry* markup : aside)
      InsertMarkupTreeItem(g_navTree.markupsNode, *markup, TVI_LAST);
    Expand(g_navTree.markupsNode);
    return;
  }
  // These markups come before the first usable bookmark position, so they go to the top of the
  // tree. Chaining each one after the last keeps their order; TVI_FIRST every time would reverse
  // it.
  HTREEITEM after = TVI_FIRST;
  for (const MarkupEntry* markup : aside) after = InsertMarkupTreeItem(TVI_ROOT, *markup, after);
}

void PaintSwatch(const NMTVCUSTOMDRAW* draw, const NavTreeItem& record) {
  RECT text = {};
  if (!TreeView_GetItemRect(Tree(), reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec), &text,
                            TRUE))
    return;
  const int mid = (text.top + text.bottom) / 2;
  // A square of 9 pixels in the gap left of the label. Text starting at x = 40 in a row from 0 to
  // 16 gives mid 8 and a swatch from (27, 4) to (36, 13).
  RECT swatch = {text.left - 13, mid - 4, text.left - 4, mid + 5};
  HDC dc = draw->nmcd.hdc;
  if (record.subtype == kMarkupStrikeOut) {
    FillRect(dc, &swatch, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FrameRect(dc, &swatch, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, swatch.left + 1, mid, nullptr);
    LineTo(dc, swatch.right - 1, mid);
    // The pen must be out of the device context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
  } else {
    HBRUSH brush = CreateSolidBrush(record.color);
    FillRect(dc, &swatch, brush);
    DeleteObject(brush);
    FrameRect(dc, &swatch, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  }
}

// The control asks step by step: the first answer requests notices for each item, the second one
// after the item is drawn. Painting the swatch only then keeps the control from drawing over it.
LRESULT OnCustomDraw(const NMTVCUSTOMDRAW* draw) {
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      return CDRF_NOTIFYPOSTPAINT;
    case CDDS_ITEMPOSTPAINT: {
      const LPARAM index = draw->nmcd.lItemlParam;
      if (index >= 0 && index < static_cast<LPARAM>(g_navTree.items.size()) &&
          g_navTree.items[static_cast<size_t>(index)].kind == NAV_ITEM_MARKUP)
        PaintSwatch(draw, g_navTree.items[static_cast<size_t>(index)]);
      return 0;
    }
  }
  return 0;
}

void OnClick() {
  // The click notice carries no position, so the pointer's is used.
  POINT point;
  GetCursorPos(&point);
  ScreenToClient(Tree(), &point);
  TVHITTESTINFO hit = {};
  hit.pt = point;
  HTREEITEM item = reinterpret_cast<HTREEITEM>(
      SendMessageW(Tree(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  // A click on the button or the indent only expands or collapses.
  if (!item || !(hit.flags & TVHT_ONITEMLABEL)) return;
  GoToBookmarksTreeItem(static_cast<int>(ItemParam(item)));
}

void PositionBookmarkTarget(int pane, double y) {
  PaneState& state = g_app.panes[pane];
  int width = 0, height = 0;
  {
    RECT rect;
    GetPaneRect(&rect, pane);
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
  }
  // Which way the page's top points on screen depends on the rotations;
  // the transforms know.
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Two points one unit apart show which way the page's top points. Unrotated, y + 1 lies higher
  // on screen and dy is negative, so the target is 24 from the top edge: with y0 = 300, panY
  // changes by -276. After a quarter turn the difference is mostly in dx, and panX moves instead.
  PagePointToPane(pane, 0, y, &x0, &y0);
  PagePointToPane(pane, 0, y + 1, &x1, &y1);
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  if (std::abs(dy) >= std::abs(dx)) {
    const double target = dy <= 0 ? kBookmarkTopOffset : height - kBookmarkTopOffset;
    state.panY = static_cast<float>(state.panY + (target - y0));
  } else {
    const double target = dx >= 0 ? width - kBookmarkTopOffset : kBookmarkTopOffset;
    state.panX = static_cast<float>(state.panX + (target - x0));
  }
  // Comes last because the new offset may lie beyond the allowed range; the target can then end up
  // elsewhere than 24 pixels from the edge.
  ClampPanOffsets(pane);
}

}  // namespace

std::vector<OutlineEntry> ReadOutline(FPDF_DOCUMENT document) {
  std::vector<OutlineEntry> out;
  if (!document) return out;
  std::unordered_set<const void*> visited;
  // A null bookmark asks PDFium for the first top-level item.
  WalkOutline(document, FPDFBookmark_GetFirstChild(document, nullptr), 0, visited, out);
  return out;
}

std::wstring TruncateToWords(const std::wstring& text, int n) {
  std::wstring result;
  int words = 0;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSeparator(text[i])) ++i;
    if (i >= text.size()) break;
    size_t end = i;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    // Dots are added only when another word follows: with n = 2, "one two three" becomes "one
    // two..." while "one two" stays as it is. Runs of separators shrink to one space.
    if (words == n) {
      result += L"...";
      break;
    }
    if (words > 0) result += L' ';
    result.append(text, i, end - i);
    ++words;
    i = end;
  }
  return result;
}

std::wstring MarkupItemLabel(const MarkupEntry& markup) {
  std::wstring label = TruncateToWords(markup.text, 5);
  if (!label.empty()) return label;
  label = markup.subtype == kMarkupStrikeOut ? L"Strikeout (p." : L"Highlight (p.";
  // Pages count from 0 inside and from 1 in labels, so a highlight without text on page 4 reads
  // "Highlight (p.5)".
  return label + std::to_wstring(markup.page + 1) + L")";
}

int FindMarkupAnchor(const std::vector<BookmarkAnchor>& anchors, const MarkupEntry& markup) {
  int best = -1;
  for (size_t i = 0; i < anchors.size(); ++i) {
    const BookmarkAnchor& a = anchors[i];
    if (a.pageIndex < 0) continue;
    const bool above =
        a.pageIndex < markup.page || (a.pageIndex == markup.page && a.y >= markup.top);
    if (!above) continue;
    if (best < 0) {
      best = static_cast<int>(i);
      continue;
    }
    const BookmarkAnchor& b = anchors[static_cast<size_t>(best)];
    // The nearest anchor before the markup wins: the highest page, then the lowest y, then the
    // later one on a tie. For a markup on page 2 with top 500, anchors on page 2 at 700 and 600
    // qualify and 600 is taken; one at 400 lies below it.
    if (a.pageIndex > b.pageIndex || (a.pageIndex == b.pageIndex && a.y <= b.y))
      best = static_cast<int>(i);
  }
  return best;
}

const std::vector<MarkupEntry>& GetCachedMarkups(FPDF_DOCUMENT document) {
  NavTreeState& s = g_navTree;
  const uint64_t serial = GetDocumentSerial(document);
  // The serial is compared as well as the handle, since a handle value alone may be reused by a
  // later document. The returned reference shows the new contents after a refresh, so callers
  // should not hold on to it.
  if (!s.cacheValid || s.cacheDocument != document || s.cacheSerial != serial) {
    CollectMarkups(document, s.cache);
    s.cacheDocument = document;
    s.cacheSerial = serial;
    s.cacheValid = true;
  }
  return s.cache;
}

void RebuildBookmarksTree() {
  if (!Tree()) return;
  NavTreeState& s = g_navTree;
  // Must be set before the deletion, which can report selection changes while the old records are
  // still there. Redrawing stays off until the new items are in.
  s.rebuilding = true;
  SendMessageW(Tree(), WM_SETREDRAW, FALSE, 0);
  SendMessageW(Tree(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  s.items.clear();
  s.anchors.clear();
  s.markupsNode = nullptr;
  s.markupsNodeFilled = false;
  FPDF_DOCUMENT document = ActiveTreeDocument();
  if (document) {
    const std::vector<OutlineEntry> outline = ReadOutline(document);
    if (g_settings.markupsUnderBookmarks) {
      InsertOutlineItems(TVI_ROOT, outline);
      InsertMarkupsUnderBookmarks();
    } else {
      HTREEITEM bookmarks = InsertItem(TVI_ROOT, TVI_LAST, L"Bookmarks", -1);
      if (outline.empty())
        InsertItem(bookmarks, TVI_LAST, L"(no bookmarks)", -1);
      else
        InsertOutlineItems(bookmarks, outline);
      Expand(bookmarks);
      // Markups are not collected here; the node only announces children until it is first
      // expanded.
      s.markupsNode = InsertItem(TVI_ROOT, TVI_LAST, L"Markups", -1, true);
    }
  }
  SendMessageW(Tree(), WM_SETREDRAW, TRUE, 0);
  InvalidateRect(Tree(), nullptr, TRUE);
  s.rebuilding = false;
}

void ShiftCachedMarkupsAfterPageDelete(FPDF_DOCUMENT document, int32_t page) {
  NavTreeState& s = g_navTree;
  if (!s.cacheValid || s.cacheDocument != document ||
      s.cacheSerial != GetDocumentSerial(document)) {
    InvalidateMarkupList();
    return;
  }
  // Saves collecting the markups again. If page 3 goes, its markups are dropped, those on page 5
  // move to 4 and those on page 2 stay. Only the cache changes on this path; the tree is not
  // rebuilt.
  std::erase_if(s.cache, [page](const MarkupEntry& markup) { return markup.page == page; });
  for (MarkupEntry& markup : s.cache)
    if (markup.page > page) --markup.page;
}

void InvalidateMarkupList() {
  NavTreeState& s = g_navTree;
  s.cache.clear();
  s.cacheDocument = nullptr;
  s.cacheSerial = 0;
  s.cacheValid = false;
  // Markups placed among the bookmarks cannot be replaced alone, so the whole tree is rebuilt. A
  // separate node is refilled only if it was filled before; otherwise its first expansion reads
  // the new list.
  if (g_settings.markupsUnderBookmarks) {
    RebuildBookmarksTree();
  } else if (s.markupsNodeFilled && s.markupsNode) {
    FillMarkupsNode();
  }
}

void GoToBookmarksTreeItem(int index) {
  if (index < 0 || index >= static_cast<int>(g_navTree.items.size())) return;
  // A copy, so the record stays usable even if the calls below change g_navTree.items.
  const NavTreeItem record = g_navTree.items[static_cast<size_t>(index)];
  if (record.pageIndex < 0) return;
  const int pane =
      (g_app.viewMode == ViewSinglePage || g_app.viewMode == ViewBook) ? 0 : g_app.activePane;
  if (record.pageIndex != g_app.panes[pane].currentPage) {
    // Recorded before GoToPage, while the pane still shows the view to come back to. A move within
    // the same page is not recorded.
    PushLinkHistory(pane);
    GoToPage(pane, record.pageIndex, 0);
  }
  if (record.kind == NAV_ITEM_BOOKMARK) {
    if (!record.hasY) return;
    PositionBookmarkTarget(pane, record.y);
  } else {
    if (!record.hasRect) return;
    ScrollPageRectIntoView(pane, record.left, record.bottom, record.right, record.top);
  }
  RepaintFrame(false);
}

void ToggleMarkupGrouping() {
  // The setting must change first, as RebuildBookmarksTree reads it to choose the layout. The
  // markup cache is kept.
  ChangeSetting(SettingId::NavigationMarkupsUnderBookmarks, !g_settings.markupsUnderBookmarks);
  SaveAllSettings();
  RebuildBookmarksTree();
}

void CreateBookmarksPanel(HWND frame, HINSTANCE instance, int headerId, int treeId) {
  g_app.bookmarksHeader = CreatePanelHeaderLabel(frame, instance, L" Bookmarks", headerId);
  g_app.bookmarksTree =
      CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                      WS_CHILD | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                          TVS_SHOWSELALWAYS | TVS_TRACKSELECT | TVS_INFOTIP,
                      0, 0, g_app.leftPanelWidth, 600, frame,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(treeId)), instance, nullptr);
  // The frame's handle travels as the subclass data, so the procedure can pass keys on to it.
  if (g_app.bookmarksTree)
    SetWindowSubclass(g_app.bookmarksTree, BookmarksTreeSubclassProc, 1,
                      reinterpret_cast<DWORD_PTR>(frame));
}

bool OnNavTreeNotify(const NMHDR* header, LRESULT* result) {
  if (!header || !Tree() || header->hwndFrom != Tree()) return false;
  *result = 0;
  switch (header->code) {
    case TVN_SELCHANGEDW: {
      const NMTREEVIEWW* change = reinterpret_cast<const NMTREEVIEWW*>(header);
      // Deleting the selected item during a rebuild reports a new selection.
      if (g_navTree.rebuilding || !change->itemNew.hItem) return true;
      GoToBookmarksTreeItem(static_cast<int>(change->itemNew.lParam));
      return true;
    }
    // Clicking the item already selected brings no selection change, so this notice is what lets
    // it navigate again.
    case NM_CLICK:
      OnClick();
      return true;
    case TVN_ITEMEXPANDINGW: {
      const NMTREEVIEWW* expand = reinterpret_cast<const NMTREEVIEWW*>(header);
      if (expand->itemNew.hItem && expand->itemNew.hItem == g_navTree.markupsNode &&
          !g_navTree.markupsNodeFilled) {
        // Set before filling, so the node is filled once; later changes come through
        // InvalidateMarkupList.
        g_navTree.markupsNodeFilled = true;
        FillMarkupsNode();
      }
      // The result stays 0, which lets the expansion go on; a nonzero one would stop it.
      return true;
    }
    case TVN_GETINFOTIPW: {
      NMTVGETINFOTIPW* tip = reinterpret_cast<NMTVGETINFOTIPW*>(const_cast<NMHDR*>(header));
      const LPARAM index = tip->lParam;
      if (index < 0 || index >= static_cast<LPARAM>(g_navTree.items.size())) return true;
      const std::wstring& text = g_navTree.items[static_cast<size_t>(index)].tooltip;
      if (text.empty() || !tip->pszText || tip->cchTextMax <= 0) return true;
      // cchTextMax includes the NUL: a buffer of 80 takes at most 79 characters of the tooltip.
      const size_t n = std::min(text.size(), static_cast<size_t>(tip->cchTextMax - 1));
      std::wmemcpy(tip->pszText, text.data(), n);
      tip->pszText[n] = L'\0';
      return true;
    }
    case NM_CUSTOMDRAW:
      *result = OnCustomDraw(reinterpret_cast<const NMTVCUSTOMDRAW*>(header));
      return true;
  }
  return false;
}

LRESULT CALLBACK BookmarksTreeSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR, DWORD_PTR frame) {
  switch (message) {
    case WM_KEYDOWN: {
      const bool ctrl = GetKeyState(VK_CONTROL) < 0;
      switch (wParam) {
        case VK_PRIOR:
        case VK_NEXT:
        case VK_END:
        case VK_HOME:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
          // Plain arrows, Home, End and the page keys stay with the tree. With Ctrl held they go
          // to the frame, as other keys do with or without it.
          if (!ctrl) break;
          [[fallthrough]];
        default:
          SendMessageW(reinterpret_cast<HWND>(frame), WM_KEYDOWN, wParam, lParam);
          return 0;
      }
      break;
    }
    case WM_CHAR:
      // Swallowed so that typed characters do not start the tree view's own search by name.
      return 0;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}
