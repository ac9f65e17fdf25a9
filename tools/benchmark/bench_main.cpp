// brimvale-bench FILE.pdf [--width W --height H] [--pages N] [--repeat R] [--word WORD]
//
// Times the engine the way the program drives it: loading a document,
// rendering pages fitted into W x H pixels through the program's own
// RenderPanePage, and a text search over the whole document. Prints
// plain lines, one measurement each, and the peak memory of the process.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <string>
#include <vector>

#include "annotations/placed_item_setup.h"
#include "document/app_state.h"
#include "document/atomic_write.h"
#include "common/ui_seam.h"
#include "document/document_access.h"
#include "document/page_text.h"
#include "document/page_text_fill.h"
#include "fpdf_edit.h"
#include "fpdf_sysfontinfo.h"
#include "fpdf_text.h"
#include "fpdfview.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"
#include "view/search.h"
#include "tools/benchmark/bench_binders.h"
#include "tools/benchmark/bench_markups.h"
#include "tools/benchmark/bench_stamps.h"
#include "tools/benchmark/bench_page_ops.h"
#include "tools/benchmark/bench_shelf.h"
#include "tools/benchmark/bench_pdfs.h"
#include "tools/benchmark/bench_placed_items.h"
#include "tools/benchmark/bench_placed_paint.h"
#include "tools/benchmark/bench_print.h"
#include "tools/benchmark/bench_support.h"

