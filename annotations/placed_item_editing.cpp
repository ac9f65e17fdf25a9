/*
 * Turns mouse messages and the Delete key into changes of the placed items on pane 0. A press
 * picks a handle or a body, stores the starting state in g_app.itemDrag and captures the mouse.
 * Each move then recomputes the item from that start, not from the previous move, so errors do not
 * add up; a release or a lost capture clears the drag modes. The item is found through
 * g_app.selectedItem, a page and an index into that page's vector, so code that erases from the
 * vector must reset the selection too.
 */
#include "annotations/placed_item_editing.h"

#include <cmath>
#include <vector>

#include "annotations/placed_items.h"
#include "annotations/placing.h"
#include "common/frame_refresh.h"
#include "common/scoped_engine.h"
#include "document/app_state.h"
#include "document/content_change.h"
#include "document/document_access.h"
#include "document/page_rotations.h"
#include "document/shelf.h"
#include "fpdf_annot.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMinHalfSidePt = 2.5;  // no side below 5 points
// West-east, northwest-southeast, north-south, northeast-southwest.
LPCWSTR ResizeCursor(int index) {
  switch (index) {
    case 1:
      return IDC_SIZENWSE;
    case 2:
      return IDC_SIZENS;
    case 3:
      return IDC_SIZENESW;
    default:
      return IDC_SIZEWE;
  }
}

// Pane 0 of Single Page while the stamp panel shows, with a page of the
// document the placed items belong to.
bool EditingApplies() {
  const PaneState& pane = g_app.panes[0];
  return !g_readOnlyViewer && g_app.stampPanelVisible && g_app.viewMode == ViewSinglePage &&
         pane.pdfPage && PlacedItemsBelongTo(GetPaneDocument(0));
}

// The half-open 7 x 7 box around a handle.
bool InHandleBox(POINT handle, int x, int y) {
  // A handle at x 100 takes x 97 to 103.
  return x >= handle.x - 3 && x < handle.x + 4 && y >= handle.y - 3 && y < handle.y + 4;
}

bool InBounds(const RECT& bounds, int x, int y) {
  return x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom;
}

// Dividing by 2.0 keeps half pixels: left 10 and right 15 give 12.5.
double BoundsCentreX(const RECT& bounds) { return (bounds.left + bounds.right) / 2.0; }
double BoundsCentreY(const RECT& bounds) { return (bounds.top + bounds.bottom) / 2.0; }

// Stores what moving and resizing start from; GrabHandle adds the two angles that a rotation
// needs.
void StartDrag(const PlacedItem& item, int x, int y) {
  PlacedItemDrag& drag = g_app.itemDrag;
  drag.startMouse = POINT{x, y};
  drag.startX = item.x;
  drag.startY = item.y;
  drag.startWidth = item.width;
  drag.startHeight = item.height;
}

// A press on handle of the selected item at index of page.
void GrabHandle(HWND frame, int page, int index, const PlacedItem& item, int handle, int x, int y) {
  // The item's selected flag needs no change here, because only an item that has it set is tested
  // for handles.
  g_app.selectedItem = SelectedItem{page, index};
  StartDrag(item, x, y);
  PlacedItemDrag& drag = g_app.itemDrag;
  if (handle == kRotateHandle) {
    const RECT bounds = GetPlacedItemScreenBounds(0, item);
    drag.rotating = true;
    // Pane y grows downwards, so this angle grows clockwise as seen; ComputeRotateDragAngle
    // subtracts it again on each move.
    drag.startPointerAngle = std::atan2(y - BoundsCentreY(bounds), x - BoundsCentreX(bounds));
    drag.startAngle = item.angle;
  } else {
    // The handle number doubles as the mode: 0 or more means a resize is running.
    drag.resizeHandle = handle;
  }
  SetCapture(frame);
}

void GrabBody(HWND frame, int page, int index, int x, int y) {
  // The old selection goes first, so that no second item keeps its selected flag.
  DeselectPlacedItem();
  PlacedItem& item = g_app.placedItems[page][index];
  item.selected = true;
  g_app.selectedItem = SelectedItem{page, index};
  g_app.itemDrag.moving = true;
  StartDrag(item, x, y);
  SetCapture(frame);
  RepaintFrame(false);
}

