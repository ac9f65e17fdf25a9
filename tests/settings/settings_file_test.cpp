/*
 * Checks how settings travel between the ini file, g_settings and the view state in g_app. Most
 * tests write an ini text, call LoadSettings and compare the fields, or set fields, call
 * SaveAllSettings and read the keys back. Parameterised suites cover the range rules and the
 * values derived from a "default" choice and a stored last value. The settings are global, so a
 * test that loads twice resets them in between and then names the file again. The last tests
 * examine the table of entries that loading and saving share.
 */
#include "settings/settings_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "document/app_state.h"
#include "settings/settings.h"
#include "settings/settings_fixture.h"

namespace {

using settings_test::DecodeUtf16Le;
using settings_test::SettingsFileTest;

// Returns the path that the code under test reports. Asking for it can create the file, so many
// tests call this only for that effect. The buffer starts with a text of its own, so a call that
// wrote nothing would show up in the comparison.
std::wstring PathOf() {
  wchar_t path[MAX_PATH] = L"unchanged";
  GetSettingsFilePath(path, MAX_PATH);
  return path;
}

// --- The file's path and its one-time creation ---

TEST_F(SettingsFileTest, FirstPathRequestCreatesFileWithOnlyByteOrderMark) {
  EXPECT_FALSE(IniExists());
  EXPECT_EQ(PathOf(), IniPath());
  EXPECT_TRUE(g_settingsFileCreationTried);
  // The two bytes are the UTF-16 little-endian byte order mark, so the file is marked as wide text
  // before the first key is written.
  EXPECT_EQ(ReadIniBytes(), (std::vector<unsigned char>{0xFF, 0xFE}));
}

TEST_F(SettingsFileTest, CreationIsTriedOnlyOncePerProcess) {
  PathOf();
  // The first request created the file and used up the one attempt. With the file deleted, the
  // next request still returns the path but makes nothing.
  ASSERT_TRUE(DeleteFileW(IniPath().c_str()));
  EXPECT_EQ(PathOf(), IniPath());
  EXPECT_FALSE(IniExists());
}

TEST_F(SettingsFileTest, ExistingFileIsLeftAsItIs) {
  WriteIni(L"[Defaults]\r\nZoomMode=2\r\n");
  const std::vector<unsigned char> before = ReadIniBytes();
  PathOf();
  // The flag means that creation was considered, not that a file was made: it is set here although
  // the file already existed.
  EXPECT_TRUE(g_settingsFileCreationTried);
  EXPECT_EQ(ReadIniBytes(), before);
}

TEST_F(SettingsFileTest, FailedCreationIsNotRetried) {
  // The parent folder does not exist, so the file cannot be created, yet the path is still
  // returned and the attempt counts as used.
  const std::wstring missingFolder = Folder() + L"\\missing\\brimvale.ini";
  SetSettingsFilePathForTesting(missingFolder.c_str());
  EXPECT_EQ(PathOf(), missingFolder);
  EXPECT_TRUE(g_settingsFileCreationTried);
  // A usable path does not bring the attempt back, because the flag belongs to the process and not
  // to a path.
  SetSettingsFilePathForTesting(IniPath().c_str());
  PathOf();
  EXPECT_FALSE(IniExists());
}

TEST_F(SettingsFileTest, ViewerNeverCreatesTheFile) {
  g_readOnlyViewer = true;
  EXPECT_EQ(PathOf(), IniPath());
  EXPECT_FALSE(IniExists());
  // A viewer does not use up the attempt at all, unlike a failed creation.
  EXPECT_FALSE(g_settingsFileCreationTried);
}

TEST_F(SettingsFileTest, DefaultPathIsInTheDataFolder) {
  // As a viewer, so that the real data folder gets no file.
  g_readOnlyViewer = true;
  // Null removes the path set for testing and brings back the real one. An empty string, as in the
  // next test, stands for a data folder that could not be found.
  SetSettingsFilePathForTesting(nullptr);
  const std::wstring path = PathOf();
  const std::wstring tail = L"\\Brimvale\\brimvale.ini";
  // The path must be longer than the tail, or the start position passed to substr would wrap
  // around.
  ASSERT_GT(path.size(), tail.size());
  EXPECT_EQ(path.substr(path.size() - tail.size()), tail);
}

TEST_F(SettingsFileTest, UnknownDataFolderGivesEmptyPathAndNothingHappens) {
  SetSettingsFilePathForTesting(L"");
  EXPECT_EQ(PathOf(), L"");
  // Values that differ from the defaults are set first. If the load had gone on and filled in
  // defaults, the opacity would read 100 and the recent list would be empty.
  g_settings.highlightOpacity = 55;
  g_settings.recentFiles = {L"C:\\a.pdf"};
  LoadSettings();
  EXPECT_EQ(g_settings.highlightOpacity, 55);
  EXPECT_EQ(g_settings.recentFiles.size(), 1u);
  EXPECT_FALSE(g_app.bookmarksVisible);  // no derived values either
  SaveAllSettings();
  AddRecentFiles({L"C:\\b.pdf"});
  EXPECT_FALSE(IniExists());
}

TEST_F(SettingsFileTest, PathThatDoesNotFitTheBufferIsEmpty) {
  // Eight characters cannot hold the path. The result must be an empty string and not a cut-off
  // path that might name another file, and the "x" shows that the buffer was really written.
  wchar_t small[8] = L"x";
  GetSettingsFilePath(small, std::size(small));
  EXPECT_EQ(small[0], L'\0');
}

// --- Reading ---

TEST_F(SettingsFileTest, MissingFileGivesEveryDefaultAndWritesBothColourSections) {
  // The path request inside the load creates the file, and the load then adds the colour rows that
  // are missing.
  LoadSettings();
  const std::vector<unsigned char> bytes = ReadIniBytes();
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xFE);

