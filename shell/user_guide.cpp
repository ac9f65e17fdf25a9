/*
 * Finds the guide by swapping the executable's file name for the guide's, then checks that the
 * file exists before starting a viewer, so that a missing guide gets a message of its own.
 */
#include "shell/user_guide.h"

#include <windows.h>

#include "common/ui_seam.h"
#include "shell/viewer_process.h"

std::wstring GetUserGuidePath() {
  wchar_t exe[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
  // A result of MAX_PATH means the path was cut off.
  if (n == 0 || n >= MAX_PATH) return {};
  std::wstring path(exe, n);
  const size_t slash = path.rfind(L'\\');
  if (slash == std::wstring::npos) return {};
  path.resize(slash + 1);
  return path + L"BrimvaleUserGuide.pdf";
}

void OpenUserGuide(HWND owner) {
  const std::wstring path = GetUserGuidePath();
  if (path.empty()) return;
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    ShowMessageBox(owner, L"The user guide could not be found next to the application.",
                   kProductTitle, MB_OK);
    return;
  }
  if (!OpenInSeparateViewer(path.c_str()))
    ShowMessageBox(owner, L"Could not open the user guide.", kProductTitle, MB_OK);
}
