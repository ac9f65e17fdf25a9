/*
 * Wraps the Windows print calls in the function members of a PrintTarget and picks the target in
 * force. CurrentPrintTarget returns the installed one when there is one, else a system target
 * built on first use.
 */
#include "print/print_target.h"

#include <winspool.h>

namespace {

// Borrowed, not owned; null selects the system's target.
const PrintTarget* g_installed = nullptr;

}  // namespace

PrintTarget SystemPrintTarget() {
  PrintTarget target;
  target.getDefaultPrinter = [](std::wstring* name) {
    wchar_t buffer[512];
    // Counted in characters, terminator included, not in bytes.
    DWORD size = 512;
    if (!GetDefaultPrinterW(buffer, &size) || !buffer[0]) return false;
    buffer[511] = L'\0';
    *name = buffer;
    return true;
  };
  target.openPrinter = [](const std::wstring& name, HANDLE* printer, DWORD* error) {
    // The API takes a non-const string, so it gets a copy of the name.
    std::wstring copy = name;
    if (OpenPrinterW(copy.data(), printer, nullptr)) return true;
    *error = GetLastError();
    return false;
  };
  target.getPrinterStatus = [](HANDLE printer, DWORD* status) {
    // PRINTER_INFO_6 is one DWORD.
    DWORD buffer = 0, needed = 0;
    if (!GetPrinterW(printer, 6, reinterpret_cast<BYTE*>(&buffer), sizeof(buffer), &needed))
      return false;
    *status = buffer;
    return true;
  };
  target.documentProperties = [](HANDLE printer, const std::wstring& name, DEVMODEW* output,
                                 DWORD mode) {
    std::wstring copy = name;
    // The null window and the missing input mode leave the driver with its own defaults; the
    // result is passed on unchanged, as its meaning depends on mode.
    return DocumentPropertiesW(nullptr, printer, copy.data(), output, nullptr, mode);
  };
  target.closePrinter = [](HANDLE printer) { ClosePrinter(printer); };
  target.hasPrinter = [] {
    DWORD needed = 0, count = 0;
    // With no buffer this call fails whenever there is a printer to list, so its result is
    // ignored: a nonzero needed size is the answer.
    EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed,
                  &count);
    return needed > 0 || count > 0;
  };
  target.showPrintDialog = [](PRINTDLGEXW* dialog) { return PrintDlgExW(dialog); };
  target.startDoc = [](HDC dc, const DOCINFOW* info) { return StartDocW(dc, info); };
  target.startPage = [](HDC dc) { return StartPage(dc); };
  target.endPage = [](HDC dc) { return EndPage(dc); };
  target.endDoc = [](HDC dc) { return EndDoc(dc); };
  target.abortDoc = [](HDC dc) { return AbortDoc(dc); };
  target.deleteDc = [](HDC dc) { DeleteDC(dc); };
  return target;
}

const PrintTarget& CurrentPrintTarget() {
  // Built once and kept until the process ends, so a returned reference to it stays valid.
  static const PrintTarget system = SystemPrintTarget();
  return g_installed ? *g_installed : system;
}

const PrintTarget* SetPrintTarget(const PrintTarget* target) {
  const PrintTarget* previous = g_installed;
  g_installed = target;
  return previous;
}
