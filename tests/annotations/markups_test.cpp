// Markups written through the selection, read back through the engine and
// after a save and reopen; the hit test, removal, Remove All, notes and the
// colour rules; a document with broken annotations.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "annotations/markup_notes.h"
#include "annotations/markups.h"
#include "document/app_state.h"
#include "document/document_access.h"
#include "fpdf_annot.h"
#include "fpdf_edit.h"
#include "view/reading_fixture.h"
#include "settings/settings.h"
#include "support/engine_env.h"
#include "support/pdf_fixtures.h"
#include "view/nav_tree.h"

namespace {

using brimvale_test::UniqueDocument;
using brimvale_test::UniquePage;
using reading_test::ReadingTest;

// "Hello World" is characters 0..10 of the known-text page; "hello
// helloworld" starts on the next line.
constexpr int kHelloFirst = 0;
// "Hello" and the space after it fill characters 0 to 4 and 5, so the W is character 6.
constexpr int kWorldFirst = 6;
// The d of "World". Selections here include both ends, so kHelloFirst to kLine1Last covers the
// whole first line.
constexpr int kLine1Last = 10;

// Plain values copied out of an annotation, so tests can compare them after the handle is closed.
// A subtype of -1 means the annotation could not be opened.
struct AnnotationFacts {
  int subtype = -1;
  std::vector<FS_QUADPOINTSF> quads;
  FS_RECTF rect = {};
  unsigned r = 0, g = 0, b = 0, a = 0;
  std::wstring contents;
};

// The colour of the first visible fill or stroke of the annotation's
// appearance, what CollectMarkups falls back to.
COLORREF AppearanceColor(FPDF_PAGE page, int index) {
  FPDF_ANNOTATION annotation = FPDFPage_GetAnnot(page, index);
  // CLR_INVALID doubles as "nothing found yet": the loop runs on while it holds, and it is
  // returned when no object has a visible colour.
  COLORREF color = CLR_INVALID;
  const int count = annotation ? FPDFAnnot_GetObjectCount(annotation) : 0;
  for (int i = 0; i < count && color == CLR_INVALID; ++i) {
    unsigned r, g, b, a;
    FPDF_PAGEOBJECT object = FPDFAnnot_GetObject(annotation, i);
    int fillMode = FPDF_FILLMODE_NONE;
    FPDF_BOOL stroked = 0;
    // The draw mode exists only for path objects. Text or images fail this call and so count as
    // unfilled, which leaves their stroke colour to be tried.
    const bool filled = object && FPDFPath_GetDrawMode(object, &fillMode, &stroked) &&
                        fillMode != FPDF_FILLMODE_NONE;
    // A fill with alpha 0 cannot be seen, so it falls through to the stroke below instead of
    // giving its colour.
    if (filled && FPDFPageObj_GetFillColor(object, &r, &g, &b, &a) && a > 0)
      color = RGB(r, g, b);
    else if (object && FPDFPageObj_GetStrokeColor(object, &r, &g, &b, &a) && a > 0)
      color = RGB(r, g, b);
  }
  // Each handle from FPDFPage_GetAnnot must be given back with FPDFPage_CloseAnnot, also when no
  // colour was found.
  if (annotation) FPDFPage_CloseAnnot(annotation);
  return color;
}

// Collects what the engine reports about one annotation. The colour comes from /C when the engine
// still gives it, otherwise from the appearance, with the alpha rebuilt from /CA.
AnnotationFacts ReadAnnotation(FPDF_PAGE page, int index) {
  AnnotationFacts facts;
  FPDF_ANNOTATION annotation = FPDFPage_GetAnnot(page, index);
  if (!annotation) return facts;
  facts.subtype = FPDFAnnot_GetSubtype(annotation);
  // A quadrilateral that cannot be read is left out, so the size of quads counts the readable ones
  // and may be below the engine's count.
  for (size_t i = 0; i < FPDFAnnot_CountAttachmentPoints(annotation); ++i) {
    FS_QUADPOINTSF quad;
    if (FPDFAnnot_GetAttachmentPoints(annotation, i, &quad)) facts.quads.push_back(quad);
  }
  FPDFAnnot_GetRect(annotation, &facts.rect);
  // Once the page has been drawn the engine has given the markup an
  // appearance and no longer reports /C; /CA still holds the opacity.
  if (!FPDFAnnot_GetColor(annotation, FPDFANNOT_COLORTYPE_Color, &facts.r, &facts.g, &facts.b,
                          &facts.a)) {
    // This opens a second handle on the same annotation while the first is still open. If no
    // colour is found, CLR_INVALID splits into 255, 255, 255, so a missing colour reads as white.
    const COLORREF color = AppearanceColor(page, index);
    facts.r = GetRValue(color);
    facts.g = GetGValue(color);
    facts.b = GetBValue(color);
    // A missing /CA means full opacity, hence 1 and an alpha of 255.
    float opacity = 1;
    if (!FPDFAnnot_GetNumberValue(annotation, "CA", &opacity)) opacity = 1;
    // Adding 0.5 rounds to the nearest step. An alpha of 127 is stored as about 0.498; a product
    // just below 127 would otherwise be cut to 126.
    facts.a = static_cast<unsigned>(opacity * 255 + 0.5f);
  }
  facts.contents = GetAnnotationString(annotation, "Contents");
  FPDFPage_CloseAnnot(annotation);
  return facts;
}

// Adds the two helpers the markup tests share. Both work on pane 0, so a test must call Show
// before it selects or counts.
class MarkupTest : public ReadingTest {
 protected:
  // Sets the selection state directly, without mouse input. Both characters are included, and the
  // anchor may lie after the caret, as when a user drags backwards.
  void Select(int anchor, int caret) {
    g_app.selection.active = true;
    g_app.selection.pane = 0;
    g_app.selection.anchorChar = anchor;
    g_app.selection.caretChar = caret;
  }
  // Counts on the page handle the pane itself holds, so after a removal it also shows whether the
  // pane has the current page.
  int AnnotCount() { return FPDFPage_GetAnnotCount(g_app.panes[0].pdfPage); }
};

TEST_F(MarkupTest, HighlightWritesQuadsRectColourAndSurvivesSaveAndReopen) {
  Show(fixtures::TextPagePdf());
  g_settings.highlightColorIndex = 2;  // Cyan
  // 50 percent of 255 is 127.5; the alpha expected below is 127, so the fraction is dropped.
  g_settings.highlightOpacity = 50;
  // Both lines: one quadrilateral per text rectangle.
  const int last = FPDFText_CountChars(g_app.panes[0].textPage) - 1;
  // The anchor is the last character and the caret the first: a backward selection must give the
  // same markup as a forward one.
  Select(last, kHelloFirst);
  HighlightSelection();
  ASSERT_EQ(AnnotCount(), 1);
  // Writing the markup marks the document as changed and uses up the selection, so a second
  // command would have nothing to mark.
  EXPECT_TRUE(g_app.modified);
  EXPECT_FALSE(g_app.selection.active);

  FPDF_TEXTPAGE text = g_app.panes[0].textPage;
  // This call also prepares the rectangles that FPDFText_GetRect hands out by index below, so it
  // must come first and cover the same range as the selection.
  const int rects = FPDFText_CountRects(text, 0, last + 1);
  // The page has two lines of text, so fewer than two rectangles would mean that the selection did
  // not reach the second.
  ASSERT_GE(rects, 2);
  AnnotationFacts facts = ReadAnnotation(g_app.panes[0].pdfPage, 0);
  EXPECT_EQ(facts.subtype, FPDF_ANNOT_HIGHLIGHT);
  ASSERT_EQ(static_cast<int>(facts.quads.size()), rects);
  // The limits start inside out, so the first rectangle replaces all four. In page coordinates y
  // grows upwards, so top is collected with max and bottom with min.
  double left = 1e9, top = -1e9, right = -1e9, bottom = 1e9;
  for (int i = 0; i < rects; ++i) {
    double l, t, r, b;
    ASSERT_TRUE(FPDFText_GetRect(text, i, &l, &t, &r, &b));
    const FS_QUADPOINTSF& q = facts.quads[static_cast<size_t>(i)];
    // (left, top), (right, top), (left, bottom), (right, bottom).
    EXPECT_FLOAT_EQ(q.x1, static_cast<float>(l));
    EXPECT_FLOAT_EQ(q.y1, static_cast<float>(t));
    EXPECT_FLOAT_EQ(q.x2, static_cast<float>(r));
    EXPECT_FLOAT_EQ(q.y2, static_cast<float>(t));
    EXPECT_FLOAT_EQ(q.x3, static_cast<float>(l));
    EXPECT_FLOAT_EQ(q.y3, static_cast<float>(b));
    EXPECT_FLOAT_EQ(q.x4, static_cast<float>(r));
    EXPECT_FLOAT_EQ(q.y4, static_cast<float>(b));
    left = std::min(left, l);
    top = std::max(top, t);
    right = std::max(right, r);
    bottom = std::min(bottom, b);
  }
  // The annotation's rectangle must be the union of its quadrilaterals, here checked to a
  // hundredth of a point.
  EXPECT_NEAR(facts.rect.left, left, 0.01);
  EXPECT_NEAR(facts.rect.top, top, 0.01);
  EXPECT_NEAR(facts.rect.right, right, 0.01);
  EXPECT_NEAR(facts.rect.bottom, bottom, 0.01);
  EXPECT_EQ(facts.r, 120u);
  EXPECT_EQ(facts.g, 220u);
  EXPECT_EQ(facts.b, 235u);
  EXPECT_EQ(facts.a, 127u);

  // The note has letters outside ASCII, so the comparison after reopening also covers the text
  // encoding.
  ASSERT_TRUE(SetDocumentAnnotationContents(g_app.document, 0, 0, L"Grüße, a note"));

  brimvale_test::TempFolder folder;
  const std::wstring path = folder.File(L"marked.pdf");
  ASSERT_TRUE(brimvale_test::SaveDocumentToFile(g_app.document, path));
  // Declared after the folder and before the page. Destruction runs backwards, so the page closes
  // before its document, and the document before the folder object goes.
  UniqueDocument reopened(LoadPdfDocument(path.c_str()));
  ASSERT_NE(reopened, nullptr);
  UniquePage page(FPDF_LoadPage(reopened.get(), 0));
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(FPDFPage_GetAnnotCount(page.get()), 1);
  AnnotationFacts after = ReadAnnotation(page.get(), 0);
  EXPECT_EQ(after.subtype, FPDF_ANNOT_HIGHLIGHT);
  ASSERT_EQ(after.quads.size(), facts.quads.size());
  EXPECT_FLOAT_EQ(after.quads[0].x1, facts.quads[0].x1);
  EXPECT_FLOAT_EQ(after.quads[0].y4, facts.quads[0].y4);
  EXPECT_NEAR(after.rect.top, facts.rect.top, 0.01);
  EXPECT_EQ(after.a, 127u);
  EXPECT_EQ(after.contents, L"Grüße, a note");

  std::vector<MarkupEntry> markups;
  CollectMarkups(reopened.get(), markups);
  ASSERT_EQ(markups.size(), 1u);
  // The line break between the two rectangles is listed as a single space.
  EXPECT_EQ(markups[0].text, L"Hello World hello helloworld");
  EXPECT_EQ(markups[0].note, L"Grüße, a note");
  EXPECT_EQ(markups[0].color, RGB(120, 220, 235));
  EXPECT_TRUE(markups[0].hasRect);
}

TEST_F(MarkupTest, OneCharacterStrikethroughHasOneQuad) {
  Show(fixtures::TextPagePdf());
  // Anchor and caret on the same character still select that one character, not an empty range.
  Select(kWorldFirst, kWorldFirst);
  StrikeThroughSelection();
  ASSERT_EQ(AnnotCount(), 1);
  AnnotationFacts facts = ReadAnnotation(g_app.panes[0].pdfPage, 0);
  EXPECT_EQ(facts.subtype, FPDF_ANNOT_STRIKEOUT);
  EXPECT_EQ(facts.quads.size(), 1u);
  // A strikethrough is fully opaque; the highlight opacity has no part in it.
  EXPECT_EQ(facts.a, 255u);
  EXPECT_EQ(RGB(facts.r, facts.g, facts.b), RGB(235, 80, 80));  // row 6, "Red"
}

TEST_F(MarkupTest, NothingIsWrittenWithoutSelectionOrInViewer) {
  Show(fixtures::TextPagePdf());
  // No selection has been made yet, so this call must return without adding anything.
  HighlightSelection();
  EXPECT_EQ(AnnotCount(), 0);
  Select(0, 3);
  g_readOnlyViewer = true;
  HighlightSelection();
  EXPECT_EQ(AnnotCount(), 0);
  // Checked after both attempts: neither the missing selection nor viewer mode may leave the
  // document marked as changed.
  EXPECT_FALSE(g_app.modified);
}

// One row of settings and the expected result. The opacity is a percentage, while alpha is on the
// scale 0 to 255.
struct ColourCase {
  int hlIndex;
  int opacity;
  int strikeIndex;
  COLORREF highlight;
  int alpha;
  COLORREF strike;
};

// An index outside the table falls back to row 0, not to the nearest row: 7 gives yellow, though
// row 6 is red. Opacity is held between 20 and 100 percent, so 5 gives 51 and 150 gives 255.
TEST(MarkupColourRules, IndexAndOpacityRules) {
  const ColourCase cases[] = {
      {0, 100, 6, RGB(255, 235, 60), 255, RGB(235, 80, 80)},
      {1, 50, 0, RGB(130, 230, 130), 127, RGB(255, 235, 60)},
      {6, 20, 5, RGB(235, 80, 80), 51, RGB(120, 160, 255)},
      {7, 5, 7, RGB(255, 235, 60), 51, RGB(255, 235, 60)},       // out of range: row 0, 20 %
      {-1, 150, -1, RGB(255, 235, 60), 255, RGB(255, 235, 60)},  // negative: row 0, 100 %
  };
  for (const ColourCase& c : cases) {
    Settings settings;
    settings.highlightColorIndex = c.hlIndex;
    settings.highlightOpacity = c.opacity;
    settings.strikeColorIndex = c.strikeIndex;
    const MarkupColorChoice h = ChooseHighlightColor(settings);
    const MarkupColorChoice s = ChooseStrikeColor(settings);
    // Names the row's three inputs in a failure message, since all rows share the same checks.
    SCOPED_TRACE(testing::Message() << c.hlIndex << " " << c.opacity << " " << c.strikeIndex);
    EXPECT_EQ(RGB(h.red, h.green, h.blue), c.highlight);
    EXPECT_EQ(h.alpha, c.alpha);
    EXPECT_EQ(RGB(s.red, s.green, s.blue), c.strike);
    EXPECT_EQ(s.alpha, 255);
  }
}

TEST_F(MarkupTest, HitTestTakesTheTopmostOverlappingMarkup) {
  Show(fixtures::TextPagePdf());
  Select(kHelloFirst, kLine1Last);
  HighlightSelection();
  // Added second, the strikeout has index 1 and lies above the highlight, which covers the same
  // word. A search that stopped at the first match from index 0 would return the highlight there.
  Select(kWorldFirst, kLine1Last);
  StrikeThroughSelection();
  ASSERT_EQ(AnnotCount(), 2);
  ASSERT_GT(g_app.panes[0].bitmapWidth, 0);
  // Character 1 is covered by the highlight alone, while character 7, inside "World", is covered
  // by both markups.
  const POINT hello = CharPoint(0, 1);
  const POINT world = CharPoint(0, kWorldFirst + 1);
  const POINT margin = MarginPoint(0);
  EXPECT_EQ(HitTestMarkupAtPoint(0, hello.x, hello.y), 0);
  EXPECT_EQ(HitTestMarkupAtPoint(0, world.x, world.y), 1);
  EXPECT_EQ(HitTestMarkupAtPoint(0, margin.x, margin.y), -1);
  // The same coordinates asked of pane 1 must not find the markup shown in pane 0.
  EXPECT_EQ(HitTestMarkupAtPoint(1, world.x, world.y), -1);
}

TEST_F(MarkupTest, RemovingOneMarkupRenumbersTheRestAndReloadsThePane) {
  Show(fixtures::TextPagePdf());
  // Each highlight gets its own colour row, so the survivors can be told apart once their indices
  // have shifted.
  g_settings.highlightColorIndex = 1;
  Select(0, 2);
  HighlightSelection();
  g_settings.highlightColorIndex = 2;
  Select(6, 8);
  HighlightSelection();
  g_settings.highlightColorIndex = 3;
  Select(12, 14);
  HighlightSelection();
  ASSERT_EQ(AnnotCount(), 3);
  // Cleared after the highlights, so that the check below proves that the removal itself sets it.
  g_app.modified = false;

  // Page 0, annotation 1: the middle one, so that one neighbour keeps its index and the other
  // moves down.
  g_contextMarkup = ContextMarkup{0, 1};
  RemoveMarkupAnnotation();
  EXPECT_EQ(g_contextMarkup.page, -1);
  EXPECT_EQ(g_contextMarkup.annotIndex, -1);
  // The page the pane held is loaded again after the removal. Without a live handle here, the
  // count and the reads below could not work.
  ASSERT_NE(g_app.panes[0].pdfPage, nullptr);
  ASSERT_EQ(AnnotCount(), 2);
  EXPECT_TRUE(g_app.modified);
  AnnotationFacts first = ReadAnnotation(g_app.panes[0].pdfPage, 0);
  AnnotationFacts second = ReadAnnotation(g_app.panes[0].pdfPage, 1);
  // Rows 1 and 3 remain. The former annotation 2 is now annotation 1, and cyan, row 2, is gone.
  EXPECT_EQ(RGB(first.r, first.g, first.b), RGB(130, 230, 130));
  EXPECT_EQ(RGB(second.r, second.g, second.b), RGB(255, 150, 200));

  // No context markup, or an index past the end: nothing changes.
  g_app.modified = false;
  // The first removal left the context at -1, -1, so this call has no target.
  RemoveMarkupAnnotation();
  g_contextMarkup = ContextMarkup{0, 9};
  RemoveMarkupAnnotation();
  EXPECT_EQ(AnnotCount(), 2);
  EXPECT_FALSE(g_app.modified);
  // The context is cleared even when its index matched nothing, so a stale target cannot be used
  // by a later command.
  EXPECT_EQ(g_contextMarkup.annotIndex, -1);
}

// Works on a real file instead of a document in memory, because the tests below reopen, copy or
// replace the document by its path.
class RemoveAllTest : public MarkupTest {
 protected:
  // Two pages: a highlight on page 1 and a link on page 2, saved to a file
  // and opened through the program's own load.
  void OpenAnnotatedFile(const std::wstring& name) {
    const std::string pdf = reading_test::PagesPdf(
        {fixtures::ShowText("First page", 72, 700, 24), fixtures::ShowText("Second", 72, 700, 24)},
        {{"<< /Type /Annot /Subtype /Highlight /Rect [72 690 200 730] /QuadPoints [72 730 200 "
          "730 72 690 200 690] /C [1 1 0] >>"},
         {reading_test::LinkAnnotation(fixtures::PdfBox{72, 600, 200, 650},
                                       "/Dest [4 0 R /Fit]")}});
    path_ = folder_.File(name);
    // FPDF_LoadMemDocument reads from the caller's buffer without copying it, so pdf must outlive
    // this document. It does, being declared earlier.
    UniqueDocument document(
        FPDF_LoadMemDocument(pdf.data(), static_cast<int>(pdf.size()), nullptr));
    ASSERT_TRUE(brimvale_test::SaveDocumentToFile(document.get(), path_));
    OpenPath(path_);
  }
  // Puts the document into the shared slot and page 0 into pane 0. The ASSERT leaves only this
  // helper when loading fails; the calling test runs on.
  void OpenPath(const std::wstring& path) {
    FPDF_DOCUMENT document = LoadPdfDocument(path.c_str());
    ASSERT_NE(document, nullptr);
    open_view_test::PutInSharedSlot(UniqueDocument(document), path.c_str());
    GoToPage(0, 0, 0);
  }
  // Counts over the whole document through page handles of its own, so pages that no pane shows
  // are included. A page that fails to load counts as none.
  int TotalAnnotations() {
    int total = 0;
    for (int p = 0; p < FPDF_GetPageCount(g_app.document); ++p) {
      UniquePage page(FPDF_LoadPage(g_app.document, p));
      total += page ? FPDFPage_GetAnnotCount(page.get()) : 0;
    }
    return total;
  }
  brimvale_test::TempFolder folder_;
  std::wstring path_;
};

TEST_F(RemoveAllTest, AsksAndRemovesEveryAnnotationOnlyOnOk) {
  OpenAnnotatedFile(L"annotated.pdf");
  ASSERT_EQ(TotalAnnotations(), 2);
  open_view_test::UiRecorder ui;
  // Cancel comes first, while there is still something to lose: both annotations must survive and
  // the document stay unmodified.
  ui.defaultAnswer = IDCANCEL;
  RemoveAllAnnotations();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].caption, L"Remove All Annotations");
  EXPECT_EQ(ui.messages[0].type, static_cast<UINT>(MB_OKCANCEL | MB_ICONWARNING));
  EXPECT_EQ(TotalAnnotations(), 2);
  EXPECT_FALSE(g_app.modified);

  ui.defaultAnswer = IDOK;
  RemoveAllAnnotations();
  // The link on the second page goes too: the command removes annotations of any subtype, not just
  // highlights and strikeouts.
  EXPECT_EQ(TotalAnnotations(), 0);
  EXPECT_TRUE(g_app.modified);
  EXPECT_EQ(AnnotCount(), 0);  // the pane's page was loaded again

  // A document without annotations is still marked modified.
  g_app.modified = false;
  RemoveAllAnnotations();
  EXPECT_TRUE(g_app.modified);
}

