// The menu bar's check and grey states, the Recent Documents submenu and
// its commands, Close, the page context menu and Edit Text Object chosen
// from it, and the commands a read-only viewer refuses, on the real frame.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "annotations/edit_text_object.h"
#include "app/command_table.h"
#include "app/commands.h"
#include "app/main_frame.h"
#include "app/menus.h"
#include "app/menu_states.h"
#include "common/frame_refresh.h"
#include "document/app_state.h"
#include "document/page_text.h"
#include "app/frame_fixture.h"
#include "fpdf_text.h"
#include "fpdfview.h"
#include "print/print_job.h"
#include "print/print_log.h"
#include "settings/settings.h"
#include "support/file_bytes.h"
#include "support/pdf_fixtures.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"

namespace app_input_test {
namespace {

// Drives the frame in the test's own process by sending commands and menu notices, then reads menu
// flags, the global application state and the messages the fixture recorded. MenuCommands holds
// the shared helpers; PageContextMenu adds a hook that reads a context menu while its modal loop
// runs; EditTextFromPageMenu adds a scripted text dialog over a page with known text. PrintCommand
// builds on the frame fixture directly and replaces the print child with a stub. Settings and the
// viewer flag are global and outlive a test, so the tests put back what they change.
class MenuCommands : public FrameTest {
 protected:
  // Runs even after a fatal assertion ended the test, so a viewer flag left on cannot reach the
  // next test.
  void TearDown() override {
    g_readOnlyViewer = false;
    FrameTest::TearDown();
  }
  HMENU bar() const { return GetMenu(frame()); }
  // Looks through the bar's submenus as well. An id found nowhere gives -1, with every bit set, so
  // Grayed and Checked would both report true for it.
  UINT State(int id) const { return GetMenuState(bar(), id, MF_BYCOMMAND); }
  bool Grayed(int id) const { return (State(id) & MF_GRAYED) != 0; }
  bool Checked(int id) const { return (State(id) & MF_CHECKED) != 0; }
  // Opens the popup at position as the system does before showing it.
  void InitPopup(int position) {
    // Tests call this again after each change of state, because entries that are grayed when their
    // popup opens would otherwise still show the earlier state.
    SendMessageW(frame(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(bar(), position)),
                 position);
  }
  void Command(int id) { SendMessageW(frame(), WM_COMMAND, id, 0); }
};

TEST_F(MenuCommands, ModeAndZoomChecksAndEqualPanesFollowTheView) {
  ASSERT_TRUE(bar());
  struct Case {
    int mode;
    bool equalPanesGrayed;
  };
  for (Case c : {Case{IDM_MODE_SINGLE_PAGE, true}, Case{IDM_MODE_BOOK, false},
                 Case{IDM_MODE_INDEPENDENT_PAGES, false}, Case{IDM_MODE_TWO_DOCUMENTS, false}}) {
    SCOPED_TRACE(c.mode);
    Command(c.mode);
    // The mode ids form one unbroken range, so the loop checks that the chosen entry is marked and
    // that the other three are not.
    for (int id = IDM_MODE_SINGLE_PAGE; id <= IDM_MODE_TWO_DOCUMENTS; id++)
      EXPECT_EQ(Checked(id), id == c.mode) << id;
    EXPECT_EQ(Grayed(IDM_VIEW_EQUAL_PANES), c.equalPanesGrayed);
  }
  Command(IDM_MODE_SINGLE_PAGE);
  ASSERT_TRUE(Open(WritePdf(L"two.pdf", 2)));
  // Fit Page is chosen last, so its check has to come back after the other three modes have each
  // held it.
  for (int id :
       {IDM_VIEW_FIT_WIDTH, IDM_VIEW_ACTUAL_SIZE, IDM_VIEW_CUSTOM_FIT, IDM_VIEW_FIT_PAGE}) {
    Command(id);
    for (int other :
         {IDM_VIEW_FIT_PAGE, IDM_VIEW_FIT_WIDTH, IDM_VIEW_ACTUAL_SIZE, IDM_VIEW_CUSTOM_FIT})
      EXPECT_EQ(Checked(other), other == id) << id << " " << other;
  }
  // Expects Pan Scroll to be off at first: the first command turns it on and the second off. The
  // assertion on the setting separates a command that did nothing from a check mark that did not
  // follow.
  for (bool expected : {true, false}) {
    Command(IDM_VIEW_PAN_SCROLL);
    ASSERT_EQ(g_app.panScroll, expected) << "Pan Scroll did not toggle";
    EXPECT_EQ(Checked(IDM_VIEW_PAN_SCROLL), expected);
  }
}

TEST_F(MenuCommands, PopupsGrayWhatCannotApply) {
  InitPopup(0);
  for (int id : {IDM_FILE_PREV_IN_FOLDER, IDM_FILE_NEXT_IN_FOLDER, IDM_FILE_OPEN_SEPARATE_VIEWER})
    EXPECT_TRUE(Grayed(id)) << "no document: " << id;
  InitPopup(1);
  EXPECT_TRUE(Grayed(IDM_EDIT_COPY));
  EXPECT_TRUE(Grayed(IDM_EDIT_DELETE_PAGE));

  ASSERT_TRUE(Open(WritePdf(L"one.pdf", 1)));
  InitPopup(0);
  EXPECT_FALSE(Grayed(IDM_FILE_NEXT_IN_FOLDER));
  InitPopup(1);
  EXPECT_TRUE(Grayed(IDM_EDIT_DELETE_PAGE)) << "a one-page document";

  ASSERT_TRUE(Open(WritePdf(L"three.pdf", 3)));
  Command(IDM_EDIT_SELECT_ALL);
  // Select All came after the last popup notice, so the Edit popup is opened again before its
  // entries are read.
  InitPopup(1);
  EXPECT_FALSE(Grayed(IDM_EDIT_DELETE_PAGE));
  ASSERT_TRUE(g_app.selection.active) << "Select All selected nothing";
  EXPECT_FALSE(Grayed(IDM_EDIT_COPY));
}

TEST_F(MenuCommands, AViewerRefusesEveryEditingCommand) {
  ASSERT_TRUE(Open(WritePdf(L"three.pdf", 3)));
  g_readOnlyViewer = true;
  for (int id :
       {IDM_EDIT_ROTATE_DOCUMENT, IDM_EDIT_ROTATE_PAGE, IDM_EDIT_DELETE_PAGE, IDM_EDIT_INSERT_ABOVE,
        IDM_EDIT_INSERT_BELOW, IDM_FILE_SAVE, IDM_FILE_SAVE_AS, IDM_EDIT_DISCARD_CHANGES}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(IsCommandRefusedInViewer(id));
    // The command goes straight to the frame, as a shortcut key's would, so a gray menu entry
    // alone would not stop it.
    Command(id);
  }
  // One deletion and two insertions would have left 4 pages, so 3 shows that they did not merely
  // cancel out.
  EXPECT_EQ(g_app.pageCount, 3);
  EXPECT_EQ(g_app.panes[0].viewRotation, 0);
  EXPECT_TRUE(g_app.pageRotations.empty());
  EXPECT_TRUE(messages_.empty()) << "a refused command asks nothing";
  for (int id : {IDM_FILE_OPEN, IDM_FILE_CLOSE, IDM_MODE_BOOK, IDM_VIEW_ZOOM_IN, IDM_EDIT_COPY,
                 IDM_EDIT_MARKUP_SUMMARY})
    EXPECT_FALSE(IsCommandRefusedInViewer(id)) << id;
  // The summary leaves the document alone, so a viewer runs it.
  Command(IDM_EDIT_MARKUP_SUMMARY);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], L"This document has no highlights or strikethroughs to summarize.");
  messages_.clear();
  // The flag was set directly in the test, so the menu has to be brought up to date by hand.
  UpdateMenuStates();
  EXPECT_FALSE(Grayed(IDM_EDIT_MARKUP_SUMMARY));
  for (int id : {IDM_FILE_SAVE, IDM_FILE_SAVE_AS, IDM_EDIT_DELETE_PAGE, IDM_EDIT_ROTATE_DOCUMENT,
                 IDM_EDIT_DISCARD_CHANGES, IDM_FILE_OPEN_SEPARATE_VIEWER})
    EXPECT_TRUE(Grayed(id)) << id;
  // Outside a viewer the same command rotates.
  g_readOnlyViewer = false;
  // The counterpart of the refusals above: with the flag off this command does change the
  // rotation, so the earlier 0 came from the viewer check.
  Command(IDM_EDIT_ROTATE_DOCUMENT);
  EXPECT_EQ(g_app.panes[0].viewRotation, 1);
}

