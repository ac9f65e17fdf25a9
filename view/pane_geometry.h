// Where the panes lie in the frame, how a page is fitted and placed in its
// pane for each zoom mode, zooming and panning, and the mapping between
// pane pixels and page points. Every operation is a no-op on a pane without
// a loaded page (for the clamps and drags: without a bitmap).
#ifndef BRIMVALE_VIEW_PANE_GEOMETRY_H_
#define BRIMVALE_VIEW_PANE_GEOMETRY_H_

#include <windows.h>

#include <cstdint>

#include "document/app_state.h"

constexpr int kFindBarHeight = 34;
constexpr int kSplitterGap = 3;
constexpr int kPaneDividerWidth = 2;
constexpr float kFitFactor = 0.96f;
constexpr float kMinZoom = 0.2f;
constexpr float kMaxZoom = 5.0f;
constexpr float kZoomStepIn = 1.18f;
constexpr float kZoomStepOut = 1.0f / 1.18f;
constexpr int kWheelNotch = 120;
constexpr int kPanStep = 60;

// Pane width at each pane's last layout, -1 when not known.
extern int32_t g_lastLayoutWidth[2];

// The pane's rectangle in client coordinates of the frame, inside
// g_app.paneAreaSize.
void GetPaneRect(RECT* rect, int pane);
// Client x of the pane divider.
int GetPaneDividerX();
// -1 over the left panel or the divider, else the pane under client x.
int HitTestPaneAtX(int x);
// Page size in points as shown (after every rotation); 0 x 0 without a page.
void GetDisplayedPageSize(int pane, double* width, double* height);

// Sets zoom, panX and panY for the pane's zoom mode; does not render.
void LayoutPaneForZoomMode(int pane, bool alignBottom, int widthDelta);
// Sets panY for a page scaledHeight px tall: centred when it fits with 16 px
// to spare, else 8 px from the top (from the bottom when alignBottom).
void PlacePageVertically(int paneHeight, int pane, bool alignBottom, double scaledHeight);
// Re-lays out and re-renders both panes after a size change, then refreshes
// the status bar and repaints.
void RefitPanes();
// Stores the mode, lays out, renders, refreshes status bar and menus, repaints.
void SetPaneZoomMode(int pane, ZoomMode zoomMode);
// Multiplies the zoom, keeping the page point under pane pixel (x, y) fixed.
void ZoomPaneAroundPoint(int pane, float factor, int x, int y);
void ZoomInStep(int pane);
void ZoomOutStep(int pane);
// Keeps at least 80 px of the bitmap inside the pane on each axis.
void ClampPanOffsets(int pane);
// Pan Scroll: true when panning turned the page.
bool AdvancePageOnPanScroll(int pane);
// Shows page keeping zoom and panX: the next page with its top three
// quarters down the pane, the previous one with its bottom a quarter down.
// A page that cannot be loaded leaves the pane without page and bitmap.
void PanScrollToAdjacentPage(int pane, int page, bool towardNext);
// Pans so that a page rectangle (points) is visible; does not repaint.
void ScrollPageRectIntoView(int pane, double x1, double y1, double x2, double y2);

// Pan steps of the wheel and the arrow keys: move the bitmap, never render.
void PanVerticalStep(int pane, float pixels);
void PanHorizontalStep(int pane, float pixels);

// Page points are the page's own user space (the space of character boxes
// and annotation rectangles), whose page box need not start at 0,0; the
// transforms take the page box's corner, zoom, pan and the total rotation
// into account. Without a loaded page both directions give 0,0.

// Page point under a pane pixel; returns the total rotation 0..3.
int PanePointToPage(int pane, double x, double y, double* px, double* py);
void PagePointToPane(int pane, double px, double py, double* x, double* y);
// Corners (x1,y2), (x2,y2), (x2,y1), (x1,y1) as pane pixels, and their
// bounding box {x, y, width, height} when box is not null.
void PageRectToPaneQuad(int pane, double x1, double y1, double x2, double y2, float quad[8],
                        float box[4]);
// False without a loaded page or rendered bitmap.
bool ClientPointToPage(int pane, POINT client, double* px, double* py);

#endif