namespace {

struct Options {
  std::wstring file;
  int width = 1000;
  int height = 1300;
  int pages = 10;
  int repeat = 3;
  std::wstring word;           // empty: the first word of 4 letters or more in the document
  std::wstring regex;          // empty: the word itself as a pattern
  std::wstring pathological;   // --pathological: the first plain search, then this pattern
  int makePages = 0;           // --make-text-pdf: pages of the document to write
  int makeRunsPages = 0;       // --make-runs-pdf: pages of runs of 'x' to write
  bool makeFonts = false;      // --make-fonts-pdf
  int makeMarkupPages = 0;     // --make-markup-pdf: pages of the highlighted document
  int markedEvery = 1;         // --marked-every: one page in this many highlighted
  bool markupSummary = false;  // --markup-summary
  bool makeStampJpeg = false;  // --make-stamp-jpeg
  bool stamps = false;         // --stamps
  int shelfPages = 0;          // --shelf: pages of the document shelved and saved
  int pageOpsPages = 0;        // --page-ops: pages of the document a page is deleted from
  int makePlacedPages = 0;     // --make-placed-pdf: pages of the document with text drops
  int placedPerPage = 0;       // --per-page: text-drop records a page
  bool openPlaced = false;     // --open-placed
  bool binderTree = false;     // --binder-tree
  int placedItems = 0;         // --placed-items: pending items to paint on page 1
  bool print = false;          // --print
  int engineFirst[4] = {};     // --engine-first FW FH W H: page 1 at FW x FH, then timed at W x H
};

const wchar_t kUsage[] =
    L"usage: brimvale-bench FILE.pdf [--width W --height H] [--pages N] [--repeat R] "
    L"[--word WORD] [--regex PATTERN] [--pathological PATTERN]\n"
    L"       brimvale-bench OUT.pdf --make-text-pdf PAGES | --make-fonts-pdf | "
    L"--make-markup-pdf PAGES [--marked-every N] | --make-runs-pdf PAGES\n"
    L"       brimvale-bench FILE.pdf --markup-summary\n"
    L"       brimvale-bench IMAGE.jpg --make-stamp-jpeg | --stamps\n"
    L"       brimvale-bench OUT.pdf --shelf PAGES\n"
    L"       brimvale-bench OUT.pdf --page-ops PAGES\n"
    L"       brimvale-bench FILE.pdf --engine-first FW FH W H\n"
    L"       brimvale-bench OUT.pdf --make-placed-pdf PAGES [--per-page N]\n"
    L"       brimvale-bench FILE.pdf --open-placed [--width W --height H]\n"
    L"       brimvale-bench --binder-tree\n"
    L"       brimvale-bench FILE.pdf --placed-items COUNT [--width W --height H]\n"
    L"       brimvale-bench FILE.pdf --print\n";

bool ParseOptions(int argc, wchar_t** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    auto number = [&](int* out) {
      if (i + 1 >= argc) return false;
      *out = _wtoi(argv[++i]);
      return *out > 0;
    };
    if (arg == L"--pages" && i + 1 < argc && _wtoi(argv[i + 1]) == 0) {
      options->pages = 0;
      ++i;
    } else if (arg == L"--width") {
      if (!number(&options->width)) return false;
    } else if (arg == L"--height") {
      if (!number(&options->height)) return false;
    } else if (arg == L"--pages") {
      if (!number(&options->pages)) return false;
    } else if (arg == L"--repeat") {
      if (!number(&options->repeat)) return false;
    } else if (arg == L"--word") {
      if (i + 1 >= argc) return false;
      options->word = argv[++i];
    } else if (arg == L"--regex") {
      if (i + 1 >= argc) return false;
      options->regex = argv[++i];
    } else if (arg == L"--pathological") {
      if (i + 1 >= argc) return false;
      options->pathological = argv[++i];
    } else if (arg == L"--make-fonts-pdf") {
      options->makeFonts = true;
    } else if (arg == L"--make-text-pdf") {
      if (!number(&options->makePages)) return false;
    } else if (arg == L"--make-runs-pdf") {
      if (!number(&options->makeRunsPages)) return false;
    } else if (arg == L"--make-markup-pdf") {
      if (!number(&options->makeMarkupPages)) return false;
    } else if (arg == L"--marked-every") {
      if (!number(&options->markedEvery) || options->markedEvery < 1) return false;
    } else if (arg == L"--markup-summary") {
      options->markupSummary = true;
    } else if (arg == L"--make-stamp-jpeg") {
      options->makeStampJpeg = true;
    } else if (arg == L"--stamps") {
      options->stamps = true;
    } else if (arg == L"--shelf") {
      if (!number(&options->shelfPages)) return false;
    } else if (arg == L"--engine-first") {
      for (int& value : options->engineFirst)
        if (!number(&value)) return false;
    } else if (arg == L"--page-ops") {
      if (!number(&options->pageOpsPages)) return false;
    } else if (arg == L"--make-placed-pdf") {
      if (!number(&options->makePlacedPages)) return false;
    } else if (arg == L"--per-page" && i + 1 < argc) {
      options->placedPerPage = _wtoi(argv[++i]);
    } else if (arg == L"--open-placed") {
      options->openPlaced = true;
    } else if (arg == L"--binder-tree") {
      options->binderTree = true;
    } else if (arg == L"--placed-items") {
      if (!number(&options->placedItems)) return false;
    } else if (arg == L"--print") {
      options->print = true;
    } else if (arg.starts_with(L"--") || !options->file.empty()) {
      return false;
    } else {
      options->file = arg;
    }
  }
  return !options->file.empty() || options->binderTree;
}

std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string text(length, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length,
                      nullptr, nullptr);
  return text;
}

// Milliseconds since an arbitrary start.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Renders the pane's loaded page the way the program does (RenderPanePage:
// a DIB section wrapped in an engine bitmap), at the zoom that fits W x H.
void RenderLikeTheProgram(float zoom) {
  g_app.panes[0].zoom = zoom;
  RenderPanePage(0);
}