// Adds the mouse travel in pane pixels and converts back, so page zoom and rotation are taken into
// account. A corner that started at pixel (200, 300), with the mouse gone from (210, 310) to (230,
// 305), lands at (220, 295) before the clamp to the page.
void MoveItem(PlacedItem& item, int x, int y) {
  const PlacedItemDrag& drag = g_app.itemDrag;
  double px, py;
  PagePointToPane(0, drag.startX, drag.startY, &px, &py);
  px += x - drag.startMouse.x;
  py += y - drag.startMouse.y;
  PanePointToPage(0, px, py, &item.x, &item.y);
  ClampPlacedItemToPage(item, g_app.panes[0].pdfPage);
}

void ResizeItem(PlacedItem& item, int x, int y) {
  const PlacedItemDrag& drag = g_app.itemDrag;
  const double zoom = g_app.panes[0].zoom;
  // Sizes are divided by the zoom below; this form of the test also turns away NaN.
  if (!(zoom > 0)) return;
  // The item's angle as seen on screen: the page's quarter turns plus its own turn.
  const double phi = GetTotalPageRotation(0) * kPi / 2 + item.angle;
  const double c = std::cos(phi);
  const double s = std::sin(phi);
  const double dx = x - drag.startMouse.x;
  const double dy = y - drag.startMouse.y;
  // Projects the mouse travel onto the item's own axes, in pixels. With phi a quarter turn, 10
  // pixels downwards become 10 along the width and 0 along the height.
  const HandleResize resize = ComputeHandleResize(drag.resizeHandle, zoom * drag.startWidth / 2,
                                                  zoom * drag.startHeight / 2, dx * c + dy * s,
                                                  -dx * s + dy * c, kMinHalfSidePt * zoom);
  double cx, cy;
  PagePointToPane(0, drag.startX + drag.startWidth / 2, drag.startY + drag.startHeight / 2, &cx,
                  &cy);
  // Turns the centre's shift back from the item's axes to the pane's, the inverse of the
  // projection above. With phi a quarter turn, a shiftU of 5 moves the centre 5 pixels down.
  cx += resize.shiftU * c - resize.shiftV * s;
  cy += resize.shiftU * s + resize.shiftV * c;
  double ncx, ncy;
  PanePointToPage(0, cx, cy, &ncx, &ncy);
  // Back from pixels to page units: a half width of 75 at zoom 1.5 gives a width of 100.
  item.width = 2 * resize.halfWidth / zoom;
  item.height = 2 * resize.halfHeight / zoom;
  // x and y are the corner of the unturned box, and the angle turns it about its centre, so the
  // corner is derived from the new centre and size.
  item.x = ncx - item.width / 2;
  item.y = ncy - item.height / 2;
  ClampPlacedItemToPage(item, g_app.panes[0].pdfPage);
}

void EndDrag() {
  // Only the modes are cleared; the starting values stay until a later grab overwrites them.
  PlacedItemDrag& drag = g_app.itemDrag;
  drag.moving = false;
  drag.rotating = false;
  drag.resizeHandle = -1;
}

// The selected item when it lies on pane 0's current page, else null.
PlacedItem* SelectedItemOnShownPage() {
  if (g_app.selectedItem.page != g_app.panes[0].currentPage) return nullptr;
  return GetSelectedPlacedItem();
}

// Lowers the annotation index of every stored item of page above removed.
void ShiftStoredIndexesAfterRemoval(std::vector<PlacedItem>& items, int removed) {
  // Annotations are numbered by position, so those behind the removed one move up. With 3 removed,
  // 5 becomes 4, 2 stays, and a pending item's negative index is untouched.
  for (PlacedItem& item : items)
    if (item.annotIndex > removed) --item.annotIndex;
}

}  // namespace

