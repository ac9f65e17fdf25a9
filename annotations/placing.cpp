/*
 * Creates pending stamps and text drops and paints them over a pane. The placing functions build a
 * PlacedItem, hold its centre on the page, append it to g_app.placedItems under a page number,
 * then repaint and mark the document changed; DrawPlacedItems later reads the same map. Both
 * directions first check that the map belongs to the document concerned. Geometry goes through
 * ItemOffsetPoint, which turns a unit offset of the item's box into a page point, and from there
 * through the pane's transform to pixels. The selection is kept in g_app.selectedItem and in the
 * item's own flag, which have to change together.
 */
#include "annotations/placing.h"

#include <objidl.h>

#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <memory>
#include <vector>

#include "annotations/stamp_library.h"
#include "annotations/text_drop_fonts.h"
#include "common/frame_refresh.h"
#include "common/scoped_win32.h"
#include "document/app_state.h"
#include "document/document_access.h"
#include "document/page_rotations.h"
#include "document/shelf.h"
#include "fpdf_edit.h"
#include "settings/settings.h"
#include "view/argb_cursor.h"
#include "view/pane_geometry.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr COLORREF kOutlineColor = RGB(80, 140, 220);
constexpr COLORREF kHandleEdgeColor = RGB(30, 30, 30);
constexpr COLORREF kRotateHandleColor = RGB(60, 200, 100);
constexpr COLORREF kResizeHandleColor = RGB(255, 255, 255);
constexpr Gdiplus::REAL kGhostAlpha = 0.63f;
constexpr int kCursorSize = 32;

// The index is the handle number, so the order must stay clockwise from the top-left corner.
// Handle 4, {1, 1, 45}, is the bottom-right corner, and the handle opposite h is always (h + 4) %
// 8.
constexpr PlacedItemHandle kHandles[kPlacedItemHandleCount] = {
    {-1, -1, 0}, {0, -1, 270}, {1, -1, 315}, {1, 0, 0},
    {1, 1, 45},  {0, 1, 90},   {-1, 1, 135}, {-1, 0, 180},
};

// Corners as the outline runs: bottom-left, bottom-right, top-right,
// top-left, as the item is seen.
constexpr int kOutlineCorners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};

// A page point at unit offset (dx, dy) of item's box, turned with the box.
PagePoint ItemOffsetPoint(const PlacedItem& item, double dx, double dy) {
  const double cx = item.x + item.width / 2;
  const double cy = item.y + item.height / 2;
  // Page space has y up while dy counts downwards as the item is seen, hence the minus sign on v.
  // A positive angle turns clockwise as seen: for a 100 x 40 item at (0, 0) turned by pi/2, the
  // middle of the right edge (dx 1, dy 0) has u = 50, v = 0 and lands at (50, -30), straight below
  // the centre (50, 20).
  const double u = dx * item.width / 2;
  const double v = -dy * item.height / 2;
  const double c = std::cos(item.angle);
  const double s = std::sin(item.angle);
  return PagePoint{cx + u * c + v * s, cy - u * s + v * c};
}

// Client coordinates of a page point of pane, unrounded.
void PageToClient(int pane, const PagePoint& point, double* x, double* y) {
  RECT rect;
  GetPaneRect(&rect, pane);
  // PagePointToPane gives coordinates relative to the pane, so the pane's corner is added to reach
  // the frame's client area. Code that draws into a pane's own surface either skips this step or
  // subtracts the corner again.
  PagePointToPane(pane, point.x, point.y, x, y);
  *x += rect.left;
  *y += rect.top;
}

