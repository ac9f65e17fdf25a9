// The main window's input while the Add Text window is open in Single
// Page: a left click places the pending text as a text drop, the preview
// follows the pointer over pane 0, the cross cursor shows there, and a
// right-button release turns the preview a quarter clockwise. Nothing acts
// in a read-only viewer process. UI thread only; x, y are client pixels.
#ifndef BRIMVALE_ANNOTATIONS_TEXT_DROP_INPUT_H_
#define BRIMVALE_ANNOTATIONS_TEXT_DROP_INPUT_H_

#include <windows.h>

// True while a left click on pane 0 places text: the Add Text window
// exists, the view mode is Single Page and pane 0 has a page.
bool IsTextDropModeActive();

// True while the Add Text window is open in Single Page: a click on a link
// is then not followed.
bool IsAddTextOpenInSinglePage();

// WM_LBUTTONDOWN (before every other press handler but the focus): places
// the pending text at the point when it lies on pane 0 and Shift is not
// held. True when handled (also when the point could not be converted).
bool OnTextDropMouseDown(int x, int y, bool shiftDown);
// WM_MOUSEMOVE: shows the preview at the point over pane 0, hides it
// elsewhere; repaints the frame when that changes what is shown. The
// message goes on to the drags either way.
void OnTextDropMouseMove(int x, int y);
// Shift pressed or released: the preview, hidden while Shift is held, is
// painted again when it is shown.
void OnTextDropShiftChanged();
// WM_SETCURSOR: true when the cross cursor applies at the client point.
bool TextDropCursorApplies(POINT client, bool shiftDown);
// WM_RBUTTONUP: turns the preview a quarter clockwise when the point lies
// on pane 0 and Shift is not held. True when handled (no context menu).
bool OnTextDropRightButtonUp(int x, int y, bool shiftDown);

#endif  // BRIMVALE_ANNOTATIONS_TEXT_DROP_INPUT_H_
