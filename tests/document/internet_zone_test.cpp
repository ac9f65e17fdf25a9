#include "document/internet_zone.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/motw_gate.h"
#include "settings/settings.h"
#include "support/engine_env.h"
#include "support/file_bytes.h"

namespace {

std::vector<unsigned char> Bytes(const std::string& text) {
  return std::vector<unsigned char>(text.begin(), text.end());
}

// Writes UTF-16LE, low byte first: '3' becomes 33 00. With mark set, the byte order mark FF FE
// goes in front.
std::vector<unsigned char> Utf16(const std::wstring& text, bool mark) {
  std::vector<unsigned char> bytes;
  if (mark) bytes = {0xFF, 0xFE};
  for (wchar_t c : text) {
    bytes.push_back(static_cast<unsigned char>(c & 0xFF));
    bytes.push_back(static_cast<unsigned char>(c >> 8));
  }
  return bytes;
}

// hasZoneId separates an absent key from one whose value reads as 0, since zone is 0 in both
// cases.
struct ZoneCase {
  const char* name;
  std::vector<unsigned char> bytes;
  bool hasZoneId;
  int zone;
  const wchar_t* host;
};

TEST(ZoneParser, ReadsTheMarkAsWrittenByBrowsersAndByHand) {
  // A number is read as far as its digits go, so 3abc gives 3 and x3 gives 0, and both count as
  // having a ZoneId. The NUL case passes its length, 9 + 1 + 8 = 18, because the literal would
  // otherwise end at the NUL.
  const std::vector<ZoneCase> cases = {
      {"section and CR LF", Bytes("[ZoneTransfer]\r\nZoneId=3\r\nHostUrl=https://x.test/a\r\n"),
       true, 3, L"https://x.test/a"},
      {"UTF-16LE with mark", Utf16(L"[ZoneTransfer]\r\nZoneId=4\r\nHostUrl=h", true), true, 4,
       L"h"},
      {"UTF-8 with mark", Bytes("\xEF\xBB\xBFZoneId=3\nHostUrl=h"), true, 3, L"h"},
      {"UTF-16LE without mark is not read", Utf16(L"ZoneId=3", false), false, 0, L""},
      {"case and blanks", Bytes("  zoneid \t=\t 3 \nHOSTURL =  a b  \n"), true, 3, L"a b"},
      {"repeated key, last wins", Bytes("ZoneId=3\nZoneId=2\nHostUrl=a\nHostUrl=b"), true, 2, L"b"},
      {"trailing text after digits", Bytes("ZoneId=3abc"), true, 3, L""},
      {"empty value is zone 0", Bytes("ZoneId=\n"), true, 0, L""},
      {"no digits", Bytes("ZoneId=x3"), true, 0, L""},
      {"negative", Bytes("ZoneId=-3"), true, -3, L""},
      {"line without = and empty key", Bytes("ZoneId\n=3\nHostUrl"), false, 0, L""},
      {"stops at NUL", Bytes(std::string("HostUrl=a\0ZoneId=3", 18)), false, 0, L"a"},
      {"empty", Bytes(""), false, 0, L""},
  };
  for (const ZoneCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new mark per case, so that no value carries over from the one before.
    ZoneMark mark;
    EXPECT_EQ(ParseZoneIdentifierBytes(c.bytes, mark), c.hasZoneId);
    EXPECT_EQ(mark.zone, c.zone);
    EXPECT_EQ(mark.hostUrl, c.host);
  }
  // Only spaces and tabs are trimmed. The ideographic space U+3000 at the end stays and so shields
  // the tab before it.
  std::wstring text = L" \t a b\t \u3000";
  TrimSpacesAndTabs(text);
  EXPECT_EQ(text, L"a b\t \u3000");
}

// The first argument wins over the second, and a fixed text replaces both when they are empty. 110
// characters fit; 111 are cut to 107 plus three dots, which is 110 again.
TEST(ZoneParser, GateSourceLine) {
  EXPECT_EQ(FormatGateSource(L"", L""), L"(source not recorded)");
  EXPECT_EQ(FormatGateSource(L"", L"r"), L"r");
  EXPECT_EQ(FormatGateSource(L"h", L"r"), L"h");
  const std::wstring exact(110, L'x');
  EXPECT_EQ(FormatGateSource(exact, L""), exact);
  EXPECT_EQ(FormatGateSource(exact + L"y", L""), std::wstring(107, L'x') + L"...");
}

// A real file with a zone stream; under Wine the stream is a sibling file
// whose name ends in ":Zone.Identifier", removed with the folder.
class InternetGateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_settings = Settings{};
    GetSessionTrustedFiles().clear();
    SetBinderMembershipTest(nullptr);
    SetInternetGateDialogForTesting(
        [this](HWND, const wchar_t* path, const std::wstring& host, const std::wstring&) {
          shown.push_back(path);
          shownHost = host;
          return answer;
        });
    pdf = folder.File(L"download.pdf");
    std::ofstream(pdf.c_str()) << "%PDF-1.4\n";
  }
  void TearDown() override {
    SetInternetGateDialogForTesting(nullptr);
    SetBinderMembershipTest(nullptr);
    GetSessionTrustedFiles().clear();
    g_settings = Settings{};
    DeleteFileW(GetZoneStreamPath(pdf.c_str()).c_str());
  }
  void Mark(const std::string& text, const std::wstring& path) {
    ASSERT_TRUE(brimvale_test::WriteBytes(GetZoneStreamPath(path.c_str()), text));
  }
  InternetGateStep Decide(const std::wstring& path) {
    ZoneMark mark;
    return DecideInternetGate(path.c_str(), mark);
  }

  brimvale_test::TempFolder folder;
  std::wstring pdf;
  int answer = kGateAnswerNo;
  std::vector<std::wstring> shown;
  std::wstring shownHost;
};

