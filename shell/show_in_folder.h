// View in Folder: the shell opens a file's folder with the file selected.
// UI thread.
#ifndef BRIMVALE_SHELL_SHOW_IN_FOLDER_H_
#define BRIMVALE_SHELL_SHOW_IN_FOLDER_H_

#include <windows.h>
#include <shlobj.h>

// Runs the shell call with COM initialised and under the fault guard. A
// path the shell cannot parse (a file that no longer exists) does nothing.
// False only when a fault in the shell or one of its extensions was caught
// (and logged); the process goes on.
bool ShowFileInFolder(const wchar_t* path);

// The shell call ShowFileInFolder makes, SHOpenFolderAndSelectItems by
// default; tests put a recorder in its place (null puts the shell's back).
// The item list passed stays ShowFileInFolder's.
using OpenFolderAndSelectCall = HRESULT (*)(PCIDLIST_ABSOLUTE folder, UINT count,
                                            PCUITEMID_CHILD_ARRAY items, DWORD flags);
void SetOpenFolderAndSelectForTesting(OpenFolderAndSelectCall call);

#endif  // BRIMVALE_SHELL_SHOW_IN_FOLDER_H_