// The resize handles run clockwise from 1 at the top through 3 at the right and 5 at the bottom to
// 7 at the left; even numbers are corners and change both sizes. Dragging handle 3 by 20 from a
// half width of 50 gives 60 and a shift of 10, so the left edge stays at 10 - 60 = -50. The shift
// is not limited, so past the minimum size the box slides along.
HandleResize ComputeHandleResize(int handle, double halfWidth, double halfHeight, double alongWidth,
                                 double alongHeight, double minHalf) {
  HandleResize r;
  r.halfWidth = halfWidth;
  r.halfHeight = halfHeight;
  if (handle >= 2 && handle <= 4) {  // right edge
    r.halfWidth = std::max(halfWidth + alongWidth / 2, minHalf);
    r.shiftU = alongWidth / 2;
  }
  if (handle == 6 || handle == 7) {  // left edge
    // Outward travel is negative at this edge, hence the minus: -20 takes 50 to 60 and shifts the
    // centre by -10.
    r.halfWidth = std::max(halfWidth - alongWidth / 2, minHalf);
    r.shiftU += alongWidth / 2;
  }
  if (handle >= 4 && handle <= 6) {  // bottom edge
    r.halfHeight = std::max(halfHeight + alongHeight / 2, minHalf);
    r.shiftV = alongHeight / 2;
  }
  if (handle == 1 || handle == 2) {  // top edge
    r.halfHeight = std::max(halfHeight - alongHeight / 2, minHalf);
    r.shiftV += alongHeight / 2;
  }
  return r;
}

// The result is not folded into one turn. Where atan2 jumps from pi to -pi it changes by a full
// turn, which shows the same rotation.
double ComputeRotateDragAngle(double pointerX, double pointerY, double centreX, double centreY,
                              double startPointerAngle, double startAngle) {
  return std::atan2(pointerY - centreY, pointerX - centreX) - startPointerAngle + startAngle;
}

int ChooseResizeCursorIndex(int totalRotation, double angle, int handle) {
  double degrees =
      (totalRotation * kPi / 2 + angle) * 180.0 / kPi + GetPlacedItemHandle(handle).cursorAngle;
  // A resize arrow looks the same after half a turn, so 180 degrees suffice. fmod keeps the sign,
  // so -30 must be raised to 150, which rounds to index 3.
  degrees = std::fmod(degrees, 180.0);
  if (degrees < 0) degrees += 180.0;
  // The final remainder wraps the top of the range: 170 degrees round to 4, which is index 0
  // again.
  return static_cast<int>(std::lround(degrees / 45.0) % 4);
}

bool IsPlacedItemDragActive() {
  const PlacedItemDrag& drag = g_app.itemDrag;
  return drag.moving || drag.rotating || drag.resizeHandle >= 0;
}

// The grab functions set one mode and clear no other, so they rely on this reset before each
// press.
void ResetPlacedItemDrag() { g_app.itemDrag = PlacedItemDrag(); }

bool OnPlacedItemMouseDown(HWND frame, int x, int y) {
  if (!EditingApplies() || HitTestPaneAtX(x) != 0) return false;
  const int page = g_app.panes[0].currentPage;
  auto found = g_app.placedItems.find(page);
  if (found != g_app.placedItems.end()) {
    const std::vector<PlacedItem>& items = found->second;
    // Runs from the last item to the first, so where items overlap the later one takes the press.
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
      const PlacedItem& item = items[i];
      // Handles are tested before the body, because their boxes can overlap it.
      if (item.selected) {
        for (int handle = 0; handle < kPlacedItemHandleCount; ++handle) {
          if (!InHandleBox(GetPlacedItemHandlePoint(0, item, handle), x, y)) continue;
          GrabHandle(frame, page, i, item, handle, x, y);
          return true;
        }
      }
      if (InBounds(GetPlacedItemScreenBounds(0, item), x, y)) {
        GrabBody(frame, page, i, x, y);
        return true;
      }
    }
  }
  // A miss drops the selection but still returns false, so the press reaches the handlers after
  // this one.
  if (g_app.selectedItem.page >= 0) {
    DeselectPlacedItem();
    RepaintFrame(false);
  }
  return false;
}

