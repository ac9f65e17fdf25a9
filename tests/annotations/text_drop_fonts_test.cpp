#include "annotations/text_drop_fonts.h"

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "annotations/placed_item_fixture.h"
#include "settings/settings.h"

namespace {

// The colour of the most opaque pixel of a rendered text drop and the
// number of pixels that show anything.
struct Ink {
  Gdiplus::Color strongest;
  int shown = 0;
};

Ink InkOf(Gdiplus::Bitmap& bitmap) {
  Ink ink;
  BYTE best = 0;
  for (UINT y = 0; y < bitmap.GetHeight(); ++y)
    for (UINT x = 0; x < bitmap.GetWidth(); ++x) {
      Gdiplus::Color c;
      bitmap.GetPixel(static_cast<INT>(x), static_cast<INT>(y), &c);
      if (c.GetA() == 0) continue;
      ++ink.shown;
      // The comparison is strict, so the first of several equally opaque pixels wins. If nothing
      // is visible, strongest keeps GDI+'s default, opaque black, so a colour check means
      // something only after shown is known to be above 0.
      if (c.GetA() > best) {
        best = c.GetA();
        ink.strongest = c;
      }
    }
  return ink;
}

class TextDropRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gdiplus_.ok());
    g_settings = Settings();
  }
  void TearDown() override { g_settings = Settings(); }
  placed_item_test::GdiplusSession gdiplus_;
};

TEST_F(TextDropRenderTest, RendersTheMeasuredBoxAtFourPixelsAPoint) {
  EXPECT_EQ(RenderTextDropBitmap(L"", 12, 0, 0), nullptr);
  const std::shared_ptr<Gdiplus::Bitmap> bitmap = RenderTextDropBitmap(L"Text drop", 12, 3, 0);
  ASSERT_NE(bitmap, nullptr);
  int w = 0, h = 0;
  // The renderer takes points and the measuring call takes pixels: 12 points at 4 pixels a point
  // is 48.
  MeasureTextDrop(L"Text drop", 48, 3, w, h);
  EXPECT_EQ(static_cast<int>(bitmap->GetWidth()), w);
  EXPECT_EQ(static_cast<int>(bitmap->GetHeight()), h);
  EXPECT_EQ(bitmap->GetPixelFormat(), PixelFormat32bppPARGB);
  EXPECT_GT(InkOf(*bitmap).shown, 0);
  // A corner of the box is left clear.
  Gdiplus::Color corner;
  bitmap->GetPixel(0, static_cast<INT>(bitmap->GetHeight()) - 1, &corner);
  EXPECT_EQ(corner.GetA(), 0);
}

// The measured box is the bounding box rounded up plus one pixel: in a
// fixed-pitch face whose hinted advance is a whole number of pixels, twice
// the width of n characters is one pixel more than the width of 2n.
TEST_F(TextDropRenderTest, MeasuringAddsOnePixelToTheBoundingBox) {
  for (int em : {40, 48}) {
    SCOPED_TRACE(em);
    int w5 = 0, h5 = 0, w10 = 0, h10 = 0;
    MeasureTextDrop(std::wstring(5, L'M'), em, 4, w5, h5);
    MeasureTextDrop(std::wstring(10, L'M'), em, 4, w10, h10);
    EXPECT_EQ(2 * w5 - w10, 1);
    EXPECT_EQ(h5, h10);
    EXPECT_GT(h5, em) << "a line is taller than its em";
  }
  int w = 0, h = 0;
  MeasureTextDrop(L"", 48, 0, w, h);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 1);
}

TEST_F(TextDropRenderTest, BoldRowsMeasureWiderThanTheirRegularRows) {
  for (int regular : {0, 2}) {
    SCOPED_TRACE(regular);
    int wr = 0, hr = 0, wb = 0, hb = 0;
    MeasureTextDrop(L"Bold is wider than this", 48, regular, wr, hr);
    MeasureTextDrop(L"Bold is wider than this", 48, regular + 1, wb, hb);
    EXPECT_GT(wb, wr);
  }
}

