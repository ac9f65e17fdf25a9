/*
 * Runs a print job as one guarded call: RunPrintEngine fills an EngineJob, and RunGuardedJob seeds
 * the dialog, shows it and hands the chosen pages to PrintChosenPages, which draws each one in
 * bands. The helpers return little and record their outcome in the shared EngineJob, whose flags
 * become the result once the guard returns. The order matters: the seed must be in the dialog
 * structure before the dialog opens, and AfterFault must abort the job while the printer context
 * still exists. The context and the dialog's global memory are released after the guard, so that
 * happens on the fault path too.
 */
#include "print/print_engine.h"

#include <winspool.h>

#include <algorithm>
#include <cwchar>

#include "common/fault_guard.h"
#include "common/scoped_engine.h"
#include "print/print_log.h"
#include "print/print_target.h"

namespace {

// Nothing in this file repeats pages for nCopies: the last flag leaves copies and collation to the
// driver, through the DEVMODE.
constexpr DWORD kDialogFlags = PD_RETURNDC | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE;
constexpr DWORD kPrinterOffline = 0x80;
constexpr int kPrintRenderFlags = FPDF_ANNOT | FPDF_PRINTING;

// Everything the guarded part of a job holds, kept outside its frame so that
// the clean-up after a fault reaches it.
struct EngineJob {
  FPDF_DOCUMENT document = nullptr;
  int pageCount = 0;
  int currentPage = 0;
  const wchar_t* title = L"";
  const PrintTarget* target = nullptr;
  PRINTDLGEXW dialog = {};
  // dialog.lpPageRanges points at this field, so an EngineJob must stay where it is while the
  // dialog structure is in use.
  PRINTPAGERANGE range = {};
  HANDLE printer = nullptr;
  // True from a successful StartDoc until the job is ended or aborted; tells AfterFault whether
  // there is a job to abort.
  bool documentStarted = false;
  // Once set it stays set, so one failed page marks the whole job even when later pages print.
  bool notPrinted = false;
  bool noPrinter = false;
  // Written by RenderPageToDc through its band parameter; non-null only while a band bitmap lives,
  // which is how AfterFault knows what to free.
  FPDF_BITMAP band = nullptr;
};

// The guard reports a fault as one line; the code is read back from it.
thread_local DWORD t_faultCode = 0;

// Skips the eight characters of "fault 0x" and reads the hex digits after them: "fault 0xC0000005"
// gives 0xC0000005. A null line, or one without that text, gives 0.
void NoteFault(const wchar_t* line) {
  const wchar_t* code = line ? std::wcsstr(line, L"fault 0x") : nullptr;
  t_faultCode = code ? static_cast<DWORD>(std::wcstoul(code + 8, nullptr, 16)) : 0;
}

// Puts the default printer's DEVMODE, with copies forced to 1, into job.dialog. Every failure here
// is only logged and leaves hDevMode null, so the dialog still opens, without a seed.
void SeedDialogWithDefaultPrinter(EngineJob& job) {
  const PrintTarget& target = *job.target;
  std::wstring name;
  if (!target.getDefaultPrinter(&name)) {
    AppendPrintLog(L"  seed: no default printer; dialog uses its own");
    return;
  }
  DWORD error = 0;
  if (!target.openPrinter(name, &job.printer, &error)) {
    job.printer = nullptr;
    AppendPrintLog(L"  seed: OpenPrinter failed for \"%ls\" (err=%lu)", name.c_str(), error);
    return;
  }
  DWORD status = 0;
  // An unreadable status counts as online, so seeding goes on.
  if (!target.getPrinterStatus(job.printer, &status)) status = 0;
  bool offline = (status & kPrinterOffline) != 0;
  AppendPrintLog(L"  default printer \"%ls\" status=0x%08lX%ls", name.c_str(), status,
                 offline ? L" [OFFLINE]" : L"");
  if (offline) {
    AppendPrintLog(L"  seed: skipped (printer offline)");
  } else {
    // Called without a buffer, this returns the size needed. That can exceed sizeof(DEVMODEW),
    // because drivers append private data, so the block must be allocated from this value.
    LONG size = target.documentProperties(job.printer, name, nullptr, 0);
    if (size <= 0) {
      AppendPrintLog(L"  seed: DocProps size<=0");
    } else if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size)) {
      auto* mode = static_cast<DEVMODEW*>(GlobalLock(memory));
      if (!mode) {
        GlobalFree(memory);
      } else if (target.documentProperties(job.printer, name, mode, DM_OUT_BUFFER) == IDOK) {
        // Read before the overwrite below, for the log only; -1 means the driver did not mark the
        // field as valid.
        int copies = (mode->dmFields & DM_COPIES) ? mode->dmCopies : -1;
        mode->dmCopies = 1;
        mode->dmFields |= DM_COPIES;
        GlobalUnlock(memory);
        job.dialog.hDevMode = memory;
        AppendPrintLog(L"  seed: ok, driver dmCopies=%d -> forced 1", copies);
      } else {
        GlobalUnlock(memory);
        GlobalFree(memory);
        AppendPrintLog(
            L"  seed: DocProps(DM_OUT_BUFFER) != IDOK; dialog uses driver DEVMODE (copies NOT "
            L"forced)");
      }
    }
  }
  target.closePrinter(job.printer);
  job.printer = nullptr;
}

