// The real frame window of the program, made in this test process with its
// own window procedure, and a fixture that puts the application state back
// to a known start before every test.
#ifndef BRIMVALE_TESTS_APP_FRAME_FIXTURE_H_
#define BRIMVALE_TESTS_APP_FRAME_FIXTURE_H_

#include <gtest/gtest.h>
#include <windows.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "common/ui_seam.h"
#include "support/engine_env.h"

namespace app_input_test {

// The frame of the test process (class "BrimvaleWnd", MainFrameWndProc),
// created and shown by the test environment before the first test and
// destroyed after the last one.
HWND Frame();

// Holds keys down in the thread's key state (what GetKeyState reads) for
// its lifetime.
class HeldKeys {
 public:
  explicit HeldKeys(std::initializer_list<int> keys);
  ~HeldKeys();
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;

 private:
  BYTE saved_[256];
};

class FrameTest : public ::testing::Test {
 protected:
  // Closes every document, hides the panels, ends drags, puts the view and
  // panel fields back to their defaults and sizes the frame's client area
  // to 1000 x 640.
  void SetUp() override;
  void TearDown() override;

  HWND frame() const { return Frame(); }
  RECT Client() const;
  // Sizes the frame so that its client area is about width x height.
  void ResizeClient(int width, int height);
  // Handles the messages that are already queued; never waits.
  void Pump();

  // Writes a PDF of pageCount numbered Letter pages into the test folder.
  std::wstring WritePdf(const std::wstring& name, int pageCount);
  std::wstring WriteTextFile(const std::wstring& name, const std::string& content);
  const std::wstring& folder() const { return temp_->path(); }
  // Opens path in pane through the program's open, without save prompts.
  bool Open(const std::wstring& path, int pane = 0);

  void KeyDown(WPARAM key);
  void KeyUp(WPARAM key);
  void Press(int x, int y, WPARAM keys = MK_LBUTTON);
  void MoveTo(int x, int y);
  void Release(int x, int y);
  // A whole left-button drag from (x1, y1) to (x2, y2).
  void Drag(int x1, int y1, int x2, int y2);

  // Texts of the message boxes shown since SetUp (answered OK or No).
  std::vector<std::wstring> messages_;
  // Answers the text-input dialog when set; unset, the dialog is cancelled.
  decltype(UiSeamHandler::textInput) textInput_;

 private:
  UiSeamHandler seam_;
  UiSeamHandler* previousSeam_ = nullptr;
  std::unique_ptr<brimvale_test::TempFolder> temp_;
};

}  // namespace app_input_test

#endif  // BRIMVALE_TESTS_APP_FRAME_FIXTURE_H_
