/*
 * Works out where each pane lies in the frame and where the page bitmap lies inside its pane, and
 * converts between pane pixels and page points. The shared state is g_app: GetPaneRect derives a
 * rectangle from the panel, divider and view settings, while zoom, panX and panY in each PaneState
 * give the bitmap's scale and its top-left corner relative to that rectangle. Layout, zoom and pan
 * code changes those three values, and the point transforms read them afresh on each call. Layout
 * runs before RenderPanePage because it settles the zoom, and ClampPanOffsets comes after it
 * because it measures the bitmap.
 */
#include "view/pane_geometry.h"

#include <algorithm>

#include "common/frame_refresh.h"
#include "document/app_state.h"
#include "document/document_access.h"
#include "document/page_rotations.h"
#include "fpdf_edit.h"
#include "fpdfview.h"
#include "settings/settings.h"
#include "view/pane_view.h"
#include "view/search.h"
#include "view/text_selection.h"

// LayoutPaneForZoomMode writes these and RefitPanes reads them to learn how much a pane widened or
// narrowed between two layouts.
int32_t g_lastLayoutWidth[2] = {-1, -1};

namespace {

constexpr int kVisibleMargin = 80;
constexpr int kCentringSlack = 16;
constexpr int kTopBottomGap = 8;
// Fractions of the pane height. The landing positions stay inside the turning thresholds, so a
// page turn does not trigger its own reversal: the next page lands with its top at 0.75, short of
// the 0.8 that turns back, and the previous one with its bottom at 0.25, above the 0.2 that turns
// forward.
constexpr float kPanScrollNextThreshold = 0.2f;
constexpr float kPanScrollPreviousThreshold = 0.8f;
constexpr float kPanScrollNextTop = 0.75f;
constexpr float kPanScrollPreviousBottom = 0.25f;
constexpr int kIntoViewMargin = 24;

// The splitter gap counts as part of the left column, so a panel 200 px wide puts the first pane
// at x = 203.
int LeftPanelEdge() { return AnyLeftPanelShown() ? g_app.leftPanelWidth + kSplitterGap : 0; }

RECT GetPaneArea() { return RECT{0, 0, g_app.paneAreaSize.cx, g_app.paneAreaSize.cy}; }

void GetPaneSize(int pane, int* width, int* height) {
  RECT rect;
  GetPaneRect(&rect, pane);
  *width = rect.right - rect.left;
  *height = rect.bottom - rect.top;
}

float ClampZoom(float zoom) { return std::clamp(zoom, kMinZoom, kMaxZoom); }

// The loaded page as the transforms see it: its box in the engine's page
// space, unrotated, and the total rotation it is shown with.
struct PageFrame {
  // Left and bottom stay 0 when the engine gives no bounding box, so callers pass a freshly
  // constructed frame.
  double left = 0;
  double bottom = 0;
  double width = 0;   // unrotated
  double height = 0;  // unrotated
  int rotation = 0;   // total clockwise quarter turns
};

bool GetPageFrame(int pane, PageFrame* frame) {
  const PaneState& state = g_app.panes[pane];
  if (!state.pdfPage) return false;
  double w = FPDF_GetPageWidth(state.pdfPage);
  double h = FPDF_GetPageHeight(state.pdfPage);
  // The engine reports width and height with the page's own rotation applied. An odd quarter turn
  // is undone here because the transforms apply the total rotation themselves and would otherwise
  // count it twice.
  if (FPDFPage_GetRotation(state.pdfPage) & 1) std::swap(w, h);
  frame->width = w;
  frame->height = h;
  // Page points are the page's own user space, in which the engine reports
  // character boxes, annotation rectangles and object bounds. The page box
  // that the engine renders (the crop box clipped to the media box) need not
  // start at 0,0, so positions are taken relative to its bottom-left corner
  // on the way to pixels and the corner is added back on the way to points.
  FS_RECTF box;
  if (FPDF_GetPageBoundingBox(state.pdfPage, &box)) {
    frame->left = std::min(box.left, box.right);
    frame->bottom = std::min(box.bottom, box.top);
  }
  frame->rotation = GetTotalPageRotation(pane);
  return true;
}

}  // namespace

