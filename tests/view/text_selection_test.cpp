/*
 * Exercises text selection on PDFium text pages, from hit testing through mouse input and copied
 * text to the painted highlight and the pointer shape. A typical test shows a generated PDF, gets
 * the client point of a character index from the fixture, passes it to a selection function and
 * reads back g_app.selection or GetSelectedText. That global record serves both panes: it holds a
 * pane number, two inclusive character indices and two flags. A drag runs as press, moves,
 * release, and the record carries its state between those calls. Tests that need a selection
 * without mouse handling write the record directly, before calling the function they check.
 */
#include "view/text_selection.h"

#include <windows.h>
#include <objidl.h>

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/app_state.h"
#include "fpdf_text.h"
#include "view/reading_fixture.h"
#include "support/pdf_fixtures.h"
#include "support/test_canvas.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"

namespace {

using reading_test::ReadingTest;

// "Hello World" then "hello helloworld" (fixtures::TextPagePdf).
constexpr int kHelloStart = 0;  // H of "Hello"
// "Hello " fills indices 0 to 5, so "World" runs from 6 to 10 and the first line has 11
// characters.
constexpr int kWorldStart = 6;  // W of "World"

// Words joined by the four extra word characters, and punctuation.
// WinAnsi 0x92 is the right single quotation mark U+2019.
const std::string kWordLine = "don\x92t re-use snake_case, x.y 42nd";
// One WinAnsi byte gives one UTF-16 unit here, so an index means the same character in both
// strings; the last one is 32. In the narrow literal the escape \x92 ends at the 't' because 't'
// is no hex digit. A letter from a to f in that place would be taken into the escape.
constexpr wchar_t kWordText[] = L"don\u2019t re-use snake_case, x.y 42nd";

std::string WordPagePdf() {
  return reading_test::PagesPdf({fixtures::ShowText(kWordLine, 72, 700, 24)});
}

// "Flat" written left to right at (72, 700) and "Up" written bottom to top
// at (300, 300).
std::string VerticalTextPdf() {
  // The text matrix 0 1 -1 0 300 300 sends the text's own x axis to the page's upward y axis,
  // which turns the glyphs and the writing direction together. The horizontal "Flat" on the same
  // page lets a test tell the direction of a character from the rotation of the page.
  return reading_test::PagesPdf(
      {fixtures::ShowText("Flat", 72, 700, 24) + "BT /F1 24 Tf 0 1 -1 0 300 300 Tm (Up) Tj ET\n"});
}

// Includes the characters the text page generates itself, such as the line break between two
// lines, so the count can exceed the number of characters drawn.
int CharCount(int pane) { return FPDFText_CountChars(g_app.panes[pane].textPage); }

// The cleared indices are -1 because 0 is a valid character. EXPECT rather than ASSERT lets one
// run report all the fields that differ.
void ExpectNoSelection() {
  const TextSelection& s = g_app.selection;
  EXPECT_FALSE(s.active);
  EXPECT_FALSE(s.selecting);
  EXPECT_EQ(s.pane, -1);
  EXPECT_EQ(s.anchorChar, -1);
  EXPECT_EQ(s.caretChar, -1);
}

// --- Character under a point -------------------------------------------------

class CharacterHitTest : public ReadingTest {};

// The bound 11 takes in the space at index 5, which has to be hit like a letter. The margin point
// proves that a miss gives -1 and not the nearest character.
TEST_F(CharacterHitTest, FindsEachCharacterUnderItsCentre) {
  Show(fixtures::TextPagePdf());
  for (int i = 0; i < 11; ++i) {
    const POINT p = CharPoint(0, i);
    EXPECT_EQ(CharIndexAtClientPoint(0, p.x, p.y), i) << "character " << i;
  }
  const POINT margin = MarginPoint(0);
  EXPECT_EQ(CharIndexAtClientPoint(0, margin.x, margin.y), -1);
}

TEST_F(CharacterHitTest, WithoutAPageOrTextPageThereIsNoCharacter) {
  EXPECT_EQ(CharIndexAtClientPoint(0, 100, 100), -1);
  Show(fixtures::TextPagePdf());
  const POINT p = CharPoint(0, 0);
  // Closing the text page leaves a dangling handle, so the pointer is set to null before the next
  // hit test.
  FPDFText_ClosePage(g_app.panes[0].textPage);
  g_app.panes[0].textPage = nullptr;
  EXPECT_EQ(CharIndexAtClientPoint(0, p.x, p.y), -1);
  EXPECT_EQ(CharIndexAtClientPoint(1, p.x, p.y), -1);
}

// The engine takes the tolerance as the width of a band around each
// character box, so 6 pixels reach 3 pixels beyond the box.
TEST_F(CharacterHitTest, ToleranceIsSixScreenPixels) {
  Show(fixtures::TextPagePdf());
  // Nothing follows the 'd' of "World" on its line.
  const int last = 10;
  // PDFium returns the box in the order left, right, bottom, top, in page units with y growing
  // upwards. The call is an ASSERT because the points below have no meaning without a box.
  double left = 0, right = 0, bottom = 0, top = 0;
  ASSERT_TRUE(FPDFText_GetCharBox(g_app.panes[0].textPage, last, &left, &right, &bottom, &top));
  // Dividing by the zoom turns screen pixels into page units, so the distances hold at whatever
  // zoom the page is shown: at zoom 2, 5 pixels are 2.5 units. The 1.5 pixel point lies within the
  // 3 pixel reach. The 5 pixel point lies outside it but within 6, so it would be hit if the
  // tolerance applied in full on both sides.
  const double zoom = g_app.panes[0].zoom;
  const double midY = (bottom + top) / 2;
  const POINT close = ClientPointOf(0, right + 1.5 / zoom, midY);
  const POINT distant = ClientPointOf(0, right + 5 / zoom, midY);
  EXPECT_EQ(CharIndexAtClientPoint(0, close.x, close.y), last);
  EXPECT_EQ(CharIndexAtClientPoint(0, distant.x, distant.y), -1);
}

// The pane's rectangle, the page box's corner and every total rotation go
// into the mapping: pane 1 of Independent Pages starts right of the
// divider, and the page's media box does not start at 0,0.
TEST_F(CharacterHitTest, HonoursPaneOffsetMediaBoxAndRotation) {
  // The mode is set before Show so that the document is laid out with two panes from the start.
  g_app.viewMode = ViewIndependentPages;
  Show(fixtures::OffsetMediaBoxPdf());
  GoToPage(1, 0, 0);
  ASSERT_NE(g_app.panes[1].textPage, nullptr);
  RECT rect;
  GetPaneRect(&rect, 1);
  // A large offset makes the test meaningful: a mapping that left out the pane's corner would miss
  // the characters by hundreds of pixels.
  ASSERT_GT(rect.left, 400);
  for (int rotation = 0; rotation < 4; ++rotation) {
    // The rotation counts quarter turns from 0 to 3. Relayout has to follow the change and come
    // before CharPoint, because the same character then lies at another client point.
    g_app.panes[1].viewRotation = rotation;
    Relayout(1);
    for (int i = 0; i < 6; ++i) {
      const POINT p = CharPoint(1, i);
      EXPECT_EQ(CharIndexAtClientPoint(1, p.x, p.y), i) << "rotation " << rotation;
    }
  }
}

// --- Drag selection -------------------------------------------------------------

class DragSelection : public ReadingTest {
 protected:
  // The base set-up comes first, so that Show works on the state it prepares.
  void SetUp() override {
    ReadingTest::SetUp();
    Show(fixtures::TextPagePdf());
  }
};

// A press sets selecting but leaves active false. With no move to another character there is
// nothing to keep, and the release puts the whole record back to its cleared state.
TEST_F(DragSelection, AClickWithoutMovementSelectsNothing) {
  const POINT p = CharPoint(0, 2);
  ASSERT_TRUE(OnSelectionMouseDown(0, p.x, p.y, MK_LBUTTON));
  EXPECT_TRUE(g_app.selection.selecting);
  EXPECT_FALSE(g_app.selection.active);
  EXPECT_TRUE(OnSelectionMouseUp());
  ExpectNoSelection();
  EXPECT_TRUE(GetSelectedText().empty());
}

// Both ends belong to the selection: anchor 0 and caret 4 give five characters, not four.
TEST_F(DragSelection, DragAcrossCharactersSelectsBothEnds) {
  Drag(0, CharPoint(0, kHelloStart), CharPoint(0, 4));
  EXPECT_TRUE(g_app.selection.active);
  EXPECT_FALSE(g_app.selection.selecting);
  EXPECT_EQ(g_app.selection.pane, 0);
  EXPECT_EQ(g_app.selection.anchorChar, 0);
  EXPECT_EQ(g_app.selection.caretChar, 4);
  EXPECT_EQ(GetSelectedText(), L"Hello");
}

// The record keeps the direction of the drag, so the anchor may be greater than the caret. Code
// that reads the range has to order the two ends first, as GetSelectedText must do here to return
// "Hello" from 4 and 0.
TEST_F(DragSelection, ABackwardDragSelectsTheSameCharacters) {
  Drag(0, CharPoint(0, 4), CharPoint(0, kHelloStart));
  EXPECT_EQ(g_app.selection.anchorChar, 4);
  EXPECT_EQ(g_app.selection.caretChar, 0);
  EXPECT_EQ(GetSelectedText(), L"Hello");
}

// A press off the text starts a drag with the anchor still at -1, and the first move that hits a
// character supplies it. Here the anchor becomes 2 and the caret 6, which covers 'l', 'l', 'o',
// the space and 'W'.
TEST_F(DragSelection, FromTheMarginItAnchorsAtTheFirstCharacterReached) {
  const POINT margin = MarginPoint(0);
  ASSERT_TRUE(OnSelectionMouseDown(0, margin.x, margin.y, MK_LBUTTON));
  EXPECT_EQ(g_app.selection.anchorChar, -1);
  const POINT first = CharPoint(0, 2);
  EXPECT_TRUE(OnSelectionMouseMove(first.x, first.y));
  EXPECT_EQ(g_app.selection.anchorChar, 2);
  const POINT second = CharPoint(0, kWorldStart);
  EXPECT_TRUE(OnSelectionMouseMove(second.x, second.y));
  EXPECT_TRUE(OnSelectionMouseUp());
  EXPECT_TRUE(g_app.selection.active);
  EXPECT_EQ(GetSelectedText(), L"llo W");
}

TEST_F(DragSelection, ReleasingBeforeAnyCharacterWasReachedSelectsNothing) {
  const POINT margin = MarginPoint(0);
  ASSERT_TRUE(OnSelectionMouseDown(0, margin.x, margin.y, MK_LBUTTON));
  const POINT other = ClientPointOf(0, 550, 100);
  // The move reports false because it hit no character. The anchor is therefore still -1 at the
  // release, which must clear the record rather than keep a range with an invalid end.
  EXPECT_FALSE(OnSelectionMouseMove(other.x, other.y));
  EXPECT_TRUE(OnSelectionMouseUp());
  ExpectNoSelection();
}

// Coming back makes anchor and caret equal again, both 3. The release treats that like a click,
// even though the selection was active in between.
TEST_F(DragSelection, DraggingAwayAndBackToTheStartSelectsNothing) {
  const POINT start = CharPoint(0, 3);
  const POINT away = CharPoint(0, 8);
  ASSERT_TRUE(OnSelectionMouseDown(0, start.x, start.y, MK_LBUTTON));
  EXPECT_TRUE(OnSelectionMouseMove(away.x, away.y));
  EXPECT_TRUE(g_app.selection.active);
  EXPECT_TRUE(OnSelectionMouseMove(start.x, start.y));
  OnSelectionMouseUp();
  ExpectNoSelection();
}

// A move that hits no character returns false and leaves the caret at 3, so the release keeps
// characters 0 to 3 instead of dropping the selection.
TEST_F(DragSelection, APointerBetweenCharactersKeepsTheLastEnd) {
  const POINT start = CharPoint(0, 0);
  const POINT end = CharPoint(0, 3);
  const POINT margin = MarginPoint(0);
  ASSERT_TRUE(OnSelectionMouseDown(0, start.x, start.y, MK_LBUTTON));
  OnSelectionMouseMove(end.x, end.y);
  EXPECT_FALSE(OnSelectionMouseMove(margin.x, margin.y));
  OnSelectionMouseUp();
  EXPECT_EQ(GetSelectedText(), L"Hell");
}

TEST_F(DragSelection, MovesWithoutADragChangeNothing) {
  const POINT p = CharPoint(0, 3);
  EXPECT_FALSE(OnSelectionMouseMove(p.x, p.y));
  EXPECT_FALSE(OnSelectionMouseUp());
  ExpectNoSelection();
}

TEST_F(DragSelection, ShiftPressLeavesTheSelectionToThePan) {
  SelectAllOnPage(0);
  // This has to be a copy: a reference to the global record would compare it with itself further
  // down.
  const TextSelection before = g_app.selection;
  const POINT p = CharPoint(0, 3);
  // With MK_SHIFT set the press is declined before the old selection is cleared, so a pan can
  // start without losing it.
  EXPECT_FALSE(OnSelectionMouseDown(0, p.x, p.y, MK_LBUTTON | MK_SHIFT));
  EXPECT_TRUE(g_app.selection.active);
  EXPECT_FALSE(g_app.selection.selecting);
  EXPECT_EQ(g_app.selection.anchorChar, before.anchorChar);
  EXPECT_EQ(g_app.selection.caretChar, before.caretChar);
}

// The old selection goes at the press, not at the release. The anchor of the new drag is already
// set while active is still false.
TEST_F(DragSelection, ANewPressClearsTheSelectionAndStartsAnother) {
  SelectAllOnPage(0);
  const POINT p = CharPoint(0, kWorldStart);
  ASSERT_TRUE(OnSelectionMouseDown(0, p.x, p.y, MK_LBUTTON));
  EXPECT_FALSE(g_app.selection.active);
  EXPECT_TRUE(g_app.selection.selecting);
  EXPECT_EQ(g_app.selection.anchorChar, kWorldStart);
}

TEST_F(DragSelection, APressOnAPaneWithoutAPageClearsTheSelectionAndStartsNoDrag) {
  g_app.viewMode = ViewIndependentPages;
  // The set-up has already shown the document in the earlier mode, so the panes are laid out again
  // before the rectangle of pane 1 is read.
  Relayout(0);
  SelectAllOnPage(0);
  RECT rect;
  GetPaneRect(&rect, 1);
  // The press returns true although no drag begins: selecting stays false, as the check of the
  // cleared record shows.
  EXPECT_TRUE(OnSelectionMouseDown(1, rect.left + 50, rect.top + 50, MK_LBUTTON));
  ExpectNoSelection();
}

// Clearing in the middle of a drag also resets selecting. Without that, the next move would extend
// a selection whose anchor is gone.
TEST_F(DragSelection, AClearedDragIsNotExtendedAfterwards) {
  const POINT start = CharPoint(0, 0);
  const POINT end = CharPoint(0, 4);
  ASSERT_TRUE(OnSelectionMouseDown(0, start.x, start.y, MK_LBUTTON));
  ClearTextSelection();
  EXPECT_FALSE(OnSelectionMouseMove(end.x, end.y));
  EXPECT_FALSE(OnSelectionMouseUp());
  ExpectNoSelection();
}

// Both panes show page 0, so the same indices exist in each, and the pane number in the record
// tells which text page they refer to.
TEST_F(DragSelection, TheSelectionFollowsThePaneItWasMadeIn) {
  g_app.viewMode = ViewIndependentPages;
  Relayout(0);
  GoToPage(1, 0, 0);
  ASSERT_NE(g_app.panes[1].textPage, nullptr);
  Drag(1, CharPoint(1, kWorldStart), CharPoint(1, 10));
  EXPECT_EQ(g_app.selection.pane, 1);
  EXPECT_EQ(GetSelectedText(), L"World");
}

// --- Double-click word rules --------------------------------------------------------

struct WordCase {
  // Becomes the suffix of the test's name, so it has to be unique in the list and made of letters
  // and digits, as GoogleTest requires.
  const char* name;
  int clicked;              // character index in kWordText
  const wchar_t* selected;  // null: nothing
};

// ReadingTest is already a GoogleTest fixture, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second ::testing::Test base.
class DoubleClickWord : public ReadingTest, public ::testing::WithParamInterface<WordCase> {};

TEST_P(DoubleClickWord, SelectsTheRunOfWordCharacters) {
  Show(WordPagePdf());
  // The table gives positions in kWordText, so the page's text must match it exactly before an
  // index from the table can be used. The ASSERT on the hit test below likewise separates a wrong
  // point from a wrong word rule.
  ASSERT_EQ(PageText(0, 0, CharCount(0)), kWordText);
  const WordCase& c = GetParam();
  const POINT p = CharPoint(0, c.clicked);
  ASSERT_EQ(CharIndexAtClientPoint(0, p.x, p.y), c.clicked);
  const bool selected = OnSelectionDoubleClick(p.x, p.y);
  if (!c.selected) {
    EXPECT_FALSE(selected);
    ExpectNoSelection();
    return;
  }
  EXPECT_TRUE(selected);
  EXPECT_TRUE(g_app.selection.active);
  // The word is complete at once and no drag is left open. That is why the release below returns
  // false and does not clear the selection as it would after a plain click.
  EXPECT_FALSE(g_app.selection.selecting);
  EXPECT_EQ(GetSelectedText(), c.selected);
  // The release that follows the double-click keeps the word.
  EXPECT_FALSE(OnSelectionMouseUp());
  EXPECT_EQ(GetSelectedText(), c.selected);
}

// "don’t re-use snake_case, x.y 42nd": the apostrophe is 3, the hyphen 8, the
// low line 18, the comma 23, the full stop 26, the '4' 29.
INSTANTIATE_TEST_SUITE_P(
    Rules, DoubleClickWord,
    ::testing::Values(
        WordCase{"FirstLetter", 0, L"don\u2019t"}, WordCase{"RightQuotationMark", 3, L"don\u2019t"},
        WordCase{"LastLetter", 4, L"don\u2019t"}, WordCase{"Space", 5, nullptr},
        WordCase{"HyphenatedWord", 6, L"re-use"}, WordCase{"Hyphen", 8, L"re-use"},
        WordCase{"LowLine", 18, L"snake_case"}, WordCase{"AfterLowLine", 20, L"snake_case"},
        WordCase{"Comma", 23, nullptr}, WordCase{"LetterBeforeFullStop", 25, L"x"},
        WordCase{"FullStop", 26, nullptr}, WordCase{"LetterAfterFullStop", 27, L"y"},
        WordCase{"DigitsAndLetters", 29, L"42nd"}, WordCase{"LastCharacter", 32, L"42nd"}),
    [](const ::testing::TestParamInfo<WordCase>& info) { return std::string(info.param.name); });

TEST_F(ReadingTest, DoubleClickOverNoCharacterOrNoPaneSelectsNothing) {
  Show(WordPagePdf());
  const POINT margin = MarginPoint(0);
  EXPECT_FALSE(OnSelectionDoubleClick(margin.x, margin.y));
  g_app.bookmarksVisible = true;  // a left panel: x 10 lies over it
  EXPECT_FALSE(OnSelectionDoubleClick(10, margin.y));
  ExpectNoSelection();
}

// PDFium marks a hyphen at a line end with U+FFFE, and GetSelectedText has to turn that into '-'.
// The two lines join as "informa-tion", with no line break between the parts.
TEST_F(ReadingTest, ALineEndHyphenIsCopiedAsAHyphen) {
  Show(fixtures::HyphenatedLinesPdf());
  const int count = CharCount(0);
  // The engine's own text of the page carries U+FFFE.
  std::vector<unsigned short> units(static_cast<size_t>(count) + 1, 0);
  // FPDFText_GetText writes a terminating zero after the characters, hence the buffer of count + 1
  // units.
  FPDFText_GetText(g_app.panes[0].textPage, 0, count, units.data());
  // Makes sure the fixture really produces the marker; without it the comparison of the copied
  // text would prove nothing about the conversion.
  ASSERT_NE(std::find(units.begin(), units.end(), 0xFFFE), units.end());
  g_app.selection.active = true;
  g_app.selection.pane = 0;
  g_app.selection.anchorChar = 0;
  g_app.selection.caretChar = count - 1;
  const std::wstring text = GetSelectedText();
  EXPECT_EQ(text, L"informa-tion");
  g_app.selection = TextSelection();
}

struct CodeCase {
  unsigned int code;
  bool word;
};

// The rule depends on the character code alone, so these cases need no document and use the plain
// parameter fixture.
class WordCharacterCode : public ::testing::TestWithParam<CodeCase> {};

// The four marks are the apostrophe U+0027, the hyphen U+002D, the low line U+005F and the right
// quotation mark U+2019. The left quotation mark U+2018 is not one of them, so an opening quote
// stays outside the word it precedes.
TEST_P(WordCharacterCode, LettersDigitsAndFourMarks) {
  EXPECT_EQ(IsWordCharacterCode(GetParam().code), GetParam().word)
      << "U+" << std::hex << GetParam().code;
}

INSTANTIATE_TEST_SUITE_P(
    Codes, WordCharacterCode,
    ::testing::Values(CodeCase{'a', true}, CodeCase{'Z', true}, CodeCase{'0', true},
                      CodeCase{'9', true}, CodeCase{0x00E9, true} /* é */,
                      CodeCase{0x0416, true} /* Cyrillic Zhe */, CodeCase{0x4E2D, true} /* CJK */,
                      CodeCase{0x0027, true}, CodeCase{0x002D, true}, CodeCase{0x005F, true},
                      CodeCase{0x2019, true}, CodeCase{' ', false}, CodeCase{'.', false},
                      CodeCase{',', false}, CodeCase{'!', false}, CodeCase{'@', false},
                      CodeCase{'\t', false}, CodeCase{'\r', false}, CodeCase{0x2018, false},
                      CodeCase{0x201C, false}, CodeCase{0x2014, false} /* em dash */,
                      CodeCase{0x00A0, false} /* no-break space */, CodeCase{0, false}),
    [](const ::testing::TestParamInfo<CodeCase>& info) {
      // Padding to four hex digits gives names such as U0061 for 'a', and keeps the digit '0'
      // (U0030) apart from code 0 (U0000). Even eight hex digits with the 'U' and the terminator
      // need 10 of the 16 bytes.
      char name[16];
      std::snprintf(name, sizeof name, "U%04X", info.param.code);
      return std::string(name);
    });

// The arguments are pane, character count and index. Valid indices run from 0 to n - 1, so a
// search for the ends of a word can step to -1 or n and stop there without a check of its own.
TEST_F(ReadingTest, IsWordCharAtIsFalseOutsideThePage) {
  Show(WordPagePdf());
  const int n = CharCount(0);
  EXPECT_TRUE(IsWordCharAt(0, n, 0));
  EXPECT_FALSE(IsWordCharAt(0, n, -1));
  EXPECT_FALSE(IsWordCharAt(0, n, n));
  EXPECT_FALSE(IsWordCharAt(1, n, 0));  // pane 1 has no text page
}

// --- Select All, clearing, selected text ------------------------------------------

TEST_F(ReadingTest, SelectAllSelectsEveryCharacterOfThePage) {
  Show(fixtures::TextPagePdf());
  SelectAllOnPage(0);
  EXPECT_TRUE(g_app.selection.active);
  EXPECT_EQ(g_app.selection.pane, 0);
  EXPECT_EQ(g_app.selection.anchorChar, 0);
  EXPECT_EQ(g_app.selection.caretChar, CharCount(0) - 1);
  // The text page puts a line break between the two lines.
  EXPECT_EQ(GetSelectedText(), L"Hello World\r\nhello helloworld");
}

TEST_F(ReadingTest, SelectAllOnAPageWithoutTextKeepsTheSelectionOfTheOtherPane) {
  g_app.viewMode = ViewIndependentPages;
  Show(reading_test::PagesPdf({fixtures::ShowText("Hello", 72, 700, 24), ""}));
  GoToPage(1, 1, 0);
  ASSERT_EQ(g_app.panes[1].currentPage, 1);
  ASSERT_EQ(CharCount(1), 0);
  // Pane 0 is selected first so that the call for the empty pane 1 has something to destroy. With
  // a count of 0 there is no last character to put the caret on, and the old selection has to stay
  // whole.
  SelectAllOnPage(0);
  SelectAllOnPage(1);
  EXPECT_TRUE(g_app.selection.active);
  EXPECT_EQ(g_app.selection.pane, 0);
  EXPECT_EQ(GetSelectedText(), L"Hello");
  // A pane without a text page changes nothing either.
  FPDFText_ClosePage(g_app.panes[1].textPage);
  g_app.panes[1].textPage = nullptr;
  SelectAllOnPage(1);
  EXPECT_EQ(g_app.selection.pane, 0);
}

TEST_F(ReadingTest, ClearTextSelectionForgetsEveryField) {
  Show(fixtures::TextPagePdf());
  SelectAllOnPage(0);
  ClearTextSelection();
  ExpectNoSelection();
  EXPECT_TRUE(GetSelectedText().empty());
}

TEST_F(ReadingTest, SelectedTextIsEmptyWhenTheIndicesLieBeyondThePage) {
  Show(fixtures::TextPagePdf());
  // The values are active, pane, anchor, caret and selecting, in that order. Both indices lie past
  // the 29 characters of the page, so nothing is left to copy.
  g_app.selection = TextSelection{true, 0, 5000, 5001, false};
  EXPECT_TRUE(GetSelectedText().empty());
  // A range running past the end stops at the last character.
  g_app.selection = TextSelection{true, 0, 24, 5000, false};
  // The second line starts at 13, its "helloworld" at 19 and the "world" inside that at 24, so the
  // clipped range is 24 to 28.
  EXPECT_EQ(GetSelectedText(), L"world");
}

// --- Drawing ----------------------------------------------------------------------

class GdiplusSession {
 public:
  // GDI+ has to be running before anything is drawn with it, and the token from the start-up is
  // what the shutdown needs. Tying the two to an object's lifetime also ends the session when an
  // ASSERT leaves a test early.
  GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token_, &input, nullptr);
  }
  ~GdiplusSession() { Gdiplus::GdiplusShutdown(token_); }

 private:
  ULONG_PTR token_ = 0;
};

