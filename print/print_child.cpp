/*
 * Runs a print job as a process of its own: the command line supplies the file, title, start page
 * and owner window, and the exit code reports the outcome. RunPrintChild parses the arguments,
 * sets up COM and the engine, opens the document and hands it to RunPrintEngine with the page
 * clamped to the document. Teardown runs in the reverse order of set-up.
 */
#include "print/print_child.h"

#include <objbase.h>
#include <shellapi.h>

#include <climits>

#include "common/scoped_engine.h"
#include "document/document_access.h"
#include "print/print_engine.h"
#include "print/print_log.h"

namespace {

// Leading decimal digits after an optional sign, clamped to the int range;
// no digits give 0.
int ReadSignedDecimal(const std::wstring& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) {
    negative = text[i] == L'-';
    ++i;
  }
  int64_t value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    value = value * 10 + (text[i] - L'0');
    // Stopping here keeps value far from int64_t overflow. The bound is one past INT_MAX so that
    // "-2147483648" is read in full and negated to INT_MIN.
    if (value > int64_t{INT_MAX} + 1) break;  // out of range; the rest is ignored
  }
  if (negative) value = -value;
  if (value < INT_MIN) return INT_MIN;
  if (value > INT_MAX) return INT_MAX;
  return static_cast<int>(value);
}

uint64_t ReadUnsignedDecimal(const std::wstring& text) {
  uint64_t value = 0;
  for (size_t i = 0; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    uint64_t digit = static_cast<uint64_t>(text[i] - L'0');
    // Tested before multiplying, since unsigned overflow would wrap silently. The result 0 then
    // means no owner window.
    if (value > (UINT64_MAX - digit) / 10) return 0;  // no handle is that large
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

PrintChildArguments ParsePrintChildArguments(const std::vector<std::wstring>& arguments) {
  PrintChildArguments result;
  // Starts past the program name; a last key without a value is ignored. When a key repeats, the
  // last one wins.
  for (size_t i = 1; i + 1 < arguments.size(); ++i) {
    const std::wstring& key = arguments[i];
    const std::wstring& value = arguments[i + 1];
    if (key == L"--print") {
      result.file = value;
    } else if (key == L"--title") {
      result.title = value;
    } else if (key == L"--page") {
      result.page = ReadSignedDecimal(value);
    } else if (key == L"--owner") {
      result.owner = ReadUnsignedDecimal(value);
    } else {
      // An unknown argument advances by one only, so "--x --page 3" still sets the page to 3.
      continue;
    }
    ++i;
  }
  return result;
}

// Pages are 0-based: page 9 of 5 becomes 4. A count of 0 sets no upper bound.
int ClampPrintChildPage(int page, int pageCount) {
  if (page < 0) page = 0;
  if (pageCount > 0 && page >= pageCount) page = pageCount - 1;
  return page;
}

int RunPrintChild() {
  int count = 0;
  LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!list) return kPrintChildFailed;
  std::vector<std::wstring> arguments(list, list + count);
  LocalFree(list);
  PrintChildArguments args = ParsePrintChildArguments(arguments);
  if (args.file.empty()) return kPrintChildFailed;
  HWND owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(args.owner));
  AppendPrintLog(L"PRINT child: file=\"%ls\" page=%d owner=0x%p", args.file.c_str(), args.page,
                 static_cast<void*>(owner));
  // Only a window of another process can own the dialog; anything else
  // gets a dialog without owner.
  if (owner && !IsWindow(owner)) owner = nullptr;

  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  FPDF_LIBRARY_CONFIG config = {};
  config.version = 2;
  FPDF_InitLibraryWithConfig(&config);

  int exitCode = kPrintChildFailed;
  // The document's scope ends with this if/else, so it is destroyed before FPDF_DestroyLibrary
  // runs.
  if (ScopedDocument document{LoadPdfDocument(args.file.c_str())}; !document) {
    AppendPrintLog(L"PRINT child: could not open the file");
  } else {
    int pages = FPDF_GetPageCount(document.get());
    int page = ClampPrintChildPage(args.page, pages);
    switch (RunPrintEngine(document.get(), pages, page, owner, args.title.c_str())) {
      case PrintEngineResult::Done:
        exitCode = kPrintChildDone;
        break;
      case PrintEngineResult::NotPrinted:
        exitCode = kPrintChildNotPrinted;
        break;
      case PrintEngineResult::NoPrinter:
        exitCode = kPrintChildNoPrinter;
        break;
      case PrintEngineResult::Faulted:
        exitCode = kPrintChildFailed;
        break;
    }
  }
  FPDF_DestroyLibrary();
  // Only a successful CoInitializeEx, S_FALSE included, may be balanced by CoUninitialize.
  if (SUCCEEDED(com)) CoUninitialize();
  return exitCode;
}
