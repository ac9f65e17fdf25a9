// Work to do from inside a modal loop: the test fills g_steps, posts
// kRunStep to a driver window of StepDriverProc (MakeTestPopup) before the
// loop starts, and the loop dispatches it. Each step runs after what the
// one before it posted.
#ifndef BRIMVALE_TESTS_SUPPORT_MODAL_STEPS_H_
#define BRIMVALE_TESTS_SUPPORT_MODAL_STEPS_H_

#include <windows.h>

#include <deque>
#include <functional>

namespace brimvale_test {

constexpr UINT kRunStep = WM_APP + 77;
inline std::deque<std::function<void()>> g_steps;

inline LRESULT CALLBACK StepDriverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunStep) {
    if (g_steps.empty()) return 0;
    const std::function<void()> step = g_steps.front();
    g_steps.pop_front();
    step();
    if (!g_steps.empty()) PostMessageW(window, kRunStep, 0, 0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace brimvale_test

#endif  // BRIMVALE_TESTS_SUPPORT_MODAL_STEPS_H_