using brimvale_test::Canvas;

// Compares one colour channel in the range 0 to 255. The slack of 3 absorbs differences in how the
// blending rounds.
bool Near(int a, int b) { return std::abs(a - b) <= 3; }

// The highlight colour at alpha 130 over white.
COLORREF TintedWhite() {
  // The highlight colour is a system setting, so the expected value is worked out at run time.
  // Over white a channel becomes (c * 130 + 255 * 125) / 255, where 125 is 255 - 130: 0 gives 125,
  // 120 gives 186 and 255 stays 255.
  const COLORREF h = GetSysColor(COLOR_HIGHLIGHT);
  auto blend = [](int c) { return (c * 130 + 255 * 125) / 255; };
  return RGB(blend(GetRValue(h)), blend(GetGValue(h)), blend(GetBValue(h)));
}

// The message prints COLORREF values, whose hex digits read blue, green, red from left to right.
void ExpectTinted(COLORREF c) {
  const COLORREF want = TintedWhite();
  EXPECT_TRUE(Near(GetRValue(c), GetRValue(want)) && Near(GetGValue(c), GetGValue(want)) &&
              Near(GetBValue(c), GetBValue(want)))
      << std::hex << "got 0x" << c << " want 0x" << want;
}

class SelectionDrawing : public ReadingTest {
 protected:
  // As a member it is built before SetUp and destroyed after TearDown, so GDI+ outlives the
  // canvases that are local to the test bodies.
  GdiplusSession gdiplus_;
};

