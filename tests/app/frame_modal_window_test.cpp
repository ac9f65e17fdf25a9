// Modal loops on the real frame: the whole-document search's, during which
// the frame paints and Esc cancels, and a message box's, which dispatches
// what is posted meanwhile. Hand-offs, commands and input that arrive
// during either wait for its end or are dropped.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "app/commands.h"
#include "app/frame_fixture.h"
#include "app/startup.h"
#include "common/modal_loop.h"
#include "common/ui_seam.h"
#include "document/app_state.h"
#include "view/pane_view.h"
#include "view/search.h"

namespace {

using app_input_test::FrameTest;

// Counts the paints of the frame that come while a modal loop runs.
int g_paintsInLoop = 0;

LRESULT CALLBACK CountPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR) {
  if (message == WM_PAINT && ModalLoopRunning()) ++g_paintsInLoop;
  return DefSubclassProc(window, message, wParam, lParam);
}

class FrameModalTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    g_paintsInLoop = 0;
    ASSERT_TRUE(SetWindowSubclass(frame(), CountPaints, 1, 0));
  }
  void TearDown() override {
    RemoveWindowSubclass(frame(), CountPaints, 1);
    ClearFindResults();
    FrameTest::TearDown();
  }

  // True when a message in [first, last] waits in the thread's queue.
  static bool Queued(UINT first, UINT last) {
    MSG message;
    return PeekMessageW(&message, nullptr, first, last, PM_NOREMOVE) != 0;
  }
  // Hands path over to the frame as a second launch would, from sender.
  LRESULT HandOff(HWND sender, const std::wstring& path) {
    COPYDATASTRUCT data = {};
    data.dwData = kHandOffTag;
    data.cbData = static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t));
    data.lpData = const_cast<wchar_t*>(path.c_str());
    return SendMessageW(frame(), WM_COPYDATA, reinterpret_cast<WPARAM>(sender),
                        reinterpret_cast<LPARAM>(&data));
  }
};

TEST_F(FrameModalTest, TheFramePaintsDuringAWholeDocumentSearch) {
  ASSERT_TRUE(Open(WritePdf(L"pages.pdf", 4)));
  Pump();
  InvalidateRect(frame(), nullptr, FALSE);
  SearchWholeDocument(L"Page 3");
  EXPECT_GE(g_paintsInLoop, 1);
  ASSERT_EQ(g_app.searchHits.size(), 1u);
  EXPECT_EQ(g_app.searchHits[0].page, 2);
  EXPECT_EQ(g_app.panes[0].currentPage, 2);
}

TEST_F(FrameModalTest, EscCancelsAWholeDocumentSearch) {
  ASSERT_TRUE(Open(WritePdf(L"pages.pdf", 4)));
  Pump();
  SearchWholeDocument(L"Page");
  ASSERT_EQ(g_app.searchHits.size(), 4u);
  GoToPage(0, 1, 0);
  // The key waits in the queue as a user's would while the search runs.
  ASSERT_TRUE(PostMessageW(frame(), WM_KEYDOWN, VK_ESCAPE, 1));
  SearchWholeDocument(L"Page 3");
  EXPECT_TRUE(g_app.searchHits.empty());
  EXPECT_TRUE(g_app.findQuery.empty());
  EXPECT_EQ(FindResultLabelText(), L"");
  // The view stays, and the key was taken by the search.
  EXPECT_EQ(g_app.panes[0].currentPage, 1);
  EXPECT_FALSE(Queued(WM_KEYDOWN, WM_KEYDOWN));
  // The next search runs to its end.
  SearchWholeDocument(L"Page 3");
  EXPECT_EQ(g_app.searchHits.size(), 1u);
}

TEST_F(FrameModalTest, HandOffsAndCommandsWaitForTheLoopsEnd) {
  const std::wstring path = WritePdf(L"handed.pdf", 2);
  HWND sender =
      CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(sender, nullptr);
  const bool panScroll = g_app.panScroll;
  {
    ScopedModalLoop loop;
    EXPECT_EQ(HandOff(sender, path), TRUE);
    SendMessageW(frame(), WM_COMMAND, IDM_VIEW_PAN_SCROLL, 0);
    PostMessageW(frame(), WM_COMMAND, IDM_VIEW_PAN_SCROLL, 0);
    // Input from elsewhere is dropped, not queued.
    SendMessageW(frame(), WM_KEYDOWN, VK_NEXT, 1);
    PostMessageW(frame(), WM_KEYDOWN, VK_NEXT, 1);
    EXPECT_TRUE(loop.Pump());
    EXPECT_EQ(g_app.document, nullptr);
    EXPECT_EQ(g_app.panScroll, panScroll);
    EXPECT_FALSE(Queued(0, 0xFFFF));
  }
  Pump();
  // Both toggles ran after the loop, and so did the open.
  EXPECT_EQ(g_app.panScroll, panScroll);
  EXPECT_FALSE(Queued(WM_KEYDOWN, WM_KEYDOWN));
  ASSERT_NE(g_app.document, nullptr);
  EXPECT_EQ(std::wstring(g_app.path), path);
  EXPECT_EQ(g_app.panes[0].currentPage, 0);
  DestroyWindow(sender);
}

TEST_F(FrameModalTest, WorkThatArrivesDuringAMessageBoxRunsAfterIt) {
  const std::wstring path = WritePdf(L"handed.pdf", 2);
  HWND sender =
      CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(sender, nullptr);
  const bool panScroll = g_app.panScroll;
  UiSeamHandler box;
  box.messageBox = [&](HWND, const wchar_t*, const wchar_t*, UINT) {
    EXPECT_TRUE(ModalLoopRunning());
    EXPECT_EQ(HandOff(sender, path), TRUE);
    PostMessageW(frame(), WM_COMMAND, IDM_VIEW_PAN_SCROLL, 0);
    // The box's own loop dispatches what is posted; a command put back into
    // the thread's queue would come round again and again.
    MSG message;
    for (int i = 0; i < 100 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i)
      DispatchMessageW(&message);
    EXPECT_FALSE(Queued(WM_COMMAND, WM_COMMAND));
    EXPECT_EQ(g_app.document, nullptr);
    EXPECT_EQ(g_app.panScroll, panScroll);
    return IDOK;
  };
  {
    ScopedUiSeamHandler seam(&box);
    EXPECT_EQ(ShowMessageBox(frame(), L"Wait", kProductTitle, MB_OK), IDOK);
  }
  EXPECT_FALSE(ModalLoopRunning());
  Pump();
  // Both ran once the box had gone.
  ASSERT_NE(g_app.document, nullptr);
  EXPECT_EQ(std::wstring(g_app.path), path);
  EXPECT_EQ(g_app.panScroll, !panScroll);
  DestroyWindow(sender);
}

TEST_F(FrameModalTest, AQuitEndsTheLoopAndIsPostedAgain) {
  {
    ScopedModalLoop loop;
    PostQuitMessage(7);
    EXPECT_FALSE(loop.Pump());
    EXPECT_TRUE(loop.cancelled());
    EXPECT_FALSE(Queued(0, 0xFFFF));
  }
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 7u);
  Pump();
}

}  // namespace
