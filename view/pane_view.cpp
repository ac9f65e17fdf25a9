/*
 * Turns pages into pictures in three steps that have to run in order: load the page, lay it out,
 * render it at the zoom in g_app.panes. PaintPane only composes what is already there, so a new
 * page, zoom or rotation shows after RenderPanePage has run and the pane is painted again.
 * GoToPage and SetViewMode drive those steps for one or both panes and then refresh title, status
 * bar and frame. In Book mode pane 0 leads and pane 1 follows with the next page. Painting also
 * records where an empty pane's hint was drawn, and OpenFromEmptyPaneHint tests clicks against
 * that record.
 */
#include "view/pane_view.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <cwchar>
#include <utility>

#include "annotations/placing.h"
#include "annotations/tool_windows.h"
#include "common/frame_refresh.h"
#include "common/scoped_engine.h"
#include "common/scoped_win32.h"
#include "document/app_state.h"
#include "document/document_access.h"
#include "document/file_names.h"
#include "document/open_document.h"
#include "document/page_rotations.h"
#include "document/slot_moves.h"
#include "fpdfview.h"
#include "settings/settings.h"
#include "view/links_history.h"
#include "view/nav_tree.h"
#include "view/pane_geometry.h"
#include "view/search.h"
#include "view/text_selection.h"

// The saved flag says whether the copy is current: SaveBookModeView sets it and
// RestoreBookModeView clears it.
BookModeSavedView g_bookModeSavedView;

namespace {

// A pane's DIB section is made this much larger than its first page each
// way (unless that passes kMaxRoomyBitmapBytes), so that a zoom step in
// draws into it again; a page that needs less than 1 / kMaxBitmapWaste of
// it gets a new one.
constexpr int kBitmapRoomPercent = 125;
// At 4 bytes a pixel, a 3000 x 3000 page gets its room (3750 x 3750 takes 56,250,000 bytes), while
// a 4000 x 4000 page would need 100,000,000 and is made at its exact size.
constexpr size_t kMaxRoomyBitmapBytes = size_t{64} << 20;
constexpr int64_t kMaxBitmapWaste = 3;

// True when the DIB section (32-bit, top-down: the pane's bitmaps are made
// so) holds a width x height page without wasting most of itself.
bool BitmapRoomFits(const DIBSECTION& section, int width, int height) {
  // A 1000 x 1000 page gets a 1250 x 1250 section of 1,562,500 pixels. A 750 x 750 page still
  // reuses it (3 x 562,500 = 1,687,500), a 700 x 700 page does not (3 x 490,000 = 1,470,000). The
  // products are 64-bit because two large int sides can overflow int.
  const BITMAP& dib = section.dsBm;
  if (dib.bmBitsPixel != 32 || dib.bmWidth < width || dib.bmHeight < height) return false;
  return int64_t{dib.bmWidth} * dib.bmHeight <= kMaxBitmapWaste * int64_t{width} * height;
}

// Makes pane's DIB section for a width x height page, with room, and fills
// section from it; false when it cannot be made.
bool NewPaneBitmap(int pane, int width, int height, DIBSECTION& section) {
  // The old handle in state.bitmap is overwritten, not freed, so the caller has to release it
  // first.
  PaneState& state = g_app.panes[pane];
  int roomWidth = static_cast<int>(int64_t{width} * kBitmapRoomPercent / 100);
  int roomHeight = static_cast<int>(int64_t{height} * kBitmapRoomPercent / 100);
  if (uint64_t{4} * static_cast<uint64_t>(roomWidth) * static_cast<uint64_t>(roomHeight) >
      kMaxRoomyBitmapBytes) {
    roomWidth = width;
    roomHeight = height;
  }
  // The first try asks for the roomy size and the second for the bare page, so short memory costs
  // the room before it costs the picture.
  for (const bool room : {true, false}) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = room ? roomWidth : width;
    info.bmiHeader.biHeight = -(room ? roomHeight : height);  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    ScopedGdiObject dib;
    {
      ScopedWindowDC screen;
      dib.reset(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
    }
    if (!dib || !pixels) continue;
    // The caller copies pixels through the address and row stride that this fills in, so a section
    // that cannot be described counts as a failed try.
    if (GetObjectW(dib.get(), sizeof(section), &section) != sizeof(section)) continue;
    // Ownership passes to the pane only here; on each earlier continue the scoped object still
    // holds the handle and frees it.
    state.bitmap = static_cast<HBITMAP>(dib.release());
    return true;
  }
  return false;
}

constexpr COLORREF kPaneBackground = RGB(70, 70, 70);
constexpr COLORREF kPageShadow = RGB(30, 30, 30);
constexpr int kShadowOffset = 4;
constexpr COLORREF kHintColor = RGB(120, 200, 255);
constexpr COLORREF kActiveFrameColor = RGB(80, 140, 220);
// DrawActiveFrame covers pixels 1 to 3 from each edge, so content clipped at 4 never lies under
// the frame. kActiveTextPad is this inset on both sides together.
constexpr int kActiveInset = 4;
constexpr int kActiveTextPad = 8;
constexpr UINT kHintFormat = DT_SINGLELINE | DT_NOPREFIX;
constexpr COLORREF kCrosshairColor = RGB(40, 40, 40);
constexpr int kCrosshairArm = 6;
constexpr int kTextDropPreviewAlpha = 160;
constexpr double kHalfPi = 1.57079632679489661923;

constexpr wchar_t kSecondDocumentHint[] = L"Open a PDF here, or drag a file in";
constexpr wchar_t kEmptyPaneHint[] =
    L"Open a PDF with  File \u203A Open\u2026  or drag a file here";

bool IsBook() { return g_app.viewMode == ViewBook; }

void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
  ScopedGdiObject brush(CreateSolidBrush(color));
  FillRect(dc, &rect, static_cast<HBRUSH>(brush.get()));
}

