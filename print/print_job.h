// File > Print in the main process: the print child, its watchdog, the
// in-process fallback and the end of a job. UI thread only, except
// PrintChildWaitCallback. Every message box is owned by g_app.mainWindow
// and goes through the UI seam.
#ifndef BRIMVALE_PRINT_PRINT_JOB_H_
#define BRIMVALE_PRINT_PRINT_JOB_H_

#include <windows.h>

#include <string>

// Posted to the main window when the child ended (wParam 0) or the
// watchdog fired (wParam 1); lParam 0.
constexpr UINT kPrintDoneMessage = WM_APP + 2;

// How long a child may live, the print dialog included.
constexpr DWORD kPrintWatchdogMs = 180000;

// The running job of the main process; idle when every field is empty.
struct PrintJob {
  PrintJob() = default;
  // Holds kernel handles; there is one per process.
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  HANDLE childProcess = nullptr;  // the running child; refuses a second print
  HANDLE childWait = nullptr;     // the thread-pool wait on childProcess
  std::wstring tempFilePath;      // the copy the child prints, deleted after it
};
extern PrintJob g_printJob;

// Prints the active document: prepares its print source, starts the print
// child on it and watches it (where the thread pool refuses the watch, it
// waits for the child inside a modal loop). When no source can be prepared
// or no child started, prints in this process instead (PrintInProcess).
// Tells the user when there is no document or a job is running already.
void PrintActiveDocument();

// Prints the active document, as the view shows it, with the print engine
// in this process, inside a modal loop (hand-offs, commands and drops wait
// for its end); reports a fault or a job that did not print.
void PrintInProcess();

// Thread-pool callback of the watchdog: posts kPrintDoneMessage to the
// window in context. Nothing else.
void CALLBACK PrintChildWaitCallback(PVOID context, BOOLEAN timedOut);

// The main window's handling of kPrintDoneMessage: ends the watch, kills a
// child the watchdog gave up on, deletes the temporary copy, enables the
// main window again, logs the end and tells the user of a failure.
void OnPrintDone(WPARAM timedOut);

// At the main window's destruction: ends the watch, kills a running child
// and deletes the temporary copy. Logs and shows nothing.
void StopPrintJob();

// The user's message for a child's exit code or the engine's result;
// null when there is nothing to tell.
const wchar_t* PrintFailureMessage(DWORD exitCode, bool timedOut);

// Test seam for the job's platform edges; defaults are the program's.
struct PrintJobTestHooks {
  std::wstring childExecutable;         // empty: this process's executable
  DWORD watchdogMs = kPrintWatchdogMs;  // the watchdog's time-out
  bool refuseWaitRegistration = false;  // as when the thread pool refuses the wait
};
void SetPrintJobTestHooks(const PrintJobTestHooks& hooks);

#endif  // BRIMVALE_PRINT_PRINT_JOB_H_
