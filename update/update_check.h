// The update check: a short-lived thread asks the update service for the
// latest version and posts the answer to the frame; on the UI thread the
// answer is stored, shown in the third status-bar field and, when the user
// asked, reported; the hand-off downloads the installer manifest and gives
// it to the shell.
#ifndef BRIMVALE_UPDATE_UPDATE_CHECK_H_
#define BRIMVALE_UPDATE_UPDATE_CHECK_H_

#include <windows.h>

#include <cstdint>
#include <string>

// Posted to the frame by the check thread: wParam 0, lParam an
// UpdateCheckResult the receiver frees with FreeUpdateCheckResult.
constexpr UINT WM_APP_UPDATE_RESULT = WM_APP + 100;

struct UpdateCheckRequest {
  HWND target = nullptr;  // receives the result
  bool interactive = false;
};

// Zero-filled when made; every text is terminated.
struct UpdateCheckResult {
  uint8_t updateAvailable;
  uint8_t failed;
  uint8_t interactive;
  wchar_t errorText[256];
  wchar_t remoteVersion[64];
  wchar_t installerUrl[512];
};

// The update the last successful check found; an empty version: none.
// UI thread only; set once and kept until the process ends.
struct AvailableUpdate {
  std::wstring version;
  std::wstring installerUrl;
};
extern AvailableUpdate g_availableUpdate;

// Starts one check on a thread of its own; nothing is reported when the
// thread cannot start. Overlapping checks each post their own result.
void StartUpdateCheck(HWND target, bool interactive);

// The thread's entry; takes ownership of the request (an
// UpdateCheckRequest made with new). Returns 0.
DWORD WINAPI UpdateCheckThreadProc(void* request);

// The check's work without the thread: fills result (zero-filled by the
// caller) from the version document.
void RunUpdateCheck(UpdateCheckResult* result);

void FreeUpdateCheckResult(UpdateCheckResult* result);

// WM_APP_UPDATE_RESULT on the UI thread; takes ownership of result (null
// is ignored). Stores a newer version, records the date of an automatic
// check in the settings file, and reports an interactive one in a message
// box owned by frame.
void HandleUpdateResult(HWND frame, UpdateCheckResult* result);

// The third status-bar field's text: "  v<running>" or "  v<running> - Update to v<remote>".
std::wstring UpdateNoticeText();
// Writes that text into the third status-bar field of g_app.statusBar; nothing without one.
void UpdateStatusBarVersion();

// The status bar's WM_SETCURSOR: the hand over the third status-bar field while an update is
// known. True when the cursor was set.
bool OnStatusBarSetCursor(HWND statusBar);
// The status bar's WM_LBUTTONUP at client point: a click in the third status-bar field while
// an update is known starts the hand-off, owned by frame.
void OnStatusBarClick(HWND statusBar, HWND frame, POINT point);

// The hand-off: downloads the manifest under the wait cursor and opens it
// with the shell; reports failures in messages owned by owner.
void LaunchUpdateInstaller(HWND owner, const wchar_t* installerUrl);

// Checks the address (host updateHost or www.updateHost), downloads it over
// TLS, checks the manifest's package identity and address, and writes it
// to "<temp>Brimvale.appinstaller". True with its path in path (capacity
// at least 260); false when anything failed (nothing is written then).
bool DownloadAppInstallerManifest(const wchar_t* address, wchar_t* path, size_t capacity);

// Tests: what opens the saved manifest (null restores the shell's "open");
// returns true when it launched.
using InstallerLauncher = bool (*)(HWND owner, const wchar_t* path);
void SetInstallerLauncherForTesting(InstallerLauncher launcher);

#endif  // BRIMVALE_UPDATE_UPDATE_CHECK_H_
