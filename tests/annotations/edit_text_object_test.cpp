// Edit Text Object on pages written by the tests: what is offered, what the
// page holds after the edit, a save and a reload, and every refusal.
#include "annotations/edit_text_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/modal_loop.h"
#include "document/page_text.h"
#include "fpdf_save.h"
#include "support/open_view_fixture.h"
#include "support/pdf_fixtures.h"

namespace {

using brimvale_test::UiRecorder;
using brimvale_test::UniqueDocument;
using brimvale_test::UniquePage;

// Lets a unique_ptr close a font handle. A UniqueFont is declared after its document throughout,
// so that it is destroyed first and the font is closed while its document still exists.
struct FontCloser {
  void operator()(FPDF_FONT font) const { FPDFFont_Close(font); }
};
using UniqueFont = std::unique_ptr<std::remove_pointer_t<FPDF_FONT>, FontCloser>;

// Helvetica's widths for codes 32..126 except the space, which has none:
// a font with no visible space glyph, as embedded subsets often are.
std::string WidthsWithoutSpace() {
  UniqueDocument document(FPDF_CreateNewDocument());
  UniqueFont font(FPDFText_LoadStandardFont(document.get(), "Helvetica"));
  // The leading 0 is the width of code 32. With the 94 widths of codes 33 to 126 it makes the 95
  // entries that /FirstChar 32 and /LastChar 126 call for.
  std::string widths = "[0";
  for (unsigned code = 33; code <= 126; ++code) {
    float width = 0;
    // A font size of 1000 gives the width in thousandths of the size, the unit of a /Widths array.
    FPDFFont_GetGlyphWidth(font.get(), code, 1000, &width);
    widths += " " + std::to_string(static_cast<int>(std::lround(width)));
  }
  return widths + "]";
}

// A one-page PDF drawing content with /F1 Helvetica, /F2 Helvetica without
// a space width, /F3 a Type 3 font with one procedure-drawn glyph (code
// 0xA7, a section sign) and /Fm1 a form drawing "In a form" in Helvetica.
std::string PagePdf(const std::string& content) {
  // The procedure sets an advance of 600, the same as the font's /Widths entry, and fills a 500 x
  // 500 square.
  const std::string type3Glyph = fixtures::StreamObject("600 0 d0 0 0 500 500 re f");
  const std::string form = fixtures::StreamObject(
      "BT /F1 14 Tf 72 300 Td (In a form) Tj ET",
      "/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >>");
  // The references inside the strings count the objects from 1 in list order: 4 is /F1, 5 is /F2,
  // 6 the content, 7 /F3, 8 its glyph and 9 the form. A new object belongs at the end, or the
  // numbers after it have to be changed.
  return fixtures::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R "
      "/F2 5 0 R /F3 7 0 R >> /XObject << /Fm1 9 0 R >> >> /Contents 6 0 R >>",
      fixtures::HelveticaFontObject(),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding "
      "/FirstChar 32 /LastChar 126 /Widths " +
          WidthsWithoutSpace() + " >>",
      fixtures::StreamObject(content),
      "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 600 600] /FontMatrix [0.001 0 0 0.001 0 0] "
      "/CharProcs << /sect 8 0 R >> /Encoding << /Type /Encoding /Differences [167 /sect] >> "
      "/FirstChar 167 /LastChar 167 /Widths [600] /Resources << >> >>",
      type3Glyph,
      form,
  });
}

// A heading set with positioning gaps and no space characters: one space
// width after "Trace-based", two after "Just-in-Time".
const std::string kHeading =
    "BT /F2 20 Tf 72 700 Td [(Trace-based) -300 (Just-in-Time) -600 (Type)] TJ ET\n";
// The same with a 1 Tf size and a text matrix that scales by 20.
const std::string kScaledHeading =
    "BT /F2 1 Tf 20 0 0 20 72 600 Tm [(Trace-based) -300 (Just-in-Time)] TJ ET\n";
