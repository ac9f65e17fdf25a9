// The Settings window on the real frame, driven by messages: what it shows
// when it opens, what OK stores and applies at once, what Cancel leaves
// alone, and its buttons that act at once.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/frame_fixture.h"
#include "app/settings_window.h"
#include "common/ui_seam.h"
#include "document/app_state.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"

namespace app_input_test {
namespace {

// Gives each test default settings, an ini file of its own and the real frame. The helpers reach
// the window through g_settingsDialog, which the code under test fills on opening and empties on
// closing, so they work only between the two.
class SettingsWindowTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // g_settings is a global that outlives the test, so it is copied before being reset and put
    // back in TearDown.
    saved_ = g_settings;
    g_settings = Settings();
    ini_ = folder() + L"\\brimvale.ini";
    // The byte-order mark keeps the profile functions in UTF-16.
    WriteTextFile(L"brimvale.ini", std::string("\xFF\xFE", 2));
    SetSettingsFilePathForTesting(ini_.c_str());
  }
  void TearDown() override {
    // A failed assertion can leave the window open. It is closed while the settings path still
    // names the test's file, and the frame, which an open Settings window keeps disabled, is
    // enabled again before the base fixture takes over.
    if (g_settingsDialog.window) SendMessageW(g_settingsDialog.window, WM_CLOSE, 0, 0);
    Pump();
    EnableWindow(frame(), TRUE);
    g_readOnlyViewer = false;
    SetSettingsFilePathForTesting(nullptr);
    g_settings = saved_;
    FrameTest::TearDown();
  }