// The all-pages choice has no flag bit to test (PD_ALLPAGES is 0), so it is what remains when
// neither other choice applies.
PrintRangeChoice DialogChoice(const PRINTDLGEXW& dialog) {
  if (dialog.Flags & PD_CURRENTPAGE) return PrintRangeChoice::CurrentPage;
  if ((dialog.Flags & PD_PAGENUMS) && dialog.nPageRanges > 0 && dialog.lpPageRanges)
    return PrintRangeChoice::Pages;
  return PrintRangeChoice::All;
}

void NotPrinted(EngineJob& job) { job.notPrinted = true; }

// Prints one page; false when the job cannot go on.
bool PrintOnePage(EngineJob& job, HDC dc, int index, int areaWidth, int areaHeight) {
  const PrintTarget& target = *job.target;
  ScopedPage page(FPDF_LoadPage(job.document, index));
  if (!page) {
    // Returning before StartPage puts no blank sheet into the job, and returning true lets the
    // remaining pages print.
    AppendPrintLog(L"  page %d skipped: it could not be loaded", index + 1);
    NotPrinted(job);
    return true;
  }
  PagePlacement placement;
  if (!FitPageToPrintableArea(areaWidth, areaHeight, FPDF_GetPageWidthF(page.get()),
                              FPDF_GetPageHeightF(page.get()), &placement)) {
    AppendPrintLog(L"  page %d skipped: it has no size", index + 1);
    NotPrinted(job);
    return true;
  }
  if (target.startPage(dc) <= 0) {
    AppendPrintLog(L"  StartPage failed on page %d (err=%lu)", index + 1, GetLastError());
    NotPrinted(job);
    return false;
  }
  bool engineFault = false;
  if (!RenderPageToDc(dc, page.get(), placement, kPrintBandBytes, &job.band, &engineFault)) {
    NotPrinted(job);
    // An engine fault leaves the page without EndPage, and the false return makes the caller abort
    // the job. A plain rendering failure goes on to EndPage instead, so the sheet comes out with
    // the bands already drawn and the next page follows.
    if (engineFault) {
      AppendPrintLog(L"  page %d: the engine faulted while rendering", index + 1);
      return false;
    }
    AppendPrintLog(L"  page %d could not be rendered", index + 1);
  }
  if (target.endPage(dc) <= 0) {
    AppendPrintLog(L"  EndPage failed on page %d (err=%lu)", index + 1, GetLastError());
    NotPrinted(job);
    return false;
  }
  return true;
}

