// The navigation tree in a real tree view: its two modes over a document
// with bookmarks and markups on several pages, the item labels, navigation
// by selection, and the note tooltip's key.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "annotations/markups.h"
#include "document/app_state.h"
#include "fpdf_edit.h"
#include "view/reading_fixture.h"
#include "settings/settings.h"
#include "support/pdf_fixtures.h"
#include "support/test_window.h"
#include "view/nav_tree.h"

namespace {

using reading_test::ReadingTest;

// A tree view reports to its parent through WM_NOTIFY, so this procedure connects the real control
// to OnNavTreeNotify. The control sends its notifications synchronously: when TreeView_SelectItem
// or TreeView_Expand returns, the handler has already run, and the tests can check its effect
// without pumping messages. A notification the handler declines goes on to DefWindowProcW.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    LRESULT result = 0;
    if (OnNavTreeNotify(reinterpret_cast<const NMHDR*>(lParam), &result)) return result;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A highlight 30 points high whose upper edge is at top, in page points with y growing upwards:
// Highlight(760) covers 730 to 760 and so the line with its baseline at 740. The quad lists the
// two upper corners first, then the two lower ones. Extra entries such as /Contents go inside the
// dictionary as they stand.
std::string Highlight(double top, const std::string& extra = {}) {
  const std::string t = std::to_string(top);
  const std::string b = std::to_string(top - 30);
  return "<< /Type /Annot /Subtype /Highlight /Rect [60 " + b + " 560 " + t + "] /QuadPoints [60 " +
         t + " 560 " + t + " 60 " + b + " 560 " + b + "] /C [1 1 0] " + extra + " >>";
}

// Three pages. Page 1: "Top line words" at 740 (marked), "Middle of the
// first page" at 590 (marked, with a six-word note). Page 2: "Second page
// text" at 290 (struck out). Page 3: seven words at 700 (marked). The
// outline: "Intro" to page 1 at 700 with the child "Details" at 400,
// "Chapter 2" to page 2 at 500 (FitH), and "Loose" without destination.
std::string TreeFixturePdf() {
  using fixtures::ShowText;
  // An object's number is its position in this list plus one, and the references are written out
  // by hand, so inserting an object anywhere but at the end breaks them. These three are objects 1
  // to 3.
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R /Outlines 10 0 R >>",
      "<< /Type /Pages /Kids [4 0 R 6 0 R 8 0 R] /Count 3 >>",
      fixtures::HelveticaFontObject(),
  };
  const std::string contents[3] = {
      ShowText("Top line words", 72, 740, 20) + ShowText("Middle of the first page", 72, 590, 20),
      ShowText("Second page text", 72, 290, 20),
      ShowText("one two three four five six seven", 72, 700, 20),
  };
  const std::string annots[3] = {"[14 0 R 15 0 R]", "[16 0 R]", "[17 0 R]"};
  // Page k becomes object 4 + 2k and its content stream 5 + 2k, which holds only while the two are
  // pushed in this order. The loop fills objects 4 to 9, so the outline starts at 10.
  for (int k = 0; k < 3; ++k) {
    objects.push_back(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font "
        "<< /F1 3 0 R >> >> /Contents " +
        std::to_string(5 + 2 * k) + " 0 R /Annots " + annots[k] + " >>");
    objects.push_back(fixtures::StreamObject(contents[k]));
  }
  objects.push_back("<< /Type /Outlines /First 11 0 R /Last 13 0 R >>");  // 10
  objects.push_back(
      "<< /Title (Intro) /Parent 10 0 R /Next 12 0 R /First 18 0 R /Last 18 0 R /Dest [4 0 R "
      "/XYZ 0 700 0] >>");  // 11
  objects.push_back(
      "<< /Title (Chapter 2) /Parent 10 0 R /Prev 11 0 R /Next 13 0 R /Dest [6 0 R /FitH 500] "
      ">>");                                                                     // 12
  objects.push_back("<< /Title (Loose) /Parent 10 0 R /Prev 12 0 R >>");         // 13
  objects.push_back(Highlight(760));                                             // 14
  objects.push_back(Highlight(610, "/Contents (one two three four five six)"));  // 15
  objects.push_back(
      "<< /Type /Annot /Subtype /StrikeOut /Rect [60 280 560 310] /QuadPoints [60 310 560 310 60 "
      "280 560 280] /C [1 0 0] >>");                                                      // 16
  objects.push_back(Highlight(720));                                                      // 17
  // The child of "Intro" comes last in the list, as object 18, which leaves the annotations at 14
  // to 17 where the pages' /Annots arrays expect them.
  objects.push_back("<< /Title (Details) /Parent 11 0 R /Dest [4 0 R /XYZ 0 400 0] >>");  // 18
  return fixtures::BuildPdf(objects);
}