TEST_F(SelectionDrawing, FillsTheSelectedCharactersOnly) {
  Show(fixtures::TextPagePdf());
  g_app.selection = TextSelection{true, 0, 0, 4, false};  // "Hello"
  Canvas canvas(reading_test::kClientWidth, reading_test::kClientHeight);
  RECT rect;
  GetPaneRect(&rect, 0);
  DrawTextSelection(canvas.dc(), 0, rect);
  // Client points are used on the canvas unshifted, which requires the corner of pane 0 to be at
  // client 0,0. Both ends of the range matter: character 4 is the caret and has to be filled too.
  ExpectTinted(canvas.At(CharPoint(0, 1)));
  ExpectTinted(canvas.At(CharPoint(0, 4)));
  EXPECT_EQ(canvas.At(CharPoint(0, kWorldStart + 1)), RGB(255, 255, 255));
  EXPECT_EQ(canvas.At(MarginPoint(0)), RGB(255, 255, 255));
}

// The highlight has to be worked out from the rotated layout. Boxes placed as for the upright page
// would miss the point that CharPoint gives after Relayout.
TEST_F(SelectionDrawing, FollowsTheViewRotation) {
  Show(fixtures::TextPagePdf());
  g_app.panes[0].viewRotation = 1;
  Relayout(0);
  g_app.selection = TextSelection{true, 0, 0, 4, false};
  Canvas canvas(reading_test::kClientWidth, reading_test::kClientHeight);
  RECT rect;
  GetPaneRect(&rect, 0);
  DrawTextSelection(canvas.dc(), 0, rect);
  ExpectTinted(canvas.At(CharPoint(0, 2)));
  EXPECT_EQ(canvas.At(CharPoint(0, kWorldStart + 2)), RGB(255, 255, 255));
}