  // ShowSettingsDialog comes back while the window is still open, which lets a test go on to drive
  // it. The result is null if nothing opened. This name hides the base fixture's Open, which takes
  // a document path.
  HWND Open() {
    ShowSettingsDialog(frame());
    Pump();
    return g_settingsDialog.window;
  }
  HWND Control(int id) const { return GetDlgItem(g_settingsDialog.window, id); }
  // Sends the notification a button gives its parent, without a real mouse click. That is enough
  // for push buttons, but it would not flip a check box, which is why SetCheck exists.
  void Click(int id) {
    SendMessageW(g_settingsDialog.window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(Control(id)));
    Pump();
  }
  // BM_SETCHECK changes the box without notifying the parent, so the tests follow it with OK,
  // which reads the state.
  void SetCheck(int id, bool checked) {
    SendMessageW(Control(id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  // Replaces the whole text directly, past the limits of an up-down control, so out-of-range and
  // empty values can be entered.
  void Type(int id, const wchar_t* text) { SetWindowTextW(Control(id), text); }
  // An empty selection comes back as CB_ERR, which is -1 and so never equals a valid index.
  int Selection(int id) const {
    return static_cast<int>(SendMessageW(Control(id), CB_GETCURSEL, 0, 0));
  }
  static std::wstring Text(HWND window) {
    wchar_t buffer[128] = {};
    GetWindowTextW(window, buffer, 128);
    return buffer;
  }
  // Reads the file itself, not g_settings. An absent key gives "<missing>" and a key with no value
  // gives an empty string, a difference the tests rely on. Values longer than 63 characters are
  // cut.
  std::wstring ReadKey(const wchar_t* section, const wchar_t* key) const {
    wchar_t buffer[64] = {};
    GetPrivateProfileStringW(section, key, L"<missing>", buffer, 64, ini_.c_str());
    return buffer;
  }
  // The names count up from r0, so a shorter list is the beginning of a longer one: Paths(3)
  // equals the first three entries of Paths(8).
  static std::vector<std::wstring> Paths(int count) {
    std::vector<std::wstring> paths;
    for (int i = 0; i < count; ++i) paths.push_back(L"C:\\docs\\r" + std::to_wstring(i) + L".pdf");
    return paths;
  }

  // Answers message boxes with answers_ in order (then 0), recording each
  // with its owner, for as long as it lives.
  struct Asked {
    HWND owner;
    // The texts are kept as strings because the handler receives bare pointers, which need not
    // stay valid after the call.
    std::wstring text;
    std::wstring caption;
    UINT type;
  };
  class Boxes {
   public:
    Boxes() {
      handler_.messageBox = [this](HWND owner, const wchar_t* text, const wchar_t* caption,
                                   UINT type) {
        asked.push_back({owner, text, caption, type});
        // 0 is neither IDOK nor IDYES, so a question with no queued answer is not confirmed.
        if (answers.empty()) return 0;
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
      };
    }
    std::vector<Asked> asked;
    std::vector<int> answers;

   private:
    UiSeamHandler handler_;
    // Declared after handler_ and so destroyed before it: the scope ends while the handler it
    // points to still exists.
    ScopedUiSeamHandler scope_{&handler_};
  };

  std::wstring ini_;
  Settings saved_;
};

TEST_F(SettingsWindowTest, OpensOnceWithTheOptionsAndClosesOnEsc) {
  g_settings.defaultZoomMode = 4;
  g_settings.defaultPanScroll = 9;  // out of range: the last item
  g_settings.defaultNavPane = 0;
  g_settings.markupGroupingDefault = 1;
  // Four different values, so a box filled from the wrong entry shows up.
  const int32_t wheel[4] = {3, 2, 1, 0};
  std::copy(std::begin(wheel), std::end(wheel), g_settings.wheelActions);
  g_settings.stampAlphaThreshold = 200;
  g_settings.networkOpenTimeoutSeconds = 7;
  g_settings.recentFilesMax = 12;
  g_settings.bookRevertToFit = false;

  // Edit > Settings, the menu's last entry, opens it.
  HMENU edit = GetSubMenu(GetMenu(frame()), 1);
  EXPECT_EQ(GetMenuItemID(edit, GetMenuItemCount(edit) - 1), static_cast<UINT>(IDM_EDIT_SETTINGS));
  SendMessageW(frame(), WM_COMMAND, IDM_EDIT_SETTINGS, 0);
  Pump();
  HWND window = g_settingsDialog.window;
  ASSERT_NE(window, nullptr);
  wchar_t className[64] = {};
  GetClassNameW(window, className, 64);
  EXPECT_STREQ(className, L"BrimvaleSettings");
  EXPECT_EQ(Text(window), L"Brimvale \u2014 Settings");
  RECT client = {};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 656);
  EXPECT_EQ(client.bottom, 561);
  EXPECT_EQ(GetWindow(window, GW_OWNER), frame());
  EXPECT_FALSE(IsWindowEnabled(frame()));
  EXPECT_EQ(GetFocus(), Control(IDC_SETTINGS_ZOOM_MODE));

  EXPECT_EQ(SendMessageW(Control(IDC_SETTINGS_ZOOM_MODE), CB_GETCOUNT, 0, 0), 5);
  EXPECT_EQ(Selection(IDC_SETTINGS_ZOOM_MODE), 4);  // "Last Used"
  EXPECT_EQ(Selection(IDC_SETTINGS_PAN_SCROLL), 2);
  EXPECT_EQ(Selection(IDC_SETTINGS_BOOKMARKS_PANEL), 0);
  EXPECT_EQ(Selection(IDC_SETTINGS_MARKUP_GROUPING), 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Selection(IDC_SETTINGS_WHEEL_BASE + i), wheel[i]) << i;
  EXPECT_EQ(Text(Control(IDC_SETTINGS_STAMP_THRESHOLD_VALUE)), L"200");
  EXPECT_EQ(Text(Control(IDC_SETTINGS_TIMEOUT_EDIT)), L"7");
  EXPECT_EQ(Text(Control(IDC_SETTINGS_RECENT_MAX_EDIT)), L"12");
  EXPECT_EQ(SendMessageW(Control(IDC_SETTINGS_BOOK_REVERT_TO_FIT), BM_GETCHECK, 0, 0),
            BST_UNCHECKED);
  // Nothing above sets this option, so the tick comes from the defaults given in SetUp.
  EXPECT_EQ(SendMessageW(Control(IDC_SETTINGS_CHECK_UPDATES), BM_GETCHECK, 0, 0), BST_CHECKED);
  ASSERT_NE(g_settingsDialog.tooltip, nullptr);
  EXPECT_EQ(SendMessageW(g_settingsDialog.tooltip, TTM_GETTOOLCOUNT, 0, 0), 16);

  // The trackbar's label follows it.
  SendMessageW(Control(IDC_SETTINGS_STAMP_THRESHOLD), TBM_SETPOS, TRUE, 100);
  // TBM_SETPOS moves the thumb without telling the parent, so the scroll message that dragging
  // would produce is sent by hand.
  SendMessageW(window, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 100),
               reinterpret_cast<LPARAM>(Control(IDC_SETTINGS_STAMP_THRESHOLD)));
  EXPECT_EQ(Text(Control(IDC_SETTINGS_STAMP_THRESHOLD_VALUE)), L"100");

  // The command opens nothing more while the window is open.
  SendMessageW(frame(), WM_COMMAND, IDM_EDIT_SETTINGS, 0);
  Pump();
  EXPECT_EQ(g_settingsDialog.window, window);

  // Esc reaches it through the frame's message loop routine.
  MSG esc = {Control(IDC_SETTINGS_ZOOM_MODE), WM_KEYDOWN, VK_ESCAPE, 0x00010001, 0, {0, 0}};
  // The message is built here and handed over directly, never posted. A true result means the
  // routine has dealt with it.
  EXPECT_TRUE(HandleSettingsWindowMessage(&esc));
  Pump();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(g_settingsDialog.window, nullptr);
  EXPECT_TRUE(IsWindowEnabled(frame()));
  // The trackbar stood at 100 when Esc closed the window, so the old 200 shows that moving it
  // changes only the label until OK.
  EXPECT_EQ(g_settings.stampAlphaThreshold, 200);
  EXPECT_EQ(ReadKey(L"StampImport", L"AlphaThreshold"), L"<missing>");
}

TEST_F(SettingsWindowTest, ResetThenCancelChangesNothingAndResetThenOkStoresTheFactoryMapping) {
  const int32_t wheel[4] = {3, 2, 1, 0};
  std::copy(std::begin(wheel), std::end(wheel), g_settings.wheelActions);
  ASSERT_NE(Open(), nullptr);
  // Reset fills only the four boxes. The stored mapping stays 3, 2, 1, 0 until OK, as the Cancel
  // half of the test proves.
  Click(IDC_SETTINGS_WHEEL_RESET);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Selection(IDC_SETTINGS_WHEEL_BASE + i), kFactoryWheelActions[i]) << i;
  Click(IDCANCEL);
  EXPECT_EQ(g_settingsDialog.window, nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g_settings.wheelActions[i], wheel[i]) << i;
  EXPECT_EQ(ReadKey(L"MouseWheel", L"NoModifier"), L"<missing>");

