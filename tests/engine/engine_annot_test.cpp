// Annotations: create, change, save through FPDF_FILEWRITE, reload and
// read back; saving errors; stamp annotations holding image objects.
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine_test_util.h"
#include "fpdf_flatten.h"
#include "support/pdf_fixtures.h"

namespace enginetest {
namespace {

// The last character lies outside the 16-bit range and takes a surrogate pair, so the note also
// shows whether two-unit characters survive the save.
constexpr std::u16string_view kNote = u"Note: Grüße – 文書 ✓ 𝄞";
// Over the first line of the known-text page, then over empty paper.
constexpr FS_QUADPOINTSF kQuadOverText{72, 724, 196, 724, 72, 694, 196, 694};
// The points run upper left, upper right, lower left, lower right, in page units with y growing
// upwards.
constexpr FS_QUADPOINTSF kQuadOverPaper{300, 530, 400, 530, 300, 500, 400, 500};
// Left, top, right, bottom: the smallest rectangle around both quads, with 72 and 724 from the
// first and 400 and 500 from the second.
constexpr FS_RECTF kHighlightRect{72, 724, 400, 500};

void ExpectQuadEq(const FS_QUADPOINTSF& got, const FS_QUADPOINTSF& want) {
  EXPECT_FLOAT_EQ(got.x1, want.x1);
  EXPECT_FLOAT_EQ(got.y1, want.y1);
  EXPECT_FLOAT_EQ(got.x2, want.x2);
  EXPECT_FLOAT_EQ(got.y2, want.y2);
  EXPECT_FLOAT_EQ(got.x3, want.x3);
  EXPECT_FLOAT_EQ(got.y3, want.y3);
  EXPECT_FLOAT_EQ(got.x4, want.x4);
  EXPECT_FLOAT_EQ(got.y4, want.y4);
}

// Asks for the length first, then fills a buffer of that size. The length is in bytes and counts
// the two-byte terminator, which is popped at the end: a length of 2 gives an empty string, while
// less than 2 gives the marker "<empty>". The markers make a failed read show up as a mismatch in
// the caller's comparison.
std::u16string StringValue(FPDF_ANNOTATION annot, const char* key) {
  const unsigned long bytes = FPDFAnnot_GetStringValue(annot, key, nullptr, 0);
  if (bytes < 2) return u"<empty>";
  std::u16string value(bytes / 2, u'\0');
  if (FPDFAnnot_GetStringValue(annot, key, reinterpret_cast<FPDF_WCHAR*>(value.data()), bytes) !=
      bytes)
    return u"<fill failed>";
  value.pop_back();
  return value;
}

// Adds the highlight the program makes for a selection on page.
void AddHighlight(FPDF_PAGE page) {
  ScopedAnnotation annot(FPDFPage_CreateAnnot(page, FPDF_ANNOT_HIGHLIGHT));
  ASSERT_TRUE(annot);
  // Alpha 204 of 255 is the 80 % opacity that ExpectHighlightPixels counts on.
  EXPECT_TRUE(FPDFAnnot_SetColor(annot.get(), FPDFANNOT_COLORTYPE_Color, 51, 102, 153, 204));
  // The order of these two calls fixes the indices: ExpectTheHighlight expects the text quad at 0
  // and the paper quad at 1.
  EXPECT_TRUE(FPDFAnnot_AppendAttachmentPoints(annot.get(), &kQuadOverText));
  EXPECT_TRUE(FPDFAnnot_AppendAttachmentPoints(annot.get(), &kQuadOverPaper));
  EXPECT_TRUE(FPDFAnnot_SetRect(annot.get(), &kHighlightRect));
  const std::u16string note(kNote);
  EXPECT_TRUE(FPDFAnnot_SetStringValue(annot.get(), "Contents", Wide(note)));
  EXPECT_TRUE(FPDFAnnot_SetStringValue(annot.get(), "T", Wide(u"Brimvale")));
}

// Whether the annotation carries an appearance stream. Rendering with
// FPDF_ANNOT gives a highlight one, and from then on FPDFAnnot_GetColor
// fails by design: the stream's colours rule.
enum class Appearance { kNone, kGenerated };

// Checks the highlight AddHighlight made, as read from annot.
void ExpectTheHighlight(FPDF_ANNOTATION annot, Appearance appearance) {
  // A fatal failure here leaves just this helper, and the calling test goes on unless it checks
  // for that itself.
  ASSERT_TRUE(annot);
  EXPECT_EQ(FPDFAnnot_GetSubtype(annot), FPDF_ANNOT_HIGHLIGHT);
  unsigned int r = 0, g = 0, b = 0, a = 0;
  if (appearance == Appearance::kNone) {
    ASSERT_TRUE(FPDFAnnot_GetColor(annot, FPDFANNOT_COLORTYPE_Color, &r, &g, &b, &a));
    // The components may pass through fractions on their way to the file and back, so a rounding
    // step of 1 is allowed.
    EXPECT_NEAR(r, 51u, 1);
    EXPECT_NEAR(g, 102u, 1);
    EXPECT_NEAR(b, 153u, 1);
    EXPECT_NEAR(a, 204u, 1);
  } else {
    EXPECT_FALSE(FPDFAnnot_GetColor(annot, FPDFANNOT_COLORTYPE_Color, &r, &g, &b, &a));
    // The length includes a two-byte terminator, so more than 2 means the stream has text in it.
    EXPECT_GT(FPDFAnnot_GetAP(annot, FPDF_ANNOT_APPEARANCEMODE_NORMAL, nullptr, 0), 2u);
  }
  EXPECT_TRUE(FPDFAnnot_HasAttachmentPoints(annot));
  ASSERT_EQ(FPDFAnnot_CountAttachmentPoints(annot), 2u);
  FS_QUADPOINTSF quad{};
  ASSERT_TRUE(FPDFAnnot_GetAttachmentPoints(annot, 0, &quad));
  ExpectQuadEq(quad, kQuadOverText);
  ASSERT_TRUE(FPDFAnnot_GetAttachmentPoints(annot, 1, &quad));
  ExpectQuadEq(quad, kQuadOverPaper);
  // Two quads were added, so index 2 is the first one past the end.
  EXPECT_FALSE(FPDFAnnot_GetAttachmentPoints(annot, 2, &quad));
  FS_RECTF rect{};
  ASSERT_TRUE(FPDFAnnot_GetRect(annot, &rect));
  EXPECT_FLOAT_EQ(rect.left, kHighlightRect.left);
  EXPECT_FLOAT_EQ(rect.top, kHighlightRect.top);
  EXPECT_FLOAT_EQ(rect.right, kHighlightRect.right);
  EXPECT_FLOAT_EQ(rect.bottom, kHighlightRect.bottom);
  EXPECT_EQ(ToUtf8(StringValue(annot, "Contents")), ToUtf8(kNote));
  EXPECT_EQ(StringValue(annot, "T"), u"Brimvale");
  EXPECT_TRUE(FPDFAnnot_HasKey(annot, "Contents"));
  EXPECT_EQ(FPDFAnnot_GetValueType(annot, "Contents"), FPDF_OBJECT_STRING);
  EXPECT_FALSE(FPDFAnnot_HasKey(annot, "NoSuchKey"));
}

// Highlight over paper (x 300..400, y 500..530): white multiplied by the
// colour at 80 % opacity.
void ExpectHighlightPixels(FPDF_PAGE page) {
  // At 612 x 792 pixels one pixel is one point, and bitmap rows count from the top: page y 515 is
  // row 792 - 515 = 277. Drawing with FPDF_ANNOT also gives the highlight an appearance stream, so
  // a later colour check on the same document has to expect Appearance::kGenerated.
  ScopedBitmap bitmap = RenderToEngineBitmap(page, 612, 792, 0, FPDF_ANNOT);
  ASSERT_TRUE(bitmap);
  const Rgb seen = ViewOf(bitmap.get()).At(350, 792 - 515);
  // White times the colour is the colour itself, mixed with 20 % of the white below: red 0.2 * 255
  // + 0.8 * 51 = 92, green 51 + 0.8 * 102 = 133, blue 51 + 0.8 * 153 = 173. The tolerance of 12
  // covers differences in blending and rounding.
  EXPECT_NEAR(seen.r, 92, 12);
  EXPECT_NEAR(seen.g, 133, 12);
  EXPECT_NEAR(seen.b, 173, 12);
  // Without FPDF_ANNOT the paper stays white.
  ScopedBitmap plain = RenderToEngineBitmap(page, 612, 792, 0, 0);
  ASSERT_TRUE(plain);
  EXPECT_EQ(ViewOf(plain.get()).At(350, 792 - 515), kWhite);
}

TEST(EngineAnnotations, HighlightSurvivesSaveToAFileAndReload) {
  TempFolder folder;
  // The name holds a dash and characters beyond Latin, so the path has to stay wide from saving to
  // loading.
  const std::wstring path = folder.File(L"Markiert – 文書.pdf");
  {
    // The inner scope closes annotation, page and document, in that order, before the file is
    // loaded, so what is read below can come from the disk alone.
    ScopedDocument document = LoadFromBytes(fixtures::TextPagePdf());
    ASSERT_TRUE(document);
    ScopedPage page(FPDF_LoadPage(document.get(), 0));
    ASSERT_TRUE(page);
    ASSERT_NO_FATAL_FAILURE(AddHighlight(page.get()));
    ASSERT_EQ(FPDFPage_GetAnnotCount(page.get()), 1);
    ScopedAnnotation annot(FPDFPage_GetAnnot(page.get(), 0));
    ExpectTheHighlight(annot.get(), Appearance::kNone);
    EXPECT_EQ(FPDFPage_GetAnnotIndex(page.get(), annot.get()), 0);
    ASSERT_TRUE(SaveDocumentToFile(document.get(), path));
  }
  ScopedDocument reloaded = LoadFromPath(path);
  ASSERT_TRUE(reloaded) << "error " << FPDF_GetLastError();
  ScopedPage page(FPDF_LoadPage(reloaded.get(), 0));
  ASSERT_TRUE(page);
  ASSERT_EQ(FPDFPage_GetAnnotCount(page.get()), 1);
  ScopedAnnotation annot(FPDFPage_GetAnnot(page.get(), 0));
  // This check has to come before ExpectHighlightPixels: the rendering there generates an
  // appearance, after which reading the colour fails.
  ExpectTheHighlight(annot.get(), Appearance::kNone);
  ExpectHighlightPixels(page.get());
  // The page content is untouched.
  EXPECT_EQ(PageText(reloaded.get(), 0), u"Hello World\r\nhello helloworld");
}

TEST(EngineAnnotations, HighlightSurvivesSaveToMemoryAndRenders) {
  ScopedDocument document = LoadFromBytes(fixtures::TextPagePdf());
  ASSERT_TRUE(document);
  {
    ScopedPage page(FPDF_LoadPage(document.get(), 0));
    ASSERT_TRUE(page);
    ASSERT_NO_FATAL_FAILURE(AddHighlight(page.get()));
    // Rendering before the save is the difference from the file test: the generated appearance
    // goes into the saved bytes, and the reloaded annotation is therefore checked as kGenerated.
    ExpectHighlightPixels(page.get());
  }
  SaveResult saved = SaveToBytes(document.get());
  ASSERT_TRUE(saved.ok);
  // The count comes from the writer's callback and shows that the data really arrived through it.
  EXPECT_GT(saved.block_count, 0);
  EXPECT_EQ(saved.bytes.substr(0, 5), "%PDF-");
  ScopedDocument reloaded = LoadFromBytes(saved.bytes);
  ASSERT_TRUE(reloaded);
  ScopedPage page(FPDF_LoadPage(reloaded.get(), 0));
  ASSERT_TRUE(page);
  ScopedAnnotation annot(FPDFPage_GetAnnot(page.get(), 0));
  ExpectTheHighlight(annot.get(), Appearance::kGenerated);
  ExpectHighlightPixels(page.get());
}

TEST(EngineAnnotations, IncrementalSaveAppendsToTheOriginal) {
  const std::string original = fixtures::TextPagePdf();
  ScopedDocument document = LoadFromBytes(original);
  ASSERT_TRUE(document);
  {
    ScopedPage page(FPDF_LoadPage(document.get(), 0));
    ASSERT_TRUE(page);
    ASSERT_NO_FATAL_FAILURE(AddHighlight(page.get()));
  }
  // An incremental save keeps the loaded bytes and puts the changed objects behind them. The
  // result must therefore be longer than the original and start with exactly its bytes, as the
  // next two checks demand.
  SaveResult saved = SaveToBytes(document.get(), FPDF_INCREMENTAL);
  ASSERT_TRUE(saved.ok);
  ASSERT_GT(saved.bytes.size(), original.size());
  EXPECT_EQ(saved.bytes.substr(0, original.size()), original);
  ScopedDocument reloaded = LoadFromBytes(saved.bytes);
  ASSERT_TRUE(reloaded);
  ScopedPage page(FPDF_LoadPage(reloaded.get(), 0));
  ASSERT_TRUE(page);
  ScopedAnnotation annot(FPDFPage_GetAnnot(page.get(), 0));
  // Nothing was rendered between adding the highlight and this point, so it still has no
  // appearance and its colour can be read.
  ExpectTheHighlight(annot.get(), Appearance::kNone);
}

TEST(EngineAnnotations, RemovedAnnotationIsGoneAfterSave) {
  ScopedDocument document = LoadFromBytes(fixtures::AnnotatedPagePdf());
  ASSERT_TRUE(document);
  {
    ScopedPage page(FPDF_LoadPage(document.get(), 0));
    ASSERT_TRUE(page);
    ASSERT_EQ(FPDFPage_GetAnnotCount(page.get()), 1);
    ScopedAnnotation annot(FPDFPage_GetAnnot(page.get(), 0));
    ASSERT_TRUE(annot);
    EXPECT_EQ(StringValue(annot.get(), "Contents"), u"Marked");
    // Gives the handle back before its annotation is removed, so that no handle is left pointing
    // at a removed object.
    annot.reset();
    // With one annotation on the page, index 1 is out of range; the call has to fail and leave
    // annotation 0 for the next line.
    EXPECT_FALSE(FPDFPage_RemoveAnnot(page.get(), 1));
    EXPECT_TRUE(FPDFPage_RemoveAnnot(page.get(), 0));
    EXPECT_EQ(FPDFPage_GetAnnotCount(page.get()), 0);
  }
  ScopedDocument reloaded = SaveAndReload(document.get());
  ASSERT_TRUE(reloaded);
  ScopedPage page(FPDF_LoadPage(reloaded.get(), 0));
  ASSERT_TRUE(page);
  EXPECT_EQ(FPDFPage_GetAnnotCount(page.get()), 0);
  // Drawn with FPDF_ANNOT, so a leftover annotation would leave coloured pixels. The count of 0
  // also relies on the fixture page having no visible content of its own.
  ScopedBitmap bitmap = RenderToEngineBitmap(page.get(), 612, 792, 0, FPDF_ANNOT);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(CountNonWhite(ViewOf(bitmap.get()), 0, 0, 612, 792), 0);
}

TEST(EngineAnnotations, FlagsAndNumbersReadBack) {
  ScopedDocument document = LoadFromBytes(fixtures::AnnotatedPagePdf());
  ASSERT_TRUE(document);
  ScopedPage page(FPDF_LoadPage(document.get(), 0));
  ASSERT_TRUE(page);
  ScopedAnnotation annot(FPDFPage_GetAnnot(page.get(), 0));
  ASSERT_TRUE(annot);
  EXPECT_EQ(FPDFAnnot_GetFlags(annot.get()), FPDF_ANNOT_FLAG_PRINT);
  EXPECT_TRUE(FPDFAnnot_SetFlags(annot.get(), FPDF_ANNOT_FLAG_PRINT | FPDF_ANNOT_FLAG_LOCKED));
  EXPECT_EQ(FPDFAnnot_GetFlags(annot.get()), FPDF_ANNOT_FLAG_PRINT | FPDF_ANNOT_FLAG_LOCKED);
  float value = 0;
  EXPECT_TRUE(FPDFAnnot_GetNumberValue(annot.get(), "F", &value));
  // The flags are stored as one number under "F": print is 4 and locked is 128, together 132.
  // Reading the key directly shows that FPDFAnnot_SetFlags changed the dictionary itself.
  EXPECT_FLOAT_EQ(value, 132);
  // "Contents" holds a string, and a string is not converted to a number.
  EXPECT_FALSE(FPDFAnnot_GetNumberValue(annot.get(), "Contents", &value));
  // Its normal appearance is there to read.
  const unsigned long bytes =
      FPDFAnnot_GetAP(annot.get(), FPDF_ANNOT_APPEARANCEMODE_NORMAL, nullptr, 0);
  ASSERT_GT(bytes, 2u);
  // The length is in bytes, so half of it is the number of UTF-16 units. The terminator stays at
  // the end of ap, which does not disturb the search below.
  std::u16string ap(bytes / 2, u'\0');
  FPDFAnnot_GetAP(annot.get(), FPDF_ANNOT_APPEARANCEMODE_NORMAL,
                  reinterpret_cast<FPDF_WCHAR*>(ap.data()), bytes);
  EXPECT_NE(ap.find(u"re f"), std::u16string::npos) << ToUtf8(ap);
}

// A writer that accepts blocks up to a number, then fails.
struct FailingWriter : FPDF_FILEWRITE {
  // Number of blocks to take before failing; calls also counts the refused one.
  int accepted = 0;
  int calls = 0;
};

// The engine hands back the pointer it was given, so the cast down is valid as long as this
// callback is set on a FailingWriter alone. Returning 0 reports a failed write. With accepted = 2,
// calls 1 and 2 return 1 and call 3 returns 0.
int FailAfterSomeBlocks(FPDF_FILEWRITE* self, const void*, unsigned long) {
  auto* writer = static_cast<FailingWriter*>(self);
  return ++writer->calls <= writer->accepted ? 1 : 0;
}

// A linear congruential generator with a fixed seed: each run gets the same bytes, and so the same
// file. The unsigned state wraps at 32 bits by definition, and the output is taken from bits 16 to
// 23 because the lowest bits of such a generator repeat after few steps.
std::string RandomBytes(size_t size) {
  std::string bytes(size, '\0');
  uint32_t state = 12345;
  for (char& c : bytes) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 16);
  }
  return bytes;
}