TEST_F(SelectionDrawing, PaintsNothingForAnotherPaneOrWithoutASelection) {
  g_app.viewMode = ViewIndependentPages;
  Show(fixtures::TextPagePdf());
  GoToPage(1, 0, 0);
  Canvas canvas(reading_test::kClientWidth, reading_test::kClientHeight);
  RECT rect;
  GetPaneRect(&rect, 1);
  // The pane's surface has its origin at the pane's corner.
  POINT inPane = CharPoint(1, 1);
  inPane.x -= rect.left;
  inPane.y -= rect.top;
  // The three cases share one canvas, so the one that paints has to come last. It also shows that
  // the chosen point lies on the highlight, without which the two white results would prove
  // nothing.
  g_app.selection = TextSelection{false, 1, 0, 4, false};
  DrawTextSelection(canvas.dc(), 1, rect);
  EXPECT_EQ(canvas.At(inPane), RGB(255, 255, 255));
  g_app.selection = TextSelection{true, 0, 0, 4, false};
  DrawTextSelection(canvas.dc(), 1, rect);
  EXPECT_EQ(canvas.At(inPane), RGB(255, 255, 255));
  g_app.selection = TextSelection{true, 1, 0, 4, false};
  DrawTextSelection(canvas.dc(), 1, rect);
  ExpectTinted(canvas.At(inPane));
}