// Refresh from Source reads the file again and puts every shown pane back
// on its page, within the new page count.
TEST_F(MenuCommands, RefreshFromSourceKeepsThePagesOfEveryShownPane) {
  struct Case {
    const char* name;
    int mode;
    int active;
    int page0;  // asked for before the refresh; pane 1 only outside Single Page
    int page1;
    int expected0;
    int expected1;
    const wchar_t* status;
  };
  // Pages count from 0 here and from 1 in the status bar; -1 means not asked for or not checked.
  // In the first case page 6 of a 7-page file is limited to 4 and shows as Page 5 of 5. In the
  // last, pane 0 keeps page 2 (L:3) while pane 1 drops from 6 to 4 (R:5).
  const Case cases[] = {
      {"single page", IDM_MODE_SINGLE_PAGE, 0, 6, -1, 4, -1, L"\t\tPage 5 of 5  "},
      // The spread on pages 5 and 6 of 7 comes back as the last spread of 5.
      {"book, right pane", IDM_MODE_BOOK, 1, -1, 5, 3, 4, L"\t\tL:4  R:5  of 5  "},
      {"independent pages", IDM_MODE_INDEPENDENT_PAGES, 0, 2, 6, 2, 4, L"\t\tL:3  R:5  of 5  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_readOnlyViewer = true;  // a viewer holds no handle on the file
    Command(c.mode);
    const std::wstring file = WritePdf(L"viewer.pdf", 7);
    ASSERT_TRUE(Open(file));
    if (c.page0 >= 0) GoToPage(0, c.page0, 0);
    if (c.page1 >= 0) GoToPage(1, c.page1, 0);
    // There are two panes, so a single Tab is enough to reach the wanted one.
    if (c.active != g_app.activePane) KeyDown(VK_TAB);
    ASSERT_EQ(g_app.activePane, c.active);
    // Taken after the pages are set, so the later comparison covers the refresh alone.
    const float zoom1 = g_app.panes[1].zoom;

    // Writes a 5-page file under the name that is still open, so the frame keeps showing 7 pages
    // until the refresh command.
    WritePdf(L"viewer.pdf", 5);
    Command(IDM_VIEW_REFRESH_FROM_SOURCE);
    Pump();
    EXPECT_EQ(g_app.pageCount, 5);
    EXPECT_EQ(g_app.panes[0].currentPage, c.expected0);
    EXPECT_NE(g_app.panes[0].bitmap, nullptr);
    if (c.expected1 >= 0) {
      EXPECT_EQ(g_app.panes[1].currentPage, c.expected1);
      EXPECT_NE(g_app.panes[1].bitmap, nullptr);
      EXPECT_FLOAT_EQ(g_app.panes[1].zoom, zoom1);
    }
    wchar_t status[64] = {};
    // Part 2 holds the page text. The two leading tabs in the expected strings are the status
    // bar's own mark for right alignment and come back as part of the text.
    SendMessageW(g_app.statusBar, SB_GETTEXTW, 2, reinterpret_cast<LPARAM>(status));
    EXPECT_STREQ(status, c.status);
    g_readOnlyViewer = false;
  }
}

// One entry of a menu as shown.
struct MenuEntry {
  UINT id = 0;  // 0 for a separator or a submenu
  std::wstring label;
  bool grayed = false;
  bool separator = false;
  // Borrowed from the parent menu, unlike the copied label, so it is usable only until that menu
  // is rebuilt or destroyed.
  HMENU submenu = nullptr;
};

// Goes by position, so separators and submenus are kept in their places. A null menu has a count
// of -1, the loop does not run and the result is empty.
std::vector<MenuEntry> EntriesOf(HMENU menu) {
  std::vector<MenuEntry> entries;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    wchar_t label[300] = L"";
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_SUBMENU | MIIM_STRING;
    info.dwTypeData = label;
    // The call overwrites cch with the length of the text, so the structure and its buffer are set
    // up anew for every item.
    info.cch = 300;
    if (!GetMenuItemInfoW(menu, i, TRUE, &info)) continue;
    MenuEntry entry;
    entry.separator = (info.fType & MFT_SEPARATOR) != 0;
    // The id Windows keeps for an item with a submenu is not a command id, so it is replaced by 0.
    entry.id = info.hSubMenu ? 0 : info.wID;
    entry.label = entry.separator ? L"" : label;
    entry.grayed = (info.fState & MFS_GRAYED) != 0;
    entry.submenu = info.hSubMenu;
    entries.push_back(entry);
  }
  return entries;
}

