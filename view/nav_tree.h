// The navigation tree of the bookmarks panel: the active document's outline
// and its markups, either as a separate "Markups" root beside "Bookmarks"
// or each markup hung under the nearest bookmark at or above it. Selecting
// or clicking an item shows its target in the pane. UI thread only.
#ifndef BRIMVALE_VIEW_NAV_TREE_H_
#define BRIMVALE_VIEW_NAV_TREE_H_

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "annotations/markups.h"
#include "fpdfview.h"

enum NavItemKind : int32_t {
  NAV_ITEM_BOOKMARK = 0,
  NAV_ITEM_MARKUP = 1,
  NAV_ITEM_NOTE = 2,  // the note under a markup
};

// The record behind a tree item; the item's lParam is its index in
// g_navTree.items (roots and placeholders carry -1).
struct NavTreeItem {
  int32_t kind = NAV_ITEM_BOOKMARK;
  int32_t pageIndex = -1;  // -1: a bookmark without destination
  int32_t subtype = 0;     // markup: 9 or 12
  COLORREF color = 0;      // markup
  bool hasRect = false;    // markup and note
  double left = 0, top = 0, right = 0, bottom = 0;
  bool hasY = false;  // bookmark: the destination gives a vertical position
  double y = 0;
  std::wstring tooltip;  // the item's info tip; empty for bookmarks
};

// The position of one outline item; y is kNoBookmarkY without a vertical
// position.
constexpr double kNoBookmarkY = 1e18;
struct BookmarkAnchor {
  int32_t pageIndex = -1;
  double y = kNoBookmarkY;
  HTREEITEM item = nullptr;
};

// One outline item read from a document, in depth-first order.
struct OutlineEntry {
  std::wstring title;  // "(untitled)" for an empty title
  int32_t depth = 0;   // 0 at the top level
  int32_t pageIndex = -1;
  bool hasY = false;
  double y = 0;
};

// Limits of the outline walk: a deeper or longer outline is cut there.
constexpr int kMaxOutlineDepth = 64;
constexpr size_t kMaxOutlineItems = 20000;

struct NavTreeState {
  std::vector<NavTreeItem> items;
  std::vector<BookmarkAnchor> anchors;  // outline order
  HTREEITEM markupsNode = nullptr;      // the "Markups" root, null when none
  bool markupsNodeFilled = false;
  bool rebuilding = false;  // items are being deleted or inserted
  // The markups of cacheDocument as loaded under cacheSerial; cacheValid
  // clear means stale.
  std::vector<MarkupEntry> cache;
  FPDF_DOCUMENT cacheDocument = nullptr;
  uint64_t cacheSerial = 0;
  bool cacheValid = false;
};
extern NavTreeState g_navTree;

// Reads the outline of document depth first. Each item is visited once
// (a /First or /Next chain that loops back ends there), at most
// kMaxOutlineDepth levels and kMaxOutlineItems items.
std::vector<OutlineEntry> ReadOutline(FPDF_DOCUMENT document);

// The first n words of text joined by single spaces, "..." after the n-th
// when more follow. Words are runs of characters other than tab, line
// feed, carriage return and space.
std::wstring TruncateToWords(const std::wstring& text, int n);
// The label of a markup item: its first five words, or "Highlight (p.N)" /
// "Strikeout (p.N)" when it covers no text.
std::wstring MarkupItemLabel(const MarkupEntry& markup);

// The anchor a grouped markup hangs under: the index into anchors of the
// bookmark at or above it (greatest page, then smallest y, then the later
// one), or -1 when none lies at or above it.
int FindMarkupAnchor(const std::vector<BookmarkAnchor>& anchors, const MarkupEntry& markup);

// The markups of document, collected once and reused until
// InvalidateMarkupList or until another document (or the same handle
// after a reload) is asked for.
const std::vector<MarkupEntry>& GetCachedMarkups(FPDF_DOCUMENT document);

// Empties and refills the tree from the active document.
void RebuildBookmarksTree();
// A markup, note, page or annotation changed: drops the cached markups
// and refreshes the tree. DocumentContentChanged calls it for every change
// of a document's content.
void InvalidateMarkupList();
// Page was deleted from document: the cached markups of its other pages
// follow them without the document read again (the caller rebuilds the
// tree); without a current cache of document, InvalidateMarkupList.
void ShiftCachedMarkupsAfterPageDelete(FPDF_DOCUMENT document, int32_t page);
// Shows the target of record index in the pane: pane 0 in Single Page and
// Book, else the active pane. Nothing for an unknown index or a record
// without a page.
void GoToBookmarksTreeItem(int index);
// View > Group Markups under Bookmarks.
void ToggleMarkupGrouping();

// Creates the bookmarks header and tree as hidden children of frame, with
// the control ids the frame gives them.
void CreateBookmarksPanel(HWND frame, HINSTANCE instance, int headerId, int treeId);
// WM_NOTIFY from the tree: true when handled, with the answer in result.
bool OnNavTreeNotify(const NMHDR* header, LRESULT* result);
LRESULT CALLBACK BookmarksTreeSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR id, DWORD_PTR frame);

#endif  // BRIMVALE_VIEW_NAV_TREE_H_