POINT RoundedClient(int pane, const PagePoint& point) {
  double x, y;
  PageToClient(pane, point, &x, &y);
  return POINT{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
}

// The map belongs to the active document, or is bound to it now.
bool BindToActiveDocument() {
  // Binding is tried only when the map does not already belong to the active pane's document.
  // False means that nothing may be added to the map.
  return PlacedItemsBelongTo(GetPaneDocument(g_app.activePane)) ||
         BindPlacedItemsToActiveDocument();
}

// The picture a pending item is painted with, or null. A text drop's is
// rendered when it is first drawn.
std::shared_ptr<Gdiplus::Bitmap> PendingItemPicture(PlacedItem& item) {
  // The item's own image wins over the library's. A stamp cut loose from the library has
  // libraryIndex -1 and can be painted only from that image.
  if (EnsurePlacedItemImage(item)) return item.image;
  StampLibrary& library = GetStampLibrary();
  if (item.kind == PlacedItemStamp && item.libraryIndex >= 0 &&
      static_cast<size_t>(item.libraryIndex) < library.size())
    return EnsureStampImage(library[item.libraryIndex]);
  return nullptr;
}

// item's picture at width x height pixels: the copy the item keeps of it at
// that size, made once, so that a paint does not scale the whole picture
// again; picture itself when it is not larger (or no copy can be made).
std::shared_ptr<Gdiplus::Bitmap> PictureAtDrawnSize(PlacedItem& item,
                                                    const std::shared_ptr<Gdiplus::Bitmap>& picture,
                                                    int32_t width, int32_t height) {
  // A copy is made as soon as one side of the picture exceeds the drawn size. A 1024 x 512 picture
  // drawn at 200 x 100 is scaled once and reused until the zoom or the picture changes; at 2000 x
  // 1000 the picture itself is returned and enlarged while painting.
  if (width <= 0 || height <= 0 ||
      (static_cast<int32_t>(picture->GetWidth()) <= width &&
       static_cast<int32_t>(picture->GetHeight()) <= height))
    return picture;
  // The size alone is not enough to reuse the copy: drawnFrom also tells whether it was made from
  // this same picture. Being a weak reference, it does not keep a replaced picture alive.
  if (item.drawnCopy && item.drawnFrom.lock() == picture &&
      static_cast<int32_t>(item.drawnCopy->GetWidth()) == width &&
      static_cast<int32_t>(item.drawnCopy->GetHeight()) == height)
    return item.drawnCopy;
  // The outdated copy is dropped before the new one is made, so the two are not held in memory
  // together.
  item.drawnCopy.reset();
  std::shared_ptr<Gdiplus::Bitmap> copy =
      ScaleBitmap(*picture, width, height, PixelFormat32bppPARGB);
  if (!copy) return picture;
  item.drawnCopy = copy;
  item.drawnFrom = picture;
  return copy;
}

// A GDI+ surface on dc, made when first needed; GDI drawing on dc waits
// until it is ended.
class PictureSurface {
 public:
  explicit PictureSurface(HDC dc) : dc_(dc) {}
  Gdiplus::Graphics& get() {
    // After End() the next get() builds a new Graphics, so the drawing modes are set here each
    // time. A transform set on the earlier one is gone as well.
    if (!graphics_) {
      graphics_ = std::make_unique<Gdiplus::Graphics>(dc_);
      graphics_->SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
      graphics_->SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
      graphics_->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    }
    return *graphics_;
  }
  // Destroying the Graphics hands dc back to GDI, with what was drawn through it already on dc.
  // Calling it when no Graphics exists does nothing.
  void End() { graphics_.reset(); }

 private:
  HDC dc_;
  std::unique_ptr<Gdiplus::Graphics> graphics_;
};

void DrawItemPicture(PictureSurface& surface, int pane, PlacedItem& item,
                     const std::shared_ptr<Gdiplus::Bitmap>& full) {
  const PaneState& state = g_app.panes[pane];
  double cx, cy;
  // No pane corner is added here, because dc has its origin at the pane's corner and
  // PagePointToPane is already relative to it.
  PagePointToPane(pane, item.x + item.width / 2, item.y + item.height / 2, &cx, &cy);
  Gdiplus::Graphics& graphics = surface.get();
  // The Graphics is shared by the items of one paint, so the previous item's transform has to go
  // first.
  graphics.ResetTransform();
  graphics.TranslateTransform(static_cast<Gdiplus::REAL>(cx), static_cast<Gdiplus::REAL>(cy));
  // Page rotation and item angle both count clockwise and simply add up. An item placed upright on
  // a page shown with one quarter turn has the angle -pi/2, so the sum is 90 - 90 = 0 and the
  // picture is drawn without a turn.
  const Gdiplus::REAL degrees = static_cast<Gdiplus::REAL>(GetTotalPageRotation(pane) * 90) +
                                static_cast<Gdiplus::REAL>(item.angle * 180.0 / kPi);
  if (degrees != 0) graphics.RotateTransform(degrees);
  const Gdiplus::REAL w = static_cast<Gdiplus::REAL>(item.width) * state.zoom;
  const Gdiplus::REAL h = static_cast<Gdiplus::REAL>(item.height) * state.zoom;
  // The cached copy needs whole pixels, so the size is rounded up, while the drawing below keeps
  // the fractional width and height. A width of 99.3 uses a copy 100 pixels wide.
  const std::shared_ptr<Gdiplus::Bitmap> picture = PictureAtDrawnSize(
      item, full, static_cast<int32_t>(std::ceil(w)), static_cast<int32_t>(std::ceil(h)));
  // The origin is now the item's centre, so the rectangle runs from minus half to plus half and
  // the rotation turns the picture about its middle.
  graphics.DrawImage(picture.get(), Gdiplus::RectF(-w / 2, -h / 2, w, h));
}

// The selected item's dotted outline and its eight handles, in pixels of
// dc (the pane's surface).
void DrawSelection(HDC dc, int pane, const PlacedItem& item, const RECT& paneRect) {
  POINT outline[5];
  for (int i = 0; i < 4; ++i) {
    const POINT p =
        RoundedClient(pane, ItemOffsetPoint(item, kOutlineCorners[i][0], kOutlineCorners[i][1]));
    outline[i] = POINT{p.x - paneRect.left, p.y - paneRect.top};
  }
  // Polyline does not close a figure, so the first corner is repeated as the fifth point.
  outline[4] = outline[0];
  {
    // Styled pens such as PS_DOT draw their pattern only at width 1. The inner block ends the
    // selections before the pen is destroyed, because destructors run in reverse order of
    // declaration.
    ScopedGdiObject pen(CreatePen(PS_DOT, 1, kOutlineColor));
    ScopedSelect selectPen(dc, pen.get());
    ScopedSelect selectBrush(dc, GetStockObject(NULL_BRUSH));
    // With an opaque background GDI would fill the gaps between the dots; the transparent mode
    // lets the page show through.
    const int oldBackground = SetBkMode(dc, TRANSPARENT);
    Polyline(dc, outline, 5);
    SetBkMode(dc, oldBackground);
  }
  ScopedGdiObject pen(CreatePen(PS_SOLID, 1, kHandleEdgeColor));
  ScopedGdiObject rotateBrush(CreateSolidBrush(kRotateHandleColor));
  ScopedGdiObject resizeBrush(CreateSolidBrush(kResizeHandleColor));
  ScopedSelect selectPen(dc, pen.get());
  for (int handle = 0; handle < kPlacedItemHandleCount; ++handle) {
    const POINT p = GetPlacedItemHandlePoint(pane, item, handle);
    const int hx = p.x - paneRect.left;
    const int hy = p.y - paneRect.top;
    if (handle == kRotateHandle) {
      ScopedSelect selectBrush(dc, rotateBrush.get());
      // GDI leaves out the right and bottom edge in its default graphics mode, so -3 and +4 give a
      // 7-pixel mark centred on the handle: hx = 100 covers columns 97 to 103.
      Ellipse(dc, hx - 3, hy - 3, hx + 4, hy + 4);
    } else {
      ScopedSelect selectBrush(dc, resizeBrush.get());
      Rectangle(dc, hx - 3, hy - 3, hx + 4, hy + 4);
    }
  }
}

// The library stamp being dragged from the stamp panel, translucent under
// the pointer.
void DrawStampDragGhost(HDC dc, const RECT& paneRect) {
  const StampDrag& drag = g_app.stampDrag;
  StampLibrary& library = GetStampLibrary();
  if (!drag.active || !drag.overPage || drag.stampIndex < 0 ||
      static_cast<size_t>(drag.stampIndex) >= library.size())
    return;
  StampLibraryEntry& entry = library[drag.stampIndex];
  if (!EnsureStampImage(entry) || !g_app.mainWindow) return;
  // The pointer is kept in screen coordinates. It goes to client coordinates of the main window
  // here, and subtracting paneRect's corner below makes it relative to dc.
  POINT point = drag.screenCursor;
  ScreenToClient(g_app.mainWindow, &point);
  const StampThumbnailSize size =
      GetStampThumbnailSize(entry.width, entry.height, g_app.stampPanelWidth);
  const int left = point.x - size.width / 2 - paneRect.left;
  const int top = point.y - size.height / 2 - paneRect.top;
  // Only the alpha row differs from the identity matrix: colours stay and alpha is multiplied by
  // 0.63, so an opaque pixel of 255 ends near 161.
  Gdiplus::ColorMatrix matrix = {{{1, 0, 0, 0, 0},
                                  {0, 1, 0, 0, 0},
                                  {0, 0, 1, 0, 0},
                                  {0, 0, 0, kGhostAlpha, 0},
                                  {0, 0, 0, 0, 1}}};
  Gdiplus::ImageAttributes attributes;
  attributes.SetColorMatrix(&matrix);
  Gdiplus::Graphics graphics(dc);
  graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
  graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  // The panel's tile is the picture at this size already: a drag's paints
  // copy it instead of scaling the whole picture each time.
  const bool tiled = entry.tile && static_cast<int32_t>(entry.tile->GetWidth()) == size.width &&
                     static_cast<int32_t>(entry.tile->GetHeight()) == size.height;
  Gdiplus::Bitmap* image = tiled ? entry.tile.get() : entry.image.get();
  graphics.DrawImage(image, Gdiplus::Rect(left, top, size.width, size.height), 0, 0,
                     static_cast<INT>(image->GetWidth()), static_cast<INT>(image->GetHeight()),
                     Gdiplus::UnitPixel, &attributes);
}

// The smallest of the colour's blue, green and red as a byte index of a
// BGRA pixel (a tie goes to blue, then green).
int WeakestChannel(const NamedColor& color) {
  // The weakest component lies farthest from white, so it gives the finest steps when coverage is
  // read back from text drawn on white. For red 200, green 60, blue 90 the result is 1, green.
  if (color.b <= color.g && color.b <= color.r) return 0;
  return color.g <= color.r ? 1 : 2;
}

// The translucent preview: the text drawn black-on-white in a DIB of its
// own, turned into premultiplied coverage of the text colour, then drawn
// with GDI+ turned by angle about (x, y). dc has the font selected.
void DrawTranslucentText(HDC dc, HFONT font, int x, int y, const std::wstring& text,
                         const NamedColor& color, const TextDropFont& row, int32_t sizePt,
                         double zoom, double angle, int opacity) {
  // The metrics are rounded in the same manner as the font height in DrawTextDropPreview. The
  // ascent fixes the row of the baseline inside the bitmap.
  const int ascent = static_cast<int>(std::floor(sizePt * row.ascent * zoom + 0.5));
  const int descent = static_cast<int>(std::floor(sizePt * row.descent * zoom + 0.5));
  SIZE extent = {0, 0};
  if (!GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent)) return;
  // Text that runs on beyond the device context's diagonal from its start
  // cannot show, turned as it may be: a long text at a high zoom makes no
  // bitmap larger than that.
  int width = extent.cx + 4;
  RECT clip;
  if (GetClipBox(dc, &clip) != ERROR) {
    const double diagonal = std::hypot(clip.right - clip.left, clip.bottom - clip.top);
    // A clip box of 800 x 600 has a diagonal of 1000, so the bitmap is at most 1004 pixels wide;
    // the part of the text beyond that is cut off by the bitmap's edge.
    width = std::min(width, static_cast<int>(std::ceil(diagonal)) + 4);
  }
  const int height = ascent + descent + 4;
  if (width <= 0 || height <= 0) return;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  ScopedGdiObject dib(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  ScopedDC memory(dc);
  if (!dib || !bits || !memory.get()) return;
  {
    ScopedSelect selectDib(memory.get(), dib.get());
    const RECT all = {0, 0, width, height};
    FillRect(memory.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ScopedSelect selectFont(memory.get(), font);
    SetBkMode(memory.get(), OPAQUE);
    SetBkColor(memory.get(), RGB(255, 255, 255));
    // The text is drawn in its own colour, so a fully covered pixel holds that colour and an
    // untouched one stays white. The loop below measures coverage between these two ends.
    SetTextColor(memory.get(), RGB(color.r, color.g, color.b));
    SetTextAlign(memory.get(), TA_BASELINE | TA_LEFT);
    // The 2-pixel offset leaves a margin for glyph parts that reach outside their cell. The final
    // DrawImage takes it off again: with an ascent of 20 the baseline sits in row 22 and the
    // bitmap is drawn at y - 22.
    TextOutW(memory.get(), 2, ascent + 2, text.c_str(), static_cast<int>(text.size()));
    // GDI may batch its calls. The bits are read directly below, so the pending drawing has to be
    // finished first.
    GdiFlush();
  }
  const int k = WeakestChannel(color);
  const uint8_t components[3] = {color.b, color.g, color.r};
  // q is the value that stands for full coverage. A component of 255 would make it zero, and 255
  // replaces it because the loop divides by q.
  const int q = 255 - components[k] == 0 ? 255 : 255 - components[k];
  uint8_t* pixel = static_cast<uint8_t*>(bits);
  for (int i = 0; i < width * height; ++i, pixel += 4) {
    // With component k at 55, q is 200. A pixel value of 155 gives coverage 100, and opacity 128
    // gives alpha 128 * 100 / 200 = 64. Capping at q keeps alpha from exceeding the opacity.
    const int coverage = std::min(255 - pixel[k], q);
    const int alpha = opacity * coverage / q;
    // The bitmap format is premultiplied, so each colour byte is scaled by alpha: a component of
    // 200 with alpha 64 is stored as 50. No colour byte can then be larger than alpha.
    pixel[0] = static_cast<uint8_t>(color.b * alpha / 255);
    pixel[1] = static_cast<uint8_t>(color.g * alpha / 255);
    pixel[2] = static_cast<uint8_t>(color.r * alpha / 255);
    pixel[3] = static_cast<uint8_t>(alpha);
  }
  // This bitmap uses the DIB's memory directly and does not copy it, so dib has to outlive it. The
  // rows are width * 4 bytes apart, since 32-bit rows need no padding.
  Gdiplus::Bitmap picture(width, height, width * 4, PixelFormat32bppPARGB,
                          static_cast<BYTE*>(bits));
  // GDI+ is not bound to apply the device context's world transform to its
  // own drawing: the turn is given to it directly, so the translucent text
  // turns as the solid one does.
  Gdiplus::Graphics graphics(dc);
  if (angle != 0) {
    // GDI+ puts each new transform in front of the earlier ones, so a point is first moved by (-x,
    // -y), then turned, then moved back. That makes (x, y) the fixed point of the turn.
    graphics.TranslateTransform(static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y));
    graphics.RotateTransform(static_cast<Gdiplus::REAL>(angle * 180.0 / kPi));
    graphics.TranslateTransform(static_cast<Gdiplus::REAL>(-x), static_cast<Gdiplus::REAL>(-y));
  }
  graphics.DrawImage(&picture, x - 2, y - ascent - 2);
}

HCURSOR g_rotateCursor = nullptr;

void DrawRotateArrow(Gdiplus::Graphics& graphics, Gdiplus::ARGB argb, Gdiplus::REAL width) {
  const Gdiplus::Color color(argb);
  Gdiplus::Pen pen(color, width);
  pen.SetStartCap(Gdiplus::LineCapRound);
  pen.SetEndCap(Gdiplus::LineCapRound);
  // The arc lies on a circle of radius 9.6 around (16, 16), the middle of the 32-pixel cursor. It
  // starts at 100 degrees and sweeps 245 clockwise to 345, near (25.3, 13.5), where the base of
  // the arrow head sits; the head points down, on along the turn.
  graphics.DrawArc(&pen, Gdiplus::RectF(6.4f, 6.4f, 19.2f, 19.2f), 100.0f, 245.0f);
  const Gdiplus::PointF head[3] = {{22.1f, 13.725f}, {25.6f, 20.225f}, {29.1f, 13.725f}};
  Gdiplus::SolidBrush brush(color);
  graphics.FillPolygon(&brush, head, 3);
}

}  // namespace

