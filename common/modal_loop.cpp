#include "common/modal_loop.h"

#include <vector>

namespace {

HWND g_endedWindow = nullptr;  // told when the outermost loop ends
int g_depth = 0;
std::vector<MSG> g_held;   // posted messages held back until the loop ends
bool g_cancelled = false;  // the running loops are to end
bool g_quit = false;
int g_quitCode = 0;

// Messages handled per Pump call: a window that never validates itself
// cannot keep the loop from returning to its work.
constexpr int kMessagesPerPump = 64;

bool IsInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK) ||
         message == WM_NCMOUSEHOVER || message == WM_NCMOUSELEAVE || message == WM_MOUSEHOVER ||
         message == WM_MOUSELEAVE || message == WM_CONTEXTMENU;
}

bool IsPaint(UINT message) { return message == WM_PAINT || message == WM_NCPAINT; }

}  // namespace

void SetModalLoopEndedWindow(HWND window) { g_endedWindow = window; }

bool ModalLoopRunning() { return g_depth > 0; }

void CancelModalLoops() {
  if (g_depth > 0) g_cancelled = true;
}

ScopedModalLoop::ScopedModalLoop() {
  if (g_depth++ == 0) g_cancelled = false;
}

ScopedModalLoop::~ScopedModalLoop() {
  if (--g_depth > 0) return;
  g_cancelled = false;
  std::vector<MSG> held;
  held.swap(g_held);
  for (const MSG& msg : held) {
    if (msg.hwnd)
      PostMessageW(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    else
      PostThreadMessageW(GetCurrentThreadId(), msg.message, msg.wParam, msg.lParam);
  }
  if (g_endedWindow) PostMessageW(g_endedWindow, WM_APP_MODAL_LOOP_ENDED, 0, 0);
  if (g_quit) {
    g_quit = false;
    PostQuitMessage(g_quitCode);
  }
}

bool ScopedModalLoop::Pump() {
  MSG msg;
  for (int handled = 0; handled < kMessagesPerPump && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
       ++handled) {
    if (msg.message == WM_QUIT) {
      g_quit = true;
      g_quitCode = static_cast<int>(msg.wParam);
      g_cancelled = true;
    } else if (IsInput(msg.message)) {
      if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && msg.wParam == VK_ESCAPE)
        g_cancelled = true;
    } else if (IsPaint(msg.message)) {
      DispatchMessageW(&msg);
    } else if (msg.message == WM_TIMER) {
      // A timer comes again by itself; its work waits for the loop's end.
    } else {
      g_held.push_back(msg);
    }
  }
  return !g_cancelled;
}

bool ScopedModalLoop::cancelled() const { return g_cancelled; }
