/*
 * Shows the stamp library as a scrolling column of tiles under three fixed buttons, and turns
 * mouse input on a tile into selecting, reordering or placing a stamp. Painting, hit testing,
 * scrolling and reordering take their tile positions from one layout function, in unscrolled
 * content coordinates; scrollY is applied at each use. A press on a tile arms a drag and takes the
 * capture, moves switch it between reordering inside the panel and dragging over pane 0's page,
 * and the release carries out whichever was current. Drag state is split: g_app.stampDrag holds
 * the stamp and cursor, g_stampPanel the reorder positions, and ClearDrag resets both.
 */
#include "annotations/stamp_panel.h"

#include <objidl.h>
#include <windowsx.h>

#include <gdiplus.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "annotations/placing.h"
#include "annotations/stamp_library.h"
#include "annotations/tool_windows.h"
#include "common/frame_refresh.h"
#include "common/scoped_win32.h"
#include "document/app_state.h"
#include "view/pane_geometry.h"

const wchar_t kStampPanelClass[] = L"BrimvaleStampPanel";

StampPanelState g_stampPanel;

namespace {

constexpr int32_t kTileGap = 8;
constexpr int32_t kSideMargin = 8;
constexpr int32_t kReorderStartDistance = 5;
constexpr COLORREF kButtonColor = RGB(70, 100, 160);
constexpr COLORREF kOpenButtonColor = RGB(110, 140, 200);
constexpr COLORREF kCaptionColor = RGB(230, 230, 230);
constexpr COLORREF kMarkerColor = RGB(80, 140, 220);

struct PanelButton {
  int32_t top;
  int32_t bottom;  // exclusive
  int32_t hit;
  const wchar_t* caption;
};
// Each row is 26 pixels high with 4 pixels between rows; bottom is exclusive, so y 29 is still
// Mark Up while y 30 to 33 belongs to no button. Painting and hit testing both read this table, so
// a change here moves the picture and the click area together.
constexpr PanelButton kButtons[] = {
    {4, 30, kStampHitMarkUp, L"Mark Up..."},
    {34, 60, kStampHitAddText, L"Add Text..."},
    {64, 90, kStampHitAddStamp, L"Add Stamp..."},
};

// Decides the lighter button colour. Add Stamp has no window tracked here, so it stays in the
// normal colour.
bool ButtonWindowOpen(int32_t hit) {
  if (hit == kStampHitMarkUp) return g_markupPalette.window != nullptr;
  if (hit == kStampHitAddText) return g_addTextDialog.window != nullptr;
  return false;
}

// Counts the run of system entries at the front; a reorder may not insert before this index.
int32_t LeadingSystemEntries() {
  const StampLibrary& library = GetStampLibrary();
  int32_t count = 0;
  while (count < static_cast<int32_t>(library.size()) && library[count].isSystem) ++count;
  return count;
}

// Bounds are checked first, so -1, the value of an idle drag, gives false.
bool IsUserStampIndex(int32_t index) {
  const StampLibrary& library = GetStampLibrary();
  return index >= 0 && index < static_cast<int32_t>(library.size()) && !library[index].isSystem;
}

// The stock DC brush takes its colour from the DC, so no brush has to be created or deleted per
// fill.
void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
  SetDCBrushColor(dc, color);
  FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void Repaint(HWND panel) { InvalidateRect(panel, nullptr, FALSE); }

RECT ClientOf(HWND window) {
  RECT client = {};
  GetClientRect(window, &client);
  return client;
}

// A paint decodes stamps for their tiles for this long at most (at least
// one); the paints that follow make the rest, so a panel of large stamps
// shows at once.
constexpr ULONGLONG kTileBudgetMs = 30;

// Draws the tiles in view, each from a cached copy at tile size. Highlights are drawn before the
// budget check, so a deferred tile already shows its selection or hover frame.
void PaintTiles(HDC dc, int32_t width, int32_t height) {
  std::vector<StampTileRect> rects;
  LayoutStampPanelThumbnails(width, rects);
  StampLibrary& library = GetStampLibrary();
  Gdiplus::Graphics graphics(dc);
  graphics.SetClip(Gdiplus::Rect(0, kStampTilesTop, width, std::max(0, height - kStampTilesTop)));
  graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
  graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  Gdiplus::SolidBrush selected(Gdiplus::Color(255, 180, 210, 255));
  Gdiplus::SolidBrush hovered(Gdiplus::Color(255, 220, 232, 252));
  const ULONGLONG start = GetTickCount64();
  bool made = false;
  bool deferred = false;
  for (size_t i = 0; i < rects.size() && i < library.size(); ++i) {
    const StampTileRect& tile = rects[i];
    const int32_t top = tile.y - g_stampPanel.scrollY;
    // Tiles scrolled out of view are skipped before anything is loaded, so scrolling is what
    // brings in the pictures of the later stamps.
    if (top + tile.height <= kStampTilesTop || top >= height) continue;
    const int32_t index = static_cast<int32_t>(i);
    if (index == g_stampPanel.selectedIndex)
      graphics.FillRectangle(&selected, tile.x - 2, top - 2, tile.width + 4, tile.height + 4);
    else if (index == g_stampPanel.hoverIndex)
      graphics.FillRectangle(&hovered, tile.x - 2, top - 2, tile.width + 4, tile.height + 4);
    StampLibraryEntry& entry = library[i];
    // A cached tile goes stale when its layout size changes, for example when the panel gets
    // another width; comparing sizes here avoids having to clear the tiles elsewhere.
    const bool needsTile = !entry.tile ||
                           static_cast<int32_t>(entry.tile->GetWidth()) != tile.width ||
                           static_cast<int32_t>(entry.tile->GetHeight()) != tile.height;
    // Without the test of made, a slow start could defer every tile in every paint. With it, if
    // the first tile takes 50 ms, the second waits, and the next paint then makes that one
    // unconditionally.
    if (needsTile && made && GetTickCount64() - start > kTileBudgetMs) {
      deferred = true;
      continue;
    }
    // A file that does not decode leaves its place in the column empty; its index and position
    // stay, so hit testing still matches the layout.
    if (!EnsureStampImage(entry)) continue;
    if (needsTile) {
      // Scaled once to its tile size: a repaint copies it instead of
      // scaling the whole picture again.
      entry.tile = ScaleBitmap(*entry.image, tile.width, tile.height, PixelFormat32bppPARGB);
      made = true;
    }
    // When scaling failed there is no tile, and the display copy is stretched into the same
    // rectangle instead.
    graphics.DrawImage(entry.tile ? entry.tile.get() : entry.image.get(),
                       Gdiplus::Rect(tile.x, top, tile.width, tile.height));
  }
  // BeginPaint has already validated the window, so invalidating now brings another WM_PAINT for
  // the deferred tiles.
  if (deferred && g_app.stampPanel) InvalidateRect(g_app.stampPanel, nullptr, FALSE);
}

// Draws the line where the dragged stamp would land. With a tile at y 200, 60 high, and the next
// at 268, inserting before the second puts the line at 264, the middle of the gap. An index past
// the last tile puts it 4 pixels below that tile.
void PaintReorderMarker(HDC dc, int32_t width) {
  if (!g_stampPanel.reordering || g_stampPanel.reorderTo < 0) return;
  std::vector<StampTileRect> rects;
  LayoutStampPanelThumbnails(width, rects);
  int32_t y = kStampTilesTop;
  if (g_stampPanel.reorderTo < static_cast<int32_t>(rects.size()))
    y = rects[g_stampPanel.reorderTo].y - 4;
  else if (!rects.empty())
    y = rects.back().y + rects.back().height + 4;
  y -= g_stampPanel.scrollY;
  ScopedGdiObject pen(CreatePen(PS_SOLID, 2, kMarkerColor));
  {
    ScopedSelect selectPen(dc, pen.get());
    MoveToEx(dc, kSideMargin, y, nullptr);
    LineTo(dc, width - kSideMargin, y);
  }
  ScopedGdiObject brush(CreateSolidBrush(kMarkerColor));
  ScopedSelect selectBrush(dc, brush.get());
  ScopedSelect selectNoPen(dc, GetStockObject(NULL_PEN));
  // The dots are 8 pixels across and centred on the line's two ends.
  Ellipse(dc, 4, y - 4, 12, y + 4);
  Ellipse(dc, width - 12, y - 4, width - 4, y + 4);
}

// Paints into a memory bitmap and copies it over in one step, so the background fill never shows
// through as flicker. The size is kept at 1 or more because a client area can be empty.
void OnPaint(HWND panel) {
  PAINTSTRUCT ps;
  HDC target = BeginPaint(panel, &ps);
  const RECT client = ClientOf(panel);
  const int width = std::max<int>(1, client.right);
  const int height = std::max<int>(1, client.bottom);
  ScopedDC buffer(target);
  ScopedGdiObject bitmap(CreateCompatibleBitmap(target, width, height));
  if (buffer.get() && bitmap) {
    ScopedSelect selectBitmap(buffer.get(), bitmap.get());
    PaintStampPanel(buffer.get(), RECT{0, 0, width, height});
    BitBlt(target, 0, 0, width, height, buffer.get(), 0, 0, SRCCOPY);
  }
  EndPaint(panel, &ps);
}

// Resets the drag but leaves selectedIndex, hoverIndex and scrollY alone. Clearing
// stampDrag.active is also what makes later release and capture messages do nothing.
void ClearDrag() {
  g_app.stampDrag.active = false;
  g_app.stampDrag.stampIndex = -1;
  g_app.stampDrag.overPage = false;
  g_stampPanel.reordering = false;
  g_stampPanel.reorderFrom = -1;
  g_stampPanel.reorderTo = -1;
}

void OnKeyDown(HWND panel, WPARAM key, LPARAM lParam) {
  if (key == VK_DELETE && g_stampPanel.selectedIndex >= 0) {
    // The pressed tile is armed for a drag: removing it now would leave the
    // release to place or move whatever slid into its index.
    if (g_app.stampDrag.active) return;
    // The library ignores this for the Date stamp, which then only loses its selection.
    RemoveStampFromLibrary(g_stampPanel.selectedIndex);
    g_stampPanel.selectedIndex = -1;
    Repaint(panel);
    return;
  }
  // The main window's shortcuts work while the panel has the focus.
  if (g_app.mainWindow) SendMessageW(g_app.mainWindow, WM_KEYDOWN, key, lParam);
}

// Buttons act on the press. The two toggling buttons close their window when it is open, and
// repaint because their colour depends on it.
void OnLeftButtonDown(HWND panel, int x, int y) {
  const int32_t hit = StampPanelHitTest(panel, x, y);
  switch (hit) {
    case kStampHitAddStamp:
      RunAddStampDialog();
      return;
    case kStampHitAddText:
      if (g_addTextDialog.window)
        DestroyWindow(g_addTextDialog.window);
      else
        ShowAddTextDialog();
      Repaint(panel);
      return;
    case kStampHitMarkUp:
      if (g_markupPalette.window)
        DestroyWindow(g_markupPalette.window);
      else
        ShowMarkupPalette();
      Repaint(panel);
      return;
    case kStampHitNothing:
      return;
  }
  // The button codes and the empty area have returned above, so hit is a library index from here
  // on.
  g_stampPanel.selectedIndex = hit;
  SetFocus(panel);
  // Removes what an earlier drag may have left, so this press starts with no reorder and not over
  // the page; a plain click therefore only selects.
  ClearDrag();
  g_app.stampDrag.active = true;
  g_app.stampDrag.stampIndex = hit;
  g_stampPanel.pressY = y;
  // Kept in screen coordinates because the panel and the main window, which both use the point,
  // have different client origins.
  POINT screen = {x, y};
  ClientToScreen(panel, &screen);
  g_app.stampDrag.screenCursor = screen;
  // The capture keeps moves and the release coming to the panel while the pointer is over the
  // page.
  SetCapture(panel);
  Repaint(panel);
}

// The drag has left the list (or never reordered): the ghost follows the
// pointer over pane 0's page.
void DragTowardsPage(POINT screen) {
  POINT point = screen;
  if (g_app.mainWindow) ScreenToClient(g_app.mainWindow, &point);
  RECT pane;
  GetPaneRect(&pane, 0);
  // Pane 0 without a page gives false, so a release there places nothing.
  g_app.stampDrag.overPage = g_app.panes[0].pdfPage != nullptr && point.x >= pane.left &&
                             point.x < pane.right && point.y >= pane.top && point.y < pane.bottom;
  RepaintFrame(false);
}

// Positions arrive signed: under the capture the pointer may be left of or
// above the panel.
void OnMouseMove(HWND panel, int x, int y) {
  // A leave request is used up by one WM_MOUSELEAVE, so it is renewed on each move.
  TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, panel, 0};
  TrackMouseEvent(&track);
  if (!g_app.stampDrag.active) {
    const int32_t hit = StampPanelHitTest(panel, x, y);
    if (hit != g_stampPanel.hoverIndex) {
      g_stampPanel.hoverIndex = hit;
      Repaint(panel);
    }
    return;
  }
  POINT screen = {x, y};
  ClientToScreen(panel, &screen);
  g_app.stampDrag.screenCursor = screen;
  const RECT client = ClientOf(panel);
  const bool inside = x >= 0 && x < client.right && y >= 0 && y < client.bottom;
  // Leaving the panel drops the reorder but keeps the drag, which goes on towards the page in this
  // same call.
  if (g_stampPanel.reordering && !inside) {
    g_stampPanel.reordering = false;
    g_stampPanel.reorderTo = -1;
    Repaint(panel);
  }
  if (!g_stampPanel.reordering) {
    const int32_t pressed = g_app.stampDrag.stampIndex;
    // A press at y 120 starts reordering at 115 or 125, so a slightly shaky click moves nothing.
    // The Date stamp never passes this test but can still be dragged to the page.
    if (!(inside && IsUserStampIndex(pressed) &&
          std::abs(y - g_stampPanel.pressY) >= kReorderStartDistance)) {
      DragTowardsPage(screen);
      return;
    }
    g_stampPanel.reordering = true;
    g_stampPanel.reorderFrom = pressed;
    g_app.stampDrag.overPage = false;
    RepaintFrame(false);
  }
  std::vector<StampTileRect> rects;
  LayoutStampPanelThumbnails(client.right, rects);
  g_stampPanel.reorderTo = StampReorderInsertionIndex(rects, y, g_stampPanel.scrollY);
  Repaint(panel);
}

