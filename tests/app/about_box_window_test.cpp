// The About box on a real display: the window pattern, its texts and the
// engine's version read from the built DLL, its two links and Legal
// Notices with and without the licenses folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/about_window.h"
#include "app/general_window_util.h"
#include "support/engine_env.h"
#include "support/ui_recorder.h"

// Two steps are needed because ## pastes its operand before that is expanded. WIDEN expands the
// version macro to its string first and WIDEN2 then adds the L; a single macro would paste L onto
// the macro's name.
#define WIDEN2(x) L##x
#define WIDEN(x) WIDEN2(x)

namespace {

using namespace general_window_test;

// What the box asked the shell to open, as owner and target in order of the calls. SetUp empties
// it, so each test counts from zero.
std::vector<std::pair<HWND, std::wstring>> g_opened;

// Takes the place of the shell, so no browser or folder window opens during the tests. The target
// is copied into a wstring and stays valid after the call.
void RecordOpen(HWND owner, const wchar_t* target) { g_opened.emplace_back(owner, target); }

std::wstring TestExecutableFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder = path;
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

class AboutBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_opened.clear();
    SetAboutShellOpenerForTesting(RecordOpen);
    owner_ = MakeOwner();
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override {
    // A box left open by a failed test is destroyed and its remaining messages are pumped while
    // the owner and the recording opener are still in place.
    if (g_aboutBox.window) DestroyWindow(g_aboutBox.window);
    Pump();
    SetAboutShellOpenerForTesting(nullptr);
    DestroyWindow(owner_);
  }
  HWND owner_ = nullptr;
};

TEST_F(AboutBoxTest, FollowsTheWindowPatternAndASecondRequestOnlyActivates) {
  ShowAboutBox(owner_);
  HWND about = g_aboutBox.window;
  ExpectWindowPattern(about, owner_, L"BrimvaleAbout", L"About Brimvale", 460, 340);
  EXPECT_EQ(GetFocus(), g_aboutBox.okButton);
  EXPECT_EQ(GetDlgCtrlID(g_aboutBox.okButton), IDOK);
  // Brings the owner to the front first, so that the box being in the foreground again can only
  // come from the second request.
  SetForegroundWindow(owner_);
  ShowAboutBox(owner_);
  EXPECT_EQ(g_aboutBox.window, about);
  EXPECT_EQ(CountWindowsOfClass(L"BrimvaleAbout"), 1);
  EXPECT_EQ(GetForegroundWindow(), about);
  // Esc reaches the box through the loop's dialog handling and closes it.
  PostKey(g_aboutBox.okButton, VK_ESCAPE);
  // The posted key is still in the queue. Pumping through HandleAboutBoxMessage gives the box
  // first refusal, as the application's loop does.
  Pump(HandleAboutBoxMessage);
  EXPECT_FALSE(IsWindow(about));
  EXPECT_EQ(g_aboutBox.window, nullptr);
  EXPECT_FALSE(g_aboutBox.messageFont);
  EXPECT_TRUE(IsWindowEnabled(owner_));
  // With no box open the handler must decline every message, here even a null pointer.
  EXPECT_FALSE(HandleAboutBoxMessage(nullptr));
  // The next request makes a new box; Enter presses OK.
  ShowAboutBox(owner_);
  ASSERT_NE(g_aboutBox.window, nullptr);
  about = g_aboutBox.window;
  PostKey(g_aboutBox.okButton, VK_RETURN);
  Pump(HandleAboutBoxMessage);
  EXPECT_FALSE(IsWindow(about));
  EXPECT_TRUE(IsWindowEnabled(owner_));
}

TEST_F(AboutBoxTest, ShowsTheVersionsWithTheEngineVersionOfTheBuiltDll) {
  wchar_t version[64] = {};
  GetPdfiumVersionString(version, 64);
  EXPECT_STREQ(version, WIDEN(BRIMVALE_ENGINE_FILE_VERSION));
  // A short buffer gets the start, terminated.
  wchar_t shortBuffer[4] = {L'x', L'x', L'x', L'x'};
  GetPdfiumVersionString(shortBuffer, 4);
  EXPECT_EQ(std::wstring(shortBuffer), std::wstring(version).substr(0, 3));

  ShowAboutBox(owner_);
  HWND about = g_aboutBox.window;
  ASSERT_NE(about, nullptr);
  const std::wstring powered = std::wstring(L"Powered by PDFium ") + version;
  EXPECT_NE(ChildWithText(about, powered.c_str()), nullptr);
  EXPECT_NE(ChildWithText(about, L"Version 1.4.3.242"), nullptr);
  EXPECT_NE(ChildWithText(about, L"A lightweight PDF viewer for Windows."), nullptr);
  HWND title = ChildWithText(about, L"Brimvale");
  ASSERT_NE(title, nullptr);
  const LOGFONTW message = MessageFont();
  const LOGFONTW bold = ControlFont(title);
  // The cast drops the fraction toward zero and does not round. A message font height of -12 gives
  // -18.6 and so -18, and with 1.3 it gives -15.6 and so -15.
  EXPECT_EQ(bold.lfHeight, static_cast<LONG>(message.lfHeight * 1.55));
  EXPECT_EQ(bold.lfWeight, FW_BOLD);
  EXPECT_EQ(ControlFont(g_aboutBox.okButton).lfHeight, message.lfHeight);
  EXPECT_EQ(ScaleFontHeight(-12, 1.55), -18);
  EXPECT_EQ(ScaleFontHeight(-12, 1.3), -15);
}