void GetPaneRect(RECT* rect, int pane) {
  RECT client = GetPaneArea();
  const int left = LeftPanelEdge();
  const int top = g_app.findBarVisible ? kFindBarHeight : 0;
  // However small the window, no pane gets a negative width or height.
  const int bottom = std::max<int>(top, client.bottom);
  // Single Page has one pane, so the pane argument is ignored and the divider plays no part; the
  // stamp panel narrows the pane only in this mode.
  if (g_app.viewMode == ViewSinglePage) {
    int right = client.right;
    if (g_app.stampPanelVisible) right -= g_app.stampPanelWidth + kSplitterGap;
    *rect = RECT{left, top, std::max(left, right), bottom};
    return;
  }
  const int divider = GetPaneDividerX();
  if (pane == 0)
    *rect = RECT{left, top, divider, bottom};
  else
    *rect = RECT{divider + kPaneDividerWidth, top,
                 std::max<int>(divider + kPaneDividerWidth, client.right), bottom};
}

// A stored position of 0 means the middle of the space right of the left column: with left 203 and
// right 1203 the divider is at 703. The outer max lets the left edge win when the window is too
// narrow for both limits.
int GetPaneDividerX() {
  const int left = LeftPanelEdge();
  const int right = GetPaneArea().right;
  const int x = g_app.paneDividerPos == 0 ? left + (right - left) / 2 : g_app.paneDividerPos;
  // A divider placed in a wider window, or a window narrower than the left
  // column, still leaves no pane with a negative width.
  return std::max(left, std::min<int>(x, right - kPaneDividerWidth));
}

// The divider's own pixels belong to neither pane: with the divider at 703, x = 703 and 704 give
// -1 and 705 gives pane 1.
int HitTestPaneAtX(int x) {
  if (AnyLeftPanelShown() && x < g_app.leftPanelWidth + kSplitterGap) return -1;
  if (g_app.viewMode == ViewSinglePage) return 0;
  const int divider = GetPaneDividerX();
  if (x < divider) return 0;
  if (x >= divider + kPaneDividerWidth) return 1;
  return -1;
}

void GetDisplayedPageSize(int pane, double* width, double* height) {
  PageFrame frame;
  if (!GetPageFrame(pane, &frame)) {
    *width = 0;
    *height = 0;
    return;
  }
  // A 612 x 792 page shown with one or three quarter turns is reported as 792 x 612.
  if (frame.rotation & 1) std::swap(frame.width, frame.height);
  *width = frame.width;
  *height = frame.height;
}

void PlacePageVertically(int paneHeight, int pane, bool alignBottom, double scaledHeight) {
  PaneState& state = g_app.panes[pane];
  // Centring and the fixed gap meet without a jump: in a pane 800 px high, a page of 784 px is
  // centred at panY 8, which is also the gap used for anything taller.
  if (scaledHeight <= paneHeight - kCentringSlack)
    state.panY = static_cast<float>((paneHeight - scaledHeight) / 2);
  else if (alignBottom)
    state.panY = static_cast<float>(paneHeight - scaledHeight - kTopBottomGap);
  else
    state.panY = static_cast<float>(kTopBottomGap);
}

void LayoutPaneForZoomMode(int pane, bool alignBottom, int widthDelta) {
  PaneState& state = g_app.panes[pane];
  if (!state.pdfPage) return;
  int W, H;
  GetPaneSize(pane, &W, &H);
  // Returning here keeps the last recorded width. A pane that goes from 800 px to nothing and then
  // to 860 px is later shifted for a change of 60, not 860.
  if (W < 1 || H < 1) return;
  double w, h;
  GetDisplayedPageSize(pane, &w, &h);
  if (w <= 0 || h <= 0) return;
  const double fit = static_cast<double>(kFitFactor);
  switch (state.zoomMode) {
    case ZoomFitPage:
      // The tighter axis decides. A 612 x 792 page in an 800 x 800 pane gets 800 / 792 * 0.96,
      // about 0.97, which leaves 16 px above and below. The pan is computed from the clamped zoom,
      // so the page stays centred even when a zoom limit applies.
      state.zoom = ClampZoom(static_cast<float>(std::min(W / w, H / h) * fit));
      state.panX = static_cast<float>((W - state.zoom * w) / 2);
      state.panY = static_cast<float>((H - state.zoom * h) / 2);
      break;
    case ZoomFitWidth:
      state.zoom = ClampZoom(static_cast<float>(W / w * fit));
      state.panX = static_cast<float>((W - state.zoom * w) / 2);
      PlacePageVertically(H, pane, alignBottom, state.zoom * h);
      break;
    case ZoomActualSize:
      state.zoom = 1.0f;
      state.panX = static_cast<float>((W - w) / 2);
      PlacePageVertically(H, pane, alignBottom, h);
      break;
    case ZoomCustomFit:
      // The zoom is kept and the page moves by half the width change, so its offset from the
      // pane's middle is preserved: widening from 800 to 860 moves it 30 px right. The vertical
      // position is set anew.
      state.panX += static_cast<float>(widthDelta) / 2.0f;
      PlacePageVertically(H, pane, alignBottom, state.zoom * h);
      break;
  }
  g_lastLayoutWidth[pane] = W;
}