void OnLeftButtonUp(HWND panel) {
  if (!g_app.stampDrag.active) return;
  // Copied first, because ClearDrag resets all of these fields.
  const bool reordering = g_stampPanel.reordering;
  const int32_t from = g_stampPanel.reorderFrom;
  const int32_t to = g_stampPanel.reorderTo;
  const bool overPage = g_app.stampDrag.overPage;
  const int32_t index = g_app.stampDrag.stampIndex;
  const POINT cursor = g_app.stampDrag.screenCursor;
  // Cleared before the capture goes, so the capture change finds no drag.
  ClearDrag();
  if (GetCapture() == panel) ReleaseCapture();
  if (reordering && from >= 0 && to >= 0) {
    const int32_t moved = MoveStampInLibrary(from, to);
    // -1 means the order is unchanged, so the list file is not rewritten.
    if (moved >= 0) {
      g_stampPanel.selectedIndex = moved;
      WriteStampList();
    }
  } else if (overPage && g_app.mainWindow) {
    POINT point = cursor;
    ScreenToClient(g_app.mainWindow, &point);
    double pageX = 0;
    double pageY = 0;
    if (ClientPointToPage(0, point, &pageX, &pageY)) PlaceStampAtPoint(index, pageX, pageY);
  }
  RepaintFrame(false);
  Repaint(panel);
}

