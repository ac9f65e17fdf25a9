/*
 * Makes a PDF of plain text with annotated highlights, and times how long the program takes to
 * turn a document's markups into a summary PDF. The file that the first entry point writes can
 * serve as input to the second. Each creates its own BenchEngine before touching a document,
 * closes its documents before that object goes out of scope, and returns 0 or 1.
 */
#include "tools/benchmark/bench_markups.h"

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <cstdio>
#include <string>

#include "annotations/markup_summary.h"
#include "document/atomic_write.h"
#include "fpdf_annot.h"
#include "fpdf_sysfontinfo.h"
#include "fpdfview.h"
#include "tools/benchmark/bench_pdfs.h"
#include "tools/benchmark/bench_support.h"

namespace {

// A highlight over the text line at baseline y (TextPdf: 10 points, from 54).
bool AddHighlight(FPDF_PAGE page, float y, const wchar_t* note) {
  FPDF_ANNOTATION annot = FPDFPage_CreateAnnot(page, FPDF_ANNOT_HIGHLIGHT);
  if (!annot) return false;
  // The corners run top left, top right, bottom left, bottom right. For a baseline of 711 the box
  // spans 708 to 720, so it also covers the descenders.
  const FS_QUADPOINTSF quad = {54, y + 9, 400, y + 9, 54, y - 3, 400, y - 3};
  bool ok = FPDFAnnot_AppendAttachmentPoints(annot, &quad);
  const std::u16string units(note, note + wcslen(note));
  ok = FPDFAnnot_SetStringValue(annot, "Contents", reinterpret_cast<FPDF_WIDESTRING>(units.c_str()))
           ? ok
           : false;
  FPDFPage_CloseAnnot(annot);
  return ok;
}

}  // namespace

int MakeMarkupPdf(const std::wstring& path, int pages, int markedEvery) {
  BenchEngine engine;
  const std::string text = TextPdf(pages);
  // The engine reads from this buffer while the document is open, so text has to live until after
  // FPDF_CloseDocument.
  FPDF_DOCUMENT document =
      FPDF_LoadMemDocument(text.data(), static_cast<int>(text.size()), nullptr);
  if (!document) return 1;
  bool ok = true;
  // markedEvery must be at least 1, or i would not advance. With 10 pages and a step of 4, pages
  // 0, 4 and 8 are marked; the first failure ends the loop and nothing is saved.
  for (int i = 0; i < pages && ok; i += markedEvery) {
    FPDF_PAGE page = FPDF_LoadPage(document, i);
    ok = page && AddHighlight(page, 740 - 14.5f * 2, L"A note on the second line.") &&
         AddHighlight(page, 740 - 14.5f * 30, L"Another note, a little longer than the first.");
    if (page) FPDF_ClosePage(page);
  }
  ok = ok && SaveDocumentCopy(document, path.c_str());
  FPDF_CloseDocument(document);
  std::printf("wrote %ls: %s\n", path.c_str(), ok ? "ok" : "failed");
  return ok ? 0 : 1;
}

int RunMarkupSummary(const std::wstring& path) {
  BenchEngine engine;
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR gdiplus = 0;
  if (Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr) != Gdiplus::Ok) return 1;
  int result = 1;
  const std::string narrow(path.begin(), path.end());
  if (FPDF_DOCUMENT document = FPDF_LoadDocument(narrow.c_str(), nullptr)) {
    const double start = NowMs();
    const std::vector<MarkupSummaryItem> items = CollectMarkupSummaryItems(document);
    const double collected = NowMs();
    FPDF_DOCUMENT summary = BuildMarkupSummary(items, path);
    const double built = NowMs();
    const bool saved =
        summary && SaveMarkupSummary(summary, path + L".summary.pdf") == SummarySaveResult::kSaved;
    const double done = NowMs();
    if (summary) FPDF_CloseDocument(summary);
    // The times are printed even when the save fails, and before the document is closed, because
    // the page count is still read from it.
    std::printf(
        "markup summary of %d pages, %zu markups: collect %.0f ms, lay out %.0f ms, save %.0f "
        "ms, %.0f ms in all%s\n",
        FPDF_GetPageCount(document), items.size(), collected - start, built - collected,
        done - built, done - start, saved ? "" : " (save failed)");
    FPDF_CloseDocument(document);
    result = saved ? 0 : 1;
  }
  Gdiplus::GdiplusShutdown(gdiplus);
  return result;
}