void RefitPanes() {
  for (int pane = 0; pane < 2; ++pane) {
    if (!g_app.panes[pane].pdfPage) {
      // Forgetting the width makes the next page loaded here start with a change of 0 instead of
      // being shifted by a difference that belonged to an earlier page.
      g_lastLayoutWidth[pane] = -1;
      continue;
    }
    int W, H;
    GetPaneSize(pane, &W, &H);
    const int widthDelta = g_lastLayoutWidth[pane] == -1 ? 0 : W - g_lastLayoutWidth[pane];
    LayoutPaneForZoomMode(pane, 0, widthDelta);
    RenderPanePage(pane);
  }
  // A fit mode may have changed the zoom.
  UpdateStatusBar();
  RepaintFrame(true);
}

void SetPaneZoomMode(int pane, ZoomMode zoomMode) {
  g_app.panes[pane].zoomMode = zoomMode;
  LayoutPaneForZoomMode(pane, 0, 0);
  RenderPanePage(pane);
  UpdateStatusBar();
  UpdateMenuStates();
  RepaintFrame(false);
}

namespace {

// Only the pane's own rectangle is drawn again.
void RepaintPane(int pane) {
  if (!g_app.mainWindow) return;
  RECT rect;
  GetPaneRect(&rect, pane);
  // FALSE skips erasing the background before the repaint.
  InvalidateRect(g_app.mainWindow, &rect, FALSE);
}

}  // namespace

void ZoomPaneAroundPoint(int pane, float factor, int x, int y) {
  PaneState& state = g_app.panes[pane];
  if (!state.pdfPage || state.zoom <= 0) return;
  const float old = state.zoom;
  state.zoom = ClampZoom(old * factor);
  // The ratio comes from the clamped zoom, not from factor. At the maximum zoom a further step
  // gives ratio 1, so the page does not drift.
  const float ratio = state.zoom / old;
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  // Scales the distance from the fixed point to the bitmap's corner: panX 100 with x 300 and ratio
  // 1.18 becomes -200 * 1.18 + 300 = 64.
  state.panX = (state.panX - fx) * ratio + fx;
  state.panY = (state.panY - fy) * ratio + fy;
  if (state.zoomMode != ZoomCustomFit) {
    // Without leaving the fit mode, the next RefitPanes would compute the zoom again and discard
    // this one.
    state.zoomMode = ZoomCustomFit;
    UpdateMenuStates();
  }
  RenderPanePage(pane);
  // The clamp needs the size of the newly rendered bitmap. When it has to move the page, the point
  // under (x, y) no longer stays fixed.
  ClampPanOffsets(pane);
  UpdateStatusBar();
  RepaintPane(pane);
}

namespace {

void ZoomAboutBitmapCentre(int pane, float factor) {
  const PaneState& state = g_app.panes[pane];
  const int x = static_cast<int>(state.panX + state.bitmapWidth / 2);
  const int y = static_cast<int>(state.panY + state.bitmapHeight / 2);
  ZoomPaneAroundPoint(pane, factor, x, y);
}

}  // namespace

void ZoomInStep(int pane) { ZoomAboutBitmapCentre(pane, kZoomStepIn); }

void ZoomOutStep(int pane) { ZoomAboutBitmapCentre(pane, kZoomStepOut); }

