// Help > About and Help > PDF Security Info on the real frame: each opens
// its window over the frame, which stays disabled until the window closes,
// and a second command only brings the open window forward.
#include <gtest/gtest.h>
#include <windows.h>

#include "app/about_window.h"
#include "app/commands.h"
#include "app/frame_fixture.h"
#include "app/security_info_window.h"

namespace app_input_test {
namespace {

class HelpWindows : public FrameTest {};

TEST_F(HelpWindows, AboutAndSecurityInfoOpenOverTheFrame) {
  struct Case {
    int command;
    HWND* window;
    bool (*handler)(MSG*);
  };
  const Case cases[] = {
      {IDM_HELP_ABOUT, &g_aboutBox.window, HandleAboutBoxMessage},
      {IDM_HELP_SECURITY_INFO, &g_securityInfoDialog.window, HandleSecurityInfoMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    SendMessageW(frame(), WM_COMMAND, c.command, 0);
    HWND window = *c.window;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetWindow(window, GW_OWNER), frame());
    EXPECT_FALSE(IsWindowEnabled(frame()));
    SendMessageW(frame(), WM_COMMAND, c.command, 0);
    EXPECT_EQ(*c.window, window);
    // Esc as the frame's loop would hand it on.
    MSG esc = {};
    esc.hwnd = GetFocus();
    esc.message = WM_KEYDOWN;
    esc.wParam = VK_ESCAPE;
    esc.lParam = 1;
    EXPECT_TRUE(c.handler(&esc));
    Pump();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(*c.window, nullptr);
    EXPECT_TRUE(IsWindowEnabled(frame()));
  }
}

}  // namespace
}  // namespace app_input_test
