// The PDF Security Info window (Help > PDF Security Info): what opening a
// PDF risks, and the two switches of the settings' Security section that
// the Internet-zone gate obeys. Modeless, but its owner is disabled while
// it is open. UI thread only.
#ifndef BRIMVALE_APP_SECURITY_INFO_WINDOW_H_
#define BRIMVALE_APP_SECURITY_INFO_WINDOW_H_

#include <windows.h>

#include "common/scoped_win32.h"

constexpr int IDC_SECINFO_SKIP_TRUST_CONFIRM = 5101;
constexpr int IDC_SECINFO_BYPASS_INTERNET_WARNING = 5102;
constexpr wchar_t kSecurityInfoWindowClass[] = L"BrimvaleSecInfo";

// The open window; every field is empty while it is closed.
struct SecurityInfoDialogState {
  HWND window = nullptr;
  HWND owner = nullptr;
  ScopedGdiObject messageFont;
  ScopedGdiObject headingFont;
  HWND skipTrustConfirmBox = nullptr;
  HWND bypassWarningBox = nullptr;
  // The settings when the window opened: only switching one on asks.
  bool skipTrustAlwaysConfirm = false;
  bool bypassInternetWarning = false;
};

extern SecurityInfoDialogState g_securityInfoDialog;

// Brings the open window to the foreground, else creates and shows it over
// owner, which it disables until it closes. Nothing appears when the
// window cannot be created. OK stores both switches in g_settings and
// writes the settings file (which a viewer process never writes).
void ShowPdfSecurityInfoDialog(HWND owner);

LRESULT CALLBACK SecurityInfoWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Offers msg to the window's dialog handling (Tab, Enter, Esc); true when
// it took it. False while the window is closed.
bool HandleSecurityInfoMessage(MSG* msg);

#endif  // BRIMVALE_APP_SECURITY_INFO_WINDOW_H_
