// The Mark Up and the Add Text windows, driven by messages under a real
// display: their controls, the choices they save and where they open.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "annotations/tool_windows.h"
#include "document/app_state.h"
#include "settings/settings.h"
#include "settings/settings_fixture.h"
#include "support/test_window.h"

namespace {

// Gives the tool windows a visible popup as the application's main window, on top of the settings
// file that the base fixture provides. The frame's corner matters, because Add Text opens at an
// offset from it when it has no usable saved place.
class ToolWindowTest : public settings_test::SettingsFileTest {
 protected:
  void SetUp() override {
    SettingsFileTest::SetUp();
    frame_ =
        brimvale_test::MakeTestPopup(L"BrimvaleTestFrame", DefWindowProcW, 1000, 700, WS_VISIBLE);
    ASSERT_NE(frame_, nullptr);
    SetWindowPos(frame_, nullptr, 100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    g_app.mainWindow = frame_;
  }
  void TearDown() override {
    // Closing a tool window stores its corner in g_settings, so both are closed while the main
    // window is still set and before the base fixture's TearDown.
    if (g_markupPalette.window) DestroyWindow(g_markupPalette.window);
    if (g_addTextDialog.window) DestroyWindow(g_addTextDialog.window);
    g_app.mainWindow = nullptr;
    DestroyWindow(frame_);
    SettingsFileTest::TearDown();
  }
  static std::wstring Text(HWND window) {
    wchar_t buffer[64] = {};
    GetWindowTextW(window, buffer, 64);
    return buffer;
  }
  // CB_SETCURSEL changes the selection without notifying the parent, so the notification a user's
  // choice would cause is sent by hand. Without it the window's handler would not run and nothing
  // would be stored.
  static void Choose(HWND parent, HWND combo, int index, int code = CBN_SELCHANGE) {
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), code),
                 reinterpret_cast<LPARAM>(combo));
  }
  HWND frame_ = nullptr;
};

