/*
 * Checks the markup summary from its text helpers up to the whole command. The lower tests feed
 * the wrapping, page-writing and file-name functions directly, with a width function that counts
 * characters so that the expected breaks can be worked out by hand. The later ones mark up a small
 * PDF, collect its items, build and save a summary, and read the result back through PDFium as
 * text or as a dump of page objects. The command tests put a document in the application's shared
 * slot and replace the dialogs and the viewer launch with recorders.
 */
#include "annotations/markup_summary.h"

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "annotations/placed_item_fixture.h"
#include "annotations/text_drop_fonts.h"
#include "fpdf_annot.h"
#include "fpdf_edit.h"
#include "fpdf_text.h"
#include "support/engine_env.h"
#include "support/file_bytes.h"
#include "support/open_view_fixture.h"
#include "support/pdf_fixtures.h"

namespace {

using brimvale_test::TempFolder;
using brimvale_test::UniqueDocument;
using brimvale_test::UniquePage;
using Lines = std::vector<std::wstring>;

// What the summary of FixedSummaryItems reads back as, with and without
// notes outside the standard fonts' set.
struct FixedSummary {
  // Passed to FixedSummaryItems, and so decides which list the other three values belong to. The
  // object count is the number of lines in the dump, and the hash is taken over that same dump.
  bool outsideStandardSet;
  int pages;
  long objects;
  uint64_t hash;
};
// The rows differ by 5 objects. Fourteen items get a note outside the standard set: 11 of them had
// no note and gain one line, while items 36, 121 and 206 swap a three-line note for a single line,
// so 11 - 3 * 2 = 5.
constexpr FixedSummary kFixedSummaries[] = {
    {true, 16, 602, 2489041747377807145ull},
    {false, 15, 597, 2670152159281279550ull},
};

// One point per character: widths a test can count.
double CountedWidth(const std::wstring& text, int, int) { return static_cast<double>(text.size()); }

// With CountedWidth as the measure, maxWidth is simply the number of characters that fit on a
// line.
struct WrapCase {
  const wchar_t* text;
  double maxWidth;
  Lines expected;
};

// A line may fill the width exactly: "aa bb" stays whole at 5 and breaks at 4. Runs of spaces
// shrink to one and outer spaces go, but a tab is no place to break. A word that is too long
// starts on its own line and is cut by characters, at least one per line even at width 0.5. "\r\n"
// is one break while "\n\r" is two, and empty text still gives one empty line.
TEST(WrapTextToWidth, BreaksParagraphsWordsAndCharacters) {
  const WrapCase cases[] = {
      {L"aa bb", 5, {L"aa bb"}},
      {L"aa bb", 4, {L"aa", L"bb"}},
      {L"aa  bb", 10, {L"aa bb"}},
      {L"  aa ", 10, {L"aa"}},
      {L"abcdefgh", 3, {L"abc", L"def", L"gh"}},
      {L"aa bbbbbb", 4, {L"aa", L"bbbb", L"bb"}},
      {L"ab", 0.5, {L"a", L"b"}},
      {L"a\tb c", 3, {L"a\tb", L"c"}},
      {L"a\r\nb", 10, {L"a", L"b"}},
      {L"a\rb\nc", 10, {L"a", L"b", L"c"}},
      {L"a\n\nb", 10, {L"a", L"", L"b"}},
      {L"a\r\n", 10, {L"a", L""}},
      {L"\n\r", 10, {L"", L"", L""}},
      {L"", 10, {L""}},
      {L"   ", 10, {L""}},
  };
  // The 0 and 10 have no effect on the breaks measured here, since CountedWidth ignores both of
  // its int arguments.
  for (const WrapCase& c : cases)
    EXPECT_EQ(WrapTextToWidth(c.text, 0, 10, c.maxWidth, CountedWidth), c.expected)
        << "text \"" << std::string(c.text, c.text + wcslen(c.text)) << "\" width " << c.maxWidth;
}

// Text on every page of document, page by page.
std::vector<std::wstring> PageTexts(FPDF_DOCUMENT document) {
  std::vector<std::wstring> texts;
  for (int i = 0; i < FPDF_GetPageCount(document); ++i) {
    // A page that does not load still adds an empty string, so an index in the result stays equal
    // to the page index.
    UniquePage page(FPDF_LoadPage(document, i));
    std::wstring text;
    if (FPDF_TEXTPAGE textPage = page ? FPDFText_LoadPage(page.get()) : nullptr) {
      const int n = FPDFText_CountChars(textPage);
      // One unit more than the character count, because FPDFText_GetText also writes a terminating
      // zero; the assign below leaves that zero out.
      std::vector<unsigned short> buffer(static_cast<size_t>(n) + 1, 0);
      if (n > 0) FPDFText_GetText(textPage, 0, n, buffer.data());
      text.assign(buffer.begin(), buffer.begin() + n);
      FPDFText_ClosePage(textPage);
    }
    texts.push_back(text);
  }
  return texts;
}

// Gives -1 for a page that does not load, so that it cannot pass for a page with no objects.
int CountObjects(FPDF_DOCUMENT document, int pageIndex) {
  UniquePage page(FPDF_LoadPage(document, pageIndex));
  return page ? FPDFPage_CountObjects(page.get()) : -1;
}

// A layout that writes on a new first page of document, measured by
// CountedWidth.
void StartLayout(SummaryLayout& layout, FPDF_DOCUMENT document) {
  layout.document = document;
  layout.width = CountedWidth;
  // A page of 612 by 792 points is US Letter. The layout's cursor is not set here, so the tests
  // rely on the value a new SummaryLayout starts with.
  layout.page.reset(FPDFPage_New(document, 0, 612, 792));
}

// Writes the content of the layout's current page and closes it.
void FinishLayoutPage(SummaryLayout& layout) {
  // PDFium keeps added objects in the open page only, until this call writes them to the content
  // stream. It must come before the page is closed, or a later load or save would not show them.
  FPDFPage_GenerateContent(layout.page.get());
  layout.page.reset();
}

TEST(WriteTextLinesToPages, StartsANewPageBelowTheMargin) {
  UniqueDocument document(FPDF_CreateNewDocument());
  ASSERT_TRUE(document);
  SummaryLayout layout;
  StartLayout(layout, document.get());
  ASSERT_TRUE(layout.page);
  // 60 one-word lines of 13.4 points: 51 fit above the margin (684 / 13.4).
  std::wstring text;
  for (int i = 0; i < 60; ++i) text += (i ? L"\n" : L"") + std::wstring(L"w") + std::to_wstring(i);
  WriteTextLinesToPages(layout, text, "Helvetica", 0, 10, 0, 0, 0, 0);
  EXPECT_NEAR(layout.y, 738 - 9 * 13.4, 1e-3);
  // An empty line on a full page still moves the cursor to a new page.
  layout.y = 60;
  // From 60 a line of 13.4 would end at 46.6, under the margin of 54, so a third page starts and
  // the cursor stops at 724.6. The empty line adds no object, which is why that page counts 0.
  WriteTextLinesToPages(layout, L"", "Helvetica", 0, 10, 0, 0, 0, 0);
  EXPECT_NEAR(layout.y, 738 - 13.4, 1e-3);
  // Only the last page is finished here. The counts for the earlier pages hold only if
  // WriteTextLinesToPages writes out a page's content itself before it moves on.
  FinishLayoutPage(layout);
  ASSERT_EQ(FPDF_GetPageCount(document.get()), 3);
  EXPECT_EQ(CountObjects(document.get(), 0), 51);
  EXPECT_EQ(CountObjects(document.get(), 1), 9);
  EXPECT_EQ(CountObjects(document.get(), 2), 0);
  EXPECT_EQ(PageTexts(document.get())[1].substr(0, 3), L"w51");
}

// A line the row's face has no glyphs for is written in an installed face
// that has them: each character draws a glyph of its own (not the empty
// box of glyph 0) and the text extracts back as it was.
TEST(WriteTextLinesToPages, CharactersTheRowsFaceLacksComeFromAFaceThatHasThem) {
  const std::wstring text = L"CJK \u65e5\u672c\u8a9e\u306e\u30e1\u30e2";
  // A precondition of the test: on a machine without a face for these characters it fails here
  // with a clear message. The next line checks the opposite case, where the row's own face is
  // enough and the result is empty.
  ASSERT_FALSE(FindFallbackFace(0, text).empty()) << "no installed face has CJK glyphs";
  EXPECT_TRUE(FindFallbackFace(0, L"Plain \u00e9").empty());
  std::string saved;
  {
    UniqueDocument document(FPDF_CreateNewDocument());
    ASSERT_TRUE(document);
    SummaryLayout layout;
    StartLayout(layout, document.get());
    WriteTextLinesToPages(layout, text, "Helvetica", 0, 24, 0, 0, 0, 0);
    FinishLayoutPage(layout);
    TempFolder folder;
    const std::wstring path = folder.File(L"summary.pdf");
    ASSERT_TRUE(brimvale_test::SaveDocumentToFile(document.get(), path));
    saved = brimvale_test::ReadBytes(path);
  }
  UniqueDocument document = brimvale_test::LoadPdf(saved);
  ASSERT_TRUE(document);
  EXPECT_EQ(PageTexts(document.get())[0], text);
  // Skips the four characters of "CJK " and looks at the six after them, the ones that need the
  // other face.
  const std::vector<std::string> inks =
      placed_item_test::CharacterInk(document.get(), 0, 4, static_cast<int>(text.size()) - 4);
  ASSERT_EQ(inks.size(), text.size() - 4);
  EXPECT_TRUE(placed_item_test::AreGlyphsOfTheirOwn(inks));
}

struct PathCase {
  const wchar_t* path;
  const wchar_t* name;
  const wchar_t* suggested;
  const wchar_t* folder;
};

// Both separators count, even mixed in one path, and the last of either kind ends the folder. Only
// the last extension is dropped, so "report.final.pdf" suggests "report.final". An empty path
// gives the name "document" and no folder.
TEST(SummaryFileNames, TakeTheNameAfterEitherSeparator) {
  const PathCase cases[] = {
      {L"C:\\docs\\report.final.pdf", L"report.final.pdf", L"report.final - Markup Summary.pdf",
       L"C:\\docs"},
      {L"C:/docs/report.final.pdf", L"report.final.pdf", L"report.final - Markup Summary.pdf",
       L"C:/docs"},
      {L"C:\\a/b\\c.pdf", L"c.pdf", L"c - Markup Summary.pdf", L"C:\\a/b"},
      {L"D:\\a\\b/notes", L"notes", L"notes - Markup Summary.pdf", L"D:\\a\\b"},
      {L"", L"document", L"document - Markup Summary.pdf", L""},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(SummaryDocumentName(c.path), c.name);
    EXPECT_EQ(SuggestedSummaryFileName(c.path), c.suggested);
    EXPECT_EQ(SummaryStartFolder(c.path), c.folder);
  }
}

TEST(NeedsEmbeddedFont, OnlyOutsideTheStandardSet) {
  // The euro sign, curly quotes and dash have code points above U+00FF but belong to the
  // Windows-1252 set, so a plain test for codes below 256 would give the wrong answer here.
  EXPECT_FALSE(NeedsEmbeddedFont(L"Plain text, caf\u00e9 \u20ac \u201cq\u201d \u2014"));
  EXPECT_TRUE(NeedsEmbeddedFont(L"\u041f\u0440\u0438\u0432\u0435\u0442"));
  EXPECT_TRUE(NeedsEmbeddedFont(L"abc \u03b1\u03b2\u03b3"));
  EXPECT_TRUE(NeedsEmbeddedFont(L"\u65e5\u672c"));
}

// Returns void because the ASSERT macros can only be used in such functions. With no quads the
// annotation gets no attachment points, and with an empty note it gets no Contents entry.
void AddMarkup(FPDF_PAGE page, int subtype, const std::vector<fixtures::PdfBox>& quads,
               const std::wstring& note) {
  FPDF_ANNOTATION annot = FPDFPage_CreateAnnot(page, subtype);
  ASSERT_TRUE(annot);
  for (const fixtures::PdfBox& b : quads) {
    // PDFium takes the corners in the order top left, top right, bottom left, bottom right, not
    // around the edge of the box.
    const FS_QUADPOINTSF q = {static_cast<float>(b.left),  static_cast<float>(b.top),
                              static_cast<float>(b.right), static_cast<float>(b.top),
                              static_cast<float>(b.left),  static_cast<float>(b.bottom),
                              static_cast<float>(b.right), static_cast<float>(b.bottom)};
    ASSERT_TRUE(FPDFAnnot_AppendAttachmentPoints(annot, &q));
  }
  if (!note.empty()) {
    // The API expects zero-terminated UTF-16, so the units are copied to a string of 16-bit
    // characters whose c_str() supplies the terminator.
    std::u16string units(note.begin(), note.end());
    FPDFAnnot_SetStringValue(annot, "Contents", reinterpret_cast<FPDF_WIDESTRING>(units.c_str()));
  }
  FPDFPage_CloseAnnot(annot);
}

const std::wstring kCyrillicGreek = L"\u041f\u0440\u0438\u0432\u0435\u0442 \u03b1\u03b2\u03b3";
const fixtures::PdfBox kLine1Box{70, 690, 300, 725};
const fixtures::PdfBox kLine2Box{70, 640, 300, 675};

// The known-text page with: a note-less markup without quadrilaterals, a
// strikethrough over line 2 with a two-line note, a highlight over both
// lines with a Cyrillic and Greek note.
UniqueDocument MarkedUpDocument() {
  UniqueDocument document = brimvale_test::LoadPdf(fixtures::TextPagePdf());
  if (!document) return document;
  UniquePage page(FPDF_LoadPage(document.get(), 0));
  if (!page) return nullptr;
  // The markups are added in the reverse of the order expected from the collector, so a collector
  // that kept the order of creation would fail.
  AddMarkup(page.get(), FPDF_ANNOT_HIGHLIGHT, {}, L"");
  AddMarkup(page.get(), FPDF_ANNOT_STRIKEOUT, {kLine2Box}, L"first\r\nsecond");
  AddMarkup(page.get(), FPDF_ANNOT_HIGHLIGHT, {kLine1Box, kLine2Box}, kCyrillicGreek);
  return document;
}

class MarkupSummaryTest : public open_view_test::AppStateTest {
 protected:
  void SetUp() override {
    // The base class sets up first and also tears down first, so its cleanup runs while GDI+ is
    // still started. GDI+ objects have to be gone before GdiplusShutdown.
    AppStateTest::SetUp();
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&gdiplus_, &input, nullptr), Gdiplus::Ok);
  }
  void TearDown() override {
    AppStateTest::TearDown();
    Gdiplus::GdiplusShutdown(gdiplus_);
  }

  // The token that GdiplusStartup hands out and GdiplusShutdown needs back.
  ULONG_PTR gdiplus_ = 0;
  TempFolder folder_;
};

