/*
 * Restricts the DLL search to System32 through a loader flag.
 */
#include "annotations/system_library.h"

HMODULE LoadSystemLibrary(const wchar_t* name) {
  return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}
