// The text-input dialog driven by messages from inside its own loop under
// a real display: Enter, Esc, the close box, a quit and a second dialog.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "annotations/text_input_dialog.h"
#include "app/general_window_util.h"
#include "support/modal_steps.h"
#include "support/test_window.h"

namespace {

// Work to do from inside the dialog's loop (support/modal_steps.h).
using brimvale_test::g_steps;
using brimvale_test::kRunStep;

// Returns at most 255 characters, since GetWindowTextW counts the terminator in its limit. The
// buffer starts zeroed, so a failed read gives an empty string.
std::wstring EditText() {
  wchar_t buffer[256] = {};
  GetWindowTextW(g_textInputDialog.edit, buffer, 256);
  return buffer;
}

// Posting rather than sending puts the key in the thread's queue, where the dialog's own loop
// fetches it and can treat it as a dialog key or turn it into a character. In the key-up value,
// bits 30 and 31 mark a key that was down and is now released, with a repeat count of 1.
void PostKey(HWND window, WPARAM key) {
  PostMessageW(window, WM_KEYDOWN, key, 1);
  PostMessageW(window, WM_KEYUP, key, 0xC0000001);
}

class TextInputDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_ =
        brimvale_test::MakeTestPopup(L"BrimvaleTestOwner", DefWindowProcW, 800, 600, WS_VISIBLE);
    driver_ =
        brimvale_test::MakeTestPopup(L"BrimvaleTestDriver", brimvale_test::StepDriverProc, 10, 10);
    ASSERT_NE(owner_, nullptr);
    ASSERT_NE(driver_, nullptr);
  }
  void TearDown() override {
    g_steps.clear();
    DestroyWindow(driver_);
    DestroyWindow(owner_);
  }
  // Runs the dialog with steps done one by one from inside its loop.
  bool Run(bool multiLine, std::vector<std::function<void()>> steps, std::wstring& text) {
    g_steps.clear();
    // Runs ahead of the test's own steps and shows that the dialog is up and its owner disabled.
    // An ASSERT in a lambda leaves only the lambda, so the later steps still run.
    g_steps.push_back([] {
      ASSERT_NE(g_textInputDialog.window, nullptr);
      EXPECT_FALSE(IsWindowEnabled(GetWindow(g_textInputDialog.window, GW_OWNER)));
    });
    for (auto& step : steps) g_steps.push_back(step);
    // Posted before the dialog exists, because RunTextInputDialog does not return until the dialog
    // ends. The message waits in the queue until the dialog's loop takes it out.
    PostMessageW(driver_, kRunStep, 0, 0);
    const bool ok = RunTextInputDialog(owner_, L"keep", text, L"Annotation Note",
                                       L"Note (shows on hover):", multiLine);
    EXPECT_EQ(g_textInputDialog.window, nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner_));
    return ok;
  }
  HWND owner_ = nullptr;
  HWND driver_ = nullptr;
};

TEST_F(TextInputDialogTest, EnterConfirmsTheSingleLineForm) {
  std::wstring text;
  const bool ok = Run(false,
                      {[] {
                         HWND edit = g_textInputDialog.edit;
                         EXPECT_EQ(GetDlgCtrlID(edit), kTextInputEditId);
                         // Puts the caret behind the four letters of "keep", so the typed Z gives
                         // "keepZ" rather than replacing or preceding the text.
                         SendMessageW(edit, EM_SETSEL, 4, 4);
                         PostMessageW(edit, WM_CHAR, L'Z', 1);
                         PostKey(edit, VK_RETURN);
                       },
                       // Still open after the key: Enter did nothing.
                       [] {},
                       [] {
                         // When Enter has closed the dialog the handle is null and nothing is
                         // posted. Otherwise this cancel ends the loop, so the test fails instead
                         // of hanging.
                         if (g_textInputDialog.window)
                           PostMessageW(g_textInputDialog.window, WM_COMMAND, IDCANCEL, 0);
                       }},
                      text);
  EXPECT_TRUE(ok);
  EXPECT_EQ(text, L"keepZ");
}

