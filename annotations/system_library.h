// Loading a system DLL by name from the system folder alone. Any thread.
#ifndef BRIMVALE_ANNOTATIONS_SYSTEM_LIBRARY_H_
#define BRIMVALE_ANNOTATIONS_SYSTEM_LIBRARY_H_

#include <windows.h>

// Loads a system DLL from the system folder only, never from the program's
// folder or the current one. Null when it is not there. The caller frees it
// with FreeLibrary.
HMODULE LoadSystemLibrary(const wchar_t* name);

#endif  // BRIMVALE_ANNOTATIONS_SYSTEM_LIBRARY_H_
