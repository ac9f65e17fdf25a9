/*
 * Pins down the text record in which a placed item is stored: what the parser accepts, clamps or
 * rejects, what the formatter writes, and what comes after reading, namely the late rendering of a
 * text drop and the box that encloses a turned item. Two tables drive the parsing and writing
 * tests, and the builders Stamp and TextDrop supply both the expected items and the inputs. The
 * process locale is the one piece of global state changed here, and the test that changes it sets
 * it back before it can end.
 */
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "annotations/placed_items.h"
#include "annotations/placed_item_fixture.h"
#include "annotations/text_drop_fonts.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// --- Reading the record ----------------------------------------------------

struct ParseCase {
  // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
  // only letters, digits and underscores.
  const char* name;
  std::wstring record;
  bool valid;
  PlacedItem expected;  // compared when valid
};
// GoogleTest finds this by argument lookup and prints the case's name on failure instead of the
// raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

// The arguments follow the order of the record: angle, x, y, width, height. The kind is left at
// the default of PlacedItem, so the stamp rows also expect that default from the parser.
PlacedItem Stamp(double angle, double x, double y, double w, double h) {
  PlacedItem item;
  item.angle = angle;
  item.x = x;
  item.y = y;
  item.width = w;
  item.height = h;
  item.libraryIndex = -1;
  return item;
}

// Starts from an unturned stamp and puts the library index back from -1 to 0, because the parsing
// test compares that field for text drops too.
PlacedItem TextDrop(double x, double y, double w, double h, int size, int font, int color,
                    const std::wstring& text) {
  PlacedItem item = Stamp(0, x, y, w, h);
  item.kind = PlacedItemTextDrop;
  item.libraryIndex = 0;
  item.fontSize = size;
  item.fontIndex = font;
  item.colorIndex = color;
  item.text = text;
  return item;
}

// Must stay longer than kMaxPlacedItemTextLength, or the row that cuts the text has nothing to
// cut. It is defined above the table because the table's initializer reads it.
const std::wstring kLongText(300, L'x');