// --- Pointer shape ------------------------------------------------------------------

struct CursorCase {
  const char* name;
  int fixture;  // 0 known text, 1 known text with /Rotate 90, 2 vertical text
  int viewRotation;
  // The -1 stands for a search because the break between "Flat" and "Up" shifts the index of the
  // 'U'.
  int character;  // index of the character under the pointer; -1: the 'U'
  TextCursor expected;
};

std::string CursorFixture(int which) {
  switch (which) {
    case 1:
      return fixtures::RotatedPagePdf();
    case 2:
      return VerticalTextPdf();
    default:
      return fixtures::TextPagePdf();
  }
}

class TextCursorChoice : public ReadingTest, public ::testing::WithParamInterface<CursorCase> {};

// What counts is the sum of the quarter turns of the page, the view and the text itself. An odd
// sum gives the sideways beam and an even one the upright beam: a page turned once in a view
// turned once adds up to 2, so its text lies level again.
TEST_P(TextCursorChoice, SidewaysWhereTextRunsVerticallyOnScreen) {
  const CursorCase& c = GetParam();
  Show(CursorFixture(c.fixture));
  g_app.panes[0].viewRotation = c.viewRotation;
  Relayout(0);
  int character = c.character;
  if (character < 0) {
    for (int i = 0; i < CharCount(0); ++i)
      if (FPDFText_GetUnicode(g_app.panes[0].textPage, i) == 'U') character = i;
  }
  // Fails when the search found no 'U', before -1 is used as a character index.
  ASSERT_GE(character, 0);
  EXPECT_EQ(ChooseTextCursor(0, CharPoint(0, character)), c.expected);
  EXPECT_EQ(ChooseTextCursor(0, MarginPoint(0)), TextCursor::kArrow);
}

