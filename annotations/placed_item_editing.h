// Mouse and key editing of the placed items of pane 0 in Single Page while
// the stamp panel shows: selecting by a press, moving, resizing and rotating
// by a drag, the pointer shapes over the selected item, and Delete. The
// handlers are cases of the main window procedure; none acts in a read-only
// viewer process. UI thread only; x, y are client pixels of the frame.
#ifndef BRIMVALE_ANNOTATIONS_PLACED_ITEM_EDITING_H_
#define BRIMVALE_ANNOTATIONS_PLACED_ITEM_EDITING_H_

#include <windows.h>

// New half sizes and the centre's shift, in the item's own frame (u along
// its width, v along its height, downwards as the item is seen), of a drag
// of resize handle 1..7 by (alongWidth, alongHeight) pixels from half sizes
// (halfWidth, halfHeight), no half size falling below minHalf. The centre
// moves by half the travel, so the opposite edge stays until the minimum.
// Other handles change nothing.
struct HandleResize {
  double halfWidth = 0;
  double halfHeight = 0;
  double shiftU = 0;
  double shiftV = 0;
};
HandleResize ComputeHandleResize(int handle, double halfWidth, double halfHeight, double alongWidth,
                                 double alongHeight, double minHalf);

// The item's angle while its rotate handle is dragged: the pointer's angle
// about centre now, less its angle when the drag began, plus the item's
// angle then. Radians.
double ComputeRotateDragAngle(double pointerX, double pointerY, double centreX, double centreY,
                              double startPointerAngle, double startAngle);

// Index 0..3 of the resize cursor (west-east, northwest-southeast,
// north-south, northeast-southwest) for resize handle 1..7 of an item at
// angle radians on a page shown with totalRotation clockwise quarter turns.
int ChooseResizeCursorIndex(int totalRotation, double angle, int handle);

// Every press of the frame starts afresh, before any press handler: ends
// whatever drag mode a lost release left.
void ResetPlacedItemDrag();
// WM_LBUTTONDOWN, after the text-drop click, the splitters and the empty
// pane's hint: grabs a handle of the selected item or the body of an item of
// pane 0's page under the point, capturing the mouse for frame. True when
// handled; otherwise a selected item is deselected and the press goes on.
bool OnPlacedItemMouseDown(HWND frame, int x, int y);
// WM_MOUSEMOVE: moves, resizes or rotates the selected item while a drag
// runs. True when a drag runs (the message ends there).
bool OnPlacedItemMouseMove(int x, int y);
// WM_LBUTTONUP: ends a drag and releases the capture. True when one ran.
bool OnPlacedItemMouseUp();
// WM_CAPTURECHANGED (newCapture: the window that takes the capture): a drag
// ends as at a release. Nothing when frame itself keeps the capture.
void OnPlacedItemCaptureChanged(HWND frame, HWND newCapture);
// True while a move, resize or rotation runs.
bool IsPlacedItemDragActive();

// The cursor over the selected item at client point: the rotate cursor
// (or the four-way arrow) over handle 0, a resize cursor over 1..7, the
// four-way arrow over its body; null elsewhere.
HCURSOR ChoosePlacedItemCursor(POINT client);

// The Delete key: removes the selected item when it lies on pane 0's page
// in Single Page; a stored item's annotation is removed from the document.
// True when an item was removed.
bool DeleteSelectedPlacedItem();

#endif  // BRIMVALE_ANNOTATIONS_PLACED_ITEM_EDITING_H_
