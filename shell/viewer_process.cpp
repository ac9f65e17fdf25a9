/*
 * Runs this executable a second time in viewer mode, through a launcher pointer that tests can
 * replace.
 */
#include "shell/viewer_process.h"

#include <windows.h>

#include <string>
#include <vector>

#include "common/scoped_win32.h"

namespace {

bool StartViewerProcess(const wchar_t* path) {
  wchar_t exe[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return false;
  const std::wstring line = L"\"" + std::wstring(exe, n) + L"\" --viewer \"" + path + L"\"";
  // CreateProcessW may write to its command line, so it gets a writable, terminated copy.
  std::vector<wchar_t> buffer(line.begin(), line.end());
  buffer.push_back(L'\0');
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(exe, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return false;
  // Closing both handles does not end the viewer; it just keeps this process from holding them.
  ScopedHandle thread(process.hThread);
  ScopedHandle child(process.hProcess);
  return true;
}

ViewerLauncher g_viewerLauncher = StartViewerProcess;

}  // namespace

bool OpenInSeparateViewer(const wchar_t* path) {
  // Launchers, test ones included, therefore get a non-empty path.
  if (!path || !*path) return false;
  return g_viewerLauncher(path);
}

void SetViewerLauncherForTesting(ViewerLauncher launcher) {
  g_viewerLauncher = launcher ? launcher : StartViewerProcess;
}
