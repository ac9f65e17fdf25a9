// The frame's direct input: its keys, the zoom slider in the status bar and
// files dropped on it. UI thread only.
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

#endif  // BRIMVALE_APP_FRAME_INPUT_H_
