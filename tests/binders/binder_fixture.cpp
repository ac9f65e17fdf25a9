/*
 * Builds and removes the surroundings of a binder test. SetUp first resets the process-wide state,
 * then makes a temporary folder, points the settings file and the Working Documents list into it,
 * and installs a handler that answers dialogs from the fixture's members. A test fills answers,
 * dialogPaths or savePath beforehand and reads asked and the title lists afterwards. TearDown
 * undoes this in reverse, taking the handler out before the state and the folder go.
 */
#include "binders/binder_fixture.h"

#include <string>
#include <string_view>

#include "binders/binder_list.h"
#include "binders/binder_setup.h"
#include "document/binder_links.h"
#include "document/internet_zone.h"
#include "document/shelf.h"
#include "support/file_bytes.h"
#include "support/open_view_fixture.h"
#include "binders/binder_records.h"
#include "document/app_state.h"
#include "settings/settings.h"
#include "settings/settings_file.h"

namespace binder_test {

// Runs before and after each test, so a test neither inherits state from an earlier one nor leaves
// its own. The null arguments take test replacements out again, among them the two paths into the
// temporary folder.
void ResetBinderState() {
  g_binderLibrary.clear();
  g_binderListWriteSuppressed = false;
  g_unavailableBinderPaths.clear();
  g_documentBinders.clear();
  open_view_test::ResetAppState();
  g_shelfMap.clear();
  g_settings = Settings{};
  g_readOnlyViewer = false;
  SetBinderHooks(BinderHooks());
  SetBinderMembershipTest(nullptr);
  SetInternetGateDialogForTesting(nullptr);
  GetSessionTrustedFiles().clear();
  SetSettingsFilePathForTesting(nullptr);
  SetWorkingDocumentsListPathForTesting(nullptr);
  ClearUnreachedBindersForTesting();
}

void BinderTest::SetUp() {
  ResetBinderState();
  folder_ = std::make_unique<brimvale_test::TempFolder>();
  // A failed assertion here ends SetUp and the test body is skipped, but TearDown still runs.
  ASSERT_FALSE(folder_->path().empty());
  iniPath_ = File(L"brimvale.ini");
  workingListPath_ = File(L"WorkingDocs.lst");
  // The byte-order mark keeps the profile functions in UTF-16LE.
  WriteBytes(iniPath_, {0xFF, 0xFE});
  // Both paths are set before any binder is loaded or saved, so the tests do not touch the user's
  // own settings and list.
  SetSettingsFilePathForTesting(iniPath_.c_str());
  SetWorkingDocumentsListPathForTesting(workingListPath_.c_str());
  InstallBinderHooks();
  // An empty dialogPaths acts as a cancelled dialog. The title is recorded either way.
  handler_.openFileDialog = [this](const FileDialogRequest& request,
                                   std::vector<std::wstring>& paths) {
    dialogTitles.push_back(request.title);
    paths = dialogPaths;
    return !paths.empty();
  };
  handler_.saveFileDialog = [this](const FileDialogRequest& request, std::wstring& path) {
    saveTitles.push_back(request.title);
    path = savePath;
    return !path.empty();
  };
  handler_.messageBox = [this](HWND, const wchar_t* text, const wchar_t* caption, UINT type) {
    asked.push_back({text ? text : L"", caption ? caption : L"", type});
    // With answers {IDYES, IDNO} the first box gets Yes, the second No and a third OK. Null texts
    // are recorded as empty strings.
    if (answers.empty()) return IDOK;
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  };
  seam_ = std::make_unique<ScopedUiSeamHandler>(&handler_);
}

void BinderTest::TearDown() {
  // The handler's functions capture this fixture, so it is uninstalled while the fixture is still
  // whole. The folder goes last, after the paths that point into it are reset.
  seam_.reset();
  ResetBinderState();
  folder_.reset();
}

void BinderTest::WriteBytes(const std::wstring& path, const std::vector<unsigned char>& bytes) {
  // The explicit length lets zero bytes through. A failure is fatal only to this helper: the
  // calling test goes on.
  ASSERT_TRUE(brimvale_test::WriteBytes(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

void BinderTest::WriteText(const std::wstring& path, const std::string& utf8) {
  WriteBytes(path, std::vector<unsigned char>(utf8.begin(), utf8.end()));
}

std::vector<unsigned char> BinderTest::ReadBytes(const std::wstring& path) {
  const std::string bytes = brimvale_test::ReadBytes(path);
  return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

std::string BinderTest::ReadText(const std::wstring& path) {
  const std::vector<unsigned char> bytes = ReadBytes(path);
  std::string text(bytes.begin(), bytes.end());
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  return text;
}

bool BinderTest::Exists(const std::wstring& path) {
  // True for a folder as well as for a file.
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring BinderTest::ReadKey(const wchar_t* section, const wchar_t* key) const {
  wchar_t value[MAX_PATH] = {};
  // The default text tells a key that is absent from one that is present but blank. Values longer
  // than 259 characters are cut.
  GetPrivateProfileStringW(section, key, L"<missing>", value, MAX_PATH, iniPath_.c_str());
  return value;
}

void BinderTest::WriteKey(const wchar_t* section, const wchar_t* key,
                          const std::wstring& value) const {
  WritePrivateProfileStringW(section, key, value.c_str(), iniPath_.c_str());
}

std::wstring BinderTest::WritePdf(const std::wstring& name, int pageCount) const {
  const std::wstring path = File(name);
  brimvale_test::UniqueDocument document = brimvale_test::CreateBlankDocument(pageCount);
  // gtest's ASSERT macros need a function returning void, so a failure is noted here and the path
  // is returned all the same.
  EXPECT_TRUE(document && brimvale_test::SaveDocumentToFile(document.get(), path));
  return path;
}

}  // namespace binder_test
