/*
 * Gives the figures a clock, a watch on how long a thread leaves sent messages waiting, and the
 * PDF engine's set-up and release. The watch shares its stop flag and longest wait with a second
 * thread.
 */
#include "tools/benchmark/bench_support.h"

#include <windows.h>

#include "fpdfview.h"

double NowMs() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * 1000.0 / frequency;
}

StallWatch::StallWatch() {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"BrimvaleBenchStallWatch";
  RegisterClassW(&windowClass);
  window_ = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            windowClass.hInstance, nullptr);
  // Started last, once the window it sends to exists; without a window there is no thread and Stop
  // returns 0.
  if (window_) thread_ = CreateThread(nullptr, 0, Watch, this, 0, nullptr);
}

StallWatch::~StallWatch() {
  Stop();
  if (window_) DestroyWindow(static_cast<HWND>(window_));
}

double StallWatch::Stop() {
  if (!thread_) return longest_;
  InterlockedExchange(&stop_, 1);
  // The last message sent is answered here.
  while (WaitForSingleObject(thread_, 1) == WAIT_TIMEOUT) {
    MSG msg;
    // Peeking delivers waiting sent messages but leaves posted ones queued. Without it the watch
    // thread could sit in its send for up to 600000 ms.
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
  }
  CloseHandle(thread_);
  thread_ = nullptr;
  return longest_;
}

unsigned long __stdcall StallWatch::Watch(void* self) {
  StallWatch& watch = *static_cast<StallWatch*>(self);
  // Exchanging 0 for 0 changes nothing and serves as an atomic read.
  while (!InterlockedCompareExchange(&watch.stop_, 0, 0)) {
    const double start = NowMs();
    DWORD_PTR result = 0;
    SendMessageTimeoutW(static_cast<HWND>(watch.window_), WM_NULL, 0, 0, SMTO_NORMAL, 600000,
                        &result);
    const double waited = NowMs() - start;
    if (waited > watch.longest_) watch.longest_ = waited;
    Sleep(2);
  }
  return 0;
}

BenchEngine::BenchEngine() {
  FPDF_LIBRARY_CONFIG config{};
  config.version = 2;
  FPDF_InitLibraryWithConfig(&config);
  fonts = FPDF_GetDefaultSystemFontInfo();
  if (fonts) FPDF_SetSystemFontInfo(fonts);
}

BenchEngine::~BenchEngine() {
  // The library goes first, as it uses the font info until then.
  FPDF_DestroyLibrary();
  if (fonts) FPDF_FreeDefaultSystemFontInfo(fonts);
}
