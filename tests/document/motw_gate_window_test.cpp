#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/general_window_util.h"
#include "common/ui_seam.h"
#include "document/motw_gate.h"
#include "settings/settings.h"

namespace {

// A marker the test posts to the gate window; when the gate's loop takes
// it, the window is up with its focus set, and the test acts.
constexpr UINT kMarker = WM_APP + 77;

std::function<void(HWND gate)> g_onShown;    // at activation, children made
std::function<void(HWND gate)> g_onRunning;  // when the loop takes the marker
// Set this to null before every further gate, because a new window may get the old handle value
// and WatchActivation skips a window equal to it.
HWND g_gate = nullptr;

LRESULT CALLBACK WatchActivation(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND window = reinterpret_cast<HWND>(wParam);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    // A window can be activated more than once, for example after a message box, but the callback
    // and the marker are meant to come once.
    if (std::wstring(name) == kGateWindowClass && g_gate != window) {
      g_gate = window;
      if (g_onShown) g_onShown(window);
      PostMessageW(window, kMarker, 0, 0);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK WatchMessages(int code, WPARAM wParam, LPARAM lParam) {
  const MSG* msg = reinterpret_cast<const MSG*>(lParam);
  // A message can be looked at without being removed, so PM_REMOVE keeps the callback from running
  // twice for one marker.
  if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == kMarker && g_onRunning)
    g_onRunning(msg->hwnd);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void PostKey(HWND window, WPARAM key) {
  PostMessageW(window, WM_KEYDOWN, key, 1);
  // The two top bits mark the key as previously down and now released; the low 1 is the repeat
  // count.
  PostMessageW(window, WM_KEYUP, key, 0xC0000001);
}

// Posted, so the button acts from the gate's loop after the hook has returned, not inside it.
void Click(HWND gate, int id) { PostMessageW(GetDlgItem(gate, id), BM_CLICK, 0, 0); }

std::wstring TextOf(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return text;
}

using general_window_test::Describe;
using general_window_test::FontOf;
using general_window_test::MessageFont;

class GateWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_settings = Settings{};
    g_gate = nullptr;
    // Both hooks cover this thread alone, which is enough because the gate runs on it.
    cbt_ = SetWindowsHookExW(WH_CBT, WatchActivation, nullptr, GetCurrentThreadId());
    messages_ = SetWindowsHookExW(WH_GETMESSAGE, WatchMessages, nullptr, GetCurrentThreadId());
    ASSERT_NE(cbt_, nullptr);
    ASSERT_NE(messages_, nullptr);
    owner_ = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 100, 100, 800, 600,
                             nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owner_, nullptr);
    handler_.messageBox = [this](HWND owner, const wchar_t*, const wchar_t* caption, UINT type) {
      boxes.push_back({owner, caption, type});
      // Without a prepared answer a box is cancelled, so an unexpected one does not confirm
      // anything.
      const int answer = boxAnswers.empty() ? IDCANCEL : boxAnswers.front();
      if (!boxAnswers.empty()) boxAnswers.erase(boxAnswers.begin());
      // Runs after the box is recorded, so a test can still close a gate that stays open.
      if (afterBox) afterBox(owner);
      return answer;
    };
    seam_ = std::make_unique<ScopedUiSeamHandler>(&handler_);
  }
  void TearDown() override {
    seam_.reset();
    // The callbacks may refer to locals of the finished test, so they are dropped before the
    // windows and hooks go.
    g_onShown = nullptr;
    g_onRunning = nullptr;
    UnhookWindowsHookEx(cbt_);
    UnhookWindowsHookEx(messages_);
    DestroyWindow(owner_);
    g_settings = Settings{};
  }
  // Besides returning the answer, checks after each run that the gate is destroyed and the owner
  // enabled again.
  int Run(const std::wstring& host = L"https://example.test/file.pdf") {
    const int answer = RunInternetFileGateDialog(owner_, L"C:\\Downloads\\report.pdf", host, L"");
    EXPECT_FALSE(IsWindow(g_gate));
    EXPECT_TRUE(IsWindowEnabled(owner_));
    return answer;
  }

  struct Box {
    HWND owner;
    std::wstring caption;
    UINT type;
  };
  std::vector<Box> boxes;
  std::vector<int> boxAnswers;
  std::function<void(HWND)> afterBox;
  HWND owner_ = nullptr;

 private:
  HHOOK cbt_ = nullptr;
  HHOOK messages_ = nullptr;
  // Declared before seam_, which holds its address, so it is destroyed after it.
  UiSeamHandler handler_;
  std::unique_ptr<ScopedUiSeamHandler> seam_;
};

