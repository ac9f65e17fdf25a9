/*
 * Prints a whole PDF through the program's print engine into a metafile held in memory and reports
 * how long that took, so no printer or dialog is needed. A print target made of small callbacks
 * takes the place of the current one while the engine runs. The callbacks note pages and bytes in
 * a MetafileJob, which is checked against the document's page count afterwards.
 */
#include "tools/benchmark/bench_print.h"

#include <windows.h>

#include <cstdio>

#include "document/document_access.h"
#include "fpdfview.h"
#include "print/print_engine.h"
#include "print/print_layout.h"
#include "print/print_log.h"
#include "print/print_target.h"
#include "tools/benchmark/bench_support.h"

namespace {

// What the metafile target saw of the job.
struct MetafileJob {
  int pages = 0;
  UINT bytes = 0;  // the finished metafile's size
};

// A printer that is a metafile of the screen's resolution.
PrintTarget MetafileTarget(MetafileJob* job) {
  // Starting from the system's target leaves any callback not replaced below as the system has it.
  // The lambdas keep the job pointer, so the job must outlive the target.
  PrintTarget target = SystemPrintTarget();
  target.getDefaultPrinter = [](std::wstring*) { return false; };
  target.hasPrinter = [] { return true; };
  target.showPrintDialog = [](PRINTDLGEXW* dialog) {
    dialog->dwResultAction = PD_RESULT_PRINT;
    dialog->hDC = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    return S_OK;
  };
  target.startDoc = [](HDC, const DOCINFOW*) { return 1; };
  target.startPage = [](HDC) { return 1; };
  // The running count is also a positive return value, which is how EndPage reports success.
  target.endPage = [job](HDC) { return ++job->pages; };
  target.endDoc = [](HDC) { return 1; };
  target.abortDoc = [](HDC) { return 1; };
  target.deleteDc = [job](HDC dc) {
    // A metafile DC is ended by CloseEnhMetaFile, which yields the finished metafile. With no
    // buffer GetEnhMetaFileBits returns just the size, and it must be asked before the handle is
    // deleted.
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    job->bytes = metafile ? GetEnhMetaFileBits(metafile, 0, nullptr) : 0;
    if (metafile) DeleteEnhMetaFile(metafile);
  };
  return target;
}

// The first page's size on the metafile, in pixels; 0 x 0 when unknown.
PagePlacement FirstPagePlacement(FPDF_DOCUMENT document) {
  PagePlacement placement;
  HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
  FPDF_PAGE page = FPDF_LoadPage(document, 0);
  if (dc && page)
    FitPageToPrintableArea(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES),
                           FPDF_GetPageWidthF(page), FPDF_GetPageHeightF(page), &placement);
  if (page) FPDF_ClosePage(page);
  if (dc) DeleteEnhMetaFile(CloseEnhMetaFile(dc));
  return placement;
}

}  // namespace

int RunPrintFigures(const std::wstring& path) {
  BenchEngine engine;
  SetPrintLogPath(path + L".log");
  FPDF_DOCUMENT document = LoadPdfDocument(path.c_str());
  if (!document) {
    std::printf("print: the file does not load\n");
    return 1;
  }
  const int pages = FPDF_GetPageCount(document);
  const PagePlacement size = FirstPagePlacement(document);
  MetafileJob job;
  const PrintTarget target = MetafileTarget(&job);
  const PrintTarget* previous = SetPrintTarget(&target);
  const double start = NowMs();
  const PrintEngineResult result = RunPrintEngine(document, pages, 0, nullptr, L"benchmark");
  const double ms = NowMs() - start;
  // The target is a local of this function, so the previous one goes back before it is destroyed.
  SetPrintTarget(previous);
  FPDF_CloseDocument(document);
  const bool done = result == PrintEngineResult::Done && job.pages == pages;
  std::printf(
      "print %d pages onto a metafile, %dx%d px a page: %.1f ms, %.1f ms a page, metafile %.1f "
      "MB (%s)\n",
      pages, size.width, size.height, ms, pages > 0 ? ms / pages : 0, job.bytes / 1048576.0,
      done ? "all printed" : "not all printed");
  return done ? 0 : 1;
}