TEST_F(RemoveAllTest, NeverStripsADocumentThatArrivedDuringTheQuestion) {
  OpenAnnotatedFile(L"first.pdf");
  brimvale_test::TempFolder other;
  const std::wstring second = folder_.File(L"second.pdf");
  // The copy also holds two annotations, so wrongly stripping the new document would show as a
  // count below 2.
  ASSERT_TRUE(CopyFileW(path_.c_str(), second.c_str(), FALSE));
  open_view_test::UiRecorder ui;
  UiSeamHandler swapper;
  // While the question is open another document replaces the first, as a
  // hand-off or a reload would; the engine may give it the same handle.
  swapper.messageBox = [&](HWND, const wchar_t*, const wchar_t*, UINT) {
    // The pane's page is closed before the slot is emptied, since a page handle must not outlive
    // its document.
    ClosePanePage(0);
    EmptySharedSlot();
    OpenPath(second);
    // The answer is OK, but it was given for the first document. The command must notice the
    // change after the question returns and drop the answer.
    return IDOK;
  };
  {
    // The replacement handler is in force for this one call and is taken out again at the end of
    // the block.
    ScopedUiSeamHandler scoped(&swapper);
    RemoveAllAnnotations();
  }
  EXPECT_EQ(TotalAnnotations(), 2);
  EXPECT_FALSE(g_app.modified);
}

