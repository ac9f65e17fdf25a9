// The set-as-default flow: a small marker PDF handed to the system's
// open-with picker, and its return leg when the picker starts the program
// with the marker's path. UI thread.
#ifndef BRIMVALE_SHELL_DEFAULT_VIEWER_H_
#define BRIMVALE_SHELL_DEFAULT_VIEWER_H_

#include <windows.h>

#include <cstddef>
#include <string>

// The marker: a valid one-page PDF (an empty 612 x 792 page), 310 bytes.
extern const char kDefaultViewerMarkerPdf[];
constexpr size_t kDefaultViewerMarkerSize = 310;

// "<temp>\Set Brimvale as default.pdf", or empty when the temporary folder's
// path is unknown or 260 characters or longer.
std::wstring GetDefaultViewerMarkerPath();

// The flow behind the Settings window's "Set as Default PDF Viewer" button,
// every message owned by owner: already the default, registration failed,
// marker not written, or the picker started on the marker.
void RunSetAsDefaultViewerFlow(HWND owner);

// Tests: what starts the system's open-with picker on the marker (null
// restores the shell's "openas" verb).
using PickerLauncher = void (*)(HWND owner, const wchar_t* path);
void SetOpenWithPickerForTesting(PickerLauncher launcher);

// Start-up's return leg: when path is the marker (case ignored) deletes it,
// reports in a top-most box whether the program is now the default, and
// returns true (the process then ends). False for any other path.
bool HandleDefaultViewerReturn(const std::wstring& path);

#endif  // BRIMVALE_SHELL_DEFAULT_VIEWER_H_