void PrintChosenPages(EngineJob& job) {
  const PrintTarget& target = *job.target;
  PRINTDLGEXW& dialog = job.dialog;
  // Only the first range is read, matching the limit of one set in RunPrintEngine. These numbers
  // are 1-based, while job.currentPage is 0-based; ChoosePrintPages takes both as they are.
  int first = dialog.lpPageRanges ? static_cast<int>(dialog.lpPageRanges[0].nFromPage) : 1;
  int last = dialog.lpPageRanges ? static_cast<int>(dialog.lpPageRanges[0].nToPage) : 1;
  PrintPageRange pages =
      ChoosePrintPages(DialogChoice(dialog), first, last, job.currentPage, job.pageCount);
  if (pages.count() == 0) {
    AppendPrintLog(L"  nothing to print: the document has no pages");
    NotPrinted(job);
    return;
  }
  HDC dc = dialog.hDC;
  const int areaWidth = GetDeviceCaps(dc, HORZRES);
  const int areaHeight = GetDeviceCaps(dc, VERTRES);
  DOCINFOW info = {};
  info.cbSize = sizeof(info);
  info.lpszDocName = job.title;
  if (target.startDoc(dc, &info) <= 0) {
    AppendPrintLog(L"  StartDoc failed (err=%lu); nothing printed", GetLastError());
    NotPrinted(job);
    return;
  }
  job.documentStarted = true;
  bool whole = true;
  for (int index = pages.from; index <= pages.to && whole; ++index)
    whole = PrintOnePage(job, dc, index, areaWidth, areaHeight);
  if (!whole) {
    target.abortDoc(dc);
    AppendPrintLog(L"  print job aborted");
  } else if (target.endDoc(dc) <= 0) {
    AppendPrintLog(L"  EndDoc failed (err=%lu)", GetLastError());
    NotPrinted(job);
  }
  // Cleared only after the abort or end call, so a fault inside either still finds the flag set
  // and AfterFault aborts the job.
  job.documentStarted = false;
}

void RunGuardedJob(void* context) {
  EngineJob& job = *static_cast<EngineJob*>(context);
  SeedDialogWithDefaultPrinter(job);
  if (!job.target->hasPrinter()) {
    AppendPrintLog(L"  no printer is installed; nothing printed");
    job.noPrinter = true;
    return;
  }
  AppendPrintLog(L"  calling PrintDlgEx (hDevMode seeded=%ls)...",
                 job.dialog.hDevMode ? L"yes" : L"no");
  HRESULT result = job.target->showPrintDialog(&job.dialog);
  AppendPrintLog(L"  PrintDlgEx returned hr=0x%08lX action=%lu flags=0x%08lX",
                 static_cast<unsigned long>(result), job.dialog.dwResultAction, job.dialog.Flags);
  if (job.dialog.hDevMode) {
    if (auto* mode = static_cast<DEVMODEW*>(GlobalLock(job.dialog.hDevMode))) {
      AppendPrintLog(L"  dialog DEVMODE dmCopies=%d (pd.nCopies=%d)",
                     (mode->dmFields & DM_COPIES) ? mode->dmCopies : -1,
                     static_cast<int>(job.dialog.nCopies));
      GlobalUnlock(job.dialog.hDevMode);
    }
  }
  // Cancelling is not a failure: the dialog then returns S_OK and reports it in dwResultAction.
  // The check further down returns without setting a flag, which ends as Done.
  if (result != S_OK) {
    AppendPrintLog(L"  print dialog failed; nothing printed");
    NotPrinted(job);
    return;
  }
  if (job.dialog.dwResultAction != PD_RESULT_PRINT) return;
  if (!job.dialog.hDC) {
    AppendPrintLog(L"  print dialog gave no printer context; nothing printed");
    NotPrinted(job);
    return;
  }
  PrintChosenPages(job);
}

// Clean-up after a fault, working only from what the job recorded. It leaves the printer context
// alone, since RunPrintEngine deletes that afterwards.
void AfterFault(void* context) {
  EngineJob& job = *static_cast<EngineJob*>(context);
  AppendPrintLog(L"  *** SEH caught structured exception code=0x%08lX ***", t_faultCode);
  if (job.documentStarted && job.dialog.hDC) job.target->abortDoc(job.dialog.hDC);
  job.documentStarted = false;
  if (job.band) FPDFBitmap_Destroy(job.band);
  job.band = nullptr;
}

}  // namespace

