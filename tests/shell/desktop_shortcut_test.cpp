// The desktop shortcut read back through the shell link interface, and the
// one-time question.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <shobjidl.h>

#include <string>

#include "common/scoped_win32.h"
#include "settings/settings_file.h"
#include "shell/desktop_shortcut.h"
#include "support/engine_env.h"
#include "support/ui_recorder.h"

namespace shell_test {
namespace {

// The icon is stored as path and index joined by a comma, so one comparison covers both.
struct LinkFields {
  std::wstring target;
  std::wstring description;
  std::wstring icon;
};

// Returns false if the link cannot be created or loaded. The apartment is declared first so that
// it is destroyed last, after the interface pointers that depend on it.
bool ReadLink(const std::wstring& path, LinkFields* fields) {
  ScopedComApartment com;
  ScopedCom<IShellLinkW> link;
  ScopedCom<IPersistFile> file;
  // The order matters, as each step uses the pointer from the one before. Both interfaces belong
  // to the same object, so loading through file fills what link reports.
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(link.put()))) ||
      FAILED(link->QueryInterface(IID_PPV_ARGS(file.put()))) ||
      FAILED(file->Load(path.c_str(), STGM_READ)))
    return false;
  wchar_t text[MAX_PATH] = L"";
  link->GetPath(text, MAX_PATH, nullptr, 0);
  fields->target = text;
  link->GetDescription(text, MAX_PATH);
  fields->description = text;
  // Starting at -1 keeps an index that was never filled in from passing as the expected 0.
  int index = -1;
  link->GetIconLocation(text, MAX_PATH, &index);
  fields->icon = std::wstring(text) + L"," + std::to_wstring(index);
  return true;
}

class DesktopShortcut : public ::testing::Test {
 protected:
  // The tests work on the real desktop path. An existing shortcut there is deleted first, so one
  // found later was made by the test.
  void SetUp() override {
    path_ = GetDesktopShortcutPath();
    ASSERT_FALSE(path_.empty());
    DeleteFileW(path_.c_str());
  }
  void TearDown() override { DeleteFileW(path_.c_str()); }
  std::wstring path_;
};

TEST_F(DesktopShortcut, PointsAtTheExecutableAndIsReplaced) {
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  // The backslash, "Brimvale" and ".lnk" make 1 + 8 + 4 = 13 characters.
  EXPECT_EQ(path_.substr(path_.size() - 13), L"\\Brimvale.lnk");
  // The second round finds the link from the first already there and must succeed all the same.
  for (int round = 0; round < 2; round++) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(CreateDesktopShortcut());
    LinkFields fields;
    ASSERT_TRUE(ReadLink(path_, &fields));
    EXPECT_EQ(_wcsicmp(fields.target.c_str(), exe), 0) << testing::PrintToString(fields.target);
    EXPECT_EQ(fields.description, L"Brimvale PDF Viewer");
    EXPECT_EQ(fields.icon, std::wstring(exe) + L",0");
  }
}

TEST_F(DesktopShortcut, QuestionIsAskedOncePerSettingsFile) {
  brimvale_test::TempFolder folder;
  const std::wstring ini = folder.File(L"brimvale.ini");
  // The question keeps its answered flag in the settings file, so the path is redirected to an
  // empty folder before the first call.
  SetSettingsFilePathForTesting(ini.c_str());
  {
    brimvale_test::UiRecorder ui;
    ui.defaultAnswer = IDNO;
    AskDesktopShortcutQuestionOnce(nullptr);
    // The second call must stay silent even though the answer was No: being asked is what counts,
    // not the answer.
    AskDesktopShortcutQuestionOnce(nullptr);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              L"Add Brimvale to your desktop?\n\nA desktop shortcut makes it easy to launch "
              L"Brimvale without searching the Start menu.\n\nYou can also do this later from "
              L"Edit > Settings.");
    EXPECT_EQ(ui.messages[0].caption, L"Welcome to Brimvale");
    EXPECT_EQ(ui.messages[0].type, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(GetFileAttributesW(path_.c_str()), INVALID_FILE_ATTRIBUTES) << "No made nothing";
    // The default is 0, so reading 1 proves that the flag was written.
    EXPECT_EQ(GetPrivateProfileIntW(L"Onboarding", L"DesktopShortcutPromptShown", 0, ini.c_str()),
              1u);
  }
  // Clearing the flag lets the same file ask again, this time with Yes as the answer.
  WritePrivateProfileStringW(L"Onboarding", L"DesktopShortcutPromptShown", L"0", ini.c_str());
  {
    // A new recorder starts with no messages, so the count covers this block alone.
    brimvale_test::UiRecorder ui;
    ui.defaultAnswer = IDYES;
    AskDesktopShortcutQuestionOnce(nullptr);
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(GetFileAttributesW(path_.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetPrivateProfileIntW(L"Onboarding", L"DesktopShortcutPromptShown", 0, ini.c_str()),
              1u);
  }
  // The override is lifted before the temporary folder is removed at the end of the scope.
  SetSettingsFilePathForTesting(nullptr);
}

}  // namespace
}  // namespace shell_test