// The capture taken away mid-drag (another window, a dialog) ends the drag
// without placing or moving anything.
void OnCaptureChanged(HWND panel, HWND newCapture) {
  if (!g_app.stampDrag.active || newCapture == panel) return;
  ClearDrag();
  RepaintFrame(false);
  Repaint(panel);
}

void OnMouseWheel(HWND panel, int delta) {
  const RECT client = ClientOf(panel);
  std::vector<StampTileRect> rects;
  const int32_t content = LayoutStampPanelThumbnails(client.right, rects);
  g_stampPanel.scrollY = ScrollStampPanel(g_stampPanel.scrollY, delta, content, client.bottom);
  Repaint(panel);
}

void OnMouseLeave(HWND panel) {
  g_stampPanel.hoverIndex = -1;
  Repaint(panel);
  if (!g_app.stampDrag.active && GetFocus() == panel && g_app.mainWindow)
    SetFocus(g_app.mainWindow);
}

}  // namespace

// Stacks the tiles from kStampTilesTop, each centred. At a client width of 200, usable is 184 and
// a 100 wide tile gets x 50. Returns the content height, trailing gap included; an empty library
// gives kStampTilesTop. rects has one element per library entry, in the same order, so its indexes
// are library indexes.
int32_t LayoutStampPanelThumbnails(int32_t clientWidth, std::vector<StampTileRect>& rects) {
  rects.clear();
  const int32_t usable = std::max(1, clientWidth - 2 * kSideMargin);
  int32_t y = kStampTilesTop;
  for (const StampLibraryEntry& entry : GetStampLibrary()) {
    const StampThumbnailSize size =
        GetStampThumbnailSize(entry.width, entry.height, g_app.stampPanelWidth);
    StampTileRect tile;
    tile.x = (usable - size.width) / 2 + kSideMargin;
    tile.y = y;
    tile.width = size.width;
    tile.height = size.height;
    rects.push_back(tile);
    y += size.height + kTileGap;
  }
  return y;
}

