// The desktop shortcut "Brimvale.lnk" and the one-time question at start-up
// that offers it. UI thread.
#ifndef BRIMVALE_SHELL_DESKTOP_SHORTCUT_H_
#define BRIMVALE_SHELL_DESKTOP_SHORTCUT_H_

#include <windows.h>

#include <string>

// "<Desktop>\Brimvale.lnk"; empty when the desktop folder is unknown.
std::wstring GetDesktopShortcutPath();

// Writes the shortcut to the executable (or, packaged, to the app's entry
// in the apps folder) with the description "Brimvale PDF Viewer", replacing
// an existing one. False on any failure; shows nothing.
bool CreateDesktopShortcut();

// Asks once per settings file whether to add the shortcut (owned by
// frame); Yes creates it. Then [Onboarding] DesktopShortcutPromptShown is
// 1 whatever the answer. Nothing when the settings path is unknown or the
// question was asked before.
void AskDesktopShortcutQuestionOnce(HWND frame);

#endif  // BRIMVALE_SHELL_DESKTOP_SHORTCUT_H_