// The same at 10 Tf inside a CTM that scales by 2.
const std::string kScaledCtmHeading =
    "q 2 0 0 2 0 0 cm BT /F2 10 Tf 36 225 Td [(Trace-based) -300 (Just-in-Time)] TJ ET Q\n";
// The text constants sit on baselines of their own (this one at 500, the scaled CTM heading at 2 x
// 225 = 450), so a page can combine several and OriginsOnLine still picks out one.
const std::string kLabel = "BT /F1 12 Tf 72 500 Td (Label) Tj ET\n";
// Tc puts 4 points after each glyph, more than half of Helvetica's 5.56-point space at this size,
// so a test of the gap's width alone would find spaces between these letters.
const std::string kSpaced = "BT /F1 20 Tf 4 Tc 72 400 Td (SPACED) Tj ET\n";
// TJ numbers are thousandths of the font size and are subtracted from the position: -20 opens a
// gap of 0.4 points, 50 pulls the next string back by 1 point. Neither comes near a space.
const std::string kSmallGaps = "BT /F1 20 Tf 72 350 Td [(Ti) -20 (ght) 50 (ly)] TJ ET\n";
// The hexadecimal string holds code 0xA7 = 167, the one code /F3 encodes.
const std::string kSymbol = "BT /F3 12 Tf 300 200 Td <A7> Tj ET\n";
const std::string kForm = "/Fm1 Do\n";

// Writes the document to memory and opens the result as a new document, so that the tests see what
// reached the file and not just the objects in memory. Null when saving fails.
UniqueDocument SavedAndReloaded(FPDF_DOCUMENT document) {
  struct Writer : FPDF_FILEWRITE {
    std::string bytes;
  } writer;
  writer.version = 1;
  // The engine may deliver the file in several blocks, so each is appended. Writer derives from
  // FPDF_FILEWRITE, which lets the callback cast self back to reach bytes; a return of 0 would
  // stop the save.
  writer.WriteBlock = [](FPDF_FILEWRITE* self, const void* data, unsigned long size) -> int {
    static_cast<Writer*>(self)->bytes.append(static_cast<const char*>(data), size);
    return 1;
  };
  if (!FPDF_SaveAsCopy(document, &writer, 0)) return nullptr;
  return brimvale_test::LoadPdf(writer.bytes);
}

// Loads page 0 afresh instead of reading a pane's text page, so the result depends only on the
// document passed in.
std::wstring TextOfPage(FPDF_DOCUMENT document) {
  UniquePage page(FPDF_LoadPage(document, 0));
  FPDF_TEXTPAGE textPage = page ? FPDFText_LoadPage(page.get()) : nullptr;
  std::wstring text = ExtractTextPageText(textPage);
  if (textPage) FPDFText_ClosePage(textPage);
  return text;
}

// Origins of the printable characters of page 0 on the baseline at y.
std::vector<double> OriginsOnLine(FPDF_DOCUMENT document, double yLine) {
  std::vector<double> xs;
  UniquePage page(FPDF_LoadPage(document, 0));
  FPDF_TEXTPAGE textPage = FPDFText_LoadPage(page.get());
  for (int i = 0; i < FPDFText_CountChars(textPage); ++i) {
    double x = 0, y = 0;
    // Codes up to the space are left out: the engine can report spaces and line breaks that no
    // glyph stands for, and they would upset the comparison of origins by index.
    if (FPDFText_GetCharOrigin(textPage, i, &x, &y) && std::fabs(y - yLine) < 0.01 &&
        FPDFText_GetUnicode(textPage, i) > L' ')
      xs.push_back(x);
  }
  FPDFText_ClosePage(textPage);
  return xs;
}