void ClampPanOffsets(int pane) {
  PaneState& state = g_app.panes[pane];
  if (!state.bitmap) return;
  int W, H;
  GetPaneSize(pane, &W, &H);
  // Applied only when the allowed range is not empty. A pane of 800 px and a bitmap of 600 px
  // allow panX from -520 to 720; a pane of 100 px and a bitmap of 50 px would need at least 30 and
  // at most 20, so panX is left alone.
  if (W - kVisibleMargin >= kVisibleMargin - state.bitmapWidth)
    state.panX = std::max(std::min(state.panX, static_cast<float>(W - kVisibleMargin)),
                          static_cast<float>(kVisibleMargin - state.bitmapWidth));
  if (H - kVisibleMargin >= kVisibleMargin - state.bitmapHeight)
    state.panY = std::max(std::min(state.panY, static_cast<float>(H - kVisibleMargin)),
                          static_cast<float>(kVisibleMargin - state.bitmapHeight));
}

bool AdvancePageOnPanScroll(int pane) {
  const PaneState& state = g_app.panes[pane];
  if (!g_app.panScroll || g_app.viewMode == ViewBook || !state.pdfPage || state.bitmapHeight <= 0)
    return false;
  int W, paneHeight;
  GetPaneSize(pane, &W, &paneHeight);
  const float H = static_cast<float>(paneHeight);
  // Compares the page's bottom edge with the threshold: with a pane 800 px high and a bitmap of
  // 1000 px, the next page comes once panY is -840 or less, when the bottom is at 160. The last
  // page fails the count test and simply stays.
  if (state.panY <= kPanScrollNextThreshold * H - state.bitmapHeight &&
      state.currentPage + 1 < GetPanePageCount(pane)) {
    PanScrollToAdjacentPage(pane, state.currentPage + 1, true);
    return true;
  }
  if (state.panY >= kPanScrollPreviousThreshold * H && state.currentPage > 0) {
    PanScrollToAdjacentPage(pane, state.currentPage - 1, false);
    return true;
  }
  return false;
}

void PanScrollToAdjacentPage(int pane, int page, bool towardNext) {
  PaneState& state = g_app.panes[pane];
  // Saved before LoadPanePage and put back afterwards, so the reader's zoom and horizontal
  // position do not depend on what loading does to the pane.
  const float zoom = state.zoom;
  const float panX = state.panX;
  LoadPanePage(pane, page);
  // A page that cannot be loaded is shown as GoToPage shows it: without a
  // bitmap, the status bar naming the page.
  if (state.pdfPage) {
    state.zoom = zoom;
    state.panX = panX;
    int W, paneHeight;
    GetPaneSize(pane, &W, &paneHeight);
    const float H = static_cast<float>(paneHeight);
    if (towardNext) {
      state.panY = kPanScrollNextTop * H;
    } else {
      double w, h;
      GetDisplayedPageSize(pane, &w, &h);
      // The height comes from the page size and zoom because the new page's bitmap is rendered
      // only further down.
      state.panY = static_cast<float>(kPanScrollPreviousBottom * H - zoom * h);
    }
  }
  RenderPanePage(pane);
  if (g_app.findBarVisible) SyncCurrentHitToPage(pane);
  ClearTextSelection();
  UpdateWindowTitle();
  UpdateStatusBar();
  RepaintFrame(false);
}

void PanVerticalStep(int pane, float pixels) {
  if (!g_app.panes[pane].pdfPage) return;
  g_app.panes[pane].panY += pixels;
  // Tested before the clamp, which could hold the page short of the threshold: in a pane 300 px
  // high the clamp stops panY at 220, while turning back needs 240. After a turn the pane is
  // already placed and repainted.
  if (AdvancePageOnPanScroll(pane)) return;
  ClampPanOffsets(pane);
  RepaintFrame(false);
}

void PanHorizontalStep(int pane, float pixels) {
  if (!g_app.panes[pane].pdfPage) return;
  g_app.panes[pane].panX += pixels;
  ClampPanOffsets(pane);
  RepaintFrame(false);
}

void ScrollPageRectIntoView(int pane, double x1, double y1, double x2, double y2) {
  PaneState& state = g_app.panes[pane];
  if (!state.pdfPage) return;
  int W, H;
  GetPaneSize(pane, &W, &H);
  float quad[8];
  float box[4];
  PageRectToPaneQuad(pane, x1, y1, x2, y2, quad, box);
  // A rectangle already inside the pane with 24 px to spare on each side causes no movement, so
  // stepping through nearby targets does not shift the page.
  if (box[0] >= kIntoViewMargin && box[1] >= kIntoViewMargin &&
      box[0] + box[2] <= W - kIntoViewMargin && box[1] + box[3] <= H - kIntoViewMargin)
    return;
  double cx, cy;
  PagePointToPane(pane, (x1 + x2) / 2, (y1 + y2) / 2, &cx, &cy);
  // Moves the rectangle's centre to the pane's centre. A rectangle larger than the pane is centred
  // too, with its edges outside, and the clamp may hold one near the page's edge off centre.
  state.panX = static_cast<float>(state.panX + (W / 2.0 - cx));
  state.panY = static_cast<float>(state.panY + (H / 2.0 - cy));
  ClampPanOffsets(pane);
}