// The program saves into a temporary file and then replaces the original:
// a write that fails anywhere, the last block included, must fail the save.
TEST(EngineAnnotations, WriterFailureFailsTheSaveAndLeavesTheDocumentUsable) {
  // The engine writes in blocks of its own buffer size: a small file comes
  // in one block, one with 1 MB of incompressible data in many.
  const std::string big = fixtures::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
      "/Resources << /XObject << /Noise 5 0 R >> >> >>",
      fixtures::StreamObject("0 0 0 rg 10 10 50 50 re f"),
      fixtures::StreamObject(RandomBytes(1 << 20),
                             "/Type /XObject /Subtype /Image /Width 512 "
                             "/Height 512 /ColorSpace /DeviceRGB "
                             "/BitsPerComponent 8"),
  });
  struct Case {
    const char* name;
    std::string bytes;
    int failing_block;  // 1-based; 0 for the last one
  };
  const Case cases[] = {{"small file, its only block fails", fixtures::TextPagePdf(), 1},
                        {"large file, first block fails", big, 1},
                        {"large file, second block fails", big, 2},
                        {"large file, last block fails", big, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDocument document = LoadFromBytes(c.bytes);
    ASSERT_TRUE(document);
    {
      ScopedPage page(FPDF_LoadPage(document.get(), 0));
      ASSERT_TRUE(page);
      ASSERT_NO_FATAL_FAILURE(AddHighlight(page.get()));
    }
    // A complete save first, to learn how many blocks this document takes; the position of the
    // last block depends on it. The highlight is added before this, so the counted save and the
    // failing save write the same content.
    const int blocks = SaveToBytes(document.get()).block_count;
    ASSERT_GT(blocks, 0);
    FailingWriter failing{};
    // The engine expects version 1 for this structure.
    failing.version = 1;
    failing.WriteBlock = FailAfterSomeBlocks;
    // The writer accepts one block fewer than the number of the one to fail. For failing_block 1
    // that is 0; for the last of, say, 30 blocks it is 29.
    failing.accepted = (c.failing_block == 0 ? blocks : c.failing_block) - 1;
    EXPECT_FALSE(FPDF_SaveAsCopy(document.get(), &failing, 0)) << blocks << " blocks";
    // The refused block must be the last call: after an error the engine may not go on writing.
    EXPECT_EQ(failing.calls, failing.accepted + 1);

    // The same document is saved again with a working writer, and the highlight has to be there:
    // the failed save must not have damaged what is in memory.
    ScopedDocument reloaded = SaveAndReload(document.get());
    ASSERT_TRUE(reloaded);
    ScopedPage page(FPDF_LoadPage(reloaded.get(), 0));
    ASSERT_TRUE(page);
    EXPECT_EQ(FPDFPage_GetAnnotCount(page.get()), 1);
  }
}

