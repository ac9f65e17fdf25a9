// brimvale-slow-start: the program with a pause of kPauseMs in its frame's
// WM_CREATE, a benchmark-only build that checks the start-up figure counts
// what runs before the page is shown.
#include <windows.h>

#include <cwchar>

#include "app/main_frame.h"
#include "app/startup.h"

namespace {

constexpr DWORD kPauseMs = 1000;

// Runs before the frame's window procedure gets each sent message.
LRESULT CALLBACK PauseInFrameCreate(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    wchar_t name[64];
    if (call->message == WM_CREATE && GetClassNameW(call->hwnd, name, 64) &&
        std::wcscmp(name, kMainFrameClass) == 0)
      Sleep(kPauseMs);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int showCommand) {
  SetWindowsHookExW(WH_CALLWNDPROC, PauseInFrameCreate, nullptr, GetCurrentThreadId());
  return RunBrimvale(instance, commandLine, showCommand);
}
