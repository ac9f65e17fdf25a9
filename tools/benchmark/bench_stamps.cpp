/*
 * Draws a large JPEG to serve as a stamp, and times importing it, loading a full stamp library and
 * painting the stamp panel. The figures run imports the picture once, copies the resulting file
 * until the user limit is reached, then reloads the library from its folder. The panel is painted
 * into a memory bitmap, first once and then repeatedly, at two scroll positions. Library, panel
 * width and scroll position are global state, and a GdiplusSession has to outlive every GDI+
 * object used.
 */
#include "tools/benchmark/bench_stamps.h"

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "annotations/stamp_library.h"
#include "annotations/stamp_panel.h"
#include "document/app_state.h"
#include "tools/benchmark/bench_support.h"

namespace {

// GDI+ for the life of the object.
struct GdiplusSession {
  GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    // The result is kept because shutdown may follow only a successful start, and callers test it
    // before drawing.
    ok = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  }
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
  // The size is in bytes and exceeds count times the structure, since the strings the entries
  // point to lie in the same buffer. The buffer must therefore live until the encoder has been
  // used.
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
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const double start = NowMs();
  // Making the bitmap and DC is left out of the time, while the flush after the loop is counted.
  // The total is divided by repeat, which must be above zero.
  for (int i = 0; i < repeat; ++i) PaintStampPanel(dc, RECT{0, 0, width, height});
  GdiFlush();
  const double each = (NowMs() - start) / repeat;
  // A bitmap cannot be deleted while it is selected, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return each;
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
        // The inner block ends the Graphics object before the bitmap is saved, so that drawing is
        // finished by then.
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        Gdiplus::Pen ink(Gdiplus::Color(255, 20, 30, 90), 24.0f);
        // The curves start from x 300 to 3380 and end from 1900 to 3770, so both ends stay within
        // the 4000 pixels.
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
  // wcscpy checks no length, so this test sets the limit: at most 259 characters, and the
  // terminator makes 260.
  if (folder.size() >= MAX_PATH) return 1;
  wcscpy(g_app.stampsFolder, folder.c_str());
  g_app.stampPanelWidth = kDefaultStampPanelWidth;
  int result = 1;
  {
    double start = NowMs();
    // Decoding is timed by itself first, to show how much of the import it accounts for. The
    // library is loaded between the two measurements and counts in neither.
    const bool decoded = LoadImageFileAsArgb(path) != nullptr;
    const double decode = NowMs() - start;
    LoadStampLibrary();
    start = NowMs();
    const bool imported = ImportStampImage(path);
    const double import = NowMs() - start;
    std::printf("stamp import of a 12-megapixel JPEG: %.0f ms (decode alone %.0f ms)%s\n", import,
                decode, decoded && imported ? "" : " (failed)");
    if (imported) {
      // The path is copied out because the library is loaded again below, which may replace its
      // entries.
      const std::wstring first = GetStampLibrary().back().path;
      // Counting starts at 2 because the imported stamp is the first, so the folder ends up with
      // kMaxUserStamps pictures.
      for (int i = 2; i <= kMaxUserStamps; ++i)
        CopyFileW(first.c_str(), (folder + L"copy " + std::to_wstring(i) + L".png").c_str(), FALSE);
      DeleteFileW((folder + kStampListFileName).c_str());
      GenerateDateStampImage();
      start = NowMs();
      LoadStampLibrary();
      const double load = NowMs() - start;
      // A single paint straight after the reload shows the cold cost; the next call averages five
      // more at the same position.
      const double first_paint = TimePanelPaint(180, 1000, 1);
      const double warm = TimePanelPaint(180, 1000, 5);
      g_stampPanel.scrollY = 2000;
      const double scrolled = TimePanelPaint(180, 1000, 5);
      std::printf(
          "stamp panel with %zu stamps: library load %.0f ms, paint 180 x 1000 first %.1f ms, "
          "warm %.1f ms, scrolled %.1f ms\n",
          GetStampLibrary().size(), load, first_paint, warm, scrolled);
      // Success needs the full number of user stamps and one more, so a copy that failed or was
      // not picked up shows here.
      result = GetStampLibrary().size() == static_cast<size_t>(kMaxUserStamps) + 1 ? 0 : 1;
    }
    // Runs after a failed import too, and before the session's destructor shuts GDI+ down.
    ReleaseStampLibrary();
  }
  return result;
}
