// A print job from the main window's side with a real child process: the
// child's end, the watchdog and its kill, a second print, the end of the
// main window, the fallback and what the user is told.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "common/modal_loop.h"
#include "document/page_rotations.h"
#include "print/print_child.h"
#include "print/print_job.h"
#include "print/print_log.h"
#include "print_fixture.h"
#include "support/engine_fault.h"
#include "test_print_target.h"

namespace print_test {
namespace {

using save_test::Exists;

constexpr wchar_t kFaultText[] =
    L"Printing could not be completed.\n\nThe print dialog or printer driver reported a fault. "
    L"Try again, or check the printer in Windows Settings if this keeps happening.";
constexpr wchar_t kNotPrintedText[] =
    L"The document was not printed completely.\n\nThe printer did not accept every page. Check "
    L"the printer in Windows Settings and try again.";

// Whether a modal loop of ours ran when the child's dialog last called on
// the frame.
bool g_modalWhenChildCalled = false;

// Plays the main window. The job's end arrives as a message and is completed by OnPrintDone on
// this thread, so a test sees a job end only while it handles messages.
LRESULT CALLBACK TestFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kPrintDoneMessage) {
    OnPrintDone(wParam);
    return 0;
  }
  // The child stub's "owner" dialog sends WM_NULL and waits for the answer, so this runs while the
  // child is blocked on this thread.
  if (message == WM_NULL) g_modalWhenChildCalled = ModalLoopRunning();
  return DefWindowProcW(window, message, wParam, lParam);
}

