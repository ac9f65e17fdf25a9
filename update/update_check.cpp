#include "update/update_check.h"

#include <commctrl.h>
#include <shellapi.h>
#include <winhttp.h>

#include <cwchar>

#include "common/replace_file.h"
#include "common/ui_seam.h"
#include "document/app_state.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "update/manifest_check.h"
#include "update/secure_http.h"
#include "update/update_config.h"
#include "update/update_text.h"

AvailableUpdate g_availableUpdate;

namespace {

// Status bar parts count from zero, so this is the fourth.
constexpr int kNoticePart = 3;
constexpr wchar_t kCheckCaption[] = L"Check for Updates";
constexpr wchar_t kUpdateCaption[] = L"Update";

bool ShellOpen(HWND owner, const wchar_t* path) {
  const HINSTANCE result = ShellExecuteW(owner, L"open", path, nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecuteW returns a number dressed as a handle: above 32 means success, anything else is
  // an error code.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

InstallerLauncher g_launcher = ShellOpen;

// Copies text into a terminated buffer, cut to fit.
template <size_t N>
void CopyCut(wchar_t (&target)[N], const std::wstring& text) {
  // Leaves room for the terminator: for the 64-element remoteVersion, a text of 70 characters is
  // cut to 63.
  const size_t n = text.size() < N - 1 ? text.size() : N - 1;
  wmemcpy(target, text.data(), n);
  target[n] = L'\0';
}

bool PointInNoticePart(HWND statusBar, POINT point) {
  RECT part;
  if (!SendMessageW(statusBar, SB_GETRECT, kNoticePart, reinterpret_cast<LPARAM>(&part)))
    return false;
  return PtInRect(&part, point) != 0;
}

}  // namespace

void StartUpdateCheck(HWND target, bool interactive) {
  auto* request = new UpdateCheckRequest{target, interactive};
  HANDLE thread = CreateThread(nullptr, 0, UpdateCheckThreadProc, request, 0, nullptr);
  if (!thread) {
    // The thread owns the request only once it exists; until then it must be released here.
    delete request;
    return;
  }
  // Gives up the handle only; the thread runs on, and nothing waits for it.
  CloseHandle(thread);
}

void RunUpdateCheck(UpdateCheckResult* result) {
  std::string body;
  std::wstring error;
  if (!SecureHttpGet(kUpdateHost, L"/downloads/version.json", &body, &error)) {
    // updateAvailable keeps the 0 the caller filled in, so a failed check cannot also announce an
    // update.
    result->failed = 1;
    CopyCut(result->errorText, error);
    return;
  }
  const std::wstring text = Utf8ToWide(body);
  const std::wstring version = ExtractJsonStringValue(text, L"version");
  const std::wstring url = ExtractJsonStringValue(text, L"appinstaller_url");
  // Both values are needed: a version without an address could be announced but not installed.
  if (version.empty() || url.empty()) {
    result->failed = 1;
    CopyCut(result->errorText, L"Server response was malformed");
    return;
  }
  CopyCut(result->remoteVersion, version);
  CopyCut(result->installerUrl, url);
  // Compares the text as stored in the result, which is also the text shown to the user.
  result->updateAvailable = IsNewerVersion(result->remoteVersion, kRunningVersion) ? 1 : 0;
}

DWORD WINAPI UpdateCheckThreadProc(void* parameter) {
  auto* request = static_cast<UpdateCheckRequest*>(parameter);
  auto* result = new UpdateCheckResult{};
  result->interactive = request->interactive ? 1 : 0;
  RunUpdateCheck(result);
  // Once posted, the result belongs to the receiver and must not be touched here. If posting
  // fails, as when the window is gone, nobody else would free it.
  if (!PostMessageW(request->target, WM_APP_UPDATE_RESULT, 0, reinterpret_cast<LPARAM>(result)))
    FreeUpdateCheckResult(result);
  delete request;
  return 0;
}

void FreeUpdateCheckResult(UpdateCheckResult* result) { delete result; }

void HandleUpdateResult(HWND frame, UpdateCheckResult* result) {
  if (!result) return;
  if (!result->failed && result->updateAvailable) {
    g_availableUpdate.version = result->remoteVersion;
    g_availableUpdate.installerUrl = result->installerUrl;
    UpdateStatusBarVersion();
  }
  if (!result->interactive) {
    ChangeSetting(SettingId::UpdatesLastCheckDate, GetTodayYmd());
    // A read-only viewer keeps the date for its own run and writes nothing.
    wchar_t path[MAX_PATH] = {};
    if (!g_readOnlyViewer) GetSettingsFilePath(path, MAX_PATH);
    if (*path)
      WriteSettingValue(path, GetSettingEntry(SettingId::UpdatesLastCheckDate),
                        g_settings.lastUpdateCheckDate);
    FreeUpdateCheckResult(result);
    return;
  }
  // The result's texts outlive the message boxes below.
  wchar_t text[512];
  if (result->failed) {
    swprintf(text, 512, L"Couldn't check for updates.\n\n%ls", result->errorText);
    ShowMessageBox(frame, text, kCheckCaption, MB_ICONERROR | MB_OK);
  } else if (result->updateAvailable) {
    swprintf(text, 512,
             L"Version %ls is available.\nYou're currently running v%ls.\n\nInstall now?",
             result->remoteVersion, kRunningVersion);
    if (ShowMessageBox(frame, text, kCheckCaption, MB_ICONQUESTION | MB_YESNO) == IDYES)
      LaunchUpdateInstaller(frame, result->installerUrl);
  } else {
    swprintf(text, 512, L"You're on the latest version (v%ls).", kRunningVersion);
    ShowMessageBox(frame, text, kCheckCaption, MB_ICONINFORMATION | MB_OK);
  }
  FreeUpdateCheckResult(result);
}

std::wstring UpdateNoticeText() {
  std::wstring text = std::wstring(L"  v") + kRunningVersion;
  if (!g_availableUpdate.version.empty()) text += L" - Update to v" + g_availableUpdate.version;
  return text;
}

void UpdateStatusBarVersion() {
  if (!g_app.statusBar) return;
  const std::wstring text = UpdateNoticeText();
  SendMessageW(g_app.statusBar, SB_SETTEXTW, kNoticePart, reinterpret_cast<LPARAM>(text.c_str()));
}

bool OnStatusBarSetCursor(HWND statusBar) {
  if (g_availableUpdate.version.empty()) return false;
  const DWORD position = GetMessagePos();
  // GetMessagePos packs two signed 16-bit screen coordinates. On a monitor left of the primary
  // one, x = -100 arrives as 65436, and the cast to short makes it -100 again.
  POINT point = {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
  ScreenToClient(statusBar, &point);
  if (!PointInNoticePart(statusBar, point)) return false;
  SetCursor(LoadCursorW(nullptr, IDC_HAND));
  return true;
}

void OnStatusBarClick(HWND statusBar, HWND frame, POINT point) {
  if (g_availableUpdate.version.empty() || !PointInNoticePart(statusBar, point)) return;
  // A copy: the hand-off's message boxes let other messages run.
  const std::wstring url = g_availableUpdate.installerUrl;
  LaunchUpdateInstaller(frame, url.c_str());
}

void LaunchUpdateInstaller(HWND owner, const wchar_t* installerUrl) {
  if (!installerUrl || !*installerUrl) return;
  // The download blocks the calling thread, so the wait cursor stays until it is put back below,
  // before a message box can appear.
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  wchar_t path[MAX_PATH] = L"";
  const bool downloaded = DownloadAppInstallerManifest(installerUrl, path, MAX_PATH);
  SetCursor(previous ? previous : LoadCursorW(nullptr, IDC_ARROW));
  if (!downloaded) {
    ShowMessageBox(owner,
                   L"Couldn't download the installer manifest. Check your internet connection and "
                   L"try again.",
                   kUpdateCaption, MB_ICONERROR | MB_OK);
    return;
  }
  if (!g_launcher(owner, path))
    ShowMessageBox(owner,
                   L"Couldn't launch Windows App Installer. You may need to install or re-enable "
                   L"it from the Microsoft Store.",
                   kUpdateCaption, MB_ICONERROR | MB_OK);
}

bool DownloadAppInstallerManifest(const wchar_t* address, wchar_t* path, size_t capacity) {
  if (!address || !path || capacity < MAX_PATH) return false;
  path[0] = L'\0';
  // Looks at no more than 2049 characters, enough to tell an address that is too long from one of
  // exactly 2048.
  const size_t length = wcsnlen(address, 2049);
  if (length == 0 || length > 2048) return false;
  wchar_t host[256] = L"";
  wchar_t urlPath[1024] = L"";
  wchar_t extra[1024] = L"";
  URL_COMPONENTS parts = {};
  parts.dwStructSize = sizeof(parts);
  parts.lpszHostName = host;
  parts.dwHostNameLength = 256;
  parts.lpszUrlPath = urlPath;
  parts.dwUrlPathLength = 1024;
  parts.lpszExtraInfo = extra;
  parts.dwExtraInfoLength = 1024;
  // Each part is copied into its buffer; one that does not fit makes the call fail and the address
  // is refused.
  if (!WinHttpCrackUrl(address, static_cast<DWORD>(length), 0, &parts)) return false;
  // Only the host, path and query are taken from the address. Its scheme and port are not used,
  // since SecureHttpGet connects over TLS to its own port.
  if (!IsUpdateServiceHost(host, kUpdateHost)) return false;
  // The query string travels with the path.
  const std::wstring request = std::wstring(*urlPath ? urlPath : L"/") + extra;
  std::string body;
  std::wstring error;
  if (!SecureHttpGet(host, request.c_str(), &body, &error)) return false;
  // The manifest is checked in memory, before the file is written, so a refused one never gets a
  // path to launch.
  if (!ManifestNamesPackage(body, kAppInstallerPackageName, kAppInstallerPublisher, kUpdateHost))
    return false;
  const DWORD n = GetTempPathW(static_cast<DWORD>(capacity), path);
  // When the buffer is too small, GetTempPathW returns the size it needs, so a value of capacity
  // or more is a failure as well as 0.
  if (n == 0 || n >= capacity) {
    path[0] = L'\0';
    return false;
  }
  // The temp path already ends in a backslash, so the name is added directly. The name is fixed,
  // so each download replaces the last one.
  if (wcscat_s(path, capacity, L"Brimvale.appinstaller") != 0 ||
      !WriteWholeFileReplacing(path, body.data(), body.size())) {
    // Cleared so that a failed call does not leave a path that looks usable.
    path[0] = L'\0';
    return false;
  }
  return true;
}

void SetInstallerLauncherForTesting(InstallerLauncher launcher) {
  g_launcher = launcher ? launcher : ShellOpen;
}