// Answers the prompt with answer (or cancels), recording what it offered;
// during runs while the prompt is open.
struct FakePrompt {
  std::wstring answer;
  bool accept = true;
  std::vector<std::wstring> offered;
  std::function<void()> during;
  // The returned prompt keeps a pointer to this object, which has to outlive it. The offer is
  // recorded before during runs, and the answer is filled in even when the prompt is cancelled, so
  // a cancelled edit must be recognised by the result.
  EditTextPrompt Get() {
    return [this](HWND, const std::wstring& initial, std::wstring& edited) {
      offered.push_back(initial);
      if (during) during();
      edited = answer;
      return accept;
    };
  }
};

// A page is opened with Open, aimed at with Target and edited with Edit; ui and prompt then tell
// what was shown. GoogleTest builds a new fixture for each test but not for each case of a loop,
// so the loops reset the state they depend on themselves.
class EditTextObjectTest : public open_view_test::AppStateTest {
 protected:
  // Opens pdf in the shared slot with pane 0 (and pane 1 in the two-pane
  // modes) on its page.
  void Open(const std::string& pdf, ViewMode mode = ViewSinglePage) {
    UniqueDocument document = brimvale_test::LoadPdf(pdf);
    // A failed ASSERT leaves only this helper; the test that called it runs on.
    ASSERT_NE(document, nullptr);
    g_app.viewMode = mode;
    open_view_test::PutInSharedSlot(std::move(document));
    LoadPanePage(0, 0);
    ASSERT_NE(g_app.panes[0].textPage, nullptr);
    if (mode != ViewSinglePage) LoadPanePage(1, 0);
  }

  // Aims the target at the first character of what on the pane's page.
  void Target(const std::wstring& what, int pane = 0) {
    // The offset in the extracted text is used as the character index of the target, so this
    // relies on the two counting alike. With several matches the first one is taken.
    const std::wstring text = ExtractTextPageText(g_app.panes[pane].textPage);
    const size_t at = text.find(what);
    ASSERT_NE(at, std::wstring::npos) << "no \"" << std::string(what.begin(), what.end()) << "\"";
    g_editTextTarget = {pane, static_cast<int32_t>(at)};
  }

  // Runs the command with prompt answering answer.
  void Edit(const std::wstring& answer) {
    prompt.answer = answer;
    EditTextObject(prompt.Get());
  }

  // Empty both when the prompt never opened and when it offered an empty text; a test that has to
  // tell these apart looks at prompt.offered.
  std::wstring Offered() const { return prompt.offered.empty() ? L"" : prompt.offered.back(); }

  UiRecorder ui;
  FakePrompt prompt;
};