void PagePointToPane(int pane, double px, double py, double* x, double* y) {
  PageFrame frame;
  if (!GetPageFrame(pane, &frame)) {
    *x = 0;
    *y = 0;
    return;
  }
  const PaneState& state = g_app.panes[pane];
  const double zoom = state.zoom;
  const double w = frame.width;
  const double h = frame.height;
  px -= frame.left;
  py -= frame.bottom;
  double u, v;  // unscaled offsets from the bitmap's top-left corner
  // Page y grows upward and pane y downward, hence the flip in the unrotated case. On a 612 x 792
  // page with its corner at 0,0, zoom 2 and pan (10, 20), the point (100, 700) gives u 100, v 92
  // and pixel (210, 204). With one clockwise turn the page's bottom-left corner becomes the
  // top-left one, so the same point gives u 700, v 100.
  switch (frame.rotation) {
    case 1:
      u = py;
      v = px;
      break;
    case 2:
      u = w - px;
      v = py;
      break;
    case 3:
      u = h - py;
      v = w - px;
      break;
    default:
      u = px;
      v = h - py;
      break;
  }
  *x = state.panX + u * zoom;
  *y = state.panY + v * zoom;
}

// The exact inverse of PagePointToPane, so the cases of both must change together. Pixels beside
// the page are not clipped and give points outside its box. The failure result 0 equals that of an
// unrotated page, so it does not tell the two apart.
int PanePointToPage(int pane, double x, double y, double* px, double* py) {
  PageFrame frame;
  const PaneState& state = g_app.panes[pane];
  if (!GetPageFrame(pane, &frame) || state.zoom <= 0) {
    *px = 0;
    *py = 0;
    return 0;
  }
  const double w = frame.width;
  const double h = frame.height;
  const double u = (x - state.panX) / state.zoom;
  const double v = (y - state.panY) / state.zoom;
  switch (frame.rotation) {
    case 1:
      *px = v;
      *py = u;
      break;
    case 2:
      *px = w - u;
      *py = v;
      break;
    case 3:
      *px = w - v;
      *py = h - u;
      break;
    default:
      *px = u;
      *py = h - v;
      break;
  }
  *px += frame.left;
  *py += frame.bottom;
  return frame.rotation;
}

void PageRectToPaneQuad(int pane, double x1, double y1, double x2, double y2, float quad[8],
                        float box[4]) {
  // The order follows the page, not the screen: after one clockwise turn the first corner (x1, y2)
  // appears at the top right. Code that needs an upright rectangle uses box, whose minimum and
  // maximum hold for any rotation and for swapped coordinates.
  const double corners[4][2] = {{x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}};
  for (int i = 0; i < 4; ++i) {
    double x, y;
    PagePointToPane(pane, corners[i][0], corners[i][1], &x, &y);
    quad[2 * i] = static_cast<float>(x);
    quad[2 * i + 1] = static_cast<float>(y);
  }
  if (!box) return;
  float minX = quad[0], maxX = quad[0], minY = quad[1], maxY = quad[1];
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, quad[2 * i]);
    maxX = std::max(maxX, quad[2 * i]);
    minY = std::min(minY, quad[2 * i + 1]);
    maxY = std::max(maxY, quad[2 * i + 1]);
  }
  box[0] = minX;
  box[1] = minY;
  box[2] = maxX - minX;
  box[3] = maxY - minY;
}

bool ClientPointToPage(int pane, POINT client, double* px, double* py) {
  const PaneState& state = g_app.panes[pane];
  // On false, px and py are left unwritten, unlike in PanePointToPage, which sets them to 0.
  if (!state.pdfPage || state.bitmapWidth == 0) return false;
  RECT rect;
  GetPaneRect(&rect, pane);
  // Pan offsets count from the pane's corner, so the pane's origin is taken off the client
  // position first.
  PanePointToPage(pane, client.x - rect.left, client.y - rect.top, px, py);
  return true;
}
