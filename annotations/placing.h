// Placing new stamps and text drops on pane 0's page and drawing the
// pending items, the selection's outline and handles, the stamp-drag ghost
// and the text-drop preview. UI thread only; GDI+ must be started for the
// text drops, the drawing and the rotate cursor.
//
// Page points are the page's own space (PDF points, y up, before /Rotate);
// client points are pixels of the frame's client area.
#ifndef BRIMVALE_ANNOTATIONS_PLACING_H_
#define BRIMVALE_ANNOTATIONS_PLACING_H_

#include <windows.h>

#include <cstdint>
#include <string>

#include "annotations/placed_items.h"
#include "fpdfview.h"

// Handles of the selected item, 0..7 clockwise from the top-left corner as
// the item is seen: 0 rotates, 1..7 resize.
constexpr int kPlacedItemHandleCount = 8;
constexpr int kRotateHandle = 0;

// Unit offset of handle along the item's width (-1 left edge, 0 middle, +1
// right edge) and height (-1 top, +1 bottom, as the item is seen), and the
// base angle of its resize cursor in screen degrees (0 right, 90 down; the
// rotate handle has none and gives 0). Handles outside 0..7 give 0, 0, 0.
struct PlacedItemHandle {
  int dx = 0;
  int dy = 0;
  double cursorAngle = 0;
};
PlacedItemHandle GetPlacedItemHandle(int handle);

// A point in page space.
struct PagePoint {
  double x = 0;
  double y = 0;
};

// The page point of handle of item: its unit offset scaled to the half
// sizes and turned by the item's angle about the box centre.
PagePoint GetPlacedItemHandlePagePoint(const PlacedItem& item, int handle);

// Lower-left corner (x, y) of a W x H box turned by theta about its centre
// so that its baseline, D above the box's bottom edge, starts at page point
// (px, py).
PagePoint GetTextDropBoxOrigin(double px, double py, double width, double height,
                               double baselineLift, double theta);

// Moves item so that its centre lies in the page box [left, left + width]
// x [bottom, bottom + height]; size and angle stay.
void ClampPlacedItemCentre(PlacedItem& item, double left, double bottom, double width,
                           double height);

// Appends a new selected stamp of library entry index, centred on the page
// point, to pane 0's current page, at its thumbnail size on screen and
// upright as the page is shown. Nothing in a viewer, for a bad index,
// without a page or when binding is refused.
void PlaceStampAtPoint(int32_t index, double pageX, double pageY);

// Appends a new unselected text drop to page whose baseline starts at the
// page point, turned by quarterTurns counter-clockwise quarter turns of the
// page. size is held to 4..96, a bad font or colour row means row 0.
// Nothing in a viewer, for an empty text or when binding is refused.
void PlaceTextDropAtPoint(int32_t page, double pageX, double pageY, const std::wstring& text,
                          int32_t sizePt, int32_t fontRow, int32_t colorRow, int32_t quarterTurns);

// Client point of handle 0..7 of item in pane, rounded half away from zero.
POINT GetPlacedItemHandlePoint(int pane, const PlacedItem& item, int handle);

// Client rectangle enclosing item's rotated box in pane: floor of the least
// and ceiling of the greatest corner coordinates.
RECT GetPlacedItemScreenBounds(int pane, const PlacedItem& item);

// Moves item so that its centre lies on page (the box the engine renders,
// unrotated). Nothing for a null page.
void ClampPlacedItemToPage(PlacedItem& item, FPDF_PAGE page);

// Clears the selected placed item.
void DeselectPlacedItem();

// True when document is not null and the placed items belong to it.
bool PlacedItemsBelongTo(FPDF_DOCUMENT document);

// The selected item when it exists, else null. The pointer is valid until
// the map changes.
PlacedItem* GetSelectedPlacedItem();

// Paints, into dc whose origin is paneRect's top-left corner (paneRect in
// client coordinates), the pending items of the pane's page, the selected
// item's outline and handles and, for pane 0, the ghost of a stamp dragged
// from the stamp panel. Nothing without a page or when the placed items
// belong to another document.
void DrawPlacedItems(HDC dc, int pane, const RECT& paneRect);

// Paints text as a text drop of sizePt in font and colour rows would be
// placed at zoom, its baseline starting at (x, y) of dc, turned by angle
// radians clockwise about that point; opacity 255 draws it solid, less
// draws it translucent. Nothing for an empty text.
void DrawTextDropPreview(HDC dc, int x, int y, const std::wstring& text, int32_t sizePt,
                         int32_t fontRow, int32_t colorRow, double zoom, double angle, int opacity);

// The 32 x 32 rotate cursor, hotspot in its middle, made on the first call
// that succeeds and kept for the life of the process (never destroyed).
// Null when it cannot be made.
HCURSOR CreateRotateCursor();

#endif  // BRIMVALE_ANNOTATIONS_PLACING_H_
