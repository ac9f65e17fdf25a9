// The menu bar's check and grey states, the Recent Documents submenu and
// its commands, Close, the page context menu, and the commands a read-only
// viewer refuses, on the real frame.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>

#include <string>
#include <vector>

#include "app/commands.h"
#include "app/main_frame.h"
#include "app/menus.h"
#include "app/menu_states.h"
#include "common/frame_refresh.h"
#include "document/app_state.h"
#include "app/frame_fixture.h"
#include "print/print_job.h"
#include "print/print_log.h"
#include "settings/settings.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"

namespace app_input_test {
namespace {

class MenuCommands : public FrameTest {
 protected:
  void TearDown() override {
    g_readOnlyViewer = false;
    FrameTest::TearDown();
  }
  HMENU bar() const { return GetMenu(frame()); }
  UINT State(int id) const { return GetMenuState(bar(), id, MF_BYCOMMAND); }
  bool Grayed(int id) const { return (State(id) & MF_GRAYED) != 0; }
  bool Checked(int id) const { return (State(id) & MF_CHECKED) != 0; }
  // Opens the popup at position as the system does before showing it.
  void InitPopup(int position) {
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
    for (int id = IDM_MODE_SINGLE_PAGE; id <= IDM_MODE_TWO_DOCUMENTS; id++)
      EXPECT_EQ(Checked(id), id == c.mode) << id;
    EXPECT_EQ(Grayed(IDM_VIEW_EQUAL_PANES), c.equalPanesGrayed);
  }
  Command(IDM_MODE_SINGLE_PAGE);
  ASSERT_TRUE(Open(WritePdf(L"two.pdf", 2)));
  for (int id :
       {IDM_VIEW_FIT_WIDTH, IDM_VIEW_ACTUAL_SIZE, IDM_VIEW_CUSTOM_FIT, IDM_VIEW_FIT_PAGE}) {
    Command(id);
    for (int other :
         {IDM_VIEW_FIT_PAGE, IDM_VIEW_FIT_WIDTH, IDM_VIEW_ACTUAL_SIZE, IDM_VIEW_CUSTOM_FIT})
      EXPECT_EQ(Checked(other), other == id) << id << " " << other;
  }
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
    Command(id);
  }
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
  UpdateMenuStates();
  EXPECT_FALSE(Grayed(IDM_EDIT_MARKUP_SUMMARY));
  for (int id : {IDM_FILE_SAVE, IDM_FILE_SAVE_AS, IDM_EDIT_DELETE_PAGE, IDM_EDIT_ROTATE_DOCUMENT,
                 IDM_EDIT_DISCARD_CHANGES, IDM_FILE_OPEN_SEPARATE_VIEWER})
    EXPECT_TRUE(Grayed(id)) << id;
  // Outside a viewer the same command rotates.
  g_readOnlyViewer = false;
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
    if (c.active != g_app.activePane) KeyDown(VK_TAB);
    ASSERT_EQ(g_app.activePane, c.active);
    const float zoom1 = g_app.panes[1].zoom;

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
  HMENU submenu = nullptr;
};

std::vector<MenuEntry> EntriesOf(HMENU menu) {
  std::vector<MenuEntry> entries;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    wchar_t label[300] = L"";
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_SUBMENU | MIIM_STRING;
    info.dwTypeData = label;
    info.cch = 300;
    if (!GetMenuItemInfoW(menu, i, TRUE, &info)) continue;
    MenuEntry entry;
    entry.separator = (info.fType & MFT_SEPARATOR) != 0;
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
  for (int i = 1; i <= 12; ++i) twelve.push_back(L"C:\\docs\\file" + std::to_wstring(i) + L".pdf");
  g_settings.recentFiles = twelve;
  g_settings.recentFilesEnabled = true;
  InitPopup(0);
  const MenuEntry recent = RecentEntry(GetSubMenu(bar(), 0));
  ASSERT_NE(recent.submenu, nullptr);
  const std::vector<MenuEntry> entries = EntriesOf(recent.submenu);
  ASSERT_EQ(entries.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(entries[i].id, static_cast<UINT>(IDM_FILE_RECENT_BASE + i));
    EXPECT_EQ(entries[i].label,
              L"&" + std::to_wstring(i + 1) + L"  file" + std::to_wstring(i + 1) + L".pdf");
    EXPECT_FALSE(entries[i].grayed);
  }

  g_settings.recentFilesEnabled = false;
  InitPopup(0);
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

TEST_F(MenuCommands, ARecentCommandOpensItsFileInTheActivePane) {
  const std::vector<std::wstring> saved = g_settings.recentFiles;
  const std::wstring first = WritePdf(L"first.pdf", 1);
  const std::wstring second = WritePdf(L"second.pdf", 3);
  g_settings.recentFiles = {first, second};
  Command(IDM_FILE_RECENT_BASE + 5);  // beyond the list: nothing
  EXPECT_EQ(g_app.document, nullptr);

  Command(IDM_FILE_RECENT_BASE + 1);
  Pump();
  EXPECT_EQ(std::wstring(g_app.path), second);
  EXPECT_EQ(g_app.pageCount, 3);
  // Opening takes the file off the list.
  EXPECT_EQ(g_settings.recentFiles, std::vector<std::wstring>{first});

  Command(IDM_MODE_TWO_DOCUMENTS);
  ASSERT_EQ(g_app.viewMode, ViewTwoDocuments);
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
  g_app.panes[1].modified = true;

  Command(IDM_FILE_CLOSE);
  Pump();

  // The close prompt named the file; the fixture answered No.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0],
            L"Document \"right.pdf\" has unsaved changes.\n\nSave them before closing?");
  EXPECT_EQ(g_app.panes[1].document, nullptr);
  EXPECT_EQ(g_app.panes[1].path[0], L'\0');
  EXPECT_EQ(g_app.activePane, 1);
  EXPECT_EQ(g_app.viewMode, ViewTwoDocuments);
  EXPECT_EQ(std::wstring(g_app.panes[0].path), left);
  EXPECT_NE(g_app.panes[0].pdfPage, nullptr);
}

// The page context menu as the frame showed it: read from inside the
// menu's own loop, which then ends without a choice.
std::vector<MenuEntry>* g_shownMenu = nullptr;

LRESULT CALLBACK ReadShownMenu(int code, WPARAM wParam, LPARAM lParam) {
  if (code == MSGF_MENU && g_shownMenu) {
    HWND popup = FindWindowW(L"#32768", nullptr);
    HMENU menu = popup ? reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0)) : nullptr;
    if (menu) *g_shownMenu = EntriesOf(menu);
    g_shownMenu = nullptr;
    EndMenu();
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

class PageContextMenu : public MenuCommands {
 protected:
  // Right-clicks the middle of the pane and returns the menu shown.
  std::vector<MenuEntry> RightClick(int pane) {
    RECT rect;
    GetPaneRect(&rect, pane);
    std::vector<MenuEntry> shown;
    g_shownMenu = &shown;
    HHOOK hook = SetWindowsHookExW(WH_MSGFILTER, ReadShownMenu, nullptr, GetCurrentThreadId());
    EXPECT_NE(hook, nullptr);
    // The menu's loop looks at this message first.
    PostMessageW(frame(), WM_NULL, 0, 0);
    SendMessageW(frame(), WM_RBUTTONUP, 0,
                 MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
    g_shownMenu = nullptr;
    if (hook) UnhookWindowsHookEx(hook);
    Pump();
    return shown;
  }
  static std::vector<UINT> Ids(const std::vector<MenuEntry>& entries) {
    std::vector<UINT> ids;
    for (const MenuEntry& entry : entries) ids.push_back(entry.separator ? 0 : entry.id);
    return ids;
  }
  static bool GrayedIn(const std::vector<MenuEntry>& entries, UINT id) {
    for (const MenuEntry& entry : entries)
      if (!entry.separator && entry.id == id) return entry.grayed;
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
  EXPECT_EQ(Ids(menu), (std::vector<UINT>{IDM_FILE_SAVE, IDM_EDIT_DISCARD_CHANGES, 0, IDM_EDIT_COPY,
                                          IDM_EDIT_SELECT_ALL, 0, IDM_EDIT_DELETE_PAGE,
                                          IDM_EDIT_INSERT_ABOVE, IDM_EDIT_INSERT_BELOW,
                                          IDM_EDIT_ROTATE_DOCUMENT, IDM_EDIT_ROTATE_PAGE, 0,
                                          IDM_FILE_OPEN_SEPARATE_VIEWER, IDM_FILE_CLOSE}));
  ASSERT_FALSE(menu.empty());
  EXPECT_EQ(menu[0].label, L"&Save\tCtrl+S");
  EXPECT_EQ(menu.back().label, L"Close\tCtrl+W");
  // A clean document without a selection.
  for (UINT id : {IDM_FILE_SAVE, IDM_EDIT_DISCARD_CHANGES, IDM_EDIT_COPY})
    EXPECT_TRUE(GrayedIn(menu, id)) << id;
  for (UINT id : {IDM_EDIT_SELECT_ALL, IDM_EDIT_DELETE_PAGE, IDM_EDIT_ROTATE_PAGE, IDM_FILE_CLOSE})
    EXPECT_FALSE(GrayedIn(menu, id)) << id;

  // A change and a selection in this pane.
  Command(IDM_EDIT_ROTATE_PAGE);
  Command(IDM_EDIT_SELECT_ALL);
  ASSERT_TRUE(g_app.selection.active);
  ASSERT_EQ(g_app.selection.pane, 1);
  menu = RightClick(1);
  for (UINT id : {IDM_FILE_SAVE, IDM_EDIT_DISCARD_CHANGES, IDM_EDIT_COPY})
    EXPECT_FALSE(GrayedIn(menu, id)) << id;
  // The selection is in the other pane.
  menu = RightClick(0);
  EXPECT_EQ(g_app.activePane, 0);
  EXPECT_TRUE(GrayedIn(menu, IDM_EDIT_COPY));
}

TEST_F(PageContextMenu, AViewerGraysTheEditingEntriesAndOffersRefresh) {
  ASSERT_TRUE(Open(WritePdf(L"one.pdf", 1)));
  Pump();
  g_readOnlyViewer = true;
  const std::vector<MenuEntry> menu = RightClick(0);
  EXPECT_EQ(Ids(menu),
            (std::vector<UINT>{IDM_FILE_SAVE, IDM_EDIT_DISCARD_CHANGES, 0, IDM_EDIT_COPY,
                               IDM_EDIT_SELECT_ALL, 0, IDM_EDIT_DELETE_PAGE, IDM_EDIT_INSERT_ABOVE,
                               IDM_EDIT_INSERT_BELOW, IDM_EDIT_ROTATE_DOCUMENT,
                               IDM_EDIT_ROTATE_PAGE, 0, IDM_VIEW_REFRESH_FROM_SOURCE, 0,
                               IDM_FILE_OPEN_SEPARATE_VIEWER, IDM_FILE_CLOSE}));
  for (UINT id : {IDM_EDIT_DELETE_PAGE, IDM_EDIT_INSERT_ABOVE, IDM_EDIT_INSERT_BELOW,
                  IDM_EDIT_ROTATE_DOCUMENT, IDM_EDIT_ROTATE_PAGE, IDM_FILE_OPEN_SEPARATE_VIEWER})
    EXPECT_TRUE(GrayedIn(menu, id)) << id;
  for (UINT id : {IDM_VIEW_REFRESH_FROM_SOURCE, IDM_EDIT_SELECT_ALL, IDM_FILE_CLOSE})
    EXPECT_FALSE(GrayedIn(menu, id)) << id;
}

TEST_F(PageContextMenu, NothingOpensOverAPaneWithoutAPage) { EXPECT_TRUE(RightClick(0).empty()); }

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
    hooks.childExecutable = self.substr(0, self.find_last_of(L'\\') + 1) + L"print_child_stub.exe";
    hooks.watchdogMs = 3000;
    SetPrintJobTestHooks(hooks);
    SetPrintLogPath(folder() + L"\\print-log.txt");
    SetEnvironmentVariableW(L"BRIMVALE_TEST_PRINT_LOG", (folder() + L"\\print-log.txt").c_str());
    SetEnvironmentVariableW(L"BRIMVALE_TEST_PRINT_MODE", L"hang");
  }
  void TearDown() override {
    StopPrintJob();
    SetPrintJobTestHooks(PrintJobTestHooks());
    SetPrintLogPath(L"");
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
  EXPECT_EQ(g_printJob.childProcess, nullptr);
}

TEST_F(PrintCommand, FrameReportsAChildTheWatchdogEnded) {
  ASSERT_TRUE(Open(WritePdf(L"print.pdf", 2)));
  SendMessageW(frame(), WM_COMMAND, IDM_FILE_PRINT, 0);
  ASSERT_NE(g_printJob.childProcess, nullptr);
  const ULONGLONG end = GetTickCount64() + 60000;
  while (g_printJob.childProcess && GetTickCount64() < end) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    Pump();
  }
  EXPECT_EQ(g_printJob.childProcess, nullptr);
  EXPECT_TRUE(IsWindowEnabled(frame()));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].rfind(L"Printing could not be completed.", 0), 0u);
}

}  // namespace
}  // namespace app_input_test
