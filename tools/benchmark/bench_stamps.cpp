/*
 * Makes a large test photo, and measures what such a photo costs as a stamp: import, library load,
 * panel paints, resident memory and bytes in a saved PDF. The run works on the program's own
 * globals: it points g_app at a stamps folder beside the image, loads and releases the shared
 * stamp library several times, and moves the panel's scroll position. The order matters, because
 * each figure depends on which files, list and tiles the steps before it left behind.
 */
#include "tools/benchmark/bench_stamps.h"

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "annotations/placed_items.h"
#include "annotations/stamp_library.h"
#include "annotations/stamp_panel.h"
#include "document/app_state.h"
#include "fpdf_edit.h"
#include "fpdf_save.h"
#include "tools/benchmark/bench_support.h"

namespace {

// GDI+ for the life of the object.
struct GdiplusSession {
  GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    ok = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  }
  // Shuts down only what was started; GDI+ objects have to be gone by then.
  ~GdiplusSession() {
    if (ok) Gdiplus::GdiplusShutdown(token);
  }
  ULONG_PTR token = 0;
  bool ok = false;
};

bool SaveJpeg(Gdiplus::Bitmap& bitmap, const std::wstring& path) {
  UINT count = 0, size = 0;
  Gdiplus::GetImageEncodersSize(&count, &size);
  if (size == 0) return false;
  // The size is in bytes and covers more than count structures: the strings that MimeType and the
  // other members point to lie in the same buffer, so it must live as long as codecs is read.
  std::vector<BYTE> buffer(size);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (Gdiplus::GetImageEncoders(count, size, codecs) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i)
    if (std::wstring(codecs[i].MimeType) == L"image/jpeg")
      return bitmap.Save(path.c_str(), &codecs[i].Clsid, nullptr) == Gdiplus::Ok;
  return false;
}

// Paints the panel repeat times into a memory bitmap of width x height;
// returns the mean time of one paint.
double TimePanelPaint(int width, int height, int repeat) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would give a
  // monochrome one.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const double start = NowMs();
  for (int i = 0; i < repeat; ++i) PaintStampPanel(dc, RECT{0, 0, width, height});
  // GDI may batch calls; flushing makes the drawing finish before the clock is read.
  GdiFlush();
  const double each = (NowMs() - start) / repeat;
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return each;
}

size_t ResidentBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) return 0;
  return counters.WorkingSetSize;
}

// Deriving from FPDF_FILEWRITE lets CountBlock cast the pointer the engine hands it back to this
// type and reach the total.
struct CountingWrite : FPDF_FILEWRITE {
  long long bytes = 0;
};

int CountBlock(FPDF_FILEWRITE* write, const void*, unsigned long size) {
  static_cast<CountingWrite*>(write)->bytes += size;
  // A non-zero result tells the engine to go on; the data itself is dropped.
  return 1;
}

long long SavedSize(FPDF_DOCUMENT document) {
  CountingWrite write;
  write.version = 1;
  write.WriteBlock = CountBlock;
  // Without the incremental flag the whole document is written, so two sizes can be subtracted.
  if (!FPDF_SaveAsCopy(document, &write, FPDF_NO_INCREMENTAL)) return -1;
  return write.bytes;
}

// The bytes two placements of library entry index add to a saved one-page
// PDF; -1 when anything fails.
long long SavedBytesAddedByTwoPlacements(int32_t index) {
  BenchEngine engine;
  FPDF_DOCUMENT document = FPDF_CreateNewDocument();
  if (!document) return -1;
  FPDF_PAGE page = FPDFPage_New(document, 0, 612, 792);
  if (page) FPDF_ClosePage(page);
  // Taken before the items are written, as the page changes after that.
  const long long plain = SavedSize(document);
  g_app.placedItems.clear();
  g_app.placedItemsDocument = document;
  for (int i = 0; i < 2; ++i) {
    PlacedItem item;
    item.kind = PlacedItemStamp;
    item.libraryIndex = index;
    // The items lie side by side on the 612-point page: x runs from 72 to 272 and from 322 to 522.
    item.x = 72 + 250 * i;
    item.y = 300;
    item.width = 200;
    item.height = 150;
    g_app.placedItems[0].push_back(item);
  }
  const int written = WritePendingPlacedItems(document);
  const long long placed = SavedSize(document);
  // The globals are cleared before the document closes, so they do not keep a closed handle.
  g_app.placedItems.clear();
  g_app.placedItemsDocument = nullptr;
  FPDF_CloseDocument(document);
  if (written != 2 || plain < 0 || placed < 0) return -1;
  return placed - plain;
}

}  // namespace

int MakeStampJpeg(const std::wstring& path) {
  GdiplusSession gdiplus;
  if (!gdiplus.ok) return 1;
  bool saved = false;
  {
    Gdiplus::Bitmap bitmap(4000, 3000, PixelFormat24bppRGB);
    if (bitmap.GetLastStatus() == Gdiplus::Ok) {
      {
        // The inner block ends the Graphics before the bitmap is saved, so its drawing is
        // complete.
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        Gdiplus::Pen ink(Gdiplus::Color(255, 20, 30, 90), 24.0f);
        // The last stroke, i = 11, starts at x = 3380 and ends at 3770, still inside the
        // 4000-pixel width.
        for (int i = 0; i < 12; ++i)
          graphics.DrawBezier(&ink, 300 + i * 280, 2500, 800 + i * 250, 400, 1400 + i * 200, 2700,
                              1900 + i * 170, 600);
      }
      saved = SaveJpeg(bitmap, path);
    }
  }
  std::printf("wrote %ls: %s\n", path.c_str(), saved ? "ok" : "failed");
  return saved ? 0 : 1;
}

