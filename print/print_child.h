// The print child: the program started with "--print" by the main window
// to print one file. It creates no window; its print dialog is owned by the
// main window of the process that started it.
#ifndef BRIMVALE_PRINT_PRINT_CHILD_H_
#define BRIMVALE_PRINT_PRINT_CHILD_H_

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// The child's exit codes.
enum PrintChildExitCode : DWORD {
  kPrintChildDone = 0,        // printed, cancelled, or nothing to print
  kPrintChildKilled = 1,      // ended by the main window's watchdog
  kPrintChildFailed = 2,      // bad arguments, unreadable file, or a caught fault
  kPrintChildNotPrinted = 3,  // the job or a page failed
  kPrintChildNoPrinter = 4,   // no printer is installed
};

struct PrintChildArguments {
  std::wstring file;                 // empty: none
  std::wstring title = L"Document";  // the job's name in the spooler
  int page = 0;                      // as given, 0-based
  uint64_t owner = 0;                // owner window handle; 0: none
};

// Reads "--print", "--title", "--page" and "--owner" (exact letter case)
// from arguments, skipping the program name in arguments[0]. A key takes
// the next argument as its value; a key in the last place and any other
// argument are skipped; a repeated key overwrites. "--page" reads a signed
// decimal (leading digits, none give 0, clamped to the int range),
// "--owner" an unsigned one.
PrintChildArguments ParsePrintChildArguments(const std::vector<std::wstring>& arguments);

// The page the child prints: page, at least 0, and the last page when it
// is past the end of a document of pageCount pages.
int ClampPrintChildPage(int page, int pageCount);

// The entry of the print child: reads the process's command line, prints
// the file and returns the exit code.
int RunPrintChild();

#endif  // BRIMVALE_PRINT_PRINT_CHILD_H_
