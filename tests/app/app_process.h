// Runs brimvale.exe as a real process for a test and reads its window.
#ifndef BRIMVALE_TESTS_APP_APP_PROCESS_H_
#define BRIMVALE_TESTS_APP_APP_PROCESS_H_

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace brimvale_test {

// The brimvale.exe beside the test executable.
std::wstring ProgramPath();

// Polls condition until it holds or timeoutMs passes; returns whether it held.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 20000);

class AppProcess {
 public:
  AppProcess() = default;
  ~AppProcess();
  AppProcess(const AppProcess&) = delete;
  AppProcess& operator=(const AppProcess&) = delete;

  // Starts the program with arguments (already quoted as needed), in
  // folder when it is not null.
  bool Start(const std::wstring& arguments, const wchar_t* folder = nullptr);
  // Waits for the process's frame of the given class; null on time-out.
  HWND WaitForFrame(const wchar_t* className = L"BrimvaleWnd");
  // Waits for the process to end; returns its exit code, or -1 on time-out.
  int WaitForExit(int timeoutMs = 20000);
  // Closes the frame and waits; kills the process when it does not end.
  void Close();
  // Closes the frame and answers its save list, when one opens, with Save
  // Checked (every row starts ticked); then as Close.
  void CloseSavingChecked();
  HANDLE process() const { return info_.hProcess; }
  DWORD id() const { return info_.dwProcessId; }

 private:
  PROCESS_INFORMATION info_ = {};
  HWND frame_ = nullptr;
};

// The frame's client area as 32-bit pixels, row by row from the top.
struct Capture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  // 0xRRGGBB of a pixel.
  uint32_t At(int x, int y) const;
};
Capture CaptureClient(HWND window);

// Moves the program's per-user data folder aside for the life of the
// object, so the program starts with default settings, and puts it back.
// Unless welcomeAsked is false, the new folder's settings file says that the
// one-time desktop-shortcut question was asked, so no start asks it.
class ScopedFreshDataFolder {
 public:
  explicit ScopedFreshDataFolder(bool welcomeAsked = true);
  // The settings file the program reads.
  std::wstring SettingsFile() const { return folder_ + L"\\brimvale.ini"; }
  ~ScopedFreshDataFolder();
  ScopedFreshDataFolder(const ScopedFreshDataFolder&) = delete;
  ScopedFreshDataFolder& operator=(const ScopedFreshDataFolder&) = delete;

 private:
  std::wstring folder_;
  std::wstring saved_;
};

// Window title text.
std::wstring WindowTitle(HWND window);

// A visible top-level window of the process with the class, or null.
HWND FindProcessWindow(DWORD process, const wchar_t* className, const wchar_t* caption = nullptr);

}  // namespace brimvale_test

#endif