TEST_F(AboutBoxTest, LinksShowTheHandAndTheLinkColourAndOpenTheirTargets) {
  ShowAboutBox(owner_);
  HWND about = g_aboutBox.window;
  ASSERT_NE(about, nullptr);
  HWND web = GetDlgItem(about, IDC_ABOUT_WEB_LINK);
  HWND legal = GetDlgItem(about, IDC_ABOUT_LEGAL_NOTICES);
  ASSERT_NE(web, nullptr);
  ASSERT_NE(legal, nullptr);
  wchar_t text[256] = {};
  GetWindowTextW(web, text, 256);
  EXPECT_STREQ(text, kMakerWebPageUrl);
  // A static control sends STN_CLICKED to its parent only with this style, so without it the link
  // could not be clicked.
  EXPECT_TRUE(GetWindowLongPtrW(web, GWL_STYLE) & SS_NOTIFY);

  EXPECT_EQ(SendMessageW(web, WM_SETCURSOR, reinterpret_cast<WPARAM>(web), HTCLIENT), TRUE);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
  // A memory device context is enough here: the colour handler only sets attributes on the context
  // it is given, so the test can read them back without painting.
  HDC dc = CreateCompatibleDC(nullptr);
  for (HWND link : {web, legal}) {
    // Set again for each link, since otherwise the second would pass with the colour the first one
    // left behind. The odd value cannot be mistaken for the link colour.
    SetTextColor(dc, RGB(1, 2, 3));
    SendMessageW(about, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(link));
    EXPECT_EQ(GetTextColor(dc), kAboutLinkColor);
  }
  SetTextColor(dc, RGB(1, 2, 3));
  SendMessageW(about, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
               reinterpret_cast<LPARAM>(ChildWithText(about, L"Brimvale")));
  // The title is no link, so its text colour must be left as it was, while its background is still
  // made transparent.
  EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  DeleteDC(dc);

  // Records message boxes from here on. An empty list at the end shows that the licenses folder
  // was found and no explanation was needed.
  brimvale_test::UiRecorder ui;
  SendMessageW(about, WM_COMMAND, MAKEWPARAM(IDC_ABOUT_WEB_LINK, STN_CLICKED),
               reinterpret_cast<LPARAM>(web));
  // The build copies the notices beside every executable, this one too.
  SendMessageW(about, WM_COMMAND, MAKEWPARAM(IDC_ABOUT_LEGAL_NOTICES, STN_CLICKED),
               reinterpret_cast<LPARAM>(legal));
  ASSERT_EQ(g_opened.size(), 2u);
  EXPECT_EQ(g_opened[0].first, about);
  EXPECT_EQ(g_opened[0].second, kMakerWebPageUrl);
  EXPECT_EQ(g_opened[1].first, about);
  EXPECT_EQ(g_opened[1].second, TestExecutableFolder() + L"licenses");
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(AboutBoxTest, LegalNoticesWithoutTheFolderExplainWhereTheyShouldBe) {
  brimvale_test::TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  // The file itself is not created. Only the folder part of the path decides where the licenses
  // are looked for.
  const std::wstring exe = folder.File(L"brimvale.exe");
  brimvale_test::UiRecorder ui;
  ui.defaultAnswer = IDOK;
  OpenLegalNotices(owner_, exe.c_str());
  // An empty program path must lead to the same explanation, not to opening some folder.
  OpenLegalNotices(owner_, L"");
  ASSERT_EQ(ui.messages.size(), 2u);
  for (const auto& message : ui.messages) {
    EXPECT_EQ(message.text,
              L"Third-party license notices are bundled in the \"licenses\" folder next to the "
              L"executable. This build does not appear to have them staged.\n\nIn the source "
              L"tree they live in pdfium\\licenses\\.");
    EXPECT_EQ(message.caption, L"Legal Notices");
    EXPECT_EQ(message.type, static_cast<UINT>(MB_OK));
  }
  EXPECT_TRUE(g_opened.empty());
  // With the folder in place the same call opens it: the count of messages stays at 2 and the
  // first target is recorded.
  ASSERT_TRUE(CreateDirectoryW(folder.File(L"licenses").c_str(), nullptr));
  OpenLegalNotices(owner_, exe.c_str());
  EXPECT_EQ(ui.messages.size(), 2u);
  ASSERT_EQ(g_opened.size(), 1u);
  EXPECT_EQ(g_opened[0].second, folder.File(L"licenses"));
}

}  // namespace