TEST(EngineAnnotations, SavingTwiceGivesLoadableFilesOfTheSameContent) {
  ScopedDocument document = LoadFromBytes(fixtures::LinksPdf());
  ASSERT_TRUE(document);
  // Both saves run before either result is loaded, so the second starts from whatever state the
  // first left in the document.
  SaveResult first = SaveToBytes(document.get());
  SaveResult second = SaveToBytes(document.get());
  ASSERT_TRUE(first.ok && second.ok);
  // Sizes are compared instead of bytes; the content is checked by loading both results below.
  EXPECT_EQ(first.bytes.size(), second.bytes.size());
  for (const SaveResult* saved : {&first, &second}) {
    ScopedDocument reloaded = LoadFromBytes(saved->bytes);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(FPDF_GetPageCount(reloaded.get()), 3);
    EXPECT_EQ(PageText(reloaded.get(), 2), u"Page 3");
  }
}

TEST(EngineAnnotations, AppearanceSetByTheCallerIsDrawn) {
  ScopedDocument document = LoadFromBytes(fixtures::TextPagePdf());
  ASSERT_TRUE(document);
  {
    ScopedPage page(FPDF_LoadPage(document.get(), 0));
    ASSERT_TRUE(page);
    ScopedAnnotation square(FPDFPage_CreateAnnot(page.get(), FPDF_ANNOT_SQUARE));
    ASSERT_TRUE(square);
    const FS_RECTF rect{400, 150, 450, 100};
    ASSERT_TRUE(FPDFAnnot_SetRect(square.get(), &rect));
    // The stream draws in page coordinates here: its 50 x 50 square at (400, 100) fills the
    // annotation's rectangle exactly.
    const std::u16string appearance = u"1 0 0 rg 400 100 50 50 re f";
    ASSERT_TRUE(FPDFAnnot_SetAP(square.get(), FPDF_ANNOT_APPEARANCEMODE_NORMAL, Wide(appearance)));
  }
  ScopedDocument reloaded = SaveAndReload(document.get());
  ASSERT_TRUE(reloaded);
  ScopedPage page(FPDF_LoadPage(reloaded.get(), 0));
  ASSERT_TRUE(page);
  ScopedBitmap bitmap = RenderToEngineBitmap(page.get(), 612, 792, 0, FPDF_ANNOT);
  ASSERT_TRUE(bitmap);
  std::string message;
  // Page y 150..100 is bitmap rows 642..692, and x 400..450 is the same in columns. The tested
  // area stays 3 pixels inside, so that softened edges do not count.
  EXPECT_TRUE(AreaIs(ViewOf(bitmap.get()), 403, 645, 447, 689, Rgb{255, 0, 0}, &message))
      << message;
}