PlacedItemHandle GetPlacedItemHandle(int handle) {
  // Other numbers get a default handle with offset (0, 0), which GetPlacedItemHandlePagePoint
  // turns into the centre of the box.
  if (handle < 0 || handle >= kPlacedItemHandleCount) return PlacedItemHandle();
  return kHandles[handle];
}

PagePoint GetPlacedItemHandlePagePoint(const PlacedItem& item, int handle) {
  const PlacedItemHandle h = GetPlacedItemHandle(handle);
  return ItemOffsetPoint(item, h.dx, h.dy);
}

PagePoint GetTextDropBoxOrigin(double px, double py, double width, double height,
                               double baselineLift, double theta) {
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  PagePoint origin;
  // This is ItemOffsetPoint solved for the centre, where the baseline starts at offset (-width/2,
  // baselineLift - height/2). With theta 0 the result is (px, py - baselineLift). For a 100 x 20
  // box, lift 5, theta -pi/2 and the point (0, 0), it is (-55, 40): the centre is (-5, 50) and the
  // text runs upwards from the point.
  origin.x = px + (width / 2) * c - baselineLift * s + (height / 2) * s - width / 2;
  origin.y = py - baselineLift * c - (width / 2) * s + (height / 2) * c - height / 2;
  return origin;
}

