#include "app/queued_work.h"

#include <shellapi.h>

#include <deque>
#include <string>
#include <utility>

#include "app/startup.h"
#include "common/modal_loop.h"
#include "document/app_state.h"
#include "document/open_document.h"

namespace {

// Work that arrived while a modal loop ran, in arrival order: hand-offs
// (path set) and the messages that would start an operation. It runs after
// the outermost loop has ended.
struct QueuedWork {
  std::wstring path;  // a hand-off's path; empty for a message
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};
std::deque<QueuedWork> g_queuedWork;
// Anything beyond this is dropped: a flood of hand-offs or commands cannot
// grow the queue without end.
constexpr size_t kMaxQueuedWork = 64;
bool g_runningQueuedWork = false;  // RunQueuedWork is handing an item on

// A dropped file list is the frame's to free, run or not.
void ReleaseQueuedDrop(const QueuedWork& work) {
  if (work.path.empty() && work.message == WM_DROPFILES)
    DragFinish(reinterpret_cast<HDROP>(work.wParam));
}

void QueueWork(HWND frame, QueuedWork work) {
  if (g_queuedWork.size() >= kMaxQueuedWork) {
    ReleaseQueuedDrop(work);
    return;
  }
  g_queuedWork.push_back(std::move(work));
  // Work queued behind earlier work while no loop runs keeps its turn; the
  // end message runs the queue.
  if (!ModalLoopRunning()) PostMessageW(frame, WM_APP_MODAL_LOOP_ENDED, 0, 0);
}

void OpenHandedOffPath(HWND frame, const std::wstring& path) {
  if (IsIconic(frame)) ShowWindow(frame, SW_RESTORE);
  SetForegroundWindow(frame);
  OpenDocumentInPane(path.c_str(), g_app.activePane, kRegisterOrdinary, true, nullptr);
}

}  // namespace

void DropQueuedWork() {
  for (const QueuedWork& work : g_queuedWork) ReleaseQueuedDrop(work);
  g_queuedWork.clear();
}

LRESULT OnCopyData(HWND frame, HWND sender, const COPYDATASTRUCT* data) {
  std::wstring path;
  // Only our own instances hand over paths.
  if (!DecodeHandOff(data, &path) || !IsWindowOfOwnExecutable(sender)) return TRUE;
  // Opening now would replace the document under the operation that waits
  // on the modal loop; the path waits for the outermost loop to end.
  if (ModalLoopRunning() || !g_queuedWork.empty()) {
    QueueWork(frame, QueuedWork{path});
    return TRUE;
  }
  OpenHandedOffPath(frame, path);
  return TRUE;
}

// Runs the queued work in order. Each item may run a modal loop of its own:
// what arrives meanwhile joins the queue, and once a loop runs the rest
// waits for its end message.
void RunQueuedWork(HWND frame) {
  if (g_runningQueuedWork) return;
  g_runningQueuedWork = true;
  while (!g_queuedWork.empty() && !ModalLoopRunning()) {
    const QueuedWork work = std::move(g_queuedWork.front());
    g_queuedWork.pop_front();
    if (!work.path.empty())
      OpenHandedOffPath(frame, work.path);
    else
      SendMessageW(frame, work.message, work.wParam, work.lParam);
  }
  g_runningQueuedWork = false;
}

// While a modal loop of ours runs, or work queued during one still waits, a
// message that would start work is queued; while a loop runs, input sent
// from elsewhere is dropped as the loop drops posted input. True when the
// message was taken care of so. The queue is the frame's own, not the
// thread's: a message box or dialog dispatches what is posted meanwhile.
bool DeferWhileModal(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool running = ModalLoopRunning();
  if (!running && (g_queuedWork.empty() || g_runningQueuedWork)) return false;
  switch (message) {
    case WM_COMMAND:
    case WM_CLOSE:
    case WM_DROPFILES:
      QueueWork(frame, QueuedWork{std::wstring(), message, wParam, lParam});
      return true;
  }
  if (!running) return false;
  if (message == WM_KEYDOWN) {
    if (wParam == VK_ESCAPE) CancelModalLoops();
    return true;
  }
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_HSCROLL;
}
