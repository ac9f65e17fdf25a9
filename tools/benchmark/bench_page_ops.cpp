/*
 * Times deleting a page and saving in place through the program's own operations, each against a
 * reference that calls the engine more directly. The benchmark writes its own input file, opens it
 * in pane 0 and works on the middle page. Each reference loads a separate copy of the document
 * from path, so both must run before SaveDocument overwrites that file. The program state and the
 * message box handler are global, and are put back at the end whether or not the document opened.
 */
#include "tools/benchmark/bench_page_ops.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "common/ui_seam.h"
#include "document/app_state.h"
#include "document/atomic_write.h"
#include "document/close_document.h"
#include "document/document_access.h"
#include "document/open_document.h"
#include "document/page_operations.h"
#include "document/save_document.h"
#include "fpdf_edit.h"
#include "fpdfview.h"
#include "tools/benchmark/bench_pdfs.h"
#include "tools/benchmark/bench_support.h"
#include "view/nav_tree.h"
#include "view/pane_view.h"

namespace {

// The engine alone: the page deleted, the next one loaded and rendered at
// the size the pane's bitmap had.
double EngineDeleteAndRender(const std::wstring& path, int page, int width, int height) {
  FPDF_DOCUMENT document = LoadPdfDocument(path.c_str());
  if (!document) return 0;
  // Loading the document is left out of the time, since the program already has its document open
  // when the page is deleted.
  const double start = NowMs();
  FPDFPage_Delete(document, page);
  // Deletion moves the later pages down by one, so the next page now has the deleted page's index:
  // with page 50 gone, the old page 51 loads as 50. If the deleted page was the last, next is null
  // and nothing is rendered.
  FPDF_PAGE next = FPDF_LoadPage(document, page);
  FPDF_BITMAP bitmap = FPDFBitmap_Create(width, height, 0);
  if (next && bitmap) {
    FPDFBitmap_FillRect(bitmap, 0, 0, width, height, 0xFFFFFFFF);
    FPDF_RenderPageBitmap(bitmap, next, 0, 0, width, height, 0, FPDF_ANNOT | FPDF_LCD_TEXT);
  }
  const double ms = NowMs() - start;
  if (bitmap) FPDFBitmap_Destroy(bitmap);
  if (next) FPDF_ClosePage(next);
  CloseEngineDocument(document);
  return ms;
}

// The engine alone: the document with a page deleted written beside path
// and put in its place, as any save of ours writes.
double EngineSave(const std::wstring& path, int page) {
  FPDF_DOCUMENT document = LoadPdfDocument(path.c_str());
  if (!document) return 0;
  FPDFPage_Delete(document, page);
  const std::wstring copy = path + L".plain.pdf";
  const double start = NowMs();
  // Only the write and the replacement are timed. They go to a copy beside path, so the file the
  // program is about to save over stays as it was.
  const std::wstring temporary = WriteTemporaryCopy(document, copy.c_str());
  const bool ok = !temporary.empty() && ReplaceFileWithTemporary(temporary.c_str(), copy.c_str());
  const double ms = NowMs() - start;
  CloseEngineDocument(document);
  DeleteFileW(copy.c_str());
  // Zero stands for a failed reference, not for a fast one.
  return ok ? ms : 0;
}

}  // namespace

int RunPageOpsBenchmark(const std::wstring& path, int pages) {
  if (!WriteFileReplacing(path, TextPdf(pages))) return 1;
  BenchEngine engine;
  UiSeamHandler seam;
  // Every message box is answered with OK at once, so no dialog waits for a user or adds to the
  // measured times.
  seam.messageBox = [](HWND, const wchar_t*, const wchar_t*, UINT) { return IDOK; };
  UiSeamHandler* previous = SetUiSeamHandler(&seam);
  g_app.paneAreaSize = SIZE{1000, 1300};
  // The bookmarks panel the frame has, on a window of its own.
  HINSTANCE instance = GetModuleHandleW(nullptr);
  HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 800, nullptr, nullptr,
                                instance, nullptr);
  if (parent) CreateBookmarksPanel(parent, instance, 1, 2);
  int result = 1;
  if (OpenDocumentInPane(path.c_str(), 0, kRegisterNothing, false, nullptr)) {
    const int page = pages / 2;
    GoToPage(0, page, 0);
    // The size is read before the deletion so that the reference renders at the size the pane was
    // using.
    const int width = g_app.panes[0].bitmapWidth, height = g_app.panes[0].bitmapHeight;
    const double reference = EngineDeleteAndRender(path, page, width, height);
    double start = NowMs();
    DeleteCurrentPage();
    const double deleted = NowMs() - start;
    const bool ok = g_app.pageCount == pages - 1 && g_app.panes[0].pdfPage;
    std::printf(
        "page ops, %d pages: Delete Page to the next page shown %.1f ms (%s); the engine alone "
        "deleting it and rendering the next page %.1f ms (goal 200 ms)\n",
        pages, deleted, ok ? "ok" : "failed", reference);
    // This has to come before SaveDocument: path still holds all the pages here, and afterwards
    // the reference would delete a second page from an already shortened file.
    const double plain = EngineSave(path, page);
    start = NowMs();
    const bool saved = SaveDocument(0, path.c_str());
    std::printf(
        "page ops, %d pages: saving it in place, as Save Checked does, %.1f ms (%s); the engine "
        "alone writing it %.1f ms (goal within 1.5 x)\n",
        pages, NowMs() - start, saved ? "ok" : "failed", plain);
    result = ok && saved ? 0 : 1;
  }
  // The documents are closed while the engine object and the panel's parent window still exist.
  CloseAllDocuments();
  if (parent) DestroyWindow(parent);
  g_app.bookmarksTree = nullptr;
  g_app.bookmarksHeader = nullptr;
  // seam is a local object, so the earlier handler must be back in place before this function
  // returns.
  SetUiSeamHandler(previous);
  return result;
}
