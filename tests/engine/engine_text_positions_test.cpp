// FPDFText_SetPositions: characters keep the offsets given to them through
// content generation, saving and reloading, and every call that cannot be
// served leaves the plain text in place.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/engine_test_util.h"
#include "fpdf_text_positions.h"
#include "support/pdf_fixtures.h"

namespace enginetest {
namespace {

// Offsets of characters 1..n-1 from character 0, as the text page of the
// reloaded page reports their origins, divided by scale (page units per
// text-space unit).
std::vector<double> OriginOffsets(FPDF_TEXTPAGE text_page, double scale) {
  std::vector<double> offsets;
  double x0 = 0, y = 0;
  int count = FPDFText_CountChars(text_page);
  for (int i = 0; i < count; i++) {
    double x = 0;
    // A character without an origin is left out, so later entries move up and no longer match the
    // character index.
    if (!FPDFText_GetCharOrigin(text_page, i, &x, &y)) continue;
    // Character 0 only sets the base and adds no entry. Origins 72, 90 and 108 with a scale of 18
    // give 1 and 2.
    if (i == 0)
      x0 = x;
    else
      offsets.push_back((x - x0) / scale);
  }
  return offsets;
}

// Requested offsets: the glyph widths at size, with extra after each space.
std::vector<float> SpreadOffsets(FPDF_FONT font, const std::u16string& text, float size,
                                 float extra) {
  std::vector<float> offsets;
  float x = 0;
  // Entry j is where character j + 1 starts, so n characters give n - 1 offsets. Writing j + 1 <
  // size() rather than j < size() - 1 keeps empty text from wrapping around.
  for (size_t j = 0; j + 1 < text.size(); j++) {
    float w = 0;
    FPDFFont_GetGlyphWidth(font, text[j], size, &w);
    // The sum runs on, so the extra after a space shifts every later character too. Widths 10, 5
    // and 10 for "a b" with an extra of 8 give 10 and 23.
    x += w + (text[j] == u' ' ? extra : 0);
    offsets.push_back(x);
  }
  return offsets;
}

struct PositionsCase {
  const char* name;
  // Font size in text space, the same space in which the offsets are requested; the size on the
  // page is size * scale.
  float size;
  double scale;  // the text matrix's scale
  // Chooses between DejaVu Sans loaded from a file as a CID font and the standard Helvetica, which
  // needs no file.
  bool truetype;
};

// Holds no state; it only carries the PositionsCase to the test body.
class TextPositions : public ::testing::TestWithParam<PositionsCase> {};

// Fails loudly when a new engine build lays its text objects out
// differently: the entry then returns 0 here instead of placing anything.
TEST_P(TextPositions, OffsetsSurviveGenerationSaveAndReload) {
  const PositionsCase& c = GetParam();
  std::string font_data;
  // Only the TrueType row reads a file, so the Helvetica rows still run on a machine without the
  // font.
  if (c.truetype &&
      !ReadFileBytes(L"Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSans.ttf", &font_data))
    GTEST_SKIP() << "DejaVu Sans is not installed";
  // 14 characters, three of them spaces and two of those adjacent, so a space that follows a space
  // is covered as well.
  const std::u16string text = u"Wide  gap text";
  // Declared outside the block because the expected positions are worked out from it after the
  // page and font are closed.
  std::vector<float> requested;
  ScopedDocument document(FPDF_CreateNewDocument());
  ASSERT_TRUE(document);
  {
    ScopedPage page(FPDFPage_New(document.get(), 0, 612, 792));
    ScopedFont font(
        c.truetype ? FPDFText_LoadFont(
                         document.get(), reinterpret_cast<const unsigned char*>(font_data.data()),
                         static_cast<unsigned int>(font_data.size()), FPDF_FONT_TRUETYPE, 1)
                   : FPDFText_LoadStandardFont(document.get(), "Helvetica"));
    ASSERT_TRUE(page && font);
    // An untouched neighbour, to show generation keeps it where it was.
    FPDF_PAGEOBJECT other = FPDFPageObj_CreateTextObj(document.get(), font.get(), 12);
    ASSERT_TRUE(FPDFText_SetText(other, Wide(u"Other line")));
    // Baseline 500 keeps this line out of the y = 700 filter further down.
    FPDFPageObj_Transform(other, 1, 0, 0, 1, 72, 500);
    // Inserting hands the object to the page, which is why the raw pointer has no owner here.
    FPDFPage_InsertObject(page.get(), other);

    FPDF_PAGEOBJECT object = FPDFPageObj_CreateTextObj(document.get(), font.get(), c.size);
    ASSERT_TRUE(object);
    // The matrix scales text space and then moves its origin to (72, 700), so an offset o lands at
    // 72 + o * scale.
    FPDFPageObj_Transform(object, c.scale, 0, 0, c.scale, 72, 700);
    FPDFPage_InsertObject(page.get(), object);
    // The text has to be set before the positions, because their number is checked against the
    // characters already in the object.
    ASSERT_TRUE(FPDFText_SetText(object, Wide(text)));
    // Each space gets 0.4 of the font size on top: 9.6 at size 24, or 0.4 at size 1, which the
    // scale of 18 turns into 7.2 points on the page.
    requested = SpreadOffsets(font.get(), text, c.size, c.size * 0.4f);
    ASSERT_TRUE(FPDFText_SetPositions(object, requested.data(), int(requested.size())))
        << "the engine's text objects are no longer laid out as FPDFText_SetPositions expects";
    // Writes the changed objects into the page's content stream; without this the save would not
    // contain them.
    ASSERT_TRUE(FPDFPage_GenerateContent(page.get()));
  }
  ScopedDocument reloaded = SaveAndReload(document.get());
  ASSERT_TRUE(reloaded);
  ScopedPage page(FPDF_LoadPage(reloaded.get(), 0));
  ASSERT_TRUE(page);
  ScopedTextPage text_page(FPDFText_LoadPage(page.get()));
  ASSERT_TRUE(text_page);
  std::u16string all = TextOf(text_page.get());
  // Checks only that the neighbour's text is still there, not where it stands.
  EXPECT_NE(all.find(u"Other line"), std::u16string::npos) << ToUtf8(all);

  // The edited object's characters: those on its baseline.
  int count = FPDFText_CountChars(text_page.get());
  std::vector<double> xs;
  for (int i = 0; i < count; i++) {
    double x = 0, y = 0;
    // Spaces are left out here and in expected, because a text page can also contain spaces the
    // engine made up for gaps, and those would upset the pairing.
    if (FPDFText_GetCharOrigin(text_page.get(), i, &x, &y) && std::fabs(y - 700) < 0.01 &&
        FPDFText_GetUnicode(text_page.get(), i) != u' ')
      xs.push_back(x);
  }
  std::vector<double> expected;
  // requested[j] belongs to character j + 1, so that is the character tested for being a space. An
  // offset of 2 at scale 18 is expected at 72 + 36 = 108.
  for (size_t j = 0; j + 1 < text.size(); j++)
    if (text[j + 1] != u' ') expected.push_back(72 + requested[j] * c.scale);
  // 11 characters are not spaces; the leading W has no offset of its own, which leaves 10 expected
  // values. This must hold before the loop indexes xs.
  ASSERT_EQ(xs.size(), expected.size() + 1);
  EXPECT_NEAR(xs[0], 72, 0.001);
  for (size_t k = 0; k < expected.size(); k++) EXPECT_NEAR(xs[k + 1], expected[k], 0.001) << k;
}

// The middle row moves the size from the font into the matrix, so offsets wrongly taken as page
// units would miss by a factor of 18.
INSTANTIATE_TEST_SUITE_P(Fonts, TextPositions,
                         ::testing::Values(PositionsCase{"Helvetica", 24, 1, false},
                                           PositionsCase{"OneUnitFontScaledMatrix", 1, 18, false},
                                           PositionsCase{"CidTrueType", 20, 1, true}),
                         [](const ::testing::TestParamInfo<PositionsCase>& info) {
                           // The name becomes part of the test's name, so it must be unique and
                           // made of letters, digits or underscores.
                           return info.param.name;
                         });

// Origins of the characters whose baseline is at y.
std::vector<double> OriginsOnLine(FPDF_TEXTPAGE text_page, double y_line) {
  std::vector<double> xs;
  for (int i = 0; i < FPDFText_CountChars(text_page); i++) {
    double x = 0, y = 0;
    // The comparison with a space also drops control characters, such as the line break the engine
    // puts between lines.
    if (FPDFText_GetCharOrigin(text_page, i, &x, &y) && std::fabs(y - y_line) < 0.01 &&
        FPDFText_GetUnicode(text_page, i) > u' ')
      xs.push_back(x);
  }
  return xs;
}

// A page read from a file: the edited object had character spacing, the
// other one keeps its TJ kerning, character and word spacing and scaling.
TEST(TextPositionsInAFile, EditedObjectMovesAndTheOthersStay) {
  // In the second line -400 widens the gap by 0.4 * 16 * 0.9 = 5.76 points and 250 narrows it by
  // 3.6, as Tz scales the adjustments to 90 percent. Losing any of these settings would move later
  // characters.
  const std::string content =
      "BT /F1 20 Tf 2 Tc 72 700 Td (Label) Tj ET\n"
      "BT /F1 16 Tf 1.5 Tc 3 Tw 90 Tz 72 600 Td [(Ke) -400 (rned) 250 ( words)] TJ ET\n";
  ScopedDocument document = LoadFromBytes(fixtures::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> "
      ">> /Contents 5 0 R >>",
      fixtures::HelveticaFontObject(),
      fixtures::StreamObject(content),
  }));
  ASSERT_TRUE(document);
  std::vector<double> other_before;
  // Three offsets for the four characters of "Edit".
  const std::vector<float> requested = {15, 30, 45};
  {
    ScopedPage page(FPDF_LoadPage(document.get(), 0));
    ASSERT_TRUE(page);
    ScopedTextPage text_page(FPDFText_LoadPage(page.get()));
    // Must be read before the edit, as it is the reference for the line that should stay put.
    other_before = OriginsOnLine(text_page.get(), 600);
    // "Kerned words" has 12 characters, and the space is not counted.
    ASSERT_EQ(other_before.size(), 11u);
    // Objects come in content order, so index 0 is the "Label" line.
    FPDF_PAGEOBJECT object = FPDFPage_GetObject(page.get(), 0);
    ASSERT_EQ(FPDFPageObj_GetType(object), FPDF_PAGEOBJ_TEXT);
    ASSERT_TRUE(FPDFText_SetText(object, Wide(u"Edit")));
    ASSERT_TRUE(FPDFText_SetPositions(object, requested.data(), 3));
    ASSERT_TRUE(FPDFPage_GenerateContent(page.get()));
  }
  ScopedDocument reloaded = SaveAndReload(document.get());
  ASSERT_TRUE(reloaded);
  ScopedPage page(FPDF_LoadPage(reloaded.get(), 0));
  ScopedTextPage text_page(FPDFText_LoadPage(page.get()));
  std::vector<double> edited = OriginsOnLine(text_page.get(), 700);
  ASSERT_EQ(edited.size(), 4u);
  // There is no scaling matrix, so text units equal points. Character spacing of 2 still acting on
  // top of the offsets would show as 17 instead of 15.
  for (size_t j = 0; j < 3; j++) EXPECT_NEAR(edited[j + 1] - edited[0], requested[j], 0.001) << j;
  std::vector<double> other_after = OriginsOnLine(text_page.get(), 600);
  ASSERT_EQ(other_after.size(), other_before.size());
  for (size_t k = 0; k < other_after.size(); k++)
    EXPECT_NEAR(other_after[k], other_before[k], 0.001) << k;
}