// The File popup's "Recent &Documents" entry.
MenuEntry RecentEntry(HMENU file) {
  for (const MenuEntry& entry : EntriesOf(file))
    if (entry.label == L"Recent &Documents") return entry;
  ADD_FAILURE() << "no Recent Documents entry";
  return MenuEntry();
}

TEST_F(MenuCommands, RecentDocumentsListsAtMostTenAndIsGrayWhenItCannotApply) {
  const std::vector<std::wstring> saved = g_settings.recentFiles;
  const bool savedEnabled = g_settings.recentFilesEnabled;
  std::vector<std::wstring> twelve;
  // The paths need not exist: the entries are expected to be listed and enabled from the setting
  // alone.
  for (int i = 1; i <= 12; ++i) twelve.push_back(L"C:\\docs\\file" + std::to_wstring(i) + L".pdf");
  g_settings.recentFiles = twelve;
  g_settings.recentFilesEnabled = true;
  InitPopup(0);
  const MenuEntry recent = RecentEntry(GetSubMenu(bar(), 0));
  ASSERT_NE(recent.submenu, nullptr);
  const std::vector<MenuEntry> entries = EntriesOf(recent.submenu);
  // Of the twelve paths the last two are left out.
  ASSERT_EQ(entries.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(entries[i].id, static_cast<UINT>(IDM_FILE_RECENT_BASE + i));
    // Number and bare file name, without the folder: i = 0 gives "&1  file1.pdf" and i = 9 gives
    // "&10  file10.pdf".
    EXPECT_EQ(entries[i].label,
              L"&" + std::to_wstring(i + 1) + L"  file" + std::to_wstring(i + 1) + L".pdf");
    EXPECT_FALSE(entries[i].grayed);
  }

  g_settings.recentFilesEnabled = false;
  InitPopup(0);
  // Looked up again, since the popup notice turns the submenu into a plain gray entry and the
  // earlier copy would not show it.
  MenuEntry off = RecentEntry(GetSubMenu(bar(), 0));
  EXPECT_EQ(off.submenu, nullptr);
  EXPECT_TRUE(off.grayed);

  g_settings.recentFilesEnabled = true;
  g_settings.recentFiles.clear();
  InitPopup(0);
  MenuEntry empty = RecentEntry(GetSubMenu(bar(), 0));
  EXPECT_EQ(empty.submenu, nullptr);
  EXPECT_TRUE(empty.grayed);

  g_settings.recentFiles = saved;
  g_settings.recentFilesEnabled = savedEnabled;
}

TEST_F(MenuCommands, FlattenSitsInTheEditMenuAndAsksFirst) {
  const std::vector<MenuEntry> edit = EntriesOf(GetSubMenu(bar(), 1));
  std::vector<UINT> ids;
  for (const MenuEntry& entry : edit) ids.push_back(entry.id);
  const auto markUp = std::find(ids.begin(), ids.end(), static_cast<UINT>(IDM_EDIT_MARK_UP));
  ASSERT_NE(markUp, ids.end());
  // Makes sure that two more entries follow before markUp[1] and markUp[2] are read.
  ASSERT_LT(markUp + 2, ids.end());
  EXPECT_EQ(markUp[1], static_cast<UINT>(IDM_EDIT_FLATTEN_ANNOTATIONS));
  EXPECT_EQ(markUp[2], static_cast<UINT>(IDM_EDIT_REMOVE_ALL_ANNOTATIONS));
  EXPECT_TRUE(IsCommandRefusedInViewer(IDM_EDIT_FLATTEN_ANNOTATIONS));

  ASSERT_TRUE(Open(WritePdf(L"one.pdf", 1)));
  Command(IDM_EDIT_FLATTEN_ANNOTATIONS);
  ASSERT_EQ(messages_.size(), 1u);
  // Compares the first 31 characters only, so the rest of the sentence may change without failing
  // the test.
  EXPECT_EQ(messages_[0].substr(0, 31), L"No stamps or text drops to flat");
}