// A field is read as far as it is a number: "1.5e2xyz" gives 150, while "abc" and an empty field
// give 0. Values that are not finite and sizes of zero or less reject the record. Out-of-range
// rows are repaired instead: angle 7 becomes 7 - 2 pi, about 0.717, size 200 becomes 96, sizes 0
// and -5 become 4, and font 9 and colour -1 fall back to 0. The text is all that follows the tenth
// semicolon, so "a;b" stays whole.
const ParseCase kParseCases[] = {
    {"stamp", L"KWX1;S;0;10;20;30;40;", true, Stamp(0, 10, 20, 30, 40)},
    {"stamp_ignores_the_rest", L"KWX1;S;0.5;1;2;3;4;whatever;", true, Stamp(0.5, 1, 2, 3, 4)},
    {"stamp_without_last_semicolon", L"KWX1;S;0;10;20;30;40", false, {}},
    {"tag_and_kind_alone", L"KWX1;S;", false, {}},
    {"other_kind_letter", L"KWX1;X;0;10;20;30;40;", false, {}},
    {"lower_case_kind", L"KWX1;s;0;10;20;30;40;", false, {}},
    {"other_tag", L"KWX2;S;0;10;20;30;40;", false, {}},
    {"no_semicolon_after_kind", L"KWX1;S,0;10;20;30;40;", false, {}},
    {"empty", L"", false, {}},
    {"nan", L"KWX1;S;nan;10;20;30;40;", false, {}},
    {"inf", L"KWX1;S;0;inf;20;30;40;", false, {}},
    {"minus_infinity", L"KWX1;S;0;10;-infinity;30;40;", false, {}},
    {"out_of_range", L"KWX1;S;0;10;20;1e999;40;", false, {}},
    {"zero_width", L"KWX1;S;0;10;20;0;40;", false, {}},
    {"negative_height", L"KWX1;S;0;10;20;30;-4;", false, {}},
    {"empty_field_reads_zero", L"KWX1;S;;10;20;30;40;", true, Stamp(0, 10, 20, 30, 40)},
    {"prefix_blanks_and_sign", L"KWX1;S;0; 12.5;+3;1.5e2xyz;40;", true, Stamp(0, 12.5, 3, 150, 40)},
    {"non_numeric_reads_zero", L"KWX1;S;0;abc;20;30;40;", true, Stamp(0, 0, 20, 30, 40)},
    {"coordinates_clamped", L"KWX1;S;0;1e9;-1e9;1e7;40;", true,
     Stamp(0, kMaxPlacedItemCoordinate, -kMaxPlacedItemCoordinate, kMaxPlacedItemCoordinate, 40)},
    {"angle_brought_into_a_turn", L"KWX1;S;7;10;20;30;40;", true,
     Stamp(7 - 2 * kPi, 10, 20, 30, 40)},
    {"text_drop", L"KWX1;T;0;0;0;10;10;200;9;-1;a;b", true,
     TextDrop(0, 0, 10, 10, 96, 0, 0, L"a;b")},
    {"text_drop_rows", L"KWX1;T;0;5;6;10;10;12;5;7;Hi", true,
     TextDrop(5, 6, 10, 10, 12, 5, 7, L"Hi")},
    {"size_zero", L"KWX1;T;0;0;0;10;10;0;1;1;t", true, TextDrop(0, 0, 10, 10, 4, 1, 1, L"t")},
    {"size_negative", L"KWX1;T;0;0;0;10;10;-5;1;1;t", true, TextDrop(0, 0, 10, 10, 4, 1, 1, L"t")},
    {"huge_integers", L"KWX1;T;0;0;0;10;10;99999999999999;6;8;t", true,
     TextDrop(0, 0, 10, 10, 96, 0, 0, L"t")},
    {"empty_text", L"KWX1;T;0;0;0;10;10;12;0;0;", true, TextDrop(0, 0, 10, 10, 12, 0, 0, L"")},
    {"text_cut_to_the_limit", L"KWX1;T;0;0;0;10;10;12;0;0;" + kLongText, true,
     TextDrop(0, 0, 10, 10, 12, 0, 0, std::wstring(kMaxPlacedItemTextLength, L'x'))},
    {"text_up_to_a_nul", std::wstring(L"KWX1;T;0;0;0;10;10;12;0;0;") + std::wstring(L"ab\0cd", 5),
     true, TextDrop(0, 0, 10, 10, 12, 0, 0, L"ab")},
    {"text_drop_missing_field", L"KWX1;T;0;0;0;10;10;12;0", false, {}},
};

class ParseRecordTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseRecordTest, ReadsOrRejects) {
  const ParseCase& c = GetParam();
  PlacedItem item;
  item.x = -77;  // untouched on rejection
  // Serves both outcomes: a rejected record must leave the 5 alone, and an accepted one must
  // replace it with -1, since a parsed item does not know its annotation yet.
  item.annotIndex = 5;
  ASSERT_EQ(ParsePlacedItemRecord(c.record, item), c.valid);
  if (!c.valid) {
    EXPECT_EQ(item.x, -77);
    EXPECT_EQ(item.annotIndex, 5);
    return;
  }
  const PlacedItem& e = c.expected;
  EXPECT_EQ(item.kind, e.kind);
  // A tolerance is needed here because bringing an angle into one turn involves a subtraction that
  // can round.
  EXPECT_NEAR(item.angle, e.angle, 1e-12);
  EXPECT_DOUBLE_EQ(item.x, e.x);
  EXPECT_DOUBLE_EQ(item.y, e.y);
  EXPECT_DOUBLE_EQ(item.width, e.width);
  EXPECT_DOUBLE_EQ(item.height, e.height);
  EXPECT_EQ(item.libraryIndex, e.libraryIndex);
  EXPECT_EQ(item.fontSize, e.fontSize);
  EXPECT_EQ(item.fontIndex, e.fontIndex);
  EXPECT_EQ(item.colorIndex, e.colorIndex);
  EXPECT_EQ(item.text, e.text);
  EXPECT_FALSE(item.selected);
  EXPECT_EQ(item.annotIndex, -1);
  // The picture is made when the item is first drawn, not when it is read.
  EXPECT_EQ(item.image, nullptr);
}