TEST_F(RemoveAllTest, MarkupListIsNotReusedForALaterDocumentWithTheSameHandle) {
  OpenAnnotatedFile(L"with-markup.pdf");
  // Fills the cached list with the one highlight; the link is not a markup and is not counted.
  ASSERT_EQ(GetCachedMarkups(g_app.document).size(), 1u);
  const std::wstring plain = folder_.File(L"plain.pdf");
  {
    UniqueDocument blank = brimvale_test::CreateBlankDocument(2);
    ASSERT_TRUE(brimvale_test::SaveDocumentToFile(blank.get(), plain));
  }
  ClosePanePage(0);
  EmptySharedSlot();
  OpenPath(plain);
  EXPECT_TRUE(GetCachedMarkups(g_app.document).empty());

  // The engine may give a closed document's handle to the next one: a list
  // collected from an earlier document under this very handle is not used.
  ASSERT_GT(GetDocumentSerial(g_app.document), 1u);
  // Plants a list that looks usable in all but one respect: the handle matches and the valid flag
  // is set, but the serial is one too low. A check of the handle alone would return the planted
  // entry.
  g_navTree.cache.assign(1, MarkupEntry());
  g_navTree.cacheDocument = g_app.document;
  g_navTree.cacheSerial = GetDocumentSerial(g_app.document) - 1;
  g_navTree.cacheValid = true;
  EXPECT_TRUE(GetCachedMarkups(g_app.document).empty());
  // g_navTree is global, so the planted state is invalidated before the next test can meet it.
  InvalidateMarkupList();
}