void ClipTo(HDC dc, int left, int top, int right, int bottom) {
  ScopedGdiObject region(CreateRectRgn(left, top, right, bottom));
  // The dc keeps its own copy of the region, so the local one may be deleted on return.
  SelectClipRgn(dc, static_cast<HRGN>(region.get()));
}

// A page length in pixels at the pane's zoom: truncated, at least 1.
// Zero when it cannot be a bitmap dimension.
int ScaledLength(float zoom, double points) {
  // For example 1.5 x 595.3 = 892.95 gives 892. The negated comparison also turns NaN into 0, and
  // the bound keeps width * 4 within int for the stride check in RenderPanePage.
  const double pixels = std::trunc(static_cast<double>(zoom) * points);
  if (!(pixels < INT_MAX / 4)) return 0;
  return pixels < 1 ? 1 : static_cast<int>(pixels);
}

// The system menu font, a third larger, underlined.
HFONT CreateHintFont() {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof(metrics);
  LOGFONTW font = {};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
    font = metrics.lfMenuFont;
  // Works for either sign of lfHeight: -12 becomes -16. If the metrics could not be read the
  // height stays 0, which asks GDI for its default size.
  font.lfHeight = font.lfHeight * 4 / 3;
  font.lfUnderline = TRUE;
  return CreateFontIndirectW(&font);
}

// Draws the empty pane's hint centred in a W x H pane and returns where it
// went, in pane pixels.
RECT DrawEmptyPaneHint(HDC dc, int pane, int width, int height, int inset, int textPad) {
  const wchar_t* text =
      (pane == 1 && g_app.viewMode == ViewTwoDocuments) ? kSecondDocumentHint : kEmptyPaneHint;
  ScopedGdiObject font(CreateHintFont());
  // The font must be selected before the DT_CALCRECT pass, or the text would be measured in
  // another font and the click area would not match it. It is declared before selectFont so that
  // it is destroyed after it.
  ScopedSelect selectFont(dc, font.get());
  SetTextColor(dc, kHintColor);
  SetBkMode(dc, TRANSPARENT);
  RECT measure = {0, 0, width - textPad, 0};
  DrawTextW(dc, text, -1, &measure, kHintFormat | DT_CALCRECT);
  const int textWidth = measure.right - measure.left;
  const int textHeight = measure.bottom - measure.top;
  // With the active inset of 4 and pad of 8, a 200 pixel text in a 600 pixel pane starts at 4 +
  // (600 - 8 - 200) / 2 = 200, the same place as without a frame, so the hint does not jump when
  // the pane becomes active.
  const int left = inset + (width - textPad - textWidth) / 2;
  const int top = inset + (height - textPad - textHeight) / 2;
  RECT place = {left, top, left + textWidth, top + textHeight};
  DrawTextW(dc, text, -1, &place, kHintFormat);
  return place;
}