class NavTreeWindowTest : public ReadingTest {
 protected:
  // The base class resets the application state first; then the tree is created and published in
  // g_app, and the document is shown last, with the tree already in place.
  void SetUp() override {
    ReadingTest::SetUp();
    parent_ =
        brimvale_test::MakeTestPopup(L"BrimvaleTestTreeParent", ParentProc, 300, 600, WS_VISIBLE);
    ASSERT_NE(parent_, nullptr);
    g_app.bookmarksTree =
        CreateWindowExW(0, WC_TREEVIEWW, L"",
                        WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                            TVS_SHOWSELALWAYS | TVS_INFOTIP,
                        0, 0, 300, 600, parent_, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(g_app.bookmarksTree, nullptr);
    Show(TreeFixturePdf());
  }
  // Destroying the parent destroys the tree with it, so the handle in g_app is cleared next. That
  // has to come before InvalidateMarkupList, which refills the "Markups" node of a live tree.
  // Resetting g_navTree keeps flags such as markupsNodeFilled from reaching the next test.
  void TearDown() override {
    DestroyWindow(parent_);
    g_app.bookmarksTree = nullptr;
    InvalidateMarkupList();
    g_navTree = NavTreeState();
    ReadingTest::TearDown();
  }
  HWND tree() const { return g_app.bookmarksTree; }

  // The buffer starts zeroed, so an item that can't be read gives an empty label.
  std::wstring Label(HTREEITEM item) const {
    wchar_t text[128] = {};
    TVITEMW data = {};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = text;
    data.cchTextMax = 128;
    TreeView_GetItem(tree(), &data);
    return text;
  }
  bool Expanded(HTREEITEM item) const {
    return (TreeView_GetItemState(tree(), item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
  }
  // The tree as "label[+ when expanded]{children}", siblings joined by ", ".
  std::wstring Describe(HTREEITEM first) const {
    std::wstring out;
    for (HTREEITEM item = first; item; item = TreeView_GetNextSibling(tree(), item)) {
      if (!out.empty()) out += L", ";
      out += Label(item);
      HTREEITEM child = TreeView_GetChild(tree(), item);
      if (child) out += (Expanded(item) ? L"+{" : L"{") + Describe(child) + L"}";
    }
    return out;
  }
  std::wstring Describe() const { return Describe(TreeView_GetRoot(tree())); }
  // Searches depth first, an item before its children and these before its next sibling, and
  // returns the first item whose whole label is equal: "Top" does not find "Top line words". A
  // null first item ends the recursion with nullptr.
  HTREEITEM Find(HTREEITEM first, const std::wstring& label) const {
    for (HTREEITEM item = first; item; item = TreeView_GetNextSibling(tree(), item)) {
      if (Label(item) == label) return item;
      if (HTREEITEM found = Find(TreeView_GetChild(tree(), item), label)) return found;
    }
    return nullptr;
  }
  HTREEITEM Find(const std::wstring& label) const { return Find(TreeView_GetRoot(tree()), label); }
  // Asks for the tip as the control would, with the item's own lParam in the request. The buffer
  // starts as "unchanged", so a handler that writes nothing can be told from one that writes an
  // empty tip.
  std::wstring InfoTip(HTREEITEM item) const {
    wchar_t buffer[64] = L"unchanged";
    NMTVGETINFOTIPW tip = {};
    tip.hdr.hwndFrom = tree();
    tip.hdr.code = TVN_GETINFOTIPW;
    tip.hItem = item;
    tip.pszText = buffer;
    tip.cchTextMax = 64;
    TVITEMW data = {};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    TreeView_GetItem(tree(), &data);
    tip.lParam = data.lParam;
    LRESULT result = 0;
    OnNavTreeNotify(&tip.hdr, &result);
    return buffer;
  }

  HWND parent_ = nullptr;
};

TEST_F(NavTreeWindowTest, GroupedModeHangsMarkupsUnderTheirBookmarks) {
  g_settings.markupsUnderBookmarks = true;
  RebuildBookmarksTree();
  // A markup hangs under the last bookmark at or before its place. "Top line words" lies above the
  // 700 of "Intro" and stays at the root; the mark at 610 falls between 700 and 400, so it goes
  // under "Intro" before "Details". Page 3 has no bookmark of its own, and its markup joins
  // "Chapter 2".
  EXPECT_EQ(Describe(),
            L"Top line words, "
            L"Intro+{Middle of the first page+{one two three four five six}, Details}, "
            L"Chapter 2+{Second page text, one two three four five...}, Loose");
  // The label is cut after five words, while the tip gives all seven.
  EXPECT_EQ(InfoTip(Find(L"one two three four five...")), L"one two three four five six seven");
  EXPECT_EQ(InfoTip(Find(L"Intro")), L"unchanged");  // bookmarks carry no tip
}

TEST_F(NavTreeWindowTest, SeparateModeFillsMarkupsOnFirstExpansion) {
  g_settings.markupsUnderBookmarks = false;
  RebuildBookmarksTree();
  HTREEITEM markups = Find(L"Markups");
  ASSERT_NE(markups, nullptr);
  // Before it is expanded the node has no children, and the flag agrees.
  EXPECT_EQ(TreeView_GetChild(tree(), markups), nullptr);
  EXPECT_FALSE(g_navTree.markupsNodeFilled);
  EXPECT_EQ(Describe(), L"Bookmarks+{Intro{Details}, Chapter 2, Loose}, Markups");
  TreeView_Expand(tree(), markups, TVE_EXPAND);
  EXPECT_TRUE(g_navTree.markupsNodeFilled);
  EXPECT_EQ(Describe(TreeView_GetChild(tree(), markups)),
            L"Top line words, Middle of the first page+{one two three four five six}, "
            L"Second page text, one two three four five...");

  // A new markup shows at once in a filled list.
  g_app.selection = TextSelection{true, 0, 0, 2, false};
  // The selection runs from character 0 to character 2 inclusive, which is "Top" on the first
  // page.
  HighlightSelection();
  EXPECT_NE(Find(L"Top"), nullptr);
}

// After a page is deleted the kept markups follow their pages: the same
// list as the document's markups read afresh, and the tree shows it.
TEST_F(NavTreeWindowTest, DeletingAPageShiftsTheKeptMarkups) {
  g_settings.markupsUnderBookmarks = false;
  RebuildBookmarksTree();
  FPDF_DOCUMENT document = g_app.document;
  ASSERT_NE(document, nullptr);
  // An empty list would let the comparison below pass without testing the shift.
  ASSERT_FALSE(GetCachedMarkups(document).empty());
  FPDFPage_Delete(document, 0);
  // The shift follows the deletion and gets the same page index. Markups of page 0 drop out, and
  // those of pages 1 and 2 move to 0 and 1.
  ShiftCachedMarkupsAfterPageDelete(document, 0);
  std::vector<MarkupEntry> fresh;
  CollectMarkups(document, fresh);
  const std::vector<MarkupEntry>& kept = GetCachedMarkups(document);
  // The sizes must agree before the loop may index both lists.
  ASSERT_EQ(kept.size(), fresh.size());
  for (size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(kept[i].page, fresh[i].page) << i;
    EXPECT_EQ(kept[i].text, fresh[i].text) << i;
    EXPECT_EQ(kept[i].top, fresh[i].top) << i;
  }
  RebuildBookmarksTree();
  HTREEITEM markups = Find(L"Markups");
  ASSERT_NE(markups, nullptr);
  TreeView_Expand(tree(), markups, TVE_EXPAND);
  EXPECT_EQ(Describe(TreeView_GetChild(tree(), markups)),
            L"Second page text, one two three four five...");
}

TEST_F(NavTreeWindowTest, EmptyDocumentsShowTheirPlaceholders) {
  // The page is closed before its document is let go, the order PDFium requires.
  ClosePanePage(0);
  EmptySharedSlot();
  ShowBlank(1);
  g_settings.markupsUnderBookmarks = false;
  RebuildBookmarksTree();
  TreeView_Expand(tree(), Find(L"Markups"), TVE_EXPAND);
  EXPECT_EQ(Describe(), L"Bookmarks+{(no bookmarks)}, Markups+{(no markups)}");
  g_settings.markupsUnderBookmarks = true;
  RebuildBookmarksTree();
  // The placeholders belong to the separate mode; grouped mode leaves the tree empty.
  EXPECT_EQ(Describe(), L"");
}

TEST_F(NavTreeWindowTest, SelectingNavigatesButARebuildDoesNot) {
  g_settings.markupsUnderBookmarks = true;
  RebuildBookmarksTree();
  ASSERT_EQ(g_app.panes[0].currentPage, 0);
  // Pages count from 0, so "Chapter 2" leads to index 1, and the jump adds one entry to the back
  // history.
  TreeView_SelectItem(tree(), Find(L"Chapter 2"));
  EXPECT_EQ(g_app.panes[0].currentPage, 1);
  EXPECT_EQ(g_app.panes[0].backHistory.size(), 1u);
  TreeView_SelectItem(tree(), Find(L"one two three four five..."));
  EXPECT_EQ(g_app.panes[0].currentPage, 2);
  TreeView_SelectItem(tree(), Find(L"Loose"));  // no destination: stays
  EXPECT_EQ(g_app.panes[0].currentPage, 2);

  // Deleting the selected item makes the control report a new selection.
  for (const wchar_t* label : {L"Chapter 2", L"Intro", L"Top line words"}) {
    SCOPED_TRACE(label);
    TreeView_SelectItem(tree(), Find(label));
    // Selecting has just moved to page 0 or 1. Going to page 2 afterwards makes any navigation
    // caused by the rebuild visible.
    GoToPage(0, 2, 0);
    RebuildBookmarksTree();
    EXPECT_EQ(g_app.panes[0].currentPage, 2);
  }
  // A selection change to no item (as a deletion reports it on Windows)
  // does not navigate, whatever its lParam says.
  NMTREEVIEWW change = {};
  change.hdr.hwndFrom = tree();
  change.hdr.code = TVN_SELCHANGEDW;
  change.itemNew.hItem = nullptr;
  change.itemNew.lParam = 0;
  LRESULT result = 0;
  // The notification still counts as handled.
  EXPECT_TRUE(OnNavTreeNotify(&change.hdr, &result));
  EXPECT_EQ(g_app.panes[0].currentPage, 2);
}

TEST_F(NavTreeWindowTest, RefillingTheMarkupsDoesNotNavigate) {
  // Deleting the markups one by one moves the selection from the selected
  // one down the list (pages 0, 1, 2) and then to the node.
  g_settings.markupsUnderBookmarks = false;
  RebuildBookmarksTree();
  TreeView_Expand(tree(), Find(L"Markups"), TVE_EXPAND);
  for (const wchar_t* label : {L"Top line words", L"Middle of the first page"}) {
    SCOPED_TRACE(label);
    HTREEITEM item = Find(label);
    ASSERT_NE(item, nullptr);
    TreeView_SelectItem(tree(), item);
    ASSERT_EQ(g_app.panes[0].currentPage, 0);
    // Page 1 differs from page 0, where both labels lead.
    GoToPage(0, 1, 0);
    // Counted after the move, so that a refill which navigates away and back would still show as
    // extra history.
    const size_t back = g_app.panes[0].backHistory.size();
    InvalidateMarkupList();
    // The refill replaces the items, so the label is looked up again instead of reusing the old
    // handle.
    ASSERT_NE(Find(label), nullptr) << "the node was filled again";
    EXPECT_EQ(g_app.panes[0].currentPage, 1);
    EXPECT_EQ(g_app.panes[0].backHistory.size(), back);
  }
}

TEST_F(NavTreeWindowTest, AClickNavigatesOnlyOnAnItemsLabel) {
  g_settings.markupsUnderBookmarks = true;
  RebuildBookmarksTree();
  HTREEITEM chapter = Find(L"Chapter 2");
  ASSERT_NE(chapter, nullptr);
  RECT label = {};
  // TRUE asks for the rectangle of the text alone, in the tree's client coordinates.
  ASSERT_TRUE(TreeView_GetItemRect(tree(), chapter, &label, TRUE));
  // NM_CLICK carries no position in its NMHDR, so the real cursor is placed first, in screen
  // coordinates. The notification is handed over directly and the control's selection does not
  // change, so a jump here comes from the click alone. A failed assertion leaves only this lambda,
  // not the test.
  auto clickAt = [&](int x, int y) {
    POINT point = {x, y};
    ClientToScreen(tree(), &point);
    ASSERT_TRUE(SetCursorPos(point.x, point.y));
    NMHDR click = {tree(), 0, static_cast<UINT>(NM_CLICK)};
    LRESULT result = 0;
    OnNavTreeNotify(&click, &result);
  };
  const int middle = (label.top + label.bottom) / 2;
  // Left of the label, on the item's button: it only expands or collapses.
  clickAt(label.left - 12, middle);
  EXPECT_EQ(g_app.panes[0].currentPage, 0);
  clickAt((label.left + label.right) / 2, middle);
  EXPECT_EQ(g_app.panes[0].currentPage, 1);
  // Clicking it again after moving away jumps again.
  GoToPage(0, 0, 0);
  clickAt((label.left + label.right) / 2, middle);
  EXPECT_EQ(g_app.panes[0].currentPage, 1);
}

TEST_F(NavTreeWindowTest, BookmarkOnARotatedPageLandsNearThePageTopsEdge) {
  g_settings.markupsUnderBookmarks = true;
  RebuildBookmarksTree();
  SetPaneZoomMode(0, ZoomActualSize);
  struct Case {
    int rotation;
    bool horizontal;  // the page's top is on the right (1) or left (3)
    double edge;      // the pane coordinate the target should reach
  };
  RECT rect;
  GetPaneRect(&rect, 0);
  const double width = rect.right - rect.left;
  // The target should land 24 pixels inside the edge where the page's top lies. In a pane 1000
  // wide, that is y = 24 unrotated, x = 976 for rotation 1 and x = 24 for rotation 3.
  const Case cases[] = {{0, false, 24}, {1, true, width - 24}, {3, true, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    g_app.panes[0].viewRotation = c.rotation;
    Relayout(0);
    // Selecting an item that is already selected reports no change, so the selection is cleared
    // before "Details" is chosen again.
    TreeView_SelectItem(tree(), nullptr);
    TreeView_SelectItem(tree(), Find(L"Details"));
    double x = 0, y = 0;
    // The point (0, 400) is the destination of "Details". Only the axis along the page's height is
    // compared, with one pixel of tolerance.
    PagePointToPane(0, 0, 400, &x, &y);
    EXPECT_NEAR(c.horizontal ? x : y, c.edge, 1.0);
  }
}

}  // namespace