void ClampPlacedItemCentre(PlacedItem& item, double left, double bottom, double width,
                           double height) {
  const double cx = item.x + item.width / 2;
  const double cy = item.y + item.height / 2;
  // Only the centre is limited, so up to half of an unturned item may hang over the edge. On a
  // page 600 wide, a 100-wide item at x = 580 has its centre at 630; that becomes 600 and x
  // becomes 550.
  item.x = std::max(left, std::min(cx, left + width)) - item.width / 2;
  item.y = std::max(bottom, std::min(cy, bottom + height)) - item.height / 2;
}

void PlaceStampAtPoint(int32_t index, double pageX, double pageY) {
  const StampLibrary& library = GetStampLibrary();
  PaneState& pane = g_app.panes[0];
  // Binding comes last in the condition because it can change the map's owner. A bad index or a
  // pane without a page is turned away before that happens.
  if (g_readOnlyViewer || index < 0 || static_cast<size_t>(index) >= library.size() ||
      !pane.pdfPage || !BindToActiveDocument())
    return;
  const StampLibraryEntry& entry = library[index];
  const StampThumbnailSize thumbnail =
      GetStampThumbnailSize(entry.width, entry.height, g_app.stampPanelWidth);
  const double zoom = pane.zoom > 0 ? pane.zoom : 1.0;
  // The new stamp becomes the selected item, so the flag of the old one has to be cleared while
  // g_app.selectedItem still points to it.
  DeselectPlacedItem();
  PlacedItem item;
  item.kind = PlacedItemStamp;
  item.libraryIndex = index;
  // Thumbnail pixels divided by pixels per point give the page size at which the stamp looks as
  // large as its tile: 120 pixels at zoom 2 become 60 points.
  item.width = thumbnail.width / zoom;
  item.height = thumbnail.height / zoom;
  item.x = pageX - item.width / 2;
  item.y = pageY - item.height / 2;
  // The opposite of the page's rotation, so that the two cancel out in DrawItemPicture and the
  // stamp appears upright.
  item.angle = -GetTotalPageRotation(0) * kPi / 2;
  item.selected = true;
  ClampPlacedItemToPage(item, pane.pdfPage);
  std::vector<PlacedItem>& items = g_app.placedItems[pane.currentPage];
  // Growing the vector may move its items, so a pointer from GetSelectedPlacedItem must not be
  // kept across this call.
  items.push_back(std::move(item));
  g_app.selectedItem = SelectedItem{pane.currentPage, static_cast<int32_t>(items.size()) - 1};
  RepaintFrame(false);
  MarkActiveDocumentChanged();
}