INSTANTIATE_TEST_SUITE_P(PlacedItemRecord, ParseRecordTest, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Writing the record ----------------------------------------------------

struct FormatCase {
  const char* name;
  PlacedItem item;
  std::wstring record;
};
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

// Works on its own copy, so it can wrap a builder call inside the table below.
PlacedItem WithKind(PlacedItem item, int32_t kind) {
  item.kind = kind;
  return item;
}

// Numbers keep six significant digits, so 123.456789 is written as 123.457 and 1e6 as 1e+06. The
// text comes last and is written without escaping, which is why its semicolon needs no special
// care.
const FormatCase kFormatCases[] = {
    {"six_significant_digits", Stamp(0, 123.456789, 612.5, 1e6, 0.25),
     L"KWX1;S;0;123.457;612.5;1e+06;0.25;"},
    {"negative_and_small", Stamp(-1.5707963, -0.5, 1e-7, 10, 20),
     L"KWX1;S;-1.5708;-0.5;1e-07;10;20;"},
    {"text_drop", TextDrop(72, 700.25, 40, 12, 24, 3, 5, L"a;b \u00e9"),
     L"KWX1;T;0;72;700.25;40;12;24;3;5;a;b \u00e9"},
    {"other_kinds_as_stamps", WithKind(Stamp(0, 1, 2, 3, 4), 7), L"KWX1;S;0;1;2;3;4;"},
};

class FormatRecordTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatRecordTest, WritesTheGrammar) {
  EXPECT_EQ(FormatPlacedItemRecord(GetParam().item), GetParam().record);
}