// VerticalTextPdf: "Flat" is characters 0 to 3; "Up" follows after the
// break the text page puts between them.
INSTANTIATE_TEST_SUITE_P(
    Rotations, TextCursorChoice,
    ::testing::Values(CursorCase{"Upright", 0, 0, 1, TextCursor::kIBeam},
                      CursorCase{"ViewTurnedOnce", 0, 1, 1, TextCursor::kSidewaysIBeam},
                      CursorCase{"ViewTurnedTwice", 0, 2, 1, TextCursor::kIBeam},
                      CursorCase{"PageRotated", 1, 0, 1, TextCursor::kSidewaysIBeam},
                      CursorCase{"PageAndViewRotated", 1, 1, 1, TextCursor::kIBeam},
                      CursorCase{"FlatBesideVertical", 2, 0, 1, TextCursor::kIBeam},
                      CursorCase{"VerticalText", 2, 0, -1, TextCursor::kSidewaysIBeam},
                      CursorCase{"VerticalTextTurned", 2, 1, -1, TextCursor::kIBeam}),
    [](const ::testing::TestParamInfo<CursorCase>& info) { return std::string(info.param.name); });

// The checks fix an order of precedence: a pan or the Shift key gives the hand even over text,
// where the I-beam would otherwise appear.
TEST_F(ReadingTest, PaneCursorIsTheHandForShiftPansAndLinks) {
  Show(fixtures::LinksPdf());
  // "Page 1" lies at (72, 700); the GoTo link over kGoToLinkBox.
  const POINT text = CharPoint(0, 1);
  const POINT link = ClientPointOfBox(0, fixtures::kGoToLinkBox);
  EXPECT_EQ(ChoosePaneCursor(text, false), PaneCursor::kIBeam);
  EXPECT_EQ(ChoosePaneCursor(link, false), PaneCursor::kHand);
  EXPECT_EQ(ChoosePaneCursor(MarginPoint(0), false), PaneCursor::kArrow);
  EXPECT_EQ(ChoosePaneCursor(text, true), PaneCursor::kHand);
  // The pan is set on pane 1 while the pointer is over pane 0, so a drag keeps the hand after the
  // pointer has left its own pane.
  g_app.panes[1].panDrag.panning = true;
  EXPECT_EQ(ChoosePaneCursor(text, false), PaneCursor::kHand);
  // The pan is ended so that it cannot decide the next check, where the point lies over the left
  // panel and belongs to no pane.
  g_app.panes[1].panDrag.panning = false;
  g_app.bookmarksVisible = true;
  EXPECT_EQ(ChoosePaneCursor(POINT{10, text.y}, false), PaneCursor::kNone);
}