TEST_F(MenuCommands, EveryMenuBarEntryShowsItsTableTextAndGroupingIsChecked) {
  ASSERT_TRUE(bar());
  for (int popup = 0; popup < GetMenuItemCount(bar()); ++popup) {
    for (const MenuEntry& entry : EntriesOf(GetSubMenu(bar(), popup))) {
      if (entry.separator || entry.submenu || entry.id == 0) continue;  // Recent Documents
      SCOPED_TRACE(entry.id);
      // Stops at an id the table does not know, before its text is asked for.
      ASSERT_NE(FindCommand(static_cast<int>(entry.id)), nullptr);
      EXPECT_EQ(entry.label, CommandMenuText(static_cast<int>(entry.id)));
    }
  }
  const std::vector<MenuEntry> view = EntriesOf(GetSubMenu(bar(), 2));
  ASSERT_GE(view.size(), 4u);
  EXPECT_EQ(view[0].label, L"&Bookmarks Panel\tF2");
  EXPECT_EQ(view[1].label, L"Bin&ders Panel\tF3");
  EXPECT_EQ(view[2].label, L"Anno&tation Panel\tF4");
  const auto grouping = std::find_if(view.begin(), view.end(), [](const MenuEntry& entry) {
    return entry.id == IDM_VIEW_GROUP_MARKUPS;
  });
  ASSERT_NE(grouping, view.end());
  EXPECT_EQ(grouping->label, L"&Group Markups Under Bookmarks");
  const bool grouped = g_settings.markupsUnderBookmarks;
  // Starts from the opposite of the present setting and ends on the present one, so both
  // directions are tested and nothing needs restoring.
  for (bool expected : {!grouped, grouped}) {
    Command(IDM_VIEW_GROUP_MARKUPS);
    ASSERT_EQ(g_settings.markupsUnderBookmarks, expected);
    EXPECT_EQ(Checked(IDM_VIEW_GROUP_MARKUPS), expected);
  }
}

TEST_F(MenuCommands, TheFileMenuListsItsEntriesInOrder) {
  InitPopup(0);
  // 0 a separator, -1 the Recent Documents entry.
  const std::vector<int> expected = {IDM_FILE_OPEN,
                                     IDM_FILE_OPEN_SEPARATE_VIEWER,
                                     -1,
                                     0,
                                     IDM_FILE_ADD_NEW_BINDER,
                                     IDM_FILE_ADD_EXISTING_BINDER,
                                     0,
                                     IDM_FILE_PREV_IN_FOLDER,
                                     IDM_FILE_NEXT_IN_FOLDER,
                                     0,
                                     IDM_FILE_SAVE,
                                     IDM_FILE_SAVE_AS,
                                     IDM_FILE_SAVE_ALL,
                                     IDM_FILE_DISCARD_ALL,
                                     0,
                                     IDM_FILE_PRINT,
                                     0,
                                     IDM_FILE_CLOSE,
                                     0,
                                     IDM_FILE_EXIT};
  std::vector<int> ids;
  for (const MenuEntry& entry : EntriesOf(GetSubMenu(bar(), 0)))
    ids.push_back(entry.label == L"Recent &Documents" ? -1 : static_cast<int>(entry.id));
  EXPECT_EQ(ids, expected);
  // Both start enabled in the main process and report when there is
  // nothing to save or discard.
  EXPECT_FALSE(Grayed(IDM_FILE_SAVE_ALL));
  EXPECT_FALSE(Grayed(IDM_FILE_DISCARD_ALL));
}

TEST_F(MenuCommands, ARecentCommandOpensItsFileInTheActivePane) {
  const std::vector<std::wstring> saved = g_settings.recentFiles;
  const std::wstring first = WritePdf(L"first.pdf", 1);
  const std::wstring second = WritePdf(L"second.pdf", 3);
  g_settings.recentFiles = {first, second};
  // Index 5 in a list of two entries: the frame has to check the index against the list, not just
  // against the range of ids.
  Command(IDM_FILE_RECENT_BASE + 5);  // beyond the list: nothing
  EXPECT_EQ(g_app.document, nullptr);

  // Index 1 is second.pdf. Once it is opened and taken off, first.pdf is the only entry left, at
  // index 0, which the later command without an offset picks.
  Command(IDM_FILE_RECENT_BASE + 1);
  Pump();
  EXPECT_EQ(std::wstring(g_app.path), second);
  EXPECT_EQ(g_app.pageCount, 3);
  // Opening takes the file off the list.
  EXPECT_EQ(g_settings.recentFiles, std::vector<std::wstring>{first});

  Command(IDM_MODE_TWO_DOCUMENTS);
  ASSERT_EQ(g_app.viewMode, ViewTwoDocuments);
  // The recent command carries no pane, so the active one decides where the file goes.
  SetActivePane(1);
  Command(IDM_FILE_RECENT_BASE);
  Pump();
  EXPECT_EQ(std::wstring(g_app.panes[1].path), first);
  EXPECT_TRUE(g_settings.recentFiles.empty());
  g_settings.recentFiles = saved;
}