// The heading's words are separated by TJ offsets alone. An edit therefore has to turn the gaps
// into spaces for the prompt and, on writing, turn the typed spaces back into gaps, since /F2
// gives the space no width.
TEST_F(EditTextObjectTest, HeadingWithPositioningGapsIsOfferedAndKeepsItsSpaces) {
  struct Case {
    const char* name;
    std::string content;
    double baseline;
    double scale;  // page points per text-space unit
    float size;
    std::wstring offered;
    double tc = 0;  // the heading's character spacing, in points
  };
  // The same gap in different coordinates: -300 is 0.3 of the font size, which gives 6 points on
  // the page for 20 Tf, for 1 Tf scaled by 20 and for 10 Tf scaled by 2. The -600 in kHeading is
  // 12 points, hence the two spaces offered before "Type".
  const Case cases[] = {
      {"20 Tf", kHeading + kLabel, 700, 1, 20, L"Trace-based Just-in-Time  Type"},
      {"1 Tf, scaled matrix", kScaledHeading + kLabel, 600, 20, 1, L"Trace-based Just-in-Time"},
      {"scaled CTM", kScaledCtmHeading + kLabel, 450, 2, 10, L"Trace-based Just-in-Time"},
      {"character spacing",
       "BT /F2 20 Tf 1 Tc 72 700 Td [(Trace-based) -300 (Just-in-Time)] TJ ET\n" + kLabel, 700, 1,
       20, L"Trace-based Just-in-Time", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_view_test::ResetAppState();
    prompt.offered.clear();
    Open(PagePdf(c.content));
    Target(L"Trace");
    // Two typed spaces, one of them in place of a hyphen, so that the new gaps cannot simply be
    // the old ones left where they were.
    const std::wstring edited = L"Trace based JIT";
    Edit(edited);
    EXPECT_EQ(Offered(), c.offered);
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_TRUE(g_app.modified);
    UniqueDocument reloaded = SavedAndReloaded(g_app.document);
    ASSERT_NE(reloaded, nullptr);
    const std::wstring text = TextOfPage(reloaded.get());
    EXPECT_NE(text.find(L"Label"), std::wstring::npos);
    // The old words must be gone from the page, not merely joined by the new ones.
    EXPECT_EQ(text.find(L"Just"), std::wstring::npos);
    // Each word starts one space width (that of the original gaps, 6 points
    // on the page) after the glyphs before it, although the font's space
    // has no width.
    UniqueDocument widths(FPDF_CreateNewDocument());
    // /F2 takes its widths from this standard font, so the font can also predict where the edited
    // glyphs should land.
    UniqueFont font(FPDFText_LoadStandardFont(widths.get(), "Helvetica"));
    std::vector<double> expected;
    double x = 72;
    for (size_t j = 0; j < edited.size(); ++j) {
      if (edited[j] != L' ') expected.push_back(x);
      float w = 0;
      FPDFFont_GetGlyphWidth(font.get(), edited[j], c.size, &w);
      // Advances are in page points. A glyph's width at the text-space size is multiplied by
      // scale; a space counts 0.3 x 20 = 6 points. The character spacing is added to both, so in
      // the last case a space moves the next word 6 + 1 = 7 points.
      x += (edited[j] == L' ' ? 0.3 * 20 : w * c.scale) + c.tc;
    }
    const std::vector<double> xs = OriginsOnLine(reloaded.get(), c.baseline);
    // "Trace based JIT" has 15 characters, 2 of them spaces, so 13 origins are expected. The sizes
    // have to agree before the loop below indexes both lists.
    ASSERT_EQ(xs.size(), expected.size());
    for (size_t k = 0; k < xs.size(); ++k) EXPECT_NEAR(xs[k], expected[k], 0.01) << k;
  }
}

TEST_F(EditTextObjectTest, GapsThatAreNotSpacesAreOfferedAsStored) {
  struct Case {
    const char* name;
    std::wstring target;
    std::wstring offered;
  };
  const Case cases[] = {
      {"letter-spaced", L"SPACED", L"SPACED"},
      {"gaps under half a space, overlaps", L"Ti", L"Tightly"},
      {"plain label", L"Label", L"Label"},
  };
  Open(PagePdf(kSpaced + kSmallGaps + kLabel));
  // Each prompt is cancelled, which leaves the page untouched and lets one page serve all three
  // cases.
  prompt.accept = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Target(c.target);
    // An accepted empty answer would bring up a message; the empty message list checked at the end
    // shows that a cancelled one is not examined.
    Edit(L"");
    EXPECT_EQ(Offered(), c.offered);
  }
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(g_app.modified);
}

TEST_F(EditTextObjectTest, ALineEndHyphenIsOfferedAndWrittenAsAHyphen) {
  // The hyphen ends its line and the word goes on 30 points below, the layout in which the engine
  // can report the hyphen as a special character instead of '-'.
  const std::string lines =
      "BT /F1 20 Tf 72 600 Td (informa-) Tj ET\n"
      "BT /F1 20 Tf 72 570 Td (tion) Tj ET\n";
  Open(PagePdf(lines));
  Target(L"informa");
  // Accepting the offered text must count as no change, which works only if the hyphen is
  // converted before the comparison as well as for display.
  Edit(L"informa-");
  EXPECT_EQ(Offered(), L"informa-");
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(g_app.modified);

  // The target is still the one set above, because the unchanged edit reloaded nothing.
  Edit(L"reforma-");
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(g_app.modified);
  UniqueDocument reloaded = SavedAndReloaded(g_app.document);
  ASSERT_NE(reloaded, nullptr);
  // The reloaded page ends its line in a hyphen too, so the engine's text is made readable before
  // its first 8 characters, the length of "reforma-", are compared.
  EXPECT_EQ(ReadableEngineText(TextOfPage(reloaded.get())).substr(0, 8), L"reforma-");
}