// The first word of at least 4 letters on the first pages, or empty.
std::u16string FindSearchWord(FPDF_DOCUMENT document, int page_count) {
  for (int i = 0; i < std::min(page_count, 20); ++i) {
    FPDF_PAGE page = FPDF_LoadPage(document, i);
    if (!page) continue;
    FPDF_TEXTPAGE text = FPDFText_LoadPage(page);
    std::u16string word, found;
    const int count = text ? FPDFText_CountChars(text) : 0;
    for (int c = 0; c <= count && found.empty(); ++c) {
      const unsigned int unicode = c < count ? FPDFText_GetUnicode(text, c) : 0;
      if (unicode < 0x10000 && std::iswalpha(static_cast<wint_t>(unicode))) {
        word += static_cast<char16_t>(unicode);
      } else {
        if (word.size() >= 4) found = word;
        word.clear();
      }
    }
    if (text) FPDFText_ClosePage(text);
    FPDF_ClosePage(page);
    if (!found.empty()) return found;
  }
  return {};
}

// Loads every page, then every page's text, of a document opened by open;
// the two times in ms.
struct PageLoadTimes {
  double pages = 0;
  double texts = 0;
  bool ok = false;
};
template <typename Open>
PageLoadTimes TimePageLoads(Open open) {
  PageLoadTimes times;
  FPDF_DOCUMENT document = open();
  if (!document) return times;
  const int count = FPDF_GetPageCount(document);
  std::vector<FPDF_PAGE> pages(count);
  double start = NowMs();
  for (int i = 0; i < count; ++i) pages[i] = FPDF_LoadPage(document, i);
  times.pages = NowMs() - start;
  start = NowMs();
  for (FPDF_PAGE page : pages)
    if (page) FPDFText_ClosePage(FPDFText_LoadPage(page));
  times.texts = NowMs() - start;
  for (FPDF_PAGE page : pages)
    if (page) FPDF_ClosePage(page);
  FPDF_CloseDocument(document);
  times.ok = true;
  return times;
}

bool ReadWholeFile(const std::wstring& path, std::vector<char>* bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  DWORD read = 0;
  bool ok = GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < 0x7fffffff;
  if (ok) {
    bytes->resize(static_cast<size_t>(size.QuadPart));
    ok = ReadFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &read, nullptr) &&
         read == bytes->size();
  }
  CloseHandle(file);
  return ok;
}

// Every page and its text from the file and from memory: the reads the
// engine makes from an open file against none at all.
void PrintPageLoads(const std::wstring& path) {
  std::vector<char> bytes;
  if (!ReadWholeFile(path, &bytes)) return;
  const std::string utf8 = Utf8(path);
  // One untimed pass first: what the engine does once per process (its
  // font list, for one) is not what either way of reading is charged for.
  TimePageLoads(
      [&] { return FPDF_LoadMemDocument(bytes.data(), static_cast<int>(bytes.size()), nullptr); });
  const PageLoadTimes file =
      TimePageLoads([&] { return FPDF_LoadDocument(utf8.c_str(), nullptr); });
  const PageLoadTimes memory = TimePageLoads(
      [&] { return FPDF_LoadMemDocument(bytes.data(), static_cast<int>(bytes.size()), nullptr); });
  if (!file.ok || !memory.ok) return;
  std::printf("load all pages: from file %.1f ms, from memory %.1f ms, ratio %.2f (goal 1.20)\n",
              file.pages, memory.pages, memory.pages > 0 ? file.pages / memory.pages : 0);
  std::printf("load all text pages: from file %.1f ms, from memory %.1f ms, ratio %.2f\n",
              file.texts, memory.texts, memory.texts > 0 ? file.texts / memory.texts : 0);
}

// Renders the pane's page with the engine alone, into a bitmap of its own,
// at the pane's bitmap size; ms.
double EngineOnlyRender(int pane) {
  const PaneState& state = g_app.panes[pane];
  const double start = NowMs();
  FPDF_BITMAP bitmap = FPDFBitmap_Create(state.bitmapWidth, state.bitmapHeight, 0);
  if (!bitmap) return 0;
  FPDFBitmap_FillRect(bitmap, 0, 0, state.bitmapWidth, state.bitmapHeight, 0xFFFFFFFF);
  FPDF_RenderPageBitmap(bitmap, state.pdfPage, 0, 0, state.bitmapWidth, state.bitmapHeight, 0,
                        FPDF_ANNOT | FPDF_LCD_TEXT);
  FPDFBitmap_Destroy(bitmap);
  return NowMs() - start;
}