// A stored item is detached from its annotation at the first real travel, so a plain click leaves
// the document unchanged. Later moves find the item pending already, and the detach returns at
// once.
bool OnPlacedItemMouseMove(int x, int y) {
  if (!IsPlacedItemDragActive()) return false;
  // The drag still owns the message when there is nothing to edit, so it is reported as handled.
  if (g_readOnlyViewer || !g_app.panes[0].pdfPage) return true;
  const PlacedItemDrag& drag = g_app.itemDrag;
  // A stored item that cannot be detached stays where the engine paints it.
  if ((x != drag.startMouse.x || y != drag.startMouse.y) && !DetachSelectedPlacedItem())
    return true;
  PlacedItem* item = GetSelectedPlacedItem();
  if (!item) return true;
  if (drag.rotating) {
    const RECT bounds = GetPlacedItemScreenBounds(0, *item);
    item->angle = ComputeRotateDragAngle(x, y, BoundsCentreX(bounds), BoundsCentreY(bounds),
                                         drag.startPointerAngle, drag.startAngle);
  } else if (drag.moving) {
    MoveItem(*item, x, y);
  } else {
    ResizeItem(*item, x, y);
  }
  RepaintFrame(false);
  return true;
}

bool OnPlacedItemMouseUp() {
  if (!IsPlacedItemDragActive()) return false;
  // The modes are cleared first: the capture change that the release sends
  // finds no drag left.
  EndDrag();
  ReleaseCapture();
  return true;
}

void OnPlacedItemCaptureChanged(HWND frame, HWND newCapture) {
  if (newCapture == frame) return;
  // The capture has already gone to another window, so only the modes need clearing.
  EndDrag();
}

HCURSOR ChoosePlacedItemCursor(POINT client) {
  if (g_readOnlyViewer || !g_app.stampPanelVisible || g_app.viewMode != ViewSinglePage ||
      !g_app.panes[0].pdfPage || !PlacedItemsBelongTo(GetPaneDocument(0)))
    return nullptr;
  const PlacedItem* item = SelectedItemOnShownPage();
  if (!item) return nullptr;
  if (InHandleBox(GetPlacedItemHandlePoint(0, *item, kRotateHandle), client.x, client.y)) {
    HCURSOR rotate = CreateRotateCursor();
    return rotate ? rotate : LoadCursorW(nullptr, IDC_SIZEALL);
  }
  // Starts at 1, since the rotate handle was tested above. As at a press, handles come before the
  // body.
  for (int handle = 1; handle < kPlacedItemHandleCount; ++handle) {
    if (!InHandleBox(GetPlacedItemHandlePoint(0, *item, handle), client.x, client.y)) continue;
    const int index = ChooseResizeCursorIndex(GetTotalPageRotation(0), item->angle, handle);
    return LoadCursorW(nullptr, ResizeCursor(index));
  }
  if (InBounds(GetPlacedItemScreenBounds(0, *item), client.x, client.y))
    return LoadCursorW(nullptr, IDC_SIZEALL);
  return nullptr;
}

bool DeleteSelectedPlacedItem() {
  if (g_readOnlyViewer || g_app.viewMode != ViewSinglePage) return false;
  // Only an item the user sees selected: one of pane 0's page.
  PlacedItem* item = SelectedItemOnShownPage();
  FPDF_DOCUMENT document = GetPaneDocument(g_app.activePane);
  if (!item || !PlacedItemsBelongTo(document)) return false;
  // A copy, because the selection is reset below; item itself points into the vector and must not
  // be used after the erase.
  const SelectedItem selected = g_app.selectedItem;
  std::vector<PlacedItem>& items = g_app.placedItems[selected.page];
  const int annotIndex = item->annotIndex;
  if (annotIndex >= 0) {
    {
      ScopedPage page(FPDF_LoadPage(document, selected.page));
      // A refusal by the engine returns before the map changes, so item and annotation stay
      // matched.
      if (!page.get() || !FPDFPage_RemoveAnnot(page.get(), annotIndex)) return false;
    }
    items.erase(items.begin() + selected.index);
    // The items left on the page must follow the new numbering, or a later detach or delete would
    // hit the wrong annotation.
    ShiftStoredIndexesAfterRemoval(items, annotIndex);
    g_app.selectedItem = SelectedItem();
    *GetPaneModifiedFlag(g_app.activePane) = true;
    DocumentContentChanged(document);
  } else {
    // A pending item exists only in the map, so no annotation is removed and the pane's modified
    // flag is not set here.
    items.erase(items.begin() + selected.index);
    g_app.selectedItem = SelectedItem();
  }
  RepaintFrame(false);
  MarkActiveDocumentChanged();
  return true;
}
