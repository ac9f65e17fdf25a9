// The print target: the system print dialog, the default printer's driver
// and the printer device context's job calls, behind one seam. The program
// uses the system's; a test installs a target that answers the dialog and
// hands out a metafile or memory device context.
#ifndef BRIMVALE_PRINT_PRINT_TARGET_H_
#define BRIMVALE_PRINT_PRINT_TARGET_H_

#include <windows.h>

// The extended print dialog is declared only after the COM headers.
#include <objbase.h>

#include <commdlg.h>

#include <functional>
#include <string>

struct PrintTarget {
  // The default printer's name; false when there is none.
  std::function<bool(std::wstring* name)> getDefaultPrinter;
  // Opens a printer; false with *error set on failure.
  std::function<bool(const std::wstring& name, HANDLE* printer, DWORD* error)> openPrinter;
  // The printer's status (information level 6); false when it cannot be read.
  std::function<bool(HANDLE printer, DWORD* status)> getPrinterStatus;
  // The driver's device mode: with mode 0 its size in bytes, with
  // DM_OUT_BUFFER filled into output (IDOK on success).
  std::function<LONG(HANDLE printer, const std::wstring& name, DEVMODEW* output, DWORD mode)>
      documentProperties;
  std::function<void(HANDLE printer)> closePrinter;
  // Whether any printer is installed. Without one the dialog is not shown:
  // the system's would only say so in a box of its own.
  std::function<bool()> hasPrinter;
  // The extended print dialog; fills the record's results as the system does.
  std::function<HRESULT(PRINTDLGEXW* dialog)> showPrintDialog;
  // The job calls on the device context the dialog returned.
  std::function<int(HDC dc, const DOCINFOW* info)> startDoc;
  std::function<int(HDC dc)> startPage;
  std::function<int(HDC dc)> endPage;
  std::function<int(HDC dc)> endDoc;
  std::function<int(HDC dc)> abortDoc;
  // Releases the device context the dialog returned, at the end of the job.
  std::function<void(HDC dc)> deleteDc;
};

// The system's printers, dialog and job calls.
PrintTarget SystemPrintTarget();

// The target the print engine of this process uses: the one installed with
// SetPrintTarget, else the system's.
const PrintTarget& CurrentPrintTarget();

// Installs target (null restores the system's) and returns the one
// installed before. The target stays the caller's and must outlive its use;
// every member must be set.
const PrintTarget* SetPrintTarget(const PrintTarget* target);

#endif  // BRIMVALE_PRINT_PRINT_TARGET_H_
