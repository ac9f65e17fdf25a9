// The marker PDF, its path, the set-as-default flow's messages and the
// return leg at start-up.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "fpdfview.h"
#include "shell/default_viewer.h"
#include "shell/registry_fixture.h"
#include "support/engine_env.h"
#include "support/ui_recorder.h"

namespace shell_test {
namespace {

TEST(DefaultViewerMarker, IsAOnePageLetterPdfOf310Bytes) {
  // The explicit size keeps the whole array, even if it held a zero byte.
  const std::string bytes(kDefaultViewerMarkerPdf, kDefaultViewerMarkerSize);
  EXPECT_EQ(bytes.size(), 310u);
  // A PDF's cross-reference table finds objects by byte offset, so an edit to the marker that
  // moves an object must update the table too. These positions make such a move visible.
  EXPECT_EQ(bytes.find("1 0 obj"), 9u);
  EXPECT_EQ(bytes.find("2 0 obj"), 54u);
  EXPECT_EQ(bytes.find("3 0 obj"), 105u);
  EXPECT_EQ(bytes.find("xref"), 170u);
  brimvale_test::UniqueDocument document = brimvale_test::LoadPdf(bytes);
  ASSERT_TRUE(document) << "engine error " << FPDF_GetLastError();
  ASSERT_EQ(FPDF_GetPageCount(document.get()), 1);
  double width = 0, height = 0;
  ASSERT_TRUE(FPDF_GetPageSizeByIndex(document.get(), 0, &width, &height));
  // Letter paper is 8.5 x 11 inches, which at 72 points to the inch is 612 x 792.
  EXPECT_EQ(width, 612);
  EXPECT_EQ(height, 792);
}

// Points the temporary folder (TMP and TEMP) elsewhere for its lifetime.
class ScopedTempFolder {
 public:
  // Each old value is read before it is overwritten. A variable that is unset gives length 0 and
  // is remembered as absent.
  explicit ScopedTempFolder(const std::wstring& folder) {
    for (int i = 0; i < 2; i++) {
      wchar_t value[1024] = L"";
      had_[i] = GetEnvironmentVariableW(kNames[i], value, 1024) > 0;
      saved_[i] = value;
      SetEnvironmentVariableW(kNames[i], folder.c_str());
    }
  }
  // Passing null deletes the variable, so one that was absent before is absent again instead of
  // being set to an empty string.
  ~ScopedTempFolder() {
    for (int i = 0; i < 2; i++)
      SetEnvironmentVariableW(kNames[i], had_[i] ? saved_[i].c_str() : nullptr);
  }

 private:
  // GetTempPathW looks at TMP first and then at TEMP, so both have to point to the new folder.
  static constexpr const wchar_t* kNames[2] = {L"TMP", L"TEMP"};
  bool had_[2] = {};
  std::wstring saved_[2];
};

TEST(DefaultViewerMarker, LivesInTheTemporaryFolderOrNowhere) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  EXPECT_EQ(GetDefaultViewerMarkerPath(), std::wstring(temp) + L"Set Brimvale as default.pdf");
  // The folder has 3 + 262 = 265 characters, more than MAX_PATH (260), so the marker path must
  // come back empty.
  ScopedTempFolder tooLong(L"C:\\" + std::wstring(262, L'x'));
  EXPECT_EQ(GetDefaultViewerMarkerPath(), L"");
}

// The registry keys start out empty for each test, and ui_ collects the message boxes, so a test
// can check both what was written and what the user was told.
class DefaultViewerFlow : public RegistryTest {
 protected:
  brimvale_test::UiRecorder ui_;
};

TEST_F(DefaultViewerFlow, AlreadyTheDefaultWritesNothing) {
  SetUserChoice(L"brimvale.pdf");
  RunSetAsDefaultViewerFlow(nullptr);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text,
            L"Brimvale is already the Windows default PDF viewer.\n\nIf you would like to change "
            L"the default to another application, that can be done through Apps > Default apps "
            L"in Windows Settings.");
  EXPECT_EQ(ui_.messages[0].caption, L"Set as Default PDF Viewer");
  EXPECT_EQ(ui_.messages[0].type, static_cast<UINT>(MB_OK));
  // The missing key shows that the flow ended before it registered the ProgID.
  EXPECT_FALSE(KeyExists(L"Software\\Classes\\brimvale.pdf"));
}