// Reads the colour image of a cursor as top-down 0xAARRGGBB pixels.
std::vector<uint32_t> CursorPixels(HCURSOR cursor, ICONINFO* info) {
  std::vector<uint32_t> pixels;
  // GetIconInfo creates new bitmaps that the caller has to delete, which happens below on the
  // paths with and without a colour image. The handles left in info are then dead; the caller may
  // still read the hot spot and fIcon. An empty result means the pixels could not be read.
  if (!GetIconInfo(cursor, info)) return pixels;
  if (info->hbmColor) {
    BITMAPINFO header = {};
    header.bmiHeader.biSize = sizeof(header.bmiHeader);
    header.bmiHeader.biWidth = 32;
    // A negative height asks for rows from top to bottom, so pixel (row, column) is at row * 32 +
    // column. At 32 bits a pixel the rows need no padding.
    header.bmiHeader.biHeight = -32;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    pixels.assign(32 * 32, 0);
    HDC dc = GetDC(nullptr);
    // GetDIBits returns the number of rows copied. Anything but 32 empties the result, so the
    // caller's size check fails instead of the test comparing zeros.
    if (GetDIBits(dc, info->hbmColor, 0, 32, pixels.data(), &header, DIB_RGB_COLORS) != 32)
      pixels.clear();
    ReleaseDC(nullptr, dc);
    DeleteObject(info->hbmColor);
  }
  if (info->hbmMask) DeleteObject(info->hbmMask);
  return pixels;
}

