// Editing: new documents, text and path objects, fonts, importing and
// deleting pages, rotation and flattening, each through a save and reload.
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine_test_util.h"
#include "fpdf_flatten.h"
#include "fpdf_ppo.h"
#include "support/pdf_fixtures.h"

namespace enginetest {
namespace {

using MakeTextObject = FPDF_PAGEOBJECT (*)(FPDF_DOCUMENT document, float size);

FPDF_PAGEOBJECT HelveticaByName(FPDF_DOCUMENT document, float size) {
  return FPDFPageObj_NewTextObj(document, "Helvetica", size);
}

// The scoped font is closed on return, after the text object has been made. If the font can't be
// loaded the result is null, which the caller's assertion on the object catches.
FPDF_PAGEOBJECT TimesByFont(FPDF_DOCUMENT document, float size) {
  ScopedFont font(FPDFText_LoadStandardFont(document, "Times-Roman"));
  if (!font) return nullptr;
  // The text object keeps its own reference to the font.
  return FPDFPageObj_CreateTextObj(document, font.get(), size);
}

// Gives one string for each page, in page order, so comparing the vector with an expected list
// checks the page count, the order and the text at once.
std::vector<std::u16string> TextsOfPages(FPDF_DOCUMENT document) {
  std::vector<std::u16string> texts;
  for (int i = 0; i < FPDF_GetPageCount(document); ++i) texts.push_back(PageText(document, i));
  return texts;
}

TEST(EngineEdit, NewDocumentWithTextInAStandardFont) {
  // Both ways of making a text object run through the same steps; base_font is the name the
  // reloaded file must report.
  struct Case {
    const char* name;
    MakeTextObject make;
    const char* base_font;
  };
  const Case cases[] = {{"FPDFPageObj_NewTextObj", HelveticaByName, "Helvetica"},
                        {"FPDFText_LoadStandardFont", TimesByFont, "Times-Roman"}};
  const std::u16string text = u"Brimvale edit: Grüße";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDocument document(FPDF_CreateNewDocument());
    ASSERT_TRUE(document);
    {
      // The page lives in an inner block so that it is closed before the document is saved.
      ScopedPage page(FPDFPage_New(document.get(), 0, 612, 792));
      ASSERT_TRUE(page);
      FPDF_PAGEOBJECT object = c.make(document.get(), 20);
      ASSERT_TRUE(object);
      ASSERT_TRUE(FPDFText_SetText(object, Wide(text)));
      // An identity matrix with a shift: the text's origin moves from (0, 0) to (72, 700) without
      // scaling. After the reload these numbers come back as the matrix's e and f and as the first
      // character's origin.
      FPDFPageObj_Transform(object, 1, 0, 0, 1, 72, 700);
      // Inserting hands the object over to the page, so the test must not destroy it afterwards.
      FPDFPage_InsertObject(page.get(), object);
      // Writes the page's objects into its content stream. It has to follow the last change to the
      // objects, or the saved file would lack that change.
      ASSERT_TRUE(FPDFPage_GenerateContent(page.get()));
    }
    ScopedDocument reloaded = SaveAndReload(document.get());
    ASSERT_TRUE(reloaded);
    ASSERT_EQ(FPDF_GetPageCount(reloaded.get()), 1);
    EXPECT_EQ(ToUtf8(PageText(reloaded.get(), 0)), ToUtf8(text));

    ScopedPage page(FPDF_LoadPage(reloaded.get(), 0));
    ASSERT_TRUE(page);
    EXPECT_DOUBLE_EQ(FPDF_GetPageWidth(page.get()), 612);
    ASSERT_EQ(FPDFPage_CountObjects(page.get()), 1);
    FPDF_PAGEOBJECT object = FPDFPage_GetObject(page.get(), 0);
    ASSERT_EQ(FPDFPageObj_GetType(object), FPDF_PAGEOBJ_TEXT);
    FS_MATRIX matrix{};
    ASSERT_TRUE(FPDFPageObj_GetMatrix(object, &matrix));
    EXPECT_FLOAT_EQ(matrix.e, 72);
    EXPECT_FLOAT_EQ(matrix.f, 700);
    float size = 0;
    EXPECT_TRUE(FPDFTextObj_GetFontSize(object, &size));
    EXPECT_FLOAT_EQ(size, 20);
    FPDF_FONT font = FPDFTextObj_GetFont(object);
    ASSERT_TRUE(font);
    const size_t name_bytes = FPDFFont_GetBaseFontName(font, nullptr, 0);
    // The size includes the terminating zero, so more than 1 means the name isn't empty.
    ASSERT_GT(name_bytes, 1u);
    std::string name(name_bytes, '\0');
    FPDFFont_GetBaseFontName(font, name.data(), name_bytes);
    // The string was sized with room for the terminator, so it is compared as a C string, which
    // stops at the zero.
    EXPECT_STREQ(name.c_str(), c.base_font);

    ScopedTextPage text_page(FPDFText_LoadPage(page.get()));
    ASSERT_TRUE(text_page);
    const unsigned long bytes = FPDFTextObj_GetText(object, text_page.get(), nullptr, 0);
    // The text has 20 UTF-16 units, so with the terminator the call must ask for 42 bytes.
    ASSERT_EQ(bytes, (text.size() + 1) * 2);
    std::u16string read(text.size() + 1, u'\0');
    FPDFTextObj_GetText(object, text_page.get(), reinterpret_cast<FPDF_WCHAR*>(read.data()), bytes);
    read.pop_back();
    EXPECT_EQ(ToUtf8(read), ToUtf8(text));
    double x = 0, y = 0;
    ASSERT_TRUE(FPDFText_GetCharOrigin(text_page.get(), 0, &x, &y));
    EXPECT_NEAR(x, 72, 0.01);
    EXPECT_NEAR(y, 700, 0.01);
  }
}

TEST(EngineEdit, FilledRectangleIsDrawnAfterReload) {
  ScopedDocument document(FPDF_CreateNewDocument());
  ASSERT_TRUE(document);
  {
    ScopedPage page(FPDFPage_New(document.get(), 0, 400, 300));
    ASSERT_TRUE(page);
    // The arguments are x, y, width and height, so the right edge is 100 + 200 = 300 and the top
    // is 100 + 50 = 150, as the bounds check expects.
    FPDF_PAGEOBJECT rect = FPDFPageObj_CreateNewRect(100, 100, 200, 50);
    ASSERT_TRUE(rect);
    ASSERT_TRUE(FPDFPageObj_SetFillColor(rect, 255, 0, 0, 255));
    // Filled but not stroked, so no line width can widen the bounds or the drawn area tested
    // below.
    ASSERT_TRUE(FPDFPath_SetDrawMode(rect, FPDF_FILLMODE_WINDING, 0));
    FPDFPage_InsertObject(page.get(), rect);
    ASSERT_TRUE(FPDFPage_GenerateContent(page.get()));
  }
  ScopedDocument reloaded = SaveAndReload(document.get());
  ASSERT_TRUE(reloaded);
  ScopedPage page(FPDF_LoadPage(reloaded.get(), 0));
  ASSERT_TRUE(page);
  ASSERT_EQ(FPDFPage_CountObjects(page.get()), 1);
  FPDF_PAGEOBJECT rect = FPDFPage_GetObject(page.get(), 0);
  EXPECT_EQ(FPDFPageObj_GetType(rect), FPDF_PAGEOBJ_PATH);
  float left = 0, bottom = 0, right = 0, top = 0;
  ASSERT_TRUE(FPDFPageObj_GetBounds(rect, &left, &bottom, &right, &top));
  EXPECT_FLOAT_EQ(left, 100);
  EXPECT_FLOAT_EQ(bottom, 100);
  EXPECT_FLOAT_EQ(right, 300);
  EXPECT_FLOAT_EQ(top, 150);
  unsigned int r = 0, g = 0, b = 0, a = 0;
  ASSERT_TRUE(FPDFPageObj_GetFillColor(rect, &r, &g, &b, &a));
  EXPECT_EQ(r, 255u);
  EXPECT_EQ(g, 0u);
  EXPECT_EQ(a, 255u);
  // A lower limit rather than an exact count, so an extra closing segment after the reload is
  // accepted.
  EXPECT_GE(FPDFPath_CountSegments(rect), 4);

  DibSection dib(400, 300);
  // The bitmap draws straight into the DIB section's memory instead of its own, so the DIB must
  // outlive it. Declaring the DIB first ensures this, as locals are destroyed in reverse order.
  ScopedBitmap bitmap(FPDFBitmap_CreateEx(400, 300, FPDFBitmap_BGRx, dib.bits(), dib.stride()));
  ASSERT_TRUE(bitmap);
  // Rendering draws over what is already in the bitmap, so the white background has to be painted
  // first.
  FPDFBitmap_FillRect(bitmap.get(), 0, 0, 400, 300, 0xFFFFFFFF);
  FPDF_RenderPageBitmap(bitmap.get(), page.get(), 0, 0, 400, 300, 0, 0);
  std::string message;
  // Device rows count down from the top, so page y 100 to 150 becomes rows 300 - 150 = 150 to 300
  // - 100 = 200. The tested area lies two pixels inside the rectangle to keep clear of blended
  // edge pixels.
  EXPECT_TRUE(AreaIs(ViewOf(dib), 102, 152, 298, 198, Rgb{255, 0, 0}, &message)) << message;
  // The strip above the rectangle, ending five rows before it starts at row 150.
  EXPECT_TRUE(AreaIs(ViewOf(dib), 0, 0, 400, 145, kWhite, &message)) << message;
}

TEST(EngineEdit, TrueTypeFontFromMemoryKeepsItsText) {
  wchar_t windows[MAX_PATH] = {};
  GetWindowsDirectoryW(windows, MAX_PATH);
  std::string font_data;
  // The second path is tried if the first can't be read. It reaches a Linux font folder through
  // drive Z:, which Wine maps to the Unix root by default. With neither file present the test is
  // skipped, not failed.
  if (!ReadFileBytes(std::wstring(windows) + L"\\Fonts\\LiberationSans-Regular.ttf", &font_data) &&
      !ReadFileBytes(L"Z:\\usr\\share\\fonts\\truetype\\liberation\\LiberationSans-Regular.ttf",
                     &font_data))
    GTEST_SKIP() << "Liberation Sans is not installed";
  // The Greek letters lie outside Latin-1, so a font limited to a one-byte Western encoding could
  // not carry this text.
  const std::u16string text = u"Grüße Ωμέγα";
  ScopedDocument document(FPDF_CreateNewDocument());
  ASSERT_TRUE(document);
  {
    // The last argument, 1, asks for a CID font, whose codes can be longer than one byte; the
    // Greek letters depend on it. The font data stays alive in font_data until the test ends.
    ScopedFont font(
        FPDFText_LoadFont(document.get(), reinterpret_cast<const unsigned char*>(font_data.data()),
                          static_cast<unsigned int>(font_data.size()), FPDF_FONT_TRUETYPE, 1));
    ASSERT_TRUE(font);
    float width = 0;
    EXPECT_TRUE(FPDFFont_GetGlyphWidth(font.get(), 'H', 10, &width));
    // The advance of H is about 0.722 of the font size, so size 10 gives 7.22.
    EXPECT_NEAR(width, 7.22, 0.1);
    FPDF_GLYPHPATH path = FPDFFont_GetGlyphPath(font.get(), 'O', 10);
    ASSERT_TRUE(path);
    // An O is made of an outer and an inner curve, so its outline needs more than four segments.
    EXPECT_GT(FPDFGlyphPath_CountGlyphSegments(path), 4);
    ScopedPage page(FPDFPage_New(document.get(), 0, 612, 792));
    ASSERT_TRUE(page);
    FPDF_PAGEOBJECT object = FPDFPageObj_CreateTextObj(document.get(), font.get(), 24);
    ASSERT_TRUE(object);
    ASSERT_TRUE(FPDFText_SetText(object, Wide(text)));
    FPDFPageObj_Transform(object, 1, 0, 0, 1, 72, 600);
    FPDFPage_InsertObject(page.get(), object);
    ASSERT_TRUE(FPDFPage_GenerateContent(page.get()));
  }
  ScopedDocument reloaded = SaveAndReload(document.get());
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(ToUtf8(PageText(reloaded.get(), 0)), ToUtf8(text));
  ScopedPage page(FPDF_LoadPage(reloaded.get(), 0));
  ASSERT_TRUE(page);
  ScopedBitmap bitmap = RenderToEngineBitmap(page.get(), 612, 792);
  ASSERT_TRUE(bitmap);
  // The baseline at page y 600 is row 792 - 600 = 192, so rows 160 to 200 hold the 24-point text.
  // Counting painted pixels shows that the glyphs are drawn, which extracting the text alone would
  // not prove.
  EXPECT_GT(CountNonWhite(ViewOf(bitmap.get()), 72, 160, 300, 200), 100);
}

TEST(EngineEdit, StandardFontMetricsAndOutlines) {
  ScopedDocument document(FPDF_CreateNewDocument());
  ASSERT_TRUE(document);
  ScopedFont font(FPDFText_LoadStandardFont(document.get(), "Helvetica"));
  ASSERT_TRUE(font);
  float width = 0;
  EXPECT_TRUE(FPDFFont_GetGlyphWidth(font.get(), 'H', 10, &width));
  EXPECT_NEAR(width, 7.22, 0.05);
  float ascent = 0, descent = 0;
  EXPECT_TRUE(FPDFFont_GetAscent(font.get(), 10, &ascent));
  EXPECT_TRUE(FPDFFont_GetDescent(font.get(), 10, &descent));
  EXPECT_GT(ascent, 6);
  // The descent is measured from the baseline with y upwards, so it is negative.
  EXPECT_LT(descent, 0);
  FPDF_GLYPHPATH path = FPDFFont_GetGlyphPath(font.get(), 'H', 10);
  ASSERT_TRUE(path);
  const int segments = FPDFGlyphPath_CountGlyphSegments(path);
  // The outline of an H without serifs has 12 corners, hence at least 12 segments.
  ASSERT_GE(segments, 12);
  float x = -1, y = -1;
  FPDF_PATHSEGMENT first = FPDFGlyphPath_GetGlyphPathSegment(path, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(FPDFPathSegment_GetType(first), FPDF_SEGMENT_MOVETO);
  EXPECT_TRUE(FPDFPathSegment_GetPoint(first, &x, &y));
  EXPECT_GE(x, 0);
  // The first point must lie within the glyph's width; 8 leaves a little room above the advance of
  // 7.22.
  EXPECT_LE(x, 8);
  // Segments are numbered from 0, so an index equal to the count is one past the end and must give
  // null.
  EXPECT_FALSE(FPDFGlyphPath_GetGlyphPathSegment(path, segments));
}

TEST(EngineEdit, ImportPagesInTheOrderAsked) {
  ScopedDocument source = LoadFromBytes(fixtures::NumberedPagesPdf(4));
  ASSERT_TRUE(source);
  ScopedDocument target(FPDF_CreateNewDocument());
  ASSERT_TRUE(target);
  // The range string counts pages from 1 and its order is kept: "3,1" gives Page 3, then Page 1.
  // The last argument is the zero-based position at which the pages go in.
  ASSERT_TRUE(FPDF_ImportPages(target.get(), source.get(), "3,1", 0));
  EXPECT_EQ(TextsOfPages(target.get()), (std::vector<std::u16string>{u"Page 3", u"Page 1"}));
  // Indices count from 0, unlike the range string, so 3 and 1 mean Page 4 and Page 2. Inserted at
  // position 1, they land between the Page 3 and Page 1 already there.
  const int indices[] = {3, 1};
  ASSERT_TRUE(FPDF_ImportPagesByIndex(target.get(), source.get(), indices, 2, 1));
  const std::vector<std::u16string> expected = {u"Page 3", u"Page 4", u"Page 2", u"Page 1"};
  EXPECT_EQ(TextsOfPages(target.get()), expected);
  // The source has four pages, so page 9 is refused, and the target must keep its four pages.
  EXPECT_FALSE(FPDF_ImportPages(target.get(), source.get(), "9", 0));
  EXPECT_EQ(FPDF_GetPageCount(target.get()), 4);

  // Into an existing document, in the middle, with a range.
  ScopedDocument existing = LoadFromBytes(fixtures::LinksPdf());
  ASSERT_TRUE(existing);
  // Pages 2 to 4 go in after the first page. In the expected list, entries 1 to 3 come from the
  // source and the rest are the document's own, so "Page 2" and "Page 3" appear twice.
  ASSERT_TRUE(FPDF_ImportPages(existing.get(), source.get(), "2-4", 1));
  const std::vector<std::u16string> merged = {u"Page 1", u"Page 2", u"Page 3",
                                              u"Page 4", u"Page 2", u"Page 3"};
  EXPECT_EQ(TextsOfPages(existing.get()), merged);

  source.reset();  // imported pages do not depend on the source
  ScopedDocument reloaded = SaveAndReload(target.get());
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(TextsOfPages(reloaded.get()), expected);
  ScopedDocument merged_reloaded = SaveAndReload(existing.get());
  ASSERT_TRUE(merged_reloaded);
  EXPECT_EQ(TextsOfPages(merged_reloaded.get()), merged);
}

TEST(EngineEdit, DeletedPagesStayDeleted) {
  ScopedDocument document = LoadFromBytes(fixtures::NumberedPagesPdf(4));
  ASSERT_TRUE(document);
  FPDFPage_Delete(document.get(), 1);
  // Indices shift after a deletion. Removing index 1 takes out Page 2 and leaves Pages 1, 3 and 4,
  // so index 2 is now Page 4.
  FPDFPage_Delete(document.get(), 2);
  const std::vector<std::u16string> expected = {u"Page 1", u"Page 3"};
  EXPECT_EQ(TextsOfPages(document.get()), expected);
  ScopedDocument reloaded = SaveAndReload(document.get());
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(TextsOfPages(reloaded.get()), expected);
}

TEST(EngineEdit, RotationSurvivesSave) {
  // Rotation is a number of clockwise quarter turns, 0 to 3. The expected sizes are those of the
  // turned page, so an odd turn of a 612 by 792 page gives 792 by 612.
  struct Case {
    const char* name;
    std::string (*fixture)();
    int rotation;
    double width, height;
  };
  const Case cases[] = {
      {"upright to a quarter turn", fixtures::TextPagePdf, 1, 792, 612},
      {"upright to a half turn", fixtures::TextPagePdf, 2, 612, 792},
      {"upright to three quarters", fixtures::TextPagePdf, 3, 792, 612},
      {"/Rotate 90 back to upright", fixtures::RotatedPagePdf, 0, 612, 792},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDocument document = LoadFromBytes(c.fixture());
    ASSERT_TRUE(document);
    {
      ScopedPage page(FPDF_LoadPage(document.get(), 0));
      ASSERT_TRUE(page);
      // Rotation is kept in the page's dictionary, not in its content stream, so no call to
      // generate content is needed before the save.
      FPDFPage_SetRotation(page.get(), c.rotation);
      EXPECT_EQ(FPDFPage_GetRotation(page.get()), c.rotation);
    }
    ScopedDocument reloaded = SaveAndReload(document.get());
    ASSERT_TRUE(reloaded);
    ScopedPage page(FPDF_LoadPage(reloaded.get(), 0));
    ASSERT_TRUE(page);
    // Read from the reloaded file, so this checks the stored value and not the one held by the
    // page above.
    EXPECT_EQ(FPDFPage_GetRotation(page.get()), c.rotation);
    EXPECT_DOUBLE_EQ(FPDF_GetPageWidth(page.get()), c.width);
    EXPECT_DOUBLE_EQ(FPDF_GetPageHeight(page.get()), c.height);
  }
}

// The quarter-turned text page shows its black box where rendering with a
// quarter turn puts it.
TEST(EngineEdit, RotatedPageRendersTurned) {
  ScopedDocument document = LoadFromBytes(fixtures::TextPagePdf());
  ASSERT_TRUE(document);
  {
    ScopedPage page(FPDF_LoadPage(document.get(), 0));
    ASSERT_TRUE(page);
    FPDFPage_SetRotation(page.get(), 1);
  }
  ScopedDocument reloaded = SaveAndReload(document.get());
  ASSERT_TRUE(reloaded);
  ScopedPage page(FPDF_LoadPage(reloaded.get(), 0));
  ASSERT_TRUE(page);
  // Width and height are swapped to match the turned page, which keeps the scale at 1.
  ScopedBitmap bitmap = RenderToEngineBitmap(page.get(), 792, 612);
  ASSERT_TRUE(bitmap);
  std::string message;
  // After a clockwise quarter turn at scale 1, page point (x, y) lands on device point (y, x).
  // Device x 103 to 197 and y 103 to 297 are therefore page y 103 to 197 and page x 103 to 297.
  EXPECT_TRUE(AreaIs(ViewOf(bitmap.get()), 103, 103, 197, 297, kBlack, &message)) << message;
  EXPECT_TRUE(AreaIs(ViewOf(bitmap.get()), 100, 320, 200, 400, kWhite, &message)) << message;
}

constexpr Rgb kYellow{255, 255, 0};

// Centre of the annotated page's highlight, in device pixels at scale 1.
constexpr int kHighlightX = 350, kHighlightY = 792 - 425;

// Flattening moves the annotation's look into the page content. The test renders with FPDF_ANNOT
// before and without it afterwards, so the yellow seen later can come only from the content.
TEST(EngineEdit, FlattenKeepsTheAnnotationsLook) {
  ScopedDocument document = LoadFromBytes(fixtures::AnnotatedPagePdf());
  ASSERT_TRUE(document);
  {
    ScopedPage page(FPDF_LoadPage(document.get(), 0));
    ASSERT_TRUE(page);
    ScopedBitmap before = RenderToEngineBitmap(page.get(), 612, 792, 0, FPDF_ANNOT);
    ASSERT_TRUE(before);
    EXPECT_EQ(ViewOf(before.get()).At(kHighlightX, kHighlightY), kYellow);
    ASSERT_EQ(FPDFPage_GetAnnotCount(page.get()), 1);
    // The open page still holds what it parsed before flattening, so the block ends here and the
    // page is loaded again to see the new content.
    EXPECT_EQ(FPDFPage_Flatten(page.get(), FLAT_NORMALDISPLAY), FLATTEN_SUCCESS);
  }
  {
    ScopedPage page(FPDF_LoadPage(document.get(), 0));
    ASSERT_TRUE(page);
    EXPECT_EQ(FPDFPage_GetAnnotCount(page.get()), 0);
    ScopedBitmap after = RenderToEngineBitmap(page.get(), 612, 792, 0, 0);
    ASSERT_TRUE(after);
    EXPECT_EQ(ViewOf(after.get()).At(kHighlightX, kHighlightY), kYellow);
    // With no annotations left, a second call has to report that there is nothing to do rather
    // than success.
    EXPECT_EQ(FPDFPage_Flatten(page.get(), FLAT_NORMALDISPLAY), FLAT_NOTHINGTODO);
  }
  ScopedDocument reloaded = SaveAndReload(document.get());
  ASSERT_TRUE(reloaded);
  ScopedPage page(FPDF_LoadPage(reloaded.get(), 0));
  ASSERT_TRUE(page);
  EXPECT_EQ(FPDFPage_GetAnnotCount(page.get()), 0);
  ScopedBitmap bitmap = RenderToEngineBitmap(page.get(), 612, 792, 0, 0);
  ASSERT_TRUE(bitmap);
  std::string message;
  // Page y 403 to 447 becomes rows 345 to 389.
  EXPECT_TRUE(AreaIs(ViewOf(bitmap.get()), 303, 792 - 447, 397, 792 - 403, kYellow, &message))
      << message;
  // Page y 460 is just above the highlight, so the colour must not have spread there.
  EXPECT_EQ(ViewOf(bitmap.get()).At(kHighlightX, 792 - 460), kWhite);
}

// The engine flattens only annotations with an appearance stream (others
// are dropped), and for printing only those flagged to print: the program
// renders with FPDF_ANNOT first, which gives a new highlight its appearance.
TEST(EngineEdit, FlattenOfAHighlightMadeThroughTheInterface) {
  struct Case {
    const char* name;
    int usage;
    int flags;
  };
  const Case cases[] = {{"for display", FLAT_NORMALDISPLAY, FPDF_ANNOT_FLAG_NONE},
                        {"for printing", FLAT_PRINT, FPDF_ANNOT_FLAG_PRINT}};
  // The corners run top left, top right, bottom left, bottom right. They do not go round the
  // outline, so the third point is (300, 500).
  const FS_QUADPOINTSF quad{300, 530, 400, 530, 300, 500, 400, 500};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDocument document = LoadFromBytes(fixtures::TextPagePdf());
    ASSERT_TRUE(document);
    {
      ScopedPage page(FPDF_LoadPage(document.get(), 0));
      ASSERT_TRUE(page);
      ScopedAnnotation annot(FPDFPage_CreateAnnot(page.get(), FPDF_ANNOT_HIGHLIGHT));
      ASSERT_TRUE(annot);
      ASSERT_TRUE(FPDFAnnot_SetColor(annot.get(), FPDFANNOT_COLORTYPE_Color, 255, 255, 0, 255));
      ASSERT_TRUE(FPDFAnnot_AppendAttachmentPoints(annot.get(), &quad));
      // The fields are left, top, right, bottom with y upwards, so the larger 530 comes first. The
      // rectangle encloses the same area as the quad.
      const FS_RECTF rect{300, 530, 400, 500};
      ASSERT_TRUE(FPDFAnnot_SetRect(annot.get(), &rect));
      ASSERT_TRUE(FPDFAnnot_SetFlags(annot.get(), c.flags));
      // Closes the annotation before the page is rendered and flattened, while the page it belongs
      // to is still open.
      annot.reset();
      // This render is more than a check: without it the highlight would have no appearance
      // stream, and flattening would drop it.
      ScopedBitmap before = RenderToEngineBitmap(page.get(), 612, 792, 0, FPDF_ANNOT);
      ASSERT_TRUE(before);
      // The centre of the quad, page point (350, 515), is at row 792 - 515 = 277.
      EXPECT_EQ(ViewOf(before.get()).At(350, 792 - 515), kYellow);
      EXPECT_EQ(FPDFPage_Flatten(page.get(), c.usage), FLATTEN_SUCCESS);
    }
    ScopedDocument reloaded = SaveAndReload(document.get());
    ASSERT_TRUE(reloaded);
    ScopedPage page(FPDF_LoadPage(reloaded.get(), 0));
    ASSERT_TRUE(page);
    EXPECT_EQ(FPDFPage_GetAnnotCount(page.get()), 0);
    ScopedBitmap after = RenderToEngineBitmap(page.get(), 612, 792, 0, 0);
    ASSERT_TRUE(after);
    EXPECT_EQ(ViewOf(after.get()).At(350, 792 - 515), kYellow);
    // Flattening must leave the page's own text as it was.
    EXPECT_EQ(PageText(reloaded.get(), 0), u"Hello World\r\nhello helloworld");
  }
}

TEST(EngineEdit, NewPagesTakeTheirSizesAndPlaces) {
  ScopedDocument document(FPDF_CreateNewDocument());
  ASSERT_TRUE(document);
  // The second page also goes in at index 0 and pushes the first to index 1. The order in the
  // document is therefore b, a, c, which gives the widths 500, 300 and 100 expected below.
  ScopedPage a(FPDFPage_New(document.get(), 0, 300, 400));
  ScopedPage b(FPDFPage_New(document.get(), 0, 500, 200));
  ScopedPage c(FPDFPage_New(document.get(), 5, 100, 100));  // past the end: appended
  ASSERT_TRUE(a && b && c);
  // Closes the three pages before the document is saved.
  a.reset(), b.reset(), c.reset();
  ScopedDocument reloaded = SaveAndReload(document.get());
  ASSERT_TRUE(reloaded);
  ASSERT_EQ(FPDF_GetPageCount(reloaded.get()), 3);
  const double widths[] = {500, 300, 100};
  for (int i = 0; i < 3; ++i) {
    double width = 0, height = 0;
    // Reads the size by page index, so no page has to be loaded.
    ASSERT_TRUE(FPDF_GetPageSizeByIndex(reloaded.get(), i, &width, &height));
    EXPECT_DOUBLE_EQ(width, widths[i]) << "page " << i;
  }
}

}  // namespace
}  // namespace enginetest