// Starts each test with one highlight as annotation 0 on page 0, set as the context markup, and
// answers the note dialog from the fields below instead of opening a window.
class NoteTest : public MarkupTest {
 protected:
  void SetUp() override {
    MarkupTest::SetUp();
    Show(fixtures::TextPagePdf());
    Select(kHelloFirst, kLine1Last);
    HighlightSelection();
    // Making the highlight marked the document as changed; clearing that leaves later checks to
    // the note edit alone.
    g_app.modified = false;
    g_contextMarkup = ContextMarkup{0, 0};
    handler_.textInput = [this](HWND, const std::wstring& initial, std::wstring& text,
                                const wchar_t* caption, const wchar_t* label, bool multiLine) {
      asked.push_back(initial);
      EXPECT_STREQ(caption, L"Annotation Note");
      EXPECT_STREQ(label, L"Note (shows on hover):");
      EXPECT_TRUE(multiLine);
      // Runs while the dialog counts as open: after the initial text was recorded and before the
      // answer is returned. A test uses it to change the document at that moment.
      if (during) during();
      // The text is filled in even when accept is false, so a caller that ignored the return value
      // would write it.
      text = answer;
      return accept;
    };
    scoped_ = std::make_unique<ScopedUiSeamHandler>(&handler_);
  }
  void TearDown() override {
    // Takes the handler out before the base class cleans up, so no later dialog reaches a lambda
    // that refers to this fixture.
    scoped_.reset();
    g_contextMarkup = ContextMarkup();
    MarkupTest::TearDown();
  }
  std::wstring Contents() { return GetAnnotationContents(0, 0); }

