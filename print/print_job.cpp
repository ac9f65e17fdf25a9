#include "print/print_job.h"

#include <cstdint>
#include <cwchar>
#include <vector>

#include "common/scoped_engine.h"
#include "common/modal_loop.h"
#include "common/ui_seam.h"
#include "document/app_state.h"
#include "document/document_access.h"
#include "document/file_names.h"
#include "print/print_child.h"
#include "print/print_engine.h"
#include "print/print_log.h"
#include "print/print_source.h"

PrintJob g_printJob;

namespace {

constexpr wchar_t kCaption[] = L"Brimvale";
constexpr wchar_t kPrintErrorCaption[] = L"Print Error";
constexpr wchar_t kFaultText[] =
    L"Printing could not be completed.\n\nThe print dialog or printer driver reported a fault. "
    L"Try again, or check the printer in Windows Settings if this keeps happening.";
constexpr wchar_t kNotPrintedText[] =
    L"The document was not printed completely.\n\nThe printer did not accept every page. Check "
    L"the printer in Windows Settings and try again.";
constexpr wchar_t kNoPrinterText[] =
    L"The document was not printed.\n\nNo printer is installed. Add a printer in Windows "
    L"Settings and try again.";
// How long a killed child may take to let go of its files.
constexpr DWORD kChildEndMs = 5000;

PrintJobTestHooks g_hooks;

const wchar_t* ActivePath() {
  return g_app.viewMode == ViewTwoDocuments ? g_app.panes[g_app.activePane].path : g_app.path;
}

std::wstring ActiveTitle() {
  const wchar_t* path = ActivePath();
  return *path ? std::wstring(GetFileNamePart(path)) : std::wstring(L"Document");
}

// The child's executable; empty when the path does not fit (a truncated
// name would start some other file).
std::wstring ChildExecutablePath() {
  if (!g_hooks.childExecutable.empty()) return g_hooks.childExecutable;
  wchar_t buffer[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  // A truncated path is reported by a length of MAX_PATH, not by 0, so both ends are checked.
  if (n == 0 || n >= MAX_PATH) return {};
  return std::wstring(buffer, n);
}

void DeleteIfSet(const std::wstring& path) {
  if (!path.empty()) DeleteFileW(path.c_str());
}

void Tell(const wchar_t* text) {
  if (text) ShowMessageBox(g_app.mainWindow, text, kPrintErrorCaption, MB_OK | MB_ICONERROR);
}

enum class ChildWait { Ended, TimedOut, Abandoned };

// Waits for the child while this thread goes on handling its messages: the
// child's dialog is owned by the main window and disabling or activating it
// waits for this thread's answer.
ChildWait WaitForChildPumping(HANDLE process, DWORD timeoutMs) {
  // Hand-offs, commands and drops wait for the child's end.
  ScopedModalLoop modal;
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    ULONGLONG now = GetTickCount64();
    if (now >= deadline) return ChildWait::TimedOut;
    DWORD result = MsgWaitForMultipleObjects(1, &process, FALSE, static_cast<DWORD>(deadline - now),
                                             QS_ALLINPUT);
    if (result == WAIT_OBJECT_0) return ChildWait::Ended;
    if (result == WAIT_TIMEOUT) return ChildWait::TimedOut;
    if (result != WAIT_OBJECT_0 + 1) return ChildWait::TimedOut;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));
        return ChildWait::Abandoned;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // The main window went away meanwhile and ended the job.
    if (g_printJob.childProcess != process) return ChildWait::Abandoned;
  }
}

void EndWatch() {
  if (!g_printJob.childWait) return;
  // Waits for a callback that is running, so none outlives the job.
  UnregisterWaitEx(g_printJob.childWait, INVALID_HANDLE_VALUE);
  g_printJob.childWait = nullptr;
}

// TerminateProcess returns before the process is gone. The wait gives it time to release its
// files, so that the temporary file can be deleted next.
void KillChild() {
  TerminateProcess(g_printJob.childProcess, kPrintChildKilled);
  WaitForSingleObject(g_printJob.childProcess, kChildEndMs);
}