void PlaceTextDropAtPoint(int32_t page, double pageX, double pageY, const std::wstring& text,
                          int32_t sizePt, int32_t fontRow, int32_t colorRow, int32_t quarterTurns) {
  if (g_readOnlyViewer || text.empty() || !BindToActiveDocument()) return;
  const int32_t size = std::clamp(sizePt, kMinTextSizePt, kMaxTextSizePt);
  const int32_t font = TextDropFontRow(fontRow);
  // The cast to unsigned turns a negative row into a huge one, so one comparison catches both ends
  // of the range.
  const int32_t color = static_cast<uint32_t>(colorRow) < kTextColorCount ? colorRow : 0;
  // Item angles count clockwise and quarterTurns the other way, hence the minus sign. Masking with
  // 3 also accepts negative counts: -1 becomes 3, which is the same turn.
  const double theta = (quarterTurns & 3) * (-kPi / 2);
  // The text is measured at four pixels per point, so the integer result divided by 4 is a size in
  // quarter points. Size 12 is measured at 48 pixels, and a width of 203 pixels means 50.75
  // points.
  const int32_t em = std::max(1, static_cast<int32_t>(std::floor(size * 4.0 + 0.5)));
  int measuredWidth = 1, measuredHeight = 1;
  MeasureTextDrop(text, em, font, measuredWidth, measuredHeight);
  const double width = measuredWidth / 4.0;
  const double height = measuredHeight / 4.0;
  // The distance from the box's bottom edge up to the baseline. It is held at zero for a face
  // whose ascent exceeds the measured height.
  const double lift = std::max(0.0, height - GetTextDropFontAscent(font, size, text));
  const PagePoint origin = GetTextDropBoxOrigin(pageX, pageY, width, height, lift, theta);
  PlacedItem item;
  item.kind = PlacedItemTextDrop;
  item.text = text;
  item.fontSize = size;
  item.fontIndex = font;
  item.colorIndex = color;
  item.angle = theta;
  item.x = origin.x;
  item.y = origin.y;
  item.width = width;
  item.height = height;
  // Not a link to library entry 0: the code that follows library indices looks at the item's kind
  // first and passes over text drops.
  item.libraryIndex = 0;
  item.image = RenderTextDropBitmap(text, size, font, color);
  ClampPlacedItemToPage(item, g_app.panes[0].pdfPage);
  g_app.placedItems[page].push_back(std::move(item));
  RepaintFrame(false);
  MarkActiveDocumentChanged();
}

