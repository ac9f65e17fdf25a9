// Files with an Internet zone mark opened through the real frame: the gate
// window is shown for real and answered by its buttons.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/commands.h"
#include "common/ui_seam.h"
#include "app/drop_builder.h"
#include "app/frame_fixture.h"
#include "binders/binder_records.h"
#include "document/app_state.h"
#include "document/internet_zone.h"
#include "document/motw_gate.h"

namespace app_input_test {
namespace {

// Gives the frame files that carry a Zone.Identifier stream and checks whether they load,
// depending on the button the gate gets. A test sets g_button first and then sends the frame a
// drop or a menu command; the thread's CBT hook sees the gate window being activated, counts it
// and posts the click that answers it. Both globals outlive a test: SetUp resets the count but not
// the button, so a test that expects a gate has to choose its answer itself.
int g_button = IDCANCEL;  // what the gate is answered with
int g_gatesShown = 0;

LRESULT CALLBACK AnswerGate(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND window = reinterpret_cast<HWND>(wParam);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (std::wstring(name) == kGateWindowClass) {
      ++g_gatesShown;
      // Posted, not sent: the hook runs while the window is still being activated, so the click
      // waits in the queue until messages are dispatched again.
      PostMessageW(GetDlgItem(window, g_button), BM_CLICK, 0, 0);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

class FrameGate : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    g_gatesShown = 0;
    GetSessionTrustedFiles().clear();
    hook_ = SetWindowsHookExW(WH_CBT, AnswerGate, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook_, nullptr);
  }
  void TearDown() override {
    UnhookWindowsHookEx(hook_);
    // The suffix names the mark's stream, so only the mark is deleted here and not the PDF. Where
    // a test already removed the mark the call just fails, which does no harm.
    for (const std::wstring& path : marked_) DeleteFileW((path + L":Zone.Identifier").c_str());
    GetSessionTrustedFiles().clear();
    FrameTest::TearDown();
  }
  std::wstring WriteMarkedPdf(const std::wstring& name) {
    const std::wstring path = WritePdf(name, 2);
    // The colon makes this an alternate data stream of the PDF written above. ZoneId=3 is the
    // Internet zone.
    WriteTextFile(name + L":Zone.Identifier", "[ZoneTransfer]\r\nZoneId=3\r\n");
    marked_.push_back(path);
    return path;
  }
  void Drop(const std::vector<std::wstring>& paths) {
    HDROP drop = MakeDrop(paths, POINT{300, 200});
    ASSERT_NE(drop, nullptr);
    SendMessageW(frame(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    Pump();
  }
  static int WorkingIndex(const std::wstring& path) {
    const int working = FindWorkingDocumentsBinder();
    // A negative index has to be caught before the cast, which would turn it into a huge size_t.
    return working < 0
               ? -1
               : FindBinderFile(g_binderLibrary[static_cast<size_t>(working)], path.c_str());
  }

 private:
  HHOOK hook_ = nullptr;
  std::vector<std::wstring> marked_;
};

TEST_F(FrameGate, ADroppedFileFromTheInternetOpensOnlyAfterYes) {
  const std::wstring path = WriteMarkedPdf(L"download.pdf");
  g_button = IDCANCEL;
  Drop({path});
  EXPECT_EQ(g_gatesShown, 1);
  EXPECT_EQ(g_app.document, nullptr);
  EXPECT_TRUE(IsWindowEnabled(frame()));
  // The same path is dropped again, so the count going from 1 to 2 shows that the earlier refusal
  // was not remembered as an answer.
  g_button = IDOK;
  Drop({path});
  EXPECT_EQ(g_gatesShown, 2);
  EXPECT_EQ(std::wstring(g_app.path), path);
}

TEST_F(FrameGate, FurtherDroppedFilesAreGatedAndListed) {
  const std::wstring first = WritePdf(L"first.pdf", 1);
  const std::wstring marked = WriteMarkedPdf(L"marked.pdf");
  const std::wstring last = WritePdf(L"last.pdf", 1);
  g_button = IDCANCEL;
  Drop({first, marked, last});
  EXPECT_EQ(std::wstring(g_app.path), first);
  EXPECT_EQ(g_gatesShown, 1);
  // The later file stands in front: last is at 0 and first at 1, though they were dropped the
  // other way round.
  EXPECT_EQ(WorkingIndex(last), 0);
  EXPECT_EQ(WorkingIndex(first), 1);
  EXPECT_EQ(WorkingIndex(marked), -1);
}

TEST_F(FrameGate, FileOpenGatesTheChosenFile) {
  const std::wstring marked = WriteMarkedPdf(L"chosen.pdf");
  UiSeamHandler handler;
  handler.openFileDialog = [&](const FileDialogRequest&, std::vector<std::wstring>& paths) {
    paths = {marked};
    return true;
  };
  ScopedUiSeamHandler seam(&handler);
  g_button = IDCANCEL;
  SendMessageW(frame(), WM_COMMAND, IDM_FILE_OPEN, 0);
  Pump();
  EXPECT_EQ(g_gatesShown, 1);
  EXPECT_EQ(g_app.document, nullptr);
  // Trust Always (confirmation answered OK) removes the mark for good.
  g_button = kGateTrustAlwaysId;
  // The seam was given the handler's address, so a member set after that still takes effect.
  handler.messageBox = [](HWND, const wchar_t*, const wchar_t*, UINT) { return IDOK; };
  SendMessageW(frame(), WM_COMMAND, IDM_FILE_OPEN, 0);
  Pump();
  EXPECT_EQ(std::wstring(g_app.path), marked);
  EXPECT_EQ(GetFileAttributesW((marked + L":Zone.Identifier").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace app_input_test
