#include "app/exit_save_window.h"

int RunExitSaveDialog(HWND, std::vector<UnsavedFileRow>&, const wchar_t*) { return 1; }
