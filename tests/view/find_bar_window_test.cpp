// The find bar window under a stand-in main window: its controls and their
// layout, typing, the options, the keys of its edit, paste, showing and
// hiding.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/main_frame.h"
#include "document/app_state.h"
#include "view/find_fixture.h"
#include "support/test_window.h"
#include "view/find_bar.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"
#include "view/search.h"
#include "view/text_selection.h"

namespace {

using find_test::FindTest;

// Puts a real find bar into a hidden popup frame, drives it with window messages and reads back
// its label, focus, styles and the app's find state. SetUp makes the frame, stores it as the main
// window and then creates the bar, whose controls the helpers reach by their index in
// g_app.findControls. SendMessageW returns after the window has handled the message, so the tests
// check results at once and need no message loop. Destroying the frame in TearDown takes the bar
// with it, before the app state is reset.
constexpr wchar_t kFrameClass[] = L"BrimvaleFindTestFrame";
// Gives a different count for each mix of options: cat is found 4 times ignoring case, 2 times
// with case (cat, concatenate), 3 times as a whole word ignoring case, and once with both.
const std::string kCatsPage = "Cat cat CAT concatenate";

LRESULT CALLBACK TestFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeFrame() {
  return brimvale_test::MakeTestPopup(kFrameClass, TestFrameProc, find_test::kClientWidth,
                                      find_test::kClientHeight, WS_CLIPCHILDREN);
}

std::wstring TextOf(HWND window) {
  // Starts out empty, so a failed read yields an empty string; text beyond 511 characters would be
  // cut.
  wchar_t text[512] = L"";
  GetWindowTextW(window, text, 512);
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = L"";
  GetClassNameW(window, name, 64);
  return name;
}

// The frame stays hidden (showing and destroying a shown top-level window
// waits on the X server), so visibility is the window's own style.
bool HasVisibleStyle(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

// The window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  // Mapping two points treats the RECT as its two corners, from screen coordinates (the null
  // window) to the parent's.
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

bool PutOnClipboard(HWND owner, const std::wstring& text) {
  if (!OpenClipboard(owner)) return false;
  // Emptying also makes the window that opened the clipboard its owner, which setting data needs.
  EmptyClipboard();
  // The extra character is the terminating NUL: "one" takes 4 characters, 8 bytes.
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  bool set = false;
  if (block) {
    std::memcpy(GlobalLock(block), text.c_str(), bytes);
    GlobalUnlock(block);
    set = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    // After a successful SetClipboardData the system owns the block, so it is freed here just on
    // failure.
    if (!set) GlobalFree(block);
  }
  CloseClipboard();
  return set;
}

class FindBarWindow : public FindTest {
 protected:
  void SetUp() override {
    FindTest::SetUp();
    frame_ = MakeFrame();
    ASSERT_NE(frame_, nullptr);
    g_app.mainWindow = frame_;
    bar_ = CreateFindBar(frame_, GetModuleHandleW(nullptr));
    ASSERT_NE(bar_, nullptr);
  }

  void TearDown() override {
    // TearDown also runs when an assertion in SetUp failed, so the frame may be null here.
    if (frame_) DestroyWindow(frame_);
    g_app.mainWindow = nullptr;
    FindTest::TearDown();
  }

  static HWND Edit() { return g_app.findControls[0]; }
  static HWND Label() { return g_app.findControls[3]; }
  static std::wstring LabelText() { return TextOf(Label()); }

  // Sets the edit's text and tells the bar as typing would.
  void Type(const std::wstring& text) {
    SendMessageW(Edit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // The low word carries the control's id and the high word the notification, as in a message
    // from the edit itself.
    SendMessageW(bar_, WM_COMMAND, MAKEWPARAM(IDC_FIND_EDIT, EN_CHANGE),
                 reinterpret_cast<LPARAM>(Edit()));
  }

  // Takes an index into findControls, not a control id: 5 is the Match case box, whose id is 415.
  static void Click(int index) { SendMessageW(g_app.findControls[index], BM_CLICK, 0, 0); }
  // Sends the key press alone. No WM_CHAR follows, because no message loop translates it; a test
  // that needs one sends it itself.
  static void Key(WPARAM key) { SendMessageW(Edit(), WM_KEYDOWN, key, 0); }

  HWND frame_ = nullptr;
  HWND bar_ = nullptr;
};

TEST_F(FindBarWindow, IsMadeHiddenWithItsControlsInOrder) {
  EXPECT_EQ(ClassOf(bar_), L"BrimvaleFindBar");
  EXPECT_EQ(g_app.findBar, bar_);
  EXPECT_EQ(GetParent(bar_), frame_);
  EXPECT_EQ(GetDlgCtrlID(bar_), IDC_FIND_BAR);
  EXPECT_FALSE(HasVisibleStyle(bar_));
  const RECT rect = RectInParent(bar_);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right - rect.left, 600);
  EXPECT_EQ(rect.bottom - rect.top, 34);

  struct Expect {
    int id;
    const wchar_t* className;
    const wchar_t* text;
    bool font;
  };
  // The rows follow the order of findControls, which is not the order of the ids: 421 stands
  // between 415 and 416. Other code and tests rely on these positions, so a new control shifts
  // them unless it goes last.
  const Expect controls[kFindControlCount] = {
      {410, L"Edit", L"", true},
      {411, L"Button", L"\u25B2", true},
      {412, L"Button", L"\u25BC", true},
      {413, L"Static", L"", true},
      {414, L"Button", L"\u00D7", true},
      {415, L"Button", L"Match case", true},
      {421, L"Button", L"Whole word", true},
      {416, L"Static", L"Search:", true},
      {417, L"Static", L"", false},
      {418, L"Button", L"Find", true},
      {419, L"Button", L"RegEx", true},
      {424, L"Static", L"", false},
  };
  ASSERT_TRUE(g_app.findBarFont);
  for (int i = 0; i < kFindControlCount; ++i) {
    SCOPED_TRACE(controls[i].id);
    HWND control = g_app.findControls[i];
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(GetParent(control), bar_);
    EXPECT_EQ(GetDlgCtrlID(control), controls[i].id);
    EXPECT_EQ(_wcsicmp(ClassOf(control).c_str(), controls[i].className), 0)
        << ClassOf(control).size();
    EXPECT_EQ(TextOf(control), controls[i].text);
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    // Compares both ways, so the two separators fail the test if they do carry the bar's font.
    EXPECT_EQ(font == g_app.findBarFont.get(), controls[i].font);
  }
  EXPECT_EQ(SendMessageW(g_app.findControls[9], BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(g_app.findControls[10], BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_TRUE(GetWindowLongW(g_app.findControls[0], GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  EXPECT_TRUE(GetWindowLongW(g_app.findControls[0], GWL_STYLE) & ES_AUTOHSCROLL);
  // The static type is a number in the low bits and not a single flag, so it is masked out and
  // compared whole.
  EXPECT_EQ((GetWindowLongW(g_app.findControls[8], GWL_STYLE) & SS_TYPEMASK),
            static_cast<LONG>(SS_ETCHEDVERT));
}

TEST_F(FindBarWindow, PlacesTheControlsForTheBarsWidth) {
  for (int width : {1000, 1280}) {
    SCOPED_TRACE(width);
    // The size change alone must trigger the layout; FALSE merely skips the repaint.
    MoveWindow(bar_, 0, 0, width, 34, FALSE);
    struct Expect {
      int index;
      int x;
      int width;
    };
    // Listed from left to right. The left group is fixed, the right group hangs on the right edge
    // and the edit takes the rest: at width 1000 it spans 414 to 816 and the next button starts at
    // 818; at 1280 it ends at 1096 and the button starts at 1098.
    const Expect places[] = {
        {9, 10, 48},          {10, 62, 62},         {11, 132, 2},         {5, 142, 94},
        {6, 244, 96},         {8, 348, 2},          {7, 358, 50},         {0, 414, width - 598},
        {1, width - 182, 28}, {2, width - 152, 28}, {3, width - 122, 90}, {4, width - 28, 24},
    };
    for (const Expect& e : places) {
      SCOPED_TRACE(e.index);
      const RECT rect = RectInParent(g_app.findControls[e.index]);
      EXPECT_EQ(rect.left, e.x);
      EXPECT_EQ(rect.right - rect.left, e.width);
      // A height of 22 from 6 down leaves 6 below it in the bar's 34.
      EXPECT_EQ(rect.top, 6);
      EXPECT_EQ(rect.bottom - rect.top, 22);
    }
  }
}

TEST_F(FindBarWindow, ShowSpansTheWindowAndHideKeepsTheText) {
  Show(find_test::PagesPdf({kCatsPage}));
  ShowFindBar();
  EXPECT_TRUE(g_app.findBarVisible);
  EXPECT_TRUE(HasVisibleStyle(bar_));
  RECT rect = RectInParent(bar_);
  EXPECT_EQ(rect.right - rect.left, find_test::kClientWidth);
  EXPECT_EQ(rect.bottom - rect.top, 34);
  EXPECT_EQ(GetFocus(), Edit());
  RECT pane;
  GetPaneRect(&pane, 0);
  // The pane begins where the bar ends, so the bar does not cover the page.
  EXPECT_EQ(pane.top, 34);

  Type(L"cat");
  // Typing searches the page on view, hence "on page"; a whole-document search shows "1 of 4"
  // instead.
  EXPECT_EQ(LabelText(), L"4 on page");
  Key(VK_ESCAPE);
  EXPECT_FALSE(g_app.findBarVisible);
  EXPECT_FALSE(HasVisibleStyle(bar_));
  EXPECT_TRUE(g_app.searchHits.empty());
  EXPECT_EQ(LabelText(), L"");
  EXPECT_EQ(TextOf(Edit()), L"cat");
  EXPECT_EQ(GetFocus(), frame_);

  // Opening again repeats the query over the whole document.
  ShowFindBar();
  EXPECT_EQ(LabelText(), L"1 of 4");
  EXPECT_TRUE(g_app.wholeDocumentSearched);
}

TEST_F(FindBarWindow, OptionsSearchAgain) {
  Show(find_test::PagesPdf({kCatsPage}));
  ShowFindBar();
  Type(L"cat");
  ASSERT_EQ(LabelText(), L"4 on page");
  Click(5);  // Match case
  EXPECT_TRUE(g_app.matchCase);
  EXPECT_EQ(LabelText(), L"2 on page");
  Click(6);  // Whole word
  EXPECT_TRUE(g_app.wholeWord);
  // With both boxes ticked just the lone lowercase cat is left.
  EXPECT_EQ(LabelText(), L"1 on page");
  Click(5);
  EXPECT_FALSE(g_app.matchCase);
  // Whole word without case matches Cat, cat and CAT but not concatenate.
  EXPECT_EQ(LabelText(), L"3 on page");

  Click(10);  // RegEx: case-sensitive, not word-bound, the boxes disabled
  EXPECT_TRUE(g_app.regexMode);
  EXPECT_EQ(SendMessageW(g_app.findControls[9], BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_FALSE(IsWindowEnabled(g_app.findControls[5]));
  EXPECT_FALSE(IsWindowEnabled(g_app.findControls[6]));
  EXPECT_EQ(LabelText(), L"2 on page");

  Click(9);  // back to Find: the ticks had stayed
  EXPECT_FALSE(g_app.regexMode);
  EXPECT_TRUE(IsWindowEnabled(g_app.findControls[5]));
  // Whole word is still ticked and Match case is not, which gives the three hits from before
  // RegEx.
  EXPECT_EQ(LabelText(), L"3 on page");

  // After a whole-document search an option searches the whole document.
  Key(VK_RETURN);
  ASSERT_EQ(LabelText(), L"1 of 3");
  Click(6);
  // The label keeps its "of" form, which shows that the search still covers the document;
  // unticking Whole word adds concatenate.
  EXPECT_EQ(LabelText(), L"1 of 4");
}

TEST_F(FindBarWindow, RegexIsSearchedOnlyOnRequest) {
  Show(find_test::PagesPdf({kCatsPage}));
  ShowFindBar();
  Click(10);
  Type(L"c.t");
  EXPECT_EQ(LabelText(), L"");
  // An unfinished pattern must not be searched, so typing leaves the query empty until Enter.
  EXPECT_TRUE(g_app.findQuery.empty());
  Key(VK_RETURN);
  EXPECT_EQ(LabelText(), L"1 of 2");  // cat, and the cat in concatenate
  Type(L"(c");
  // Typing also clears the last result. The open group is reported as an error on Enter and not
  // while it is being typed.
  EXPECT_EQ(LabelText(), L"");
  Key(VK_RETURN);
  EXPECT_EQ(LabelText(), L"Bad pattern");
  EXPECT_TRUE(g_app.regexError);
}

TEST_F(FindBarWindow, EnterAndTheArrowsStep) {
  Show(find_test::PagesPdf({"cat", "dog", "cat cat"}));
  ShowFindBar();
  Type(L"cat");
  // Counts page 0 alone; the two hits on page 2 join on Enter, making 3.
  ASSERT_EQ(LabelText(), L"1 on page");
  Key(VK_RETURN);
  EXPECT_EQ(LabelText(), L"1 of 3");
  EXPECT_EQ(GetFocus(), frame_);
  Click(2);  // next
  EXPECT_EQ(LabelText(), L"2 of 3");
  EXPECT_EQ(g_app.panes[0].currentPage, 2);
  Click(2);
  EXPECT_EQ(LabelText(), L"3 of 3");
  Click(2);
  // Stepping past the last hit stays there and does not wrap to the first.
  EXPECT_EQ(LabelText(), L"3 of 3");
  Click(1);  // previous
  EXPECT_EQ(LabelText(), L"2 of 3");
  EXPECT_EQ(GetFocus(), frame_);
  Click(4);  // close
  EXPECT_FALSE(g_app.findBarVisible);
}

// Both pages of a Book spread are on screen: a hit on either is shown where
// it is, without turning the spread or recording the view.
TEST_F(FindBarWindow, InBookModeAHitOnEitherPageOfTheSpreadIsOnScreen) {
  struct Step {
    int button;  // 2 next, 1 previous
    const wchar_t* label;
    int leftPage;
    // The expected number of entries in the left pane's back history, which grows when a step
    // turns the spread.
    size_t history;
  };
  struct Case {
    const char* name;
    int activePane;
    std::vector<Step> steps;
  };
  // The hits lie on pages 1, 2 and 3, counted from 0. A hit off screen goes into the active pane:
  // from spread 0-1, the hit on page 2 gives spread 2-3 with the left pane active but 1-2 with the
  // right one. That is why the right pane needs another turn for page 3, while the left one
  // already shows it.
  const Case cases[] = {
      {"left pane active",
       0,
       {{2, L"1 of 3", 0, 0},
        {2, L"2 of 3", 2, 1},
        {2, L"3 of 3", 2, 1},
        {1, L"2 of 3", 2, 1},
        {1, L"1 of 3", 1, 2}}},
      {"right pane active",
       1,
       {{2, L"1 of 3", 0, 0},
        {2, L"2 of 3", 1, 1},
        {2, L"3 of 3", 2, 2},
        {2, L"3 of 3", 2, 2},
        {1, L"2 of 3", 2, 2},
        {1, L"1 of 3", 0, 3}}},
  };
  Show(find_test::PagesPdf({"dog", "cat", "cat", "cat", "dog", "dog"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases share the document, so the bar, the page and the spread are set up again before
    // the steps are counted.
    HideFindBar();
    SetViewMode(ViewSinglePage);
    GoToPage(0, 0, 0);
    SetViewMode(ViewBook);  // on pages 1 and 2, without history
    SetActivePane(c.activePane);
    ASSERT_EQ(g_app.panes[0].currentPage, 0);
    ShowFindBar();
    Type(L"cat");
    for (const Step& step : c.steps) {
      // The first click after typing starts the whole-document search and lands on hit 1 rather
      // than moving past it.
      Click(step.button);
      EXPECT_EQ(LabelText(), step.label);
      EXPECT_EQ(g_app.panes[0].currentPage, step.leftPage);
      EXPECT_EQ(g_app.panes[1].currentPage, step.leftPage + 1);
      EXPECT_EQ(g_app.panes[0].backHistory.size(), step.history);
    }
  }
}

TEST_F(FindBarWindow, EnterAndEscapeTypeNothing) {
  ShowFindBar();
  SendMessageW(Edit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"ab"));
  // Puts the caret behind "ab", so that the letter sent later is appended.
  SendMessageW(Edit(), EM_SETSEL, 2, 2);
  EXPECT_EQ(SendMessageW(Edit(), WM_CHAR, L'\r', 0), 0);
  EXPECT_EQ(SendMessageW(Edit(), WM_CHAR, 0x1B, 0), 0);
  // An ordinary letter must still reach the edit, so swallowing every character would fail here.
  SendMessageW(Edit(), WM_CHAR, L'c', 0);
  EXPECT_EQ(TextOf(Edit()), L"abc");
}

TEST_F(FindBarWindow, PastesTheFirstLineCutTo80Characters) {
  ShowFindBar();
  const std::wstring line(100, L'q');
  ASSERT_TRUE(PutOnClipboard(frame_, L"xy" + line + L"\r\nsecond line"));
  SendMessageW(Edit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"keep"));
  SendMessageW(Edit(), EM_SETSEL, 4, 4);
  EXPECT_TRUE(PasteIntoFindBar());
  // The limit applies to the pasted text and not to the edit: "xy" and 78 of the q's follow
  // "keep", 84 characters in total.
  EXPECT_EQ(TextOf(Edit()), L"keep" + (L"xy" + line).substr(0, 80));
  EXPECT_EQ(GetFocus(), Edit());

  // Over a selection, undoably.
  ASSERT_TRUE(PutOnClipboard(frame_, L"one\ntwo"));
  SendMessageW(Edit(), EM_SETSEL, 0, -1);
  SendMessageW(Edit(), WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(Edit()), L"one");
  EXPECT_TRUE(SendMessageW(Edit(), EM_CANUNDO, 0, 0));

  HideFindBar();
  // A hidden bar refuses the paste and reports it by returning false.
  EXPECT_FALSE(PasteIntoFindBar());
}

// Another program's block may lack the terminating NUL: its text ends at
// the block's size.
TEST_F(FindBarWindow, AClipboardBlockIsReadNoFurtherThanItsSize) {
  // "abcdef" without a terminator, at the start of a block shrunk from a
  // larger one whose letters still lie beyond its new end.
  constexpr size_t kLarge = 4096;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, kLarge * sizeof(wchar_t));
  ASSERT_NE(block, nullptr);
  wchar_t* characters = static_cast<wchar_t*>(GlobalLock(block));
  std::wmemset(characters, L'z', kLarge);
  std::wmemcpy(characters, L"abcdef", 6);
  GlobalUnlock(block);
  HGLOBAL shrunk = GlobalReAlloc(block, 6 * sizeof(wchar_t), GMEM_MOVEABLE);
  ASSERT_NE(shrunk, nullptr);
  // The test depends on the exact size of 12 bytes; with a rounded-up block, reading on into the
  // z's would be within its size.
  ASSERT_EQ(GlobalSize(shrunk), 6 * sizeof(wchar_t));
  EXPECT_EQ(ClipboardBlockText(shrunk), L"abcdef");
  GlobalFree(shrunk);

  // A terminator inside the block ends the text there.
  HGLOBAL terminated = GlobalAlloc(GMEM_MOVEABLE, 8 * sizeof(wchar_t));
  ASSERT_NE(terminated, nullptr);
  // The literal holds 8 characters including the inner NUL, so its own terminator is not copied.
  std::wmemcpy(static_cast<wchar_t*>(GlobalLock(terminated)), L"ab\0cdefg", 8);
  GlobalUnlock(terminated);
  EXPECT_EQ(ClipboardBlockText(terminated), L"ab");
  GlobalFree(terminated);
  EXPECT_EQ(ClipboardBlockText(nullptr), L"");
}

TEST_F(FindBarWindow, APasteWhileTheClipboardIsBusyLeavesTheEditAlone) {
  ShowFindBar();
  ASSERT_TRUE(PutOnClipboard(frame_, L"pasted"));
  SendMessageW(Edit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"keep this"));
  // Selects "keep", so deleting the selection before the clipboard text is at hand would show up
  // as lost text.
  SendMessageW(Edit(), EM_SETSEL, 0, 4);
  // Another window holds the clipboard open.
  ASSERT_TRUE(OpenClipboard(frame_));
  SendMessageW(Edit(), WM_PASTE, 0, 0);
  // Closed before the check, so that a failure does not leave the clipboard open for later tests.
  CloseClipboard();
  EXPECT_EQ(TextOf(Edit()), L"keep this");
}

TEST_F(FindBarWindow, ASelectionSeedsItsFirstLine) {
  Show(find_test::LinesPdf({{"first cat line", "second line"}}));
  SelectAllOnPage(0);
  ASSERT_TRUE(g_app.selection.active);
  ShowFindBar();
  EXPECT_EQ(TextOf(Edit()), L"first cat line");
  // The seed is searched on the page, then over the whole document.
  EXPECT_EQ(LabelText(), L"1 of 1");
}

TEST_F(FindBarWindow, PaintsItsBackgroundWithALineAtTheBottom) {
  ShowFindBar();
  RECT client;
  GetClientRect(bar_, &client);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen's DC, because a new memory DC holds a monochrome bitmap and would give a
  // monochrome copy.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // Returning 1 tells Windows that the background has been erased.
  EXPECT_EQ(SendMessageW(bar_, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
  // The client rectangle's bottom is exclusive, so the last row is one above it.
  EXPECT_EQ(GetPixel(dc, 5, client.bottom - 1), RGB(160, 160, 160));
  EXPECT_EQ(GetPixel(dc, 5, 2), GetSysColor(COLOR_BTNFACE));
  // The bitmap must be out of the DC before it can be deleted.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(FindBarWindow, DestroyingItForgetsItsHandlesAndFont) {
  ASSERT_TRUE(g_app.findBarFont);
  DestroyWindow(bar_);
  EXPECT_EQ(g_app.findBar, nullptr);
  EXPECT_FALSE(g_app.findBarFont);
  // The slots are cleared because later code would otherwise send messages to destroyed windows.
  for (HWND control : g_app.findControls) EXPECT_EQ(control, nullptr);
  ShowFindBar();  // without a bar nothing happens
  EXPECT_FALSE(g_app.findBarVisible);
}

}  // namespace