// The stub is expected in the same folder as the test program.
std::wstring StubPath() {
  wchar_t buffer[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  std::wstring path(buffer, n);
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"print_child_stub.exe";
}

// A handle of its own on the running child, to see it end.
HANDLE DuplicateChild() {
  // The job gives up its own handle when it ends, so a test that wants the exit code afterwards
  // needs this one. The rights suffice for waiting and for reading the exit code; the caller
  // closes it.
  HANDLE copy = nullptr;
  DuplicateHandle(GetCurrentProcess(), g_printJob.childProcess, GetCurrentProcess(), &copy,
                  SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, 0);
  return copy;
}

// Runs real child processes of the stub against a real frame window. Parent and child write to the
// same log, which the tests read as one sequence of events.
class PrintJobTest : public save_test::SaveTest {
 protected:
  void SetUp() override {
    save_test::SaveTest::SetUp();
    WNDCLASSW wc = {};
    wc.lpfnWndProc = TestFrameProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"BrimvalePrintJobTestFrame";
    // The class is not unregistered, so repeating this in a later test of the same process fails,
    // and CreateWindowExW then uses the class from the first time.
    RegisterClassW(&wc);
    window_ = CreateWindowExW(0, wc.lpszClassName, L"frame", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200,
                              nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window_, nullptr);
    g_app.mainWindow = window_;
    logPath_ = folder_.File(L"print-log.txt");
    SetPrintLogPath(logPath_);
    // The child learns the log file and its mode from the environment it is started with, so both
    // must be set before printing.
    SetEnvironmentVariableW(L"BRIMVALE_TEST_PRINT_LOG", logPath_.c_str());
    hooks_.childExecutable = StubPath();
    // A full minute, so that the watchdog stays out of the way of tests that do not shorten it.
    hooks_.watchdogMs = 60000;
    SetPrintJobTestHooks(hooks_);
    fallbackScript_.action = PD_RESULT_CANCEL;
  }
  void TearDown() override {
    // Comes first, to end a child that a failed assertion may have left running while the window
    // and the log are still there.
    StopPrintJob();
    SetPrintJobTestHooks(PrintJobTestHooks());
    SetEnvironmentVariableW(L"BRIMVALE_TEST_PRINT_MODE", nullptr);
    SetEnvironmentVariableW(L"BRIMVALE_TEST_PRINT_LOG", nullptr);
    SetPrintLogPath(L"");
    if (window_) DestroyWindow(window_);
    g_app.mainWindow = nullptr;
    save_test::SaveTest::TearDown();
  }

  void UseHooks() { SetPrintJobTestHooks(hooks_); }
  static void SetMode(const wchar_t* mode) {
    SetEnvironmentVariableW(L"BRIMVALE_TEST_PRINT_MODE", mode);
  }
  // Handles messages until condition holds; false after a minute.
  static bool PumpUntil(const std::function<bool()>& condition) {
    const ULONGLONG end = GetTickCount64() + 60000;
    while (!condition()) {
      if (GetTickCount64() > end) return false;
      // Wakes on input or after 50 ms, so conditions that change without a message, such as the
      // window being disabled by the child, are noticed too.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      MSG message;
      // Empties the queue, because the wait above reports only input that has arrived since the
      // queue was last looked at.
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    }
    return true;
  }
  static bool WaitForJobEnd() {
    return PumpUntil([] { return !g_printJob.childProcess && !g_printJob.childWait; });
  }
  std::vector<std::string> Log() const { return ReadLogLines(logPath_); }
  // Opens a two-page document and gives it an unsaved change.
  std::wstring OpenModified() {
    // The unsaved change makes the job print from a temporary copy; an unchanged file is handed to
    // the child directly, with tempFilePath empty.
    const std::wstring path = WritePdf(L"changed.pdf", 2);
    EXPECT_TRUE(Open(path));
    *GetPaneModifiedFlag(0) = true;
    return path;
  }

  HWND window_ = nullptr;
  // Should a child fail to start, the fallback in this process never
  // reaches the system's dialog.
  TestPrintScript fallbackScript_;
  // Must follow fallbackScript_, from which it is built. It stays in place for the whole test;
  // tests that examine the fallback put a target of their own on top.
  ScopedTestPrintTarget fallbackTarget_{fallbackScript_};
  std::wstring logPath_;
  PrintJobTestHooks hooks_;
  save_test::SaveUiRecorder ui_;
};

TEST_F(PrintJobTest, ChildPrintsTheCleanFileAndEndsTheJob) {
  const std::wstring path = WritePdf(L"clean.pdf", 3);
  ASSERT_TRUE(Open(path));
  // Moves to the second page, which the child must receive as page=1, counted from zero.
  LoadPanePage(0, 1);
  SetMode(L"cancel");
  PrintActiveDocument();
  ASSERT_NE(g_printJob.childProcess, nullptr);
  EXPECT_TRUE(g_printJob.tempFilePath.empty());
  ASSERT_TRUE(WaitForJobEnd());
  EXPECT_TRUE(ui_.messages.empty());
  std::vector<std::string> log = Log();
  const std::string file(path.begin(), path.end());
  EXPECT_TRUE(HasLineStartingWith(log, "PRINT parent: spawned child pid="));
  EXPECT_TRUE(HasLineStartingWith(log, "PRINT child: file=\"" + file + "\" page=1 owner=0x"));
  EXPECT_TRUE(HasLineStartingWith(log, "PRINT engine: pages=3 curPage=1"));
  // The parent writes this after the child has ended, so it is the last line even though both
  // share the file.
  EXPECT_EQ(log.back(), "PRINT parent: child done timedOut=0 exit=0");
}

TEST_F(PrintJobTest, WatchdogKillsAHangingChild) {
  OpenModified();
  hooks_.watchdogMs = 4000;
  // Changes to hooks_ take effect only when they are handed over, which must happen before the
  // print starts.
  UseHooks();
  SetMode(L"hang");
  PrintActiveDocument();
  ASSERT_NE(g_printJob.childProcess, nullptr);
  // The handle and the copy's path are taken now, since the checks below need them after the job
  // has ended.
  HANDLE child = DuplicateChild();
  const std::wstring copy = g_printJob.tempFilePath;
  EXPECT_TRUE(Exists(copy));
  // The hanging dialog disables its owner (unless the child is so slow to
  // start that the watchdog fires first).
  ASSERT_TRUE(PumpUntil([this] { return !IsWindowEnabled(window_) || !g_printJob.childProcess; }));
  ASSERT_TRUE(WaitForJobEnd());
  // A timeout of zero: by the time the job counts as ended, the child must already be gone.
  EXPECT_EQ(WaitForSingleObject(child, 0), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(child, &code);
  EXPECT_EQ(code, static_cast<DWORD>(kPrintChildKilled));
  CloseHandle(child);
  EXPECT_FALSE(Exists(copy));
  // The dialog disabled this window and a killed child cannot undo that, so the parent has to.
  EXPECT_TRUE(IsWindowEnabled(window_));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].caption, L"Print Error");
  EXPECT_EQ(ui_.messages[0].text, kFaultText);
  std::vector<std::string> log = Log();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "PRINT parent: watchdog fired -> killed child");
  // The log shows exit=0, which alone would bring no message; it is timedOut=1 that leads to the
  // fault text.
  EXPECT_EQ(log.back(), "PRINT parent: child done timedOut=1 exit=0");
}

