// "Save Changes Before Closing" / "Before Removing": the modal list of files
// with unsaved changes, each with a tick. UI thread only.
#ifndef BRIMVALE_APP_EXIT_SAVE_WINDOW_H_
#define BRIMVALE_APP_EXIT_SAVE_WINDOW_H_

#include <windows.h>

#include <vector>

#include "binders/shelf_access.h"

// 1 when the caller goes on (rows' save flags say what to save), 2 on
// cancel, when a list is already open or the window cannot be made.
int RunExitSaveDialog(HWND owner, std::vector<UnsavedFileRow>& rows, const wchar_t* caption);

#endif  // BRIMVALE_APP_EXIT_SAVE_WINDOW_H_
