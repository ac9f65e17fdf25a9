/*
 * Builds a shell link in memory and saves it on the desktop, on request or after a Yes to the
 * start-up question. The link names the executable's path for an unpackaged process and an
 * apps-folder item for a packaged one. The question's memory is one flag in the settings file,
 * read before asking and written after the answer.
 */
#include "shell/desktop_shortcut.h"

#include <shlobj.h>
#include <shobjidl.h>

#include "common/scoped_win32.h"
#include "common/ui_seam.h"
#include "settings/settings_file.h"
#include "shell/prog_id.h"

namespace {

// Owns an item ID list from the shell.
struct ScopedIdList {
  PIDLIST_ABSOLUTE list = nullptr;
  ~ScopedIdList() {
    if (list) CoTaskMemFree(list);
  }
};

}  // namespace

std::wstring GetDesktopShortcutPath() {
  PWSTR desktop = nullptr;
  std::wstring path;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Desktop, 0, nullptr, &desktop)) && desktop)
    path = desktop;
  // Runs after failure too, where desktop may still be null; CoTaskMemFree ignores null.
  CoTaskMemFree(desktop);
  if (path.empty()) return {};
  if (path.back() != L'\\') path += L'\\';
  return path + L"Brimvale.lnk";
}

bool CreateDesktopShortcut() {
  const std::wstring shortcut = GetDesktopShortcutPath();
  if (shortcut.empty()) return false;
  const std::wstring appUserModelId = GetProcessAppUserModelId();
  // Declared before the interface pointers, so that they are released before the apartment object
  // is destroyed.
  ScopedComApartment com;
  ScopedCom<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(link.put()))))
    return false;
  ScopedIdList target;
  if (appUserModelId.empty()) {
    wchar_t exe[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return false;
    link->SetPath(exe);
    link->SetIconLocation(exe, 0);
  } else {
    // A packaged executable's folder changes with its version, so the link names the app by its id
    // and outlives updates.
    const std::wstring item = L"shell:AppsFolder\\" + appUserModelId;
    if (FAILED(SHParseDisplayName(item.c_str(), nullptr, &target.list, 0, nullptr)) ||
        FAILED(link->SetIDList(target.list)))
      return false;
  }
  link->SetDescription(L"Brimvale PDF Viewer");
  ScopedCom<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_PPV_ARGS(file.put())))) return false;
  return SUCCEEDED(file->Save(shortcut.c_str(), TRUE));
}

void AskDesktopShortcutQuestionOnce(HWND frame) {
  wchar_t path[MAX_PATH];
  GetSettingsFilePath(path, MAX_PATH);
  if (!*path || GetPrivateProfileIntW(L"Onboarding", L"DesktopShortcutPromptShown", 0, path) != 0)
    return;
  const int answer = ShowMessageBox(
      frame,
      L"Add Brimvale to your desktop?\n\nA desktop shortcut makes it easy to launch Brimvale "
      L"without searching the Start menu.\n\nYou can also do this later from Edit > Settings.",
      L"Welcome to Brimvale", MB_YESNO);
  if (answer == IDYES) CreateDesktopShortcut();
  // Written after the answer and even if creating the shortcut failed, so neither No nor a failure
  // brings the question back.
  WritePrivateProfileStringW(L"Onboarding", L"DesktopShortcutPromptShown", L"1", path);
}
