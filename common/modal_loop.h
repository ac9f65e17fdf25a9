// Modal loops: every stretch of time in which the UI thread waits inside a
// loop while an operation is half done - the whole-document search that
// pumps messages itself, and message boxes, file dialogs, the page context
// menu and our own modal windows, whose loops the system or the window runs.
// While any of them runs, the frame queues the hand-offs and commands it
// receives and runs them after the outermost loop has ended, so that nothing
// opens or replaces a document under the waiting operation. UI thread only.
#ifndef BRIMVALE_COMMON_MODAL_LOOP_H_
#define BRIMVALE_COMMON_MODAL_LOOP_H_

#include <windows.h>

// Posted to the window set with SetModalLoopEndedWindow when the outermost
// modal loop has ended and every message it held back has been posted
// again: the frame then runs what it queued.
constexpr UINT WM_APP_MODAL_LOOP_ENDED = WM_APP + 40;

// The window told when the outermost loop ends (the frame); null: none.
void SetModalLoopEndedWindow(HWND window);

// True while a modal loop of ours runs.
bool ModalLoopRunning();

// Cancels the running modal loops (an Esc that came as a sent message):
// their next Pump returns false. Nothing when none runs.
void CancelModalLoops();

// A modal loop for as long as it lives; loops nest. A loop that the system
// or a window runs (a message box, a dialog, a menu) only needs the object
// around it; a loop of our own calls Pump between steps of its work.
class ScopedModalLoop {
 public:
  ScopedModalLoop();
  ~ScopedModalLoop();
  ScopedModalLoop(const ScopedModalLoop&) = delete;
  ScopedModalLoop& operator=(const ScopedModalLoop&) = delete;

  // Handles the messages waiting for this thread, at most a bounded number:
  // paint messages are dispatched, timer messages dropped; keyboard and mouse input is
  // dropped, as for a window disabled under a modal window, except Esc,
  // which cancels; other posted messages are held back and posted again, in
  // order, when the outermost loop ends; a quit message cancels and is posted
  // again then. Sent messages are delivered by the system meanwhile (the
  // frame queues those that would start work). False once cancelled.
  bool Pump();

  bool cancelled() const;
};

#endif  // BRIMVALE_COMMON_MODAL_LOOP_H_