bool Contains(const std::wstring& text, const std::wstring& part) {
  return text.find(part) != std::wstring::npos;
}

TEST_F(MarkupSummaryTest, CollectsItemsInPageOrder) {
  UniqueDocument document = MarkedUpDocument();
  ASSERT_TRUE(document);
  const std::vector<MarkupSummaryItem> items = CollectMarkupSummaryItems(document.get());
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].isHighlight, 1);
  EXPECT_EQ(items[0].text, L"Hello World hello helloworld");
  EXPECT_EQ(items[0].note, kCyrillicGreek);
  // The item covers two boxes with tops 725 and 675 and takes the higher one, which puts it ahead
  // of the strikethrough at 675.
  EXPECT_DOUBLE_EQ(items[0].top, 725);
  EXPECT_EQ(items[1].isHighlight, 0);
  EXPECT_EQ(items[1].text, L"hello helloworld");
  EXPECT_EQ(items[2].text, L"");
  // A markup without quadrilaterals has no position; this very low top sorts it behind the placed
  // items of its page.
  EXPECT_EQ(items[2].top, -1e18);
}

TEST_F(MarkupSummaryTest, ANoteOverAMegabyteIsCollectedWhole) {
  UniqueDocument document = brimvale_test::LoadPdf(fixtures::TextPagePdf());
  ASSERT_TRUE(document);
  std::wstring note;
  // 600000 characters of two bytes each make at least 1.2 million bytes of UTF-16.
  for (int i = 0; note.size() < 600000; ++i)
    note += L"line " + std::to_wstring(i) + L" of a long note\n";
  {
    UniquePage page(FPDF_LoadPage(document.get(), 0));
    ASSERT_TRUE(page);
    AddMarkup(page.get(), FPDF_ANNOT_HIGHLIGHT, {kLine1Box}, note);
  }
  const std::vector<MarkupSummaryItem> items = CollectMarkupSummaryItems(document.get());
  ASSERT_EQ(items.size(), 1u);
  ASSERT_EQ(items[0].note.size(), note.size());
  // Compared inside EXPECT_TRUE so that a mismatch does not print both long strings, as EXPECT_EQ
  // would.
  EXPECT_TRUE(items[0].note == note);
}