TEST_F(GateWindowTest, ShowsFileAndSourceCentredWithTheFocusOnNo) {
  std::vector<std::wstring> texts;
  std::vector<HFONT> fonts;
  std::vector<LOGFONTW> described;
  RECT client = {}, window = {};
  bool ownerDisabled = false;
  g_onShown = [&](HWND gate) {
    for (HWND child = GetWindow(gate, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      texts.push_back(TextOf(child));
      fonts.push_back(FontOf(child));
      described.push_back(Describe(fonts.back()));
    }
    GetClientRect(gate, &client);
    GetWindowRect(gate, &window);
    ownerDisabled = !IsWindowEnabled(owner_);
  };
  HWND focus = nullptr;
  int focusId = 0;
  LONG_PTR noStyle = 0;
  std::wstring title;
  g_onRunning = [&](HWND gate) {
    focus = GetFocus();
    focusId = GetDlgCtrlID(focus);
    noStyle = GetWindowLongPtrW(GetDlgItem(gate, IDCANCEL), GWL_STYLE);
    title = TextOf(gate);
    // Enter presses the default button.
    PostKey(focus, VK_RETURN);
  };
  EXPECT_EQ(Run(), kGateAnswerNo);
  EXPECT_EQ(title, L"File from the Internet");
  ASSERT_EQ(texts.size(), 7u);
  EXPECT_EQ(texts[0], L"This file came from the Internet.");
  EXPECT_EQ(texts[1], L"File:    report.pdf");
  EXPECT_EQ(texts[2], L"Source:  https://example.test/file.pdf");
  EXPECT_EQ(texts[4], L"&Trust Always");
  EXPECT_EQ(texts[6], L"&No");
  EXPECT_EQ(client.right, 520);
  EXPECT_EQ(client.bottom, 280);
  EXPECT_EQ(window.left, 100 + (800 - (window.right - window.left)) / 2);
  EXPECT_TRUE(ownerDisabled);
  EXPECT_EQ(focusId, IDCANCEL);
  EXPECT_EQ(noStyle & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  // The heading is the message font 1.2 times as high and bold; the rest
  // share the message font. Both are deleted with the window.
  const LOGFONTW message = MessageFont();
  ASSERT_EQ(described.size(), 7u);
  EXPECT_EQ(described[0].lfHeight, static_cast<LONG>(message.lfHeight * 1.2));
  EXPECT_EQ(described[0].lfWeight, FW_BOLD);
  EXPECT_STREQ(described[0].lfFaceName, message.lfFaceName);
  for (size_t i = 1; i < described.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(fonts[i], fonts[1]);
    EXPECT_EQ(described[i].lfHeight, message.lfHeight);
    EXPECT_EQ(described[i].lfWeight, message.lfWeight);
  }
  EXPECT_NE(fonts[0], fonts[1]);
  EXPECT_EQ(Describe(fonts[0]).lfHeight, 0);
  EXPECT_EQ(Describe(fonts[1]).lfHeight, 0);
}

TEST_F(GateWindowTest, EscapeTheCloseBoxAndNoAnswerNoAndYesAnswersYes) {
  const std::vector<std::pair<std::function<void(HWND)>, int>> cases = {
      {[](HWND gate) { PostKey(GetFocus() ? GetFocus() : gate, VK_ESCAPE); }, kGateAnswerNo},
      {[](HWND gate) { PostMessageW(gate, WM_SYSCOMMAND, SC_CLOSE, 0); }, kGateAnswerNo},
      {[](HWND gate) { Click(gate, IDCANCEL); }, kGateAnswerNo},
      {[](HWND gate) { Click(gate, IDOK); }, kGateAnswerYes},
      {[](HWND gate) {
         // A plain Y key, then the WM_SYSCHAR that Alt+Y produces; the case asks only that the
         // pair ends in Yes.
         PostKey(GetFocus(), 'Y');
         PostMessageW(gate, WM_SYSCHAR, 'y', 0);
       },
       kGateAnswerYes},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    g_gate = nullptr;
    g_onRunning = cases[i].first;
    EXPECT_EQ(Run(), cases[i].second);
  }
}

TEST_F(GateWindowTest, TrustAlwaysAsksFirstUnlessTheSettingSkipsIt) {
  // Cancel keeps the gate open; the test then answers No.
  afterBox = [](HWND gate) { Click(gate, IDCANCEL); };
  // The answer queue is empty, so the box is cancelled and the gate stays open. Run returns here
  // because afterBox then clicks No.
  g_onRunning = [](HWND gate) { Click(gate, kGateTrustAlwaysId); };
  EXPECT_EQ(Run(), kGateAnswerNo);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Confirm Trust Always");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2));
  // The box belongs to the gate, not to the gate's owner.
  EXPECT_NE(boxes[0].owner, owner_);

  afterBox = nullptr;
  boxAnswers = {IDOK};
  g_gate = nullptr;
  EXPECT_EQ(Run(), kGateAnswerTrustAlways);
  EXPECT_EQ(boxes.size(), 2u);

  // With the setting on, no further box appears and the count stays at 2.
  g_settings.skipTrustAlwaysConfirm = true;
  g_gate = nullptr;
  EXPECT_EQ(Run(), kGateAnswerTrustAlways);
  EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(GateWindowTest, ASecondGateWhileOneIsShownAnswersNo) {
  int inner = -1;
  g_onRunning = [&](HWND gate) {
    // Called from within the first gate's loop, so it has to return at once; the click that ends
    // the first gate is posted after it.
    inner = RunInternetFileGateDialog(owner_, L"C:\\b.pdf", L"", L"");
    Click(gate, IDOK);
  };
  EXPECT_EQ(Run(), kGateAnswerYes);
  EXPECT_EQ(inner, kGateAnswerNo);
}

TEST_F(GateWindowTest, MessagesForOtherWindowsWaitForTheEnd) {
  HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  g_onRunning = [&](HWND gate) {
    // Posted ahead of the click, so it is already queued while the gate's loop runs, and must
    // still be there afterwards.
    PostMessageW(other, WM_APP + 5, 1, 2);
    Click(gate, IDOK);
  };
  EXPECT_EQ(Run(), kGateAnswerYes);
  MSG msg;
  EXPECT_TRUE(PeekMessageW(&msg, other, WM_APP + 5, WM_APP + 5, PM_REMOVE));
  DestroyWindow(other);
}

}  // namespace