  const Settings defaults;
  EXPECT_EQ(g_settings.defaultZoomMode, 0);
  EXPECT_EQ(g_settings.defaultPanScroll, 1);
  EXPECT_EQ(g_settings.defaultNavPane, 1);
  EXPECT_EQ(g_settings.defaultStampPane, 0);
  EXPECT_EQ(g_settings.defaultBindersPanel, 1);
  EXPECT_TRUE(g_settings.checkUpdatesAutomatically);
  EXPECT_EQ(g_settings.lastUpdateCheckDate, 0);
  EXPECT_EQ(g_settings.highlightColorIndex, 0);
  EXPECT_EQ(g_settings.strikeColorIndex, 6);
  EXPECT_EQ(g_settings.highlightOpacity, 100);
  EXPECT_EQ(g_settings.markupPaletteX, -1);
  EXPECT_EQ(g_settings.markupPaletteY, -1);
  EXPECT_EQ(g_settings.textDialogX, -1);
  EXPECT_EQ(g_settings.textDialogY, -1);
  EXPECT_EQ(g_settings.textSizePt, 12);
  EXPECT_EQ(g_settings.textFontIndex, 0);
  EXPECT_EQ(g_settings.textColorIndex, 0);
  EXPECT_TRUE(g_settings.stampAlphaEnabled);
  EXPECT_EQ(g_settings.stampAlphaThreshold, 220);
  EXPECT_TRUE(g_settings.restoreBinderFileView);
  EXPECT_TRUE(g_settings.restoreOpenDocs);
  EXPECT_EQ(g_settings.markupGroupingDefault, 1);
  EXPECT_TRUE(g_settings.markupsUnderBookmarks);  // 0 before the file was read
  EXPECT_EQ(g_settings.networkOpenTimeoutSeconds, 3);
  EXPECT_FALSE(g_settings.skipTrustAlwaysConfirm);
  EXPECT_FALSE(g_settings.bypassInternetWarning);
  EXPECT_TRUE(g_settings.recentFilesEnabled);
  EXPECT_EQ(g_settings.recentFilesMax, 5);
  EXPECT_TRUE(g_settings.recentFiles.empty());
  EXPECT_EQ(g_settings.wheelActions[0], WheelPanVertical);  // missing NoModifier reads as 1
  // The indices stand for no modifier, Shift, Ctrl, and Ctrl with Shift. A missing key takes its
  // default from the table, while a value out of range falls to 0, so a missing NoModifier gives 1
  // and a wrong one gives 0.
  EXPECT_EQ(g_settings.wheelActions[1], WheelPageTurn);
  EXPECT_EQ(g_settings.wheelActions[2], WheelZoom);
  EXPECT_EQ(g_settings.wheelActions[3], WheelPanHorizontal);
  EXPECT_TRUE(g_settings.bookPageTurnWheel);
  EXPECT_TRUE(g_settings.bookRevertToFit);
  EXPECT_TRUE(g_settings.bookEqualizePanes);
  EXPECT_TRUE(g_settings.restoreBindersOnLaunch);

  // From here on the values are derived: the load turns the "default" choices into the state that
  // the view starts with.
  EXPECT_EQ(g_app.panes[0].zoomMode, ZoomFitPage);
  EXPECT_EQ(g_app.panes[1].zoomMode, ZoomFitPage);
  EXPECT_TRUE(g_app.panScroll);  // Defaults PanScroll 1 = on
  EXPECT_TRUE(g_app.bookmarksVisible);
  EXPECT_FALSE(g_app.stampPanelVisible);
  EXPECT_TRUE(g_app.bindersPanelVisible);
  EXPECT_EQ(g_app.leftPanelWidth, 190);
  EXPECT_EQ(g_app.stampPanelWidth, 180);
  EXPECT_EQ(g_app.paneDividerPos, 0);
  // The file holds the split in thousandths, so the default of one half corresponds to 500.
  EXPECT_FLOAT_EQ(g_app.leftPanelSplit, 0.5f);
  // 0 means that the file asks for no special way of showing the window.
  EXPECT_EQ(g_startupShowCommand, 0);

  // Both colour sections in full, built-in rows in upper-case hexadecimal.
  EXPECT_EQ(SectionKeys(L"TextColors").size(), 16u);
  // Each row has a _Name and a _Value key, so 14 keys are 7 markup colours, as the 16 above are 8
  // text colours.
  EXPECT_EQ(SectionKeys(L"MarkupColors").size(), 14u);
  for (int i = 0; i < kTextColorCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::wstring(g_settings.textColors[i].name), kDefaultTextColors[i].name);
    EXPECT_EQ(ReadKey(L"TextColors", (L"Color" + std::to_wstring(i) + L"_Name").c_str()),
              kDefaultTextColors[i].name);
  }
  for (int i = 0; i < kMarkupColorCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ReadKey(L"MarkupColors", (L"Color" + std::to_wstring(i) + L"_Name").c_str()),
              kDefaultMarkupColors[i].name);
  }
  // Two hexadecimal digits for each channel: C8 is 200 and 1E is 30.
  EXPECT_EQ(ReadKey(L"TextColors", L"Color1_Value"), L"#C81E1E");
  EXPECT_EQ(ReadKey(L"TextColors", L"Color7_Value"), L"#7D23AA");
  EXPECT_EQ(ReadKey(L"MarkupColors", L"Color0_Value"), L"#FFEB3C");
  EXPECT_EQ(ReadKey(L"MarkupColors", L"Color6_Value"), L"#EB5050");
  // The index just past the last row. "<missing>" is what ReadKey gives for a key that is not in
  // the file.
  EXPECT_EQ(ReadKey(L"TextColors", L"Color8_Name"), L"<missing>");
  EXPECT_EQ(ReadKey(L"MarkupColors", L"Color7_Name"), L"<missing>");
  // Nothing else is written by reading.
  EXPECT_TRUE(SectionKeys(L"Defaults").empty());
}

TEST_F(SettingsFileTest, SecondLoadLeavesRepairedFileUnchanged) {
  LoadSettings();
  // The first load has already written the colour rows. Loading again must find nothing left to
  // repair, so the bytes have to stay the same.
  const std::vector<unsigned char> first = ReadIniBytes();
  settings_test::ResetSettingsState();
  // Named again after the reset, so that the second load reads the same file.
  SetSettingsFilePathForTesting(IniPath().c_str());
  LoadSettings();
  EXPECT_EQ(ReadIniBytes(), first);
}

