// The frame's queue of work held while a modal loop of ours runs: hand-offs
// from other instances and the messages that would start an operation wait
// for the outermost loop to end, then run in arrival order. At most 64 wait;
// more are dropped. UI thread only.
#ifndef BRIMVALE_APP_QUEUED_WORK_H_
#define BRIMVALE_APP_QUEUED_WORK_H_

#include <windows.h>

// While a modal loop of ours runs, or work queued during one still waits, a
// message that would start work is queued; while a loop runs, input sent
// from elsewhere is dropped as the loop drops posted input. True when the
// message was taken care of so. The queue is the frame's own, not the
// thread's: a message box or dialog dispatches what is posted meanwhile.
bool DeferWhileModal(HWND frame, UINT message, WPARAM wParam, LPARAM lParam);
// WM_COPYDATA: a path handed over by another instance of ours opens in the
// active pane, or joins the queue while a loop runs or work waits. Anything
// else is ignored. Always TRUE.
LRESULT OnCopyData(HWND frame, HWND sender, const COPYDATASTRUCT* data);
// WM_APP_MODAL_LOOP_ENDED: runs the queued work in order.
void RunQueuedWork(HWND frame);
// Forgets the queued work, freeing the dropped file lists it holds.
void DropQueuedWork();

#endif  // BRIMVALE_APP_QUEUED_WORK_H_
