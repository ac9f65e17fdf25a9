// The program's per-user registration as a handler of PDF files (the ProgID
// "brimvale.pdf") and the test whether it is the user's default PDF viewer.
// The registration is the only registry data the program writes. UI thread.
#ifndef BRIMVALE_SHELL_PROG_ID_H_
#define BRIMVALE_SHELL_PROG_ID_H_

#include <windows.h>

#include <string>

constexpr wchar_t kProgId[] = L"brimvale.pdf";

// Writes HKCU\Software\Classes\brimvale.pdf (name, icon, open command) and
// lists it under .pdf\OpenWithProgids, then tells the shell. False when the
// executable's path, the ProgID key, its name or its open command could not
// be written (keys written before stay); the icon and the OpenWithProgids
// entry are best effort.
bool RegisterProgId();

// Reads "AppUserModelID" (REG_SZ) of Software\Classes\<progId>\Application
// under root; false when it is missing or not a string.
using AppUserModelIdReader = bool (*)(HKEY root, const wchar_t* progId, std::wstring* value);
bool ReadProgIdAppUserModelId(HKEY root, const wchar_t* progId, std::wstring* value);

// Whether progId names this program: "brimvale.pdf" in any case, or, for a
// packaged process (appUserModelId not empty), a ProgID whose Application
// key, under HKCU and then HKLM, carries the process's id (case ignored).
bool ProgIdBelongsToApp(const wchar_t* appUserModelId, const wchar_t* progId,
                        AppUserModelIdReader read = ReadProgIdAppUserModelId);

// The process's application user model id; empty when not packaged.
std::wstring GetProcessAppUserModelId();

// True when the user's choice for .pdf, or else the effective default the
// association service reports, belongs to this program. Never fails: no
// evidence gives false.
bool IsDefaultPdfViewer();

#endif  // BRIMVALE_SHELL_PROG_ID_H_