TEST(SidewaysIBeam, IsACachedAlphaCursorLyingOnItsSide) {
  HCURSOR cursor = CreateSidewaysIBeamCursor();
  ASSERT_NE(cursor, nullptr);
  // The second call returns the same handle, so the cursor is shared and a caller must not destroy
  // it; this test leaves it alone.
  EXPECT_EQ(CreateSidewaysIBeamCursor(), cursor);
  ICONINFO info = {};
  const std::vector<uint32_t> pixels = CursorPixels(cursor, &info);
  EXPECT_FALSE(info.fIcon);
  // The hot spot is on the beam itself, halfway between the caps: (7 + 25) / 2 is 16.
  EXPECT_EQ(info.xHotspot, 16u);
  EXPECT_EQ(info.yHotspot, 16u);
  ASSERT_EQ(pixels.size(), 32u * 32u);
  auto at = [&](int row, int column) { return pixels[row * 32 + column]; };
  // The beam along row 16 and its caps in columns 7 and 25.
  EXPECT_EQ(at(16, 7), 0xFF000000u);
  // The samples at rows 13 and 19 below are the ends of the caps, three rows either side of the
  // beam.
  EXPECT_EQ(at(16, 16), 0xFF000000u);
  EXPECT_EQ(at(16, 25), 0xFF000000u);
  EXPECT_EQ(at(13, 7), 0xFF000000u);
  EXPECT_EQ(at(19, 25), 0xFF000000u);
  // Its outline.
  EXPECT_EQ(at(15, 9), 0xFFFFFFFFu);
  EXPECT_EQ(at(17, 23), 0xFFFFFFFFu);
  EXPECT_EQ(at(12, 6), 0xFFFFFFFFu);
  EXPECT_EQ(at(20, 26), 0xFFFFFFFFu);
  EXPECT_EQ(at(12, 25), 0xFFFFFFFFu);
  // Where a cap meets the beam the outline pixel is mid grey, but still fully opaque.
  EXPECT_EQ(at(15, 8), 0xFF808080u);
  // Everything else is transparent.
  EXPECT_EQ(at(0, 0) >> 24, 0u);
  // Columns 5 and 27 lie one step outside the outline at 6 and 26. The shift by 24 leaves just the
  // alpha byte, since the colour of a fully transparent pixel does not matter.
  EXPECT_EQ(at(16, 5) >> 24, 0u);
  EXPECT_EQ(at(10, 16) >> 24, 0u);
  EXPECT_EQ(at(16, 27) >> 24, 0u);
}

}  // namespace