// One key with the text stored for it and the number expected after loading. The value is read
// through a function because the targets differ in type and place: integers, flags and a float, in
// g_settings or g_app.
struct RuleCase {
  const wchar_t* section;
  const wchar_t* key;
  const wchar_t* value;
  int32_t (*field)();
  int32_t expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RuleCase. Without it a failing case would be shown as raw bytes. The wide strings are narrowed
// character by character, which is only right for ASCII, and the cases use nothing else.
void PrintTo(const RuleCase& c, std::ostream* os) {
  *os << "[" << std::string(c.section, c.section + wcslen(c.section)) << "] "
      << std::string(c.key, c.key + wcslen(c.key)) << "="
      << std::string(c.value, c.value + wcslen(c.value));
}

// The readers below share one signature so that any of them fits RuleCase::field. Flags come out
// as 0 or 1.
int32_t DefaultZoomMode() { return g_settings.defaultZoomMode; }
int32_t DefaultPanScroll() { return g_settings.defaultPanScroll; }
int32_t DefaultNavPane() { return g_settings.defaultNavPane; }
int32_t DefaultStampPane() { return g_settings.defaultStampPane; }
int32_t DefaultBindersPanel() { return g_settings.defaultBindersPanel; }
// Reads the mode that the pane ends up with, not the stored choice, so a case using it also covers
// the derivation.
int32_t Pane0ZoomMode() { return g_app.panes[0].zoomMode; }
int32_t Grouping() { return g_settings.markupGroupingDefault; }
int32_t Wheel0() { return g_settings.wheelActions[0]; }
int32_t Wheel1() { return g_settings.wheelActions[1]; }
int32_t Wheel2() { return g_settings.wheelActions[2]; }
int32_t Wheel3() { return g_settings.wheelActions[3]; }
int32_t Opacity() { return g_settings.highlightOpacity; }
int32_t MaxEntries() { return g_settings.recentFilesMax; }
int32_t Timeout() { return g_settings.networkOpenTimeoutSeconds; }
int32_t SizePt() { return g_settings.textSizePt; }
int32_t AlphaThreshold() { return g_settings.stampAlphaThreshold; }
int32_t NavWidth() { return g_app.leftPanelWidth; }
int32_t StampWidth() { return g_app.stampPanelWidth; }
// Adding 0.5 before the cast rounds to the nearest whole number. The split is a float, and plain
// truncation could turn a value just under 950 into 949.
int32_t SplitPerMille() { return static_cast<int32_t>(g_app.leftPanelSplit * 1000.0f + 0.5f); }
int32_t CheckAuto() { return g_settings.checkUpdatesAutomatically; }
int32_t Bypass() { return g_settings.bypassInternetWarning; }
int32_t Skip() { return g_settings.skipTrustAlwaysConfirm; }
int32_t AlphaEnabled() { return g_settings.stampAlphaEnabled; }
int32_t RestoreOnLaunch() { return g_settings.restoreBindersOnLaunch; }
int32_t HlColor() { return g_settings.highlightColorIndex; }
int32_t StrikeColor() { return g_settings.strikeColorIndex; }
int32_t FontIdx() { return g_settings.textFontIndex; }
int32_t ColorIdx() { return g_settings.textColorIndex; }
int32_t LastCheck() { return g_settings.lastUpdateCheckDate; }
int32_t DividerPos() { return g_app.paneDividerPos; }
int32_t TextDialogX() { return g_settings.textDialogX; }
int32_t MarkupDlgY() { return g_settings.markupPaletteY; }

class SettingsRuleTest : public SettingsFileTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(SettingsRuleTest, ValueReadsAsExpected) {
  const RuleCase& c = GetParam();
  // The file holds this one key only, so other settings are at their defaults and cannot influence
  // the result.
  WriteIni(std::wstring(L"[") + c.section + L"]\r\n" + c.key + L"=" + c.value + L"\r\n");
  LoadSettings();
  EXPECT_EQ(c.field(), c.expected);
}

// Two kinds of limit are easy to confuse. A clamp moves to the nearest end: HlOpacity 101 becomes
// 100 and 5 becomes 20. A range with a fallback drops the value altogether: NavPane 3 becomes 1,
// its default, and not 2, while a wheel value of 4 becomes 0 and not 3. Each range is tried
// outside its limits and, for many keys, inside them too.
INSTANTIATE_TEST_SUITE_P(
    Rules, SettingsRuleTest,
    ::testing::Values(
        // Ranges that fall back to a value: the key's default, or 0 for the wheel.
        RuleCase{L"Defaults", L"ZoomMode", L"7", DefaultZoomMode, 0},
        RuleCase{L"Defaults", L"ZoomMode", L"-1", DefaultZoomMode, 0},
        RuleCase{L"Defaults", L"ZoomMode", L"4", DefaultZoomMode, 4},
        RuleCase{L"Defaults", L"ZoomMode", L"3", Pane0ZoomMode, 3},
        RuleCase{L"Defaults", L"PanScroll", L"5", DefaultPanScroll, 1},
        RuleCase{L"Defaults", L"PanScroll", L"-1", DefaultPanScroll, 1},
        RuleCase{L"Defaults", L"PanScroll", L"0", DefaultPanScroll, 0},
        RuleCase{L"Defaults", L"NavPane", L"3", DefaultNavPane, 1},
        RuleCase{L"Defaults", L"NavPane", L"2", DefaultNavPane, 2},
        RuleCase{L"Defaults", L"StampPane", L"3", DefaultStampPane, 0},
        RuleCase{L"Defaults", L"StampPane", L"1", DefaultStampPane, 1},
        RuleCase{L"Defaults", L"BindersPanel", L"-2", DefaultBindersPanel, 1},
        RuleCase{L"Navigation", L"MarkupGroupingDefault", L"9", Grouping, 1},
        RuleCase{L"Navigation", L"MarkupGroupingDefault", L"0", Grouping, 0},
        RuleCase{L"MouseWheel", L"NoModifier", L"4", Wheel0, 0},
        RuleCase{L"MouseWheel", L"NoModifier", L"-1", Wheel0, 0},
        RuleCase{L"MouseWheel", L"NoModifier", L"2", Wheel0, 2},
        RuleCase{L"MouseWheel", L"Shift", L"7", Wheel1, 0},
        RuleCase{L"MouseWheel", L"Shift", L"3", Wheel1, 3},
        RuleCase{L"MouseWheel", L"Ctrl", L"4", Wheel2, 0},
        RuleCase{L"MouseWheel", L"CtrlShift", L"9", Wheel3, 0},
        RuleCase{L"MouseWheel", L"CtrlShift", L"1", Wheel3, 1},
        // Clamps.
        RuleCase{L"Markup", L"HlOpacity", L"5", Opacity, 20},
        RuleCase{L"Markup", L"HlOpacity", L"101", Opacity, 100},
        RuleCase{L"Markup", L"HlOpacity", L"60", Opacity, 60},
        RuleCase{L"RecentFiles", L"MaxEntries", L"0", MaxEntries, 1},
        RuleCase{L"RecentFiles", L"MaxEntries", L"99", MaxEntries, 20},
        RuleCase{L"RecentFiles", L"MaxEntries", L"-3", MaxEntries, 1},
        RuleCase{L"Network", L"OpenTimeoutSeconds", L"0", Timeout, 1},
        RuleCase{L"Network", L"OpenTimeoutSeconds", L"61", Timeout, 60},
        RuleCase{L"TextDialog", L"SizePt", L"3", SizePt, 4},
        RuleCase{L"TextDialog", L"SizePt", L"97", SizePt, 96},
        RuleCase{L"StampImport", L"AlphaThreshold", L"-1", AlphaThreshold, 0},
        RuleCase{L"StampImport", L"AlphaThreshold", L"300", AlphaThreshold, 255},
        RuleCase{L"Panels", L"NavWidth", L"1000", NavWidth, 500},
        RuleCase{L"Panels", L"NavWidth", L"10", NavWidth, 150},
        RuleCase{L"Panels", L"StampWidth", L"50", StampWidth, 120},
        RuleCase{L"Panels", L"StampWidth", L"401", StampWidth, 400},
        RuleCase{L"Panels", L"LeftPanelSplitBp", L"10", SplitPerMille, 50},
        RuleCase{L"Panels", L"LeftPanelSplitBp", L"990", SplitPerMille, 950},
        RuleCase{L"Panels", L"LeftPanelSplitBp", L"300", SplitPerMille, 300},
        // Flags: any value but 0 is on.
        RuleCase{L"Updates", L"CheckAuto", L"0", CheckAuto, 0},
        RuleCase{L"Updates", L"CheckAuto", L"5", CheckAuto, 1},
        RuleCase{L"Security", L"BypassInternetWarning", L"-1", Bypass, 1},
        RuleCase{L"Security", L"SkipTrustAlwaysConfirm", L"1", Skip, 1},
        RuleCase{L"StampImport", L"AlphaEnabled", L"0", AlphaEnabled, 0},
        RuleCase{L"Binders", L"RestoreOnLaunch", L"0", RestoreOnLaunch, 0},
        // Taken as they stand, indices and positions included.
        RuleCase{L"Markup", L"HlColorIdx", L"-7", HlColor, -7},
        RuleCase{L"Markup", L"StrikeColorIdx", L"99", StrikeColor, 99},
        RuleCase{L"TextDialog", L"FontIdx", L"42", FontIdx, 42},
        RuleCase{L"TextDialog", L"ColorIdx", L"-1", ColorIdx, -1},
        RuleCase{L"TextDialog", L"X", L"-3000", TextDialogX, -3000},
        RuleCase{L"Markup", L"DlgY", L"2400", MarkupDlgY, 2400},
        RuleCase{L"Updates", L"LastCheckDate", L"20240131", LastCheck, 20240131},
        RuleCase{L"Panels", L"PaneDivPos", L"-20", DividerPos, -20}));

TEST_F(SettingsFileTest, LowSplitReadsAsFivePercent) {
  WriteIni(L"[Panels]\r\nLeftPanelSplitBp=10\r\n");
  LoadSettings();
  // Compares the float itself, which the rounding in SplitPerMille could hide: 10 is raised to 50
  // thousandths, which is 0.05.
  EXPECT_FLOAT_EQ(g_app.leftPanelSplit, 0.05f);
}

// The default zoom choice with the last used mode of each pane, and the modes that the two panes
// must then have.
struct ZoomCase {
  int defaultMode, lastUsed0, lastUsed1;
  ZoomMode expected0, expected1;
};

void PrintTo(const ZoomCase& c, std::ostream* os) {
  *os << "ZoomMode " << c.defaultMode << ", last used " << c.lastUsed0 << " and " << c.lastUsed1;
}

class SettingsDerivedZoomTest : public SettingsFileTest,
                                public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(SettingsDerivedZoomTest, PanesTakeDefaultOrLastUsedMode) {
  const ZoomCase& c = GetParam();
  // Both last used modes are always written, so a case can show that they are ignored when the
  // default choice is a fixed mode.
  WriteIni(L"[Defaults]\r\nZoomMode=" + std::to_wstring(c.defaultMode) +
           L"\r\n[LastUsed]\r\nZoomMode0=" + std::to_wstring(c.lastUsed0) + L"\r\nZoomMode1=" +
           std::to_wstring(c.lastUsed1) + L"\r\n");
  LoadSettings();
  EXPECT_EQ(g_app.panes[0].zoomMode, c.expected0);
  EXPECT_EQ(g_app.panes[1].zoomMode, c.expected1);
}

// Choice 4 means last used, so 1 and 2 give fit width and actual size, one for each pane. Choice 2
// is a fixed mode, so both panes get actual size whatever was stored. Stored modes of 7 and -1 are
// out of range and read as fit page. A choice of 9 first falls back to 0, fit page, so the stored
// 3s are not looked at.
INSTANTIATE_TEST_SUITE_P(Derived, SettingsDerivedZoomTest,
                         ::testing::Values(ZoomCase{4, 1, 2, ZoomFitWidth, ZoomActualSize},
                                           ZoomCase{2, 1, 3, ZoomActualSize, ZoomActualSize},
                                           ZoomCase{4, 7, -1, ZoomFitPage, ZoomFitPage},
                                           ZoomCase{9, 3, 3, ZoomFitPage, ZoomFitPage}));

// A "default" choice of 0 off, 1 on or 2 last used over a stored last value.
struct ChoiceCase {
  // The whole ini text, because a choice and its last value often lie in different sections.
  const wchar_t* text;
  bool (*field)();
  bool expected;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
  // Line breaks become spaces so that the description stays on one line. The cast to char is right
  // only for ASCII text.
  for (const wchar_t* p = c.text; *p; ++p) *os << (*p == L'\r' || *p == L'\n' ? ' ' : char(*p));
}

// These read the state in effect after the load, not the stored choice.
bool PanScroll() { return g_app.panScroll; }
bool Grouped() { return g_settings.markupsUnderBookmarks; }
bool NavShown() { return g_app.bookmarksVisible; }
bool StampShown() { return g_app.stampPanelVisible; }
bool BindersShown() { return g_app.bindersPanelVisible; }

class SettingsDerivedChoiceTest : public SettingsFileTest,
                                  public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(SettingsDerivedChoiceTest, ChoiceDecides) {
  WriteIni(GetParam().text);
  LoadSettings();
  // The choice alone decides at 0 and 1. The stored value counts only at 2.
  EXPECT_EQ(GetParam().field(), GetParam().expected);
}

// Most cases store a last value opposite to the fixed choice, so that using the wrong one shows.
// With choice 2 and no last value, the key's own default applies, and it differs: grouping is on
// and the navigation pane is hidden. The last values are spread out: PanScroll is in LastUsed, the
// navigation and stamp panes are in Panels, and the binders panel is in Binders.
INSTANTIATE_TEST_SUITE_P(
    Derived, SettingsDerivedChoiceTest,
    ::testing::Values(
        ChoiceCase{L"[Defaults]\r\nPanScroll=2\r\n[LastUsed]\r\nPanScroll=1\r\n", PanScroll, true},
        ChoiceCase{L"[Defaults]\r\nPanScroll=2\r\n[LastUsed]\r\nPanScroll=0\r\n", PanScroll, false},
        ChoiceCase{L"[Defaults]\r\nPanScroll=0\r\n[LastUsed]\r\nPanScroll=1\r\n", PanScroll, false},
        ChoiceCase{L"[Defaults]\r\nPanScroll=1\r\n[LastUsed]\r\nPanScroll=0\r\n", PanScroll, true},
        ChoiceCase{L"[Navigation]\r\nMarkupGroupingDefault=0\r\nMarkupsUnderBookmarks=1\r\n",
                   Grouped, false},
        ChoiceCase{L"[Navigation]\r\nMarkupGroupingDefault=1\r\nMarkupsUnderBookmarks=0\r\n",
                   Grouped, true},
        ChoiceCase{L"[Navigation]\r\nMarkupGroupingDefault=2\r\nMarkupsUnderBookmarks=0\r\n",
                   Grouped, false},
        ChoiceCase{L"[Navigation]\r\nMarkupGroupingDefault=2\r\n", Grouped, true},
        ChoiceCase{L"[Defaults]\r\nNavPane=2\r\n[Panels]\r\nNavVisible=1\r\n", NavShown, true},
        ChoiceCase{L"[Defaults]\r\nNavPane=2\r\n", NavShown, false},
        ChoiceCase{L"[Defaults]\r\nNavPane=0\r\n[Panels]\r\nNavVisible=1\r\n", NavShown, false},
        ChoiceCase{L"[Defaults]\r\nStampPane=2\r\n[Panels]\r\nStampVisible=1\r\n", StampShown,
                   true},
        ChoiceCase{L"[Defaults]\r\nStampPane=1\r\n", StampShown, true},
        ChoiceCase{L"[Defaults]\r\nStampPane=0\r\n[Panels]\r\nStampVisible=1\r\n", StampShown,
                   false},
        ChoiceCase{L"[Defaults]\r\nBindersPanel=2\r\n[Binders]\r\nPanelVisible=0\r\n", BindersShown,
                   false},
        ChoiceCase{L"[Defaults]\r\nBindersPanel=2\r\n[Binders]\r\nPanelVisible=1\r\n", BindersShown,
                   true},
        ChoiceCase{L"[Defaults]\r\nBindersPanel=0\r\n[Binders]\r\nPanelVisible=1\r\n", BindersShown,
                   false}));

TEST_F(SettingsFileTest, GroupingInEffectIsWhatTheNextSaveWrites) {
  WriteIni(L"[Navigation]\r\nMarkupGroupingDefault=0\r\nMarkupsUnderBookmarks=1\r\n");
  LoadSettings();
  SaveAllSettings();
  // The file said 1, but choice 0 cleared the grouping during the load. Saving writes the state in
  // effect, so the former last value is replaced.
  EXPECT_EQ(ReadInt(L"Navigation", L"MarkupsUnderBookmarks"), 0);
  EXPECT_EQ(ReadInt(L"Navigation", L"MarkupGroupingDefault"), 0);
}

TEST_F(SettingsFileTest, CorruptFileReadsAsDefaults) {
  // The seed is fixed and the generator's sequence is set by the C++ standard, so the same bytes
  // are tested on every run.
  std::mt19937 random(20240611);
  std::vector<unsigned char> bytes(4096);
  // Only the low eight bits of each number are kept.
  for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
  WriteIniBytes(bytes);
  LoadSettings();
  const Settings defaults;
  EXPECT_EQ(g_settings.defaultZoomMode, defaults.defaultZoomMode);
  EXPECT_EQ(g_settings.highlightOpacity, defaults.highlightOpacity);
  EXPECT_EQ(g_settings.recentFilesMax, defaults.recentFilesMax);
  EXPECT_EQ(g_settings.stampAlphaThreshold, defaults.stampAlphaThreshold);
  // Compared with a freshly made Settings, whose values match the table's defaults.
  EXPECT_TRUE(std::equal(std::begin(g_settings.wheelActions), std::end(g_settings.wheelActions),
                         std::begin(defaults.wheelActions)));
  EXPECT_TRUE(g_settings.recentFiles.empty());
  EXPECT_EQ(g_app.leftPanelWidth, 190);
  for (int i = 0; i < kTextColorCount; ++i)
    EXPECT_EQ(std::wstring(g_settings.textColors[i].name), kDefaultTextColors[i].name);
  // The colour rows were written back and read again as they were written.
  NamedColor table[kMarkupColorCount] = {};
  // The table starts zeroed, so the names and channels compared below come from this call and not
  // from the earlier load.
  SyncColorTableWithIni(IniPath().c_str(), L"MarkupColors", table, kMarkupColorCount);
  for (int i = 0; i < kMarkupColorCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::wstring(table[i].name), kDefaultMarkupColors[i].name);
    EXPECT_EQ(table[i].r, kDefaultMarkupColors[i].r);
    EXPECT_EQ(table[i].g, kDefaultMarkupColors[i].g);
    EXPECT_EQ(table[i].b, kDefaultMarkupColors[i].b);
  }
}