TEST_F(MarkupSummaryTest, ASavedSummaryReadsBackThroughTheEngine) {
  UniqueDocument document = MarkedUpDocument();
  ASSERT_TRUE(document);
  UniqueDocument summary(
      BuildMarkupSummary(CollectMarkupSummaryItems(document.get()), L"C:/docs/report.final.pdf"));
  ASSERT_TRUE(summary);
  const std::wstring target = folder_.File(L"summary.pdf");
  ASSERT_EQ(SaveMarkupSummary(summary.get(), target), SummarySaveResult::kSaved);
  UniqueDocument saved(
      FPDF_LoadDocument(std::string(target.begin(), target.end()).c_str(), nullptr));
  ASSERT_TRUE(saved);
  const std::vector<std::wstring> pages = PageTexts(saved.get());
  ASSERT_EQ(pages.size(), 1u);
  const std::wstring& text = pages[0];
  const std::wstring expected[] = {L"Markup Summary",
                                   L"report.final.pdf",
                                   L"Page 1",
                                   L"Highlight: \"Hello World hello helloworld\"",
                                   L"Note: " + kCyrillicGreek,
                                   L"Strikethrough: \"hello helloworld\"",
                                   L"Note: first",
                                   L"second",
                                   L"Highlight (no text)"};
  // The search for each part begins after the previous match, so the parts must appear in this
  // order. A missing part leaves the position alone, and the rest are still checked.
  size_t at = 0;
  for (const std::wstring& part : expected) {
    const size_t found = text.find(part, at);
    EXPECT_NE(found, std::wstring::npos)
        << "missing in order: " << std::string(part.begin(), part.end());
    if (found != std::wstring::npos) at = found + part.size();
  }
  EXPECT_FALSE(Contains(text, L"C:/docs"));
}