const wchar_t* EngineFailureMessage(PrintEngineResult result) {
  switch (result) {
    case PrintEngineResult::Done:
      return nullptr;
    case PrintEngineResult::NotPrinted:
      return kNotPrintedText;
    case PrintEngineResult::NoPrinter:
      return kNoPrinterText;
    case PrintEngineResult::Faulted:
      return kFaultText;
  }
  return kFaultText;
}

}  // namespace

void SetPrintJobTestHooks(const PrintJobTestHooks& hooks) { g_hooks = hooks; }

// timedOut is looked at first because OnPrintDone reads no exit code after a timeout and passes 0,
// which would mean success. Codes not listed, such as 0xC0000005 from a crashed child, give the
// fault text.
const wchar_t* PrintFailureMessage(DWORD exitCode, bool timedOut) {
  if (timedOut) return kFaultText;
  switch (exitCode) {
    case kPrintChildDone:
      return nullptr;
    case kPrintChildNotPrinted:
      return kNotPrintedText;
    case kPrintChildNoPrinter:
      return kNoPrinterText;
  }
  return kFaultText;
}

void PrintInProcess() {
  const int pane = g_app.activePane;
  FPDF_DOCUMENT open = GetPaneDocument(pane);
  if (!open) return;
  // The dialog's loop and the job run with the open document in hand:
  // hand-offs, commands and drops wait until the print has ended.
  ScopedModalLoop modal;
  std::wstring title = ActiveTitle();
  // The engine prints the document as the view shows it: a copy holds the
  // changes its file does not, and the open document stays as it is.
  std::vector<unsigned char> bytes;
  ScopedDocument copy;  // closed before bytes are freed
  if (ActiveDocumentNeedsPrintCopy()) {
    copy.reset(MakePrintDocument(&bytes));
    if (!copy) {
      Tell(kNotPrintedText);
      return;
    }
  }
  FPDF_DOCUMENT document = copy ? copy.get() : open;
  PrintEngineResult result =
      RunPrintEngine(document, FPDF_GetPageCount(document), g_app.panes[pane].currentPage,
                     g_app.mainWindow, title.c_str());
  copy.reset();
  Tell(EngineFailureMessage(result));
}

void PrintActiveDocument() {
  if (!GetPaneDocument(g_app.activePane)) {
    ShowMessageBox(g_app.mainWindow, L"No document is open.", kCaption, MB_OK | MB_ICONWARNING);
    return;
  }
  // childProcess stays set until OnPrintDone or StopPrintJob clears it. This also turns away a
  // second request that arrives through a message handled in WaitForChildPumping.
  if (g_printJob.childProcess) {
    ShowMessageBox(g_app.mainWindow, L"A print operation is already in progress.", kCaption, MB_OK);
    return;
  }
  std::wstring source, toDelete;
  if (!PreparePrintSource(&source, &toDelete)) {
    AppendPrintLog(L"PRINT parent: source prep failed -> in-process fallback");
    PrintInProcess();
    return;
  }
  // From here on, each way out has to delete the file named by toDelete or hand it to g_printJob.
  std::wstring title = ActiveTitle();
  std::wstring executable = ChildExecutablePath();
  if (executable.empty()) {
    DeleteIfSet(toDelete);
    PrintInProcess();
    return;
  }
  wchar_t numbers[64];
  // The handle travels as a decimal number, the form ReadUnsignedDecimal takes; the page is
  // 0-based.
  swprintf(numbers, 64, L" --owner %llu --page %d",
           static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(g_app.mainWindow)),
           g_app.panes[g_app.activePane].currentPage);
  // The quotes keep a path or title with spaces in one argument; numbers brings its own leading
  // space.
  std::wstring line = L"\"" + executable + L"\" --print \"" + source + L"\"" + numbers +
                      L" --title \"" + title + L"\"";
  // CreateProcessW may write to its command line, so it gets a writable copy with a terminating
  // null.
  std::vector<wchar_t> buffer(line.begin(), line.end());
  buffer.push_back(L'\0');
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION child = {};
  if (!CreateProcessW(executable.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &child)) {
    AppendPrintLog(L"PRINT parent: CreateProcess failed (err=%lu) -> in-process", GetLastError());
    DeleteIfSet(toDelete);
    PrintInProcess();
    return;
  }
  CloseHandle(child.hThread);
  // Set before any waiting: WaitForChildPumping compares it with its own handle to notice that the
  // job was ended.
  g_printJob.childProcess = child.hProcess;
  g_printJob.tempFilePath = toDelete;
  AppendPrintLog(L"PRINT parent: spawned child pid=%lu source=\"%ls\"", child.dwProcessId,
                 source.c_str());
  HANDLE wait = nullptr;
  // A single callback comes, either for the child's end or after watchdogMs, and the window's
  // message loop goes on meanwhile. If registration is refused, the wait takes place in this
  // function.
  if (!g_hooks.refuseWaitRegistration &&
      RegisterWaitForSingleObject(&wait, child.hProcess, PrintChildWaitCallback, g_app.mainWindow,
                                  g_hooks.watchdogMs, WT_EXECUTEONLYONCE)) {
    g_printJob.childWait = wait;
    return;
  }
  ChildWait result = WaitForChildPumping(child.hProcess, g_hooks.watchdogMs);
  // Abandoned posts nothing, as the program is quitting or the job has already been ended.
  if (result != ChildWait::Abandoned)
    PostMessageW(g_app.mainWindow, kPrintDoneMessage, result == ChildWait::TimedOut ? 1 : 0, 0);
}

