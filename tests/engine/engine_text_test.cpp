// Text pages: characters and their boxes, hit testing, text extraction
// and search.
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine_test_util.h"
#include "support/pdf_fixtures.h"

namespace enginetest {
namespace {

// The tests below rely on these indices: "Hello World" is 0 to 10, the line break 11 and 12,
// "hello" 13 to 17, a space 18 and "helloworld" 19 to 28, 29 units in all.
constexpr std::u16string_view kWholeText = u"Hello World\r\nhello helloworld";

class EngineText : public ::testing::Test {
 protected:
  // Each handle is opened from the one before. A failed ASSERT here ends the setup, and the test
  // body is then not run.
  void SetUp() override {
    document_ = LoadFromBytes(fixtures::TextPagePdf());
    ASSERT_TRUE(document_);
    page_.reset(FPDF_LoadPage(document_.get(), 0));
    ASSERT_TRUE(page_);
    text_.reset(FPDFText_LoadPage(page_.get()));
    ASSERT_TRUE(text_);
  }
  FPDF_TEXTPAGE text() const { return text_.get(); }

  // The order matters: members are destroyed in reverse, so the text page closes before its page
  // and the page before the document.
  ScopedDocument document_;
  ScopedPage page_;
  ScopedTextPage text_;
};

struct CharBox {
  // Page coordinates, with y growing upwards, so top is the larger value.
  double left = 0, right = 0, bottom = 0, top = 0;
};

CharBox BoxOf(FPDF_TEXTPAGE text, int index) {
  CharBox box;
  // The engine's order here is left, right, bottom, top, unlike FPDFText_GetRect, which takes
  // left, top, right, bottom. A failure is recorded but does not stop the caller.
  EXPECT_TRUE(FPDFText_GetCharBox(text, index, &box.left, &box.right, &box.bottom, &box.top))
      << "index " << index;
  return box;
}

TEST_F(EngineText, CountsAndReadsCharacters) {
  // The count must match before the loop, which walks the expected text and uses its indices on
  // the page.
  ASSERT_EQ(FPDFText_CountChars(text()), static_cast<int>(kWholeText.size()));
  for (size_t i = 0; i < kWholeText.size(); ++i)
    EXPECT_EQ(FPDFText_GetUnicode(text(), static_cast<int>(i)), kWholeText[i]) << "index " << i;
  EXPECT_EQ(TextOf(text()), kWholeText);
  EXPECT_DOUBLE_EQ(FPDFText_GetFontSize(text(), 0), fixtures::kTextSize);
  // The line break between the lines is made up by the engine.
  EXPECT_FALSE(FPDFText_IsGenerated(text(), 0));
  // Index 11 is the carriage return, which is not in the page's content.
  EXPECT_TRUE(FPDFText_IsGenerated(text(), 11));
}

TEST_F(EngineText, GetTextWritesCountUnitsAndATerminatorOnly) {
  // The filler value shows afterwards which units the engine left alone.
  std::vector<unsigned short> buffer(32, 0xBEEF);
  const int written = FPDFText_GetText(text(), 6, 5, buffer.data());
  // Five characters and the terminator, so units 0 to 5 are written and the filler must begin at
  // unit 6.
  EXPECT_EQ(written, 6);
  EXPECT_EQ(std::u16string(buffer.begin(), buffer.begin() + 5), u"World");
  EXPECT_EQ(buffer[5], 0);
  for (size_t i = 6; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xBEEF) << "unit " << i;

  // Starting in the second line.
  std::fill(buffer.begin(), buffer.end(), 0);
  // The second line starts at 13 and has 16 characters, so the result with the terminator is 17.
  EXPECT_EQ(FPDFText_GetText(text(), 13, 16, buffer.data()), 17);
  EXPECT_EQ(std::u16string(buffer.begin(), buffer.begin() + 16), u"hello helloworld");
}

TEST_F(EngineText, CharacterBoxesLieOnTheirLineInOrder) {
  const double ascent = fixtures::kTextSize;
  const double descent = fixtures::kTextSize * 0.3;
  // A generous limit: the 11 characters may take up to 0.75 of the font size each on average.
  const double line_end = fixtures::kTextX + fixtures::kTextSize * 11 * 0.75;
  // Starts one point left of the text origin, so the first box passes the order check without a
  // special case.
  double previous_right = fixtures::kTextX - 1;
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    // previous_right stays at the "o", so the "W" is compared across the gap.
    if (i == 5) continue;  // the space has an empty box
    const CharBox box = BoxOf(text(), i);
    // Half a point of slack allows neighbouring glyph boxes to overlap slightly.
    EXPECT_GE(box.left, previous_right - 0.5);
    EXPECT_GT(box.right, box.left);
    EXPECT_GT(box.top, box.bottom);
    EXPECT_GE(box.bottom, fixtures::kTextLine1Y - descent);
    EXPECT_LE(box.top, fixtures::kTextLine1Y + ascent);
    EXPECT_LE(box.right, line_end);
    previous_right = box.right;
  }
  // "H" starts at the text origin and stands on the baseline.
  const CharBox h = BoxOf(text(), 0);
  // The box surrounds the drawn shape, which begins a little after the pen position, hence the
  // tolerance of 3; the origin below is the pen position itself and is held to 0.01.
  EXPECT_NEAR(h.left, fixtures::kTextX, 3);
  EXPECT_NEAR(h.bottom, fixtures::kTextLine1Y, 1);
  EXPECT_GT(h.top - h.bottom, fixtures::kTextSize * 0.6);
  double x = 0, y = 0;
  EXPECT_TRUE(FPDFText_GetCharOrigin(text(), 0, &x, &y));
  EXPECT_NEAR(x, fixtures::kTextX, 0.01);
  EXPECT_NEAR(y, fixtures::kTextLine1Y, 0.01);
  // Second line, first character.
  const CharBox second = BoxOf(text(), 13);
  EXPECT_NEAR(second.left, fixtures::kTextX, 3);
  EXPECT_LT(second.top, fixtures::kTextLine2Y + ascent);
  EXPECT_GE(second.bottom, fixtures::kTextLine2Y - descent);

