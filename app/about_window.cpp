/*
 * Shows the About box as a single window whose handles, owner and fonts live in g_aboutBox.
 * ShowAboutBox fills that state before CreateChildren reads it, then disables the owner. Commands
 * from the buttons and links reach OnCommand through AboutWndProc; closing goes through WM_CLOSE,
 * which re-enables the owner, and WM_DESTROY, which empties the state. Both links end in
 * ShellOpen, which a replacement opener can divert.
 */
#include "app/about_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cwchar>
#include <string>
#include <vector>

#include "app/commands.h"
#include "common/general_window.h"
#include "common/ui_seam.h"
#include "update/update_config.h"

// Two steps are needed because ## pastes its operand unexpanded: used directly, BRIMVALE_WIDEN2
// would glue L to the macro's name instead of to the string it stands for.
#define BRIMVALE_WIDEN2(x) L##x
#define BRIMVALE_WIDEN(x) BRIMVALE_WIDEN2(x)

const wchar_t kMakerWebPageUrl[] = BRIMVALE_WIDEN(BRIMVALE_MAKER_WEB_PAGE_URL);

AboutBoxState g_aboutBox;

namespace {

constexpr int kClientWidth = 460;
constexpr int kClientHeight = 340;
constexpr double kTitleScale = 1.55;
constexpr int kIconSize = 48;
// Ample for the version text: four 16-bit parts of at most five digits and three dots make 23
// characters plus the terminator.
constexpr size_t kVersionCapacity = 64;

// Kept outside AboutBoxState because OnDestroy resets that whole structure, while the class stays
// registered for the next opening.
bool g_classRegistered = false;
AboutShellOpener g_opener = nullptr;

void ShellOpen(HWND owner, const wchar_t* target) {
  if (g_opener) {
    g_opener(owner, target);
    return;
  }
  ShellExecuteW(owner, L"open", target, nullptr, nullptr, SW_SHOWNORMAL);
}

// Returns an empty string on failure or when the path does not fit: GetModuleFileNameW reports a
// truncated path by returning the buffer size.
std::wstring OwnExecutablePath() {
  wchar_t buffer[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  return std::wstring(buffer, n);
}

// Formats the loaded engine's file version into text, which stays as it
// is when there is none to read.
void ReadPdfiumFileVersion(wchar_t* text, size_t capacity) {
  // GetModuleHandleW neither loads the DLL nor adds a reference, so asking for the version never
  // brings the engine in.
  HMODULE module = GetModuleHandleW(L"pdfium.dll");
  if (!module) return;
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
  if (size == 0) return;
  std::vector<BYTE> data(size);
  if (!GetFileVersionInfoW(path, 0, size, data.data())) return;
  void* block = nullptr;
  UINT blockSize = 0;
  // The root block is the fixed version structure. The returned pointer lies inside data, so data
  // must outlive info.
  if (!VerQueryValueW(data.data(), L"\\", &block, &blockSize) || !block ||
      blockSize < sizeof(VS_FIXEDFILEINFO))
    return;
  const VS_FIXEDFILEINFO* info = static_cast<const VS_FIXEDFILEINFO*>(block);
  if (info->dwSignature != VS_FFI_SIGNATURE) return;
  std::swprintf(text, capacity, L"%d.%d.%d.%d", static_cast<int>(HIWORD(info->dwFileVersionMS)),
                static_cast<int>(LOWORD(info->dwFileVersionMS)),
                static_cast<int>(HIWORD(info->dwFileVersionLS)),
                static_cast<int>(LOWORD(info->dwFileVersionLS)));
}

// Reads the fonts from g_aboutBox, so they must be set before this runs. The links and the button
// are stored there for colouring, focus and clicks; a control that fails to be made is tolerated
// as null.
void CreateChildren(HWND window) {
  AboutBoxState& s = g_aboutBox;
  HFONT font = static_cast<HFONT>(s.messageFont.get());
  HWND icon = AddGeneralControl(window, 0, L"STATIC", nullptr, SS_ICON, -1, 14, 14, kIconSize,
                                kIconSize, nullptr);
  // LR_SHARED leaves the icon to the system, so nothing here destroys it.
  HANDLE image = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APP_ICON), IMAGE_ICON,
                            kIconSize, kIconSize, LR_SHARED);
  if (icon && image) SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(image), 0);
  AddGeneralControl(window, 0, L"STATIC", kProductTitle, SS_LEFT, -1, 76, 14, 370, 28,
                    s.titleFont ? static_cast<HFONT>(s.titleFont.get()) : font);
  const std::wstring version = std::wstring(L"Version ") + kRunningVersion;
  AddGeneralControl(window, 0, L"STATIC", version.c_str(), SS_LEFT, -1, 76, 44, 370, 18, font);
  AddGeneralControl(window, 0, L"STATIC", L"A lightweight PDF viewer for Windows.", SS_LEFT, -1, 76,
                    64, 370, 18, font);
  wchar_t engine[kVersionCapacity];
  GetPdfiumVersionString(engine, kVersionCapacity);
  const std::wstring powered = std::wstring(L"Powered by PDFium ") + engine;
  AddGeneralControl(window, 0, L"STATIC", powered.c_str(), SS_LEFT, -1, 14, 104, 432, 18, font);
  // A static control sends STN_CLICKED only with SS_NOTIFY; without that style neither link would
  // react to the mouse.
  s.webLink = AddGeneralControl(window, 0, L"STATIC", kMakerWebPageUrl, SS_LEFT | SS_NOTIFY,
                                IDC_ABOUT_WEB_LINK, 14, 180, 432, 18, font);
  s.legalLink = AddGeneralControl(window, 0, L"STATIC", L"Legal Notices", SS_LEFT | SS_NOTIFY,
                                  IDC_ABOUT_LEGAL_NOTICES, 14, 202, 432, 18, font);
  s.okButton = AddGeneralControl(window, 0, L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK,
                                 356, 300, 90, 26, font);
  if (s.webLink) SetWindowSubclass(s.webLink, AboutLinkSubclassProc, 0, 0);
  if (s.legalLink) SetWindowSubclass(s.legalLink, AboutLinkSubclassProc, 0, 0);
}

