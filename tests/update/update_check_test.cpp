// The whole check against the loopback server: the worker's result, its
// post to a window, the result's handling on the UI thread, and the
// installer hand-off with its host and identity checks.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "document/app_state.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "support/engine_env.h"
#include "support/ui_recorder.h"
#include "update/secure_http.h"
#include "update/tls_server.h"
#include "update/update_check.h"
#include "update/update_text.h"

namespace update_test {
namespace {

std::string VersionDocument(const std::string& version) {
  return "{\n  \"version\": \"" + version +
         "\",\n  \"appinstaller_url\": \"https://localhost/manifest?v=x\"\n}";
}

class UpdateCheck : public ServerTest {
 protected:
  // The base class goes first because it finds the server's port and points SecureHttpGet at it.
  // The globals are reset because they outlive a single test.
  void SetUp() override {
    ServerTest::SetUp();
    g_availableUpdate = {};
    g_settings = Settings();
    ASSERT_FALSE(temp_.path().empty());
    ini_ = temp_.File(L"update-check-test.ini");
    // A leftover file would spoil the tests that read a missing key or a missing file as proof
    // that nothing was saved.
    DeleteFileW(ini_.c_str());
    SetSettingsFilePathForTesting(ini_.c_str());
  }
  void TearDown() override {
    SetSettingsFilePathForTesting(nullptr);
    DeleteFileW(ini_.c_str());
    g_availableUpdate = {};
    SetInstallerLauncherForTesting(nullptr);
    ServerTest::TearDown();
  }
  // Runs the check on the calling thread, so the result is complete on return. The document has to
  // be on the server before the check asks for it.
  UpdateCheckResult Check(const std::string& document) {
    SetVersionDocument(document);
    UpdateCheckResult result{};
    RunUpdateCheck(&result);
    return result;
  }
  // Gives -1 when the file or the key is missing: the default comes back as an unsigned value and
  // the cast restores its sign.
  int SavedCheckDate() const {
    return static_cast<int>(GetPrivateProfileIntW(L"Updates", L"LastCheckDate", -1, ini_.c_str()));
  }
  // The tests pass the new object straight to HandleUpdateResult and do not touch it afterwards.
  static UpdateCheckResult* NewResult(bool interactive, bool failed, bool available) {
    auto* result = new UpdateCheckResult{};
    result->interactive = interactive;
    result->failed = failed;
    result->updateAvailable = available;
    // The texts are filled in whatever the flags say, so a test shows that the flags alone choose
    // the outcome. A result with failed unset still carries an error text that must not be
    // reported.
    wcscpy(result->errorText, L"Server returned HTTP 404");
    wcscpy(result->remoteVersion, L"1.4.3.243");
    wcscpy(result->installerUrl, L"https://localhost/manifest?v=x");
    return result;
  }
  brimvale_test::TempFolder temp_;
  std::wstring ini_;
};

TEST_F(UpdateCheck, ReadsTheVersionDocument) {
  const struct {
    std::string document;
    bool failed;
    bool available;
    const wchar_t* error;
  } cases[] = {
      {VersionDocument("1.4.3.243"), false, true, L""},
      {VersionDocument("1.10.0.0"), false, true, L""},
      {VersionDocument("1.4.3.242"), false, false, L""},
      {VersionDocument("1.4.2.999"), false, false, L""},
      {VersionDocument("1.4.4"), false, false, L""},
      {VersionDocument("v1.4.3.243"), false, false, L""},
      {"{\"version\": 1.5, \"appinstaller_url\": \"https://localhost/a\"}", true, false,
       L"Server response was malformed"},
      {"{\"version\": \"1.5.0.0\"}", true, false, L"Server response was malformed"},
      {"not json at all", true, false, L"Server response was malformed"},
      {"", true, false, L"Server response was malformed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    const UpdateCheckResult result = Check(c.document);
    EXPECT_EQ(result.failed, c.failed);
    EXPECT_EQ(result.updateAvailable, c.available);
    EXPECT_STREQ(result.errorText, c.error);
  }
  // The table compares only flags and error text; this run checks the two strings that the
  // hand-off and the notice depend on.
  const UpdateCheckResult newer = Check(VersionDocument("1.4.3.243"));
  EXPECT_STREQ(newer.remoteVersion, L"1.4.3.243");
  EXPECT_STREQ(newer.installerUrl, L"https://localhost/manifest?v=x");
}

// Parks the posted pointer in the window's user data, where the waiting test finds it. Other
// messages need DefWindowProcW, since window creation fails when WM_NCCREATE is answered with 0.
LRESULT CALLBACK KeepResult(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP_UPDATE_RESULT) {
    SetWindowLongPtrW(window, GWLP_USERDATA, lParam);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(UpdateCheck, ThreadPostsItsResultToTheWindow) {
  SetVersionDocument(VersionDocument("1.4.3.243"));
  WNDCLASSW wc = {};
  wc.lpfnWndProc = KeepResult;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"UpdateCheckTestTarget";
  RegisterClassW(&wc);
  // A message-only window is never shown but still receives posted messages, which is all the
  // worker needs.
  HWND target = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                wc.hInstance, nullptr);
  ASSERT_NE(target, nullptr);
  StartUpdateCheck(target, true);
  // Bounded wait for the one message; the check's own time-outs end it.
  UpdateCheckResult* result = nullptr;
  const ULONGLONG deadline = GetTickCount64() + 30000;
  while (!result && GetTickCount64() < deadline) {
    // Wakes on new input or after 500 ms, so the deadline is looked at again even when no message
    // comes.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 500, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    // User data starts at zero, so a null pointer means that the result has not arrived yet.
    result = reinterpret_cast<UpdateCheckResult*>(GetWindowLongPtrW(target, GWLP_USERDATA));
  }
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->interactive, 1);
  EXPECT_EQ(result->failed, 0);
  EXPECT_EQ(result->updateAvailable, 1);
  // KeepResult took the message in place of the application's handler, so freeing the result falls
  // to the test.
  FreeUpdateCheckResult(result);
  DestroyWindow(target);
}

// Recording the date after a failure too means that an offline machine is not asked again the same
// day.
TEST_F(UpdateCheck, AutomaticCheckRecordsTheDateSilentlyEvenWhenItFailed) {
  brimvale_test::UiRecorder ui;
  HandleUpdateResult(nullptr, NewResult(false, true, false));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(g_settings.lastUpdateCheckDate, GetTodayYmd());
  EXPECT_EQ(SavedCheckDate(), GetTodayYmd());
  EXPECT_TRUE(g_availableUpdate.version.empty());

  HandleUpdateResult(nullptr, NewResult(false, false, true));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(g_availableUpdate.version, L"1.4.3.243");
  EXPECT_EQ(UpdateNoticeText(), L"  v1.4.3.242 - Update to v1.4.3.243");
  // A later check that finds the version current keeps the notice.
  HandleUpdateResult(nullptr, NewResult(false, false, false));
  EXPECT_EQ(g_availableUpdate.version, L"1.4.3.243");
}

// A read-only viewer keeps the date for its own run and writes nothing.
TEST_F(UpdateCheck, AnAutomaticCheckInAViewerWritesNoSettings) {
  brimvale_test::UiRecorder ui;
  g_readOnlyViewer = true;
  HandleUpdateResult(nullptr, NewResult(false, true, false));
  // The fixture does not reset this flag, so it is put back before the expectations and cannot
  // leak into later tests.
  g_readOnlyViewer = false;
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(g_settings.lastUpdateCheckDate, GetTodayYmd());
  EXPECT_EQ(GetFileAttributesW(ini_.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(UpdateCheck, ManualCheckReportsAndLeavesTheDate) {
  brimvale_test::UiRecorder ui;
  // Answering No to the install question keeps the third result from starting a download.
  ui.defaultAnswer = IDNO;
  HandleUpdateResult(nullptr, NewResult(true, true, false));
  HandleUpdateResult(nullptr, NewResult(true, false, false));
  HandleUpdateResult(nullptr, NewResult(true, false, true));
  // An assertion rather than an expectation, because the lines below index the recorded messages.
  ASSERT_EQ(ui.messages.size(), 3u);
  EXPECT_EQ(ui.messages[0].text, L"Couldn't check for updates.\n\nServer returned HTTP 404");
  EXPECT_EQ(ui.messages[0].type, static_cast<UINT>(MB_ICONERROR | MB_OK));
  EXPECT_EQ(ui.messages[1].text, L"You're on the latest version (v1.4.3.242).");
  EXPECT_EQ(ui.messages[1].type, static_cast<UINT>(MB_ICONINFORMATION | MB_OK));
  EXPECT_EQ(
      ui.messages[2].text,
      L"Version 1.4.3.243 is available.\nYou're currently running v1.4.3.242.\n\nInstall now?");
  EXPECT_EQ(ui.messages[2].type, static_cast<UINT>(MB_ICONQUESTION | MB_YESNO));
  for (const auto& message : ui.messages) EXPECT_EQ(message.caption, L"Check for Updates");
  // Zero is the value of the fresh Settings from SetUp, and -1 means that the key was never
  // written: a manual check does not use up the day's automatic one.
  EXPECT_EQ(g_settings.lastUpdateCheckDate, 0);
  EXPECT_EQ(SavedCheckDate(), -1);
}

// Name, publisher and host must equal the constants in localhost_update_config.cpp, or the tests
// that expect this manifest to be accepted fail.
std::string GoodManifest() {
  return "<?xml version=\"1.0\"?>\n<AppInstaller Version=\"1.4.3.243\">"
         "<MainPackage Name=\"Brimvale.PdfViewer.Test\" Publisher=\"CN=Brimvale Test\" "
         "Version=\"1.4.3.243\" Uri=\"https://localhost/packages/Brimvale.msix\"/></AppInstaller>";
}

// Binary mode keeps line endings as they are on disk, so the comparison is byte for byte. A file
// that cannot be opened reads as empty.
std::string ReadWholeFile(const wchar_t* path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST_F(UpdateCheck, DownloadsACheckedManifestIntoTheTemporaryFolder) {
  // The server sends the decoded v value back as the body, so the address alone decides which
  // manifest is downloaded.
  const std::wstring address = L"https://localhost/manifest?v=" + QueryEncode(GoodManifest());
  wchar_t path[MAX_PATH] = L"";
  ASSERT_TRUE(DownloadAppInstallerManifest(address.c_str(), path, MAX_PATH));
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  EXPECT_EQ(std::wstring(path), std::wstring(temp) + L"Brimvale.appinstaller");
  EXPECT_EQ(ReadWholeFile(path), GoodManifest());
  // The manifest lands in the system's temporary folder, not in the fixture's own, so the test
  // removes it itself.
  DeleteFileW(path);
}

TEST_F(UpdateCheck, RefusesManifestsFromOtherHostsOrForOtherPackages) {
  std::string inComment = GoodManifest();
  inComment.replace(inComment.find("<MainPackage"), 0, "<!-- ");
  // The second search runs on the text already changed, so its offset allows for the inserted
  // opening mark. The whole MainPackage element ends up inside the comment and the root has no
  // real child.
  inComment.replace(inComment.find("</AppInstaller>"), 0, " -->");
  // The host is compared by exact text: LocalHost is refused although it names the same machine.
  // The oversized case is one byte past the 65536 that SecureHttpGet accepts.
  const struct {
    const char* what;
    std::wstring address;
  } cases[] = {
      {"host in other case", L"https://LocalHost/manifest?v=" + QueryEncode(GoodManifest())},
      {"another host", L"https://127.0.0.1/manifest?v=" + QueryEncode(GoodManifest())},
      {"not found", L"https://localhost/status/404"},
      {"identity in a comment", L"https://localhost/manifest?v=" + QueryEncode(inComment)},
      {"too large", L"https://localhost/size/65537"},
      {"no address", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    wchar_t path[MAX_PATH] = L"x";
    EXPECT_FALSE(DownloadAppInstallerManifest(c.address.c_str(), path, MAX_PATH));
  }
  wchar_t small[100];
  EXPECT_FALSE(DownloadAppInstallerManifest(L"https://localhost/manifest", small, 100));
}

// Stays empty until the launcher is called, which is how the test tells a refused download from a
// failed launch.
std::wstring g_launched;
// Reports failure on purpose: one call then yields both the path handed over and the launch error
// message.
bool RecordLaunch(HWND, const wchar_t* path) {
  g_launched = path;
  return false;
}

TEST_F(UpdateCheck, HandOffReportsEachFailure) {
  brimvale_test::UiRecorder ui;
  SetInstallerLauncherForTesting(RecordLaunch);
  g_launched.clear();
  LaunchUpdateInstaller(nullptr, L"https://evil.example/manifest");
  EXPECT_TRUE(g_launched.empty());
  const std::wstring good = L"https://localhost/manifest?v=" + QueryEncode(GoodManifest());
  LaunchUpdateInstaller(nullptr, good.c_str());
  EXPECT_NE(g_launched.find(L"Brimvale.appinstaller"), std::wstring::npos);
  LaunchUpdateInstaller(nullptr, L"");
  // Three calls give two messages: the foreign host fails at the download, the good manifest fails
  // at the launcher, and the empty address is dropped without a word.
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].text,
            L"Couldn't download the installer manifest. Check your internet connection and try "
            L"again.");
  EXPECT_EQ(ui.messages[1].text,
            L"Couldn't launch Windows App Installer. You may need to install or re-enable it "
            L"from the Microsoft Store.");
  for (const auto& message : ui.messages) {
    EXPECT_EQ(message.caption, L"Update");
    EXPECT_EQ(message.type, static_cast<UINT>(MB_ICONERROR | MB_OK));
  }
  // The launcher's path is the downloaded manifest, which would otherwise stay in the temporary
  // folder.
  DeleteFileW(g_launched.c_str());
}

}  // namespace
}  // namespace update_test
