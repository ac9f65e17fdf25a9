// system_library_probe [bare]: loads uxtheme.dll as the program does
// (LoadSystemLibrary), or with a bare LoadLibraryW, and exits with 1 when
// it got the fake beside it, 0 for another one, 2 when none loaded.
#include <windows.h>

#include <cwchar>

#include "annotations/system_library.h"

int wmain(int argc, wchar_t** argv) {
  const bool bare = argc > 1 && std::wcscmp(argv[1], L"bare") == 0;
  HMODULE uxtheme = bare ? LoadLibraryW(L"uxtheme.dll") : LoadSystemLibrary(L"uxtheme.dll");
  if (!uxtheme) return 2;
  return GetProcAddress(uxtheme, "BrimvaleFakeUxtheme") ? 1 : 0;
}
