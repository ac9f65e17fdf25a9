// Process start-up: the command line and roles, the single-instance
// hand-off, viewer processes and the message loop.
#ifndef BRIMVALE_APP_STARTUP_H_
#define BRIMVALE_APP_STARTUP_H_

#include <windows.h>

#include <cstdint>
#include <string>

#include "shell/viewer_process.h"

// The hand-off tag: "KWO1" read as a big-endian number.
constexpr ULONG_PTR kHandOffTag = 0x4B574F31;

extern const wchar_t kSingleInstanceMutexName[];  // "Local\Brimvale.brimvale.primary"

struct StartupCommand {
  bool print = false;        // "--print": the print child
  bool viewer = false;       // "--viewer": a read-only viewer
  std::wstring path;         // empty: no path
  bool pathTooLong = false;  // the path had 260 characters or more
};

// Splits the text after the program path into role and path. A quoted path
// ends at its closing quote; an unquoted one takes the rest of the line.
StartupCommand ParseStartupCommandLine(const wchar_t* commandLine);

// Turns a relative path into a full one; false when it would be 260
// characters or more, or cannot be resolved.
bool ResolveFullPath(const std::wstring& path, std::wstring* full);

// The path a hand-off message carries, or false when it is to be ignored:
// wrong tag, no data, an odd or oversized length, no terminator, or a path
// of 260 characters or more.
bool DecodeHandOff(const COPYDATASTRUCT* data, std::wstring* path);

// True when window belongs to a process running the same executable as
// this one.
bool IsWindowOfOwnExecutable(HWND window);

// Second main instance: hands path (may be empty) to the first instance's
// frame. True when a frame was found and told; the caller then exits.
bool HandOffToFirstInstance(const std::wstring& path);

// Geometry of the n-th viewer window (n from 1) beside the main frame.
struct ViewerPlacement {
  int x = CW_USEDEFAULT;
  int y = CW_USEDEFAULT;
  int width = 740;
  int height = 720;
};
// mainRect is null when there is no usable main window.
ViewerPlacement ComputeViewerPlacement(int n, const RECT* mainRect, const RECT& workArea,
                                       int captionHeight);

BOOL CALLBACK CountViewerWindowsEnumProc(HWND window, LPARAM counter);
BOOL CALLBACK CloseViewerWindowsEnumProc(HWND window, LPARAM);

// The process entry, shared by the executable and the tests.
int RunBrimvale(HINSTANCE instance, const wchar_t* commandLine, int showCommand);

#endif