  FS_RECTF loose{};
  EXPECT_TRUE(FPDFText_GetLooseCharBox(text(), 0, &loose));
  // The loose box must reach at least as far left and as high as the tight one; the other two
  // sides are not compared.
  EXPECT_LE(loose.left, h.left + 0.01);
  EXPECT_GE(loose.top, h.top - 0.01);
  FS_MATRIX matrix{};
  EXPECT_TRUE(FPDFText_GetMatrix(text(), 0, &matrix));
  // e and f are the translation part of the matrix, so they repeat the position the text was
  // placed at.
  EXPECT_FLOAT_EQ(matrix.e, static_cast<float>(fixtures::kTextX));
  EXPECT_FLOAT_EQ(matrix.f, static_cast<float>(fixtures::kTextLine1Y));
  // Index 500 is far past the 29 characters. The same variable can serve for all four results
  // because none of them is read again.
  EXPECT_FALSE(FPDFText_GetCharBox(text(), 500, &x, &x, &x, &x));
}

TEST_F(EngineText, CharacterAtTheCentreOfItsBoxIsFound) {
  // First and last letters of words on both lines plus a few inside. Spaces and the line break are
  // left out because they have no drawn box to aim at.
  for (int i : {0, 1, 4, 6, 10, 13, 19, 28}) {
    SCOPED_TRACE(i);
    const CharBox box = BoxOf(text(), i);
    const double x = (box.left + box.right) / 2;
    const double y = (box.bottom + box.top) / 2;
    EXPECT_EQ(FPDFText_GetCharIndexAtPos(text(), x, y, 1, 1), i);
  }
  // -1 means that no character lies within the tolerance; the engine reports an error with a
  // different negative value.
  EXPECT_EQ(FPDFText_GetCharIndexAtPos(text(), 500, 100, 2, 2), -1);
}

TEST_F(EngineText, RectanglesCoverLines) {
  // This call also builds the list that FPDFText_GetRect reads, so it must come first, and each
  // new count replaces the list.
  EXPECT_EQ(FPDFText_CountRects(text(), 0, 11), 1);
  double left = 0, top = 0, right = 0, bottom = 0;
  ASSERT_TRUE(FPDFText_GetRect(text(), 0, &left, &top, &right, &bottom));
  EXPECT_NEAR(left, fixtures::kTextX, 3);
  EXPECT_GT(right, fixtures::kTextX + 100);
  EXPECT_LT(right, fixtures::kTextX + 140);
  EXPECT_GT(top, fixtures::kTextLine1Y + 10);
  EXPECT_LE(bottom, fixtures::kTextLine1Y + 0.5);
  EXPECT_GT(bottom, fixtures::kTextLine1Y - 10);

  // The whole page: one rectangle per line.
  EXPECT_EQ(FPDFText_CountRects(text(), 0, -1), 2);
  ASSERT_TRUE(FPDFText_GetRect(text(), 1, &left, &top, &right, &bottom));
  EXPECT_LT(top, fixtures::kTextLine2Y + fixtures::kTextSize);
  EXPECT_GT(top, fixtures::kTextLine2Y);
  EXPECT_FALSE(FPDFText_GetRect(text(), 2, &left, &top, &right, &bottom));
}

TEST_F(EngineText, BoundedTextTakesWhatTheRectangleHolds) {
  // left, top, right, bottom in page points around the first line.
  const double top = fixtures::kTextLine1Y + 30, bottom = fixtures::kTextLine1Y - 8;
  // A null buffer of length 0 asks only for the number of units needed.
  const int needed = FPDFText_GetBoundedText(text(), 60, top, 300, bottom, nullptr, 0);
  ASSERT_GT(needed, 0);
  // Eight filler units beyond the stated length reveal a write past the end.
  std::vector<unsigned short> buffer(needed + 8, 0xBEEF);
  const int written = FPDFText_GetBoundedText(text(), 60, top, 300, bottom, buffer.data(), needed);
  ASSERT_GT(written, 0);
  ASSERT_LE(written, needed);
  // Trailing zeros are removed before comparing, so the check holds whether or not the result
  // counts a terminator.
  std::u16string got(buffer.begin(), buffer.begin() + written);
  while (!got.empty() && got.back() == u'\0') got.pop_back();
  EXPECT_EQ(got, u"Hello World");
  for (size_t i = needed; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xBEEF) << "unit " << i;

  // A rectangle over empty paper holds nothing.
  EXPECT_EQ(FPDFText_GetBoundedText(text(), 400, 300, 500, 250, nullptr, 0), 0);
}

struct SearchCase {
  const char16_t* what;
  unsigned long flags;
  int hits;
};

TEST_F(EngineText, SearchFlagsChangeTheHits) {
  // With no flags "hello" is found at 0, 13 and 19. Matching case drops "Hello" at 0, whole words
  // drop the start of "helloworld" at 19, and both together leave only 13. "o w" matches across
  // the space in "Hello World".
  const SearchCase cases[] = {
      {u"hello", 0, 3},
      {u"hello", FPDF_MATCHCASE, 2},
      {u"hello", FPDF_MATCHWHOLEWORD, 2},
      {u"hello", FPDF_MATCHCASE | FPDF_MATCHWHOLEWORD, 1},
      {u"HELLO", 0, 3},
      {u"HELLO", FPDF_MATCHCASE, 0},
      {u"world", 0, 2},
      {u"world", FPDF_MATCHWHOLEWORD, 1},
      {u"o w", 0, 1},
      {u"absent", 0, 0},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.what) + " flags " + std::to_string(c.flags));
    EXPECT_EQ(CountHits(text(), c.what, c.flags), c.hits);
  }
}

