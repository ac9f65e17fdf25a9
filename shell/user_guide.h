// Help > User Guide: "BrimvaleUserGuide.pdf" beside the executable, opened
// in a read-only viewer process. UI thread.
#ifndef BRIMVALE_SHELL_USER_GUIDE_H_
#define BRIMVALE_SHELL_USER_GUIDE_H_

#include <windows.h>

#include <string>

// The guide's path beside the executable; empty when that is unknown.
std::wstring GetUserGuidePath();

// Opens the guide in a viewer process; reports a missing guide or a viewer
// that could not start in a message owned by owner (may be null).
void OpenUserGuide(HWND owner);

#endif  // BRIMVALE_SHELL_USER_GUIDE_H_
