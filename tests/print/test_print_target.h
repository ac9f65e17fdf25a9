// A print target for the tests: answers the print dialog as scripted and
// gives a memory or enhanced-metafile device context of the screen's size,
// recording what the engine asked of it.
#ifndef BRIMVALE_TESTS_PRINT_TEST_PRINT_TARGET_H_
#define BRIMVALE_TESTS_PRINT_TEST_PRINT_TARGET_H_

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "print/print_target.h"

namespace print_test {

// Holds the scripted answers first and the recorded calls after them. Left as it is, there is no
// default printer, the dialog answers "print all pages" and each job call succeeds. The callbacks
// made by MakeTestPrintTarget keep a reference to the script, so it must outlive the target.
struct TestPrintScript {
  // The default printer and its driver.
  bool anyPrinter = true;
  bool hasDefault = false;
  std::wstring defaultName = L"Test Printer";
  bool openFails = false;
  DWORD status = 0;
  LONG devModeSize = sizeof(DEVMODEW);
  int driverCopies = 3;  // -1: the driver's device mode names no copies
  // Any value but IDOK is returned before the device mode is written.
  LONG fillResult = IDOK;

  // The dialog's answer.
  HRESULT dialogResult = S_OK;
  DWORD action = PD_RESULT_PRINT;
  DWORD choice = 0;  // PD_CURRENTPAGE, PD_PAGENUMS or 0 for all
  DWORD rangeFrom = 1, rangeTo = 1;
  bool emf = false;    // a metafile context instead of a memory one
  bool giveDc = true;  // false: "print" without a device context
  // Runs after the record was captured and before the answer is filled in, so it can inspect or
  // change what the engine passed.
  std::function<void(PRINTDLGEXW*)> duringDialog;

  // Job calls that fail (return 0); pages count from 1.
  bool failStartDoc = false;
  // Compared with a counter that is raised first, so 2 fails the second page and 0 never matches.
  int failStartPageAt = 0;
  int failEndPageAt = 0;
  bool failEndDoc = false;
  std::function<void(int page)> duringEndPage;

  // What happened.
  bool dialogShown = false;
  // A shallow copy whose pointers may no longer be valid after the dialog. The first range and the
  // presence of a device mode are therefore recorded separately.
  PRINTDLGEXW seen = {};  // the record as the dialog got it
  PRINTPAGERANGE seenRange = {};
  bool seenDevMode = false;
  int seededCopies = 0;
  bool printerClosed = false;
  std::wstring documentName;
  int startDocs = 0, endDocs = 0, aborts = 0, startPages = 0, endPages = 0;
  HBITMAP surface = nullptr;    // the memory context's bitmap, kept for the test
  void* surfaceBits = nullptr;  // its top-down 32-bit pixels
  int surfaceWidth = 0, surfaceHeight = 0;
  std::vector<std::vector<DWORD>> pagesPrinted;  // the memory surface at each EndPage
  HENHMETAFILE metafile = nullptr;               // the metafile, once its context was released

  // A bitmap that is still selected into a device context cannot be deleted, so the job's context
  // must have been released through deleteDc by now.
  ~TestPrintScript() {
    if (surface) DeleteObject(surface);
    if (metafile) DeleteEnhMetaFile(metafile);
  }
};

inline HDC MakeContext(TestPrintScript& script) {
  // Without a file name the metafile is kept in memory, and without a reference context it takes
  // the display's resolution.
  if (script.emf) return CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
  HDC screen = GetDC(nullptr);
  script.surfaceWidth = GetDeviceCaps(screen, HORZRES);
  script.surfaceHeight = GetDeviceCaps(screen, VERTRES);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = script.surfaceWidth;
  // A negative height makes the rows run from top to bottom, so the first pixel in memory is the
  // top left one.
  info.bmiHeader.biHeight = -script.surfaceHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  // A second dialog on the same script replaces the bitmap of the first.
  if (script.surface) DeleteObject(script.surface);
  script.surface = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &script.surfaceBits, nullptr, 0);
  SelectObject(dc, script.surface);
  // All bytes 0xFF make white paper. The cast comes first so that the product is not computed in
  // int.
  std::memset(script.surfaceBits, 0xFF,
              static_cast<size_t>(script.surfaceWidth) * script.surfaceHeight * 4);
  return dc;
}