TEST_F(EngineText, SearchReportsWhereEachHitIs) {
  const std::u16string what = u"hello";
  // The last argument is the starting index and the one before it holds the flags.
  ScopedSearch search(FPDFText_FindStart(text(), Wide(what), 0, 0));
  ASSERT_TRUE(search);
  std::vector<int> starts;
  while (FPDFText_FindNext(search.get())) {
    // The length of the hit in characters, which is that of "hello".
    EXPECT_EQ(FPDFText_GetSchCount(search.get()), 5);
    starts.push_back(FPDFText_GetSchResultIndex(search.get()));
  }
  EXPECT_EQ(starts, (std::vector<int>{0, 13, 19}));

  // From the end backwards, as find-previous does.
  ScopedSearch backwards(FPDFText_FindStart(text(), Wide(what), 0, -1));
  ASSERT_TRUE(backwards);
  std::vector<int> reversed;
  while (FPDFText_FindPrev(backwards.get()))
    reversed.push_back(FPDFText_GetSchResultIndex(backwards.get()));
  EXPECT_EQ(reversed, (std::vector<int>{19, 13, 0}));

  // Starting after the first hit.
  ScopedSearch later(FPDFText_FindStart(text(), Wide(what), 0, 1));
  ASSERT_TRUE(later);
  ASSERT_TRUE(FPDFText_FindNext(later.get()));
  EXPECT_EQ(FPDFText_GetSchResultIndex(later.get()), 13);
}