  ASSERT_NE(Open(), nullptr);
  Click(IDC_SETTINGS_WHEEL_RESET);
  Click(IDOK);
  EXPECT_EQ(g_settingsDialog.window, nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g_settings.wheelActions[i], kFactoryWheelActions[i]) << i;
  EXPECT_EQ(ReadKey(L"MouseWheel", L"NoModifier"), L"1");
  EXPECT_EQ(ReadKey(L"MouseWheel", L"CtrlShift"), L"2");
}

// What is typed into a number edit counts, clamped, even beyond the range
// its up-down control keeps.
TEST_F(SettingsWindowTest, TypedNumbersAreClampedToTheirRange) {
  struct Case {
    int edit;
    const wchar_t* typed;
    // A pointer to member lets each row name the setting it checks, so one loop serves both edits.
    int32_t Settings::*field;
    int32_t expected;
  };
  const Case cases[] = {
      {IDC_SETTINGS_TIMEOUT_EDIT, L"0", &Settings::networkOpenTimeoutSeconds, 1},
      {IDC_SETTINGS_TIMEOUT_EDIT, L"99", &Settings::networkOpenTimeoutSeconds, 60},
      {IDC_SETTINGS_TIMEOUT_EDIT, L"45", &Settings::networkOpenTimeoutSeconds, 45},
      {IDC_SETTINGS_TIMEOUT_EDIT, L"", &Settings::networkOpenTimeoutSeconds, 3},
      {IDC_SETTINGS_RECENT_MAX_EDIT, L"0", &Settings::recentFilesMax, 1},
      {IDC_SETTINGS_RECENT_MAX_EDIT, L"99", &Settings::recentFilesMax, 20},
      {IDC_SETTINGS_RECENT_MAX_EDIT, L"7", &Settings::recentFilesMax, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.edit << " \"" << std::wstring(c.typed) << "\"");
    // Each row starts from the defaults. Without this, the row that types nothing and expects 3
    // would start from the 45 stored by the row before it.
    g_settings = Settings();
    ASSERT_NE(Open(), nullptr);
    Type(c.edit, c.typed);
    Click(IDOK);
    EXPECT_EQ(g_settings.*c.field, c.expected);
  }
  // The rounds share one ini file, so it ends up holding the last row's value.
  EXPECT_EQ(ReadKey(L"RecentFiles", L"MaxEntries"), L"7");
}