void DrawPageBitmap(HDC dc, const PaneState& state) {
  const int x = static_cast<int>(state.panX);
  const int y = static_cast<int>(state.panY);
  // Filled at full page size and then covered by the page, which leaves a 4 pixel strip at the
  // right and bottom.
  FillSolid(dc,
            RECT{x + kShadowOffset, y + kShadowOffset, x + state.bitmapWidth + kShadowOffset,
                 y + state.bitmapHeight + kShadowOffset},
            kPageShadow);
  ScopedDC source(dc);
  if (!source.get()) return;
  ScopedSelect selectBitmap(source.get(), state.bitmap);
  // Copies the page's size, not the section's: a roomy or reused section holds stale or unset
  // pixels beyond bitmapWidth and bitmapHeight.
  BitBlt(dc, x, y, state.bitmapWidth, state.bitmapHeight, source.get(), 0, 0, SRCCOPY);
}

// The next text drop, translucent under the pointer, and a small cross on
// the point where its baseline will start.
void DrawPendingTextDrop(HDC dc, int pane, const RECT& rect) {
  const PaneState& state = g_app.panes[pane];
  // GetKeyState is negative while the key is down, so holding Shift hides the preview.
  if (pane != 0 || !state.pdfPage || !g_addTextDialog.window || !g_textDropPreview.shown ||
      GetKeyState(VK_SHIFT) < 0 || g_pendingTextDropText.empty())
    return;
  // The preview position is moved from client coordinates into those of the off-screen buffer,
  // whose origin is the pane's corner.
  const int x = g_textDropPreview.position.x - rect.left;
  const int y = g_textDropPreview.position.y - rect.top;
  DrawTextDropPreview(dc, x, y, g_pendingTextDropText, g_settings.textSizePt,
                      g_settings.textFontIndex, g_settings.textColorIndex, state.zoom,
                      g_textDropPreview.extraQuarterTurns * kHalfPi, kTextDropPreviewAlpha);
  ScopedGdiObject pen(CreatePen(PS_SOLID, 1, kCrosshairColor));
  ScopedSelect selectPen(dc, pen.get());
  MoveToEx(dc, x - kCrosshairArm, y, nullptr);
  // LineTo leaves out its end point, so the bar runs from x - 6 to x + 5.
  LineTo(dc, x + kCrosshairArm, y);
  MoveToEx(dc, x, y - kCrosshairArm, nullptr);
  LineTo(dc, x, y + kCrosshairArm);
}

void DrawActiveFrame(HDC dc, int width, int height) {
  FillSolid(dc, RECT{1, 1, width - 1, 4}, kActiveFrameColor);
  FillSolid(dc, RECT{1, height - 4, width - 1, height - 1}, kActiveFrameColor);
  // The side bars start and stop at 4 because the top and bottom bars already fill the corners.
  FillSolid(dc, RECT{1, 4, 4, height - 4}, kActiveFrameColor);
  FillSolid(dc, RECT{width - 4, 4, width - 1, height - 4}, kActiveFrameColor);
}

// Loads page unless the pane already shows it, then lays it out and renders.
void ShowPaneOnPage(int pane, int page, bool alignBottom) {
  PaneState& state = g_app.panes[pane];
  // Layout and render run even when the page is already loaded, since the zoom mode or alignment
  // may differ. If no page is loaded after this, RenderPanePage drops the old bitmap.
  if (state.currentPage != page || !state.pdfPage) LoadPanePage(pane, page);
  LayoutPaneForZoomMode(pane, alignBottom, 0);
  RenderPanePage(pane);
}

void ClearPaneOfPage(int pane) {
  ReleasePaneBitmap(pane);
  ClosePanePage(pane);
}

void SetBothZoomModes(ZoomMode mode) {
  g_app.panes[0].zoomMode = mode;
  g_app.panes[1].zoomMode = mode;
}