TEST_F(SettingsFileTest, UnwritableLocationReadsDefaultsAndCreatesNothing) {
  const std::wstring missing = Folder() + L"\\no-such-folder\\brimvale.ini";
  // The parent folder is missing, so neither the path request nor the save can make the file.
  // Loading still has to fill in each default, and saving has to return quietly.
  SetSettingsFilePathForTesting(missing.c_str());
  LoadSettings();
  SaveAllSettings();
  EXPECT_EQ(g_settings.highlightOpacity, 100);
  EXPECT_TRUE(g_app.bookmarksVisible);
  // INVALID_FILE_ATTRIBUTES means that no file or folder exists at that path.
  EXPECT_EQ(GetFileAttributesW(missing.c_str()), INVALID_FILE_ATTRIBUTES);
}

// --- Writing ---

TEST_F(SettingsFileTest, EveryKeyRoundTripsThroughSaveAndLoad) {
  // Distinct values inside each key's range; the "last used" choices so
  // that the derived values keep what was saved.
  std::vector<int32_t> values;
  // One value is kept for each entry, in table order. The checks below look values up by id, which
  // works because an entry's id equals its position in the table.
  for (const SettingEntry& entry : GetSettingEntries()) {
    int32_t value = 0;
    switch (entry.rule) {
      case SettingRule::Clamp:
        // Gives a number strictly between the limits, so the clamp leaves it alone. For the
        // opacity, with limits 20 and 100, it is 21 plus the id modulo 79, which lies between 21
        // and 99. The range must span at least 2, or the divisor would be 0.
        value = entry.low + 1 + static_cast<int32_t>(entry.id) % (entry.high - entry.low - 1);
        break;
      case SettingRule::RangeElseFallback:
        // The highest value is the "last used" choice for keys that have one: 4 for the zoom and 2
        // for the panes and the grouping.
        value = entry.high;
        break;
      case SettingRule::Flag:
        // The opposite of the default, so a flag that was not saved would read back wrong.
        value = entry.defaultValue ? 0 : 1;
        break;
      case SettingRule::None:
        // Keys without a rule are stored unchanged, so the id makes each number different and a
        // mix-up between two keys is noticed.
        value = 1000 + static_cast<int32_t>(entry.id);
        break;
    }
    // Stored even for an entry without a setter, to keep positions and ids in step.
    values.push_back(value);
    if (entry.set) entry.set(value);
  }
  SaveAllSettings();
  // Without the reset the load would find the values still in memory, and the test could pass
  // without reading anything.
  settings_test::ResetSettingsState();
  SetSettingsFilePathForTesting(IniPath().c_str());
  LoadSettings();
  for (const SettingEntry& entry : GetSettingEntries()) {
    // Entries without accessors are handled by steps of their own, and their value was never set.
    if (!entry.get) continue;
    SCOPED_TRACE(std::wstring(entry.section) + L"/" + entry.key);
    EXPECT_EQ(entry.get(), values[static_cast<size_t>(entry.id)]);
    // The text in the file is checked as well as the field, so two errors that cancel out between
    // saving and loading are caught.
    EXPECT_EQ(ReadInt(entry.section, entry.key), values[static_cast<size_t>(entry.id)]);
  }
  // The default choice is 4, so each pane takes its stored last used mode, which was set to the
  // highest one allowed.
  EXPECT_EQ(g_app.panes[0].zoomMode, ZoomCustomFit);
  EXPECT_EQ(g_app.panes[1].zoomMode, ZoomCustomFit);
  EXPECT_EQ(g_settings.defaultZoomMode, 4);
}