// A markup written without an appearance: flattening drops it unless it
// is given the engine's own first.
TEST(EngineAnnotations, AGeneratedAppearanceSurvivesFlattening) {
  // Both runs differ in the one call that generates the appearance, so a difference in the pixels
  // at the end can be put down to it.
  for (bool generate : {false, true}) {
    ScopedDocument document = LoadFromBytes(fixtures::TextPagePdf());
    ASSERT_TRUE(document);
    {
      ScopedPage page(FPDF_LoadPage(document.get(), 0));
      ASSERT_TRUE(page);
      ScopedAnnotation highlight(FPDFPage_CreateAnnot(page.get(), FPDF_ANNOT_HIGHLIGHT));
      ASSERT_TRUE(highlight);
      // Full opacity on white paper gives pure red, so the area can be compared with one exact
      // colour.
      ASSERT_TRUE(FPDFAnnot_SetColor(highlight.get(), FPDFANNOT_COLORTYPE_Color, 255, 0, 0, 255));
      ASSERT_TRUE(FPDFAnnot_AppendAttachmentPoints(highlight.get(), &kQuadOverPaper));
      const FS_RECTF rect{300, 530, 400, 500};
      ASSERT_TRUE(FPDFAnnot_SetRect(highlight.get(), &rect));
      // At most the terminator: creating the highlight and setting its colour, quad and rectangle
      // has not produced an appearance. Without this check the run with generate false would prove
      // nothing.
      EXPECT_LE(FPDFAnnot_GetAP(highlight.get(), FPDF_ANNOT_APPEARANCEMODE_NORMAL, nullptr, 0), 2u);
      if (generate) {
        ASSERT_TRUE(EPDFAnnot_GenerateAppearance(highlight.get()));
        EXPECT_GT(FPDFAnnot_GetAP(highlight.get(), FPDF_ANNOT_APPEARANCEMODE_NORMAL, nullptr, 0),
                  2u);
      }
      // Flattening removes annotations from the page, so the handle is closed first.
      highlight.reset();
      EXPECT_EQ(FPDFPage_Flatten(page.get(), FLAT_NORMALDISPLAY), FLATTEN_SUCCESS);
    }
    // Flattening changes the page's stored content, and a page that is already open does not show
    // it. The scope above closes that page, and this load reads the new content.
    ScopedPage page(FPDF_LoadPage(document.get(), 0));
    ASSERT_TRUE(page);
    // The annotation is gone in both runs, whether it was drawn into the page or dropped, so the
    // count cannot tell them apart and the pixels have to.
    EXPECT_EQ(FPDFPage_GetAnnotCount(page.get()), 0);
    // Drawn without FPDF_ANNOT, so red can come from the page content alone.
    ScopedBitmap bitmap = RenderToEngineBitmap(page.get(), 612, 792, 0, 0);
    ASSERT_TRUE(bitmap);
    std::string message;
    // Paper y 530..500 is bitmap rows 262..292.
    const bool red = AreaIs(ViewOf(bitmap.get()), 303, 265, 397, 289, Rgb{255, 0, 0}, &message);
    EXPECT_EQ(red, generate) << message;
  }
}