// Runs on a thread pool thread, so it leaves g_printJob alone and only posts. As it does not wait
// for the window's thread, EndWatch can block on it without a deadlock.
void CALLBACK PrintChildWaitCallback(PVOID context, BOOLEAN timedOut) {
  HWND window = static_cast<HWND>(context);
  if (window && IsWindow(window)) PostMessageW(window, kPrintDoneMessage, timedOut ? 1 : 0, 0);
}

void OnPrintDone(WPARAM timedOut) {
  // A notice for a job that already ended (the window's destruction ended
  // it) has nothing to report.
  if (!g_printJob.childProcess && !g_printJob.childWait) return;
  // The wait goes first, since the process handle it watches must stay open until it is
  // unregistered.
  EndWatch();
  DWORD exitCode = 0;
  if (g_printJob.childProcess) {
    if (timedOut == 1) {
      KillChild();
      AppendPrintLog(L"PRINT parent: watchdog fired -> killed child");
    } else if (!GetExitCodeProcess(g_printJob.childProcess, &exitCode)) {
      exitCode = kPrintChildFailed;
    }
    CloseHandle(g_printJob.childProcess);
    // The job is cleared before Tell shows its box, because messages handled while a box is open
    // can start a new one.
    g_printJob.childProcess = nullptr;
  }
  DeleteIfSet(g_printJob.tempFilePath);
  g_printJob.tempFilePath.clear();
  if (g_app.mainWindow) {
    // The child's dialog was owned by the window and may have left it disabled.
    EnableWindow(g_app.mainWindow, TRUE);
    SetForegroundWindow(g_app.mainWindow);
  }
  AppendPrintLog(L"PRINT parent: child done timedOut=%d exit=%lu", timedOut == 1 ? 1 : 0, exitCode);
  Tell(PrintFailureMessage(exitCode, timedOut == 1));
}

// Ends the job without a message to the user and does nothing when there is none. The cleared
// fields make WaitForChildPumping return Abandoned and let OnPrintDone ignore a notice still in
// the queue.
void StopPrintJob() {
  EndWatch();
  if (g_printJob.childProcess) {
    KillChild();
    CloseHandle(g_printJob.childProcess);
    g_printJob.childProcess = nullptr;
  }
  DeleteIfSet(g_printJob.tempFilePath);
  g_printJob.tempFilePath.clear();
}
