// The exit-save list on a real display, driven by messages from inside its
// own loop: checked and unchecked rows, Select All and None, Save Checked,
// Discard All with its question, Cancel, Esc, the close box, a quit, a
// second list while one is open, and a list view that cannot be made.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/exit_save_window.h"
#include "app/general_window_util.h"
#include "common/modal_loop.h"
#include "support/modal_steps.h"
#include "support/ui_recorder.h"

namespace {

using namespace general_window_test;

// Work to do from inside the list's loop (support/modal_steps.h).
using brimvale_test::g_steps;
using brimvale_test::kRunStep;

// Builds one row per tick, named after its place in the list: {true, false} gives file0.pdf ticked
// and file1.pdf unticked. The rows all belong to binder 0, and fileIndex equals the row's own
// position, so a test can match a row to its line in the window by index alone.
std::vector<UnsavedFileRow> Rows(std::initializer_list<bool> ticks) {
  std::vector<UnsavedFileRow> rows;
  for (bool tick : ticks) {
    UnsavedFileRow row;
    row.binderIndex = 0;
    row.fileIndex = static_cast<int>(rows.size());
    row.path = L"C:\\docs\\file" + std::to_wstring(rows.size()) + L".pdf";
    row.label = L"file" + std::to_wstring(rows.size()) + L".pdf  -  Working Documents";
    row.save = tick;
    rows.push_back(row);
  }
  return rows;
}

// These read g_exitSaveDialog afresh at each call, because its window and list handles are there
// only while a list is open. Use them from inside a step, not before or after the run.
HWND List() { return g_exitSaveDialog.list; }
HWND SaveButton() { return GetDlgItem(g_exitSaveDialog.window, IDOK); }
// Posted rather than sent: the step returns first and the list's own loop handles the command
// afterwards, as it would a real click. Its effect can therefore be seen in a later step, not in
// the one that posts it.
void Command(int id) { PostMessageW(g_exitSaveDialog.window, WM_COMMAND, id, 0); }

// Takes the ticks from the list view itself and not from the rows' save fields, so a test can tell
// what is shown from what has been written back.
std::vector<bool> Checks() {
  std::vector<bool> checks;
  for (int i = 0; i < ListView_GetItemCount(List()); ++i)
    checks.push_back(ListView_GetCheckState(List(), i) != 0);
  return checks;
}

// Runs the modal list on the test's own thread. RunExitSaveDialog blocks until the list ends, so
// the test queues its actions in g_steps and the driver window runs them from inside that loop.
// The owner is a separate window because the list disables it while open.
class ExitSaveListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_ = MakeOwner();
    driver_ =
        brimvale_test::MakeTestPopup(L"BrimvaleTestDriver", brimvale_test::StepDriverProc, 10, 10);
    ASSERT_NE(owner_, nullptr);
    ASSERT_NE(driver_, nullptr);
  }
  void TearDown() override {
    // The steps and the list class are globals that outlive a test. Steps capture the test's
    // locals by reference, so any left over must go before the next test, and the class override
    // must not reach it either.
    g_steps.clear();
    SetExitSaveListClassForTesting(nullptr);
    DestroyWindow(driver_);
    DestroyWindow(owner_);
  }
  // Runs the list over rows with steps done one by one from inside its loop.
  int Run(std::vector<UnsavedFileRow>& rows, std::vector<std::function<void()>> steps,
          const wchar_t* caption = L"Save Changes Before Closing") {
    g_steps.clear();
    // Goes ahead of the test's own steps, so every run first checks the window's class, owner,
    // caption and size, and that a modal loop is counted as running.
    g_steps.push_back([this, caption] {
      ExpectWindowPattern(g_exitSaveDialog.window, owner_, L"BrimvaleExitSave", caption, 460, 360);
      EXPECT_TRUE(ModalLoopRunning());
    });
    for (auto& step : steps) g_steps.push_back(step);
    // Must come before the blocking call below: the message waits in the thread's queue until the
    // list's loop fetches it and the driver starts on the steps.
    PostMessageW(driver_, kRunStep, 0, 0);
    const int result = RunExitSaveDialog(owner_, rows, caption);
    // Whatever ended the list, it must leave nothing behind: no window, no pointer to the caller's
    // rows, an enabled owner and no modal loop counted as running.
    EXPECT_EQ(g_exitSaveDialog.window, nullptr);
    EXPECT_EQ(g_exitSaveDialog.rows, nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner_));
    EXPECT_EQ(CountWindowsOfClass(kExitSaveWindowClass), 0);
    EXPECT_FALSE(ModalLoopRunning());
    return result;
  }
  HWND owner_ = nullptr;
  HWND driver_ = nullptr;
};