TEST_F(ToolWindowTest, MarkUpListsColoursAndSavesChoices) {
  // The list has 7 rows, 0 to 6, so 9 is out of range and falls back to row 0, while 3 is valid
  // and stays selected.
  g_settings.highlightColorIndex = 9;
  g_settings.strikeColorIndex = 3;
  g_settings.highlightOpacity = 75;
  ShowMarkupPalette();
  const MarkupPaletteState& s = g_markupPalette;
  ASSERT_NE(s.window, nullptr);
  wchar_t className[64] = {};
  GetClassNameW(s.window, className, 64);
  EXPECT_STREQ(className, L"BrimvaleMarkupDlg");
  EXPECT_EQ(Text(s.window), L"Mark Up");
  EXPECT_EQ(SendMessageW(s.highlightCombo, CB_GETCOUNT, 0, 0), 7);
  EXPECT_EQ(g_settings.highlightColorIndex, 0);  // out of range: row 0, stored
  EXPECT_EQ(SendMessageW(s.highlightCombo, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(SendMessageW(s.strikeCombo, CB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(SendMessageW(s.opacityTrackbar, TBM_GETPOS, 0, 0), 75);
  EXPECT_EQ(Text(s.opacityLabel), L"75%");
  // Opening again only brings it forward.
  const HWND first = s.window;
  ShowMarkupPalette();
  EXPECT_EQ(s.window, first);

  Choose(s.window, s.strikeCombo, 5);
  EXPECT_EQ(g_settings.strikeColorIndex, 5);
  // Read back from the file, so the choice was saved at once and not only kept in memory.
  EXPECT_EQ(ReadInt(L"Markup", L"StrikeColorIdx"), 5);

  // A drag updates the label as it goes and saves once, on release.
  SendMessageW(s.opacityTrackbar, TBM_SETPOS, TRUE, 40);
  // TBM_SETPOS moves the thumb without telling the parent, so the scroll message of a drag is sent
  // by hand.
  SendMessageW(s.window, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 40),
               reinterpret_cast<LPARAM>(s.opacityTrackbar));
  EXPECT_EQ(Text(s.opacityLabel), L"40%");
  EXPECT_EQ(g_settings.highlightOpacity, 40);
  // Memory already holds 40 while the file still has 75: tracking must not write. The TB_ENDTRACK
  // below is what makes the file follow.
  EXPECT_EQ(ReadInt(L"Markup", L"HlOpacity"), 75);
  SendMessageW(s.window, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
               reinterpret_cast<LPARAM>(s.opacityTrackbar));
  EXPECT_EQ(ReadInt(L"Markup", L"HlOpacity"), 40);

  // Ctrl+M's toggle closes it and keeps its place.
  RECT rect;
  // Taken before the toggle, since the window is gone afterwards and its corner could no longer be
  // compared with the saved one.
  GetWindowRect(s.window, &rect);
  ToggleMarkupPalette();
  EXPECT_EQ(g_markupPalette.window, nullptr);
  EXPECT_EQ(g_settings.markupPaletteX, rect.left);
  EXPECT_EQ(g_settings.markupPaletteY, rect.top);
  ToggleMarkupPalette();
  ASSERT_NE(g_markupPalette.window, nullptr);
  GetWindowRect(g_markupPalette.window, &rect);
  EXPECT_EQ(rect.left, g_settings.markupPaletteX);
}

TEST_F(ToolWindowTest, AddTextStartsEmptyAndReadsItsControls) {
  g_pendingTextDropText = L"left over";
  // One index above the table and one below it: both must come back as row 0, written into the
  // settings.
  g_settings.textFontIndex = 9;
  g_settings.textColorIndex = -1;
  g_settings.textSizePt = 13;
  g_settings.textDialogX = -5;  // a monitor left of the primary one: not used
  g_settings.textDialogY = 300;
  ShowAddTextDialog();
  const AddTextDialogState& s = g_addTextDialog;
  ASSERT_NE(s.window, nullptr);
  EXPECT_EQ(Text(s.window), L"Add Text");
  EXPECT_TRUE(g_pendingTextDropText.empty());
  EXPECT_EQ(g_settings.textFontIndex, 0);
  EXPECT_EQ(g_settings.textColorIndex, 0);
  EXPECT_EQ(SendMessageW(s.fontCombo, CB_GETCOUNT, 0, 0), 6);
  EXPECT_EQ(SendMessageW(s.sizeCombo, CB_GETCOUNT, 0, 0), 18);
  EXPECT_EQ(SendMessageW(s.colorCombo, CB_GETCOUNT, 0, 0), 8);
  EXPECT_EQ(Text(s.sizeCombo), L"13");
  RECT frame, rect;
  GetWindowRect(frame_, &frame);
  GetWindowRect(s.window, &rect);
  // The negative X alone rejects the saved place, although the Y of 300 would be usable. With the
  // frame at 100, 50 the window opens at 140, 130.
  EXPECT_EQ(rect.left, frame.left + 40);
  EXPECT_EQ(rect.top, frame.top + 80);

  SetWindowTextW(s.textEdit, L"Approved");
  // Typed text reaches the pending text as soon as the edit control changes, with no confirming
  // step.
  EXPECT_EQ(g_pendingTextDropText, L"Approved");
  ShowAddTextDialog();  // again: the text stays
  EXPECT_EQ(g_pendingTextDropText, L"Approved");

  struct SizeCase {
    const wchar_t* typed;
    int stored;
  };
  // "0" and "abc" give no usable size and leave 13 in place. 3 is raised to the minimum of 4 and
  // 200 lowered to the maximum of 96, while "20pt" counts by its leading digits.
  const SizeCase sizes[] = {{L"0", 13}, {L"abc", 13}, {L"3", 4}, {L"200", 96}, {L"20pt", 20}};
  for (const SizeCase& c : sizes) {
    // Reset for each case, so that an ignored entry shows as 13 and not as the result of the case
    // before it.
    g_settings.textSizePt = 13;
    SetWindowTextW(s.sizeCombo, c.typed);
    SendMessageW(s.window, WM_COMMAND, MAKEWPARAM(kAddTextSizeComboId, CBN_EDITCHANGE),
                 reinterpret_cast<LPARAM>(s.sizeCombo));
    EXPECT_EQ(g_settings.textSizePt, c.stored) << c.typed;
  }
  // The last of the 18 entries, so its index is 17.
  Choose(s.window, s.sizeCombo, 17);  // "96"
  EXPECT_EQ(g_settings.textSizePt, 96);
  Choose(s.window, s.fontCombo, 3);
  EXPECT_EQ(g_settings.textFontIndex, 3);
  Choose(s.window, s.colorCombo, 7);
  EXPECT_EQ(g_settings.textColorIndex, 7);

  SendMessageW(s.window, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(g_addTextDialog.window, nullptr);
  // Closing replaced the rejected -5 with the corner where the window really stood.
  EXPECT_EQ(g_settings.textDialogX, frame.left + 40);
}

// Both windows keep the saved corner when they are closed far outside any
// screen, and delete their font with the window.
TEST_F(ToolWindowTest, ClosingFarOffScreenKeepsTheSavedCornerAndDeletesTheFont) {
  // Lets one loop body test both windows. The members point at the globals instead of copying
  // them, because the handle changes with each show and the saved corner has to be read after the
  // close.
  struct Window {
    const char* name;
    void (*show)();
    HWND* window;
    const ScopedGdiObject* font;
    int* x;
    int* y;
  };
  const Window windows[] = {
      {"Mark Up", ShowMarkupPalette, &g_markupPalette.window, &g_markupPalette.font,
       &g_settings.markupPaletteX, &g_settings.markupPaletteY},
      {"Add Text", ShowAddTextDialog, &g_addTextDialog.window, &g_addTextDialog.font,
       &g_settings.textDialogX, &g_settings.textDialogY},
  };
  // Each corner is far out on one axis only, so either coordinate alone must be enough to keep the
  // saved corner.
  const POINT corners[] = {{-20000, 120}, {130, -20000}};
  for (const Window& w : windows) {
    for (const POINT& corner : corners) {
      SCOPED_TRACE(testing::Message() << w.name << " at " << corner.x << ", " << corner.y);
      *w.x = 150;
      *w.y = 160;
      w.show();
      ASSERT_NE(*w.window, nullptr);
      // The plain handle is copied because it is needed after the window is gone. GetObjectW fills
      // the description while the font lives and returns 0 once it has been deleted.
      const HFONT font = static_cast<HFONT>(w.font->get());
      LOGFONTW description = {};
      EXPECT_EQ(GetObjectW(font, sizeof(description), &description), sizeof(description));
      SetWindowPos(*w.window, nullptr, corner.x, corner.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      RECT rect;
      GetWindowRect(*w.window, &rect);
      // Confirms that the window really moved. Had it stayed at 150, an unchanged saved corner
      // would prove nothing.
      EXPECT_EQ(rect.left, corner.x);
      DestroyWindow(*w.window);
      EXPECT_EQ(*w.window, nullptr);
      EXPECT_EQ(*w.x, 150);
      EXPECT_EQ(*w.y, 160);
      EXPECT_EQ(GetObjectW(font, sizeof(description), &description), 0);
    }
  }
}

}  // namespace