TEST_F(PrintJobTest, SecondPrintIsRefusedAndClosingEndsTheChild) {
  OpenModified();
  SetMode(L"hang");
  PrintActiveDocument();
  ASSERT_NE(g_printJob.childProcess, nullptr);
  HANDLE child = DuplicateChild();
  const std::wstring copy = g_printJob.tempFilePath;
  // The first child is still hanging in its dialog, so this call must only show a message and
  // start no second process.
  PrintActiveDocument();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, L"A print operation is already in progress.");
  EXPECT_EQ(ui_.messages[0].caption, L"Brimvale");
  int spawned = 0;
  for (const std::string& line : Log())
    if (line.rfind("PRINT parent: spawned", 0) == 0) ++spawned;
  EXPECT_EQ(spawned, 1);

  // The main window's destruction ends the job without a word.
  const size_t lines = Log().size();
  StopPrintJob();
  // Termination completes asynchronously, so the child is given some time to disappear.
  EXPECT_EQ(WaitForSingleObject(child, 10000), WAIT_OBJECT_0);
  CloseHandle(child);
  EXPECT_EQ(g_printJob.childProcess, nullptr);
  EXPECT_EQ(g_printJob.childWait, nullptr);
  EXPECT_FALSE(Exists(copy));
  PumpUntil([] { return true; });
  EXPECT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(Log().size(), lines);
}

TEST_F(PrintJobTest, ChildExitCodesTellTheUser) {
  struct Case {
    const wchar_t* mode;
    unsigned long exit;
    const wchar_t* text;  // null: no message
  };
  // Cancelling and printing both exit with 0 and stay silent. A fault in the dialog gives 2, a
  // failed dialog, page or StartDoc gives 3, and a missing printer gives 4, each with its own
  // text.
  const Case cases[] = {
      {L"cancel", 0, nullptr},
      {L"print", 0, nullptr},
      {L"fault", 2, kFaultText},
      {L"dialogfails", 3, kNotPrintedText},
      {L"renderfault", 3, kNotPrintedText},
      {L"startdoc", 3, kNotPrintedText},
      {L"noprinter", 4,
       L"The document was not printed.\n\nNo printer is installed. Add a printer in Windows "
       L"Settings and try again."},
  };
  // A page the engine faults on while rendering it once the child's
  // "renderfault" dialog has armed the fault; it prints in the other modes.
  const std::wstring path = folder_.File(L"codes.pdf");
  ASSERT_TRUE(save_test::WriteBytes(path, brimvale_test::RenderFaultPdf()));
  ASSERT_TRUE(Open(path));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.exit);
    ui_.messages.clear();
    SetMode(c.mode);
    PrintActiveDocument();
    ASSERT_NE(g_printJob.childProcess, nullptr);
    ASSERT_TRUE(WaitForJobEnd());
    EXPECT_EQ(Log().back(), "PRINT parent: child done timedOut=0 exit=" + std::to_string(c.exit));
    if (!c.text) {
      EXPECT_TRUE(ui_.messages.empty());
    } else {
      ASSERT_EQ(ui_.messages.size(), 1u);
      EXPECT_EQ(ui_.messages[0].text, c.text);
      EXPECT_EQ(ui_.messages[0].caption, L"Print Error");
    }
  }
}

TEST_F(PrintJobTest, WaitWithoutThreadPoolStillAnswersTheChildsDialog) {
  OpenModified();
  // Makes the parent wait for the child by itself, inside PrintActiveDocument, instead of through
  // a registered wait.
  hooks_.refuseWaitRegistration = true;
  hooks_.watchdogMs = 20000;
  UseHooks();
  SetMode(L"owner");
  g_modalWhenChildCalled = false;
  // Blocks until the child ended; its dialog disables and asks the owner,
  // while hand-offs and commands wait.
  PrintActiveDocument();
  // Proves that messages were handled during that wait. Without this the child's calls on its
  // owner would stay blocked until the watchdog killed it.
  EXPECT_TRUE(g_modalWhenChildCalled);
  EXPECT_FALSE(ModalLoopRunning());
  ASSERT_TRUE(WaitForJobEnd());
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_TRUE(IsWindowEnabled(window_));
  EXPECT_EQ(Log().back(), "PRINT parent: child done timedOut=0 exit=0");
}