TEST(EngineTextPages, OffsetMediaBoxKeepsPageCoordinates) {
  ScopedDocument document = LoadFromBytes(fixtures::OffsetMediaBoxPdf());
  ASSERT_TRUE(document);
  ScopedPage page(FPDF_LoadPage(document.get(), 0));
  ASSERT_TRUE(page);
  ScopedTextPage text(FPDFText_LoadPage(page.get()));
  ASSERT_TRUE(text);
  EXPECT_EQ(TextOf(text.get()), fixtures::kOffsetText);
  const CharBox box = BoxOf(text.get(), 0);
  // The box is measured in the page's own coordinates, not from the corner of the media box.
  EXPECT_NEAR(box.left, fixtures::kOffsetTextX, 3);
  EXPECT_NEAR(box.bottom, fixtures::kOffsetTextY, 1);

  // A click on the character's pixel leads back to it.
  int device_x = 0, device_y = 0;
  ASSERT_TRUE(FPDF_PageToDevice(page.get(), 0, 0, 612, 792, 0, (box.left + box.right) / 2,
                                (box.bottom + box.top) / 2, &device_x, &device_y));
  // The page is mapped at one pixel per point and its left edge is at x = 100, so a character
  // centred at 150 falls on pixel 50.
  EXPECT_NEAR(device_x, (box.left + box.right) / 2 - 100, 1);
  double x = 0, y = 0;
  ASSERT_TRUE(FPDF_DeviceToPage(page.get(), 0, 0, 612, 792, 0, device_x, device_y, &x, &y));
  // Whole pixels lose the fraction of a point, so the way back needs a tolerance; 2 covers the
  // rounding.
  EXPECT_EQ(FPDFText_GetCharIndexAtPos(text.get(), x, y, 2, 2), 0);
}

// The engine orders lines as they read on the turned page, so the line
// lower on the unturned page (left once turned) comes first.
TEST(EngineTextPages, RotatedPageReadsInTurnedOrder) {
  ScopedDocument document = LoadFromBytes(fixtures::RotatedPagePdf());
  ASSERT_TRUE(document);
  ScopedPage page(FPDF_LoadPage(document.get(), 0));
  ASSERT_TRUE(page);
  ScopedTextPage text(FPDFText_LoadPage(page.get()));
  ASSERT_TRUE(text);
  const std::u16string all = TextOf(text.get());
  EXPECT_EQ(all, u"hello helloworld\r\nHello World");
  // Boxes stay in unturned page space.
  const size_t capital = all.find(u'H');
  ASSERT_NE(capital, std::u16string::npos);
  const CharBox box = BoxOf(text.get(), static_cast<int>(capital));
  EXPECT_NEAR(box.left, fixtures::kTextX, 3);
  EXPECT_NEAR(box.bottom, fixtures::kTextLine1Y, 1);
  const CharBox first = BoxOf(text.get(), 0);
  // Index 0 is now the "h" of the other line, whose baseline is still given as on the unturned
  // page.
  EXPECT_NEAR(first.bottom, fixtures::kTextLine2Y, 1);
  EXPECT_EQ(CountHits(text.get(), u"hello", FPDF_MATCHCASE | FPDF_MATCHWHOLEWORD), 1);
}

