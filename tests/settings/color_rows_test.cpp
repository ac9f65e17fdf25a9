/*
 * Checks how a colour section of the settings file is merged into a table of named colours, and
 * what is written back. Most tests write a small ini, fill the table with the defaults, call
 * SyncColorTableWithIni and then compare both the table and the file. A row counts only if it has
 * a name and a value of "#" with six hex digits; otherwise the default stays in the table and
 * replaces the row in the file. The read-only viewer falls back in the same way but leaves the
 * file alone. One test goes through LoadSettings instead, to see the colours arrive in g_settings.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "document/app_state.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/settings_fixture.h"

namespace {

using settings_test::SettingsFileTest;

// Row 1 of the text colours as the file gives it (null: key absent).
struct ColorRowCase {
  const wchar_t* label;
  const wchar_t* name;
  const wchar_t* value;
  bool valid;
  const wchar_t* expectedName = nullptr;  // when valid
  uint8_t r = 0, g = 0, b = 0;            // when valid
};

// GoogleTest finds this function by its name and argument type and shows the label instead of the
// raw bytes of the case. The plain cast is enough because the labels are ASCII.
void PrintTo(const ColorRowCase& c, std::ostream* os) {
  for (const wchar_t* p = c.label; *p; ++p) *os << static_cast<char>(*p);
}

class SettingsColorRowTest : public SettingsFileTest,
                             public ::testing::WithParamInterface<ColorRowCase> {
 protected:
  // A null leaves the key out altogether, while an empty string writes the key with nothing after
  // the "=". Both have to count as invalid, but they reach the reader differently.
  void WriteRow(const ColorRowCase& c) {
    std::wstring text = L"[TextColors]\r\n";
    if (c.name) text += std::wstring(L"Color1_Name=") + c.name + L"\r\n";
    if (c.value) text += std::wstring(L"Color1_Value=") + c.value + L"\r\n";
    WriteIni(text);
  }
};

TEST_P(SettingsColorRowTest, RowIsTakenOrRepaired) {
  const ColorRowCase& c = GetParam();
  WriteRow(c);
  NamedColor table[kTextColorCount];
  // The sync falls back on what the table already holds, so the defaults have to be in place
  // before the call.
  std::copy(std::begin(kDefaultTextColors), std::end(kDefaultTextColors), table);
  SyncColorTableWithIni(IniPath().c_str(), L"TextColors", table, kTextColorCount);
  const NamedColor& row = table[1];
  if (c.valid) {
    // Names are cut to 31 characters in the table: the 36 characters of the long case end at
    // "01234".
    EXPECT_EQ(std::wstring(row.name), c.expectedName);
    EXPECT_EQ(row.r, c.r);
    EXPECT_EQ(row.g, c.g);
    EXPECT_EQ(row.b, c.b);
    // A valid row stays in the file as it was written.
    EXPECT_EQ(ReadKey(L"TextColors", L"Color1_Name"), c.name);
    // The file keeps the original spelling, so "#ff80c0" stays in lower case and the long name
    // keeps all its 36 characters.
    EXPECT_EQ(ReadKey(L"TextColors", L"Color1_Value"), c.value);
  } else {
    // A row is taken or dropped as a whole: with "Red2" and a bad value the usable name is given
    // up too.
    EXPECT_EQ(std::wstring(row.name), L"Red");
    EXPECT_EQ(row.r, 200);
    EXPECT_EQ(row.g, 30);
    EXPECT_EQ(row.b, 30);
    EXPECT_EQ(ReadKey(L"TextColors", L"Color1_Name"), L"Red");
    // The default is written as two upper-case hex digits per channel: 200 is C8 and 30 is 1E.
    EXPECT_EQ(ReadKey(L"TextColors", L"Color1_Value"), L"#C81E1E");
  }
}

// Five and seven digits stand on either side of the required six, and "#12345G" has the right
// length but a wrong last digit, so neither length nor digits can be checked alone.
INSTANTIATE_TEST_SUITE_P(
    Rows, SettingsColorRowTest,
    ::testing::Values(ColorRowCase{L"upper-case digits", L"Crimson", L"#A1B2C3", true, L"Crimson",
                                   0xA1, 0xB2, 0xC3},
                      ColorRowCase{L"lower-case digits", L"Rose", L"#ff80c0", true, L"Rose", 0xFF,
                                   0x80, 0xC0},
                      ColorRowCase{L"long name cut to 31", L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789",
                                   L"#010203", true, L"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", 1, 2, 3},
                      ColorRowCase{L"five digits", L"Red2", L"#12345", false},
                      ColorRowCase{L"seven digits", L"Red2", L"#1234567", false},
                      ColorRowCase{L"no number sign", L"Red2", L"123456", false},
                      ColorRowCase{L"not hexadecimal", L"Red2", L"#12345G", false},
                      ColorRowCase{L"empty name", L"", L"#010203", false},
                      ColorRowCase{L"name missing", nullptr, L"#010203", false},
                      ColorRowCase{L"value missing", L"Red2", nullptr, false},
                      ColorRowCase{L"value empty", L"Red2", L"", false}));

// Three kinds of row meet in one section: row 0 is valid and kept, row 3 has a short value and is
// replaced, and the others are absent and filled in from the defaults.
TEST_F(SettingsFileTest, OnlyInvalidRowsAreRewritten) {
  WriteIni(
      L"[MarkupColors]\r\nColor0_Name=Lemon\r\nColor0_Value=#FFFF00\r\n"
      L"Color3_Name=Pink\r\nColor3_Value=#12\r\n");
  NamedColor table[kMarkupColorCount];
  std::copy(std::begin(kDefaultMarkupColors), std::end(kDefaultMarkupColors), table);
  SyncColorTableWithIni(IniPath().c_str(), L"MarkupColors", table, kMarkupColorCount);
  EXPECT_EQ(std::wstring(table[0].name), L"Lemon");
  EXPECT_EQ(table[0].b, 0);
  EXPECT_EQ(ReadKey(L"MarkupColors", L"Color0_Value"), L"#FFFF00");
  EXPECT_EQ(ReadKey(L"MarkupColors", L"Color3_Value"), L"#FF96C8");
  EXPECT_EQ(ReadKey(L"MarkupColors", L"Color6_Name"), L"Red");
  EXPECT_EQ(ReadKey(L"MarkupColors", L"Color6_Value"), L"#EB5050");
  // Seven rows with a name and a value each make 14 keys, so the absent rows were added and no key
  // was written twice.
  EXPECT_EQ(SectionKeys(L"MarkupColors").size(), 14u);
}

// One row is changed in each section, at its last index, so a loop that stops one short or a
// mix-up of the two tables would be noticed.
TEST_F(SettingsFileTest, LoadedColoursReachTheSettings) {
  WriteIni(
      L"[TextColors]\r\nColor7_Name=Violet\r\nColor7_Value=#8000FF\r\n"
      L"[MarkupColors]\r\nColor6_Name=Scarlet\r\nColor6_Value=#ff2400\r\n");
  LoadSettings();
  EXPECT_EQ(std::wstring(g_settings.textColors[7].name), L"Violet");
  EXPECT_EQ(g_settings.textColors[7].r, 0x80);
  EXPECT_EQ(g_settings.textColors[7].b, 0xFF);
  EXPECT_EQ(std::wstring(g_settings.markupColors[6].name), L"Scarlet");
  EXPECT_EQ(g_settings.markupColors[6].g, 0x24);
  // A row the file does not mention keeps its default.
  EXPECT_EQ(std::wstring(g_settings.markupColors[0].name), L"Yellow");
}

TEST_F(SettingsFileTest, ViewerKeepsInvalidRowsInTheFile) {
  WriteIni(L"[TextColors]\r\nColor1_Name=Red2\r\nColor1_Value=#12345\r\n");
  g_readOnlyViewer = true;
  NamedColor table[kTextColorCount];
  std::copy(std::begin(kDefaultTextColors), std::end(kDefaultTextColors), table);
  SyncColorTableWithIni(IniPath().c_str(), L"TextColors", table, kTextColorCount);
  EXPECT_EQ(std::wstring(table[1].name), L"Red");
  // The default is used in memory only. The broken value stays in the file, and the absent rows,
  // such as row 0 below, are not added either.
  EXPECT_EQ(ReadKey(L"TextColors", L"Color1_Value"), L"#12345");
  EXPECT_EQ(ReadKey(L"TextColors", L"Color0_Name"), L"<missing>");
}

// Without a path the table keeps its defaults and no ini file comes into being.
TEST_F(SettingsFileTest, EmptyPathReadsAndWritesNothing) {
  NamedColor table[kTextColorCount];
  std::copy(std::begin(kDefaultTextColors), std::end(kDefaultTextColors), table);
  SyncColorTableWithIni(L"", L"TextColors", table, kTextColorCount);
  EXPECT_EQ(std::wstring(table[0].name), L"Black");
  EXPECT_FALSE(IniExists());
}

}  // namespace