// A fixed list of items: many pages, texts that wrap at words and inside a
// long word, notes with line breaks and outside the standard fonts' set.
std::vector<MarkupSummaryItem> FixedSummaryItems(bool outsideStandardSet) {
  const wchar_t* words[] = {L"harbour", L"lighthouse", L"the",     L"keeper", L"walked",
                            L"along",   L"a",          L"shore",   L"of",     L"grey",
                            L"stones",  L"and",        L"morning", L"tide"};
  std::vector<MarkupSummaryItem> items;
  // A fixed seed and unsigned arithmetic, which wraps on overflow, give the same words on every
  // run, as the recorded hashes require.
  unsigned seed = 7;
  for (int i = 0; i < 240; ++i) {
    MarkupSummaryItem item;
    // Three items share a page, and two page numbers are skipped after every ten pages: item 29 is
    // on page index 9 and item 30 on 10 + 2 = 12.
    item.page = i / 3 + (i / 30) * 2;
    item.isHighlight = i % 4 != 3;
    item.top = 700 - (i % 3) * 100;
    // Every seventh item has no words, and the others have 2 to 24. The long run of letters below
    // is added even to a wordless item, such as item 27.
    const int count = i % 7 == 6 ? 0 : 2 + static_cast<int>(i % 23);
    for (int w = 0; w < count; ++w) {
      seed = seed * 1103515245 + 12345;
      if (w) item.text += L' ';
      // Uses the upper bits because the low bits of such a generator repeat after short cycles.
      item.text += words[(seed >> 16) % 14];
    }
    if (i % 11 == 5) item.text += L" " + std::wstring(140, L'm');
    if (i % 5 == 1) item.note = L"A note on\r\nthree\nlines " + std::to_wstring(i);
    // Comes after the three-line note and replaces it where both conditions hold, as for item 36.
    if (outsideStandardSet && i % 17 == 2) item.note = kCyrillicGreek + L" " + std::to_wstring(i);
    items.push_back(std::move(item));
  }
  return items;
}