void RestoreBookModeView() {
  for (int pane = 0; pane < 2; ++pane) {
    PaneState& state = g_app.panes[pane];
    state.zoom = g_bookModeSavedView.zoom[pane];
    state.panX = g_bookModeSavedView.panX[pane];
    state.panY = g_bookModeSavedView.panY[pane];
    state.zoomMode = static_cast<ZoomMode>(g_bookModeSavedView.zoomMode[pane]);
  }
  // Marks the copy as used, so that the next entry into Book mode saves the view afresh.
  g_bookModeSavedView.saved = false;
}

void ShowSinglePage() {
  PaneState& first = g_app.panes[0];
  if (!first.pdfPage) LoadPanePage(0, first.currentPage);
  if (!first.pdfPage) return;
  LayoutPaneForZoomMode(0, 0, 0);
  RenderPanePage(0);
}

void ShowBookSpread() {
  if (g_settings.bookRevertToFit) {
    // Must come before the zoom modes are overwritten, or Fit Page itself would be saved. A copy
    // that is still waiting to be restored is kept.
    if (!g_bookModeSavedView.saved) SaveBookModeView();
    SetBothZoomModes(ZoomFitPage);
  }
  const int count = g_app.pageCount;
  // The left page stops at the last but one so that a right page exists: with 10 pages and page
  // index 9 current, the spread is 8 and 9. A single page gives left 0 and an empty pane 1.
  int left = count - 2 > 0 ? count - 2 : 0;
  if (g_app.panes[0].currentPage < left) left = g_app.panes[0].currentPage;
  const int right = left + 1 < count - 1 ? left + 1 : count - 1;
  ShowPaneOnPage(0, left, 0);
  if (count > 1)
    ShowPaneOnPage(1, right, 0);
  else
    ClearPaneOfPage(1);
}

}  // namespace

namespace {
int g_renderCount = 0;
}  // namespace

int GetPaneRenderCountForTesting() { return g_renderCount; }

// Every early return leaves the pane without a bitmap, so a failed render never shows the previous
// page or zoom as if it were the current one.
void RenderPanePage(int pane) {
  PaneState& state = g_app.panes[pane];
  if (!state.pdfPage) {
    ReleasePaneBitmap(pane);
    return;
  }
  double pageWidth = 0;
  double pageHeight = 0;
  GetDisplayedPageSize(pane, &pageWidth, &pageHeight);
  const int width = ScaledLength(state.zoom, pageWidth);
  const int height = ScaledLength(state.zoom, pageHeight);
  if (width == 0 || height == 0) {
    ReleasePaneBitmap(pane);
    return;
  }

  // The engine draws into a bitmap in its own memory, which costs no copy
  // in or out around the fill and the render; its rows are then copied
  // once into the pane's DIB section.
  ScopedBitmap target(FPDFBitmap_Create(width, height, 0));
  void* rendered = target ? FPDFBitmap_GetBuffer(target.get()) : nullptr;
  const int renderedStride = target ? FPDFBitmap_GetStride(target.get()) : 0;
  if (!rendered || renderedStride < width * 4) {
    ReleasePaneBitmap(pane);
    return;
  }
  // A page draws only its own marks, so the white paper has to be laid down first.
  FPDFBitmap_FillRect(target.get(), 0, 0, width, height, 0xFFFFFFFF);
  // The page's own /Rotate is applied by the engine.
  const int rotation = ((GetPendingPageRotation(pane) + state.viewRotation) % 4 + 4) % 4;
  FPDF_RenderPageBitmap(target.get(), state.pdfPage, 0, 0, width, height, rotation,
                        FPDF_ANNOT | FPDF_LCD_TEXT);
  // Counts engine renders only; calls that returned earlier for want of a page, a size or a buffer
  // are not included.
  ++g_renderCount;
  // The engine's memory may have moved during the render.
  rendered = FPDFBitmap_GetBuffer(target.get());
  if (!rendered) {
    ReleasePaneBitmap(pane);
    return;
  }

  // A DIB section that holds the new size is drawn over again: its memory
  // is already the process's, where a new one costs a first write into
  // fresh pages. A new one has room for the next zoom step in.
  DIBSECTION section = {};
  // GetObjectW returns the full DIBSECTION size only for a DIB section. The order matters: section
  // is zero until that call has filled it, and the later tests read it.
  const bool reuse = state.bitmap &&
                     GetObjectW(state.bitmap, sizeof(section), &section) == sizeof(section) &&
                     section.dsBm.bmBits && BitmapRoomFits(section, width, height);
  if (reuse) {
    // GDI may still hold batched calls that use this section; they have to finish before its
    // memory is written directly.
    GdiFlush();
  } else {
    ReleasePaneBitmap(pane);
    if (!NewPaneBitmap(pane, width, height, section)) return;
  }
  state.bitmapWidth = width;
  state.bitmapHeight = height;
  const size_t row = static_cast<size_t>(width) * 4;
  const size_t toStride = static_cast<size_t>(section.dsBm.bmWidthBytes);
  const uint8_t* from = static_cast<const uint8_t*>(rendered);
  uint8_t* to = static_cast<uint8_t*>(section.dsBm.bmBits);
  // One copy is possible only when neither side pads its rows. A 1000 pixel page in a 1250 pixel
  // section has rows of 4000 bytes at a stride of 5000, so it goes row by row.
  if (static_cast<size_t>(renderedStride) == row && toStride == row) {
    std::memcpy(to, from, row * static_cast<size_t>(height));
  } else {
    for (int y = 0; y < height; ++y)
      std::memcpy(to + toStride * y, from + static_cast<size_t>(renderedStride) * y, row);
  }
}

