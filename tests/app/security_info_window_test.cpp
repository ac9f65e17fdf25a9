// The PDF Security Info window on a real display: the window pattern, its
// two switches, the confirmation asked only when a warning is newly turned
// off, and the settings file written (never by a viewer).
#include <windows.h>

#include <gtest/gtest.h>

#include "app/general_window_util.h"
#include "app/security_info_window.h"
#include "document/app_state.h"
#include "settings/settings.h"
#include "settings/settings_fixture.h"
#include "support/ui_recorder.h"

namespace {

using namespace general_window_test;

// Each test gets its own owner window on top of the base fixture's settings file. The static
// helpers reach the dialog through g_securityInfoDialog.window, so they work only between
// ShowPdfSecurityInfoDialog and the dialog's closing.
class SecurityInfoTest : public settings_test::SettingsFileTest {
 protected:
  void SetUp() override {
    SettingsFileTest::SetUp();
    owner_ = MakeOwner();
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override {
    // A test that stops at a failed ASSERT can leave the dialog open. It is destroyed before its
    // owner, and the base's TearDown runs last, in the reverse order of SetUp.
    if (g_securityInfoDialog.window) DestroyWindow(g_securityInfoDialog.window);
    Pump();
    DestroyWindow(owner_);
    SettingsFileTest::TearDown();
  }
  static void SetBox(int id, bool checked) {
    // BM_SETCHECK changes the box without sending the parent a BN_CLICKED, so the dialog learns
    // the new state only when it reads the boxes itself.
    SendMessageW(GetDlgItem(g_securityInfoDialog.window, id), BM_SETCHECK,
                 checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  static bool BoxChecked(int id) {
    return SendMessageW(GetDlgItem(g_securityInfoDialog.window, id), BM_GETCHECK, 0, 0) ==
           BST_CHECKED;
  }
  static void PressOk() {
    // SendMessageW returns once the command is handled, with any question already answered by the
    // recorder. The pump then drains what the command left in the queue.
    SendMessageW(g_securityInfoDialog.window, WM_COMMAND, IDOK, 0);
    Pump(HandleSecurityInfoMessage);
  }
  HWND owner_ = nullptr;
};

TEST_F(SecurityInfoTest, FollowsTheWindowPatternAndEscStoresNothing) {
  // One setting starts on and the other off, so a dialog that mixed up its two boxes would fail
  // the checks below.
  g_settings.skipTrustAlwaysConfirm = true;
  ShowPdfSecurityInfoDialog(owner_);
  HWND window = g_securityInfoDialog.window;
  ExpectWindowPattern(window, owner_, L"BrimvaleSecInfo", L"PDF Security Info", 560, 640);
  EXPECT_EQ(GetFocus(), GetDlgItem(window, IDC_SECINFO_SKIP_TRUST_CONFIRM));
  EXPECT_TRUE(BoxChecked(IDC_SECINFO_SKIP_TRUST_CONFIRM));
  EXPECT_FALSE(BoxChecked(IDC_SECINFO_BYPASS_INTERNET_WARNING));
  const LOGFONTW heading = ControlFont(ChildWithText(window, L"PDF Security"));
  // The cast drops the fraction toward zero: a message font height of -12 gives -15.6, so the
  // heading must be -15.
  EXPECT_EQ(heading.lfHeight, static_cast<LONG>(MessageFont().lfHeight * 1.3));
  EXPECT_EQ(heading.lfWeight, FW_BOLD);

  // The owner is brought to the front first, so the last check of this block shows that the second
  // call raises the existing window instead of making another.
  SetForegroundWindow(owner_);
  ShowPdfSecurityInfoDialog(owner_);
  EXPECT_EQ(g_securityInfoDialog.window, window);
  EXPECT_EQ(CountWindowsOfClass(L"BrimvaleSecInfo"), 1);
  EXPECT_EQ(GetForegroundWindow(), window);

  brimvale_test::UiRecorder ui;
  // Both boxes are flipped, and one flip newly turns a warning off. With OK that would bring up
  // the question, so Esc has to skip the question as well as the storing.
  SetBox(IDC_SECINFO_SKIP_TRUST_CONFIRM, false);
  SetBox(IDC_SECINFO_BYPASS_INTERNET_WARNING, true);
  PostKey(GetDlgItem(window, IDC_SECINFO_SKIP_TRUST_CONFIRM), VK_ESCAPE);
  Pump(HandleSecurityInfoMessage);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(g_securityInfoDialog.window, nullptr);
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(g_settings.skipTrustAlwaysConfirm);
  EXPECT_FALSE(g_settings.bypassInternetWarning);
  EXPECT_FALSE(IniExists());
}

// The question depends on each box's change, not on its state. "both kept off" has two ticked
// boxes and asks nothing, while "skip newly off" asks because one box goes from clear to ticked.
TEST_F(SecurityInfoTest, OnlyANewlyTurnedOffWarningAsks) {
  struct Case {
    const char* name;
    bool skipBefore, bypassBefore;  // the settings when the window opens
    bool skipTicked, bypassTicked;  // the boxes when OK is pressed
    // True when a box is ticked at OK whose setting was false at opening; a ticked box means that
    // its warning is off.
    bool asks;
  };
  const Case cases[] = {
      {"nothing on", false, false, false, false, false},
      {"one turned back on", true, true, false, true, false},
      {"both kept off", true, true, true, true, false},
      {"skip newly off", false, true, true, true, true},
      {"bypass newly off", true, false, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_settings.skipTrustAlwaysConfirm = c.skipBefore;
    g_settings.bypassInternetWarning = c.bypassBefore;
    // The file written by the previous row must go, or the check after Cancel that no file exists
    // would fail.
    DeleteFileW(IniPath().c_str());
    ShowPdfSecurityInfoDialog(owner_);
    HWND window = g_securityInfoDialog.window;
    ASSERT_NE(window, nullptr);
    SetBox(IDC_SECINFO_SKIP_TRUST_CONFIRM, c.skipTicked);
    SetBox(IDC_SECINFO_BYPASS_INTERNET_WARNING, c.bypassTicked);
    brimvale_test::UiRecorder ui;
    // The answers are taken in order: Cancel for the first press of OK, then OK for the second.
    // The recorder is made anew in each round, so answers left over from a row that asks nothing
    // don't reach the next.
    ui.answers = {IDCANCEL, IDOK};
    PressOk();
    if (c.asks) {
      // Cancel keeps the window with the boxes as they were set.
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text,
                L"You are turning off a security warning feature.\n\nAre you sure you want to "
                L"continue?");
      EXPECT_EQ(ui.messages[0].caption, L"Confirm Security Bypass");
      EXPECT_EQ(ui.messages[0].type,
                static_cast<UINT>(MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2));
      EXPECT_TRUE(IsWindow(window));
      EXPECT_EQ(BoxChecked(IDC_SECINFO_SKIP_TRUST_CONFIRM), c.skipTicked);
      EXPECT_EQ(BoxChecked(IDC_SECINFO_BYPASS_INTERNET_WARNING), c.bypassTicked);
      // Until the question is confirmed, neither the settings in memory nor the file may change.
      EXPECT_EQ(g_settings.skipTrustAlwaysConfirm, c.skipBefore);
      EXPECT_EQ(g_settings.bypassInternetWarning, c.bypassBefore);
      EXPECT_FALSE(IniExists());
      // Cancel stored nothing, so the box still counts as newly ticked and the question comes a
      // second time, which takes the count from 1 to 2.
      PressOk();
      EXPECT_EQ(ui.messages.size(), 2u);
    } else {
      EXPECT_TRUE(ui.messages.empty());
    }
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(IsWindowEnabled(owner_));
    EXPECT_EQ(g_settings.skipTrustAlwaysConfirm, c.skipTicked);
    EXPECT_EQ(g_settings.bypassInternetWarning, c.bypassTicked);
    // Both values are checked, not just the changed one: after "one turned back on" the file must
    // hold 0 and 1.
    EXPECT_EQ(ReadInt(L"Security", L"SkipTrustAlwaysConfirm"), c.skipTicked ? 1 : 0);
    EXPECT_EQ(ReadInt(L"Security", L"BypassInternetWarning"), c.bypassTicked ? 1 : 0);
  }
}

// A viewer still gets the question, and its window closes on OK; only the writing of the file is
// left out.
TEST_F(SecurityInfoTest, AViewerWritesNoSettings) {
  g_readOnlyViewer = true;
  ShowPdfSecurityInfoDialog(owner_);
  ASSERT_NE(g_securityInfoDialog.window, nullptr);
  SetBox(IDC_SECINFO_BYPASS_INTERNET_WARNING, true);
  brimvale_test::UiRecorder ui;
  ui.defaultAnswer = IDOK;
  PressOk();
  EXPECT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(g_securityInfoDialog.window, nullptr);
  EXPECT_FALSE(IniExists());
}

}  // namespace