// Every object of every page of document: page, kind, text, size, place and
// colour, one line each.
std::string SummaryObjectDump(FPDF_DOCUMENT document) {
  std::string dump;
  for (int p = 0; p < FPDF_GetPageCount(document); ++p) {
    UniquePage page(FPDF_LoadPage(document, p));
    if (!page) {
      // A page that fails to load leaves a line of its own, so the failure shows in both the line
      // count and the hash.
      dump += "page " + std::to_string(p) + " does not load\n";
      continue;
    }
    FPDF_TEXTPAGE textPage = FPDFText_LoadPage(page.get());
    for (int o = 0; o < FPDFPage_CountObjects(page.get()); ++o) {
      FPDF_PAGEOBJECT object = FPDFPage_GetObject(page.get(), o);
      FS_MATRIX m = {};
      FPDFPageObj_GetMatrix(object, &m);
      // Stays 0 for an object that is not text, where the call below has no size to give.
      float size = 0;
      FPDFTextObj_GetFontSize(object, &size);
      unsigned r = 0, g = 0, b = 0, a = 0;
      FPDFPageObj_GetFillColor(object, &r, &g, &b, &a);
      std::string text;
      // The first call only asks for the length, in bytes and with the terminator. The buffer has
      // one zeroed unit more, so the loop below finds an end even when no text came back.
      const unsigned long bytes = FPDFTextObj_GetText(object, textPage, nullptr, 0);
      std::vector<unsigned short> units(bytes / 2 + 1, 0);
      if (bytes > 0) FPDFTextObj_GetText(object, textPage, units.data(), bytes);
      for (size_t i = 0; i < units.size() && units[i]; ++i) {
        char hex[8];
        if (units[i] < 0x80)
          text.push_back(static_cast<char>(units[i]));
        else
          text += (std::snprintf(hex, sizeof hex, "\\u%04x", units[i]), hex);
      }
      char line[160];
      std::snprintf(line, sizeof line, "%d %d %.3f %.3f %.3f %.3f %.3f %.3f %.2f %u,%u,%u,%u ", p,
                    FPDFPageObj_GetType(object), m.a, m.b, m.c, m.d, m.e, m.f, size, r, g, b, a);
      dump += line + text + "\n";
    }
    if (textPage) FPDFText_ClosePage(textPage);
  }
  return dump;
}