TEST(EngineTextPages, CompressedContentGivesTheSameText) {
  ScopedDocument document = LoadFromBytes(fixtures::CompressedTextPagePdf());
  ASSERT_TRUE(document);
  // The constant is the one the uncompressed page is held to, so the two fixtures must yield
  // identical text, line break included.
  EXPECT_EQ(PageText(document.get(), 0), kWholeText);
}

TEST(EngineTextPages, TextOfEveryPageOfADocument) {
  ScopedDocument document = LoadFromBytes(fixtures::NumberedPagesPdf(12));
  ASSERT_TRUE(document);
  ASSERT_EQ(FPDF_GetPageCount(document.get()), 12);
  for (int i = 0; i < 12; ++i) {
    // Page indices start at 0 but the printed numbers at 1, so index 11 must read "Page 12".
    const std::string expected = "Page " + std::to_string(i + 1);
    EXPECT_EQ(ToUtf8(PageText(document.get(), i)), expected);
  }
}

// A font the file names but does not embed is looked up among the system
// fonts (the engine's font folders map onto the Windows fonts folder).
TEST(EngineTextPages, NonEmbeddedFontFindsTheSystemFace) {
  wchar_t windows[MAX_PATH] = {};
  // The folder is asked for because Windows need not be installed on drive C.
  GetWindowsDirectoryW(windows, MAX_PATH);
  const std::wstring font_file = std::wstring(windows) + L"\\Fonts\\LiberationSerif-Regular.ttf";
  if (GetFileAttributesW(font_file.c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "Liberation Serif is not in the fonts folder";
  // The strings become objects 1 to 5 in order, which the references such as 4 0 R depend on. The
  // font object has no descriptor and so no embedded font program.
  const std::string pdf = fixtures::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /Font << /F1 4 0 R >> "
      ">> /Contents 5 0 R >>",
      "<< /Type /Font /Subtype /TrueType /BaseFont /LiberationSerif /Encoding /WinAnsiEncoding >>",
      fixtures::StreamObject(fixtures::ShowText("Hamburg", 10, 100, 30)),
  });
  ScopedDocument document = LoadFromBytes(pdf);
  ASSERT_TRUE(document);
  ScopedPage page(FPDF_LoadPage(document.get(), 0));
  ASSERT_TRUE(page);
  FPDF_PAGEOBJECT object = FPDFPage_GetObject(page.get(), 0);
  ASSERT_TRUE(object);
  // The text object keeps ownership of this font, so it must not go into a ScopedFont, which would
  // close it.
  FPDF_FONT font = FPDFTextObj_GetFont(object);
  ASSERT_TRUE(font);
  char family[64] = {};
  // The returned length includes the terminator, so only a value above 1 means a name was found.
  ASSERT_GT(FPDFFont_GetFamilyName(font, family, sizeof family), 1u);
  EXPECT_STREQ(family, "Liberation Serif");
  ScopedBitmap bitmap = RenderToEngineBitmap(page.get(), 200, 200);
  ASSERT_TRUE(bitmap);
  // One pixel per point and rows counted from the top put the baseline y = 100 at row 100. Rows 70
  // to 109 leave room for the size of 30 above it and the tail of the "g" below. The count proves
  // that something was drawn, not which shapes.
  EXPECT_GT(CountNonWhite(ViewOf(bitmap.get()), 10, 70, 150, 110), 100);
}

}  // namespace
}  // namespace enginetest