// A zoom step on the first page through the program's own ZoomInStep,
// beside the engine alone rendering the page at the size the step gives.
// The first step meets a size the engine has not drawn text at before;
// the step again, after stepping back out, finds it drawn once.
void PrintZoomStep(float fitZoom) {
  LoadPanePage(0, 0);
  if (!g_app.panes[0].pdfPage) return;
  g_app.panes[0].zoom = fitZoom;
  RenderPanePage(0);
  const int fromWidth = g_app.panes[0].bitmapWidth, fromHeight = g_app.panes[0].bitmapHeight;
  double start = NowMs();
  ZoomInStep(0);
  const double first = NowMs() - start;
  const double engine = EngineOnlyRender(0);
  const int width = g_app.panes[0].bitmapWidth, height = g_app.panes[0].bitmapHeight;
  ZoomOutStep(0);
  start = NowMs();
  ZoomInStep(0);
  const double again = NowMs() - start;
  std::printf(
      "zoom step %dx%d -> %dx%d: program %.1f ms first, %.1f ms again; engine alone at that "
      "size after them %.1f ms, ratio again %.2f\n",
      fromWidth, fromHeight, width, height, first, again, engine, engine > 0 ? again / engine : 0);
}

// The engine alone in a process of its own: page 1 rendered at the fitted
// size as the program first shows it, then timed at the zoom step's size,
// the first time the engine draws text at that size, as the program's
// first step is.
int RunEngineFirstAtSize(const std::wstring& file, const int (&sizes)[4]) {
  BenchEngine engine;
  FPDF_DOCUMENT document = FPDF_LoadDocument(Utf8(file).c_str(), nullptr);
  FPDF_PAGE page = document ? FPDF_LoadPage(document, 0) : nullptr;
  if (!page) {
    if (document) FPDF_CloseDocument(document);
    return 1;
  }
  double ms = 0;
  for (int pass = 0; pass < 2; ++pass) {
    const int width = sizes[pass * 2], height = sizes[pass * 2 + 1];
    const double start = NowMs();
    FPDF_BITMAP bitmap = FPDFBitmap_Create(width, height, 0);
    if (!bitmap) break;
    FPDFBitmap_FillRect(bitmap, 0, 0, width, height, 0xFFFFFFFF);
    FPDF_RenderPageBitmap(bitmap, page, 0, 0, width, height, 0, FPDF_ANNOT | FPDF_LCD_TEXT);
    FPDFBitmap_Destroy(bitmap);
    ms = NowMs() - start;
  }
  std::printf("engine first render at %dx%d: %.1f ms\n", sizes[2], sizes[3], ms);
  FPDF_ClosePage(page);
  FPDF_CloseDocument(document);
  return 0;
}

void PrintMemory() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) return;
  const double mb = 1024.0 * 1024.0;
  std::printf("peak memory: working set %.1f MB, pagefile %.1f MB (now %.1f MB)\n",
              counters.PeakWorkingSetSize / mb, counters.PeakPagefileUsage / mb,
              counters.PagefileUsage / mb);
}

