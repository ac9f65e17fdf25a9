/*
 * Measures the shelving of a modified document against an ordinary save of it, through the
 * program's own open, rotate, shelve and save functions. The document is generated, written to
 * path and opened in pane 0 with a binder remembered for it. It is rotated before each measurement
 * so that there is a change to write. The shelf folder and binder hooks are set before opening,
 * and the documents are closed before the engine is shut down.
 */
#include "tools/benchmark/bench_shelf.h"

#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <cwchar>

#include "document/app_state.h"
#include "document/binder_links.h"
#include "document/close_document.h"
#include "document/open_document.h"
#include "document/page_rotations.h"
#include "document/save_document.h"
#include "document/shelf.h"
#include "fpdf_sysfontinfo.h"
#include "fpdfview.h"
#include "tools/benchmark/bench_pdfs.h"
#include "tools/benchmark/bench_support.h"

namespace {

// The peak does not fall again, so each figure includes the steps before it. A failed query gives
// 0.
double PeakMegabytes() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) return 0;
  return static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

constexpr wchar_t kBenchBinder[] = L"bench.lst";

// A list path that is not empty counts as loaded, so the binder name above works although no such
// file is made here.
bool BenchBinderLoaded(const wchar_t* listPath) { return listPath && *listPath; }

}  // namespace

int RunShelfBenchmark(const std::wstring& path, int pages) {
  if (!WriteFileReplacing(path, TextPdf(pages))) return 1;
  const size_t slash = path.rfind(L'\\');
  if (slash == std::wstring::npos) return 1;
  // The shelf lies beside the document: "C:\work\a.pdf" gives "C:\work\Shelve\". A path without a
  // backslash has already been refused.
  const std::wstring shelf = path.substr(0, slash + 1) + L"Shelve\\";
  CreateDirectoryW(shelf.c_str(), nullptr);
  std::wcsncpy(g_app.shelfFolder, shelf.c_str(), MAX_PATH - 1);

  FPDF_LIBRARY_CONFIG config{};
  config.version = 2;
  FPDF_InitLibraryWithConfig(&config);
  FPDF_SYSFONTINFO* fonts = FPDF_GetDefaultSystemFontInfo();
  if (fonts) FPDF_SetSystemFontInfo(fonts);
  BinderHooks hooks;
  hooks.isBinderLoaded = BenchBinderLoaded;
  SetBinderHooks(hooks);

  int result = 1;
  if (OpenDocumentInPane(path.c_str(), 0, kRegisterNothing, false, nullptr)) {
    RememberDocumentBinder(path.c_str(), kBenchBinder);
    std::printf("shelf: %d pages, peak working set %.1f MB after opening\n", pages,
                PeakMegabytes());
    RotateCurrentPage(0);
    double start = NowMs();
    const bool shelved = ShelveActiveDocument();
    std::printf("shelf: shelving the modified document: %.1f ms (%s), peak %.1f MB\n",
                NowMs() - start, shelved ? "ok" : "failed", PeakMegabytes());
    RotateCurrentPage(0);
    // The save is called directly, so the rotation is applied and the document marked as modified
    // by hand first.
    ApplyPendingRotations(0);
    g_app.modified = true;
    start = NowMs();
    const bool saved = SaveDocument(0, path.c_str());
    std::printf("reference: a plain save of the same document: %.1f ms (%s), peak %.1f MB\n",
                NowMs() - start, saved ? "ok" : "failed", PeakMegabytes());
    // The copies have to go before RemoveDirectoryW below, which removes a folder only when it is
    // empty.
    DiscardAllShelvedCopies();
    result = shelved && saved ? 0 : 1;
  }
  CloseAllDocuments();
  RemoveDirectoryW(shelf.c_str());
  FPDF_DestroyLibrary();
  if (fonts) FPDF_FreeDefaultSystemFontInfo(fonts);
  return result;
}