int RunStampFigures(const std::wstring& path) {
  GdiplusSession gdiplus;
  if (!gdiplus.ok) return 1;
  const size_t slash = path.find_last_of(L"\\/");
  const std::wstring folder =
      (slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1)) + L"Stamps\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  // wcscpy checks no length, so a longer path is refused first; 259 characters is the most that
  // passes.
  if (folder.size() >= MAX_PATH) return 1;
  wcscpy(g_app.stampsFolder, folder.c_str());
  g_app.stampPanelWidth = kDefaultStampPanelWidth;
  int result = 1;
  {
    double start = NowMs();
    const bool decoded = LoadImageFileAsArgb(path) != nullptr;
    const double decode = NowMs() - start;
    LoadStampLibrary();
    start = NowMs();
    const bool imported = ImportStampImage(path);
    const double import = NowMs() - start;
    std::printf("stamp import of a 12-megapixel JPEG: %.0f ms (decode alone %.0f ms)%s\n", import,
                decode, decoded && imported ? "" : " (failed)");
    if (imported) {
      const std::wstring first = GetStampLibrary().back().path;
      // The imported stamp counts as the first, so copies start at 2: a cap of 50 means 49 copies.
      for (int i = 2; i <= kMaxUserStamps; ++i)
        CopyFileW(first.c_str(), (folder + L"copy " + std::to_wstring(i) + L".png").c_str(), FALSE);
      DeleteFileW((folder + kStampListFileName).c_str());
      GenerateDateStampImage();
      // An empty list: the Date stamp alone.
      ReleaseStampLibrary();
      WriteStampList();
      start = NowMs();
      LoadStampLibrary();
      const double dateOnly = NowMs() - start;
      // The list now names the Date stamp only; the copies come without it.
      DeleteFileW((folder + kStampListFileName).c_str());
      ReleaseStampLibrary();
      // Read with the library released, as the base for the memory figure further down.
      const size_t residentBefore = ResidentBytes();
      start = NowMs();
      LoadStampLibrary();
      const double load = NowMs() - start;
      // A paint makes the tiles it has time for; the paints after it the
      // rest.
      const double first_paint = TimePanelPaint(180, 1000, 1);
      // TimePanelPaint returns a mean, so it is multiplied by 30 again to get elapsed time. A
      // first paint of 20 ms and a mean of 5 ms give 170 ms.
      const double filled = first_paint + TimePanelPaint(180, 1000, 30) * 30;
      const double warm = TimePanelPaint(180, 1000, 5);
      g_stampPanel.scrollY = 2000;
      const double scrolled = TimePanelPaint(180, 1000, 1);
      std::printf(
          "stamp panel with %zu stamps: library load %.0f ms (Date stamp alone %.0f ms), paint "
          "180 x 1000 first %.1f ms (every tile shown after %.0f ms of paints), warm %.1f ms, "
          "first scrolled %.1f ms\n",
          GetStampLibrary().size(), load, dateOnly, first_paint, filled, warm, scrolled);
      // Every stamp shown once: its tile and its display copy are made.
      for (StampLibraryEntry& entry : GetStampLibrary()) EnsureStampImage(entry);
      g_stampPanel.scrollY = 0;
      // Steps of 800 under a paint height of 1000 make neighbouring views overlap. The last of the
      // ten paints is at 7200; their times are ignored.
      for (int y = 0; y < 8000; y += 800) {
        g_stampPanel.scrollY = y;
        TimePanelPaint(180, 1000, 1);
      }
      const size_t residentAfter = ResidentBytes();
      const size_t count = GetStampLibrary().size();
      // The sizes are unsigned, so std::min turns a shrunken working set into 0 instead of a huge
      // number. Growth of 102 MB over 51 stamps prints as 2.00 MB.
      std::printf(
          "stamp memory: %.2f MB resident per stamp, every stamp shown (%zu stamps)\n",
          count ? static_cast<double>(residentAfter - std::min(residentAfter, residentBefore)) /
                      count / (1024.0 * 1024.0)
                : 0.0,
          count);
      // Needs the library still loaded, since the placed items refer to it by index.
      const long long added = SavedBytesAddedByTwoPlacements(1);
      std::printf("stamp placements: two of one imported photo add %.2f MB to the saved PDF\n",
                  added < 0 ? -1.0 : added / (1024.0 * 1024.0));
      // Success needs the Date stamp plus the full number of user stamps, 51 for a cap of 50, and
      // a placement figure that could be measured.
      result =
          GetStampLibrary().size() == static_cast<size_t>(kMaxUserStamps) + 1 && added >= 0 ? 0 : 1;
    }
    // Also reached when the import failed, and done while the GDI+ session is still open.
    ReleaseStampLibrary();
  }
  return result;
}