TEST_F(MenuCommands, CloseInTwoDocumentsClosesOnlyTheActivePane) {
  Command(IDM_MODE_TWO_DOCUMENTS);
  ASSERT_EQ(g_app.viewMode, ViewTwoDocuments);
  const std::wstring left = WritePdf(L"left.pdf", 2);
  ASSERT_TRUE(Open(left, 0));
  ASSERT_TRUE(Open(WritePdf(L"right.pdf", 3), 1));
  SetActivePane(1);
  // Set by hand to bring up the prompt without a real edit; pane 1 keeps its own flag for its own
  // document.
  g_app.panes[1].modified = true;

  Command(IDM_FILE_CLOSE);
  Pump();

  // The close prompt named the file; the fixture answered No.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0],
            L"Document \"right.pdf\" has unsaved changes.\n\nSave them before closing?");
  EXPECT_EQ(g_app.panes[1].document, nullptr);
  EXPECT_EQ(g_app.panes[1].path[0], L'\0');
  // The emptied pane stays active and the mode does not fall back to a single pane, while the left
  // document keeps its loaded page.
  EXPECT_EQ(g_app.activePane, 1);
  EXPECT_EQ(g_app.viewMode, ViewTwoDocuments);
  EXPECT_EQ(std::wstring(g_app.panes[0].path), left);
  EXPECT_NE(g_app.panes[0].pdfPage, nullptr);
}

// The page context menu as the frame showed it: read from inside the
// menu's own loop, which then ends without a choice, or chooses the entry
// of g_menuMnemonic as a typed key would.
std::vector<MenuEntry>* g_shownMenu = nullptr;
// 0 makes the hook end the menu without a choice. The hook clears it after use, so a key serves
// one menu only.
wchar_t g_menuMnemonic = 0;

// Called for messages the menu's own loop fetches. A set g_shownMenu means the menu has not been
// read yet; clearing it on the first call lets later messages of the same loop pass untouched.
LRESULT CALLBACK ReadShownMenu(int code, WPARAM wParam, LPARAM lParam) {
  if (code == MSGF_MENU && g_shownMenu) {
    // #32768 is the system's window class for popup menus, and MN_GETHMENU asks such a window for
    // its menu handle.
    HWND popup = FindWindowW(L"#32768", nullptr);
    HMENU menu = popup ? reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0)) : nullptr;
    // Copied while the menu is open, because the frame may destroy it as soon as the loop ends.
    if (menu) *g_shownMenu = EntriesOf(menu);
    g_shownMenu = nullptr;
    if (g_menuMnemonic && popup) {
      // Posted, so the menu's loop takes the key after this hook has returned.
      PostMessageW(popup, WM_CHAR, g_menuMnemonic, 0);
    } else {
      // Without a key to choose an entry the loop would wait for input for ever and the test would
      // hang.
      EndMenu();
    }
    g_menuMnemonic = 0;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

