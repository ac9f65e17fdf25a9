/*
 * Makes documents whose pages carry placed-item records, and times the opening of such a document
 * up to its first rendered page. Each record is a line of text stored in a stamp annotation under
 * the key "KWX". The timed run puts the document into the global g_app, reads the items, then
 * loads, lays out and renders page 0 in pane 0, in that order. It empties that shared state again
 * before the document is closed, so that a later run in the same process does not meet dead
 * handles.
 */
#include "tools/benchmark/bench_placed_items.h"

#include <windows.h>
#include <psapi.h>

#include <objidl.h>

#include <gdiplus.h>

#include <cstdio>
#include <string>

#include "annotations/placed_items.h"
#include "document/app_state.h"
#include "document/atomic_write.h"
#include "document/document_access.h"
#include "fpdf_annot.h"
#include "fpdf_sysfontinfo.h"
#include "fpdfview.h"
#include "tools/benchmark/bench_pdfs.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"
#include "tools/benchmark/bench_support.h"

namespace {

bool AddTextDropRecord(FPDF_PAGE page, int index) {
  FPDF_ANNOTATION annot = FPDFPage_CreateAnnot(page, FPDF_ANNOT_STAMP);
  if (!annot) return false;
  // Records fill rows of five, 100 points apart across and 60 up. Index 7 is column 2 of row 1, at
  // x 254 and y 160. Indexes 0 to 59 fit on a page 792 points high; the next row would start at
  // 820.
  const float x = 54.0f + static_cast<float>(index % 5) * 100.0f;
  const float y = 100.0f + static_cast<float>(index / 5) * 60.0f;
  const FS_RECTF rect = {x, y + 12, x + 90, y};
  FPDFAnnot_SetRect(annot, &rect);
  // Index 7 gives "KWX1;T;0;254;160;90;12;12;0;0;Text drop number 7". The coordinates are cut to
  // whole numbers, so they can be joined without a decimal point.
  const std::wstring record = L"KWX1;T;0;" + std::to_wstring(static_cast<int>(x)) + L";" +
                              std::to_wstring(static_cast<int>(y)) +
                              L";90;12;12;0;0;Text drop number " + std::to_wstring(index);
  const std::u16string units(record.begin(), record.end());
  const bool ok =
      FPDFAnnot_SetStringValue(annot, "KWX", reinterpret_cast<FPDF_WIDESTRING>(units.c_str()));
  FPDFPage_CloseAnnot(annot);
  return ok;
}

}  // namespace

int MakePlacedItemsPdf(const std::wstring& path, int pages, int perPage) {
  BenchEngine engine;
  // The loaded document reads from this string, which therefore has to stay alive until
  // FPDF_CloseDocument.
  const std::string text = TextPdf(pages);
  FPDF_DOCUMENT document =
      FPDF_LoadMemDocument(text.data(), static_cast<int>(text.size()), nullptr);
  if (!document) return 1;
  bool ok = true;
  for (int i = 0; i < pages && ok; ++i) {
    FPDF_PAGE page = FPDF_LoadPage(document, i);
    // A page that loads is enough for success when perPage is 0, as the loop below then does
    // nothing.
    ok = page != nullptr;
    for (int k = 0; k < perPage && ok; ++k) ok = AddTextDropRecord(page, k);
    if (page) FPDF_ClosePage(page);
  }
  ok = ok && SaveDocumentCopy(document, path.c_str());
  FPDF_CloseDocument(document);
  std::printf("wrote %ls: %s\n", path.c_str(), ok ? "ok" : "failed");
  return ok ? 0 : 1;
}

int RunOpenWithPlacedItems(const std::wstring& path, int width, int height) {
  BenchEngine engine;
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR gdiplus = 0;
  if (Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr) != Gdiplus::Ok) return 1;
  int result = 1;
  const double start = NowMs();
  if (FPDF_DOCUMENT document = LoadPdfDocument(path.c_str())) {
    const double loaded = NowMs();
    g_app.document = document;
    g_app.pageCount = FPDF_GetPageCount(document);
    LoadPlacedItemsFromDocument(document);
    const double read = NowMs();
    size_t items = 0;
    // Items are kept by page, so the total is a sum over the pages. The counting falls within the
    // first-page time.
    for (const auto& [page, placed] : g_app.placedItems) items += placed.size();
    g_app.paneAreaSize = SIZE{width, height};
    LoadPanePage(0, 0);
    LayoutPaneForZoomMode(0, false, 0);
    RenderPanePage(0);
    const double shown = NowMs();
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    // The peak is that of the whole process since it started, including whatever ran before this
    // function.
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    std::printf(
        "open with %zu placed items over %d pages: load %.0f ms, read items %.0f ms, first page "
        "%.0f ms, %.0f ms in all; peak working set %.1f MB\n",
        items, g_app.pageCount, loaded - start, read - loaded, shown - read, shown - start,
        static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0));
    // Rendering is judged by the bitmap it leaves in the pane, so this has to be read before the
    // bitmap is released.
    result = g_app.panes[0].bitmap ? 0 : 1;
    ReleasePaneBitmap(0);
    // The page handle belongs to the document and has to be closed before it.
    ClosePanePage(0);
    g_app.placedItems.clear();
    g_app.document = nullptr;
    CloseEngineDocument(document);
  }
  Gdiplus::GdiplusShutdown(gdiplus);
  return result;
}