TEST_F(SettingsWindowTest, LoweringTheMaximumCutsTheRecentListAndSavesIt) {
  g_settings.recentFilesMax = 10;
  g_settings.recentFiles = Paths(8);
  ASSERT_NE(Open(), nullptr);
  Type(IDC_SETTINGS_RECENT_MAX_EDIT, L"3");
  Click(IDOK);
  // The cut is made at the end of the list: r0 to r2 stay and r3 to r7 go.
  EXPECT_EQ(g_settings.recentFiles, std::vector<std::wstring>(Paths(3)));
  EXPECT_EQ(ReadKey(L"RecentFiles", L"Count"), L"3");
  EXPECT_EQ(ReadKey(L"RecentFiles", L"Path2"), L"C:\\docs\\r2.pdf");
  // The eight paths were only ever in memory, so a Path3 key in the file comes from this save. It
  // is written with an empty value; an unwritten key would read "<missing>".
  EXPECT_EQ(ReadKey(L"RecentFiles", L"Path3"), L"");
}

TEST_F(SettingsWindowTest, SwitchingTrackingOffEmptiesTheRecentListAndSavesIt) {
  g_settings.recentFiles = Paths(2);
  ASSERT_NE(Open(), nullptr);
  SetCheck(IDC_SETTINGS_RECENT_ENABLED, false);
  Click(IDOK);
  EXPECT_FALSE(g_settings.recentFilesEnabled);
  EXPECT_TRUE(g_settings.recentFiles.empty());
  // The emptied list is written out as a count of 0, not left for a later save.
  EXPECT_EQ(ReadKey(L"RecentFiles", L"Count"), L"0");
  EXPECT_EQ(ReadKey(L"RecentFiles", L"Enabled"), L"0");
}

TEST_F(SettingsWindowTest, ClearAsksWithTheCountAndEmptiesTheListAtOnce) {
  Boxes ui;
  g_settings.recentFiles = Paths(1);
  ASSERT_NE(Open(), nullptr);
  ui.answers = {IDNO};
  Click(IDC_SETTINGS_CLEAR_RECENT);
  ASSERT_EQ(ui.asked.size(), 1u);
  EXPECT_EQ(ui.asked[0].text, L"This will clear 1 recent document entry. Continue?");
  EXPECT_EQ(ui.asked[0].caption, L"Clear Recent Documents");
  EXPECT_EQ(ui.asked[0].type, static_cast<UINT>(MB_YESNO));
  // Answering No keeps the entry; the next round shows that Yes removes all five without waiting
  // for OK.
  EXPECT_EQ(g_settings.recentFiles.size(), 1u);

  g_settings.recentFiles = Paths(5);
  ui.answers = {IDYES};
  Click(IDC_SETTINGS_CLEAR_RECENT);
  ASSERT_EQ(ui.asked.size(), 2u);
  EXPECT_EQ(ui.asked[1].text, L"This will clear 5 recent document entries. Continue?");
  EXPECT_TRUE(g_settings.recentFiles.empty());
  EXPECT_EQ(ReadKey(L"RecentFiles", L"Count"), L"0");

  // With nothing left to clear there is only a notice with an OK button, so no answer is queued.
  Click(IDC_SETTINGS_CLEAR_RECENT);
  ASSERT_EQ(ui.asked.size(), 3u);
  EXPECT_EQ(ui.asked[2].text, L"The Recent Documents list is already empty.");
  EXPECT_EQ(ui.asked[2].type, static_cast<UINT>(MB_OK));
  // The owner has to be the Settings window, since the frame is disabled while it is open.
  for (const Asked& box : ui.asked) EXPECT_EQ(box.owner, g_settingsDialog.window);

  // Cancel does not bring the entries back.
  Click(IDCANCEL);
  // Clear works on g_settings directly, outside the input that OK applies, so Cancel has nothing
  // to undo.
  EXPECT_TRUE(g_settings.recentFiles.empty());
}