INSTANTIATE_TEST_SUITE_P(PlacedItemRecord, FormatRecordTest, ::testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Writing loses precision once: the values read back equal the rounded ones, not the originals.
// Code that compares an item with its stored copy has to allow for that.
TEST(PlacedItemRecord, ARecordReadsBackWithSixDigits) {
  PlacedItem written = TextDrop(123.456789, 10, 30, 9, 14, 2, 3, L"x;y");
  written.angle = 0.1234567;
  PlacedItem read;
  ASSERT_TRUE(ParsePlacedItemRecord(FormatPlacedItemRecord(written), read));
  EXPECT_DOUBLE_EQ(read.x, 123.457);
  EXPECT_DOUBLE_EQ(read.angle, 0.123457);
  EXPECT_EQ(read.text, L"x;y");
  EXPECT_EQ(read.fontSize, 14);
}

TEST(PlacedItemRecord, TheUsersLocaleChangesNothing) {
  const char* german = std::setlocale(LC_ALL, "German_Germany.1252");
  if (!german) german = std::setlocale(LC_ALL, "de-DE");
  // Getting a locale by name does not prove that it uses a decimal comma, so a printed 0.5 decides
  // whether the test can show anything.
  char probe[16];
  std::snprintf(probe, sizeof(probe), "%g", 0.5);
  const bool commaLocale = german && std::string(probe) == "0,5";
  PlacedItem read;
  const bool parsed = ParsePlacedItemRecord(L"KWX1;S;0;0.5;1.25;30;40;", read);
  const std::wstring record = FormatPlacedItemRecord(Stamp(0, 0.5, 1.25, 30, 40));
  // The locale belongs to the whole process, so it is restored before the skip and the assertions
  // below, which can leave the test early and would carry the comma into later tests.
  std::setlocale(LC_ALL, "C");
  if (!commaLocale) GTEST_SKIP() << "no locale with a decimal comma";
  ASSERT_TRUE(parsed);
  EXPECT_DOUBLE_EQ(read.x, 0.5);
  EXPECT_DOUBLE_EQ(read.y, 1.25);
  EXPECT_EQ(record, L"KWX1;S;0;0.5;1.25;30;40;");
}

// --- The picture of a text drop read from a record ----------------------------

TEST(PlacedItemRecord, ATextDropIsRenderedWhenFirstDrawn) {
  // Declared first so that it is destroyed last: the bitmaps held by the items below must be
  // deleted before GDI+ shuts down.
  placed_item_test::GdiplusSession gdiplus;
  ASSERT_TRUE(gdiplus.ok());
  PlacedItem item;
  ASSERT_TRUE(ParsePlacedItemRecord(L"KWX1;T;0;0;0;10;10;12;2;1;Hello", item));
  ASSERT_EQ(item.image, nullptr);
  const std::shared_ptr<Gdiplus::Bitmap> image = EnsurePlacedItemImage(item);
  ASSERT_NE(image, nullptr);
  int w = 0, h = 0;
  // The picture is made at four times the font size, 12 * 4 = 48, so its pixel size must match the
  // text measured at 48 in font 2.
  MeasureTextDrop(L"Hello", 48, 2, w, h);
  EXPECT_EQ(static_cast<int>(image->GetWidth()), w);
  EXPECT_EQ(static_cast<int>(image->GetHeight()), h);
  EXPECT_EQ(EnsurePlacedItemImage(item).get(), image.get()) << "rendered once";

  // A drop without text and a stamp read from a record have no picture to make, so null is a
  // normal answer here.
  PlacedItem empty;
  ASSERT_TRUE(ParsePlacedItemRecord(L"KWX1;T;0;0;0;10;10;12;2;1;", empty));
  EXPECT_EQ(EnsurePlacedItemImage(empty), nullptr);
  PlacedItem stamp;
  ASSERT_TRUE(ParsePlacedItemRecord(L"KWX1;S;0;10;20;30;40;", stamp));
  EXPECT_EQ(EnsurePlacedItemImage(stamp), nullptr);
}

// --- Bounds --------------------------------------------------------------------

TEST(PlacedItemBounds, ARotatedBoxIsEnclosed) {
  struct Case {
    double angle;
    PlacedItemBounds expected;  // left, top, right, bottom
  };
  // The box has its centre at (50, 25). A quarter turn either way swaps the half extents 50 and
  // 25, which gives 50 - 25 = 25 to 75 across and 25 - 50 = -25 to 75 up. Bounds may therefore
  // reach below zero.
  const Case cases[] = {
      {0, {0, 50, 100, 0}},
      {kPi / 2, {25, 75, 75, -25}},
      {-kPi / 2, {25, 75, 75, -25}},
      {kPi, {0, 50, 100, 0}},
  };
  for (const Case& c : cases) {
    const PlacedItemBounds b = GetPlacedItemPageBounds(Stamp(c.angle, 0, 0, 100, 50));
    EXPECT_NEAR(b.left, c.expected.left, 1e-4) << c.angle;
    EXPECT_NEAR(b.top, c.expected.top, 1e-4) << c.angle;
    EXPECT_NEAR(b.right, c.expected.right, 1e-4) << c.angle;
    EXPECT_NEAR(b.bottom, c.expected.bottom, 1e-4) << c.angle;
  }
  // An eighth of a turn: half extents (w + h) / 2 * cos 45.
  const PlacedItemBounds b = GetPlacedItemPageBounds(Stamp(kPi / 4, 10, 20, 100, 50));
  // The centre is (10 + 50, 20 + 25) = (60, 45) and e is about 53.03, so the box runs from about
  // 6.97 to 113.03 across.
  const double e = 75 * std::cos(kPi / 4);
  EXPECT_NEAR(b.left, 60 - e, 1e-4);
  EXPECT_NEAR(b.right, 60 + e, 1e-4);
  EXPECT_NEAR(b.bottom, 45 - e, 1e-4);
  EXPECT_NEAR(b.top, 45 + e, 1e-4);
}

}  // namespace