TEST_F(DefaultViewerFlow, WithoutATemporaryFolderReportsTheMarker) {
  ScopedTempFolder tooLong(L"C:\\" + std::wstring(262, L'x'));
  RunSetAsDefaultViewerFlow(nullptr);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text,
            L"Could not create the temporary file used to trigger the default-app picker.");
  EXPECT_EQ(ui_.messages[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
  EXPECT_TRUE(KeyExists(L"Software\\Classes\\brimvale.pdf")) << "registered first";
}

// RecordPicker is a plain function without state of its own, so it leaves the path here for the
// test to read.
std::wstring g_pickedPath;
void RecordPicker(HWND, const wchar_t* path) { g_pickedPath = path; }

TEST_F(DefaultViewerFlow, WritesTheMarkerAndStartsThePicker) {
  const std::wstring marker = GetDefaultViewerMarkerPath();
  // With any leftover marker gone, the file found below must come from this run.
  DeleteFileW(marker.c_str());
  SetOpenWithPickerForTesting(RecordPicker);
  RunSetAsDefaultViewerFlow(nullptr);
  // The picker is reset before the checks, because a failing ASSERT would return and leave the
  // replacement in place for later tests.
  SetOpenWithPickerForTesting(nullptr);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(g_pickedPath, marker);
  EXPECT_EQ(ReadValue(L"Software\\Classes\\brimvale.pdf", nullptr), L"Brimvale PDF Document");
  WIN32_FILE_ATTRIBUTE_DATA data;
  // The size below is only meaningful if this call filled data, hence the ASSERT.
  ASSERT_TRUE(GetFileAttributesExW(marker.c_str(), GetFileExInfoStandard, &data));
  EXPECT_EQ(data.nFileSizeLow, 310u);
  DeleteFileW(marker.c_str());
}

TEST_F(DefaultViewerFlow, ReturnLegDeletesTheMarkerAndReports) {
  const std::wstring marker = GetDefaultViewerMarkerPath();
  // An empty file is enough, as the return leg goes by the path. The handle must be closed first:
  // it was opened without sharing, which would block the deletion.
  HANDLE file = CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  // A path that is merely similar and an empty one are both turned down without a message, as the
  // count of two further down confirms.
  EXPECT_FALSE(HandleDefaultViewerReturn(marker + L"x"));
  EXPECT_FALSE(HandleDefaultViewerReturn(L""));
  // Paths are compared without regard to case, so the marker in capitals still counts and the file
  // is deleted.
  std::wstring upper = marker;
  CharUpperW(upper.data());
  EXPECT_TRUE(HandleDefaultViewerReturn(upper));
  EXPECT_EQ(GetFileAttributesW(marker.c_str()), INVALID_FILE_ATTRIBUTES);
  // The first return ran with no user choice and reported failure. With the choice in place, the
  // second one reports success.
  SetUserChoice(L"brimvale.pdf");
  EXPECT_TRUE(HandleDefaultViewerReturn(marker)) << "a marker already gone still ends the start";
  ASSERT_EQ(ui_.messages.size(), 2u);
  EXPECT_EQ(ui_.messages[0].text,
            L"Brimvale was not set as the Windows default PDF viewer.\n\nTo make it the default, "
            L"run \"Set as Default PDF Viewer\" again and click \"Always\" when the system picker "
            L"appears.");
  EXPECT_EQ(ui_.messages[1].text, L"Brimvale is now the Windows default PDF viewer.");
  for (const auto& message : ui_.messages) {
    EXPECT_EQ(message.caption, L"Set as Default PDF Viewer");
    EXPECT_EQ(message.type, static_cast<UINT>(MB_OK | MB_TOPMOST));
  }
}

}  // namespace
}  // namespace shell_test