// A result of 1 means that the rows now carry the user's decision. Here the ticks are left as they
// were offered, so {true, false} comes back unchanged.
TEST_F(ExitSaveListTest, SaveCheckedReturnsTheTicks) {
  std::vector<UnsavedFileRow> rows = Rows({true, false});
  std::vector<bool> shown;
  std::wstring secondLabel;
  const int result = Run(rows, {[&] {
                           EXPECT_EQ(GetFocus(), List());
                           EXPECT_EQ(GetDlgCtrlID(List()), IDC_EXITSAVE_LIST);
                           shown = Checks();
                           wchar_t text[360] = {};
                           ListView_GetItemText(List(), 1, 0, text, 360);
                           secondLabel = text;
                           EXPECT_TRUE(IsWindowEnabled(SaveButton()));
                           Command(IDOK);
                         }});
  EXPECT_EQ(result, 1);
  EXPECT_EQ(shown, (std::vector<bool>{true, false}));
  EXPECT_EQ(secondLabel, L"file1.pdf  -  Working Documents");
  EXPECT_TRUE(rows[0].save);
  EXPECT_FALSE(rows[1].save);
}

TEST_F(ExitSaveListTest, SaveCheckedIsEnabledWhileARowIsTicked) {
  std::vector<UnsavedFileRow> rows = Rows({false, false, false});
  std::vector<bool> enabled;
  std::vector<std::vector<bool>> checks;
  // Records the button's state and the ticks together, so that entry n of enabled and entry n of
  // checks describe the same moment.
  auto look = [&] {
    enabled.push_back(IsWindowEnabled(SaveButton()) != 0);
    checks.push_back(Checks());
  };
  // The five looks see, in order: the start, the state after pressing the disabled button, row 1
  // ticked, Select None, and Select All. Each look that follows a command sits in the next step,
  // since the command is only posted.
  const int result = Run(rows, {look,
                                [&] {
                                  // A disabled Save Checked decides nothing.
                                  Command(IDOK);
                                },
                                [&] {
                                  look();
                                  // Unlike Command, this sends its message straight to the list
                                  // view, so the look that follows in the same step already sees
                                  // the new tick and the enabled button.
                                  ListView_SetCheckState(List(), 1, TRUE);
                                  look();
                                  Command(IDC_EXITSAVE_SELECT_NONE);
                                },
                                [&] {
                                  look();
                                  Command(IDC_EXITSAVE_SELECT_ALL);
                                },
                                [&] {
                                  look();
                                  // Untick after Select All, so the outcome {false, true, true}
                                  // differs both from the starting ticks and from everything
                                  // ticked. That shows the rows are filled from the list as it
                                  // stands when Save Checked is pressed.
                                  ListView_SetCheckState(List(), 0, FALSE);
                                  Command(IDOK);
                                }});
  EXPECT_EQ(result, 1);
  EXPECT_EQ(enabled, (std::vector<bool>{false, false, true, false, true}));
  EXPECT_EQ(checks[2], (std::vector<bool>{false, true, false}));
  EXPECT_EQ(checks[3], (std::vector<bool>{false, false, false}));
  EXPECT_EQ(checks[4], (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(rows[0].save);
  EXPECT_TRUE(rows[1].save);
  EXPECT_TRUE(rows[2].save);
}

TEST_F(ExitSaveListTest, DiscardAllAsksAboutEveryRow) {
  EXPECT_EQ(FormatDiscardAllQuestion(1),
            L"Discard unsaved changes to all 1 file?\n\nThis cannot be undone.");
  EXPECT_EQ(FormatDiscardAllQuestion(3),
            L"Discard unsaved changes to all 3 files?\n\nThis cannot be undone.");
  for (size_t count : {1u, 3u}) {
    SCOPED_TRACE(count);
    std::vector<UnsavedFileRow> rows = count == 1 ? Rows({true}) : Rows({true, false, true});
    brimvale_test::UiRecorder ui;
    // The first question is answered No, which must leave the list open with its ticks kept; the
    // second is answered Yes, which ends it.
    ui.answers = {IDNO, IDYES};
    bool openAfterNo = false;
    std::vector<bool> checksAfterNo;
    const int result = Run(rows, {[] { Command(IDC_EXITSAVE_DISCARD_ALL); },
                                  [&] {
                                    openAfterNo = g_exitSaveDialog.window != nullptr;
                                    checksAfterNo = Checks();
                                    Command(IDC_EXITSAVE_DISCARD_ALL);
                                  }});
    // Discarding is a decision too, so the result is 1 as for Save Checked. The caller tells them
    // apart by the rows, whose save fields are all false, even for those that were ticked.
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(checksAfterNo.size(), count);
    EXPECT_EQ(checksAfterNo[0], true);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, FormatDiscardAllQuestion(count));
    EXPECT_EQ(ui.messages[0].caption, L"Discard All");
    // With the second button as default, pressing Enter at the question picks No and discards
    // nothing.
    EXPECT_EQ(ui.messages[0].type, static_cast<UINT>(MB_YESNO | MB_DEFBUTTON2));
    for (const UnsavedFileRow& row : rows) EXPECT_FALSE(row.save);
  }
}

TEST_F(ExitSaveListTest, CancelEscTheCloseBoxAndAQuitCancel) {
  struct Case {
    const char* name;
    std::function<void()> step;
  };
  // The quit has to stay last: its WM_QUIT is still pending when its run returns and would end the
  // list of any case after it. Esc is posted to the list view, which holds the focus, and not to
  // the dialog window.
  const Case cases[] = {
      {"Cancel", [] { Command(IDCANCEL); }},
      {"Esc", [] { PostKey(List(), VK_ESCAPE); }},
      {"close box", [] { PostMessageW(g_exitSaveDialog.window, WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"quit", [] { PostQuitMessage(7); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<UnsavedFileRow> rows = Rows({true, false});
    // Unticking without pressing Save Checked changes no row.
    EXPECT_EQ(Run(rows, {[] { ListView_SetCheckState(List(), 0, FALSE); }, c.step}), 2);
    EXPECT_TRUE(rows[0].save);
    EXPECT_FALSE(rows[1].save);
  }
  // The quit still reaches the application's own loop, with its code.
  MSG message;
  // Also takes the quit out of the queue, so that no loop in a later test ends on it.
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 7u);
}

// The second call is made from within the first list's loop. It must return 2 straight away and
// leave the shared g_exitSaveDialog, the disabled owner and its own rows as they were, or the
// first list could no longer finish properly.
TEST_F(ExitSaveListTest, ASecondListWhileOneIsOpenIsCancelled) {
  std::vector<UnsavedFileRow> rows = Rows({true});
  std::vector<UnsavedFileRow> others = Rows({true, true});
  int second = 0;
  HWND first = nullptr;
  const int result = Run(rows, {[&] {
                           first = g_exitSaveDialog.window;
                           second =
                               RunExitSaveDialog(owner_, others, L"Save Changes Before Removing");
                           EXPECT_EQ(g_exitSaveDialog.window, first);
                           EXPECT_EQ(g_exitSaveDialog.rows, &rows);
                           EXPECT_FALSE(IsWindowEnabled(owner_));
                           Command(IDOK);
                         }});
  EXPECT_EQ(second, 2);
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(others[0].save && others[1].save);
}

TEST_F(ExitSaveListTest, AListViewThatCannotBeMadeIsCancel) {
  SetExitSaveListClassForTesting(L"BrimvaleNoSuchListClass");
  std::vector<UnsavedFileRow> rows = Rows({true, false});
  // Were a window without its list shown, Save Checked could not read the
  // ticks: the steps press it, then close what is left.
  bool shown = false;
  // Set directly and not through Run, whose first step expects a complete window. Both steps check
  // for a window before they post to it, since the expected outcome is that there is none.
  g_steps = {[] {
               if (g_exitSaveDialog.window) Command(IDOK);
             },
             [&shown] {
               shown = g_exitSaveDialog.window != nullptr;
               if (shown) Command(IDCANCEL);
             }};
  PostMessageW(driver_, kRunStep, 0, 0);
  EXPECT_EQ(RunExitSaveDialog(owner_, rows, L"Save Changes Before Closing"), 2);
  EXPECT_FALSE(shown);
  EXPECT_EQ(g_exitSaveDialog.window, nullptr);
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_EQ(CountWindowsOfClass(kExitSaveWindowClass), 0);
  EXPECT_FALSE(ModalLoopRunning());
  EXPECT_TRUE(rows[0].save);
  EXPECT_FALSE(rows[1].save);
  // A list that ends before its loop starts leaves the driver's message in the queue. Handling it
  // here runs the steps while shown, which the second one captures by reference, still exists.
  Pump();
}

}  // namespace