int Run(const Options& options) {
  FPDF_LIBRARY_CONFIG config{};
  config.version = 2;
  double start = NowMs();
  FPDF_InitLibraryWithConfig(&config);
  // The engine set up as the program sets it up.
  FPDF_SYSFONTINFO* systemFonts = FPDF_GetDefaultSystemFontInfo();
  if (systemFonts) FPDF_SetSystemFontInfo(systemFonts);
  std::printf("engine start: %.1f ms\n", NowMs() - start);

  start = NowMs();
  FPDF_DOCUMENT document = FPDF_LoadDocument(Utf8(options.file).c_str(), nullptr);
  const double load_ms = NowMs() - start;
  if (!document) {
    std::printf("load failed: error %lu\n", FPDF_GetLastError());
    FPDF_DestroyLibrary();
    FPDF_FreeDefaultSystemFontInfo(systemFonts);
    return 1;
  }
  const int page_count = FPDF_GetPageCount(document);
  std::printf("load: %.1f ms, %d pages\n", load_ms, page_count);
  PrintPageLoads(options.file);

  const int pages = std::min(options.pages, page_count);
  double first_total = 0, warm_total = 0;
  g_app.document = document;
  g_app.pageCount = page_count;
  for (int i = 0; i < pages; ++i) {
    start = NowMs();
    LoadPanePage(0, i);
    const double page_load = NowMs() - start;
    if (!g_app.panes[0].pdfPage) {
      std::printf("render page %d: page does not load\n", i + 1);
      continue;
    }
    double page_width = 0, page_height = 0;
    GetDisplayedPageSize(0, &page_width, &page_height);
    const float zoom =
        static_cast<float>(std::min(options.width / page_width, options.height / page_height));
    RenderLikeTheProgram(zoom);
    const double first = NowMs() - start;
    if (!g_app.panes[0].bitmap) {
      std::printf("render page %d: no bitmap\n", i + 1);
      continue;
    }
    std::vector<double> warm;
    for (int r = 0; r < options.repeat; ++r) {
      start = NowMs();
      RenderLikeTheProgram(zoom);
      warm.push_back(NowMs() - start);
    }
    const int width = g_app.panes[0].bitmapWidth, height = g_app.panes[0].bitmapHeight;
    const double warm_ms = Median(warm);
    first_total += first;
    warm_total += warm_ms;
    // "first" includes loading the page, which is also shown on its own.
    std::printf("render page %d %dx%d: first %.1f ms, warm %.1f ms (page load %.1f ms)\n", i + 1,
                width, height, first, warm_ms, page_load);
  }
  if (pages > 0) {
    double page_width = 0, page_height = 0;
    LoadPanePage(0, 0);
    GetDisplayedPageSize(0, &page_width, &page_height);
    PrintZoomStep(
        static_cast<float>(std::min(options.width / page_width, options.height / page_height)));
  }
  ReleasePaneBitmap(0);
  ClosePanePage(0);
  g_app.document = nullptr;
  g_app.pageCount = 0;
  if (pages > 0)
    std::printf("render %d pages: first %.1f ms, warm %.1f ms in all\n", pages, first_total,
                warm_total);

  std::u16string word;
  if (!options.word.empty())
    word.assign(options.word.begin(), options.word.end());
  else
    word = FindSearchWord(document, page_count);
  if (word.empty()) {
    std::printf("search: no word to look for\n");
  } else {
    // The program's own whole-document search, plain and regular expression.
    g_app.document = document;
    g_app.pageCount = page_count;
    UiSeamHandler quiet;
    quiet.messageBox = [](HWND, const wchar_t*, const wchar_t*, UINT) { return IDOK; };
    UiSeamHandler* previous = SetUiSeamHandler(&quiet);
    const std::wstring plain(word.begin(), word.end());
    const std::wstring pattern = options.regex.empty() ? plain : options.regex;
    // What a user does in the find bar: the first search of the document,
    // Enter again, an option toggled, then regular expressions.
    struct Step {
      const char* what;
      const std::wstring* query;
      bool regex;
      bool matchCase;
    };
    std::vector<Step> steps = {{"plain, first", &plain, false, false},
                               {"plain, again", &plain, false, false},
                               {"plain, match case", &plain, false, true},
                               {"regex", &pattern, true, false},
                               {"regex, again", &pattern, true, false}};
    if (!options.pathological.empty())
      steps = {{"plain, first", &plain, false, false},
               {"regex, pathological", &options.pathological, true, false}};
    double plainMs = 0;
    for (const Step& step : steps) {
      g_app.regexMode = step.regex;
      g_app.matchCase = step.matchCase;
      StallWatch stalls;
      start = NowMs();
      SearchWholeDocument(*step.query);
      const double ms = NowMs() - start;
      const double stall = stalls.Stop();
      if (plainMs == 0) plainMs = ms;
      std::printf(
          "search %s \"%s\" in %d pages: %zu hits%s%s, %.1f ms, %.2f x the first plain, longest "
          "UI stall %.1f ms\n",
          step.what, Utf8(*step.query).c_str(), page_count, g_app.searchHits.size(),
          g_app.hitsTruncated ? " (hit limit)" : "",
          g_app.regexTooComplex ? " (too complex)"
          : g_app.regexError    ? " (pattern refused)"
                                : "",
          ms, plainMs > 0 ? ms / plainMs : 0, stall);
    }
    g_app.regexMode = false;
    g_app.matchCase = false;
    if (options.pathological.empty()) {
      // The document opened again as the program opens it, its idle time,
      // then the first search.
      ClearFindResults();
      CloseEngineDocument(document);
      document = LoadPdfDocument(options.file.c_str());
      if (!document) return 1;
      g_app.document = document;
      start = NowMs();
      while (FillPageTexts(1)) {
      }
      const double fillMs = NowMs() - start;
      std::printf(
          "search idle fill of %d pages' texts: %.1f ms, at most one page between messages\n",
          page_count, fillMs);
      start = NowMs();
      SearchWholeDocument(plain);
      const double ms = NowMs() - start;
      std::printf(
          "search plain, first after the idle fill \"%s\" in %d pages: %zu hits, %.1f ms, "
          "%.2f x the first plain\n",
          Utf8(plain).c_str(), page_count, g_app.searchHits.size(), ms,
          plainMs > 0 ? ms / plainMs : 0);
    }
    ClearFindResults();
    SetUiSeamHandler(previous);
    ReleasePaneBitmap(0);
    ClosePanePage(0);
    g_app.document = nullptr;
    g_app.pageCount = 0;
  }

  FPDF_CloseDocument(document);
  PrintMemory();
  FPDF_DestroyLibrary();
  FPDF_FreeDefaultSystemFontInfo(systemFonts);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fputws(kUsage, stderr);
    return 2;
  }
  // The document operations reach the placed items as in the program.
  InstallPlacedItemHooks();
  if (options.binderTree) return RunBinderTreeBench();
  if (options.makeMarkupPages > 0)
    return MakeMarkupPdf(options.file, options.makeMarkupPages, options.markedEvery);
  if (options.markupSummary) return RunMarkupSummary(options.file);
  if (options.makeStampJpeg) return MakeStampJpeg(options.file);
  if (options.stamps) return RunStampFigures(options.file);
  if (options.shelfPages > 0) return RunShelfBenchmark(options.file, options.shelfPages);
  if (options.pageOpsPages > 0) return RunPageOpsBenchmark(options.file, options.pageOpsPages);
  if (options.engineFirst[2] > 0) return RunEngineFirstAtSize(options.file, options.engineFirst);
  if (options.makePlacedPages > 0)
    return MakePlacedItemsPdf(options.file, options.makePlacedPages, options.placedPerPage);
  if (options.openPlaced)
    return RunOpenWithPlacedItems(options.file, options.width, options.height);
  if (options.print) return RunPrintFigures(options.file);
  if (options.placedItems > 0)
    return RunPlacedItemsPaint(options.file, options.width, options.height, options.placedItems);
  if (options.makePages > 0 || options.makeFonts || options.makeRunsPages > 0) {
    const bool saved = WriteFileReplacing(options.file, options.makeFonts ? SystemFontsPdf()
                                                        : options.makeRunsPages > 0
                                                            ? RunsPdf(options.makeRunsPages)
                                                            : TextPdf(options.makePages));
    std::printf("wrote %ls: %s\n", options.file.c_str(), saved ? "ok" : "failed");
    return saved ? 0 : 1;
  }
  return Run(options);
}