POINT GetPlacedItemHandlePoint(int pane, const PlacedItem& item, int handle) {
  return RoundedClient(pane, GetPlacedItemHandlePagePoint(item, handle));
}

RECT GetPlacedItemScreenBounds(int pane, const PlacedItem& item) {
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    double x, y;
    PageToClient(pane, ItemOffsetPoint(item, kOutlineCorners[i][0], kOutlineCorners[i][1]), &x, &y);
    // The first corner seeds all four limits. The corners are taken unrounded, so floor and
    // ceiling enclose the whole box even when it is turned.
    if (i == 0 || x < minX) minX = x;
    if (i == 0 || y < minY) minY = y;
    if (i == 0 || x > maxX) maxX = x;
    if (i == 0 || y > maxY) maxY = y;
  }
  return RECT{static_cast<LONG>(std::floor(minX)), static_cast<LONG>(std::floor(minY)),
              static_cast<LONG>(std::ceil(maxX)), static_cast<LONG>(std::ceil(maxY))};
}

void ClampPlacedItemToPage(PlacedItem& item, FPDF_PAGE page) {
  if (!page) return;
  double width = FPDF_GetPageWidth(page);
  double height = FPDF_GetPageHeight(page);
  // The width and height PDFium reports already include the page's rotation, while items live in
  // unrotated space. A 612 x 792 page turned by 90 degrees reports 792 x 612 and is swapped back
  // here.
  if (FPDFPage_GetRotation(page) & 1) std::swap(width, height);
  // The page box need not start at 0,0: its corner is where the transforms
  // put the page's top-left pixel, so the centre is held inside that box.
  double left = 0, bottom = 0;
  FS_RECTF box;
  if (FPDF_GetPageBoundingBox(page, &box)) {
    left = std::min(box.left, box.right);
    bottom = std::min(box.bottom, box.top);
  }
  ClampPlacedItemCentre(item, left, bottom, width, height);
}