uint64_t Fnv1a(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  // Going through unsigned char keeps bytes of 0x80 and above from being sign-extended into the
  // hash; the product wraps at 64 bits.
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// The summary of a fixed list reads back the same objects, texts, places and
// colours as it always did (the value recorded from the first writer).
TEST_F(MarkupSummaryTest, AFixedListGivesTheSameSummaryPages) {
  for (const FixedSummary& fixed : kFixedSummaries) {
    SCOPED_TRACE(fixed.outsideStandardSet ? "with notes outside the standard set" : "without");
    UniqueDocument summary(
        BuildMarkupSummary(FixedSummaryItems(fixed.outsideStandardSet), L"C:\\docs\\fixed.pdf"));
    ASSERT_TRUE(summary);
    // Both turns use the same file name. The reloaded document is closed at the end of each turn,
    // before the next save writes to that path.
    const std::wstring target = folder_.File(L"fixed summary.pdf");
    ASSERT_EQ(SaveMarkupSummary(summary.get(), target), SummarySaveResult::kSaved);
    UniqueDocument saved(
        FPDF_LoadDocument(std::string(target.begin(), target.end()).c_str(), nullptr));
    ASSERT_TRUE(saved);
    const std::string dump = SummaryObjectDump(saved.get());
    EXPECT_EQ(FPDF_GetPageCount(saved.get()), fixed.pages);
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), fixed.objects);
    // The hash alone cannot tell what changed, so a mismatch prints the whole dump for comparison.
    EXPECT_EQ(Fnv1a(dump), fixed.hash) << dump;
  }
}

// The summary's own measuring, made once per font and size, wraps a note
// the row's face has no glyphs for as the text-drop measure does: in the
// face the note is written in.
TEST_F(MarkupSummaryTest, ANoteInAnotherFaceIsWrappedByThatFacesWidths) {
  MarkupSummaryItem item;
  item.text = L"marked";
  for (int i = 0; i < 12; ++i) item.note += L"\u65e5\u672c\u8a9e\u306e\u30e1\u30e2 ";
  ASSERT_FALSE(FindFallbackFace(0, item.note).empty()) << "no installed face has CJK glyphs";
  UniqueDocument measured(BuildMarkupSummary({item}, L"C:\\docs\\cjk.pdf"));
  // The same item built with the measure passed in explicitly. If the two measures disagreed on a
  // width that moves a line break, the texts and places in the dumps would differ.
  UniqueDocument reference(
      BuildMarkupSummary({item}, L"C:\\docs\\cjk.pdf", MeasureSummaryTextWidth));
  ASSERT_TRUE(measured && reference);
  EXPECT_EQ(SummaryObjectDump(measured.get()), SummaryObjectDump(reference.get()));
}

