// Our own modal loops: work on the UI thread that pumps messages while it
// runs (the whole-document search). While one runs, the frame queues the
// commands and hand-offs it receives and runs them after the loop has ended,
// so that nothing runs into half-done work. UI thread only.
#ifndef BRIMVALE_DOCUMENT_MODAL_LOOP_H_
#define BRIMVALE_DOCUMENT_MODAL_LOOP_H_

#include <windows.h>

// Posted to g_app.mainWindow when the outermost modal loop has ended and
// every message it held back has been posted again: the frame then runs what
// it queued.
constexpr UINT WM_APP_MODAL_LOOP_ENDED = WM_APP + 40;

// True while a modal loop of ours runs.
bool ModalLoopRunning();

// Cancels the running modal loops (an Esc that came as a sent message):
// their next Pump returns false. Nothing when none runs.
void CancelModalLoops();

// A modal loop for as long as it lives; loops nest.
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
  // order, when the loop ends; a quit message cancels and is posted again
  // then. Sent messages are delivered by the system meanwhile (the frame
  // queues those that would start work). False once cancelled.
  bool Pump();

  bool cancelled() const;
};

#endif  // BRIMVALE_DOCUMENT_MODAL_LOOP_H_