void OnCommand(HWND window, int id, int code) {
  switch (id) {
    case IDOK:
    // Esc arrives as IDCANCEL from the dialog handling. Posting WM_CLOSE gives OK, Esc and the
    // close box the same path, the one that re-enables the owner.
    case IDCANCEL:
      PostMessageW(window, WM_CLOSE, 0, 0);
      return;
    case IDC_ABOUT_WEB_LINK:
      if (code == STN_CLICKED) ShellOpen(window, kMakerWebPageUrl);
      return;
    case IDC_ABOUT_LEGAL_NOTICES:
      if (code == STN_CLICKED) OpenLegalNotices(window, OwnExecutablePath().c_str());
      return;
  }
}

// The link colour is set after the shared call so that it is the one in force when the control
// draws. The null test keeps an unknown control from matching a link that was never made.
LRESULT OnStaticColor(HDC dc, HWND control) {
  const LRESULT brush = GeneralWindowStaticColor(dc);
  if (control && (control == g_aboutBox.webLink || control == g_aboutBox.legalLink))
    SetTextColor(dc, kAboutLinkColor);
  return brush;
}

// The owner is brought forward before the state holding its handle is cleared.
void OnDestroy() {
  AboutBoxState& s = g_aboutBox;
  if (s.owner) SetForegroundWindow(s.owner);
  s = AboutBoxState();  // deletes the fonts
}

}  // namespace

void ShowAboutBox(HWND owner) {
  AboutBoxState& s = g_aboutBox;
  if (s.window) {
    SetForegroundWindow(s.window);
    return;
  }
  // A failure here or in creating the window returns before the owner is disabled, so the program
  // stays usable.
  if (!RegisterGeneralWindowClass(kAboutWindowClass, AboutWndProc, &g_classRegistered)) return;
  HWND window =
      CreateGeneralWindow(owner, kAboutWindowClass, L"About Brimvale", kClientWidth, kClientHeight);
  if (!window) return;
  s.window = window;
  s.owner = owner;
  s.messageFont.reset(CreateGeneralWindowFont());
  s.titleFont.reset(CreateGeneralWindowFont(kTitleScale));
  CreateChildren(window);
  if (owner) EnableWindow(owner, FALSE);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  if (s.okButton) SetFocus(s.okButton);
}

