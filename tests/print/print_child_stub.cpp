// A print child for the tests: the program's own child entry with a
// scripted print target. BRIMVALE_TEST_PRINT_MODE chooses the dialog's
// answer ("cancel", "print", "hang", "owner", "fault", "dialogfails",
// "renderfault": the engine faults while rendering, "startdoc",
// "noprinter"); BRIMVALE_TEST_PRINT_LOG is the log file.
#include <windows.h>

#include <string>

#include "print/print_child.h"
#include "print/print_log.h"
#include "support/engine_fault.h"
#include "test_print_target.h"

namespace {

std::wstring Environment(const wchar_t* name) {
  wchar_t value[MAX_PATH];
  DWORD n = GetEnvironmentVariableW(name, value, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::wstring(value, n) : std::wstring();
}

}  // namespace

int main() {
  const std::wstring mode = Environment(L"BRIMVALE_TEST_PRINT_MODE");
  SetPrintLogPath(Environment(L"BRIMVALE_TEST_PRINT_LOG"));
  print_test::TestPrintScript script;
  if (mode == L"cancel") {
    script.action = PD_RESULT_CANCEL;
  } else if (mode == L"hang") {
    script.duringDialog = [](PRINTDLGEXW* dialog) {
      // A dialog that never closes, modal to its owner.
      if (dialog->hwndOwner) EnableWindow(dialog->hwndOwner, FALSE);
      Sleep(INFINITE);
    };
  } else if (mode == L"owner") {
    script.action = PD_RESULT_CANCEL;
    script.duringDialog = [](PRINTDLGEXW* dialog) {
      // What a modal dialog does to its owner: each call waits for the
      // owner's thread.
      EnableWindow(dialog->hwndOwner, FALSE);
      SendMessageW(dialog->hwndOwner, WM_NULL, 0, 0);
      EnableWindow(dialog->hwndOwner, TRUE);
    };
  } else if (mode == L"fault") {
    script.duringDialog = [](PRINTDLGEXW*) {
      volatile int* nowhere = nullptr;
      *nowhere = 1;
    };
  } else if (mode == L"dialogfails") {
    script.dialogResult = E_FAIL;
  } else if (mode == L"renderfault") {
    // Installed once the child has started the engine and opened the file.
    script.duringDialog = [](PRINTDLGEXW*) { new brimvale_test::ScopedFaultingFontInfo(); };
  } else if (mode == L"startdoc") {
    script.failStartDoc = true;
  } else if (mode == L"noprinter") {
    script.anyPrinter = false;
  }
  print_test::ScopedTestPrintTarget target(script);
  return RunPrintChild();
}