void PaintPane(HDC dc, int pane, const RECT& rect) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width < 1 || height < 1 || pane < 0 || pane > 1) return;
  // The buffer's origin is the pane's corner, which is why the overlay calls below are given rect
  // to convert from client coordinates.
  ScopedDC buffer(dc);
  ScopedGdiObject bitmap(CreateCompatibleBitmap(dc, width, height));
  if (!buffer.get() || !bitmap.get()) return;
  ScopedSelect selectBitmap(buffer.get(), bitmap.get());
  HDC out = buffer.get();

  const PaneState& state = g_app.panes[pane];
  const bool active = g_app.viewMode != ViewSinglePage && pane == g_app.activePane;
  const int inset = active ? kActiveInset : 0;
  const int textPad = active ? kActiveTextPad : 0;
  FillSolid(out, RECT{0, 0, width, height}, kPaneBackground);
  ClipTo(out, inset, inset, width - inset, height - inset);

  // Rewritten by each paint that gets this far. It is emptied whenever no hint is drawn, so that a
  // click on a page cannot match an old hint.
  RECT& openRect = g_app.emptyPaneOpenRects[pane];
  if (state.bitmap) {
    openRect = RECT{};
    DrawPageBitmap(out, state);
  } else if (GetPaneDocument(pane)) {
    openRect = RECT{};
  } else {
    openRect = DrawEmptyPaneHint(out, pane, width, height, inset, textPad);
    OffsetRect(&openRect, rect.left, rect.top);
  }

  if (g_app.viewMode == ViewSinglePage) {
    DrawPlacedItems(out, pane, rect);
    DrawPendingTextDrop(out, pane, rect);
  }
  DrawSearchHits(out, pane, rect);
  DrawTextSelection(out, pane, rect);

  if (active) {
    // The clip has to go first, because the frame lies wholly in the border that it cuts off.
    SelectClipRgn(out, nullptr);
    DrawActiveFrame(out, width, height);
  }
  BitBlt(dc, rect.left, rect.top, width, height, out, 0, 0, SRCCOPY);
}

bool OpenFromEmptyPaneHint(POINT client) {
  const int pane = HitTestPaneAtX(client.x);
  if (pane < 0) return false;
  const RECT& hint = g_app.emptyPaneOpenRects[pane];
  // An emptied rectangle means that the last paint drew no hint here.
  if (hint.left >= hint.right || !PtInRect(&hint, client)) return false;
  OpenFilesWithDialog(pane);
  return true;
}