TEST_F(SettingsFileTest, SaveWritesViewStateAndNoWindowWithoutFrame) {
  LoadSettings();
  // The choice "last used" is saved as it is, while the modes set on the panes below go to the
  // LastUsed section.
  g_settings.defaultZoomMode = 4;
  g_app.panes[0].zoomMode = ZoomFitWidth;
  g_app.panes[1].zoomMode = ZoomActualSize;
  g_app.panScroll = false;
  g_app.bookmarksVisible = false;
  g_app.stampPanelVisible = true;
  g_app.leftPanelWidth = 321;
  g_app.stampPanelWidth = 222;
  g_app.paneDividerPos = 640;
  // 0.4996 is 499.6 thousandths, which is saved as 500.
  g_app.leftPanelSplit = 0.4996f;
  g_settings.wheelActions[2] = WheelPageTurn;
  SaveAllSettings();
  EXPECT_EQ(ReadKey(L"Defaults", L"ZoomMode"), L"4");
  EXPECT_EQ(ReadKey(L"LastUsed", L"ZoomMode0"), L"1");
  EXPECT_EQ(ReadKey(L"LastUsed", L"ZoomMode1"), L"2");
  EXPECT_EQ(ReadKey(L"LastUsed", L"PanScroll"), L"0");
  EXPECT_EQ(ReadKey(L"Panels", L"NavVisible"), L"0");
  EXPECT_EQ(ReadKey(L"Panels", L"StampVisible"), L"1");
  EXPECT_EQ(ReadKey(L"Panels", L"NavWidth"), L"321");
  EXPECT_EQ(ReadKey(L"Panels", L"StampWidth"), L"222");
  EXPECT_EQ(ReadKey(L"Panels", L"PaneDivPos"), L"640");
  EXPECT_EQ(ReadKey(L"Panels", L"LeftPanelSplitBp"), L"500");
  // WheelPageTurn is stored as its number, 0.
  EXPECT_EQ(ReadKey(L"MouseWheel", L"Ctrl"), L"0");
  EXPECT_EQ(ReadKey(L"Markup", L"DlgX"), L"-1");
  EXPECT_EQ(ReadKey(L"RecentFiles", L"Count"), L"0");
  // There is no frame window in this test, so there is no placement to store, and the section must
  // be absent instead of being filled with made-up numbers.
  EXPECT_TRUE(SectionKeys(L"Window").empty());
  EXPECT_TRUE(SectionKeys(L"Onboarding").empty());
}