  std::vector<std::wstring> asked;
  std::wstring answer;
  bool accept = true;
  std::function<void()> during;

 private:
  UiSeamHandler handler_;
  // Declared after handler_, which it points to, so it is also destroyed first if TearDown has not
  // already released it.
  std::unique_ptr<ScopedUiSeamHandler> scoped_;
};

TEST_F(NoteTest, OkWritesContentsCancelLeavesIt) {
  answer = L"First note";
  EditAnnotationNote();
  EXPECT_EQ(Contents(), L"First note");
  EXPECT_TRUE(g_app.modified);
  g_app.modified = false;

  answer = L"ignored";
  // The dialog still returns "ignored" as its text; the false result alone must keep it out of the
  // document.
  accept = false;
  EditAnnotationNote();
  EXPECT_EQ(Contents(), L"First note");
  EXPECT_FALSE(g_app.modified);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1], L"First note");  // the dialog starts from the note

  // Unchanged text still counts as an edit; an empty text writes an empty
  // string.
  accept = true;
  answer = L"First note";
  EditAnnotationNote();
  EXPECT_TRUE(g_app.modified);
  answer = L"";
  EditAnnotationNote();
  EXPECT_EQ(Contents(), L"");
}

TEST_F(NoteTest, ANoteLongerThanAMegabyteIsReadWhole) {
  // 700000 characters at two bytes each in UTF-16 make 1400000 bytes, more than the 1048576 of a
  // megabyte.
  std::wstring note(700000, L'n');
  // A different last character makes a damaged end visible, which a run of equal letters would
  // show only by its length.
  note.back() = L'!';
  ASSERT_TRUE(SetDocumentAnnotationContents(g_app.document, 0, 0, note));
  EXPECT_EQ(Contents(), note);
  std::vector<MarkupEntry> markups;
  CollectMarkups(g_app.document, markups);
  ASSERT_EQ(markups.size(), 1u);
  EXPECT_EQ(markups[0].note, note);
  // The dialog starts from the whole note, so OK writes back what it showed.
  answer = note + L"?";
  EditAnnotationNote();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], note);
  EXPECT_EQ(Contents(), note + L"?");
}