void GoToPage(int pane, int page, bool alignBottom) {
  if (pane < 0 || pane > 1) return;
  // Wider than int, because adding the difference of the two pages could overflow for an extreme
  // page argument.
  long long requested = page;
  if (IsBook() && pane == 1) {
    // The spread moves so that the page lands where pane 1's page is.
    requested += static_cast<long long>(g_app.panes[0].currentPage) - g_app.panes[1].currentPage;
    pane = 0;
  }
  if (!GetPaneDocument(pane)) return;
  const int count = GetPanePageCount(pane);
  const int highest = (IsBook() && count > 1) ? count - 2 : count - 1;
  int target = requested > highest ? highest : static_cast<int>(requested);
  // A target below zero also arises from a page count of 0, where highest is -1.
  if (requested < 0 || target < 0) target = 0;

  PaneState& state = g_app.panes[pane];
  // Book mode goes on even when the page is unchanged, so that pane 1 is brought back in step as
  // well.
  if (target == state.currentPage && state.pdfPage && !(IsBook() && pane == 0)) return;
  // Must precede the layout calls, which work from the zoom mode.
  if (IsBook() && g_settings.bookRevertToFit) SetBothZoomModes(ZoomFitPage);
  LoadPanePage(pane, target);
  LayoutPaneForZoomMode(pane, alignBottom, 0);
  RenderPanePage(pane);
  if (IsBook()) {
    if (target + 1 < count)
      ShowPaneOnPage(1, target + 1, alignBottom);
    else
      ClearPaneOfPage(1);
  }
  if (g_app.findBarVisible) SyncCurrentHitToPage(pane);
  ClearTextSelection();
  UpdateWindowTitle();
  UpdateStatusBar();
  RepaintFrame(false);
}

void SaveBookModeView() {
  for (int pane = 0; pane < 2; ++pane) {
    const PaneState& state = g_app.panes[pane];
    g_bookModeSavedView.zoom[pane] = state.zoom;
    g_bookModeSavedView.panX[pane] = state.panX;
    g_bookModeSavedView.panY[pane] = state.panY;
    g_bookModeSavedView.zoomMode[pane] = state.zoomMode;
  }
  g_bookModeSavedView.saved = true;
}

void SetViewMode(ViewMode mode) {
  if (mode == g_app.viewMode || mode < ViewSinglePage || mode > ViewTwoDocuments) return;
  const bool leavingTwo = g_app.viewMode == ViewTwoDocuments;
  // Asked before anything is changed, so a refusal leaves the mode, the search results and the
  // link history as they were.
  if (leavingTwo && !MayCloseSecondDocument()) return;
  // IsBook still sees the old mode here; after the assignment below it could no longer tell that
  // Book mode is being left.
  if (IsBook() && g_bookModeSavedView.saved) RestoreBookModeView();
  ClearFindResults();
  ClearTextSelection();
  ClearAllLinkHistory();

  if (mode == ViewTwoDocuments) {
    EnterTwoDocuments();
  } else {
    if (leavingTwo) LeaveTwoDocuments();
    g_app.viewMode = mode;
    // Pane 1 is not shown in Single Page: commands must not act on it.
    if (g_app.viewMode == ViewSinglePage) g_app.activePane = 0;
    g_app.paneDividerPos = 0;
    // No real pane is -1 wide, so a width kept from the old mode cannot pass for the current one.
    g_lastLayoutWidth[0] = -1;
    g_lastLayoutWidth[1] = -1;
    if (g_app.document) {
      switch (g_app.viewMode) {
        case ViewSinglePage:
          ShowSinglePage();
          break;
        case ViewBook:
          ShowBookSpread();
          break;
        // Two Documents took the branch above, so what remains are modes in which each pane keeps
        // its own current page.
        default:
          RefreshPaneView(0);
          RefreshPaneView(1);
          break;
      }
    }
  }
  RebuildBookmarksTree();
  NotifyViewModeChanged();
  UpdateMenuStates();
  UpdateWindowTitle();
  UpdateStatusBar();
  RepaintFrame(true);
}

void RefreshPaneView(int pane) {
  if (pane < 0 || pane > 1 || !GetPaneDocument(pane)) return;
  PaneState& state = g_app.panes[pane];
  if (!state.pdfPage) LoadPanePage(pane, state.currentPage);
  // The load can fail; without a page there is nothing to lay out.
  if (!state.pdfPage) return;
  LayoutPaneForZoomMode(pane, 0, 0);
  RenderPanePage(pane);
}