int32_t HitTestStampPanelAt(int32_t clientWidth, int32_t y, int32_t scrollY) {
  for (const PanelButton& button : kButtons)
    if (y >= button.top && y < button.bottom) return button.hit;
  // Tiles scrolled up under the buttons must not be hit through them. The gaps between tiles hit
  // nothing either, and x is not looked at, so a click beside a tile selects it.
  if (y < kStampTilesTop) return kStampHitNothing;
  std::vector<StampTileRect> rects;
  LayoutStampPanelThumbnails(clientWidth, rects);
  const int32_t content = y + scrollY;
  for (size_t i = 0; i < rects.size(); ++i)
    if (rects[i].y <= content && content < rects[i].y + rects[i].height)
      return static_cast<int32_t>(i);
  return kStampHitNothing;
}

int32_t StampPanelHitTest(HWND panel, int32_t, int32_t y) {
  return HitTestStampPanelAt(ClientOf(panel).right, y, g_stampPanel.scrollY);
}

// Turning the wheel up gives a positive delta and lowers scrollY. Content of 1000 in a client of
// 600 stops at 400; content shorter than the client stays at 0.
int32_t ScrollStampPanel(int32_t scrollY, int32_t wheelDelta, int32_t contentHeight,
                         int32_t clientHeight) {
  const int32_t maxScroll = std::max(0, contentHeight - clientHeight);
  const int32_t scrolled = scrollY - (wheelDelta / WHEEL_DELTA) * kStampScrollStep;
  return std::max(0, std::min(scrolled, maxScroll));
}