TEST_F(NoteTest, NoteIsNotWrittenIntoADocumentThatArrivedDuringTheDialog) {
  const std::string other = fixtures::TextPagePdf();
  // The new document also has a highlight as annotation 0 on page 0, so the page and index
  // remembered from before would fit it. Those two numbers alone cannot stop the wrong write.
  during = [&] {
    ClosePanePage(0);
    EmptySharedSlot();
    Show(other);
    Select(kHelloFirst, kLine1Last);
    HighlightSelection();
    g_app.modified = false;
  };
  answer = L"Meant for the first document";
  EditAnnotationNote();
  // The new highlight has no note, and it must stay that way although the dialog was accepted.
  EXPECT_EQ(Contents(), L"");
  EXPECT_FALSE(g_app.modified);
}

// Broken and foreign annotations: odd QuadPoints, a two-entry colour, no
// colour with an appearance stroked in blue over a transparent fill, a
// huge Contents, no Rect, and a subtype that is not a markup.
TEST_F(MarkupTest, CollectMarkupsSkipsWhatItCannotRead) {
  // Object numbers: 1 catalog, 2 pages, 3 font, 4 page, 5 content, 6..10
  // the annotations, 11 the appearance stream.
  const std::string hugeNote(300000, 'x');
  // BuildPdf numbers the objects by position from 1, as the references such as 4 0 R rely on.
  // Inserting an entry means renumbering them.
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
      fixtures::HelveticaFontObject(),
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R "
      ">> >> /Contents 5 0 R /Annots [6 0 R 7 0 R 8 0 R 9 0 R 10 0 R] >>",
      fixtures::StreamObject(fixtures::ShowText("Hello World", 72, 700, 24) +
                             fixtures::ShowText("hello helloworld", 72, 650, 24)),
      "<< /Type /Annot /Subtype /Highlight /Rect [72 690 200 730] /QuadPoints [72 730 200] /C [1 "
      "0 0] >>",
      "<< /Type /Annot /Subtype /Highlight /Rect [72 640 400 680] /QuadPoints [72 680 400 680 72 "
      "640 400 640] /C [0.5 0.5] /Contents (" +
          hugeNote + ") >>",
      "<< /Type /Annot /Subtype /StrikeOut /Rect [100 100 150 120] /QuadPoints [100 120 150 120 "
      "100 100 150 100] /AP << /N 11 0 R >> >>",
      "<< /Type /Annot /Subtype /StrikeOut /QuadPoints (not numbers) /C [0 1 0] >>",
      "<< /Type /Annot /Subtype /Square /Rect [300 300 400 400] /C [0 0 1] >>",
      fixtures::StreamObject("/G0 gs 0 0 1 RG 1 0 0 rg 100 100 50 20 re B",
                             "/Type /XObject /Subtype /Form /BBox [100 100 150 120] /Resources "
                             "<< /ExtGState << /G0 << /ca 0 >> >> >>"),
  };
  const std::string pdf = fixtures::BuildPdf(objects);
  // Not drawn first: drawing gives the markups appearances of the engine's
  // own, and then /C is no longer reported.
  UniqueDocument document = reading_test::LoadPdf(pdf);
  ASSERT_NE(document, nullptr);
  std::vector<MarkupEntry> markups;
  CollectMarkups(document.get(), markups);
  // Every highlight and strikeout is listed, the square is not.
  ASSERT_EQ(markups.size(), 4u);
  // Sorted by top, downwards; the one without a rectangle comes last.
  EXPECT_DOUBLE_EQ(markups[0].top, 730);
  // Three numbers are too few for the eight of one quadrilateral. The entry is listed all the
  // same, with its rectangle and colour but no text.
  EXPECT_TRUE(markups[0].text.empty());  // its QuadPoints hold no whole quadrilateral
  EXPECT_EQ(markups[0].color, RGB(255, 0, 0));
  EXPECT_DOUBLE_EQ(markups[1].top, 680);
  // The two-entry colour on this annotation must not cost it its note or its text.
  EXPECT_EQ(markups[1].note.size(), 300000u);
  EXPECT_EQ(markups[1].text, L"hello helloworld");
  EXPECT_DOUBLE_EQ(markups[2].top, 120);
  // The appearance sets a red fill with alpha 0 and a blue stroke, and the annotation has no /C of
  // its own.
  EXPECT_EQ(markups[2].color, RGB(0, 0, 255));  // the stroke: the fill is transparent
  // Without a /Rect the top stays 0, which puts this entry below the others in the descending
  // order.
  EXPECT_DOUBLE_EQ(markups[3].top, 0);
  EXPECT_EQ(markups[3].color, RGB(0, 255, 0));

  // The hit test skips the broken quadrilaterals and the square.
  UniquePage page(FPDF_LoadPage(document.get(), 0));
  // The point lies inside the first highlight's /Rect, so this shows that the rectangle does not
  // stand in for missing quadrilaterals.
  EXPECT_EQ(HitTestMarkupAtPagePoint(page.get(), 150, 710), -1);
  // The result is the index in the page's annotation array, where the unreadable highlight before
  // it still counts as 0.
  EXPECT_EQ(HitTestMarkupAtPagePoint(page.get(), 150, 660), 1);
  EXPECT_EQ(HitTestMarkupAtPagePoint(page.get(), 350, 350), -1);

  // Shown in a pane, the same document opens and lists the same markups.
  Show(pdf);
  std::vector<MarkupEntry> shown;
  CollectMarkups(g_app.document, shown);
  // Showing the page may give the markups appearances of the engine's own, but the number listed
  // must stay the same.
  EXPECT_EQ(shown.size(), 4u);
}

// The tree's label and tip of a markup over a word broken at a line end.
TEST_F(MarkupTest, ALineEndHyphenIsListedAsAHyphen) {
  // One highlight with two quadrilaterals: y 690 to 725 covers "informa-" and y 640 to 675 covers
  // "tion".
  const std::string pdf = fixtures::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
      fixtures::HelveticaFontObject(),
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R "
      ">> >> /Contents 5 0 R /Annots [6 0 R] >>",
      fixtures::StreamObject(fixtures::ShowText("informa-", 72, 700, 24) +
                             fixtures::ShowText("tion", 72, 650, 24)),
      "<< /Type /Annot /Subtype /Highlight /Rect [70 640 300 725] /QuadPoints [70 725 300 725 "
      "70 690 300 690 70 675 300 675 70 640 300 640] >>",
  });
  UniqueDocument document = reading_test::LoadPdf(pdf);
  ASSERT_NE(document, nullptr);
  std::vector<MarkupEntry> markups;
  CollectMarkups(document.get(), markups);
  ASSERT_EQ(markups.size(), 1u);
  // The hyphen stays an ordinary character and the line break becomes a space; the halves are not
  // joined into one word.
  EXPECT_EQ(markups[0].text, L"informa- tion");
}

}  // namespace
