/*
 * Shows a single window of fixed explanatory text with two checkboxes and turns the boxes into
 * settings on OK. ShowPdfSecurityInfoDialog creates it, copies both settings into
 * g_securityInfoDialog, builds the children and only then disables the owner. OK compares the
 * boxes with that copy, asks before a warning is switched off, then stores and saves; Cancel
 * stores nothing. Both end in a posted WM_CLOSE, whose handler enables the owner again before
 * destroying the window, and WM_DESTROY empties the state so that the window can be opened anew.
 */
#include "app/security_info_window.h"

#include <iterator>

#include "common/general_window.h"
#include "common/ui_seam.h"
#include "settings/settings.h"
#include "settings/settings_file.h"

// The window field is set right after creation and cleared on WM_DESTROY, so a non-null value
// means that the window is open.
SecurityInfoDialogState g_securityInfoDialog;

namespace {

// The controls end at 26 + 508 = 534 across and 586 + 28 = 614 down, which leaves the same margin
// of 26 on the right and at the bottom as on the left and at the top.
constexpr int kClientWidth = 560;
constexpr int kClientHeight = 640;
constexpr double kHeadingScale = 1.3;

bool g_classRegistered = false;

// One child window to create. Rows with id -1 are plain text that no code looks up again.
struct InfoControl {
  const wchar_t* className;
  const wchar_t* text;
  DWORD style;
  int id;
  int x, y, width, height;
};

// Creation order is also the Tab order. The heading has to stay first, since CreateChildren picks
// its font by index 0. The notes below the checkboxes start 18 further in and are 18 narrower, 44
// + 490 = 534, so they keep the common right edge.
const InfoControl kControls[] = {
    {L"STATIC", L"PDF Security", SS_LEFT, -1, 26, 26, 508, 22},
    {L"STATIC",
     L"A PDF is not just a static page. It can carry embedded scripts, fonts, and images, and a "
     L"maliciously crafted PDF can try to exploit flaws in whatever program opens it to run code "
     L"on your computer. This is true of every PDF viewer.",
     SS_LEFT, -1, 26, 56, 508, 58},
    {L"STATIC",
     L"Brimvale renders PDFs with PDFium, the open-source engine that also drives the PDF viewer "
     L"built into a widely used web browser. PDFium is fast and widely used, but like any large "
     L"body of code that parses untrusted input, it has had security flaws found and patched over "
     L"time. Each Brimvale release ships the latest PDFium, yet no viewer can promise immunity to "
     L"a brand-new exploit.",
     SS_LEFT, -1, 26, 120, 508, 86},
    {L"STATIC",
     L"To avoid repeated prompts, the app treats a PDF as trusted once it has passed the \"File "
     L"from the Internet\" warning and been added to a binder. Opening it from that binder will "
     L"not warn you again, even if Windows still marks the file as downloaded from the Internet. "
     L"The choice to trust is made once, when the file enters a binder, so only add files you "
     L"trust.",
     SS_LEFT, -1, 26, 212, 508, 86},
    {L"STATIC",
     L"The options below turn these warnings off. They trade safety for convenience -- leave "
     L"them unchecked unless you understand and accept the risk.",
     SS_LEFT, -1, 26, 304, 508, 38},
    {L"BUTTON", L"Remove Trust Always confirmations", BS_AUTOCHECKBOX | WS_TABSTOP,
     IDC_SECINFO_SKIP_TRUST_CONFIRM, 26, 350, 508, 20},
    {L"STATIC",
     L"When you pick Trust Always in the initial warning message, the app removes the "
     L"internet-zone mark from the file. Other software (your browser's download history, email "
     L"clients, antivirus) may also rely on that mark; once removed, those checks are bypassed "
     L"too.",
     SS_LEFT, -1, 44, 372, 490, 66},
    {L"BUTTON",
     L"Bypass security warning when opening documents tagged as\r\ndownloaded from the Internet",
     BS_AUTOCHECKBOX | BS_MULTILINE | WS_TABSTOP, IDC_SECINFO_BYPASS_INTERNET_WARNING, 26, 444, 508,
     36},
    {L"STATIC",
     L"When checked, a PDF that Windows has tagged as downloaded from the Internet opens "
     L"immediately with no warning, even if it was never added to a binder. The file keeps its "
     L"tag; only this app's prompt is skipped. This warning is the main safeguard against "
     L"opening a malicious download or email attachment, so enable this only if you routinely "
     L"open PDFs you already trust.",
     SS_LEFT, -1, 44, 484, 490, 86},
    {L"BUTTON", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, 444, 586, 90, 28},
    {L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, 346, 586, 90, 28},
};

void CreateChildren(HWND window) {
  SecurityInfoDialogState& s = g_securityInfoDialog;
  for (size_t i = 0; i < std::size(kControls); ++i) {
    const InfoControl& c = kControls[i];
    // Without a heading font the heading is shown in the message font.
    const ScopedGdiObject& font = i == 0 && s.headingFont ? s.headingFont : s.messageFont;
    HWND control = AddGeneralControl(window, 0, c.className, c.text, c.style, c.id, c.x, c.y,
                                     c.width, c.height, static_cast<HFONT>(font.get()));
    if (c.id == IDC_SECINFO_SKIP_TRUST_CONFIRM) s.skipTrustConfirmBox = control;
    if (c.id == IDC_SECINFO_BYPASS_INTERNET_WARNING) s.bypassWarningBox = control;
  }
  if (s.skipTrustConfirmBox)
    SendMessageW(s.skipTrustConfirmBox, BM_SETCHECK,
                 s.skipTrustAlwaysConfirm ? BST_CHECKED : BST_UNCHECKED, 0);
  if (s.bypassWarningBox)
    SendMessageW(s.bypassWarningBox, BM_SETCHECK,
                 s.bypassInternetWarning ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool IsChecked(HWND box) { return box && SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Only a box that goes from off to on asks. If the first setting was on and the second off at
// opening, leaving both alone or clearing the first is saved at once, while ticking the second
// brings up the question. Any answer but OK returns with nothing stored and the window still open,
// its boxes as the user left them.
void OnOk(HWND window) {
  const SecurityInfoDialogState& s = g_securityInfoDialog;
  const bool skip = IsChecked(s.skipTrustConfirmBox);
  const bool bypass = IsChecked(s.bypassWarningBox);
  const bool turnsBypassOn =
      (skip && !s.skipTrustAlwaysConfirm) || (bypass && !s.bypassInternetWarning);
  // MB_DEFBUTTON2 makes Cancel the default, so a hasty Enter changes nothing.
  if (turnsBypassOn &&
      ShowMessageBox(window,
                     L"You are turning off a security warning feature.\n\nAre you sure you want "
                     L"to continue?",
                     L"Confirm Security Bypass",
                     MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) != IDOK)
    return;
  ChangeSetting(SettingId::SecuritySkipTrustAlwaysConfirm, skip);
  ChangeSetting(SettingId::SecurityBypassInternetWarning, bypass);
  SaveAllSettings();
  // Posted rather than sent, so this command handler has returned before the window is destroyed.
  PostMessageW(window, WM_CLOSE, 0, 0);
}

void OnDestroy() {
  SecurityInfoDialogState& s = g_securityInfoDialog;
  // Has to come before the reset, which clears owner.
  if (s.owner) SetForegroundWindow(s.owner);
  s = SecurityInfoDialogState();  // deletes the fonts
}

}  // namespace

void ShowPdfSecurityInfoDialog(HWND owner) {
  SecurityInfoDialogState& s = g_securityInfoDialog;
  if (s.window) {
    SetForegroundWindow(s.window);
    return;
  }
  if (!RegisterGeneralWindowClass(kSecurityInfoWindowClass, SecurityInfoWndProc,
                                  &g_classRegistered))
    return;
  HWND window = CreateGeneralWindow(owner, kSecurityInfoWindowClass, L"PDF Security Info",
                                    kClientWidth, kClientHeight);
  if (!window) return;
  s.window = window;
  s.owner = owner;
  // These copies and the fonts must be in place before CreateChildren, which sets the boxes and
  // the text from them.
  s.skipTrustAlwaysConfirm = g_settings.skipTrustAlwaysConfirm;
  s.bypassInternetWarning = g_settings.bypassInternetWarning;
  s.messageFont.reset(CreateGeneralWindowFont());
  s.headingFont.reset(CreateGeneralWindowFont(kHeadingScale));
  CreateChildren(window);
  // Comes after the last early return, because only closing the window enables the owner again.
  if (owner) EnableWindow(owner, FALSE);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  if (s.skipTrustConfirmBox) SetFocus(s.skipTrustConfirmBox);
}

LRESULT CALLBACK SecurityInfoWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) OnOk(window);
      if (LOWORD(wParam) == IDCANCEL) PostMessageW(window, WM_CLOSE, 0, 0);
      return 0;
    // IsDialogMessageW sends this to learn which button Enter presses. The answer names OK.
    case DM_GETDEFID:
      return MAKELRESULT(IDOK, DC_HASDEFID);
    case WM_ACTIVATE:
      // The default would focus the window itself, where Tab and Enter
      // reach no control.
      if (LOWORD(wParam) != WA_INACTIVE && !IsChild(window, GetFocus()) &&
          g_securityInfoDialog.skipTrustConfirmBox)
        SetFocus(g_securityInfoDialog.skipTrustConfirmBox);
      return 0;
    // Checkboxes send this message too, so they get the same background as the text.
    case WM_CTLCOLORSTATIC:
      return GeneralWindowStaticColor(reinterpret_cast<HDC>(wParam));
    case WM_CLOSE:
      // Must precede DestroyWindow: Windows cannot activate a disabled owner and would bring some
      // other window to the front.
      if (g_securityInfoDialog.owner) EnableWindow(g_securityInfoDialog.owner, TRUE);
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      // A window whose handle was never stored leaves the state alone.
      if (window == g_securityInfoDialog.window) OnDestroy();
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool HandleSecurityInfoMessage(MSG* msg) {
  return g_securityInfoDialog.window && IsDialogMessageW(g_securityInfoDialog.window, msg);
}