void DeselectPlacedItem() {
  SelectedItem& selected = g_app.selectedItem;
  if (selected.page < 0 || selected.index < 0) return;
  auto page = g_app.placedItems.find(selected.page);
  // The page or the index may no longer exist in the map. The record in g_app.selectedItem is
  // cleared either way.
  if (page != g_app.placedItems.end() && selected.index < static_cast<int32_t>(page->second.size()))
    page->second[selected.index].selected = false;
  selected = SelectedItem();
}

bool PlacedItemsBelongTo(FPDF_DOCUMENT document) {
  return document && g_app.placedItemsDocument == document;
}

PlacedItem* GetSelectedPlacedItem() {
  const SelectedItem& selected = g_app.selectedItem;
  if (selected.page < 0 || selected.index < 0) return nullptr;
  auto page = g_app.placedItems.find(selected.page);
  if (page == g_app.placedItems.end() ||
      selected.index >= static_cast<int32_t>(page->second.size()))
    return nullptr;
  return &page->second[selected.index];
}

void DrawPlacedItems(HDC dc, int pane, const RECT& paneRect) {
  if (pane < 0 || pane > 1) return;
  const PaneState& state = g_app.panes[pane];
  if (!state.pdfPage || !PlacedItemsBelongTo(GetPaneDocument(pane))) return;
  auto page = g_app.placedItems.find(state.currentPage);
  if (page != g_app.placedItems.end()) {
    // The surface lives only inside this block, so its Graphics is gone before the drag ghost
    // opens one of its own on the same dc.
    PictureSurface surface(dc);
    for (PlacedItem& item : page->second) {
      const RECT bounds = GetPlacedItemScreenBounds(pane, item);
      // An item whose box lies wholly outside the pane is skipped before its picture is loaded or
      // scaled.
      if (bounds.right <= paneRect.left || bounds.bottom <= paneRect.top ||
          bounds.left >= paneRect.right || bounds.top >= paneRect.bottom)
        continue;
      // Stored items are in the page bitmap already.
      if (item.annotIndex < 0) {
        if (const std::shared_ptr<Gdiplus::Bitmap> picture = PendingItemPicture(item))
          DrawItemPicture(surface, pane, item, picture);
      }
      if (item.selected) {
        // The outline is drawn with plain GDI, so the GDI+ surface has to let go of dc first. The
        // next item with a picture opens it again.
        surface.End();
        DrawSelection(dc, pane, item, paneRect);
      }
    }
  }
  // Drawn last so that the ghost lies over the placed items, and in pane 0 only, since that is
  // where a stamp gets placed.
  if (pane == 0) DrawStampDragGhost(dc, paneRect);
}