bool RenderPageToDc(HDC dc, FPDF_PAGE page, const PagePlacement& placement, size_t bandBytes,
                    FPDF_BITMAP* band, bool* engineFault) {
  if (engineFault) *engineFault = false;
  const int width = placement.width, height = placement.height;
  if (!dc || !page || width <= 0 || height <= 0) return false;
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  // For example, a width of 4960 takes 19840 bytes a row, so 8 MiB holds 422 rows; a height of
  // 7016 then needs 17 bands, the last of 264 rows. The lower bound of 1 keeps the loop advancing
  // when a single row exceeds bandBytes.
  const int rows = static_cast<int>(std::clamp<size_t>(bandBytes / rowBytes, 1, height));
  FPDF_BITMAP bitmap = FPDFBitmap_Create(width, rows, 0);
  if (!bitmap) return false;
  if (band) *band = bitmap;
  // BITMAPINFO has no field for a stride, so GDI takes 32-bit rows as exactly width * 4 bytes
  // apart. Any other stride would shear the picture; here it skips the loop and returns false.
  bool ok = FPDFBitmap_GetStride(bitmap) == static_cast<int>(rowBytes);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const auto* bits = static_cast<const unsigned char*>(FPDFBitmap_GetBuffer(bitmap));
  for (int top = 0; ok && top < height; top += rows) {
    const int count = std::min(rows, height - top);
    // The same bitmap serves every band, so this also wipes the previous band's pixels.
    FPDFBitmap_FillRect(bitmap, 0, 0, width, rows, 0xFFFFFFFF);
    // The whole page at its printed size, moved up so that this band's rows
    // land in the bitmap; the engine draws only what falls inside.
    const unsigned long faults = FPDF_GetFaultCount();
    FPDF_RenderPageBitmap(bitmap, page, 0, -top, width, height, 0, kPrintRenderFlags);
    // A fault ends the render silently, leaving the band blank or half drawn.
    if (FPDF_GetFaultCount() != faults) {
      if (engineFault) *engineFault = true;
      ok = false;
      break;
    }
    info.bmiHeader.biHeight = -count;  // top-down: the bitmap's first rows
    // The call reports failure as 0 or GDI_ERROR, so both are tested.
    int drawn = StretchDIBits(dc, placement.x, placement.y + top, width, count, 0, 0, width, count,
                              bits, &info, DIB_RGB_COLORS, SRCCOPY);
    ok = drawn != 0 && drawn != static_cast<int>(GDI_ERROR);
  }
  // Cleared before the bitmap is destroyed, so that a fault in between cannot lead the caller to
  // free it a second time.
  if (band) *band = nullptr;
  FPDFBitmap_Destroy(bitmap);
  return ok;
}

PrintEngineResult RunPrintEngine(FPDF_DOCUMENT document, int pageCount, int currentPage, HWND owner,
                                 const wchar_t* title) {
  if (!document) return PrintEngineResult::Done;
  AppendPrintLog(L"PRINT engine: pages=%d curPage=%d", pageCount, currentPage);
  DWORD previousMode = 0;
  BOOL modeSet = SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);

  EngineJob job;
  job.document = document;
  job.pageCount = pageCount;
  job.currentPage = currentPage;
  job.title = title ? title : L"";
  job.target = &CurrentPrintTarget();
  PRINTDLGEXW& dialog = job.dialog;
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.Flags = kDialogFlags;
  // Preselects the current page in the dialog's 1-based numbering: currentPage 4 becomes the range
  // 5 to 5.
  job.range.nFromPage = job.range.nToPage = static_cast<DWORD>(currentPage + 1);
  dialog.nPageRanges = 1;
  dialog.nMaxPageRanges = 1;
  dialog.lpPageRanges = &job.range;
  dialog.nMinPage = 1;
  // At least 1, so the maximum is not below nMinPage for an empty document; PrintChosenPages deals
  // with that case.
  dialog.nMaxPage = static_cast<DWORD>(pageCount > 0 ? pageCount : 1);
  dialog.nCopies = 1;
  dialog.nStartPage = START_PAGE_GENERAL;

  t_faultCode = 0;
  bool crashed = !RunWithFaultGuard(L"print engine", RunGuardedJob, &job, AfterFault, NoteFault);

  if (modeSet) SetThreadErrorMode(previousMode, nullptr);
  if (dialog.hDC) job.target->deleteDc(dialog.hDC);
  // Frees whatever handle the field holds now, be it the seed or one the dialog put in its place.
  if (dialog.hDevMode) GlobalFree(dialog.hDevMode);
  if (dialog.hDevNames) GlobalFree(dialog.hDevNames);
  AppendPrintLog(L"PRINT done: crashed=%d", crashed ? 1 : 0);
  // A fault outranks the flags, which may have been set before it or not at all.
  if (crashed) return PrintEngineResult::Faulted;
  if (job.noPrinter) return PrintEngineResult::NoPrinter;
  return job.notPrinted ? PrintEngineResult::NotPrinted : PrintEngineResult::Done;
}
