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

#include "document/app_state.h"
#include "document/atomic_write.h"
#include "common/ui_seam.h"
#include "document/document_access.h"
#include "document/save_document.h"
#include "fpdf_edit.h"
#include "fpdf_text.h"
#include "fpdfview.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"
#include "view/search.h"

namespace {

struct Options {
  std::wstring file;
  int width = 1000;
  int height = 1300;
  int pages = 10;
  int repeat = 3;
  std::wstring word;   // empty: the first word of 4 letters or more in the document
  std::wstring regex;  // empty: the word itself as a pattern
  int makePages = 0;   // --make-text-pdf: pages of the document to write
};

const wchar_t kUsage[] =
    L"usage: brimvale-bench FILE.pdf [--width W --height H] [--pages N] [--repeat R] "
    L"[--word WORD] [--regex PATTERN]\n"
    L"       brimvale-bench OUT.pdf --make-text-pdf PAGES\n";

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
    } else if (arg == L"--make-text-pdf") {
      if (!number(&options->makePages)) return false;
    } else if (arg.starts_with(L"--") || !options->file.empty()) {
      return false;
    } else {
      options->file = arg;
    }
  }
  return !options->file.empty();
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
double NowMs() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * 1000.0 / frequency;
}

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
  std::printf("engine start: %.1f ms\n", NowMs() - start);

  start = NowMs();
  FPDF_DOCUMENT document = FPDF_LoadDocument(Utf8(options.file).c_str(), nullptr);
  const double load_ms = NowMs() - start;
  if (!document) {
    std::printf("load failed: error %lu\n", FPDF_GetLastError());
    FPDF_DestroyLibrary();
    return 1;
  }
  const int page_count = FPDF_GetPageCount(document);
  std::printf("load: %.1f ms, %d pages\n", load_ms, page_count);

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
    for (bool regex : {false, true}) {
      g_app.regexMode = regex;
      start = NowMs();
      SearchWholeDocument(regex ? pattern : plain);
      const double ms = NowMs() - start;
      std::printf("search %s \"%s\" in %d pages: %zu hits%s, %.1f ms\n", regex ? "regex" : "plain",
                  Utf8(regex ? pattern : plain).c_str(), page_count, g_app.searchHits.size(),
                  g_app.hitsTruncated ? " (hit limit)" : "", ms);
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
  return 0;
}

// Writes a document of pages Letter pages of running text in Times-Roman.
int MakeTextPdf(const std::wstring& path, int pages) {
  FPDF_LIBRARY_CONFIG config{};
  config.version = 2;
  FPDF_InitLibraryWithConfig(&config);
  FPDF_DOCUMENT document = FPDF_CreateNewDocument();
  const wchar_t* words[] = {L"harbour", L"lighthouse", L"the",     L"keeper", L"walked",
                            L"along",   L"a",          L"shore",   L"of",     L"grey",
                            L"stones",  L"and",        L"morning", L"tide"};
  unsigned seed = 12345;
  for (int p = 0; p < pages; ++p) {
    FPDF_PAGE page = FPDFPage_New(document, p, 612, 792);
    for (int line = 0; line < 48; ++line) {
      std::wstring text;
      while (text.size() < 90) {
        seed = seed * 1103515245 + 12345;
        text += words[(seed >> 16) % (sizeof(words) / sizeof(words[0]))];
        text += L' ';
      }
      FPDF_PAGEOBJECT object = FPDFPageObj_NewTextObj(document, "Times-Roman", 10);
      std::u16string units(text.begin(), text.end());
      FPDFText_SetText(object, reinterpret_cast<FPDF_WIDESTRING>(units.c_str()));
      FPDFPageObj_Transform(object, 1, 0, 0, 1, 54, 740 - line * 14.5);
      FPDFPage_InsertObject(page, object);
    }
    FPDFPage_GenerateContent(page);
    FPDF_ClosePage(page);
  }
  const bool saved = SaveDocumentCopy(document, path.c_str());
  FPDF_CloseDocument(document);
  FPDF_DestroyLibrary();
  std::printf("wrote %d pages: %s\n", pages, saved ? "ok" : "failed");
  return saved ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fputws(kUsage, stderr);
    return 2;
  }
  if (options.makePages > 0) return MakeTextPdf(options.file, options.makePages);
  return Run(options);
}