// Finds the entry to insert before by comparing with tile midpoints: for a tile at 200, 60 high,
// content y 229 inserts before it and 230 goes on to the next. The result equals the number of
// entries when y is below the last midpoint.
int32_t StampReorderInsertionIndex(const std::vector<StampTileRect>& rects, int32_t y,
                                   int32_t scrollY) {
  const int32_t size = static_cast<int32_t>(std::min(rects.size(), GetStampLibrary().size()));
  int32_t index = std::min(LeadingSystemEntries(), size);
  while (index < size && y + scrollY >= rects[index].y + rects[index].height / 2) ++index;
  return index;
}

void PaintStampPanel(HDC dc, const RECT& client) {
  const int32_t width = client.right - client.left;
  const int32_t height = client.bottom - client.top;
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  SetTextColor(dc, kCaptionColor);
  SetBkMode(dc, TRANSPARENT);
  for (const PanelButton& button : kButtons) {
    RECT rect = {4, button.top, width - 4, button.bottom};
    FillSolid(dc, rect, ButtonWindowOpen(button.hit) ? kOpenButtonColor : kButtonColor);
    DrawTextW(dc, button.caption, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  // The clip keeps scrolled tiles and the marker off the buttons, and is undone with the saved DC
  // state.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, 0, kStampTilesTop, width, height);
  PaintTiles(dc, width, height);
  PaintReorderMarker(dc, width);
  RestoreDC(dc, saved);
}

bool RegisterStampPanelClass(HINSTANCE instance) {
  WNDCLASSEXW existing = {};
  existing.cbSize = sizeof(existing);
  // Registering the same class twice fails, so a class that is already there counts as success.
  if (GetClassInfoExW(instance, kStampPanelClass, &existing)) return true;
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = StampPanelWndProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kStampPanelClass;
  return RegisterClassExW(&wc) != 0;
}

// The window is created without WS_VISIBLE, so the caller has to show it. For a child window the
// menu argument carries the control id. Null when registration or creation fails.
HWND CreateStampPanel(HWND frame, HINSTANCE instance, int controlId) {
  if (!RegisterStampPanelClass(instance)) return nullptr;
  return CreateWindowExW(0, kStampPanelClass, L"", WS_CHILD, 0, 0, g_app.stampPanelWidth, 600,
                         frame, reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), instance,
                         nullptr);
}

LRESULT CALLBACK StampPanelWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      OnPaint(window);
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased, since OnPaint covers the whole client area.
      return 1;
    case WM_KEYDOWN:
      OnKeyDown(window, wParam, lParam);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_MOUSELEAVE:
      OnMouseLeave(window);
      return 0;
    case WM_LBUTTONDOWN:
      OnLeftButtonDown(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_LBUTTONUP:
      OnLeftButtonUp(window);
      return 0;
    case WM_CAPTURECHANGED:
      OnCaptureChanged(window, reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_MOUSEWHEEL:
      OnMouseWheel(window, GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
