// The frame's three draggable seams: the right edge of the left column, the
// splitter between the bookmarks and binders panels, and the divider between
// the two panes; and the frame's choice of mouse cursor. UI thread only; all
// coordinates are client pixels of the frame.
#ifndef BRIMVALE_APP_FRAME_DRAGS_H_
#define BRIMVALE_APP_FRAME_DRAGS_H_

#include <windows.h>

constexpr int kMinLeftPanelWidth = 150;
constexpr int kMaxLeftPanelWidth = 500;
constexpr float kMaxLeftPanelShare = 0.4f;
constexpr int kMinLeftPanelPart = 60;
constexpr int kMinSplitColumnHeight = 120;  // no splitter drag at or below
constexpr int kMinPane0Width = 150;         // divider at least this right of the left column
constexpr int kDividerRightReserve = 152;   // divider at most client width - this

// True when both left panels show and (x, y) lies in the splitter's hit band:
// x in [0, leftPanelWidth), y in [top - 1, bottom + 1] of the splitter range.
bool HitTestLeftPanelSplitter(int x, int y);
// True when a left panel shows and x lies in [leftPanelWidth - 1,
// leftPanelWidth + 4].
bool HitTestLeftPanelEdge(int x);
// False in Single Page; else true when x lies in [divider - 1, divider + 3).
bool HitTestPaneDivider(int x);
// True when the pane divider can be dragged now: a two-pane view mode, and
// not Book with equal panes.
bool IsPaneDividerDraggable();

// The left column's width for a drag that asks for width, in a client area
// clientWidth wide: between 150 and min(500, int(0.4 * clientWidth)), the
// minimum winning; then at most maxWidth, the widest column that leaves the
// panes a width of at least 0 (see MaxLeftPanelWidthForPanes), and never
// below 0.
int ClampLeftPanelWidth(int width, int clientWidth, int maxWidth);
// The widest left column that leaves every pane a width of at least 0 in the
// current view mode, panels and divider position.
int MaxLeftPanelWidthForPanes(int clientWidth);
// The bookmarks share of a column columnHeight high (> 120): between
// 60 / columnHeight and 1 - 60 / columnHeight.
float ClampLeftPanelSplit(float ratio, int columnHeight);
// The divider x for a drag that asks for position: at most clientWidth - 152,
// at least leftEdge + 150 (the lower bound winning); then at most
// clientWidth - 2 and at least leftEdge, so that neither pane gets a negative
// width. leftEdge is leftPanelWidth + 3 when a left panel shows, else 0.
int ClampPaneDividerPos(int position, int clientWidth, int leftEdge);

// WM_LBUTTONDOWN at (x, y), after the frame took the focus: starts the
// splitter, left-edge or divider drag under the point and captures the mouse.
// True when the press was taken (the frame then returns 0).
bool BeginFrameDrag(HWND frame, int x, int y);
// WM_MOUSEMOVE at (x, y): moves the active drag of this module. True when a
// drag was active (the message ends there).
bool MoveFrameDrag(HWND frame, int x, int y);
// WM_LBUTTONUP: ends the active drag, releases the capture and re-fits the
// panes after the left-edge and divider drags. True when a drag ended.
bool EndFrameDrag();
// WM_CAPTURECHANGED (lParam: the window that takes the capture): a lost
// capture ends every drag of this module as a release does, without
// releasing anything. Nothing happens when the frame itself keeps it.
void OnFrameCaptureChanged(HWND frame, HWND newCapture);
// True while one of the three drags runs.
bool IsFrameDragActive();

// The system cursor (an IDC_* resource) of the rules that come before the
// selected placed item's: the seams, the text-drop placement cross and the
// empty pane's hint; null when none applies.
LPCWSTR ChooseFrameCursorBeforeItems(POINT client, bool shiftDown);
// ChooseFrameCursorBeforeItems, else the pan cursor over a pane while Shift
// is held or a pan runs; null when none of these rules applies (the caller
// goes on with the later rules or the default handling).
LPCWSTR ChooseFrameCursor(POINT client, bool shiftDown);
// WM_SETCURSOR: for the frame's own client area (wParam the frame, hit test
// HTCLIENT) sets, at the current cursor position, the cursor of
// ChooseFrameCursorBeforeItems, else the selected placed item's, else the
// pan cursor. True when a cursor was set (the frame returns 1); false for
// default handling.
bool OnFrameSetCursor(HWND frame, WPARAM wParam, LPARAM lParam);

#endif  // BRIMVALE_APP_FRAME_DRAGS_H_