bool g_member = false;
bool IsMember(const wchar_t*) { return g_member; }

// The conditions are added one at a time while the earlier ones stay true, so each new result
// shows that its rule is checked first. Bypass comes before session trust, then the binder, then
// the mark.
TEST_F(InternetGateTest, RulesApplyInTheirOrder) {
  EXPECT_EQ(Decide(L""), InternetGateStep::kNoPath);
  EXPECT_EQ(Decide(pdf), InternetGateStep::kNoMark);
  for (const char* other : {"[ZoneTransfer]\r\nZoneId=2\r\n", "ZoneId=0", "ZoneId=", "x=1"}) {
    Mark(other, pdf);
    EXPECT_NE(Decide(pdf), InternetGateStep::kAsk) << other;
  }
  Mark("[ZoneTransfer]\r\nZoneId=4\r\nHostUrl=https://h.test/\r\n", pdf);
  EXPECT_EQ(Decide(pdf), InternetGateStep::kAsk);
  g_member = true;
  SetBinderMembershipTest(IsMember);
  EXPECT_EQ(Decide(pdf), InternetGateStep::kInUserBinder);
  // The set holds lower-case path keys, so a raw path inserted here might not be found.
  GetSessionTrustedFiles().insert(MakeLowerPathKey(pdf.c_str()));
  EXPECT_EQ(Decide(pdf), InternetGateStep::kSessionTrusted);
  g_settings.bypassInternetWarning = true;
  EXPECT_EQ(Decide(pdf), InternetGateStep::kBypassed);
}

// The dialog count tells asking from passing: No makes it 1, Yes 2, the trusted upper-case path
// leaves it at 2, and Trust Always after the reset makes it 3.
TEST_F(InternetGateTest, AnswersNoYesAndTrustAlways) {
  Mark("[ZoneTransfer]\r\nZoneId=3\r\nHostUrl=https://h.test/f.pdf\r\n", pdf);
  answer = kGateAnswerNo;
  EXPECT_FALSE(ConfirmOpenInternetFile(nullptr, pdf.c_str()));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shownHost, L"https://h.test/f.pdf");
  answer = kGateAnswerYes;
  EXPECT_TRUE(ConfirmOpenInternetFile(nullptr, pdf.c_str()));
  // Trusted for the run, in any letter case, without asking again.
  std::wstring upper = pdf;
  for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
  // Marked again, so that the session trust alone can let the file pass.
  Mark("ZoneId=3", upper);
  EXPECT_TRUE(ConfirmOpenInternetFile(nullptr, upper.c_str()));
  EXPECT_EQ(shown.size(), 2u);
  GetSessionTrustedFiles().clear();
  answer = kGateAnswerTrustAlways;
  EXPECT_TRUE(ConfirmOpenInternetFile(nullptr, pdf.c_str()));
  // Trust Always removes the mark itself, so the answer lasts beyond this run.
  EXPECT_EQ(GetFileAttributesW(GetZoneStreamPath(pdf.c_str()).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(ConfirmOpenInternetFile(nullptr, pdf.c_str()));
  EXPECT_EQ(shown.size(), 3u);
}

TEST_F(InternetGateTest, AMarkThatCannotBeReadGates) {
  Mark("ZoneId=0", pdf);
  // Held open without read sharing: a sharing violation.
  HANDLE locked = CreateFileW(GetZoneStreamPath(pdf.c_str()).c_str(), GENERIC_READ | GENERIC_WRITE,
                              0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);
  // Zone 0 alone would not ask, so kAsk comes from the failed read. Once the lock is gone the same
  // mark gives kOtherZone.
  EXPECT_EQ(Decide(pdf), InternetGateStep::kAsk);
  EXPECT_FALSE(ConfirmOpenInternetFile(nullptr, pdf.c_str()));
  CloseHandle(locked);
  EXPECT_EQ(Decide(pdf), InternetGateStep::kOtherZone);
}

TEST_F(InternetGateTest, LongPathsReachTheirMark) {
  std::wstring path = folder.path() + L"\\";
  // Pads the path to 250 characters and adds 4 for the extension. 254 is below MAX_PATH (260), but
  // with the 16 of the stream name it is 270, so the file opens by its plain path while its mark
  // needs the long form.
  path += std::wstring(250 - path.size(), L'd') + L".pdf";
  ASSERT_GE(path.size() + 16, static_cast<size_t>(MAX_PATH));
  ASSERT_LT(path.size(), static_cast<size_t>(MAX_PATH));
  std::ofstream(std::filesystem::path(path)) << "%PDF-1.4\n";
  EXPECT_EQ(GetZoneStreamPath(path.c_str()).rfind(L"\\\\?\\", 0), 0u);
  Mark("ZoneId=3", path);
  EXPECT_EQ(Decide(path), InternetGateStep::kAsk);
  DeleteFileW(GetZoneStreamPath(path.c_str()).c_str());
  EXPECT_EQ(Decide(path), InternetGateStep::kNoMark);
  EXPECT_EQ(GetZoneStreamPath(L"\\\\srv\\share\\a.pdf"), L"\\\\srv\\share\\a.pdf:Zone.Identifier");
  // 12 + 240 characters plus the stream name also exceed MAX_PATH. For a network path the long
  // prefix takes the place of the two leading backslashes.
  const std::wstring unc = L"\\\\srv\\share\\" + std::wstring(240, L'u');
  EXPECT_EQ(GetZoneStreamPath(unc.c_str()).rfind(L"\\\\?\\UNC\\srv\\share\\", 0), 0u);
}

}  // namespace