inline PrintTarget MakeTestPrintTarget(TestPrintScript& s) {
  // Its address serves as a handle that is not null and is only passed around, never given to
  // Windows.
  static int printerToken = 0;
  HANDLE printer = &printerToken;
  PrintTarget t;
  t.getDefaultPrinter = [&s](std::wstring* name) {
    if (!s.hasDefault) return false;
    *name = s.defaultName;
    return true;
  };
  t.openPrinter = [&s, printer](const std::wstring&, HANDLE* out, DWORD* error) {
    if (s.openFails) {
      *error = ERROR_INVALID_PRINTER_NAME;
      return false;
    }
    *out = printer;
    return true;
  };
  t.getPrinterStatus = [&s](HANDLE, DWORD* status) {
    *status = s.status;
    return true;
  };
  t.documentProperties = [&s](HANDLE, const std::wstring&, DEVMODEW* output, DWORD mode) -> LONG {
    // Mode 0 asks for the size of the device mode and leaves output untouched, as
    // DocumentProperties does. Other modes fill it.
    if (mode == 0) return s.devModeSize;
    if (s.fillResult != IDOK) return s.fillResult;
    output->dmSize = sizeof(DEVMODEW);
    // DM_COPIES in dmFields tells the reader that dmCopies counts. With -1 neither field is
    // touched.
    if (s.driverCopies >= 0) {
      output->dmFields |= DM_COPIES;
      output->dmCopies = static_cast<short>(s.driverCopies);
    }
    return IDOK;
  };
  t.closePrinter = [&s](HANDLE) { s.printerClosed = true; };
  t.hasPrinter = [&s] { return s.anyPrinter; };
  t.showPrintDialog = [&s](PRINTDLGEXW* d) {
    s.dialogShown = true;
    // Taken before the answer below changes the record.
    s.seen = *d;
    if (d->lpPageRanges) s.seenRange = d->lpPageRanges[0];
    s.seenDevMode = d->hDevMode != nullptr;
    if (d->hDevMode) {
      auto* mode = static_cast<DEVMODEW*>(GlobalLock(d->hDevMode));
      s.seededCopies = mode->dmCopies;
      GlobalUnlock(d->hDevMode);
    }
    if (s.duringDialog) s.duringDialog(d);
    // A failed dialog returns before the result action, the ranges or the context are written.
    if (s.dialogResult != S_OK) return s.dialogResult;
    d->dwResultAction = s.action;
    // Cancel leaves the flags, the page range and the context as the engine passed them.
    if (s.action != PD_RESULT_CANCEL) {
      d->Flags |= s.choice;
      if (d->lpPageRanges) {
        d->lpPageRanges[0].nFromPage = s.rangeFrom;
        d->lpPageRanges[0].nToPage = s.rangeTo;
      }
      if (s.giveDc) d->hDC = MakeContext(s);
    }
    return S_OK;
  };
  t.startDoc = [&s](HDC, const DOCINFOW* info) {
    s.documentName = info && info->lpszDocName ? info->lpszDocName : L"";
    if (s.failStartDoc) {
      // Gives the caller a known error code to pick up after the failure.
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
    return ++s.startDocs;
  };
  t.startPage = [&s](HDC) {
    // Counted before the failure check, so a failed page is in the total too.
    ++s.startPages;
    if (s.startPages == s.failStartPageAt) return 0;
    // Back to white, so that each recorded page shows only its own drawing.
    if (!s.emf && s.surfaceBits)
      std::memset(s.surfaceBits, 0xFF, static_cast<size_t>(s.surfaceWidth) * s.surfaceHeight * 4);
    return 1;
  };
  t.endPage = [&s](HDC) {
    ++s.endPages;
    // Runs before both the failure check and the recording, so it is called for a failing page as
    // well.
    if (s.duringEndPage) s.duringEndPage(s.endPages);
    if (s.endPages == s.failEndPageAt) return 0;
    if (!s.emf && s.surfaceBits) {
      // GDI may still hold drawing calls in its batch. They must be flushed before the pixels are
      // read directly.
      GdiFlush();
      const auto* bits = static_cast<const DWORD*>(s.surfaceBits);
      s.pagesPrinted.emplace_back(bits,
                                  bits + static_cast<size_t>(s.surfaceWidth) * s.surfaceHeight);
    }
    return 1;
  };
  t.endDoc = [&s](HDC) {
    // Only successful ends are counted, unlike the page calls above.
    if (s.failEndDoc) return 0;
    return ++s.endDocs;
  };
  t.abortDoc = [&s](HDC) { return ++s.aborts; };
  t.deleteDc = [&s](HDC dc) {
    if (s.emf) {
      // Closing ends the context and yields the metafile, which the script's destructor deletes.
      s.metafile = CloseEnhMetaFile(dc);
    } else {
      DeleteDC(dc);
    }
  };
  return t;
}

// Installs a scripted target for its lifetime.
class ScopedTestPrintTarget {
 public:
  // target_ is declared before previous_, so it is complete when its address is installed. Nested
  // targets must end in reverse order, as each puts back the one it found.
  explicit ScopedTestPrintTarget(TestPrintScript& script)
      : target_(MakeTestPrintTarget(script)), previous_(SetPrintTarget(&target_)) {}
  ~ScopedTestPrintTarget() { SetPrintTarget(previous_); }
  // The installed pointer refers to this object's own member, so a copy would restore the target
  // at the wrong time.
  ScopedTestPrintTarget(const ScopedTestPrintTarget&) = delete;
  ScopedTestPrintTarget& operator=(const ScopedTestPrintTarget&) = delete;

 private:
  PrintTarget target_;
  const PrintTarget* previous_;
};

}  // namespace print_test

#endif  // BRIMVALE_TESTS_PRINT_TEST_PRINT_TARGET_H_
