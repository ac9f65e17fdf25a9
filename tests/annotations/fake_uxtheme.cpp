// A uxtheme.dll of the tests' own, put beside the library probe: only a
// search of the program's folder finds it, and its marker export tells.
#include <windows.h>

extern "C" __declspec(dllexport) int BrimvaleFakeUxtheme() { return 1; }