TEST(TextPositionsRefusals, BadCallsLeaveThePlainText) {
  ScopedDocument document(FPDF_CreateNewDocument());
  ASSERT_TRUE(document);
  ScopedPage page(FPDFPage_New(document.get(), 0, 612, 792));
  FPDF_PAGEOBJECT object = FPDFPageObj_NewTextObj(document.get(), "Helvetica", 20);
  ASSERT_TRUE(page && object);
  FPDFPage_InsertObject(page.get(), object);
  // With three characters the only fitting count is 2, so each call below is wrong in just one
  // respect.
  ASSERT_TRUE(FPDFText_SetText(object, Wide(u"abc")));
  FPDF_PAGEOBJECT path = FPDFPageObj_CreateNewRect(10, 10, 20, 20);
  FPDFPage_InsertObject(page.get(), path);
  const float two[] = {30, 60};
  const float three[] = {30, 60, 90};
  // The invalid number comes second, so a call that placed characters before checking all its
  // values would be caught by the offsets below.
  const float bad[] = {30, NAN};
  EXPECT_FALSE(FPDFText_SetPositions(nullptr, two, 2));
  EXPECT_FALSE(FPDFText_SetPositions(object, nullptr, 2));
  EXPECT_FALSE(FPDFText_SetPositions(object, two, 0));
  EXPECT_FALSE(FPDFText_SetPositions(object, three, 3));  // not n - 1
  EXPECT_FALSE(FPDFText_SetPositions(object, bad, 2));
  EXPECT_FALSE(FPDFText_SetPositions(path, two, 2));
  // Content is generated after the refused calls, so anything they had changed would reach the
  // saved file.
  ASSERT_TRUE(FPDFPage_GenerateContent(page.get()));
  ScopedDocument reloaded = SaveAndReload(document.get());
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(ToUtf8(PageText(reloaded.get(), 0)), "abc");
  ScopedPage again(FPDF_LoadPage(reloaded.get(), 0));
  ScopedTextPage text_page(FPDFText_LoadPage(again.get()));
  // The object has no matrix of its own, hence the scale of 1.
  std::vector<double> offsets = OriginOffsets(text_page.get(), 1);
  float a = 0, b = 0;
  ScopedFont font(FPDFText_LoadStandardFont(document.get(), "Helvetica"));
  FPDFFont_GetGlyphWidth(font.get(), 'a', 20, &a);
  FPDFFont_GetGlyphWidth(font.get(), 'b', 20, &b);
  ASSERT_EQ(offsets.size(), 2u);
  // In plain text b starts after a, and c after both. Helvetica's a and b are each 0.556 of the
  // size, giving about 11.12 and 22.24, well away from the refused 30 and 60.
  EXPECT_NEAR(offsets[0], a, 0.01);
  EXPECT_NEAR(offsets[1], a + b, 0.01);
}

}  // namespace
}  // namespace enginetest