class PageContextMenu : public MenuCommands {
 protected:
  // Right-clicks the middle of the pane and returns the menu shown.
  std::vector<MenuEntry> RightClick(int pane) {
    RECT rect;
    GetPaneRect(&rect, pane);
    return RightClickAt((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  }
  // Right-clicks client point (x, y) and returns the menu shown; with a
  // mnemonic, then types it in the menu, and the frame runs what it chose.
  std::vector<MenuEntry> RightClickAt(int x, int y, wchar_t mnemonic = 0) {
    std::vector<MenuEntry> shown;
    g_shownMenu = &shown;
    g_menuMnemonic = mnemonic;
    // Limited to this thread, where the frame and its menu run.
    HHOOK hook = SetWindowsHookExW(WH_MSGFILTER, ReadShownMenu, nullptr, GetCurrentThreadId());
    EXPECT_NE(hook, nullptr);
    // The menu's loop looks at this message first.
    PostMessageW(frame(), WM_NULL, 0, 0);
    // Returns only after the menu's loop has ended, so shown is already filled when the next line
    // runs.
    SendMessageW(frame(), WM_RBUTTONUP, 0, MAKELPARAM(x, y));
    // If no menu opened, the hook never cleared this, and it would be left pointing at a local
    // that is about to go.
    g_shownMenu = nullptr;
    g_menuMnemonic = 0;
    if (hook) UnhookWindowsHookEx(hook);
    // Handles what is still queued: a command posted by the choice, or the WM_NULL if no menu took
    // it.
    Pump();
    return shown;
  }
  static std::vector<UINT> Ids(const std::vector<MenuEntry>& entries) {
    std::vector<UINT> ids;
    // A separator becomes 0, so one list of ids can state both the order and the grouping.
    for (const MenuEntry& entry : entries) ids.push_back(entry.separator ? 0 : entry.id);
    return ids;
  }
  static bool GrayedIn(const std::vector<MenuEntry>& entries, UINT id) {
    for (const MenuEntry& entry : entries)
      if (!entry.separator && entry.id == id) return entry.grayed;
    // A missing entry fails the test here, since the false returned next could pass for an enabled
    // one.
    ADD_FAILURE() << "no entry " << id;
    return false;
  }
};

TEST_F(PageContextMenu, ListsThePageCommandsAndGraysWhatCannotApply) {
  Command(IDM_MODE_INDEPENDENT_PAGES);
  ASSERT_TRUE(Open(WritePdf(L"three.pdf", 3)));
  Pump();
  std::vector<MenuEntry> menu = RightClick(1);
  EXPECT_EQ(g_app.activePane, 1) << "the click makes its pane active";
  EXPECT_EQ(Ids(menu),
            (std::vector<UINT>{IDM_FILE_SAVE, IDM_EDIT_DISCARD_CHANGES, 0, IDM_EDIT_COPY,
                               IDM_EDIT_SELECT_ALL, IDM_CTX_HIGHLIGHT_SELECTION,
                               IDM_CTX_STRIKETHROUGH_SELECTION, IDM_CTX_EDIT_TEXT_OBJECT, 0,
                               IDM_EDIT_DELETE_PAGE, IDM_EDIT_INSERT_ABOVE, IDM_EDIT_INSERT_BELOW,
                               IDM_EDIT_ROTATE_DOCUMENT, IDM_EDIT_ROTATE_PAGE, 0,
                               IDM_FILE_OPEN_SEPARATE_VIEWER, IDM_FILE_CLOSE}));
  ASSERT_FALSE(menu.empty());
  EXPECT_EQ(menu[0].label, L"&Save\tCtrl+S");
  EXPECT_EQ(menu.back().label, L"Close\tCtrl+W");
  // A clean document without a selection.
  for (UINT id : {IDM_FILE_SAVE, IDM_EDIT_DISCARD_CHANGES, IDM_EDIT_COPY,
                  IDM_CTX_HIGHLIGHT_SELECTION, IDM_CTX_STRIKETHROUGH_SELECTION})
    EXPECT_TRUE(GrayedIn(menu, id)) << id;
  for (UINT id : {IDM_EDIT_SELECT_ALL, IDM_EDIT_DELETE_PAGE, IDM_EDIT_ROTATE_PAGE, IDM_FILE_CLOSE})
    EXPECT_FALSE(GrayedIn(menu, id)) << id;

  // A change and a selection in this pane.
  Command(IDM_EDIT_ROTATE_PAGE);
  // The rotation just before makes the document modified, which enables Save and Discard; the
  // selection made here enables Copy and the two markup entries.
  Command(IDM_EDIT_SELECT_ALL);
  ASSERT_TRUE(g_app.selection.active);
  ASSERT_EQ(g_app.selection.pane, 1);
  // The right click must leave the selection as it is, or the three entries that need one would be
  // gray again.
  menu = RightClick(1);
  for (UINT id : {IDM_FILE_SAVE, IDM_EDIT_DISCARD_CHANGES, IDM_EDIT_COPY,
                  IDM_CTX_HIGHLIGHT_SELECTION, IDM_CTX_STRIKETHROUGH_SELECTION})
    EXPECT_FALSE(GrayedIn(menu, id)) << id;
  // The selection is in the other pane.
  menu = RightClick(0);
  EXPECT_EQ(g_app.activePane, 0);
  // The selection still exists but belongs to pane 1, so these entries go by the pane that was
  // clicked and not by whether text is selected anywhere.
  for (UINT id : {IDM_EDIT_COPY, IDM_CTX_HIGHLIGHT_SELECTION, IDM_CTX_STRIKETHROUGH_SELECTION})
    EXPECT_TRUE(GrayedIn(menu, id)) << id;
}

TEST_F(PageContextMenu, AViewerGraysTheEditingEntriesAndOffersRefresh) {
  ASSERT_TRUE(Open(WritePdf(L"one.pdf", 1)));
  Pump();
  g_readOnlyViewer = true;
  const std::vector<MenuEntry> menu = RightClick(0);
  // A viewer gets Refresh from Source as a group of its own, hence the extra 0 compared with the
  // menu of an ordinary window.
  EXPECT_EQ(Ids(menu),
            (std::vector<UINT>{
                IDM_FILE_SAVE, IDM_EDIT_DISCARD_CHANGES, 0, IDM_EDIT_COPY, IDM_EDIT_SELECT_ALL,
                IDM_CTX_HIGHLIGHT_SELECTION, IDM_CTX_STRIKETHROUGH_SELECTION,
                IDM_CTX_EDIT_TEXT_OBJECT, 0, IDM_EDIT_DELETE_PAGE, IDM_EDIT_INSERT_ABOVE,
                IDM_EDIT_INSERT_BELOW, IDM_EDIT_ROTATE_DOCUMENT, IDM_EDIT_ROTATE_PAGE, 0,
                IDM_VIEW_REFRESH_FROM_SOURCE, 0, IDM_FILE_OPEN_SEPARATE_VIEWER, IDM_FILE_CLOSE}));
  for (UINT id : {IDM_CTX_EDIT_TEXT_OBJECT, IDM_EDIT_DELETE_PAGE, IDM_EDIT_INSERT_ABOVE,
                  IDM_EDIT_INSERT_BELOW, IDM_EDIT_ROTATE_DOCUMENT, IDM_EDIT_ROTATE_PAGE,
                  IDM_FILE_OPEN_SEPARATE_VIEWER})
    EXPECT_TRUE(GrayedIn(menu, id)) << id;
  for (UINT id : {IDM_VIEW_REFRESH_FROM_SOURCE, IDM_EDIT_SELECT_ALL, IDM_FILE_CLOSE})
    EXPECT_FALSE(GrayedIn(menu, id)) << id;
}

// Without a menu the hook is never called with a menu message, so the vector comes back as empty
// as it was made.
TEST_F(PageContextMenu, NothingOpensOverAPaneWithoutAPage) { EXPECT_TRUE(RightClick(0).empty()); }

// Edit Text Object from the page menu over the known-text page, the seam
// answering its dialog.
class EditTextFromPageMenu : public PageContextMenu {
 protected:
  void SetUp() override {
    PageContextMenu::SetUp();
    path_ = WriteTextFile(L"text.pdf", fixtures::TextPagePdf());
    ASSERT_TRUE(Open(path_));
    // Stands in for the modal dialog: it records the text offered, checks the captions and gives
    // the scripted reply.
    textInput_ = [this](HWND owner, const std::wstring& initial, std::wstring& text,
                        const wchar_t* caption, const wchar_t* label, bool multiLine) {
      asked_.push_back(initial);
      EXPECT_EQ(owner, frame());
      EXPECT_STREQ(caption, L"Edit Text Object");
      EXPECT_STREQ(label, L"Edit this text (one line):");
      EXPECT_FALSE(multiLine);
      // Filled in even when the reply is a cancel, so a caller that used the text without looking
      // at the result would be caught.
      text = answer_;
      return accept_;
    };
  }

  // The client point of page point (x, y) on pane 0.
  POINT ClientPoint(double x, double y) const {
    RECT rect;
    GetPaneRect(&rect, 0);
    double px = 0, py = 0;
    PagePointToPane(0, x, y, &px, &py);
    // The converted point counts from the pane's corner, so the corner is added to get client
    // coordinates; fractions of a pixel are dropped.
    return POINT{rect.left + static_cast<LONG>(px), rect.top + static_cast<LONG>(py)};
  }
  // Inside the H that starts the first line.
  POINT OverHello() const { return ClientPoint(fixtures::kTextX + 6, fixtures::kTextLine1Y + 8); }

  // The pixels the frame shows over the first line, once it has painted.
  std::vector<uint32_t> FirstLinePixels() {
    // Forces a pending paint now, as the pixels are copied from the window itself.
    UpdateWindow(frame());
    // Page y grows upwards and client y downwards, so the larger page y is the top edge. The area
    // is 174 points wide and 32 high around the line.
    const POINT topLeft = ClientPoint(fixtures::kTextX - 4, fixtures::kTextLine1Y + 24);
    const POINT bottomRight = ClientPoint(fixtures::kTextX + 170, fixtures::kTextLine1Y - 8);
    const int width = bottomRight.x - topLeft.x;
    const int height = bottomRight.y - topLeft.y;
    // The test that expects a change first asserts that its capture is not empty, so an empty
    // result cannot be mistaken for a picture.
    if (width <= 0 || height <= 0) return {};
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height stores the top row first.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC window = GetDC(frame());
    HDC memory = CreateCompatibleDC(window);
    HBITMAP dib = CreateDIBSection(window, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::vector<uint32_t> pixels;
    if (dib) {
      HGDIOBJ old = SelectObject(memory, dib);
      BitBlt(memory, 0, 0, width, height, window, topLeft.x, topLeft.y, SRCCOPY);
      // GDI may batch the copy, so it has to be completed before the bits are read directly.
      GdiFlush();
      const auto* p = static_cast<const uint32_t*>(bits);
      // Rows of 32-bit pixels have no padding, so width times height values lie in one run. They
      // are copied because deleting the bitmap frees them.
      pixels.assign(p, p + static_cast<size_t>(width) * height);
      // A bitmap cannot be deleted while it is selected into a device context.
      SelectObject(memory, old);
      DeleteObject(dib);
    }
    DeleteDC(memory);
    ReleaseDC(frame(), window);
    return pixels;
  }

  // The text of the saved file's page, read through the engine, and the
  // origin of its first character.
  std::wstring SavedText(double* x = nullptr, double* y = nullptr) const {
    const std::string bytes = brimvale_test::ReadBytes(path_);
    if (bytes.empty()) return L"<no file>";
    FPDF_DOCUMENT document =
        FPDF_LoadMemDocument(bytes.data(), static_cast<int>(bytes.size()), nullptr);
    FPDF_PAGE page = document ? FPDF_LoadPage(document, 0) : nullptr;
    FPDF_TEXTPAGE textPage = page ? FPDFText_LoadPage(page) : nullptr;
    const std::wstring text = textPage ? ExtractTextPageText(textPage) : L"<no text page>";
    if (textPage && x && y) FPDFText_GetCharOrigin(textPage, 0, x, y);
    if (textPage) FPDFText_ClosePage(textPage);
    if (page) FPDF_ClosePage(page);
    if (document) FPDF_CloseDocument(document);
    return text;
  }

  std::wstring path_;
  std::vector<std::wstring> asked_;  // what each dialog offered
  std::wstring answer_ = L"Goodbye World";
  bool accept_ = true;
};

TEST_F(EditTextFromPageMenu, IsOfferedOnlyOverACharacter) {
  struct Case {
    const char* name;
    double x, y;  // page points
    bool grayed;
  };
  // The black box shows that a page object under the pointer is not enough; it has to be a
  // character.
  const Case cases[] = {
      {"over the H of Hello", fixtures::kTextX + 6, fixtures::kTextLine1Y + 8, false},
      {"beside the line", 400, fixtures::kTextLine1Y + 8, true},
      {"over the black box", 200, 150, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const POINT point = ClientPoint(c.x, c.y);
    const std::vector<MenuEntry> menu = RightClickAt(point.x, point.y);
    EXPECT_EQ(GrayedIn(menu, IDM_CTX_EDIT_TEXT_OBJECT), c.grayed);
    // The right click stores its target even when the entry is gray, with -1 for no character, so
    // a target from the case before does not linger.
    EXPECT_EQ(g_editTextTarget.pane, 0);
    if (c.grayed) {
      EXPECT_EQ(g_editTextTarget.charIndex, -1);
    } else {
      EXPECT_EQ(FPDFText_GetUnicode(g_app.panes[0].textPage, g_editTextTarget.charIndex), L'H');
    }
  }
  EXPECT_TRUE(asked_.empty());
}

TEST_F(EditTextFromPageMenu, ChoosingItEditsThePageAndASaveKeepsTheEdit) {
  const std::vector<uint32_t> before = FirstLinePixels();
  ASSERT_FALSE(before.empty());
  const POINT point = OverHello();
  // The typed e is the mnemonic that chooses Edit Text Object; by the time this returns the
  // scripted dialog has been answered.
  RightClickAt(point.x, point.y, L'e');
  ASSERT_EQ(asked_, std::vector<std::wstring>{L"Hello World"});
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(g_app.modified);
  EXPECT_NE(ExtractTextPageText(g_app.panes[0].textPage).find(L"Goodbye World"),
            std::wstring::npos);
  EXPECT_TRUE(FirstLinePixels() != before) << "the pane still shows the old text";

  Command(IDM_FILE_SAVE);
  Pump();
  EXPECT_TRUE(messages_.empty());
  EXPECT_FALSE(g_app.modified);
  double x = 0, y = 0;
  // Read from disk into a document of its own, so the edited page in memory cannot hide a failed
  // save.
  const std::wstring saved = SavedText(&x, &y);
  EXPECT_EQ(saved.find(L"Goodbye World"), 0u) << testing::PrintToString(saved);
  EXPECT_NE(saved.find(L"hello helloworld"), std::wstring::npos) << "the other line stays";
  // The search minds case, so the other line's "hello" does not count as a leftover.
  EXPECT_EQ(saved.find(L"Hello"), std::wstring::npos);
  // The new text has to start at the old line's origin, to within a hundredth of a point.
  EXPECT_NEAR(x, fixtures::kTextX, 0.01);
  EXPECT_NEAR(y, fixtures::kTextLine1Y, 0.01);
}

TEST_F(EditTextFromPageMenu, ACancelOrNothingTypedChangesNothing) {
  struct Case {
    const char* name;
    bool accept;
    std::wstring answer;
  };
  // The second answer is the present text with a line break added; without the break nothing
  // differs, so it must not count as an edit.
  const Case cases[] = {
      {"cancelled", false, L"Goodbye World"},
      {"only a line break typed", true, L"Hello World\r\n"},
  };
  // One capture serves both rounds, because neither may alter the page.
  const std::vector<uint32_t> before = FirstLinePixels();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied so that each round has to show the dialog exactly once.
    asked_.clear();
    accept_ = c.accept;
    answer_ = c.answer;
    const POINT point = OverHello();
    RightClickAt(point.x, point.y, L'e');
    EXPECT_EQ(asked_, std::vector<std::wstring>{L"Hello World"});
    EXPECT_TRUE(messages_.empty());
    EXPECT_FALSE(g_app.modified);
    EXPECT_EQ(ExtractTextPageText(g_app.panes[0].textPage).find(L"Hello World"), 0u);
    EXPECT_TRUE(FirstLinePixels() == before) << "the pane shows something else";
  }
  EXPECT_EQ(SavedText().find(L"Hello World"), 0u);
}

}  // namespace
}  // namespace app_input_test

namespace app_input_test {
namespace {

// File > Print on the real frame, with a print child that never closes its
// dialog: the frame's own end of a job.
class PrintCommand : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    wchar_t buffer[MAX_PATH];
    std::wstring self(buffer, GetModuleFileNameW(nullptr, buffer, MAX_PATH));
    PrintJobTestHooks hooks;
    // Keeps everything up to and including the last backslash, so C:\t\a.exe gives
    // C:\t\print_child_stub.exe; the stub has to lie beside the test program.
    hooks.childExecutable = self.substr(0, self.find_last_of(L'\\') + 1) + L"print_child_stub.exe";
    hooks.watchdogMs = 3000;
    SetPrintJobTestHooks(hooks);
    SetPrintLogPath(folder() + L"\\print-log.txt");
    // Child processes inherit the environment, which is how the stub gets its log path and mode,
    // so both are set before a job starts.
    SetEnvironmentVariableW(L"BRIMVALE_TEST_PRINT_LOG", (folder() + L"\\print-log.txt").c_str());
    SetEnvironmentVariableW(L"BRIMVALE_TEST_PRINT_MODE", L"hang");
  }
  void TearDown() override {
    // Ends a job still running before its hooks, log path and frame are taken away.
    StopPrintJob();
    SetPrintJobTestHooks(PrintJobTestHooks());
    SetPrintLogPath(L"");
    // A null value removes the variable instead of leaving it empty.
    SetEnvironmentVariableW(L"BRIMVALE_TEST_PRINT_LOG", nullptr);
    SetEnvironmentVariableW(L"BRIMVALE_TEST_PRINT_MODE", nullptr);
    FrameTest::TearDown();
  }
};

TEST_F(PrintCommand, FileMenuOffersPrintAndItNeedsADocument) {
  HMENU file = GetSubMenu(GetMenu(frame()), 0);
  SendMessageW(frame(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
  wchar_t label[64] = {};
  GetMenuStringW(file, IDM_FILE_PRINT, label, 64, MF_BYCOMMAND);
  EXPECT_STREQ(label, L"&Print...\tCtrl+P");
  SendMessageW(frame(), WM_COMMAND, IDM_FILE_PRINT, 0);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], L"No document is open.");
  // The command stopped at the message and started no child.
  EXPECT_EQ(g_printJob.childProcess, nullptr);
}

TEST_F(PrintCommand, FrameReportsAChildTheWatchdogEnded) {
  ASSERT_TRUE(Open(WritePdf(L"print.pdf", 2)));
  SendMessageW(frame(), WM_COMMAND, IDM_FILE_PRINT, 0);
  ASSERT_NE(g_printJob.childProcess, nullptr);
  // Only an upper limit: the watchdog set to 3000 ms should end the job long before these 60
  // seconds.
  const ULONGLONG end = GetTickCount64() + 60000;
  while (g_printJob.childProcess && GetTickCount64() < end) {
    // Wakes for a message or after 50 ms. The frame lives on this thread, so its handlers run only
    // while the loop pumps; a plain sleep would keep it from noticing the end of the job.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    Pump();
  }
  EXPECT_EQ(g_printJob.childProcess, nullptr);
  EXPECT_TRUE(IsWindowEnabled(frame()));
  ASSERT_EQ(messages_.size(), 1u);
  // Searching backwards from position 0 tests the beginning only, so any details after the first
  // sentence are left open.
  EXPECT_EQ(messages_[0].rfind(L"Printing could not be completed.", 0), 0u);
}

}  // namespace
}  // namespace app_input_test