// The ascent comes from the face's own metrics, not the table's fractions:
// Arial's (and Liberation Sans') cell ascent is 1854 of 2048 units, Courier
// New's (Liberation Mono's) 1705.
TEST_F(TextDropRenderTest, TheAscentIsTheFacesOwn) {
  EXPECT_NEAR(GetTextDropFontAscent(0, 12), 12.0 * 1854 / 2048, 0.01);
  EXPECT_NEAR(GetTextDropFontAscent(4, 12), 12.0 * 1705 / 2048, 0.01);
  EXPECT_GT(std::abs(GetTextDropFontAscent(4, 12) - 12 * TextDropFonts[4].ascent), 1.0)
      << "not the fraction of the table";
  // Text the row's face lacks is drawn in another face, with its ascent.
  const std::wstring cjk = L"\u65e5\u672c\u8a9e";
  ASSERT_FALSE(FindFallbackFace(0, cjk).empty());
  EXPECT_GT(std::abs(GetTextDropFontAscent(0, 12, cjk) - GetTextDropFontAscent(0, 12)), 0.05);
}

TEST_F(TextDropRenderTest, RowsOutsideTheTablesMeanTheFirstRow) {
  // The box size stands in for the font here: the same text at the same size must measure the same
  // once the row falls back to 0.
  for (int row : {9, -1}) {
    const auto odd = RenderTextDropBitmap(L"Wide", 20, row, 0);
    const auto first = RenderTextDropBitmap(L"Wide", 20, 0, 0);
    ASSERT_TRUE(odd && first);
    EXPECT_EQ(odd->GetWidth(), first->GetWidth()) << row;
    EXPECT_EQ(odd->GetHeight(), first->GetHeight()) << row;
  }
  for (int row : {8, -1}) {
    const auto bitmap = RenderTextDropBitmap(L"Black", 20, 0, row);
    ASSERT_NE(bitmap, nullptr);
    const Ink ink = InkOf(*bitmap);
    ASSERT_GT(ink.shown, 0) << row;
    const Gdiplus::Color c = ink.strongest;
    // The bitmap format stores premultiplied channels, so the dark sum below proves a black colour
    // only at full alpha.
    EXPECT_EQ(c.GetA(), 255) << row;
    EXPECT_LT(c.GetR() + c.GetG() + c.GetB(), 30) << row;
  }
}

TEST_F(TextDropRenderTest, TheColourComesFromTheSettingsTable) {
  // Comparing addresses shows that the row is the live setting and not a copy, which the change to
  // row 2 below relies on.
  EXPECT_EQ(&TextColorRow(3), &g_settings.textColors[3]);
  EXPECT_EQ(&TextColorRow(8), &g_settings.textColors[0]);
  const auto red = RenderTextDropBitmap(L"Red", 20, 1, 1);
  ASSERT_NE(red, nullptr);
  ASSERT_GT(InkOf(*red).shown, 0);
  Gdiplus::Color c = InkOf(*red).strongest;
  EXPECT_EQ(c.GetR(), 200);
  EXPECT_EQ(c.GetG(), 30);
  EXPECT_EQ(c.GetB(), 30);
  // A row the settings file replaced is drawn in its new value.
  g_settings.textColors[2] = NamedColor{L"Teal", 0, 128, 128};
  const auto teal = RenderTextDropBitmap(L"Teal", 20, 0, 2);
  ASSERT_NE(teal, nullptr);
  ASSERT_GT(InkOf(*teal).shown, 0);
  c = InkOf(*teal).strongest;
  EXPECT_EQ(c.GetR(), 0);
  EXPECT_EQ(c.GetG(), 128);
  EXPECT_EQ(c.GetB(), 128);
}

TEST(TextDropFontData, EachRowHasTrueTypeDataToEmbed) {
  for (int row = 0; row < kTextDropFontCount; ++row) {
    const std::vector<unsigned char> data = LoadTextDropFontData(row);
    // The size check comes first and is fatal because the comparisons below read four bytes from
    // the start of the data.
    ASSERT_GT(data.size(), 12u) << row;
    // A TrueType file or collection begins with its version tag.
    const bool trueType = std::memcmp(data.data(), "\0\1\0\0", 4) == 0 ||
                          std::memcmp(data.data(), "true", 4) == 0 ||
                          std::memcmp(data.data(), "OTTO", 4) == 0;
    EXPECT_TRUE(trueType) << row;
  }
}

}  // namespace