TEST_F(TextInputDialogTest, EnterBreaksTheLineInTheMultiLineForm) {
  std::wstring text;
  std::wstring seen;
  const bool ok = Run(true,
                      {[] {
                         SendMessageW(g_textInputDialog.edit, EM_SETSEL, 4, 4);
                         PostKey(g_textInputDialog.edit, VK_RETURN);
                       },
                       // The character the key makes is posted behind this step.
                       [] {},
                       // After the key: the line broke and the dialog runs on.
                       [&] {
                         // Has to be read here, while the edit control still exists. The IDOK that
                         // follows ends the dialog, and the returned text must match what was
                         // seen.
                         seen = EditText();
                         PostMessageW(g_textInputDialog.window, WM_COMMAND, IDOK, 0);
                       }},
                      text);
  EXPECT_TRUE(ok);
  // An edit control stores a line break as two characters, so the four letters grow to six.
  EXPECT_EQ(seen, L"keep\r\n");
  EXPECT_EQ(text, L"keep\r\n");
}

TEST_F(TextInputDialogTest, EscCloseBoxAndQuitCancel) {
  struct Case {
    const char* name;
    std::function<void()> step;
  };
  // The quit comes last because its WM_QUIT is still in the queue after the dialog returns and
  // would end the loop of a case that followed.
  const Case cases[] = {
      {"Esc", [] { PostKey(g_textInputDialog.edit, VK_ESCAPE); }},
      {"close box", [] { PostMessageW(g_textInputDialog.window, WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"quit", [] { PostQuitMessage(7); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts filled, so the empty string afterwards proves that a cancelled dialog clears the
    // caller's text.
    std::wstring text = L"stale";
    EXPECT_FALSE(Run(false, {c.step}, text));
    EXPECT_TRUE(text.empty());
  }
  // The quit still reaches the application's own loop, with its code.
  MSG message;
  // Taking the message out also keeps it from ending the loops of later tests. The filter range
  // leaves other messages in the queue.
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 7u);
}

// The inner call is made from a step inside the outer dialog's loop. Both results start with the
// opposite of what is expected, true and "x", so the refused call has to return false and clear
// its text. The cancel then ends the outer dialog, which would otherwise run on.
TEST_F(TextInputDialogTest, OnlyOneDialogRunsAtATime) {
  std::wstring text;
  bool nested = true;
  std::wstring nestedText = L"x";
  Run(false, {[&] {
        nested = RunTextInputDialog(owner_, L"other", nestedText, L"c", L"l", false);
        PostMessageW(g_textInputDialog.window, WM_COMMAND, IDCANCEL, 0);
      }},
      text);
  EXPECT_FALSE(nested);
  EXPECT_TRUE(nestedText.empty());
}

TEST_F(TextInputDialogTest, IsAGeneralWindowWhoseFontGoesWithIt) {
  std::vector<HFONT> fonts;
  std::vector<LONG> heights;
  std::wstring text;
  Run(true, {[&] {
        HWND window = g_textInputDialog.window;
        general_window_test::ExpectWindowPattern(window, owner_, L"BrimvaleNoteDlg",
                                                 L"Annotation Note", 360, 220);
        for (HWND child = GetWindow(window, GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT)) {
          // The handle and its height are taken while the dialog lives. After it closes, the same
          // handle is described again and must give a height of 0, which shows that the font was
          // deleted.
          fonts.push_back(general_window_test::FontOf(child));
          heights.push_back(general_window_test::Describe(fonts.back()).lfHeight);
        }
        PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
      }},
      text);
  // Four child controls are expected, and they all share one font of the system's message font
  // height.
  ASSERT_EQ(fonts.size(), 4u);
  for (size_t i = 0; i < fonts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(fonts[i], fonts[0]);
    EXPECT_EQ(heights[i], general_window_test::MessageFont().lfHeight);
  }
  EXPECT_EQ(general_window_test::Describe(fonts[0]).lfHeight, 0);
}

}  // namespace