TEST_F(SettingsFileTest, SplitIsSavedRoundedPerMille) {
  // The cases round both ways: 499.6 goes up to 500 and 950.4 goes down to 950. Truncating would
  // give 499 for the first.
  const struct {
    float split;
    const wchar_t* saved;
  } cases[] = {{0.4996f, L"500"}, {0.25f, L"250"}, {0.05f, L"50"}, {0.9504f, L"950"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.split);
    g_app.leftPanelSplit = c.split;
    // Saved without a load before it, so the split written is exactly the one set here.
    SaveAllSettings();
    EXPECT_EQ(ReadKey(L"Panels", L"LeftPanelSplitBp"), c.saved);
  }
}

TEST_F(SettingsFileTest, SaveWritesSectionsAndKeysInOrder) {
  // The load writes the two colour sections into the new file, which is why they come before the
  // sections that the save adds.
  LoadSettings();
  SaveAllSettings();
  const std::wstring text = DecodeUtf16Le(ReadIniBytes());
  const wchar_t* sections[] = {L"[TextColors]",  L"[MarkupColors]", L"[Defaults]", L"[LastUsed]",
                               L"[Updates]",     L"[TextDialog]",   L"[Markup]",   L"[StampImport]",
                               L"[Binders]",     L"[Navigation]",   L"[Network]",  L"[Security]",
                               L"[RecentFiles]", L"[MouseWheel]",   L"[BookMode]", L"[Panels]"};
  size_t last = 0;
  for (const wchar_t* section : sections) {
    SCOPED_TRACE(section);
    // Searches from the start each time, so a section out of order gives a smaller position than
    // the one before it and fails below.
    const size_t at = text.find(section);
    ASSERT_NE(at, std::wstring::npos);
    EXPECT_GE(at, last);
    last = at;
  }
  // The whole list is compared, so a key that is added, dropped or moved in the table must be
  // changed here too.
  EXPECT_EQ(SectionKeys(L"Defaults"),
            (std::vector<std::wstring>{L"ZoomMode", L"PanScroll", L"NavPane", L"StampPane",
                                       L"BindersPanel"}));
  EXPECT_EQ(SectionKeys(L"Markup"), (std::vector<std::wstring>{L"HlColorIdx", L"StrikeColorIdx",
                                                               L"HlOpacity", L"DlgX", L"DlgY"}));
  EXPECT_EQ(SectionKeys(L"Binders"),
            (std::vector<std::wstring>{L"RestoreView", L"RestoreOnLaunch", L"RestoreOpenDocs",
                                       L"PanelVisible"}));
  EXPECT_EQ(SectionKeys(L"Panels"),
            (std::vector<std::wstring>{L"NavVisible", L"NavWidth", L"StampVisible", L"StampWidth",
                                       L"PaneDivPos", L"LeftPanelSplitBp"}));
  const std::vector<std::wstring> recent = SectionKeys(L"RecentFiles");
  // Three keys and 20 path slots. All the slots are written although the list is empty, so the
  // number of keys does not depend on how many files are remembered.
  ASSERT_EQ(recent.size(), 23u);
  EXPECT_EQ(recent[0], L"Enabled");
  EXPECT_EQ(recent[1], L"MaxEntries");
  EXPECT_EQ(recent[2], L"Count");
  EXPECT_EQ(recent[3], L"Path0");
  EXPECT_EQ(recent[22], L"Path19");
}

