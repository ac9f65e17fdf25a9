// The ProgID registration read back from the registry, the ownership rule
// with injected registry reads, and the default-viewer test from the
// user's choice.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "shell/prog_id.h"
#include "shell/registry_fixture.h"

namespace shell_test {
namespace {

TEST_F(RegistryTest, RegisterProgIdWritesTheHandlerForTheUser) {
  ASSERT_TRUE(RegisterProgId());
  const std::wstring exe = ExecutablePath();
  EXPECT_EQ(ReadValue(L"Software\\Classes\\brimvale.pdf", nullptr), L"Brimvale PDF Document");
  EXPECT_EQ(ReadValue(L"Software\\Classes\\brimvale.pdf\\DefaultIcon", nullptr),
            L"\"" + exe + L"\",0");
  EXPECT_EQ(ReadValue(L"Software\\Classes\\brimvale.pdf\\shell\\open\\command", nullptr),
            L"\"" + exe + L"\" \"%1\"");
  // With no data buffer the call returns only type and size. Size starts at 1, so the 0 checked
  // below must come from the registry.
  DWORD type = 0, size = 1;
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\Classes\\.pdf\\OpenWithProgids",
                         L"brimvale.pdf", RRF_RT_ANY, &type, nullptr, &size),
            ERROR_SUCCESS);
  // In OpenWithProgids the name of the value carries the information, so it needs neither a type
  // nor data.
  EXPECT_EQ(type, static_cast<DWORD>(REG_NONE));
  EXPECT_EQ(size, 0u);
  // Registering again changes nothing.
  ASSERT_TRUE(RegisterProgId());
  EXPECT_EQ(ReadValue(L"Software\\Classes\\brimvale.pdf", nullptr), L"Brimvale PDF Document");
}

// Application ids by root, as the injected reader answers them.
const wchar_t* g_currentUserId = nullptr;
const wchar_t* g_machineId = nullptr;
// Counts the calls to FakeRead, so a test can show that no lookup took place.
int g_reads = 0;
// Ignores the ProgID and answers by root alone. A null id acts as a missing value and fails, while
// an empty id is a successful read of an empty string.
bool FakeRead(HKEY root, const wchar_t*, std::wstring* value) {
  g_reads++;
  const wchar_t* id = root == HKEY_CURRENT_USER ? g_currentUserId : g_machineId;
  if (!id) return false;
  *value = id;
  return true;
}

// The app's own ProgID is accepted by name, without any stored id. Another ProgID needs a
// non-empty appId that matches the id under either root: "App!Id" matches "app!id" under HKCU,
// since case is ignored. An empty ProgID is refused even when the ids agree.
TEST(ProgIdBelongsToApp, AcceptsOurProgIdOrAPackagedAppsOwnId) {
  const struct {
    const char* what;
    const wchar_t* appId;
    const wchar_t* progId;
    const wchar_t* currentUserId;
    const wchar_t* machineId;
    bool belongs;
  } cases[] = {
      {"our ProgID", L"", L"brimvale.pdf", nullptr, nullptr, true},
      {"our ProgID in other case", L"", L"Brimvale.PDF", nullptr, nullptr, true},
      {"empty", L"App!Id", L"", L"App!Id", nullptr, false},
      {"unpackaged, other ProgID", L"", L"AppX123", L"App!Id", L"App!Id", false},
      {"packaged, id under HKCU", L"App!Id", L"AppX123", L"app!id", nullptr, true},
      {"packaged, id under HKLM", L"App!Id", L"AppX123", nullptr, L"App!Id", true},
      {"packaged, other id", L"App!Id", L"AppX123", L"Other!Id", L"Other!Id", false},
      {"packaged, empty id", L"App!Id", L"AppX123", L"", nullptr, false},
      {"packaged, no Application key", L"App!Id", L"AppX123", nullptr, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_currentUserId = c.currentUserId;
    g_machineId = c.machineId;
    EXPECT_EQ(ProgIdBelongsToApp(c.appId, c.progId, FakeRead), c.belongs);
  }
  // The count still includes the reads of the table above, so it is cleared first. A null
  // application id means unpackaged, just as an empty one does.
  g_reads = 0;
  EXPECT_FALSE(ProgIdBelongsToApp(nullptr, L"AppX123", FakeRead));
  EXPECT_EQ(g_reads, 0) << "an unpackaged process reads no Application key";
}

TEST_F(RegistryTest, ReadsTheApplicationIdOnlyAsAString) {
  const std::wstring key = L"Software\\Classes\\BrimvaleTestProgId\\Application";
  WriteValue(key, L"AppUserModelID", L"Brimvale!App");
  std::wstring id;
  EXPECT_TRUE(ReadProgIdAppUserModelId(HKEY_CURRENT_USER, L"BrimvaleTestProgId", &id));
  EXPECT_EQ(id, L"Brimvale!App");
  DWORD number = 5;
  // This overwrites the string under the same name with a number. The key and value still exist,
  // so only the type can make the next read fail.
  RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"AppUserModelID", REG_DWORD, &number,
                  sizeof(number));
  EXPECT_FALSE(ReadProgIdAppUserModelId(HKEY_CURRENT_USER, L"BrimvaleTestProgId", &id));
  // The fixture's cleanup does not cover this key, so the test removes it itself.
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\BrimvaleTestProgId");
}

TEST_F(RegistryTest, TheUsersChoiceDecidesTheDefault) {
  // SetUp has deleted the UserChoice key, so there is no choice to read yet.
  EXPECT_FALSE(IsDefaultPdfViewer()) << "no evidence";
  // The mixed case shows that the ProgID is compared without regard to case.
  SetUserChoice(L"Brimvale.Pdf");
  EXPECT_TRUE(IsDefaultPdfViewer());
  SetUserChoice(L"OtherReader.Document");
  EXPECT_FALSE(IsDefaultPdfViewer());
}

}  // namespace
}  // namespace shell_test
