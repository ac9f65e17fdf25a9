// The Binder Library tree in a real tree view under a parent that forwards
// its notifications: the rows read back from the control, clicks and keys
// that open members, drags by messages, renaming through the label edit,
// the context menus, the Close-or-Delete window and a viewer's tree.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binders/binder_file.h"
#include "binders/binder_fixture.h"
#include "binders/binder_list.h"
#include "binders/binder_management.h"
#include "binders/binder_records.h"
#include "binders/binder_tree.h"
#include "binders/shelf_access.h"
#include "document/app_state.h"
#include "document/open_document.h"

namespace {

using binder_test::BinderTest;

// The class stays registered once Parent() has run, so its name must not clash with a class of the
// code under test.
constexpr wchar_t kParentClass[] = L"BrimvaleBinderTreeTestParent";
// The parent and the tree share this size, so the tree covers the parent's whole client area and a
// click on a row lands in the tree.
constexpr int kTreeWidth = 320;
constexpr int kTreeHeight = 600;

// A tree view reports to its parent through WM_NOTIFY. This procedure plays the main window's part
// and hands those messages to the code under test.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    LRESULT result = 0;
    // The bool says whether the notification was handled, and result is what the control reads
    // back, such as custom draw flags. An unhandled one falls through to the default procedure.
    if (OnBinderTreeNotify(reinterpret_cast<const NMHDR*>(lParam), &result)) return result;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// One parent for every test: destroying a top-level window waits for the
// X server for a while under Wine.
HWND Parent() {
  // The fixture destroys the panel's windows after each test but leaves this one alone, so the
  // handle stays valid from test to test.
  static HWND parent = nullptr;
  if (parent) return parent;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  // Registering a class name twice fails, so the class is looked up first. The lookup needs cbSize
  // set beforehand.
  if (!GetClassInfoExW(instance, kParentClass, &wc)) {
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = instance;
    wc.lpszClassName = kParentClass;
    RegisterClassExW(&wc);
  }
  // A popup without caption or border has a client area equal to its window size. It is visible
  // because the mouse tests send real input to the screen.
  parent = CreateWindowExW(0, kParentClass, L"", WS_POPUP | WS_VISIBLE, 0, 0, kTreeWidth,
                           kTreeHeight, nullptr, nullptr, instance, nullptr);
  return parent;
}

// Empties the message queue and returns without waiting. Work that continues through posted
// messages runs here, including messages posted while others are being dispatched.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Pumps until done() holds or about five seconds of waiting for messages
// have passed; returns done().
template <class Done>
bool WaitFor(Done done) {
  // At most 100 rounds of 50 ms make the five seconds. done() is tested before each wait, so a
  // condition that already holds costs no time.
  for (int i = 0; i < 100 && !done(); ++i) {
    // A timeout and an arriving message both lead to Pump(), so the return value is not needed.
    // The wait keeps the loop from spinning while nothing happens.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    Pump();
  }
  return done();
}

// The menu a context-menu test saw, and the id it answers.
struct SeenMenuItem {
  // GetMenuItemID gives the command id, the same kind of number that g_menuAnswer holds. state
  // keeps the MF_ bits, of which the tests read MF_GRAYED.
  UINT id;
  std::wstring text;
  UINT state;
};
// Entries are kept by position, separators included, so an index here is the place in the menu and
// not a command id.
std::vector<SeenMenuItem> g_seenMenu;
// Zero chooses nothing and suits a test that just wants to read the entries. Command ids belong to
// one menu: 3 means different things on a binder and on a file row.
int g_menuAnswer = 0;

// Takes the place of the popup menu: it copies the entries and answers at once, so no modal menu
// loop waits for a user.
int ChooseFromMenu(HMENU menu) {
  g_seenMenu.clear();
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    wchar_t text[128] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
    g_seenMenu.push_back({GetMenuItemID(menu, i), text, GetMenuState(menu, i, MF_BYPOSITION)});
  }
  return g_menuAnswer;
}

// Paths in the order in which the tree asked for their attributes, so a test can prove that a
// network path was left alone.
std::vector<std::wstring> g_queried;
// Records the path, then gives the real answer, so present and missing files still look different
// to the tree.
DWORD RecordingQuery(const wchar_t* path) {
  g_queried.push_back(path);
  return GetFileAttributesW(path);
}

// Matches by substring, so a member counts as shelved in whatever folder it lies, as long as its
// path contains two.pdf in this case.
bool ShelvedLocal(const wchar_t* path) { return wcsstr(path, L"two.pdf") != nullptr; }

// Rows are read back from the control by messages, not from the library, so the tests see what a
// user would. After a refill, rows are looked up again through Node() and FileRow() because item
// handles do not outlive their rows.
class BinderTreeWindowTest : public BinderTest {
 protected:
  void SetUp() override {
    BinderTest::SetUp();
    // Working Documents takes library index 0, so the first binder a test makes has index 1, the
    // second index 2.
    EnsureWorkingDocumentsBinder();
    parent_ = Parent();
    ASSERT_NE(parent_, nullptr);
    // 420 is the tree's control id, which BeginDrag() repeats in the notifications it builds.
    CreateBinderPanel(parent_, GetModuleHandleW(nullptr), 423, 420);
    ASSERT_NE(g_app.binderTree, nullptr);
    MoveWindow(g_app.binderTree, 0, 0, kTreeWidth, kTreeHeight, TRUE);
    ShowWindow(g_app.binderTree, SW_SHOW);
    // Click() sends input to whatever window lies under the cursor, so the parent has to be in
    // front.
    SetForegroundWindow(parent_);
    SetBinderTreeMenuChooserForTesting(ChooseFromMenu);
    g_seenMenu.clear();
    g_menuAnswer = 0;
  }
  // Hooks and shelf access are global and would carry over into the next test, so they are cleared
  // first. The windows go next, then the handles are nulled so that the next SetUp() can tell
  // whether new ones were made.
  void TearDown() override {
    SetBinderTreeMenuChooserForTesting(nullptr);
    SetBinderTreeAttributesQueryForTesting(nullptr);
    SetCloseOrDeleteShownHookForTesting(nullptr);
    SetShelfAccess(ShelfAccess());
    // A test that fails in the middle of a drag may leave the mouse captured.
    if (GetCapture()) ReleaseCapture();
    DestroyWindow(g_app.binderTree);
    DestroyWindow(g_app.binderHeader);
    Pump();
    // The font is released after both windows are destroyed, since a window does not own the font
    // it was given and must not outlive it.
    g_app.panelHeaderFont.reset();
    g_app.binderTree = nullptr;
    g_app.binderHeader = nullptr;
    BinderTest::TearDown();
  }