TEST_F(SettingsFileTest, FileStaysUtf16WithNonAsciiValues) {
  LoadSettings();
  // Mixes German and East Asian characters, which no single-byte code page can hold, so a narrow
  // write would damage the path.
  const std::wstring path = L"C:\\Akten\\Gr\u00FC\u00DFe-\u6587\u66F8.pdf";
  AddRecentFiles({path});
  SaveAllSettings();
  const std::vector<unsigned char> bytes = ReadIniBytes();
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xFE);
  // UTF-16 uses two-byte units, so an odd length would mean that narrow text had been mixed in.
  EXPECT_EQ(bytes.size() % 2, 0u);
  const std::wstring text = DecodeUtf16Le(bytes);
  EXPECT_NE(text.find(L"[RecentFiles]"), std::wstring::npos);
  // Searched in the decoded text and not through the reading code, so this checks what was really
  // stored.
  EXPECT_NE(text.find(L"Path0=" + path), std::wstring::npos);
  EXPECT_NE(text.find(L"Count=1"), std::wstring::npos);

  settings_test::ResetSettingsState();
  SetSettingsFilePathForTesting(IniPath().c_str());
  LoadSettings();
  // After a reset the path can only come from the file, which completes the round trip.
  ASSERT_EQ(g_settings.recentFiles.size(), 1u);
  EXPECT_EQ(g_settings.recentFiles[0], path);
}

TEST_F(SettingsFileTest, NonAsciiColourNameIsRead) {
  WriteIni(L"[TextColors]\r\nColor2_Name=Gr\u00FCn \u7DD1\r\nColor2_Value=#00FF00\r\n");
  LoadSettings();
  EXPECT_EQ(std::wstring(g_settings.textColors[2].name), L"Gr\u00FCn \u7DD1");
  // The value belongs to the same row as the name: #00FF00 has its middle channel at FF, which is
  // 255.
  EXPECT_EQ(g_settings.textColors[2].g, 255);
}

// --- A read-only viewer reads everything and writes nothing ---

