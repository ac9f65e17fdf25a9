// The frame's placement through a real window: restored from the file and
// written back.
#include <windows.h>

#include <gtest/gtest.h>

#include "document/app_state.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/settings_fixture.h"

namespace {

using settings_test::SettingsFileTest;

// Gives each test a real top-level frame that LoadSettings and SaveAllSettings reach through
// g_app.mainWindow. The window is created without WS_VISIBLE, so it stays hidden until something
// applies a show command to it.
class SettingsFrameWindowTest : public SettingsFileTest {
 protected:
  void SetUp() override {
    // The base set-up must come first: it constructs g_app afresh, which would wipe a mainWindow
    // stored before it.
    SettingsFileTest::SetUp();
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"BrimvaleSettingsTestFrame";
    // The result is not checked because the class stays registered for the life of the process.
    // From the second test on this call fails and the earlier registration serves, so the window
    // handle is what gets asserted.
    RegisterClassW(&windowClass);
    frame_ = CreateWindowExW(0, windowClass.lpszClassName, L"frame", WS_OVERLAPPEDWINDOW, 0, 0, 300,
                             200, nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(frame_, nullptr);
    g_app.mainWindow = frame_;
  }
  void TearDown() override {
    // frame_ is still null when set-up stopped before creating the window.
    if (frame_) DestroyWindow(frame_);
    SettingsFileTest::TearDown();
  }

  WINDOWPLACEMENT Placement() const {
    WINDOWPLACEMENT placement = {};
    // GetWindowPlacement needs the structure's length filled in before the call.
    placement.length = sizeof(placement);
    GetWindowPlacement(frame_, &placement);
    return placement;
  }

  HWND frame_ = nullptr;
};

TEST_F(SettingsFrameWindowTest, SavedRectangleIsRestored) {
  WriteIni(L"[Window]\r\nX=200\r\nY=150\r\nWidth=600\r\nHeight=400\r\nMaximised=0\r\n");
  LoadSettings();
  const WINDOWPLACEMENT placement = Placement();
  EXPECT_EQ(placement.rcNormalPosition.left, 200);
  EXPECT_EQ(placement.rcNormalPosition.top, 150);
  // The file holds a size and the placement holds edges: 200 + 600 = 800 here, and 150 + 400 = 550
  // for the bottom.
  EXPECT_EQ(placement.rcNormalPosition.right, 800);
  EXPECT_EQ(placement.rcNormalPosition.bottom, 550);
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
  EXPECT_EQ(g_startupShowCommand, 0);
}

TEST_F(SettingsFrameWindowTest, MaximisedFrameKeepsItsNormalRectangle) {
  WriteIni(L"[Window]\r\nX=210\r\nY=160\r\nWidth=500\r\nHeight=350\r\nMaximised=1\r\n");
  LoadSettings();
  // 3 is the value of SW_SHOWMAXIMIZED.
  EXPECT_EQ(g_startupShowCommand, 3);
  const WINDOWPLACEMENT placement = Placement();
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_EQ(placement.rcNormalPosition.left, 210);
  EXPECT_EQ(placement.rcNormalPosition.right, 710);

  // Saving must take the normal rectangle and not the maximised window's bounds, so Width comes
  // back as 710 - 210 = 500.
  SaveAllSettings();
  EXPECT_EQ(ReadInt(L"Window", L"X"), 210);
  EXPECT_EQ(ReadInt(L"Window", L"Y"), 160);
  EXPECT_EQ(ReadInt(L"Window", L"Width"), 500);
  EXPECT_EQ(ReadInt(L"Window", L"Height"), 350);
  EXPECT_EQ(ReadInt(L"Window", L"Maximised"), 1);
}

TEST_F(SettingsFrameWindowTest, UnsetPositionLeavesTheFrameWhereItIs) {
  // Only X is -1; the other values would be usable, so this one value is enough to leave the frame
  // alone.
  WriteIni(L"[Window]\r\nX=-1\r\nY=150\r\nWidth=600\r\nHeight=400\r\nMaximised=0\r\n");
  const WINDOWPLACEMENT before = Placement();
  LoadSettings();
  const WINDOWPLACEMENT after = Placement();
  EXPECT_TRUE(EqualRect(&before.rcNormalPosition, &after.rcNormalPosition));
  // Applying a placement with a normal show command would have made the hidden frame visible.
  EXPECT_FALSE(IsWindowVisible(frame_));
}

TEST_F(SettingsFrameWindowTest, ZeroWidthLeavesTheFrameWhereItIs) {
  WriteIni(L"[Window]\r\nX=200\r\nY=150\r\nWidth=0\r\nHeight=400\r\nMaximised=1\r\n");
  const WINDOWPLACEMENT before = Placement();
  LoadSettings();
  const WINDOWPLACEMENT after = Placement();
  EXPECT_TRUE(EqualRect(&before.rcNormalPosition, &after.rcNormalPosition));
  // The unusable rectangle does not cancel Maximised=1, which still sets the startup command.
  EXPECT_EQ(g_startupShowCommand, 3);
}

TEST_F(SettingsFrameWindowTest, ViewerIsNotPlacedAndStartsNormally) {
  WriteIni(L"[Window]\r\nX=200\r\nY=150\r\nWidth=600\r\nHeight=400\r\nMaximised=1\r\n");
  // Must follow SetUp, which clears the flag. With it set, Maximised=1 is ignored too, so the
  // startup command stays 0 instead of 3.
  g_readOnlyViewer = true;
  const WINDOWPLACEMENT before = Placement();
  LoadSettings();
  const WINDOWPLACEMENT after = Placement();
  EXPECT_TRUE(EqualRect(&before.rcNormalPosition, &after.rcNormalPosition));
  EXPECT_EQ(g_startupShowCommand, 0);
}

TEST_F(SettingsFrameWindowTest, NormalFrameIsSavedWithItsRectangle) {
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof(placement);
  placement.showCmd = SW_SHOWNORMAL;
  // The order is left, top, right, bottom, so the saved size is 820 - 120 = 700 by 690 - 90 = 600.
  placement.rcNormalPosition = {120, 90, 820, 690};
  ASSERT_TRUE(SetWindowPlacement(frame_, &placement));
  SaveAllSettings();
  EXPECT_EQ(ReadKey(L"Window", L"X"), L"120");
  EXPECT_EQ(ReadKey(L"Window", L"Y"), L"90");
  EXPECT_EQ(ReadKey(L"Window", L"Width"), L"700");
  EXPECT_EQ(ReadKey(L"Window", L"Height"), L"600");
  EXPECT_EQ(ReadKey(L"Window", L"Maximised"), L"0");
  // Written between the book mode and the panels.
  const std::wstring text = settings_test::DecodeUtf16Le(ReadIniBytes());
  EXPECT_LT(text.find(L"[BookMode]"), text.find(L"[Window]"));
  EXPECT_LT(text.find(L"[Window]"), text.find(L"[Panels]"));
}

}  // namespace