// The recorded path of the last viewer launch.
std::wstring g_launched;
// Stands in for the viewer launch and reports success. The global it fills outlives a test, so
// tests that check it clear it first.
bool RecordLaunch(const wchar_t* path) {
  g_launched = path;
  return true;
}

TEST_F(MarkupSummaryTest, TheCommandAsksForTheFileSavesAndOpensIt) {
  open_view_test::PutInSharedSlot(MarkedUpDocument(), L"C:\\docs\\report.final.pdf");
  open_view_test::UiRecorder ui;
  // The recorder answers the save dialog with this path, so the command runs to its end without
  // showing a window.
  ui.savePath = folder_.File(L"out.pdf");
  g_launched.clear();
  CreateMarkupSummaryDocument(RecordLaunch);
  EXPECT_TRUE(ui.messages.empty());
  ASSERT_EQ(ui.saveRequests.size(), 1u);
  EXPECT_EQ(ui.saveRequests[0].title, L"Save Markup Summary");
  EXPECT_EQ(ui.saveRequests[0].fileName, L"report.final - Markup Summary.pdf");
  EXPECT_EQ(ui.saveRequests[0].initialFolder, L"C:\\docs");
  EXPECT_EQ(g_launched, ui.savePath);
  EXPECT_EQ(brimvale_test::ReadBytes(ui.savePath).substr(0, 5), "%PDF-");
}

TEST_F(MarkupSummaryTest, SavingOverTheOpenDocumentLeavesItsFileAlone) {
  const std::wstring path = folder_.File(L"open.pdf");
  {
    // The document is written and closed in this scope, then opened again from the file, so that
    // the shared slot holds a document that really comes from this path.
    UniqueDocument document = MarkedUpDocument();
    ASSERT_TRUE(brimvale_test::SaveDocumentToFile(document.get(), path));
  }
  const std::string before = brimvale_test::ReadBytes(path);
  FPDF_DOCUMENT open = LoadPdfDocument(path.c_str());
  ASSERT_TRUE(open);
  open_view_test::PutInSharedSlot(UniqueDocument(open), path.c_str());
  open_view_test::UiRecorder ui;
  ui.savePath = path;
  g_launched.clear();
  CreateMarkupSummaryDocument(RecordLaunch);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text,
            L"The summary cannot be saved over a document that is open. Choose another file name.");
  EXPECT_EQ(ui.messages[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
  EXPECT_TRUE(g_launched.empty());
  // The refusal must come before anything is written: the bytes on disk are unchanged, and the
  // next line shows that the open document still yields its three markups.
  EXPECT_EQ(brimvale_test::ReadBytes(path), before);
  EXPECT_EQ(CollectMarkupSummaryItems(g_app.document).size(), 3u);
}

TEST_F(MarkupSummaryTest, ALineEndHyphenIsWrittenAsAHyphen) {
  UniqueDocument document = brimvale_test::LoadPdf(fixtures::HyphenatedLinesPdf());
  ASSERT_TRUE(document);
  {
    UniquePage page(FPDF_LoadPage(document.get(), 0));
    ASSERT_TRUE(page);
    AddMarkup(page.get(), FPDF_ANNOT_HIGHLIGHT, {kLine1Box, kLine2Box}, L"");
  }
  const std::vector<MarkupSummaryItem> items = CollectMarkupSummaryItems(document.get());
  ASSERT_EQ(items.size(), 1u);
  // The two lines are joined with a space and the hyphen stays, so the divided word is not put
  // back together.
  EXPECT_EQ(items[0].text, L"informa- tion");
}

TEST_F(MarkupSummaryTest, TellsWhenThereIsNothingToSummarize) {
  open_view_test::UiRecorder ui;
  // The first call runs with no document in the slot and the second with one that has no markups.
  // Each gives its own message and stops before a file name is asked for.
  CreateMarkupSummaryDocument(RecordLaunch);
  open_view_test::PutInSharedSlot(brimvale_test::LoadPdf(fixtures::TextPagePdf()));
  CreateMarkupSummaryDocument(RecordLaunch);
  EXPECT_EQ(ui.Texts(),
            (Lines{L"No document is open.",
                   L"This document has no highlights or strikethroughs to summarize."}));
  EXPECT_TRUE(ui.saveRequests.empty());
}

}  // namespace