TEST_F(SettingsFileTest, ViewerReadsEveryKeyAndWritesNothing) {
  // The file sets ordinary keys, a colour row with a faulty value, recent files and a window
  // placement, so that each part of the load has something to read, and to repair if it were
  // allowed to write.
  WriteIni(
      L"[Defaults]\r\nZoomMode=2\r\n[MouseWheel]\r\nNoModifier=3\r\n"
      L"[TextColors]\r\nColor0_Name=Ink\r\nColor0_Value=#12345\r\n"
      L"[RecentFiles]\r\nCount=2\r\nPath0=C:\\a.pdf\r\nPath1=C:\\b.pdf\r\n"
      L"[Window]\r\nX=10\r\nY=10\r\nWidth=500\r\nHeight=400\r\nMaximised=1\r\n");
  const std::vector<unsigned char> before = ReadIniBytes();
  g_readOnlyViewer = true;
  LoadSettings();
  EXPECT_EQ(g_app.panes[0].zoomMode, ZoomActualSize);
  EXPECT_EQ(g_app.panes[1].zoomMode, ZoomActualSize);
  EXPECT_EQ(g_settings.wheelActions[0], WheelZoom);
  // #12345 has five digits instead of six, so the whole row is rejected, and the name "Ink" goes
  // with it.
  EXPECT_EQ(std::wstring(g_settings.textColors[0].name), L"Black");  // invalid row: built-in
  EXPECT_EQ(g_settings.recentFiles.size(), 2u);
  // The stored Maximised=1 does not become a request for a maximised start in this load, unlike in
  // the next test.
  EXPECT_EQ(g_startupShowCommand, 0);

  g_settings.highlightOpacity = 40;
  // Each call that normally writes is tried with something changed in memory first. Comparing all
  // bytes afterwards also catches colour rows that the load might have repaired.
  SaveAllSettings();
  AddRecentFiles({L"C:\\c.pdf"});
  RemoveRecentFile(L"C:\\A.PDF");
  SaveRecentFiles();
  EXPECT_EQ(ReadIniBytes(), before);
  EXPECT_FALSE(g_settingsFileCreationTried);
}

TEST_F(SettingsFileTest, MaximisedWithoutFrameStillAsksForMaximisedStart) {
  WriteIni(L"[Window]\r\nX=-1\r\nY=10\r\nWidth=500\r\nHeight=400\r\nMaximised=1\r\n");
  LoadSettings();
  // 3 is SW_SHOWMAXIMIZED. The request is kept for the moment a window is first shown, since none
  // exists yet.
  EXPECT_EQ(g_startupShowCommand, 3);
}

// --- The table itself ---

TEST(SettingsEntries, NoKeyIsListedTwice) {
  const auto entries = GetSettingEntries();
  for (size_t i = 0; i < entries.size(); ++i) {
    // An id doubles as the index into the table, and the round trip test relies on this. A new
    // entry must stand in the same place in the enumeration and in the table.
    EXPECT_EQ(static_cast<size_t>(entries[i].id), i);
    for (size_t j = i + 1; j < entries.size(); ++j) {
      // A key may appear again in another section, as PanScroll does in Defaults and LastUsed, so
      // both parts are compared.
      EXPECT_FALSE(std::wstring(entries[i].section) == entries[j].section &&
                   std::wstring(entries[i].key) == entries[j].key)
          << "duplicate key at " << i << " and " << j;
    }
    // Accessors come as a pair or not at all, which allows a loop to test one of them before it
    // uses either.
    EXPECT_EQ(entries[i].get == nullptr, entries[i].set == nullptr);
    // A key's default passes its own rule unchanged.
    EXPECT_EQ(ApplySettingRule(entries[i], entries[i].defaultValue), entries[i].defaultValue);
  }
}

TEST(SettingsEntries, AChangeGoesThroughTheKeysRule) {
  // These tests run without the fixture, so they reset the global settings themselves, here and at
  // the end.
  g_settings = Settings();
  struct Case {
    SettingId id;
    int32_t value;
    int32_t stored;
  };
  // The opacity 5 is raised to its minimum, while 60 is kept. The size 200 is lowered to its
  // maximum. NavPane 7 falls back to the default 1 instead of the highest value, the flag 2
  // becomes 1, and the date has no rule and is stored unchanged.
  for (const Case& c : {Case{SettingId::MarkupHlOpacity, 5, kMinHighlightOpacity},
                        Case{SettingId::MarkupHlOpacity, 60, 60},
                        Case{SettingId::TextDialogSizePt, 200, kMaxTextSizePt},
                        Case{SettingId::DefaultsNavPane, 7, 1},
                        Case{SettingId::SecurityBypassInternetWarning, 2, 1},
                        Case{SettingId::UpdatesLastCheckDate, 20270104, 20270104}}) {
    // A change made while the program runs gets the same treatment as a value read from the file,
    // so a field cannot hold a number that the next load would alter.
    ChangeSetting(c.id, c.value);
    EXPECT_EQ(GetSettingEntry(c.id).get(), c.stored) << static_cast<int>(c.id);
  }
  // A key whose field is a step of its own is left alone.
  g_settings.recentFiles = {L"C:\\a.pdf"};
  // The count follows from the list and has no field of its own, so setting it to 3 must neither
  // lengthen nor clear the list.
  ChangeSetting(SettingId::RecentFilesCount, 3);
  EXPECT_EQ(g_settings.recentFiles, std::vector<std::wstring>{L"C:\\a.pdf"});
  g_settings = Settings();
}

// The defaults are written twice, in the records and in the table: a value
// the program starts with is the value a missing key reads as. The grouping
// in effect is the one exception: it starts clear and the load derives it
// from MarkupGroupingDefault.
TEST(SettingsEntries, DefaultsOfTheRecordsAgreeWithTheTable) {
  g_settings = Settings();
  // Several entries read their value from g_app, so it must be at its starting values as well.
  ConstructAppState(g_app);
  for (const SettingEntry& entry : GetSettingEntries()) {
    if (!entry.get) continue;
    if (entry.id == SettingId::NavigationMarkupsUnderBookmarks) {
      EXPECT_EQ(entry.get(), 0);
      continue;
    }
    EXPECT_EQ(entry.get(), entry.defaultValue) << entry.section << " " << entry.key;
  }
  // Both globals are put back, so that a later test does not inherit anything from this one.
  g_settings = Settings();
  ConstructAppState(g_app);
}

}  // namespace
