// The update notice in the third status-bar field of the real frame: the result
// message, the hand cursor and the click, and the Help menu.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cwchar>
#include <iterator>
#include <string>

#include "app/commands.h"
#include "app/frame_fixture.h"
#include "app/main_frame.h"
#include "document/app_state.h"
#include "update/update_check.h"

namespace app_input_test {
namespace {

// Feeds made-up update results to the frame through WM_APP_UPDATE_RESULT and watches what part 3
// of the status bar and the collected messages_ do with them. Pointer and click tests post their
// input to the bar and pump it, because the handlers depend on the real message queue.
// g_availableUpdate is shared by the whole program, so it is emptied before and after each test.
// The last test reads the Help menu directly.
class UpdateNotice : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    g_availableUpdate = {};
  }
  void TearDown() override {
    g_availableUpdate = {};
    // The bar is refreshed after the state is emptied and while the frame still exists, so the
    // notice text goes too.
    UpdateStatusBarVersion();
    FrameTest::TearDown();
  }
  static std::wstring PartText(int part) {
    wchar_t text[256] = L"";
    if (LOWORD(SendMessageW(g_app.statusBar, SB_GETTEXTLENGTHW, part, 0)) >= 256) return L"?";
    SendMessageW(g_app.statusBar, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(text));
    return text;
  }
  static POINT NoticePoint() {
    RECT part = {};
    // Parts count from 0, and the rectangle is in the bar's client coordinates, as ClickAt and
    // CursorAt expect.
    SendMessageW(g_app.statusBar, SB_GETRECT, 3, reinterpret_cast<LPARAM>(&part));
    return POINT{(part.left + part.right) / 2, (part.top + part.bottom) / 2};
  }
  void SendResult(bool interactive, bool available, const wchar_t* url) {
    // The record is allocated here and not deleted, since the message hands it over to the frame.
    auto* result = new UpdateCheckResult{};
    result->interactive = interactive;
    result->updateAvailable = available;
    wcscpy(result->remoteVersion, L"1.5.0.0");
    wcscpy(result->installerUrl, url);
    SendMessageW(frame(), WM_APP_UPDATE_RESULT, 0, reinterpret_cast<LPARAM>(result));
  }
  // The cursor the status bar sets with the pointer at client point.
  HCURSOR CursorAt(POINT point) {
    // Starting from the arrow keeps a hand left by an earlier call from passing as the answer.
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    ClientToScreen(g_app.statusBar, &point);
    // WM_SETCURSOR carries no coordinates, so the real pointer has to be moved to the point.
    SetCursorPos(point.x, point.y);
    // A posted message carries the pointer position the handler reads.
    PostMessageW(g_app.statusBar, WM_SETCURSOR, reinterpret_cast<WPARAM>(g_app.statusBar),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    Pump();
    return GetCursor();
  }
  void ClickAt(POINT point) {
    PostMessageW(g_app.statusBar, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    Pump();
  }
};

TEST_F(UpdateNotice, ShowsTheRunningVersionAndReactsToNothing) {
  EXPECT_EQ(PartText(3), L"  v1.4.3.242");
  // LoadCursorW returns the same shared handle for a system cursor, so handles can be compared
  // directly.
  EXPECT_NE(CursorAt(NoticePoint()), LoadCursorW(nullptr, IDC_HAND));
  ClickAt(NoticePoint());
  EXPECT_TRUE(messages_.empty());
  SendResult(false, false, L"https://elsewhere.example/a");
  EXPECT_EQ(PartText(3), L"  v1.4.3.242") << "a current version shows no notice";
  EXPECT_TRUE(messages_.empty());
}

TEST_F(UpdateNotice, ANewerVersionShowsAndItsClickStartsTheHandOff) {
  SendResult(false, true, L"https://elsewhere.example/Brimvale.appinstaller");
  EXPECT_EQ(PartText(3), L"  v1.4.3.242 - Update to v1.5.0.0");
  EXPECT_TRUE(messages_.empty()) << "an automatic check shows nothing";
  // The resize makes the frame set its parts again, which must not bring back the plain version
  // text.
  ResizeClient(700, 500);
  EXPECT_EQ(PartText(3), L"  v1.4.3.242 - Update to v1.5.0.0") << "kept by every refresh";
  EXPECT_EQ(CursorAt(NoticePoint()), LoadCursorW(nullptr, IDC_HAND));
  // An x of 20 falls in the first part, well away from the notice.
  EXPECT_NE(CursorAt(POINT{20, NoticePoint().y}), LoadCursorW(nullptr, IDC_HAND))
      << "part 0 keeps its cursor";
  ClickAt(POINT{20, NoticePoint().y});
  EXPECT_TRUE(messages_.empty());
  // The address names another host, so the hand-off refuses to download.
  ClickAt(NoticePoint());
  // The count is asserted first, because reading messages_[0] from an empty list would be invalid.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0],
            L"Couldn't download the installer manifest. Check your internet connection and try "
            L"again.");
}

TEST_F(UpdateNotice, AManualCheckReportsItsOutcome) {
  // The same "no update" result that stays silent for an automatic check must give a message when
  // the user asked.
  SendResult(true, false, L"https://elsewhere.example/a");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], L"You're on the latest version (v1.4.3.242).");
  SendMessageW(frame(), WM_APP_UPDATE_RESULT, 0, 0);  // a null record is ignored
  EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(UpdateNotice, HelpMenuOffersItsEntriesInOrder) {
  HMENU bar = GetMenu(frame());
  ASSERT_TRUE(bar);
  const int count = GetMenuItemCount(bar);
  ASSERT_GE(count, 5);
  wchar_t label[64] = L"";
  // The last menu is found by position, so menus added before it do not disturb the test.
  GetMenuStringW(bar, count - 1, label, 64, MF_BYPOSITION);
  EXPECT_STREQ(label, L"&Help");
  HMENU help = GetSubMenu(bar, count - 1);
  struct Entry {
    // GetMenuItemID returns 0 for a separator, so the table's 0 compares directly.
    UINT id;  // 0: a separator
    const wchar_t* label;
  };
  const Entry entries[] = {
      {IDM_HELP_USER_GUIDE, L"&User Guide"},
      {IDM_HELP_SHORTCUTS, L"&Shortcuts..."},
      {IDM_HELP_SECURITY_INFO, L"PDF &Security Info..."},
      {IDM_HELP_CHECK_UPDATES, L"Check for &Updates..."},
      {0, L""},
      {IDM_HELP_ABOUT, L"&About..."},
  };
  // Equal counts make an extra or missing entry fail here, before the loop compares position by
  // position.
  ASSERT_EQ(GetMenuItemCount(help), static_cast<int>(std::size(entries)));
  for (int i = 0; i < static_cast<int>(std::size(entries)); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(GetMenuItemID(help, i), entries[i].id);
    // A separator has no text to copy, so the label is emptied first; otherwise the previous
    // entry's label could be compared.
    label[0] = L'\0';
    GetMenuStringW(help, i, label, 64, MF_BYPOSITION);
    EXPECT_STREQ(label, entries[i].label);
  }
}

}  // namespace
}  // namespace app_input_test
