// The start-up steps of the shell integration, on the real program: the
// one-time desktop-shortcut question and the set-as-default marker coming
// back.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <string_view>

#include "app/app_process.h"
#include "shell/default_viewer.h"
#include "shell/desktop_shortcut.h"
#include "support/engine_env.h"
#include "support/file_bytes.h"

namespace brimvale_test {
namespace {

// The message box of the process with this caption, or null.
struct BoxSearch {
  DWORD processId;
  const wchar_t* caption;
  HWND found;
};
// EnumWindows calls this for the top-level windows in turn. FALSE ends the enumeration at the
// first match, so the found window is not overwritten by a later one.
BOOL CALLBACK FindBox(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<BoxSearch*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t name[64] = L"", caption[128] = L"";
  GetClassNameW(window, name, 64);
  GetWindowTextW(window, caption, 128);
  // #32770 is the window class of system dialogs, message boxes among them. The process check
  // keeps out a box with the same caption from another program, and a box that is not visible yet
  // is left for the next poll.
  if (owner == search->processId && wcscmp(name, L"#32770") == 0 &&
      wcscmp(caption, search->caption) == 0 && IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}
// Enumerates afresh on every poll, because the box appears at some moment after the start. Returns
// null when the wait ends without a match.
HWND WaitForBox(const AppProcess& app, const wchar_t* caption) {
  BoxSearch search = {app.id(), caption, nullptr};
  WaitFor([&] {
    EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr;
  });
  return search.found;
}

TEST(ShellStartup, FirstStartAsksForTheDesktopShortcutOnce) {
  ScopedFreshDataFolder data(false);
  const std::wstring shortcut = GetDesktopShortcutPath();
  // A shortcut already on the desktop would make the check after the answer fail, so it is removed
  // before the program starts.
  DeleteFileW(shortcut.c_str());
  AppProcess app;
  ASSERT_TRUE(app.Start(L""));
  HWND box = WaitForBox(app, L"Welcome to Brimvale");
  ASSERT_TRUE(box) << "the question was not asked";
  EXPECT_TRUE(GetWindow(box, GW_OWNER)) << "owned by the frame";
  PostMessageW(box, WM_COMMAND, IDNO, 0);
  // The other process writes the key in its own time, hence the poll. A missing key reads as the
  // default 0.
  ASSERT_TRUE(WaitFor([&] {
    return GetPrivateProfileIntW(L"Onboarding", L"DesktopShortcutPromptShown", 0,
                                 data.SettingsFile().c_str()) == 1;
  }));
  EXPECT_EQ(GetFileAttributesW(shortcut.c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(app.WaitForFrame());
  app.Close();
}

TEST(ShellStartup, TheMarkerComingBackEndsTheStart) {
  ScopedFreshDataFolder data;
  const std::wstring marker = GetDefaultViewerMarkerPath();
  ASSERT_TRUE(brimvale_test::WriteBytes(
      marker, std::string_view(kDefaultViewerMarkerPdf, kDefaultViewerMarkerSize)));
  AppProcess app;
  ASSERT_TRUE(app.Start(L"\"" + marker + L"\""));
  HWND box = WaitForBox(app, L"Set as Default PDF Viewer");
  ASSERT_TRUE(box);
  EXPECT_FALSE(GetWindow(box, GW_OWNER)) << "no frame was made";
  // Checked while the box is still open and unanswered, which shows that the deletion does not
  // wait for OK.
  EXPECT_EQ(GetFileAttributesW(marker.c_str()), INVALID_FILE_ATTRIBUTES) << "deleted first";
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(app.WaitForExit(), 0);
}

}  // namespace
}  // namespace brimvale_test