  HWND tree() const { return g_app.binderTree; }
  // Writes the list file and loads it into the library. The tree does not change until
  // FillBinderTree() runs, so tests can still alter the binder's files in memory before that.
  int MakeBinder(const std::wstring& name, const std::string& content = "") {
    const std::wstring path = File(name + L".lst");
    WriteText(path, content);
    return LoadBinder(path.c_str());
  }
  // For TVGN_ROOT, TVGN_CARET and TVGN_LASTVISIBLE the control ignores the item, so callers pass
  // nullptr.
  HTREEITEM Next(HTREEITEM item, UINT relation) const {
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree(), TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
  }
  // Display order is not library order: New Binder stands second, so library binder 1 is
  // Roots()[2]. Node() does that translation.
  std::vector<HTREEITEM> Roots() const {
    std::vector<HTREEITEM> items;
    for (HTREEITEM i = Next(nullptr, TVGN_ROOT); i; i = Next(i, TVGN_NEXT)) items.push_back(i);
    return items;
  }
  // Finds just the rows already inserted: a collapsed binder that was never expanded has none. In
  // a user binder Add Document comes first, so file f is child f + 1.
  std::vector<HTREEITEM> Children(HTREEITEM parent) const {
    std::vector<HTREEITEM> items;
    for (HTREEITEM i = Next(parent, TVGN_CHILD); i; i = Next(i, TVGN_NEXT)) items.push_back(i);
    return items;
  }
  std::wstring Text(HTREEITEM item) const {
    wchar_t text[300] = {};
    TVITEMW tv = {};
    tv.mask = TVIF_TEXT | TVIF_HANDLE;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = 300;
    SendMessageW(tree(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    return text;
  }
  // The mask 0xFFFF asks for the low state bits, among them TVIS_BOLD, TVIS_CUT and TVIS_EXPANDED.
  UINT State(HTREEITEM item) const {
    return static_cast<UINT>(
        SendMessageW(tree(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), 0xFFFF));
  }
  // The item data packs binder and row into 32 bits, so narrowing the lParam loses nothing on
  // 64-bit Windows.
  uint32_t Data(HTREEITEM item) const {
    TVITEMW tv = {};
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = item;
    SendMessageW(tree(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    return static_cast<uint32_t>(tv.lParam);
  }
  HTREEITEM Selected() const { return Next(nullptr, TVGN_CARET); }
  // The control reports this selection as made by neither mouse nor keyboard, which lets the tree
  // code tell it from a user's move.
  void Select(HTREEITEM item) const {
    SendMessageW(tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  }
  RECT Rect(HTREEITEM item, bool textOnly) const {
    RECT rect = {};
    // TVM_GETITEMRECT expects the item handle in the first bytes of the rectangle it is about to
    // fill. Copying the bytes avoids writing through a pointer of the wrong type.
    memcpy(&rect, &item, sizeof(item));
    SendMessageW(tree(), TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(&rect));
    return rect;
  }
  // The colour where a row's shelf dot goes, the tree painted anew.
  COLORREF ShelfDotAt(HTREEITEM item) const {
    // UpdateWindow paints before it returns, so the pixel read below belongs to the current rows
    // and not to an earlier painting.
    InvalidateRect(tree(), nullptr, TRUE);
    UpdateWindow(tree());
    HDC dc = GetDC(tree());
    const RECT r = Rect(item, true);
    // The point lies 11 pixels right of the label at half height: a label with right 120, top 40
    // and bottom 56 is read at (131, 48). The row must be in view for this.
    const COLORREF color = GetPixel(dc, r.right + 11, (r.top + r.bottom) / 2);
    ReleaseDC(tree(), dc);
    return color;
  }
  // The node of binder (library index) among the roots.
  HTREEITEM Node(int binder) const {
    // Compares item data instead of positions, so it holds after binders move. It returns nullptr
    // for an index without a node, which tests use to wait for a new binder.
    for (HTREEITEM root : Roots())
      if (Data(root) == MakeBinderItemData(binder, kBinderRowHeader)) return root;
    return nullptr;
  }
  // Also nullptr while the row is not inserted yet, as in a collapsed binder. The search asks the
  // control about one row after another, which is slow in a very long binder.
  HTREEITEM FileRow(int binder, int file) const {
    for (HTREEITEM child : Children(Node(binder)))
      if (Data(child) == MakeBinderItemData(binder, file)) return child;
    return nullptr;
  }
  // Sent straight to the tree, so the control and its notifications have finished when this
  // returns. Neither focus nor a message loop is needed.
  void Key(WPARAM key) { SendMessageW(tree(), WM_KEYDOWN, key, 0); }
  // A click near the left or the right end of the row's label: two clicks
  // in a row at different ends are no double-click.
  void Click(HTREEITEM item, bool rightEnd = false, bool rightButton = false) {
    const RECT r = Rect(item, true);
    // With a label from x = 50 to x = 170 the two ends are clicked at 54 and 160, too far apart
    // for a double-click.
    POINT point = {rightEnd ? r.right - 10 : r.left + 4, (r.top + r.bottom) / 2};
    ClientToScreen(tree(), &point);
    // The button events carry no position and take effect where the cursor is, so it has to be
    // moved first.
    SetCursorPos(point.x, point.y);
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = rightButton ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = rightButton ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    // The events are only queued here. Tests must pump, usually through WaitFor(), before the
    // click has any effect.
    SendInput(2, inputs, sizeof(INPUT));
  }
  // A drag begun as the control begins one, then moved and released by
  // messages at the middle of a row's upper or lower half.
  void BeginDrag(HTREEITEM item) {
    // Built by hand because a real drag would need timed mouse input. It goes to the parent, as
    // the control's own would, and whether a drag started can be seen from GetCapture() right
    // afterwards.
    NMTREEVIEWW begin = {};
    begin.hdr.hwndFrom = tree();
    begin.hdr.idFrom = 420;
    begin.hdr.code = TVN_BEGINDRAGW;
    begin.itemNew.hItem = item;
    begin.itemNew.lParam = static_cast<LPARAM>(Data(item));
    SendMessageW(parent_, WM_NOTIFY, 420, reinterpret_cast<LPARAM>(&begin));
  }
  // Gives client coordinates a quarter of the row's height inside its edge. For a row from y = 40
  // to y = 56 that is 44 in the upper half and 51 in the lower, on either side of the middle at
  // 48.
  LPARAM PointIn(HTREEITEM item, bool lowerHalf) const {
    const RECT r = Rect(item, false);
    const int h = r.bottom - r.top;
    return MAKELPARAM(r.left + 40, lowerHalf ? r.bottom - h / 4 - 1 : r.top + h / 4);
  }
  void MoveTo(HTREEITEM item, bool lowerHalf) {
    SendMessageW(tree(), WM_MOUSEMOVE, MK_LBUTTON, PointIn(item, lowerHalf));
  }
  // Moves first, as a real mouse would, so the drag has seen its target before the button is
  // released at the same point.
  void Drop(HTREEITEM item, bool lowerHalf) {
    MoveTo(item, lowerHalf);
    SendMessageW(tree(), WM_LBUTTONUP, 0, PointIn(item, lowerHalf));
  }

  HWND parent_ = nullptr;
};

TEST_F(BinderTreeWindowTest, RowsShowTheLibraryWithTheirTextsStatesAndOrder) {
  const std::wstring present = WritePdf(L"present.pdf", 1);
  const std::wstring missing = File(L"missing.PDF");
  const std::wstring share = L"\\\\host\\share\\net.pdf";
  const std::wstring away = L"\\\\host\\other\\away.pdf";
  // Set in memory, without a list file, since the fill reads the library.
  g_binderLibrary[0].files = {present};
  MakeBinder(L"Alpha", "# collapsed=1\n# bold=1\n");
  MakeBinder(L"Beta");
  // Index 1 is Alpha. Its members are a local file that exists, a local one that does not, a share
  // nobody has tried and a share already marked unavailable.
  g_binderLibrary[1].files = {present, missing, share, away};
  // View settings are keyed by the lower-case path, so the key must come from MakeLowerPathKey and
  // not from the path as written.
  g_binderLibrary[1].fileViews[MakeLowerPathKey(present.c_str())].bold = true;
  MarkBinderPathUnavailable(away.c_str());
  // Installed before the fill, so that the queries of the first rows are counted as well.
  SetBinderTreeAttributesQueryForTesting(RecordingQuery);
  g_queried.clear();
  FillBinderTree();

  const std::vector<HTREEITEM> roots = Roots();
  ASSERT_EQ(roots.size(), 4u);
  EXPECT_EQ(Text(roots[0]), L"Working Documents");
  EXPECT_EQ(Text(roots[1]), L"\u2795 New Binder...");
  EXPECT_EQ(Text(roots[2]), L"Alpha");
  EXPECT_EQ(Text(roots[3]), L"Beta");
  EXPECT_TRUE(State(roots[0]) & TVIS_BOLD);
  EXPECT_TRUE(State(roots[0]) & TVIS_EXPANDED);
  EXPECT_TRUE(State(roots[2]) & TVIS_BOLD);
  EXPECT_FALSE(State(roots[2]) & TVIS_EXPANDED);
  EXPECT_FALSE(State(roots[3]) & TVIS_BOLD);
  EXPECT_TRUE(State(roots[3]) & TVIS_EXPANDED);
  EXPECT_EQ(Data(roots[1]), kNewBinderItemData);

  // Working Documents has no Add Document row.
  ASSERT_EQ(Children(roots[0]).size(), 1u);
  EXPECT_EQ(Text(Children(roots[0])[0]), L"present");
  // A collapsed binder's rows go in when it is first expanded.
  EXPECT_TRUE(Children(roots[2]).empty());
  // For this message the control sends its expanding notification just the first time an item
  // opens, and that is when the rows are brought in.
  SendMessageW(tree(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(roots[2]));
  const std::vector<HTREEITEM> alpha = Children(roots[2]);
  ASSERT_EQ(alpha.size(), 5u);
  EXPECT_EQ(Text(alpha[0]), L"\u2795 Add Document...");
  EXPECT_EQ(Data(alpha[0]), MakeBinderItemData(1, kBinderRowAddDocument));
  const std::wstring texts[] = {L"present", L"missing", L"net", L"away"};
  // Greyed are the missing local file and the share marked unavailable. The untried share stays
  // normal because nothing is known about it.
  const bool cut[] = {false, true, false, true};
  for (int f = 0; f < 4; ++f) {
    EXPECT_EQ(Text(alpha[f + 1]), texts[f]);
    EXPECT_EQ(Data(alpha[f + 1]), MakeBinderItemData(1, f));
    EXPECT_EQ((State(alpha[f + 1]) & TVIS_CUT) != 0, cut[f]) << f;
  }
  EXPECT_TRUE(State(alpha[1]) & TVIS_BOLD);
  EXPECT_FALSE(State(alpha[2]) & TVIS_BOLD);
  // Only local members were asked for their attributes.
  for (const std::wstring& path : g_queried) {
    EXPECT_NE(path, share);
    EXPECT_NE(path, away);
  }
  // One query for present.pdf in Working Documents, then present.pdf and missing.PDF in Alpha,
  // make three.
  EXPECT_EQ(g_queried.size(), 3u);
}

// The add rows rebuild every row once the control's own handling of the
// click, which goes on to select the clicked row, has ended.
TEST_F(BinderTreeWindowTest, ClicksOnTheAddRowsRebuildTheTreeSafely) {
  const std::wstring pdf = WritePdf(L"added.pdf", 1);
  MakeBinder(L"Target");
  FillBinderTree();
  // dialogPaths is what the fixture returns in place of the file dialog.
  dialogPaths = {pdf};
  // The binder is empty, so Add Document is its only row; the added file makes two.
  Click(Children(Node(1))[0]);
  ASSERT_TRUE(WaitFor([&] { return Children(Node(1)).size() == 2u; }));
  EXPECT_EQ(g_binderLibrary[1].files, std::vector<std::wstring>{pdf});
  EXPECT_EQ(Text(Children(Node(1))[1]), L"added");
  // The clicked row is gone after the rebuild, and the control's late selection must not win over
  // the binder's node.
  EXPECT_EQ(Selected(), Node(1));

  // The right button's row menu, which for this row is the add dialog.
  const std::wstring second = WritePdf(L"second.pdf", 1);
  dialogPaths = {second};
  Click(Children(Node(1))[0], false, true);
  ASSERT_TRUE(WaitFor([&] { return Children(Node(1)).size() == 3u; }));
  EXPECT_EQ(Text(Children(Node(1))[2]), L"second");

  savePath = File(L"Fresh.lst");
  Click(Roots()[1]);
  // Working Documents is 0 and Target is 1, so the new binder appears as index 2.
  ASSERT_TRUE(WaitFor([&] { return Node(2) != nullptr; }));
  EXPECT_EQ(Text(Node(2)), L"Fresh");
  EXPECT_TRUE(WaitFor([&] { return Selected() == Node(2); }));
  // Drains whatever the click left behind, so a second creation from the same click would show in
  // the count.
  Pump();
  EXPECT_EQ(g_binderLibrary.size(), 3u);
}

TEST_F(BinderTreeWindowTest, FilesBeyondTheItemDataRangeShowAsOneRow) {
  MakeBinder(L"Huge");
  std::vector<std::wstring>& files = g_binderLibrary[1].files;
  // Two files more than fit. The highest file row number is 0xFFFC, so 65533 rows are shown and
  // the other two share the last row.
  for (size_t i = 0; i < kMaxBinderFileRows + 2; ++i)
    files.push_back(L"\\\\h\\s\\f" + std::to_wstring(i) + L".pdf");
  // Hidden, the tree takes the rows faster under Wine; only their data counts here.
  ShowWindow(tree(), SW_HIDE);
  FillBinderTree();
  // The rows go in through posted messages, so the count is meaningful only once the fill has
  // ended.
  ASSERT_TRUE(WaitFor([] { return !IsBinderTreeFillPending(); }));
  // New Binder, Working Documents, the node, Add Document, the files shown
  // one by one and the "…" row; a few look-ups only, each may walk the
  // whole tree.
  EXPECT_EQ(SendMessageW(tree(), TVM_GETCOUNT, 0, 0),
            static_cast<LRESULT>(4 + kMaxBinderFileRows + 1));
  // TVGN_LASTVISIBLE means the last row not hidden under a collapsed parent, whether or not it is
  // scrolled into view. This binder is the last root and is open, so that is its final row.
  HTREEITEM more = Next(nullptr, TVGN_LASTVISIBLE);
  EXPECT_EQ(Text(more), L"\u2026");
  EXPECT_EQ(Data(more), kMoreFilesItemData);
  EXPECT_EQ(Data(Next(more, TVGN_PREVIOUS)), MakeBinderItemData(1, 0xFFFC));
  // The "…" row opens nothing and starts no drag.
  Select(more);
  Key(VK_RETURN);
  BeginDrag(more);
  // A drag takes the mouse capture when it starts, so a missing capture shows that none did.
  EXPECT_NE(GetCapture(), tree());
  EXPECT_EQ(g_app.document, nullptr);
}

TEST_F(BinderTreeWindowTest, TipsAndUnavailableColour) {
  const std::wstring away = L"\\\\host\\share\\away.pdf";
  MakeBinder(L"Tips");
  g_binderLibrary[1].files = {away};
  MarkBinderPathUnavailable(away.c_str());
  FillBinderTree();
  const std::pair<uint32_t, std::wstring> tips[] = {
      {kNewBinderItemData, L"Click to create a new binder"},
      {MakeBinderItemData(1, kBinderRowAddDocument), L"Click to add PDFs to this binder"},
      {MakeBinderItemData(1, kBinderRowHeader), g_binderLibrary[1].listPath},
      {MakeBinderItemData(1, 0), away},
      {kMoreFilesItemData, L""},
  };
  for (const auto& [data, expected] : tips) {
    // The buffer starts as "x" so that the empty tip shows the handler really cleared it.
    wchar_t buffer[80] = L"x";
    NMTVGETINFOTIPW tip = {};
    tip.hdr.hwndFrom = tree();
    tip.hdr.code = TVN_GETINFOTIPW;
    tip.pszText = buffer;
    tip.cchTextMax = 80;
    tip.lParam = static_cast<LPARAM>(data);
    LRESULT result = 0;
    ASSERT_TRUE(OnBinderTreeNotify(&tip.hdr, &result));
    // 80 characters hold 79 and the terminator. The list path may be longer, in which case it must
    // be cut and still terminated.
    EXPECT_EQ(std::wstring(buffer), expected.substr(0, 79));
  }
  NMTVCUSTOMDRAW draw = {};
  draw.nmcd.hdr.hwndFrom = tree();
  draw.nmcd.hdr.code = NM_CUSTOMDRAW;
  draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
  // The notification names the row by its item data alone, here the member marked unavailable
  // above.
  draw.nmcd.lItemlParam = static_cast<LPARAM>(MakeBinderItemData(1, 0));
  draw.clrText = RGB(0, 0, 0);
  LRESULT result = 0;
  ASSERT_TRUE(OnBinderTreeNotify(&draw.nmcd.hdr, &result));
  EXPECT_EQ(draw.clrText, RGB(192, 0, 0));
  // The first flag asks the control to call again after the row is painted; the second tells it
  // that the drawing attributes have changed.
  EXPECT_EQ(result, CDRF_NOTIFYPOSTPAINT | CDRF_NEWFONT);
}

TEST_F(BinderTreeWindowTest, AShelvedMemberCarriesTheRedDot) {
  ShelfAccess access;
  access.hasShelvedChanges = ShelvedLocal;
  SetShelfAccess(access);
  MakeBinder(L"Dots");
  g_binderLibrary[1].files = {L"C:\\one.pdf", L"C:\\two.pdf"};
  FillBinderTree();
  // Both members have the same kind of path and differ in what ShelvedLocal answers, so the dot
  // can come from nothing else.
  EXPECT_EQ(ShelfDotAt(FileRow(1, 1)), RGB(220, 50, 50));
  EXPECT_NE(ShelfDotAt(FileRow(1, 0)), RGB(220, 50, 50));
}

// Rows of a long expanded binder go in over posted slices: the fill
// returns at once, the binder opens when its rows are all in, and a refill
// keeps the selected row, its states and the shelf dot.
TEST_F(BinderTreeWindowTest, ALongBinderFillsInSlicesAndKeepsItsRows) {
  ShelfAccess access;
  access.hasShelvedChanges = ShelvedLocal;
  SetShelfAccess(access);
  MakeBinder(L"Long");
  std::vector<std::wstring>& files = g_binderLibrary[1].files;
  for (int i = 0; i < 1500; ++i) files.push_back(L"C:\\long\\f" + std::to_wstring(i) + L".pdf");
  // The shelved and the bold file stand at the very end, so they show that the last slice treats
  // its rows like the first.
  files[1499] = L"C:\\two.pdf";
  g_binderLibrary[1].fileViews[MakeLowerPathKey(files[1498].c_str())].bold = true;
  FillBinderTree();
  EXPECT_TRUE(IsBinderTreeFillPending());
  // The fill returned before the rows were in; what remains arrives while WaitFor() pumps.
  EXPECT_LT(Children(Node(1)).size(), files.size());
  ASSERT_TRUE(WaitFor([] { return !IsBinderTreeFillPending(); }));
  // 1500 files and the Add Document row.
  ASSERT_EQ(Children(Node(1)).size(), files.size() + 1);
  EXPECT_TRUE(State(Node(1)) & TVIS_EXPANDED);
  // The node stays closed while its rows arrive. That must not be taken for the user collapsing
  // the binder.
  EXPECT_FALSE(g_binderLibrary[1].collapsed);

  Select(FileRow(1, 1499));
  // The selected file is the last of 1500. A row has to exist before it can be selected, so this
  // refill cannot leave the binder to later slices.
  FillBinderTree();
  // The kept selection brings its binder's rows in at once.
  ASSERT_NE(Selected(), nullptr);
  EXPECT_EQ(Data(Selected()), MakeBinderItemData(1, 1499));
  EXPECT_TRUE(State(FileRow(1, 1498)) & TVIS_BOLD);
  // No such file exists on disk, so the row is greyed.
  EXPECT_TRUE(State(FileRow(1, 0)) & TVIS_CUT);
  // The dot is read from the screen, so the row is scrolled into view first.
  SendMessageW(tree(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(FileRow(1, 1499)));
  EXPECT_EQ(ShelfDotAt(FileRow(1, 1499)), RGB(220, 50, 50));
}

// Expanding a long collapsed binder waits for its rows, then opens it and
// remembers it open; a short one opens with its rows at once.
TEST_F(BinderTreeWindowTest, ExpandingACollapsedBinderBringsItsRows) {
  MakeBinder(L"Short", "# collapsed=1\n# bold=0\nC:\\a.pdf\nC:\\b.pdf\n");
  MakeBinder(L"Long", "# collapsed=1\n# bold=0\n");
  for (int i = 0; i < 1000; ++i)
    g_binderLibrary[2].files.push_back(L"C:\\f" + std::to_wstring(i) + L".pdf");
  FillBinderTree();
  // Both binders are collapsed, so no rows are due and nothing is left pending, however long the
  // second one is.
  EXPECT_FALSE(IsBinderTreeFillPending());
  EXPECT_TRUE(Children(Node(1)).empty());
  EXPECT_TRUE(Children(Node(2)).empty());

  Select(Node(1));
  Key(VK_RIGHT);
  EXPECT_TRUE(State(Node(1)) & TVIS_EXPANDED);
  // Add Document and two files, present as soon as the key has been handled.
  ASSERT_EQ(Children(Node(1)).size(), 3u);
  EXPECT_EQ(Text(Children(Node(1))[2]), L"b");
  EXPECT_FALSE(g_binderLibrary[1].collapsed);

  Select(Node(2));
  Key(VK_RIGHT);
  // The binder counts as open, in memory and in its file, from the key press on. The control shows
  // it expanded later, when the rows are in.
  EXPECT_FALSE(g_binderLibrary[2].collapsed);
  EXPECT_NE(ReadText(File(L"Long.lst")).find("# collapsed=0"), std::string::npos);
  ASSERT_TRUE(WaitFor([&] { return (State(Node(2)) & TVIS_EXPANDED) != 0; }));
  EXPECT_EQ(Children(Node(2)).size(), 1001u);
  EXPECT_FALSE(IsBinderTreeFillPending());
}

class BinderTreeOpenTest : public BinderTreeWindowTest {
 protected:
  void SetUp() override {
    BinderTreeWindowTest::SetUp();
    // The long name gives the label room for two clicks at clearly separate ends.
    a_ = WritePdf(L"a long name for clicks.pdf", 2);
    b_ = WritePdf(L"b.pdf", 3);
    c_ = WritePdf(L"c.pdf", 1);
    MakeBinder(L"Reading");
    // Reading is library binder 1 and Other is binder 2, so b_ is FileRow(1, 1) and c_ is
    // FileRow(2, 0).
    g_binderLibrary[1].files = {a_, b_};
    MakeBinder(L"Other");
    g_binderLibrary[2].files = {c_};
    FillBinderTree();
  }
  std::wstring a_, b_, c_;
};

TEST_F(BinderTreeOpenTest, AClickOpensAnUnselectedRowAndReopensTheSelectedOne) {
  Click(FileRow(1, 0));
  ASSERT_TRUE(WaitFor([&] { return std::wstring(g_app.path) == a_; }));
  EXPECT_EQ(Selected(), FileRow(1, 0));
  // Another document is opened without the tree, so the row for a_ stays selected. The next click
  // changes no selection, yet it has to open the file.
  ASSERT_TRUE(OpenDocumentInPane(c_.c_str(), 0, kRegisterNothing, false, nullptr));
  Click(FileRow(1, 0), true);
  EXPECT_TRUE(WaitFor([&] { return std::wstring(g_app.path) == a_; }));
}

TEST_F(BinderTreeOpenTest, ACancelledClickAsksOnceAndKeepsTheSelection) {
  ASSERT_TRUE(OpenDocumentInPane(c_.c_str(), 0, kRegisterNothing, false, nullptr));
  g_app.modified = true;
  Select(FileRow(2, 0));
  // Two answers are ready though one question is expected, so a wrongly repeated question is
  // answered as well and shows in the count.
  answers = {IDCANCEL, IDCANCEL};
  Click(FileRow(1, 1));
  ASSERT_TRUE(WaitFor([&] { return !asked.empty(); }));
  // Lets a second question arrive, if the control's own selection were to trigger one.
  Pump();
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(std::wstring(g_app.path), c_);
  EXPECT_EQ(Selected(), FileRow(2, 0));
  // Leaves no unsaved change behind for the teardown.
  g_app.modified = false;
}

TEST_F(BinderTreeOpenTest, KeysOpenAndMoveBetweenBinders) {
  // A programmatic selection opens nothing.
  Select(FileRow(1, 0));
  EXPECT_EQ(g_app.document, nullptr);
  // Moving the selection by keyboard opens the file at once, without Enter.
  Key(VK_DOWN);
  EXPECT_EQ(std::wstring(g_app.path), b_);
  Select(FileRow(1, 0));
  Key(VK_RETURN);
  EXPECT_EQ(std::wstring(g_app.path), a_);
  // Page Up: the binder's node, then the root before it; Page Down the next.
  Key(VK_PRIOR);
  EXPECT_EQ(Selected(), Node(1));
  Key(VK_PRIOR);
  EXPECT_EQ(Data(Selected()), kNewBinderItemData);
  Key(VK_NEXT);
  Key(VK_NEXT);
  EXPECT_EQ(Selected(), Node(2));
  Key(VK_NEXT);
  EXPECT_EQ(Selected(), Node(2));
  Select(nullptr);
  Key(VK_PRIOR);
  EXPECT_EQ(Selected(), Node(2));
  Select(nullptr);
  Key(VK_NEXT);
  EXPECT_EQ(Selected(), Node(0));
}

TEST_F(BinderTreeOpenTest, CollapsingIsRememberedInTheBinderFile) {
  Select(Node(1));
  // Left on an open node makes the control collapse it, and the new state is written to the list
  // file straight away.
  Key(VK_LEFT);
  EXPECT_FALSE(State(Node(1)) & TVIS_EXPANDED);
  EXPECT_TRUE(g_binderLibrary[1].collapsed);
  EXPECT_NE(ReadText(File(L"Reading.lst")).find("# collapsed=1"), std::string::npos);
  // The refill must take the state from the binder, or the node would open again.
  FillBinderTree();
  EXPECT_FALSE(State(Node(1)) & TVIS_EXPANDED);
  Select(Node(1));
  Key(VK_RIGHT);
  EXPECT_FALSE(g_binderLibrary[1].collapsed);
  EXPECT_NE(ReadText(File(L"Reading.lst")).find("# collapsed=0"), std::string::npos);
}

class BinderTreeDragTest : public BinderTreeWindowTest {
 protected:
  void SetUp() override {
    BinderTreeWindowTest::SetUp();
    for (const wchar_t* name : {L"A", L"B", L"C"}) MakeBinder(name);
    // B has five files to reorder, C a single one that has nowhere to go. They are set in memory,
    // so B's list file gets them only when a drop saves it.
    g_binderLibrary[2].files = {L"C:\\0.pdf", L"C:\\1.pdf", L"C:\\2.pdf", L"C:\\3.pdf",
                                L"C:\\4.pdf"};
    g_binderLibrary[3].files = {L"C:\\only.pdf"};
    FillBinderTree();
  }
  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> names;
    for (const Binder& b : g_binderLibrary) names.push_back(b.name);
    return names;
  }
};

TEST_F(BinderTreeDragTest, BindersMoveAboveOrBelowTheirTarget) {
  BeginDrag(Node(3));
  EXPECT_EQ(GetCapture(), tree());
  // Dropping binder 3 on the upper half of binder 1 gives index 1, and A and B move down one
  // place.
  Drop(Node(1), false);
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Working Documents", L"C", L"A", L"B"}));
  EXPECT_EQ(Selected(), Node(1));
  // Working Documents is not in the saved list, so the first user binder is Path0.
  EXPECT_EQ(ReadKey(L"Binders", L"Path0"), File(L"C.lst"));
  EXPECT_NE(GetCapture(), tree());
  BeginDrag(Node(1));
  // Binder 1 below binder 3: taking it out moves the target up to 2, so the place after it is 3.
  Drop(Node(3), true);
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Working Documents", L"A", L"B", L"C"}));
  // Nothing goes above Working Documents; below it is index 1.
  BeginDrag(Node(3));
  MoveTo(Node(0), false);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_NO));
  MoveTo(Node(0), true);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
  // Back on the refused half after a valid one, so the release must go by the present position and
  // not by the last allowed target.
  MoveTo(Node(0), false);
  SendMessageW(tree(), WM_LBUTTONUP, 0, PointIn(Node(0), false));
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Working Documents", L"A", L"B", L"C"}));
  BeginDrag(Node(3));
  Drop(Node(0), true);
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Working Documents", L"C", L"A", L"B"}));
}

TEST_F(BinderTreeDragTest, FilesMoveWithinTheirBinderAndStaySelected) {
  BeginDrag(FileRow(2, 0));
  // File 0 of five below file 4 ends at index 4, where the selection follows it.
  Drop(FileRow(2, 4), true);
  EXPECT_EQ(g_binderLibrary[2].files.back(), L"C:\\0.pdf");
  EXPECT_EQ(Selected(), FileRow(2, 4));
  // The list is rewritten whole, with its settings and in the new order.
  EXPECT_EQ(ReadText(File(L"B.lst")),
            "# collapsed=0\r\n# bold=0\r\nC:\\1.pdf\r\nC:\\2.pdf\r\nC:\\3.pdf\r\nC:\\4.pdf\r\n"
            "C:\\0.pdf\r\n");
  BeginDrag(FileRow(2, 4));
  Drop(FileRow(2, 0), false);
  EXPECT_EQ(g_binderLibrary[2].files.front(), L"C:\\0.pdf");
  EXPECT_EQ(Selected(), FileRow(2, 0));
  // Not onto another binder's files, nor out of a one-file binder.
  BeginDrag(FileRow(2, 1));
  // Both binders keep their files, since a file moves within its own binder only.
  Drop(FileRow(3, 0), false);
  EXPECT_EQ(g_binderLibrary[2].files[1], L"C:\\1.pdf");
  EXPECT_EQ(g_binderLibrary[3].files.size(), 1u);
  BeginDrag(FileRow(3, 0));
  EXPECT_NE(GetCapture(), tree());
}

TEST_F(BinderTreeDragTest, EscapeAndTheRightButtonCancel) {
  BeginDrag(Node(3));
  MoveTo(Node(1), false);
  Key(VK_ESCAPE);
  EXPECT_NE(GetCapture(), tree());
  // The button is still down when Escape ends the drag, so its release arrives later and must not
  // move anything.
  SendMessageW(tree(), WM_LBUTTONUP, 0, PointIn(Node(1), false));
  BeginDrag(Node(3));
  MoveTo(Node(1), false);
  SendMessageW(tree(), WM_RBUTTONDOWN, MK_RBUTTON, PointIn(Node(1), false));
  // One check covers both cancelled drags, as each would have put C above A.
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Working Documents", L"A", L"B", L"C"}));
  // Working Documents, New Binder and Add Document rows are not dragged.
  for (HTREEITEM item : {Node(0), Roots()[1], Children(Node(1))[0]}) {
    BeginDrag(item);
    EXPECT_NE(GetCapture(), tree());
  }
}

TEST_F(BinderTreeWindowTest, RenameThroughTheLabelEdit) {
  MakeBinder(L"Draft", "C:\\d.pdf\n");
  FillBinderTree();
  // Working Documents opens no edit box.
  SetFocus(tree());
  // A null edit handle is how the control reports that the label edit was refused.
  EXPECT_EQ(SendMessageW(tree(), TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(Node(0))), 0);
  HWND edit = reinterpret_cast<HWND>(
      SendMessageW(tree(), TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(Node(1))));
  ASSERT_NE(edit, nullptr);
  SetWindowTextW(edit, L"  Final ");
  // FALSE keeps the typed text; TRUE would cancel the edit.
  SendMessageW(tree(), TVM_ENDEDITLABELNOW, FALSE, 0);
  // The name is trimmed before it is used, so "  Final " becomes Final. The row takes its new text
  // after the edit has ended, hence the wait.
  ASSERT_TRUE(WaitFor([&] { return Text(Node(1)) == L"Final"; }));
  EXPECT_EQ(Selected(), Node(1));
  EXPECT_TRUE(Exists(File(L"Final.lst")));
  EXPECT_FALSE(Exists(File(L"Draft.lst")));
  // A refused name keeps the label and the file.
  edit = reinterpret_cast<HWND>(
      SendMessageW(tree(), TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(Node(1))));
  ASSERT_NE(edit, nullptr);
  SetWindowTextW(edit, L"Bad.");
  SendMessageW(tree(), TVM_ENDEDITLABELNOW, FALSE, 0);
  Pump();
  EXPECT_EQ(Text(Node(1)), L"Final");
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back().text, L"The name cannot end with a space or period.");
  EXPECT_TRUE(Exists(File(L"Final.lst")));
}

TEST_F(BinderTreeWindowTest, ContextMenusOfferTheirEntries) {
  // A null item stands for the empty area below the rows.
  ShowBinderTreeContextMenu(0, 0, nullptr);
  ASSERT_EQ(g_seenMenu.size(), 8u);
  EXPECT_EQ(g_seenMenu[0].text, L"Add New Binder...");
  EXPECT_EQ(g_seenMenu[7].text, L"Close All Custom Binders");
  // There is no custom binder yet, so there is nothing to close.
  EXPECT_TRUE(g_seenMenu[7].state & MF_GRAYED);
  EXPECT_FALSE(g_seenMenu[5].state & MF_GRAYED);  // Collapse All: Working Documents is loaded

  MakeBinder(L"Menu", "C:\\m.pdf\n");
  FillBinderTree();
  // On a binder 20 switches bold, which must reach the library, the row and the list file.
  g_menuAnswer = 20;
  ShowBinderTreeContextMenu(0, 0, Node(1));
  EXPECT_EQ(Selected(), Node(1));
  EXPECT_EQ(g_seenMenu[0].text, L"Add Document to Binder...");
  EXPECT_TRUE(g_seenMenu[1].state & MF_GRAYED);  // no active document
  EXPECT_TRUE(g_binderLibrary[1].bold);
  EXPECT_TRUE(State(Node(1)) & TVIS_BOLD);
  EXPECT_NE(ReadText(File(L"Menu.lst")).find("# bold=1"), std::string::npos);

  // On a file row bold is 3, and the flag is saved behind the path after a tab.
  g_menuAnswer = 3;
  ShowBinderTreeContextMenu(0, 0, FileRow(1, 0));
  ASSERT_EQ(g_seenMenu.size(), 8u);
  EXPECT_EQ(g_seenMenu[3].text, L"Save");
  // The member is not open, so there is nothing to save.
  EXPECT_TRUE(g_seenMenu[3].state & MF_GRAYED);
  EXPECT_EQ(g_seenMenu[7].text, L"Remove from Binder");
  EXPECT_TRUE(State(FileRow(1, 0)) & TVIS_BOLD);
  EXPECT_NE(ReadText(File(L"Menu.lst")).find("C:\\m.pdf\tbold=1"), std::string::npos);

  g_menuAnswer = 0;
  ShowBinderTreeContextMenu(0, 0, Node(0));
  EXPECT_EQ(g_seenMenu[0].text, L"Open Document...");
  EXPECT_EQ(g_seenMenu[2].text, L"Close All");
  // Close All Custom Binders closes every user binder; the files stay.
  g_menuAnswer = 5;
  ShowBinderTreeContextMenu(0, 0, nullptr);
  EXPECT_EQ(g_binderLibrary.size(), 1u);
  // Working Documents and New Binder remain.
  EXPECT_EQ(Roots().size(), 2u);
  EXPECT_TRUE(Exists(File(L"Menu.lst")));
}

// What the Close-or-Delete window is sent once it is shown.
enum class DialogAction { kEnter, kEscape, kTitleBarClose, kDeleteButton };
DialogAction g_action = DialogAction::kEnter;
HWND g_dialogOwner = nullptr;
bool g_ownerWasDisabled = false;
// Set to -1 before each run, so a cancel result can only come from the nested call.
int g_nestedResult = -1;
std::wstring g_dialogTitle;

// Runs as the shown hook while the window is open. It posts its input instead of sending it, so
// the window's own message loop handles it after this returns.
void AnswerDialog(HWND dialog) {
  g_ownerWasDisabled = g_dialogOwner && !IsWindowEnabled(g_dialogOwner);
  // A second window must be refused with cancel while one is open. If it were shown, this hook
  // would run again inside itself.
  g_nestedResult = RunCloseOrDeleteBinderDialog(g_dialogOwner, L"Nested");
  wchar_t title[128] = {};
  GetWindowTextW(dialog, title, 128);
  g_dialogTitle = title;
  HWND close = GetDlgItem(dialog, kCloseDeleteCloseButton);
  switch (g_action) {
    case DialogAction::kEnter:
      // Enter and Escape go to the control with the focus, as typed keys would, with the Close
      // button as a fallback.
      PostMessageW(GetFocus() ? GetFocus() : close, WM_KEYDOWN, VK_RETURN, 0);
      break;
    case DialogAction::kEscape:
      PostMessageW(GetFocus() ? GetFocus() : close, WM_KEYDOWN, VK_ESCAPE, 0);
      break;
    case DialogAction::kTitleBarClose:
      PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case DialogAction::kDeleteButton:
      PostMessageW(GetDlgItem(dialog, kCloseDeleteDeleteButton), BM_CLICK, 0, 0);
      break;
  }
}

TEST_F(BinderTreeWindowTest, CloseOrDeleteWindowAnswers) {
  SetCloseOrDeleteShownHookForTesting(AnswerDialog);
  g_dialogOwner = parent_;
  const std::pair<DialogAction, int> cases[] = {
      {DialogAction::kEnter, kCloseDeleteClose},
      {DialogAction::kEscape, kCloseDeleteCancel},
      {DialogAction::kTitleBarClose, kCloseDeleteCancel},
      {DialogAction::kDeleteButton, kCloseDeleteDelete},
  };
  for (const auto& [action, expected] : cases) {
    g_action = action;
    g_nestedResult = -1;
    EXPECT_EQ(RunCloseOrDeleteBinderDialog(parent_, L"Taxes"), expected)
        << static_cast<int>(action);
    EXPECT_TRUE(g_ownerWasDisabled);
    // The owner is disabled while the window is open and has to work again after every way of
    // closing it.
    EXPECT_TRUE(IsWindowEnabled(parent_));
    EXPECT_EQ(g_nestedResult, kCloseDeleteCancel);
    EXPECT_EQ(g_dialogTitle, L"Close or Delete Binder \u2014 Taxes");
    // The window must be gone by the time the call returns. Finding its class would mean that one
    // was left behind.
    EXPECT_EQ(FindWindowW(L"BrimvaleCloseDelete", nullptr), nullptr);
  }
}

TEST_F(BinderTreeWindowTest, DeleteKeyOnABinderClosesOrDeletesIt) {
  SetCloseOrDeleteShownHookForTesting(AnswerDialog);
  // The hook skips its owner check when this is null, since here the tree code picks the owner
  // itself.
  g_dialogOwner = nullptr;
  MakeBinder(L"Keep");
  MakeBinder(L"Drop");
  FillBinderTree();
  g_action = DialogAction::kEnter;
  Select(Node(1));
  Key(VK_DELETE);
  EXPECT_EQ(g_binderLibrary.size(), 2u);
  EXPECT_TRUE(Exists(File(L"Keep.lst")));
  // Closing Keep removes it from the library but not from disk, and Drop moves up from index 2 to
  // 1.
  EXPECT_EQ(Text(Node(1)), L"Drop");
  g_action = DialogAction::kDeleteButton;
  // Deleting the file asks for confirmation, which this answers.
  answers = {IDOK};
  Select(Node(1));
  Key(VK_DELETE);
  EXPECT_EQ(g_binderLibrary.size(), 1u);
  EXPECT_FALSE(Exists(File(L"Drop.lst")));
  EXPECT_EQ(Roots().size(), 2u);
}

int g_dialogsShown = 0;
// Closes the window at once, so an unexpected one shows up in the count instead of blocking the
// test.
void CountDialog(HWND dialog) {
  ++g_dialogsShown;
  PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
}

TEST_F(BinderTreeWindowTest, AViewersTreeWritesNothing) {
  MakeBinder(L"Fixed", "C:\\f0.pdf\nC:\\f1.pdf\n");
  FillBinderTree();
  // Both files are read before viewer mode is switched on and compared byte for byte at the end,
  // so even a rewrite with other line ends would show.
  const std::vector<unsigned char> list = ReadBytes(File(L"Fixed.lst"));
  const std::vector<unsigned char> ini = ReadBytes(IniPath());
  g_readOnlyViewer = true;
  g_dialogsShown = 0;
  SetCloseOrDeleteShownHookForTesting(CountDialog);
  SetFocus(tree());
  EXPECT_EQ(SendMessageW(tree(), TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(Node(1))), 0);
  BeginDrag(Node(1));
  EXPECT_NE(GetCapture(), tree());
  BeginDrag(FileRow(1, 0));
  EXPECT_NE(GetCapture(), tree());
  Select(Node(1));
  Key(VK_DELETE);
  Select(FileRow(1, 0));
  Key(VK_DELETE);
  // The chooser answers even for greyed entries, so the commands themselves have to refuse. 20,
  // for one, would otherwise switch bold and save it.
  for (int id : {20, 4, 3}) {
    g_menuAnswer = id;
    ShowBinderTreeContextMenu(0, 0, Node(1));
  }
  g_menuAnswer = 3;
  ShowBinderTreeContextMenu(0, 0, FileRow(1, 0));
  Select(Node(1));
  // Outside a viewer this writes the collapsed state to the list file. Here the file must stay as
  // it was.
  Key(VK_LEFT);
  EXPECT_EQ(g_dialogsShown, 0);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(g_binderLibrary.size(), 2u);
  EXPECT_EQ(g_binderLibrary[1].files.size(), 2u);
  EXPECT_EQ(ReadBytes(File(L"Fixed.lst")), list);
  EXPECT_EQ(ReadBytes(IniPath()), ini);
}

}  // namespace
