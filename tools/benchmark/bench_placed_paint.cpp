/*
 * Compares the cost of painting a pane with and without pending items, and sets the engine's
 * render of the same page beside them. The page is loaded and laid out once in pane 0, rendered
 * repeatedly, then painted into a memory bitmap, first bare and then with items added to g_app.
 * Figures are medians, so one slow round does not move them much. Libraries is the first local of
 * the run, so the engine and GDI+ outlast the items, bitmaps and document that depend on them.
 */
#include "tools/benchmark/bench_placed_paint.h"

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "annotations/placing.h"
#include "common/scoped_win32.h"
#include "document/app_state.h"
#include "document/document_access.h"
#include "fpdf_sysfontinfo.h"
#include "fpdfview.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"
#include "tools/benchmark/bench_support.h"

namespace {

// An odd number, so that the median is a measured value: the eighth of 15 once sorted.
constexpr int kRounds = 15;

// Sorts its own copy, leaving the caller's order alone. The list must not be empty; with an even
// count the upper of the two middle values is returned, so 1, 2, 3, 4 gives 3.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The engine and GDI+ as the program sets them up; released by the
// destructor.
struct Libraries {
  Libraries() {
    FPDF_LIBRARY_CONFIG config{};
    config.version = 2;
    FPDF_InitLibraryWithConfig(&config);
    fonts = FPDF_GetDefaultSystemFontInfo();
    if (fonts) FPDF_SetSystemFontInfo(fonts);
    Gdiplus::GdiplusStartupInput input;
    // Zero marks a failed start. The destructor and the caller both test for it.
    if (Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr) != Gdiplus::Ok) gdiplus = 0;
  }
  ~Libraries() {
    if (gdiplus) Gdiplus::GdiplusShutdown(gdiplus);
    // The engine may use the font table until it is destroyed, so the table is freed after it.
    FPDF_DestroyLibrary();
    if (fonts) FPDF_FreeDefaultSystemFontInfo(fonts);
  }
  FPDF_SYSFONTINFO* fonts = nullptr;
  ULONG_PTR gdiplus = 0;
};

// count items spread over the page: stamps with a picture of their own,
// turned a little each, and text drops placed as a click places them.
void PlaceItems(int count, double pageWidth, double pageHeight) {
  // The stamps share this one bitmap, and the last item to be cleared frees it. That must happen
  // while GDI+ is still running.
  auto picture = std::make_shared<Gdiplus::Bitmap>(300, 120, PixelFormat32bppARGB);
  {
    Gdiplus::Graphics graphics(picture.get());
    graphics.Clear(Gdiplus::Color(200, 180, 30, 30));
  }
  for (int i = 0; i < count; ++i) {
    // Seven columns and eight rows span 10% to 90% of the page. Item 10 falls in column 3 of row
    // 1, at half the width and about 21% of the height. Item 56 lands on item 0 again, so larger
    // counts pile up.
    const double x = pageWidth * (0.1 + 0.8 * (i % 7) / 6.0);
    const double y = pageHeight * (0.1 + 0.8 * (i / 7 % 8) / 7.0);
    if (i % 2 == 0) {
      PlacedItem stamp;
      stamp.kind = PlacedItemStamp;
      stamp.libraryIndex = -1;
      stamp.image = picture;
      // 90 by 36 keeps the picture's proportions of 300 by 120, and half of each is taken off
      // below to centre the stamp on the point.
      stamp.width = 90;
      stamp.height = 36;
      stamp.x = x - 45;
      stamp.y = y - 18;
      stamp.angle = 0.1 * (i % 5);
      g_app.placedItems[0].push_back(stamp);
    } else {
      PlaceTextDropAtPoint(0, x, y, L"Placed text " + std::to_wstring(i), 14, i % 6, i % 8, i % 4);
    }
  }
}

double MedianPaintMs(HDC dc, const RECT& rect) {
  std::vector<double> times;
  for (int round = 0; round < kRounds; ++round) {
    const double start = NowMs();
    PaintPane(dc, 0, rect);
    // GDI may queue drawing calls; flushing makes the round include their work.
    GdiFlush();
    times.push_back(NowMs() - start);
  }
  return Median(times);
}

}  // namespace

int RunPlacedItemsPaint(const std::wstring& path, int width, int height, int count) {
  Libraries libraries;
  if (!libraries.gdiplus) return 1;
  FPDF_DOCUMENT document = LoadPdfDocument(path.c_str());
  if (!document) {
    std::fprintf(stderr, "cannot open the document\n");
    return 1;
  }
  g_app.document = document;
  g_app.pageCount = FPDF_GetPageCount(document);
  g_app.paneAreaSize = SIZE{width, height};
  g_app.viewMode = ViewSinglePage;
  LoadPanePage(0, 0);
  if (!g_app.panes[0].pdfPage) {
    std::fprintf(stderr, "cannot load page 1\n");
    return 1;
  }
  LayoutPaneForZoomMode(0, false, 0);
  std::vector<double> renders;
  for (int round = 0; round < kRounds; ++round) {
    const double start = NowMs();
    RenderPanePage(0);
    renders.push_back(NowMs() - start);
  }
  RECT rect;
  GetPaneRect(&rect, 0);
  int result = 1;
  {
    ScopedWindowDC screen;
    ScopedDC target(screen.get());
    // The bitmap is made from the screen's DC, because a new memory DC holds a monochrome one and
    // would give a monochrome surface.
    ScopedGdiObject surface(CreateCompatibleBitmap(screen.get(), width, height));
    if (target.get() && surface) {
      ScopedSelect selectSurface(target.get(), surface.get());
      // The bare page has to be measured first, since the items stay in g_app once placed.
      const double plain = MedianPaintMs(target.get(), rect);
      g_app.placedItemsDocument = document;
      double pageWidth = 0, pageHeight = 0;
      GetDisplayedPageSize(0, &pageWidth, &pageHeight);
      PlaceItems(count, pageWidth, pageHeight);
      const double withItems = MedianPaintMs(target.get(), rect);
      std::printf(
          "placed items, page 1 %dx%d: paint with %d pending items %.1f ms, without %.1f ms; "
          "reference: engine render of the page %.1f ms\n",
          g_app.panes[0].bitmapWidth, g_app.panes[0].bitmapHeight, count, withItems, plain,
          Median(renders));
      result = 0;
    }
  }
  g_app.placedItems.clear();
  g_app.placedItemsDocument = nullptr;
  ReleasePaneBitmap(0);
  ClosePanePage(0);
  CloseEngineDocument(document);
  g_app.document = nullptr;
  return result;
}