LRESULT CALLBACK AboutWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(window, LOWORD(wParam), HIWORD(wParam));
      return 0;
    // IsDialogMessageW asks for the default button with this message. This is no system dialog
    // class, so the answer must come from here for Enter to press OK.
    case DM_GETDEFID:
      return MAKELRESULT(IDOK, DC_HASDEFID);
    case WM_ACTIVATE:
      // The default would focus the window itself, where Enter reaches no
      // button.
      if (LOWORD(wParam) != WA_INACTIVE && !IsChild(window, GetFocus()) && g_aboutBox.okButton)
        SetFocus(g_aboutBox.okButton);
      return 0;
    case WM_CTLCOLORSTATIC:
      return OnStaticColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_CLOSE:
      // The owner is enabled before the window goes: a disabled window cannot be activated, and
      // Windows would hand activation to some other window.
      if (g_aboutBox.owner) EnableWindow(g_aboutBox.owner, TRUE);
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      // The comparison leaves the state alone when a window of this class is destroyed before
      // ShowAboutBox has recorded it.
      if (window == g_aboutBox.window) OnDestroy();
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK AboutLinkSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR) {
  // Returning TRUE ends the cursor handling; passing the message on would let the default arrow
  // replace the hand.
  if (message == WM_SETCURSOR) {
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    return TRUE;
  }
  // WM_NCDESTROY is the last message a window gets. The procedure and id 0 must match those given
  // to SetWindowSubclass, or the removal finds nothing.
  if (message == WM_NCDESTROY) RemoveWindowSubclass(window, AboutLinkSubclassProc, 0);
  return DefSubclassProc(window, message, wParam, lParam);
}

// Works in a local buffer first, so a failed read still yields "unknown". With capacity 4 that
// becomes "unk"; capacity 0 is refused because capacity - 1 would wrap around.
void GetPdfiumVersionString(wchar_t* buffer, size_t capacity) {
  if (!buffer || capacity == 0) return;
  wchar_t text[kVersionCapacity] = L"unknown";
  ReadPdfiumFileVersion(text, kVersionCapacity);
  // A short buffer gets the start of the text, always terminated.
  std::wcsncpy(buffer, text, capacity - 1);
  buffer[capacity - 1] = L'\0';
}

void OpenLegalNotices(HWND about, const wchar_t* executablePath) {
  std::wstring folder = executablePath ? executablePath : L"";
  const size_t slash = folder.find_last_of(L'\\');
  // Keeps everything through the last backslash: "C:\App\viewer.exe" becomes "C:\App\" and then
  // "C:\App\licenses". Without a backslash the whole text is erased.
  folder.erase(slash == std::wstring::npos ? 0 : slash + 1);
  folder += L"licenses";
  // An empty executable path leaves a relative "licenses", which is not
  // looked up in the current folder.
  const bool found = slash != std::wstring::npos && folder.size() < MAX_PATH &&
                     GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (!found) {
    ShowMessageBox(about,
                   L"Third-party license notices are bundled in the \"licenses\" folder next to "
                   L"the executable. This build does not appear to have them staged.\n\nIn the "
                   L"source tree they live in pdfium\\licenses\\.",
                   L"Legal Notices", MB_OK);
    return;
  }
  ShellOpen(about, folder.c_str());
}

bool HandleAboutBoxMessage(MSG* msg) {
  // The message loop must offer messages here before dispatching them, or Tab, Enter and Esc have
  // no dialog meaning in the box.
  return g_aboutBox.window && IsDialogMessageW(g_aboutBox.window, msg);
}

void SetAboutShellOpenerForTesting(AboutShellOpener opener) { g_opener = opener; }
