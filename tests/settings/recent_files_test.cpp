/*
 * Checks the list of recently opened files, both in memory and as the [RecentFiles] section of the
 * settings file. Tests mostly set g_settings directly, call one function and compare the list;
 * where saving matters they read the ini as well. Adding puts the new paths in front, drops older
 * entries that are equal but for the case of A to Z, and then cuts the list from the end. Loading
 * follows Count up to 20 entries and skips paths that are empty or too long.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/settings_fixture.h"

namespace {

using settings_test::SettingsFileTest;
using Paths = std::vector<std::wstring>;

class SettingsRecentFilesTest : public SettingsFileTest {
 protected:
  // Imitates a restart: the state in memory is reset first, so whatever the list holds afterwards
  // came from the file. The path is set again before loading so that the test's own ini is read.
  void Reload() {
    settings_test::ResetSettingsState();
    SetSettingsFilePathForTesting(IniPath().c_str());
    LoadSettings();
  }
};

// "B.PDF" equals the added "b.pdf" and is dropped in favour of the new spelling. That leaves three
// entries, just within the maximum, so "c.pdf" is not cut.
TEST_F(SettingsRecentFilesTest, AddedPathsGoToTheFrontInTheirOrder) {
  g_settings.recentFilesMax = 3;
  g_settings.recentFiles = {L"B.PDF", L"c.pdf"};
  AddRecentFiles({L"a.pdf", L"b.pdf"});
  EXPECT_EQ(g_settings.recentFiles, (Paths{L"a.pdf", L"b.pdf", L"c.pdf"}));
}

TEST_F(SettingsRecentFilesTest, ListIsCutFromTheEnd) {
  g_settings.recentFilesMax = 2;
  g_settings.recentFiles = {L"x.pdf", L"y.pdf"};
  AddRecentFiles({L"new.pdf"});
  EXPECT_EQ(g_settings.recentFiles, (Paths{L"new.pdf", L"x.pdf"}));
}

// The maximum is limited to 1 to 20 at the time of adding. With 0 one path still remains, and with
// 50 the 25 added paths are cut to f0 to f19, which also pushes out the earlier "a.pdf".
TEST_F(SettingsRecentFilesTest, MaximumOutsideItsRangeIsTakenAsOneOrTwenty) {
  g_settings.recentFilesMax = 0;
  AddRecentFiles({L"a.pdf", L"b.pdf"});
  EXPECT_EQ(g_settings.recentFiles, (Paths{L"a.pdf"}));

  g_settings.recentFilesMax = 50;
  Paths many;
  for (int i = 0; i < 25; ++i) many.push_back(L"f" + std::to_wstring(i) + L".pdf");
  AddRecentFiles(many);
  ASSERT_EQ(g_settings.recentFiles.size(), 20u);
  EXPECT_EQ(g_settings.recentFiles.front(), L"f0.pdf");
  EXPECT_EQ(g_settings.recentFiles.back(), L"f19.pdf");
}

// The list may already hold duplicates among its old entries. Both of them go, not just the first
// one found.
TEST_F(SettingsRecentFilesTest, DuplicatesDifferingInCaseAreDropped) {
  g_settings.recentFilesMax = 10;
  g_settings.recentFiles = {L"C:\\Docs\\Report.PDF", L"d:\\x.pdf", L"c:\\docs\\report.pdf"};
  AddRecentFiles({L"C:\\DOCS\\report.pdf"});
  EXPECT_EQ(g_settings.recentFiles, (Paths{L"C:\\DOCS\\report.pdf", L"d:\\x.pdf"}));
}

// The umlauts differ in case and the other pair in its slashes, and neither counts as equal, so
// all 2 + 2 entries stay. In the removal "RGER.PDF" is folded but the small umlaut is not, so it
// matches only the entry that starts with the same small letter.
TEST_F(SettingsRecentFilesTest, OnlyAToZAreFoldedWhenComparing) {
  g_settings.recentFilesMax = 10;
  g_settings.recentFiles = {L"\u00C4rger.pdf", L"C:/a.pdf"};
  AddRecentFiles({L"\u00E4rger.pdf", L"C:\\a.pdf"});
  EXPECT_EQ(g_settings.recentFiles.size(), 4u);
  RemoveRecentFile(L"\u00E4RGER.PDF");
  EXPECT_EQ(g_settings.recentFiles, (Paths{L"C:\\a.pdf", L"\u00C4rger.pdf", L"C:/a.pdf"}));
}

TEST_F(SettingsRecentFilesTest, AddingDoesNothingWhenTrackingIsOffOrNothingIsGiven) {
  g_settings.recentFiles = {L"a.pdf"};
  g_settings.recentFilesEnabled = false;
  AddRecentFiles({L"b.pdf"});
  EXPECT_EQ(g_settings.recentFiles, (Paths{L"a.pdf"}));
  g_settings.recentFilesEnabled = true;
  AddRecentFiles({});
  EXPECT_EQ(g_settings.recentFiles, (Paths{L"a.pdf"}));
  // A call that changes nothing must not create the settings file either.
  EXPECT_FALSE(IniExists());
}

TEST_F(SettingsRecentFilesTest, RemovingDropsEveryEqualEntryAndSaves) {
  g_settings.recentFiles = {L"a.pdf", L"B.pdf", L"A.PDF", L"c.pdf"};
  g_settings.recentFilesEnabled = false;  // removal works with tracking off
  RemoveRecentFile(L"a.Pdf");
  EXPECT_EQ(g_settings.recentFiles, (Paths{L"B.pdf", L"c.pdf"}));
  // The remaining entries are saved with new numbers: "B.pdf" moves up from the second place to
  // Path0.
  EXPECT_EQ(ReadInt(L"RecentFiles", L"Count"), 2);
  EXPECT_EQ(ReadKey(L"RecentFiles", L"Path0"), L"B.pdf");
}

// A path that is not in the list, an empty one and a null pointer are all accepted and leave both
// the list and the disk alone.
TEST_F(SettingsRecentFilesTest, RemovingNothingWritesNothing) {
  g_settings.recentFiles = {L"a.pdf"};
  RemoveRecentFile(L"b.pdf");
  RemoveRecentFile(L"");
  RemoveRecentFile(nullptr);
  EXPECT_EQ(g_settings.recentFiles, (Paths{L"a.pdf"}));
  EXPECT_FALSE(IniExists());
}

// The second, shorter save must not leave "4.pdf" and "5.pdf" behind under Path3 and Path4. Unused
// keys up to Path19 are written empty instead of being removed, so they read as "" and not as
// "<missing>".
TEST_F(SettingsRecentFilesTest, SavingBlanksStalePathKeys) {
  g_settings.recentFiles = {L"1.pdf", L"2.pdf", L"3.pdf", L"4.pdf", L"5.pdf"};
  SaveRecentFiles();
  g_settings.recentFiles = {L"x.pdf", L"y.pdf", L"z.pdf"};
  SaveRecentFiles();
  EXPECT_EQ(ReadKey(L"RecentFiles", L"Count"), L"3");
  EXPECT_EQ(ReadKey(L"RecentFiles", L"Path0"), L"x.pdf");
  EXPECT_EQ(ReadKey(L"RecentFiles", L"Path2"), L"z.pdf");
  for (int i = 3; i < 20; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ReadKey(L"RecentFiles", (L"Path" + std::to_wstring(i)).c_str()), L"");
  }
  EXPECT_EQ(ReadKey(L"RecentFiles", L"Path20"), L"<missing>");
  // Count and the keys Path0 to Path19 make 21.
  EXPECT_EQ(SectionKeys(L"RecentFiles").size(), 21u);
}

TEST_F(SettingsRecentFilesTest, ListSurvivesARestart) {
  LoadSettings();
  g_settings.recentFilesMax = 4;
  AddRecentFiles({L"C:\\one.pdf"});
  AddRecentFiles({L"C:\\two.pdf", L"C:\\three.pdf"});
  // This is a copy, because Reload replaces the list it is compared with.
  const Paths saved = g_settings.recentFiles;
  Reload();
  EXPECT_EQ(g_settings.recentFiles, saved);
  EXPECT_EQ(saved, (Paths{L"C:\\two.pdf", L"C:\\three.pdf", L"C:\\one.pdf"}));
}

struct ReadCase {
  const wchar_t* label;
  std::wstring text;
  Paths expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
  for (const wchar_t* p = c.label; *p; ++p) *os << static_cast<char>(*p);
}

class SettingsRecentReadTest : public SettingsFileTest,
                               public ::testing::WithParamInterface<ReadCase> {};

// Gives the keys for the file, and NumberedList below gives the list expected from them. For a
// count of 2 these are Path0=p0.pdf and Path1=p1.pdf, and the list p0.pdf, p1.pdf. Both must build
// names the same way.
std::wstring NumberedPaths(int count) {
  std::wstring text;
  for (int i = 0; i < count; ++i)
    text += L"Path" + std::to_wstring(i) + L"=p" + std::to_wstring(i) + L".pdf\r\n";
  return text;
}

Paths NumberedList(int count) {
  Paths paths;
  for (int i = 0; i < count; ++i) paths.push_back(L"p" + std::to_wstring(i) + L".pdf");
  return paths;
}

// A path of length characters.
std::wstring PathOfLength(size_t length) {
  // The drive prefix has 3 characters and the extension 4, hence the 7. A length below 7 would
  // wrap around, as size_t has no negative values.
  return L"C:\\" + std::wstring(length - 7, L'a') + L".pdf";
}

TEST_P(SettingsRecentReadTest, ListIsRead) {
  WriteIni(GetParam().text);
  LoadSettings();
  EXPECT_EQ(g_settings.recentFiles, GetParam().expected);
}

// MaxEntries does not shorten a list that is being loaded: with a maximum of 2 and a Count of 5
// all five stay, and the cut waits for the next addition. The longest path kept has 259
// characters, which with the closing null fills the 260 of MAX_PATH. A skipped path does not end
// the reading, so "b.pdf" after the long ones is still found.
INSTANTIATE_TEST_SUITE_P(
    Reading, SettingsRecentReadTest,
    ::testing::Values(
        ReadCase{L"count above 20 reads 20", L"[RecentFiles]\r\nCount=25\r\n" + NumberedPaths(25),
                 NumberedList(20)},
        ReadCase{L"empty path skipped",
                 L"[RecentFiles]\r\nCount=3\r\nPath0=a.pdf\r\nPath1=\r\nPath2=c.pdf\r\n",
                 Paths{L"a.pdf", L"c.pdf"}},
        ReadCase{L"negative count reads none", L"[RecentFiles]\r\nCount=-2\r\nPath0=a.pdf\r\n",
                 Paths{}},
        ReadCase{L"paths beyond count ignored",
                 L"[RecentFiles]\r\nCount=1\r\nPath0=a.pdf\r\nPath1=b.pdf\r\n", Paths{L"a.pdf"}},
        ReadCase{L"more than MaxEntries kept",
                 L"[RecentFiles]\r\nMaxEntries=2\r\nCount=5\r\n" + NumberedPaths(5),
                 NumberedList(5)},
        // A path the reader would have to cut names another file: skipped.
        ReadCase{L"longest path kept, longer ones skipped",
                 L"[RecentFiles]\r\nCount=4\r\nPath0=" + PathOfLength(259) + L"\r\nPath1=" +
                     PathOfLength(260) + L"\r\nPath2=" + PathOfLength(300) + L"\r\nPath3=b.pdf\r\n",
                 Paths{PathOfLength(259), L"b.pdf"}}));

// Loading replaces the list and does not merge into it, so the stale entry has to be gone.
TEST_F(SettingsRecentFilesTest, LoadReplacesTheListInMemory) {
  WriteIni(L"[RecentFiles]\r\nCount=1\r\nPath0=a.pdf\r\n");
  g_settings.recentFiles = {L"stale.pdf"};
  LoadSettings();
  EXPECT_EQ(g_settings.recentFiles, (Paths{L"a.pdf"}));
}

}  // namespace