void DrawTextDropPreview(HDC dc, int x, int y, const std::wstring& text, int32_t sizePt,
                         int32_t fontRow, int32_t colorRow, double zoom, double angle,
                         int opacity) {
  if (text.empty()) return;
  const TextDropFont& row = TextDropFonts[TextDropFontRow(fontRow)];
  const NamedColor& color = TextColorRow(colorRow);
  LOGFONTW description = {};
  // A negative height asks for the em size, not the cell height: 12 points at zoom 1.5 give -18.
  // Zero would select a default height, hence the minimum of 1.
  description.lfHeight = -std::max(1, static_cast<int>(std::floor(sizePt * zoom + 0.5)));
  description.lfWeight = row.weight;
  description.lfQuality = CLEARTYPE_QUALITY;
  wcsncpy(description.lfFaceName, row.screenFamily, LF_FACESIZE - 1);
  ScopedGdiObject font(CreateFontIndirectW(&description));
  if (!font) return;

  // GDI accepts a world transform only in the advanced mode, so the switch has to come before the
  // transform is read or set.
  const int oldMode = SetGraphicsMode(dc, GM_ADVANCED);
  XFORM saved;
  const bool haveSaved = GetWorldTransform(dc, &saved) != 0;
  const FLOAT c = static_cast<FLOAT>(std::cos(angle));
  const FLOAT s = static_cast<FLOAT>(std::sin(angle));
  const FLOAT fx = static_cast<FLOAT>(x);
  const FLOAT fy = static_cast<FLOAT>(y);
  // A clockwise turn whose last two terms keep (x, y) in place: putting (fx, fy) through the
  // matrix gives (fx, fy) again. SetWorldTransform replaces the current transform and does not
  // combine with it.
  const XFORM turn = {c, s, -s, c, fx - fx * c + fy * s, fy - fx * s - fy * c};
  SetWorldTransform(dc, &turn);
  const COLORREF oldColor = SetTextColor(dc, RGB(color.r, color.g, color.b));
  const int oldBackground = SetBkMode(dc, TRANSPARENT);
  {
    ScopedSelect selectFont(dc, font.get());
    if (opacity >= 255) {
      const UINT oldAlign = SetTextAlign(dc, TA_BASELINE | TA_LEFT);
      TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
      SetTextAlign(dc, oldAlign);
    } else {
      // DrawTranslucentText turns its bitmap itself, so the turn set above is taken off first. The
      // clip box it asks for is then in unturned coordinates too.
      if (haveSaved) SetWorldTransform(dc, &saved);
      DrawTranslucentText(dc, static_cast<HFONT>(font.get()), x, y, text, color, row, sizePt, zoom,
                          angle, std::max(0, opacity));
    }
  }
  SetBkMode(dc, oldBackground);
  SetTextColor(dc, oldColor);
  // The transform has to be restored before the mode, because GDI refuses to leave the advanced
  // mode while a transform other than the identity is set.
  if (haveSaved) SetWorldTransform(dc, &saved);
  SetGraphicsMode(dc, oldMode);
}

HCURSOR CreateRotateCursor() {
  // The handle stays null after a failure, so a later call tries again.
  if (g_rotateCursor) return g_rotateCursor;
  g_rotateCursor =
      CreateArgbCursor(kCursorSize, kCursorSize / 2, kCursorSize / 2, [](uint32_t* pixels) {
        // The canvas draws straight into the cursor's pixel buffer. Both GDI+ objects end with the
        // lambda, so the drawing is complete when it returns.
        Gdiplus::Bitmap canvas(kCursorSize, kCursorSize, kCursorSize * 4, PixelFormat32bppPARGB,
                               reinterpret_cast<BYTE*>(pixels));
        Gdiplus::Graphics graphics(&canvas);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        // The dark arc is 4.5 wide and the light one over it 2.5, which leaves a dark rim of 1
        // pixel on each side and keeps the cursor visible on light and dark pages.
        DrawRotateArrow(graphics, 0xD2191919, 4.5f);
        DrawRotateArrow(graphics, 0xFFF0F0F0, 2.5f);
      });
  return g_rotateCursor;
}