TEST_F(PrintJobTest, ChildThatCannotStartPrintsInProcessWhatTheViewShows) {
  // A landscape page turned a quarter in the view prints upright.
  auto document = BlackPagesDocument({400}, {200});
  const std::wstring path = folder_.File(L"landscape.pdf");
  ASSERT_TRUE(brimvale_test::SaveDocumentToFile(document.get(), path));
  ASSERT_TRUE(Open(path));
  // The turn makes the 400 x 200 page 200 wide and 400 high, hence the check below that the
  // printed box is higher than it is wide.
  RotateCurrentPage(0);
  hooks_.childExecutable = folder_.File(L"missing.exe");
  UseHooks();
  TestPrintScript script;
  // Takes the place of the fixture's cancelling target, since here the fallback is meant to print.
  ScopedTestPrintTarget target(script);
  PrintActiveDocument();
  EXPECT_EQ(g_printJob.childProcess, nullptr);
  EXPECT_TRUE(script.dialogShown);
  EXPECT_EQ(script.seen.hwndOwner, window_);
  ASSERT_EQ(script.pagesPrinted.size(), 1u);
  BlackBox box =
      FindBlackBox(script.pagesPrinted[0].data(), script.surfaceWidth, script.surfaceHeight);
  EXPECT_GT(box.height(), box.width());
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_TRUE(HasLineStartingWith(Log(), "PRINT parent: CreateProcess failed (err="));
  // The copy made for the child is gone; the open document keeps its
  // rotation pending.
  EXPECT_EQ(GetPendingPageRotation(0), 1);
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  WIN32_FIND_DATAW found;
  // Includes this process's id, so copies belonging to other running processes do not match.
  const std::wstring pattern =
      std::wstring(temp) + L"BrimvalePrint-" + std::to_wstring(GetCurrentProcessId()) + L"-*";
  HANDLE find = FindFirstFileW(pattern.c_str(), &found);
  EXPECT_EQ(find, INVALID_HANDLE_VALUE);
  if (find != INVALID_HANDLE_VALUE) FindClose(find);
}

TEST_F(PrintJobTest, InProcessPrintRunsInsideAModalLoop) {
  ASSERT_TRUE(Open(WritePdf(L"fallback.pdf", 2)));
  hooks_.childExecutable = folder_.File(L"missing.exe");
  UseHooks();
  TestPrintScript script;
  bool modalInDialog = false, modalInJob = false;
  // The loop state is sampled from inside the dialog and from inside EndPage, as it must cover the
  // whole print and not only the dialog.
  script.duringDialog = [&](PRINTDLGEXW*) { modalInDialog = ModalLoopRunning(); };
  script.duringEndPage = [&](int) { modalInJob = ModalLoopRunning(); };
  ScopedTestPrintTarget target(script);
  PrintActiveDocument();
  EXPECT_EQ(script.endPages, 2);
  EXPECT_TRUE(modalInDialog);
  EXPECT_TRUE(modalInJob);
  EXPECT_FALSE(ModalLoopRunning());
  EXPECT_TRUE(ui_.messages.empty());
}

// Starts the child directly, without the print job, and expects kPrintChildFailed for each command
// line.
TEST_F(PrintJobTest, ChildWithoutUsableFileFails) {
  struct Case {
    std::wstring arguments;
    bool logsOpenFailure;
  };
  // The first line names no file and the second shows that the option is case-sensitive; neither
  // gets as far as opening a file, so neither logs a failed open. The third does try.
  const Case cases[] = {
      {L" --print", false},
      {L" --Print x.pdf", false},
      {L" --print \"" + folder_.File(L"missing.pdf") + L"\"", true},
  };
  for (const Case& c : cases) {
    DeleteFileW(logPath_.c_str());
    // CreateProcessW may write to its command line, so it is given the buffer of a modifiable
    // string.
    std::wstring line = L"\"" + StubPath() + L"\"" + c.arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION child = {};
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &child));
    CloseHandle(child.hThread);
    ASSERT_EQ(WaitForSingleObject(child.hProcess, 30000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hProcess);
    EXPECT_EQ(code, static_cast<DWORD>(kPrintChildFailed));
    EXPECT_EQ(HasLineStartingWith(Log(), "PRINT child: could not open the file"),
              c.logsOpenFailure);
  }
}

}  // namespace
}  // namespace print_test