// A stamp holding an image made from a caller-owned bitmap: the engine must
// take the caller's pixels as they are when the image is set.
TEST(EngineAnnotations, StampWithAnImageFromACallerBitmap) {
  ScopedDocument document = LoadFromBytes(fixtures::TextPagePdf());
  ASSERT_TRUE(document);
  {
    ScopedPage page(FPDF_LoadPage(document.get(), 0));
    ASSERT_TRUE(page);
    ScopedAnnotation stamp(FPDFPage_CreateAnnot(page.get(), FPDF_ANNOT_STAMP));
    ASSERT_TRUE(stamp);
    ASSERT_TRUE(FPDFAnnot_IsObjectSupportedSubtype(FPDF_ANNOT_STAMP));
    const FS_RECTF rect{400, 300, 500, 200};
    ASSERT_TRUE(FPDFAnnot_SetRect(stamp.get(), &rect));

    // 4 x 2 pixels: the caller writes them after creating the bitmap.
    std::vector<uint8_t> pixels(4 * 4 * 2, 0);
    // The bitmap uses the vector's memory without owning it. The vector is declared first and so
    // is destroyed last, and it must not be resized while the bitmap lives. A row is 4 pixels of 4
    // bytes, hence the stride of 16 and 32 bytes in total.
    ScopedBitmap bitmap(FPDFBitmap_CreateEx(4, 2, FPDFBitmap_BGRx, pixels.data(), 16));
    ASSERT_TRUE(bitmap);
    // Writes straight into the memory the bitmap looks at, with no call to tell the engine. This
    // has to be done before FPDFImageObj_SetBitmap, which takes the pixels.
    for (size_t i = 0; i < pixels.size(); i += 4) {
      pixels[i] = 0;        // blue
      pixels[i + 1] = 128;  // green
      pixels[i + 2] = 255;  // red
      pixels[i + 3] = 255;
    }
    FPDF_PAGEOBJECT image = FPDFPageObj_NewImageObj(document.get());
    ASSERT_TRUE(image);
    // The pages listed here are those on which the engine should drop what it has cached for the
    // image.
    FPDF_PAGE pages[] = {page.get()};
    ASSERT_TRUE(FPDFImageObj_SetBitmap(pages, 1, image, bitmap.get()));
    // An image covers the unit square; this matrix scales it to 100 x 100 and moves it to (400,
    // 200), which is exactly the stamp's rectangle.
    ASSERT_TRUE(FPDFImageObj_SetMatrix(image, 100, 0, 0, 100, 400, 200));
    // From here the annotation owns the image object, which is why nothing in this test destroys
    // it.
    ASSERT_TRUE(FPDFAnnot_AppendObject(stamp.get(), image));
    EXPECT_EQ(FPDFAnnot_GetObjectCount(stamp.get()), 1);
  }
  ScopedDocument reloaded = SaveAndReload(document.get());
  ASSERT_TRUE(reloaded);
  ScopedPage page(FPDF_LoadPage(reloaded.get(), 0));
  ASSERT_TRUE(page);
  ASSERT_EQ(FPDFPage_GetAnnotCount(page.get()), 1);
  ScopedAnnotation stamp(FPDFPage_GetAnnot(page.get(), 0));
  ASSERT_TRUE(stamp);
  EXPECT_EQ(FPDFAnnot_GetSubtype(stamp.get()), FPDF_ANNOT_STAMP);
  ASSERT_EQ(FPDFAnnot_GetObjectCount(stamp.get()), 1);
  // A borrowed handle: the object still belongs to the annotation, so it is not closed and must
  // not be used after stamp is released.
  FPDF_PAGEOBJECT image = FPDFAnnot_GetObject(stamp.get(), 0);
  ASSERT_TRUE(image);
  ASSERT_EQ(FPDFPageObj_GetType(image), FPDF_PAGEOBJ_IMAGE);
  unsigned int width = 0, height = 0;
  // This is the size in pixels, 4 x 2, independent of the 100 x 100 points the matrix spreads it
  // over.
  EXPECT_TRUE(FPDFImageObj_GetImagePixelSize(image, &width, &height));
  EXPECT_EQ(width, 4u);
  EXPECT_EQ(height, 2u);
  // Unlike the image object, this bitmap is a new one that the caller has to destroy, hence the
  // scoped holder.
  ScopedBitmap decoded(FPDFImageObj_GetBitmap(image));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(FPDFBitmap_GetWidth(decoded.get()), 4);
  // The bytes 0, 128, 255 were stored as blue, green, red and come back as red 255, green 128,
  // blue 0; swapped channels would show here.
  EXPECT_EQ(ViewOf(decoded.get()).At(1, 1), (Rgb{255, 128, 0}));

  ScopedBitmap rendered = RenderToEngineBitmap(page.get(), 612, 792, 0, FPDF_ANNOT);
  ASSERT_TRUE(rendered);
  std::string message;
  // Page y 300..200 is rows 492..592 and x runs from 400 to 500; the area keeps 5 pixels clear of
  // the edges, where the enlarged image may blend with the paper.
  EXPECT_TRUE(AreaIs(ViewOf(rendered.get()), 405, 497, 495, 587, Rgb{255, 128, 0}, &message))
      << message;
}

}  // namespace
}  // namespace enginetest
