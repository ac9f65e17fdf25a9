// The frame's direct input: its keys, the mouse wheel, pan drags, the middle
// and X buttons, the zoom slider in the status bar and files dropped on it. UI thread only.
#ifndef BRIMVALE_APP_FRAME_INPUT_H_
#define BRIMVALE_APP_FRAME_INPUT_H_

#include <windows.h>
#include <shellapi.h>

#include <string>

// WM_KEYDOWN with the virtual key: runs the frame's action for the key on the
// active pane. True when an action ran; false for keys without one here (the
// frame returns 0 for every key either way).
bool OnFrameKeyDown(HWND frame, WPARAM key);
// WM_KEYUP: only Shift acts (the cursor follows it). True for Shift.
bool OnFrameKeyUp(HWND frame, WPARAM key);

// The zoom of slider position p: 0.2 * 1.18^p in single precision, held to
// [0.2, 5.0].
float ZoomForSliderPosition(int position);
// Its inverse: the position whose zoom is nearest zoom (a zoom above 0),
// log base 1.18 of zoom / 0.2 rounded half up.
int SliderPositionForZoom(float zoom);
// The slider's last position: the smallest integer not below
// ln 25 / ln 1.18, the first whose zoom is 5.0.
int ZoomSliderMaxPosition();
// WM_HSCROLL: when lParam is the zoom slider, zooms the active pane to the
// slider's position about the centre of its page bitmap. True when the
// message came from the zoom slider; other controls are ignored.
bool OnFrameHScroll(LPARAM lParam);

enum class DroppedPathResult {
  kNone,     // no file at that index
  kOk,       // path holds the file's path
  kTooLong,  // 260 characters or more: path holds it whole, never cut
};
// Reads the path of dropped file index. The length is asked first so that a
// long path is never cut to a buffer.
DroppedPathResult ReadDroppedPath(HDROP drop, UINT index, std::wstring* path);

// WM_DROPFILES: opens the first dropped file in the pane under the drop
// point (pane 0 over the left column or the divider), restoring and raising
// the frame first. An over-long first path is refused by the open with its
// message. Ends the drop (DragFinish) in every case; drop is freed.
void OnFrameDropFiles(HWND frame, HDROP drop);

// Mouse wheel, pan drags and the middle button.
// WM_MOUSEWHEEL: converts the message and calls HandleMouseWheel.
void OnFrameMouseWheel(HWND frame, WPARAM wParam, LPARAM lParam);
// A wheel turn of delta units at client point with the modifiers held (bit 0
// Shift, bit 1 Ctrl), on the pane under the point or else the active pane.
void HandleMouseWheel(int delta, int modifiers, POINT client);
// The frame captures the mouse when a drag starts and releases it when
// EndPanDrags reports one ended. A drag of a pane without a bitmap moves
// nothing.
// Shift + left press in pane (already made active) at client (x, y).
void BeginPanDrag(int pane, int x, int y);
// Middle press at client (x, y): ignored over a panel or the divider;
// otherwise activates the pane under it, starts its drag, shows the pan
// cursor and repaints in two-pane modes.
void OnMiddleButtonDown(HWND frame, int x, int y);
// Moves every pane's active pan drag; true when a pane was moved.
bool OnPanDragMouseMove(int x, int y);
// Ends the pan drags of both panes; true when one was ended.
bool EndPanDrags();
// Middle release: ends the drags and, when one was ended, updates the cursor.
void OnMiddleButtonUp(HWND frame);

// WM_XBUTTONDOWN: X button 1 goes back, X button 2 forward, in the pane
// under the message's client x or else the active pane. The frame returns
// TRUE.
void OnHistoryXButton(WPARAM wParam, LPARAM lParam);

#endif  // BRIMVALE_APP_FRAME_INPUT_H_