TEST_F(SettingsWindowTest, TheStampButtonsAskFirst) {
  Boxes ui;
  ASSERT_NE(Open(), nullptr);
  // No answers are queued, so both boxes get 0 and the deletion is asked about but not confirmed.
  Click(IDC_SETTINGS_CLEAR_ORPHANS);
  Click(IDC_SETTINGS_DELETE_STAMPS);
  ASSERT_EQ(ui.asked.size(), 2u);
  EXPECT_EQ(ui.asked[0].text, L"No orphaned files found.");
  EXPECT_EQ(ui.asked[0].caption, L"Clear Orphaned Files");
  EXPECT_EQ(ui.asked[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  EXPECT_EQ(ui.asked[1].text, L"This will delete all stamps and cannot be undone.");
  EXPECT_EQ(ui.asked[1].caption, L"Delete All Stamps");
  EXPECT_EQ(ui.asked[1].type, static_cast<UINT>(MB_OKCANCEL | MB_ICONWARNING));
  for (const Asked& box : ui.asked) EXPECT_EQ(box.owner, g_settingsDialog.window);
}

class SettingsBookModeTest : public SettingsWindowTest {
 protected:
  // Two panes on pages of a four-page document at Actual Size, the divider
  // off centre, Revert to fit and Equalize panes off.
  void ShowPanesAtActualSize(ViewMode mode) {
    g_settings.bookRevertToFit = false;
    g_settings.bookEqualizePanes = false;
    // The base's Open is named in full because SettingsWindowTest::Open hides it. The ASSERT
    // macros need this helper to return void, as they leave the function without a value.
    ASSERT_TRUE(FrameTest::Open(WritePdf(L"four.pdf", 4)));
    // Adding the mode to the first command relies on the mode commands following the order of
    // ViewMode; the check after Pump catches a mismatch.
    SendMessageW(frame(), WM_COMMAND, IDM_MODE_SINGLE_PAGE + mode, 0);
    Pump();
    ASSERT_EQ(g_app.viewMode, mode);
    for (int pane = 0; pane < 2; ++pane) {
      if (!g_app.panes[pane].pdfPage) continue;
      SetPaneZoomMode(pane, ZoomActualSize);
      // Read back after the mode is set, to give the later comparisons the zoom before OK. A pane
      // without a page keeps 0.
      actualZoom_[pane] = g_app.panes[pane].zoom;
    }
    // Any position but 0 would do, since 0 is what Equalize panes leaves behind.
    g_app.paneDividerPos = 380;
  }
  void TickOverridesAndOk() {
    ASSERT_NE(Open(), nullptr);
    SetCheck(IDC_SETTINGS_BOOK_REVERT_TO_FIT, true);
    SetCheck(IDC_SETTINGS_BOOK_EQUALIZE_PANES, true);
    Click(IDOK);
    ASSERT_EQ(g_settingsDialog.window, nullptr);
    EXPECT_TRUE(g_settings.bookRevertToFit);
    EXPECT_TRUE(g_settings.bookEqualizePanes);
  }
  float actualZoom_[2] = {0.0f, 0.0f};
};

TEST_F(SettingsBookModeTest, RevertToFitAndEqualizeTakeEffectAtOnceInBookMode) {
  ShowPanesAtActualSize(ViewBook);
  ASSERT_NE(g_app.panes[1].pdfPage, nullptr);
  TickOverridesAndOk();
  EXPECT_EQ(g_app.paneDividerPos, 0);
  // The view has to be saved before the panes are refitted, otherwise the saved zooms checked
  // below would be the fitted ones instead of those at Actual Size.
  EXPECT_TRUE(g_bookModeSavedView.saved);
  for (int pane = 0; pane < 2; ++pane) {
    SCOPED_TRACE(pane);
    EXPECT_EQ(g_app.panes[pane].zoomMode, ZoomFitPage);
    EXPECT_EQ(g_bookModeSavedView.zoomMode[pane], ZoomActualSize);
    EXPECT_FLOAT_EQ(g_bookModeSavedView.zoom[pane], actualZoom_[pane]);
    // Guards the test itself: if Fit Page happened to give the Actual Size zoom, a missing refit
    // would go unnoticed.
    EXPECT_NE(g_app.panes[pane].zoom, actualZoom_[pane]);
    EXPECT_NE(g_app.panes[pane].bitmap, nullptr);
  }
  // The zoom is the one Fit Page lays out.
  const float fitted = g_app.panes[0].zoom;
  LayoutPaneForZoomMode(0, false, 0);
  EXPECT_FLOAT_EQ(g_app.panes[0].zoom, fitted);

  // Switching Revert to fit off forgets the saved view.
  ASSERT_NE(Open(), nullptr);
  SetCheck(IDC_SETTINGS_BOOK_REVERT_TO_FIT, false);
  Click(IDOK);
  EXPECT_FALSE(g_bookModeSavedView.saved);
}

TEST_F(SettingsBookModeTest, EqualizeAloneRefitsThePanes) {
  ShowPanesAtActualSize(ViewBook);
  RECT client = {};
  GetClientRect(frame(), &client);
  // The divider is moved before the zoom mode is set, so both panes are fitted to unequal widths.
  // In a client area 1200 wide it would stand at 400.
  g_app.paneDividerPos = static_cast<int>(client.right / 3);
  // Fit Width is used because its zoom follows the pane's width, so moving the divider must change
  // it; at Actual Size the zoom would stay the same.
  for (int pane = 0; pane < 2; ++pane) SetPaneZoomMode(pane, ZoomFitWidth);
  const float offCentre[2] = {g_app.panes[0].zoom, g_app.panes[1].zoom};
  ASSERT_NE(Open(), nullptr);
  SetCheck(IDC_SETTINGS_BOOK_EQUALIZE_PANES, true);
  Click(IDOK);
  ASSERT_EQ(g_app.paneDividerPos, 0);
  for (int pane = 0; pane < 2; ++pane) {
    SCOPED_TRACE(pane);
    const float refitted = g_app.panes[pane].zoom;
    EXPECT_NE(refitted, offCentre[pane]);
    // Laying the pane out again with the divider at 0 must give the same zoom. A refit done before
    // the divider moved would have used the old widths and would differ here.
    LayoutPaneForZoomMode(pane, false, 0);
    EXPECT_FLOAT_EQ(g_app.panes[pane].zoom, refitted);
  }
}

// OK still stores both options, which TickOverridesAndOk checks, but outside ViewBook they touch
// neither the divider nor the zooms and save no view.
TEST_F(SettingsBookModeTest, OutsideBookModeNoPaneChanges) {
  ShowPanesAtActualSize(ViewIndependentPages);
  TickOverridesAndOk();
  EXPECT_EQ(g_app.paneDividerPos, 380);
  EXPECT_FALSE(g_bookModeSavedView.saved);
  for (int pane = 0; pane < 2; ++pane) {
    EXPECT_EQ(g_app.panes[pane].zoomMode, ZoomActualSize) << pane;
    EXPECT_FLOAT_EQ(g_app.panes[pane].zoom, actualZoom_[pane]) << pane;
  }
}

TEST_F(SettingsWindowTest, AViewerOpensNoSettingsWindow) {
  g_readOnlyViewer = true;
  SendMessageW(frame(), WM_COMMAND, IDM_EDIT_SETTINGS, 0);
  // Called directly as well as through the menu command, so a check in the command handler alone
  // would not be enough.
  ShowSettingsDialog(frame());
  Pump();
  EXPECT_EQ(g_settingsDialog.window, nullptr);
  // Searching by class would also find a window that was created but not recorded in
  // g_settingsDialog.
  EXPECT_EQ(FindWindowW(kSettingsWindowClass, nullptr), nullptr);
  EXPECT_TRUE(IsWindowEnabled(frame()));
}

}  // namespace
}  // namespace app_input_test