TEST_F(EditTextObjectTest, TextWithRealSpacesKeepsItsSpacingAndIsOfferedAsStored) {
  // Each object on the baseline y = 600; "Hello World" edited to "Hello
  // Earth" and "A  B" to "A  C" keep the origin of every character up to the
  // first changed one, which takes the place of the old one.
  struct Case {
    const char* name;
    std::string content;
    std::wstring stored;
    std::wstring edited;
  };
  // Tc widens each character and Tw each space, and Tz scales the result: in the "both, scaled"
  // case they add (0.5 + 6) x 0.8 = 5.2 points to the space. Ignoring one of the three would shift
  // the second word.
  const Case cases[] = {
      {"word spacing", "BT /F1 20 Tf 6 Tw 72 600 Td (Hello World) Tj ET\n", L"Hello World",
       L"Hello Earth"},
      {"character spacing", "BT /F1 20 Tf 0.5 Tc 72 600 Td (Hello World) Tj ET\n", L"Hello World",
       L"Hello Earth"},
      {"both", "BT /F1 20 Tf 0.5 Tc 6 Tw 72 600 Td (Hello World) Tj ET\n", L"Hello World",
       L"Hello Earth"},
      {"both, scaled", "BT /F1 20 Tf 0.5 Tc 6 Tw 80 Tz 72 600 Td (Hello World) Tj ET\n",
       L"Hello World", L"Hello Earth"},
      {"double space", "BT /F1 20 Tf 72 600 Td (A  B) Tj ET\n", L"A  B", L"A  C"},
      {"double and single spaces, both spacings",
       "BT /F1 20 Tf 1 Tc 4 Tw 72 600 Td (A  B C) Tj ET\n", L"A  B C", L"A  D C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_view_test::ResetAppState();
    prompt.offered.clear();
    Open(PagePdf(c.content + kLabel));
    // Taken before the edit, as the edit changes this same document.
    const std::vector<double> before = OriginsOnLine(g_app.document, 600);
    Target(c.stored.substr(0, 1));
    Edit(c.edited);
    EXPECT_EQ(Offered(), c.stored);
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_TRUE(g_app.modified);
    UniqueDocument reloaded = SavedAndReloaded(g_app.document);
    ASSERT_NE(reloaded, nullptr);
    // The engine reads a run of spaces as one.
    std::wstring read = c.edited;
    while (read.find(L"  ") != std::wstring::npos) read.erase(read.find(L"  "), 1);
    EXPECT_NE(TextOfPage(reloaded.get()).find(read), std::wstring::npos);
    const std::vector<double> after = OriginsOnLine(reloaded.get(), 600);
    // Each edit replaces letters one for one, so the number of printable characters stays the
    // same.
    ASSERT_EQ(after.size(), before.size());
    // Finds the first difference: index 6 for "Hello World" and "Hello Earth". There is no bounds
    // check, so each case has to change at least one character.
    size_t first = 0;
    while (c.stored[first] == c.edited[first]) ++first;
    // Printable characters before the first changed one, and that one.
    size_t compared = 0;
    // For "Hello World" this counts the five letters of "Hello" and the "W", giving 6. Later
    // origins are not compared, because the new letters can have other widths than the old ones.
    for (size_t j = 0; j <= first; ++j) compared += c.stored[j] != L' ';
    for (size_t k = 0; k < compared; ++k) EXPECT_NEAR(after[k], before[k], 0.01) << k;
  }
}

// Each refusal has to show exactly its message and leave both the modified flag and the page
// alone. The answers equal to the stored text belong here too, but end without a message.
TEST_F(EditTextObjectTest, RefusalsSayWhyAndChangeNothing) {
  struct Case {
    const char* name;
    std::string content;
    std::wstring target;
    std::wstring answer;
    std::wstring message;  // empty: none
  };
  const std::wstring otherType3 =
      L"Another item on this page uses a font that can't be regenerated (typically a Type 3 "
      L"font, such as a section sign or similar symbol). Editing any text on this page would "
      L"erase it, so editing is blocked here.";
  const std::wstring ownType3 =
      L"This text uses a font that can't be regenerated (typically a Type 3 font, whose glyphs "
      L"are drawn by procedures rather than outlines). Editing it would erase the text, so it's "
      L"blocked.";
  const std::wstring missing =
      L"The font used by this text doesn't include one or more of the characters you typed -- "
      L"they would appear as empty boxes. (Embedded document fonts often contain only the "
      L"characters originally used.)";
  const std::wstring tooLarge =
      L"That text block is too large to edit here. Edit Text is meant for small runs such as a "
      L"label, value, or heading.";
  // 200 times "x" and one "y" make 201 characters, one more than TwoHundredCharactersAreOffered
  // accepts. At 4 Tf each takes about 2 points, so the line ends near x = 412, inside the
  // 612-point page.
  const std::string long201 = "BT /F1 4 Tf 10 100 Td (" + std::string(200, 'x') + "y) Tj ET\n";
  // The first two cases use the same page and differ only in the text aimed at, which selects the
  // message. In the last three, line breaks are dropped before the checks: "\r\n" becomes an empty
  // text, and "La\r\nbel\n" becomes "Label", which is no change.
  const Case cases[] = {
      {"Type 3 elsewhere on the page", kLabel + kSymbol, L"Label", L"New", otherType3},
      {"Type 3 text itself", kLabel + kSymbol, L"\u00a7", L"New", ownType3},
      {"text in a form object", kLabel + kForm, L"In a form", L"New",
       L"This text is part of a form object (content the page reuses from elsewhere), which "
       L"can't be rewritten here, so editing it is blocked."},
      {"a character the font lacks", kLabel, L"Label", L"Label \u4e2d", missing},
      {"201 characters", long201, L"xxx", L"New", tooLarge},
      {"emptied", kLabel, L"Label", L"\r\n", L"The text can't be emptied here."},
      {"unchanged", kLabel, L"Label", L"Label", L""},
      {"unchanged but for line breaks", kLabel, L"Label", L"La\r\nbel\n", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_view_test::ResetAppState();
    // The recorder belongs to the fixture, so messages of the previous case would otherwise be
    // counted in this one.
    ui.messages.clear();
    Open(PagePdf(c.content));
    Target(c.target);
    Edit(c.answer);
    if (c.message.empty()) {
      EXPECT_TRUE(ui.messages.empty());
    } else {
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text, c.message);
      EXPECT_EQ(ui.messages[0].caption, L"Edit Text Object");
      EXPECT_EQ(ui.messages[0].type, UINT(MB_OK));
    }
    EXPECT_FALSE(g_app.modified);
    // A clear modified flag does not prove the page untouched, so the document is saved and
    // searched for the new text as well.
    UniqueDocument reloaded = SavedAndReloaded(g_app.document);
    EXPECT_EQ(TextOfPage(reloaded.get()).find(L"New"), std::wstring::npos);
  }
}

// The upper limit itself is still allowed: 200 characters are offered in full and can be replaced.
TEST_F(EditTextObjectTest, TwoHundredCharactersAreOffered) {
  Open(PagePdf("BT /F1 4 Tf 10 100 Td (" + std::string(200, 'x') + ") Tj ET\n"));
  Target(L"xxx");
  Edit(L"short");
  EXPECT_EQ(Offered(), std::wstring(200, L'x'));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(g_app.modified);
  UniqueDocument reloaded = SavedAndReloaded(g_app.document);
  // Compares the whole page text, so any "x" left behind would fail the test.
  EXPECT_EQ(TextOfPage(reloaded.get()), L"short");
}

TEST_F(EditTextObjectTest, NothingHappensWithoutATarget) {
  Open(PagePdf(kLabel));
  // A pane below and one above the valid range, a missing character index, and a pane that exists
  // but was never loaded, since Open fills only pane 0 in single-page mode.
  const EditTextTarget targets[] = {{-1, 0}, {2, 0}, {0, -1}, {1, 0}};  // pane 1 has no page
  for (const EditTextTarget& target : targets) {
    g_editTextTarget = target;
    Edit(L"New");
  }
  // The target set next is valid, so only the read-only flag can keep the prompt from opening.
  g_readOnlyViewer = true;
  Target(L"Label");
  Edit(L"New");
  EXPECT_TRUE(prompt.offered.empty());
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(g_app.modified);
}

// The prompt runs a message loop; whatever closes or reloads the page
// meanwhile (a hand-off from a second instance, a command) ends the edit
// without touching the objects of before.
TEST_F(EditTextObjectTest, APageChangedDuringThePromptEndsTheEdit) {
  struct Case {
    const char* name;
    std::function<void()> during;
  };
  // The first two cases invalidate the page handle the edit started with. The third leaves the
  // page alone but moves the target to index 0, in the heading, so the answer typed for "Label"
  // must not be applied there.
  const Case cases[] = {
      {"page reloaded",
       [] {
         ClosePanePage(0);
         LoadPanePage(0, 0);
       }},
      {"document closed",
       [] {
         // The page is closed before its document, the order the engine needs.
         ClosePanePage(0);
         EmptySharedSlot();
       }},
      {"another right-click", [] { g_editTextTarget.charIndex = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_view_test::ResetAppState();
    Open(PagePdf(kHeading + kLabel));
    Target(L"Label");
    bool heldBack = false;
    // The function refers to locals of this round. It stays in the fixture afterwards, but is
    // replaced before the next Edit calls it.
    prompt.during = [&] {
      // Hand-offs and commands that arrive now wait for the prompt.
      heldBack = ModalLoopRunning();
      c.during();
    };
    Edit(L"New");
    // Also proves that the prompt did open; without that, the checks below would pass for an edit
    // that never started.
    EXPECT_TRUE(heldBack);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(g_app.modified);
    // The case that closes the document leaves nothing to save.
    if (g_app.document) {
      UniqueDocument reloaded = SavedAndReloaded(g_app.document);
      EXPECT_NE(TextOfPage(reloaded.get()).find(L"Label"), std::wstring::npos);
    }
  }
}

TEST_F(EditTextObjectTest, EveryPaneShowingThePageShowsTheEdit) {
  Open(PagePdf(kLabel), ViewIndependentPages);
  ASSERT_NE(g_app.panes[1].pdfPage, nullptr);
  // The panes hold separate handles for the same page, so an edit through one does not by itself
  // refresh the text of the other.
  ASSERT_NE(g_app.panes[0].pdfPage, g_app.panes[1].pdfPage);
  Target(L"Label", 1);
  Edit(L"Relabelled");
  EXPECT_TRUE(g_app.modified);
  // Reads the panes' own text pages, not a saved copy: what has to be right here is what each pane
  // shows.
  for (int pane = 0; pane < 2; ++pane) {
    SCOPED_TRACE(pane);
    EXPECT_EQ(ExtractTextPageText(g_app.panes[pane].textPage), L"Relabelled");
  }
}

TEST_F(EditTextObjectTest, TwoDocumentsMarkTheDocumentOfTheClickedPane) {
  // The documents go into pane slots instead of through Open, which fills the shared slot. The
  // modified flags checked below are accordingly those of the panes, not g_app.modified.
  g_app.viewMode = ViewTwoDocuments;
  open_view_test::PutInPaneSlot(0, brimvale_test::LoadPdf(PagePdf(kLabel)), L"C:\\docs\\a.pdf");
  open_view_test::PutInPaneSlot(1, brimvale_test::LoadPdf(PagePdf(kLabel)), L"C:\\docs\\b.pdf");
  LoadPanePage(0, 0);
  LoadPanePage(1, 0);
  Target(L"Label", 1);
  Edit(L"Right");
  EXPECT_FALSE(g_app.panes[0].modified);
  EXPECT_TRUE(g_app.panes[1].modified);
  EXPECT_EQ(ExtractTextPageText(g_app.panes[0].textPage), L"Label");
  EXPECT_EQ(ExtractTextPageText(g_app.panes[1].textPage), L"Right");
}

// A CID font (Identity-H) embedded by the engine: edited with its spaces
// placed, and refused for a character it does not have.
TEST_F(EditTextObjectTest, CidFontEditsAndRefusesWhatItLacks) {
  std::string fontData;
  {
    HANDLE file = CreateFileW(L"Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSans.ttf",
                              GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // The test needs a real font file with Greek letters and is skipped where this one is absent.
    if (file == INVALID_HANDLE_VALUE) GTEST_SKIP() << "DejaVu Sans is not installed";
    LARGE_INTEGER size = {};
    GetFileSizeEx(file, &size);
    fontData.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    ReadFile(file, fontData.data(), static_cast<DWORD>(fontData.size()), &read, nullptr);
    CloseHandle(file);
    ASSERT_EQ(read, fontData.size());
  }
  UniqueDocument document(FPDF_CreateNewDocument());
  {
    // This scope closes the page and the font before the document is saved below.
    UniquePage page(FPDFPage_New(document.get(), 0, 612, 792));
    // The final 1 asks for a CID font, whose text is stored as glyph numbers instead of
    // single-byte codes.
    UniqueFont font(
        FPDFText_LoadFont(document.get(), reinterpret_cast<const unsigned char*>(fontData.data()),
                          static_cast<unsigned>(fontData.size()), FPDF_FONT_TRUETYPE, 1));
    ASSERT_TRUE(page && font);
    FPDF_PAGEOBJECT object = FPDFPageObj_CreateTextObj(document.get(), font.get(), 18);
    FPDFText_SetText(object, reinterpret_cast<FPDF_WIDESTRING>(u"Grüße"));
    FPDFPageObj_Transform(object, 1, 0, 0, 1, 72, 700);
    // The page owns the object from here on, so the test does not destroy it.
    FPDFPage_InsertObject(page.get(), object);
    // Writes the inserted object into the page's content stream; without this the saved file would
    // lack the text.
    ASSERT_TRUE(FPDFPage_GenerateContent(page.get()));
  }
  open_view_test::PutInSharedSlot(SavedAndReloaded(document.get()));
  LoadPanePage(0, 0);
  Target(L"Gr");
  // The other characters are the stored text and a space, so only U+4E2D can cause the refusal.
  Edit(L"Grüße \u4e2d");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].text.find(L"empty boxes"), std::wstring::npos);
  EXPECT_FALSE(g_app.modified);
  Target(L"Gr");
  // The Greek letters do not occur in the stored text, so they have to be looked up in the
  // embedded font.
  Edit(L"Ωμέγα Grüße");
  EXPECT_EQ(Offered(), L"Grüße");
  // Still the one message of the refused edit; the second edit added none.
  EXPECT_EQ(ui.messages.size(), 1u);
  ASSERT_TRUE(g_app.modified);
  UniqueDocument reloaded = SavedAndReloaded(g_app.document);
  EXPECT_EQ(TextOfPage(reloaded.get()), L"Ωμέγα Grüße");
}

}  // namespace
