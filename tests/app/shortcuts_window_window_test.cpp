// The Shortcuts window on the real frame: its list, the wheel rows of the
// moment it opened, and closing.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "app/commands.h"
#include "app/frame_fixture.h"
#include "app/shortcuts_window.h"
#include "settings/settings.h"

namespace app_input_test {
namespace {

class ShortcutsWindowTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // g_settings belongs to the whole process, so the mapping is put back in TearDown for the
    // tests that follow.
    std::copy(std::begin(g_settings.wheelActions), std::end(g_settings.wheelActions), saved_);
  }
  void TearDown() override {
    // A test that stopped at a failed assertion can leave the window open and the frame disabled.
    // Both are undone here, while the frame still exists; the base class comes last.
    if (g_shortcutsDialog.window) SendMessageW(g_shortcutsDialog.window, WM_CLOSE, 0, 0);
    Pump();
    EnableWindow(frame(), TRUE);
    std::copy(std::begin(saved_), std::end(saved_), g_settings.wheelActions);
    FrameTest::TearDown();
  }
  static std::wstring ItemText(HWND list, int item, int subItem) {
    wchar_t buffer[128] = {};
    LVITEMW request = {};
    request.iSubItem = subItem;
    request.pszText = buffer;
    request.cchTextMax = 128;
    // The list copies the cell's text into buffer, at most 127 characters and the terminating
    // null. The row travels in wParam, the column in iSubItem.
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item),
                 reinterpret_cast<LPARAM>(&request));
    return buffer;
  }
  int32_t saved_[4] = {};
};

TEST_F(ShortcutsWindowTest, ListsEveryRowWithTheWheelMappingOfTheMomentItOpened) {
  const int32_t wheel[4] = {3, 2, 1, 0};
  // Set before the command is sent, because the window takes its wheel rows from the settings when
  // it opens.
  std::copy(std::begin(wheel), std::end(wheel), g_settings.wheelActions);
  SendMessageW(frame(), WM_COMMAND, IDM_HELP_SHORTCUTS, 0);
  Pump();
  HWND window = g_shortcutsDialog.window;
  ASSERT_NE(window, nullptr);
  wchar_t text[64] = {};
  GetClassNameW(window, text, 64);
  EXPECT_STREQ(text, L"BrimvaleShortcuts");
  GetWindowTextW(window, text, 64);
  EXPECT_STREQ(text, L"Brimvale \u2014 Shortcuts");
  RECT client = {};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 540);
  EXPECT_EQ(client.bottom, 640);
  // The window acts as a modal one: the frame stays disabled until it closes, and OK has the focus
  // from the start.
  EXPECT_FALSE(IsWindowEnabled(frame()));
  EXPECT_EQ(GetFocus(), g_shortcutsDialog.okButton);

  HWND list = g_shortcutsDialog.list;
  ASSERT_EQ(GetDlgCtrlID(list), IDC_SHORTCUTS_LIST);
  ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 58);
  EXPECT_EQ(ItemText(list, 0, 0), L"Ctrl+O");
  EXPECT_EQ(ItemText(list, 0, 1), L"Open (in active pane)");
  EXPECT_EQ(ItemText(list, 53, 1), L"Paste into find bar");
  // Rows 0 to 53 come from the fixed table, so the wheel rows begin at 54 and end at 57.
  EXPECT_EQ(ItemText(list, 54, 0), L"Wheel");
  EXPECT_EQ(ItemText(list, 57, 0), L"Ctrl+Shift + Wheel");
  const wchar_t* expected[4] = {L"Zoom In / Out", L"Pan Left / Right", L"Pan Up / Down",
                                L"Page Turn"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ItemText(list, 54 + i, 1), expected[i]) << i;
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), 170);
  // The expected width is computed from the same system metrics, so the check does not depend on
  // the theme or scroll bar size of the machine.
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0),
            ShortcutActionColumnWidth(GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CXVSCROLL)));

  // A later remapping does not reach the open window; a second request only
  // brings it forward.
  g_settings.wheelActions[0] = 0;
  SendMessageW(frame(), WM_COMMAND, IDM_HELP_SHORTCUTS, 0);
  Pump();
  EXPECT_EQ(g_shortcutsDialog.window, window);
  // Row 54 keeps the text for the value 3 it was opened with. Had the list been filled again, the
  // new value 0 would show as Page Turn.
  EXPECT_EQ(ItemText(list, 54, 1), L"Zoom In / Out");

  SendMessageW(window, WM_COMMAND, IDOK, 0);
  Pump();
  // Closing has to clear the global handle as well as destroy the window, since the handle is what
  // a later request and TearDown look at.
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(g_shortcutsDialog.window, nullptr);
  EXPECT_TRUE(IsWindowEnabled(frame()));

  // Opened again, it reads the mapping anew.
  ShowShortcutsDialog(frame());
  Pump();
  ASSERT_NE(g_shortcutsDialog.list, nullptr);
  // The value 0 stored while the first window was open shows up only now.
  EXPECT_EQ(ItemText(g_shortcutsDialog.list, 54, 1), L"Page Turn");
}

}  // namespace
}  // namespace app_input_test
