// Selection with a real main window: the clipboard and the mouse capture.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "document/app_state.h"
#include "view/reading_fixture.h"
#include "support/pdf_fixtures.h"
#include "support/test_window.h"
#include "view/text_selection.h"

namespace {

using reading_test::ReadingTest;

constexpr wchar_t kWindowClass[] = L"BrimvaleReadingTestWnd";

// Windows sends this message to the window that loses the capture, with the gaining window in
// lParam. It is sent directly and not queued, so tests can check the selection right after
// SetCapture or ReleaseCapture without pumping messages.
LRESULT CALLBACK TestFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CAPTURECHANGED) {
    OnSelectionCaptureLost(window, reinterpret_cast<HWND>(lParam));
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The panes get the size the other tests use without a window.
HWND MakeWindow() {
  return brimvale_test::MakeTestPopup(kWindowClass, TestFrameProc, reading_test::kClientWidth,
                                      reading_test::kClientHeight);
}

bool PutOnClipboard(HWND owner, const std::wstring& text) {
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  // Includes the terminator that CF_UNICODETEXT requires: "keep" needs five units, 10 bytes.
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  bool set = false;
  if (block) {
    memcpy(GlobalLock(block), text.c_str(), bytes);
    GlobalUnlock(block);
    set = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    // On success the system owns the block and it must not be freed here. Ownership stays with the
    // caller only when SetClipboardData fails.
    if (!set) GlobalFree(block);
  }
  CloseClipboard();
  return set;
}

// The clipboard's Unicode text, or "<none>".
std::wstring ClipboardText() {
  if (!OpenClipboard(nullptr)) return L"<not opened>";
  std::wstring text = L"<none>";
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const wchar_t* p = static_cast<const wchar_t*>(GlobalLock(data))) {
      // Copies the text up to its terminator while the block is locked, because the pointer must
      // not be used after the unlock or once the clipboard is closed.
      text = p;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

class WindowSelection : public ReadingTest {
 protected:
  void SetUp() override {
    ReadingTest::SetUp();
    frame_ = MakeWindow();
    ASSERT_NE(frame_, nullptr);
    // Set before Show, so that the document is loaded with the real window in place.
    g_app.mainWindow = frame_;
    Show(fixtures::TextPagePdf());
  }
  void TearDown() override {
    // Done first, while the windows and g_app.mainWindow are still valid, because releasing the
    // capture calls back into the selection code.
    if (GetCapture()) ReleaseCapture();
    g_app.mainWindow = nullptr;
    if (other_) DestroyWindow(other_);
    DestroyWindow(frame_);
    ReadingTest::TearDown();
  }
  HWND Other() {
    // The second window is created on first use, so just the tests that move the capture elsewhere
    // pay for it.
    if (!other_) other_ = MakeWindow();
    return other_;
  }

  HWND frame_ = nullptr;
  HWND other_ = nullptr;
};

TEST_F(WindowSelection, CopyPutsTheSelectedTextOnTheClipboard) {
  // Known earlier content means that a copy which does nothing cannot pass by accident.
  ASSERT_TRUE(PutOnClipboard(frame_, L"before"));
  Drag(0, CharPoint(0, 6), CharPoint(0, 10));
  ASSERT_TRUE(CopySelectionToClipboard());
  EXPECT_EQ(ClipboardText(), L"World");
  SelectAllOnPage(0);
  ASSERT_TRUE(CopySelectionToClipboard());
  EXPECT_EQ(ClipboardText(), L"Hello World\r\nhello helloworld");
}

TEST_F(WindowSelection, CopyWithoutTextLeavesTheClipboardAlone) {
  ASSERT_TRUE(PutOnClipboard(frame_, L"keep"));
  EXPECT_FALSE(CopySelectionToClipboard());  // no selection
  // A selection whose text page gives nothing but the terminator.
  g_app.selection = TextSelection{true, 0, 400, 410, false};
  EXPECT_FALSE(CopySelectionToClipboard());
  EXPECT_EQ(ClipboardText(), L"keep");
}

TEST_F(WindowSelection, ADragHoldsTheCaptureUntilTheRelease) {
  const POINT start = CharPoint(0, 0);
  ASSERT_TRUE(OnSelectionMouseDown(0, start.x, start.y, MK_LBUTTON));
  EXPECT_EQ(GetCapture(), frame_);
  const POINT end = CharPoint(0, 4);
  OnSelectionMouseMove(end.x, end.y);
  EXPECT_TRUE(OnSelectionMouseUp());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(GetSelectedText(), L"Hello");
}

TEST_F(WindowSelection, LosingTheCaptureEndsTheDragAndKeepsWhatWasSelected) {
  const POINT start = CharPoint(0, 0);
  const POINT end = CharPoint(0, 4);
  ASSERT_TRUE(OnSelectionMouseDown(0, start.x, start.y, MK_LBUTTON));
  OnSelectionMouseMove(end.x, end.y);
  // Sends the capture change to the frame at once, which ends the drag with anchor 0 and caret 4
  // intact.
  SetCapture(Other());
  EXPECT_FALSE(g_app.selection.selecting);
  EXPECT_TRUE(g_app.selection.active);
  EXPECT_EQ(GetSelectedText(), L"Hello");
  // Later moves and the release change nothing and leave the other
  // window's capture alone.
  const POINT later = CharPoint(0, 8);
  EXPECT_FALSE(OnSelectionMouseMove(later.x, later.y));
  EXPECT_FALSE(OnSelectionMouseUp());
  // The release may give up the capture only when the main window holds it; an unconditional
  // ReleaseCapture would take it from the other window.
  EXPECT_EQ(GetCapture(), Other());
  EXPECT_EQ(GetSelectedText(), L"Hello");
}

// The anchor was already at 2, but one character is no selection, so losing the capture resets it
// to -1 just as a plain click does.
TEST_F(WindowSelection, LosingTheCaptureBeforeASecondCharacterSelectsNothing) {
  const POINT start = CharPoint(0, 2);
  ASSERT_TRUE(OnSelectionMouseDown(0, start.x, start.y, MK_LBUTTON));
  ReleaseCapture();
  EXPECT_FALSE(g_app.selection.selecting);
  EXPECT_FALSE(g_app.selection.active);
  EXPECT_EQ(g_app.selection.anchorChar, -1);
}

TEST_F(WindowSelection, TheReleaseGivesTheCaptureBackAfterTheDragWasCleared) {
  const POINT start = CharPoint(0, 0);
  ASSERT_TRUE(OnSelectionMouseDown(0, start.x, start.y, MK_LBUTTON));
  ClearTextSelection();  // as a page turn during the drag does
  // Clearing drops the drag but keeps the capture. The release then returns false, as no drag is
  // left, and must still free the capture, or the frame would go on receiving all mouse input.
  EXPECT_EQ(GetCapture(), frame_);
  EXPECT_FALSE(OnSelectionMouseUp());
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
