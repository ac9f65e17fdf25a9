// The About box (Help > About): the program's and the engine's versions,
// the maker's web page and the legal notices. Modeless, but its owner is
// disabled while it is open. UI thread only.
#ifndef BRIMVALE_APP_ABOUT_WINDOW_H_
#define BRIMVALE_APP_ABOUT_WINDOW_H_

#include <windows.h>

#include <cstddef>

#include "common/scoped_win32.h"

constexpr int IDC_ABOUT_WEB_LINK = 4001;
constexpr int IDC_ABOUT_LEGAL_NOTICES = 4002;
constexpr wchar_t kAboutWindowClass[] = L"BrimvaleAbout";
constexpr COLORREF kAboutLinkColor = RGB(0, 102, 204);

// makerWebPageUrl: the address link 4001 shows and opens (a build option).
extern const wchar_t kMakerWebPageUrl[];

// The open About box; every field is empty while it is closed.
struct AboutBoxState {
  HWND window = nullptr;
  HWND owner = nullptr;
  ScopedGdiObject messageFont;
  ScopedGdiObject titleFont;
  HWND webLink = nullptr;
  HWND legalLink = nullptr;
  HWND okButton = nullptr;
};

extern AboutBoxState g_aboutBox;

// Brings the open About box to the foreground, else creates and shows it
// over owner, which it disables until it closes. Nothing appears when the
// window cannot be created.
void ShowAboutBox(HWND owner);

LRESULT CALLBACK AboutWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK AboutLinkSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR data);

// Writes the file version of the loaded pdfium.dll as "a.b.c.d" into
// buffer (capacity characters, 64 in practice), or "unknown" when the DLL
// is not loaded or has no readable version resource.
void GetPdfiumVersionString(wchar_t* buffer, size_t capacity);

// Legal Notices for an executable at executablePath: opens the "licenses"
// folder beside it, or, when that folder cannot be found, tells about
// (the owner of the message) where the notices should be.
void OpenLegalNotices(HWND about, const wchar_t* executablePath);

// Offers msg to the About box's dialog handling (Tab, Enter, Esc); true
// when it took it. False while the box is closed.
bool HandleAboutBoxMessage(MSG* msg);

// What the box hands to the shell: a web address or a folder, opened with
// the "open" verb. Tests replace it; null restores the shell.
using AboutShellOpener = void (*)(HWND owner, const wchar_t* target);
void SetAboutShellOpenerForTesting(AboutShellOpener opener);

#endif  // BRIMVALE_APP_ABOUT_WINDOW_H_
