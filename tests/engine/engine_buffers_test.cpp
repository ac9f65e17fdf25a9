// Calls that fill a caller's buffer after a size query: a null buffer gives
// the size, a buffer one unit short is left untouched, an exact one is
// filled, and nothing past the given length is written. Also null handles
// and null optional arguments.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/engine_test_util.h"
#include "fpdf_ppo.h"
#include "support/pdf_fixtures.h"

namespace enginetest {
namespace {

// A call that writes up to length bytes into buffer and returns the bytes
// the whole value needs.
using FillCall = std::function<unsigned long(void* buffer, unsigned long length)>;

// The unit does two jobs in CheckFill: it is how far the short buffer falls short and how many
// zero bytes the terminator takes.
struct FillCase {
  const char* name;
  unsigned long unit;  // bytes of one character: 1 or 2
  FillCall call;
};

// A nonzero filler, so a terminator byte written past the length shows up as a change.
constexpr unsigned char kUntouched = 0xAB;

// Both fill calls share one buffer, so their order matters: the short call must come first, while
// all the bytes still hold the filler, and the exact call then fills it. A fatal assertion here
// leaves this function but not the calling test, so the loop in the caller goes on to its next
// case.
void CheckFill(const FillCase& c) {
  SCOPED_TRACE(c.name);
  const unsigned long needed = c.call(nullptr, 0);
  // More than one unit means the value holds more than its terminator. An empty string would make
  // the short length zero and the next check pointless.
  ASSERT_GT(needed, c.unit);
  // The 16 extra bytes are a guard zone: they belong to the vector, so an overrun lands in them
  // and can be seen.
  std::vector<unsigned char> buffer(needed + 16, kUntouched);

  // A short call still has to return the full size. With a unit of 2 and a need of 12 bytes it is
  // told 10 and must answer 12.
  EXPECT_EQ(c.call(buffer.data(), needed - c.unit), needed) << "short buffer";
  size_t written = 0;
  // The comparison adds 1 for a changed byte and 0 otherwise.
  for (unsigned char b : buffer) written += b != kUntouched;
  EXPECT_EQ(written, 0u) << "a buffer one character short was written to";

  EXPECT_EQ(c.call(buffer.data(), needed), needed) << "exact buffer";
  // Counts back from the last byte, so a two-byte unit checks needed - 1 and needed - 2.
  for (unsigned long i = 0; i < c.unit; ++i) EXPECT_EQ(buffer[needed - 1 - i], 0) << "terminator";
  for (size_t i = needed; i < buffer.size(); ++i)
    EXPECT_EQ(buffer[i], kUntouched) << "byte " << i << " past the length";
}

class EngineBuffers : public ::testing::Test {
 protected:
  void SetUp() override {
    links_ = LoadFromBytes(fixtures::LinksPdf());
    outline_ = LoadFromBytes(fixtures::OutlinePdf());
    annotated_ = LoadFromBytes(fixtures::AnnotatedPagePdf());
    // Checked before the pages are loaded from these documents. A fatal failure in SetUp makes
    // googletest skip the test body, so the tests can use the handles without checking them again.
    ASSERT_TRUE(links_ && outline_ && annotated_);
    links_page_.reset(FPDF_LoadPage(links_.get(), 0));
    annotated_page_.reset(FPDF_LoadPage(annotated_.get(), 0));
    ASSERT_TRUE(links_page_ && annotated_page_);
    annot_.reset(FPDFPage_GetAnnot(annotated_page_.get(), 0));
    ASSERT_TRUE(annot_);
  }

  // Members are destroyed in reverse order of declaration: the annotation goes first, then the
  // pages, then the documents they came from. Keep this order when adding a handle.
  ScopedDocument links_, outline_, annotated_;
  ScopedPage links_page_, annotated_page_;
  ScopedAnnotation annot_;
};

TEST_F(EngineBuffers, SizeQueryThenFillCalls) {
  const fixtures::PdfBox& uri = fixtures::kUriLinkBox;
  // The centre of the link's box, in page coordinates, is well clear of its edges.
  FPDF_LINK link = FPDFLink_GetLinkAtPoint(links_page_.get(), (uri.left + uri.right) / 2,
                                           (uri.bottom + uri.top) / 2);
  ASSERT_TRUE(link);
  FPDF_ACTION action = FPDFLink_GetAction(link);
  ASSERT_TRUE(action);
  // A null parent asks for the first top-level bookmark, so its sibling is the second one at that
  // level.
  FPDF_BOOKMARK bookmark = FPDFBookmark_GetNextSibling(
      outline_.get(), FPDFBookmark_GetFirstChild(outline_.get(), nullptr));
  ASSERT_TRUE(bookmark);
  FPDF_DOCUMENT links = links_.get();
  FPDF_ANNOTATION annot = annot_.get();

  // The lambdas capture the local handles by reference, which works because the cases are run
  // before this function returns. A URI is counted in single bytes, the other values in UTF-16
  // units of two bytes; lengths are in bytes for both.
  const FillCase cases[] = {
      {"FPDFAction_GetURIPath", 1,
       [&](void* b, unsigned long n) { return FPDFAction_GetURIPath(links, action, b, n); }},
      {"FPDFBookmark_GetTitle", 2,
       [&](void* b, unsigned long n) { return FPDFBookmark_GetTitle(bookmark, b, n); }},
      {"FPDFAnnot_GetStringValue", 2,
       [&](void* b, unsigned long n) {
         return FPDFAnnot_GetStringValue(annot, "Contents", static_cast<FPDF_WCHAR*>(b), n);
       }},
      {"FPDFAnnot_GetAP", 2,
       [&](void* b, unsigned long n) {
         return FPDFAnnot_GetAP(annot, FPDF_ANNOT_APPEARANCEMODE_NORMAL,
                                static_cast<FPDF_WCHAR*>(b), n);
       }},
  };
  for (const FillCase& c : cases) CheckFill(c);
}

TEST_F(EngineBuffers, TextObjectAndFontNames) {
  ScopedDocument document = LoadFromBytes(fixtures::TextPagePdf());
  ASSERT_TRUE(document);
  ScopedPage page(FPDF_LoadPage(document.get(), 0));
  ASSERT_TRUE(page);
  ScopedTextPage text(FPDFText_LoadPage(page.get()));
  ASSERT_TRUE(text);
  FPDF_PAGEOBJECT object = FPDFPage_GetObject(page.get(), 0);
  ASSERT_TRUE(object);
  // The font and text calls below need a text object, so the test stops if the page's first object
  // is of another kind.
  ASSERT_EQ(FPDFPageObj_GetType(object), FPDF_PAGEOBJ_TEXT);
  FPDF_FONT font = FPDFTextObj_GetFont(object);
  ASSERT_TRUE(font);
  FPDF_TEXTPAGE text_page = text.get();
  const FillCase cases[] = {
      {"FPDFTextObj_GetText", 2,
       [&](void* b, unsigned long n) {
         // The text page must come from the same page as the object, since the text is looked up
         // in it.
         return FPDFTextObj_GetText(object, text_page, static_cast<FPDF_WCHAR*>(b), n);
       }},
      {"FPDFFont_GetBaseFontName", 1,
       [&](void* b, unsigned long n) {
         // The font name calls return a size_t, cast here to the type FillCall returns.
         return static_cast<unsigned long>(
             FPDFFont_GetBaseFontName(font, static_cast<char*>(b), n));
       }},
      {"FPDFFont_GetFamilyName", 1,
       [&](void* b, unsigned long n) {
         return static_cast<unsigned long>(FPDFFont_GetFamilyName(font, static_cast<char*>(b), n));
       }},
  };
  for (const FillCase& c : cases) CheckFill(c);
}

// Unlike the calls above, this one counts in UTF-16 units, and a buffer shorter than the text gets
// a cut-off string without a terminator: 5 units give "Hello", and unit 5 keeps its filler.
TEST_F(EngineBuffers, BoundedTextWritesAtMostTheLengthGiven) {
  ScopedDocument document = LoadFromBytes(fixtures::TextPagePdf());
  ASSERT_TRUE(document);
  ScopedPage page(FPDF_LoadPage(document.get(), 0));
  ScopedTextPage text(FPDFText_LoadPage(page.get()));
  ASSERT_TRUE(text);
  std::vector<unsigned short> buffer(32, 0xBEEF);
  // The bounds are left, top, right, bottom in page coordinates, where y grows upwards, so top
  // (730) is greater than bottom (692).
  const int written = FPDFText_GetBoundedText(text.get(), 60, 730, 300, 692, buffer.data(), 5);
  EXPECT_EQ(written, 5);
  EXPECT_EQ(std::u16string(buffer.begin(), buffer.begin() + 5), u"Hello");
  for (size_t i = 5; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xBEEF) << "unit " << i;
}

// Strings of more than a megabyte in both directions.
TEST(EngineLargeStrings, GoInAndOutWhole) {
  ScopedDocument document = LoadFromBytes(fixtures::TextPagePdf());
  ASSERT_TRUE(document);
  ScopedPage page(FPDF_LoadPage(document.get(), 0));
  ASSERT_TRUE(page);
  ScopedAnnotation annot(FPDFPage_CreateAnnot(page.get(), FPDF_ANNOT_TEXT));
  ASSERT_TRUE(annot);
  std::u16string large(700000, u'x');
  // One character in a thousand needs both bytes of its unit, so a loss of the high byte would
  // show in the comparison.
  for (size_t i = 0; i < large.size(); i += 1000) large[i] = u'文';
  ASSERT_TRUE(FPDFAnnot_SetStringValue(annot.get(), "Contents", Wide(large)));
  const unsigned long bytes = FPDFAnnot_GetStringValue(annot.get(), "Contents", nullptr, 0);
  // 700,000 units and the terminator, at two bytes each, make 1,400,002 bytes.
  ASSERT_EQ(bytes, (large.size() + 1) * 2);
  std::u16string read(large.size() + 1, u'\0');
  ASSERT_EQ(FPDFAnnot_GetStringValue(annot.get(), "Contents",
                                     reinterpret_cast<FPDF_WCHAR*>(read.data()), bytes),
            bytes);
  // Drops the terminator the call wrote into the last unit, so the sizes match.
  read.pop_back();
  // Comparing inside EXPECT_TRUE keeps a failure from printing both huge strings.
  EXPECT_TRUE(read == large);

  // A text object given the same text.
  FPDF_PAGEOBJECT object = FPDFPageObj_NewTextObj(document.get(), "Helvetica", 12);
  ASSERT_TRUE(object);
  std::u16string latin(700000, u'a');
  EXPECT_TRUE(FPDFText_SetText(object, Wide(latin)));
  // The object was not inserted into a page, so the test still owns it and has to destroy it. For
  // the same reason the page's text is unchanged below.
  FPDFPageObj_Destroy(object);
  EXPECT_EQ(PageText(document.get(), 0), u"Hello World\r\nhello helloworld");
}

// The calls without a result pass by returning at all, since a crash would end the test program.
// The others must give their empty answer, which is not the same everywhere: a page count of 0,
// but a character count of -1.
TEST(EngineNullArguments, NullHandlesAreRefusedQuietly) {
  FPDF_ClosePage(nullptr);
  FPDF_CloseDocument(nullptr);
  FPDFText_ClosePage(nullptr);
  FPDFBitmap_Destroy(nullptr);
  FPDFPage_CloseAnnot(nullptr);
  FPDFText_FindClose(nullptr);
  EXPECT_EQ(FPDF_GetPageCount(nullptr), 0);
  EXPECT_FALSE(FPDF_LoadPage(nullptr, 0));
  EXPECT_FALSE(FPDFText_LoadPage(nullptr));
  EXPECT_EQ(FPDFText_CountChars(nullptr), -1);
  EXPECT_EQ(FPDFBitmap_GetWidth(nullptr), 0);
  EXPECT_FALSE(FPDFBitmap_GetBuffer(nullptr));
  EXPECT_FALSE(FPDFLink_GetLinkAtPoint(nullptr, 1, 1));
  EXPECT_EQ(FPDFPage_GetAnnotCount(nullptr), 0);
  EXPECT_FALSE(FPDFBookmark_GetFirstChild(nullptr, nullptr));
  EXPECT_EQ(FPDFBookmark_GetTitle(nullptr, nullptr, 0), 0u);
  FPDF_RenderPageBitmap(nullptr, nullptr, 0, 0, 10, 10, 0, 0);
  // The engine still works.
  EXPECT_EQ(PageText(LoadFromBytes(fixtures::TextPagePdf()).get(), 0),
            u"Hello World\r\nhello helloworld");
}

TEST(EngineNullArguments, NullOptionalArgumentsMeanTheDefault) {
  ScopedDocument source = LoadFromBytes(fixtures::NumberedPagesPdf(3));
  ASSERT_TRUE(source);
  // A null range or index list imports every page.
  ScopedDocument by_range(FPDF_CreateNewDocument());
  ASSERT_TRUE(FPDF_ImportPages(by_range.get(), source.get(), nullptr, 0));
  EXPECT_EQ(FPDF_GetPageCount(by_range.get()), 3);
  ScopedDocument by_index(FPDF_CreateNewDocument());
  // The arguments after the null list are its length and the insertion position, both 0.
  ASSERT_TRUE(FPDF_ImportPagesByIndex(by_index.get(), source.get(), nullptr, 0, 0));
  EXPECT_EQ(FPDF_GetPageCount(by_index.get()), 3);
  // The last page is still "Page 3", so the import kept the source order as well as the count.
  EXPECT_EQ(PageText(by_index.get(), 2), u"Page 3");

  // An image set from a bitmap without a page list.
  ScopedBitmap pixels(FPDFBitmap_Create(2, 2, 0));
  ASSERT_TRUE(pixels);
  FPDFBitmap_FillRect(pixels.get(), 0, 0, 2, 2, 0xFF00FF00);
  FPDF_PAGEOBJECT image = FPDFPageObj_NewImageObj(source.get());
  ASSERT_TRUE(image);
  // The list would name loaded pages that use the image. This image is on no page, so null and a
  // count of 0 fit.
  EXPECT_TRUE(FPDFImageObj_SetBitmap(nullptr, 0, image, pixels.get()));
  unsigned int width = 0, height = 0;
  EXPECT_TRUE(FPDFImageObj_GetImagePixelSize(image, &width, &height));
  EXPECT_EQ(width, 2u);
  // Not inserted into a page, so it is destroyed by hand.
  FPDFPageObj_Destroy(image);
}

// Handles of the same object compare equal, as the program's hover and
// tree code expect.
TEST(EngineHandles, SameObjectGivesTheSameHandle) {
  ScopedDocument links = LoadFromBytes(fixtures::LinksPdf());
  ASSERT_TRUE(links);
  ScopedPage page(FPDF_LoadPage(links.get(), 0));
  ASSERT_TRUE(page);
  int position = 0;
  FPDF_LINK enumerated = nullptr;
  // The position starts at 0 and is moved on by the call, so this fetches the first link on the
  // page.
  ASSERT_TRUE(FPDFLink_Enumerate(page.get(), &position, &enumerated));
  const fixtures::PdfBox& box = fixtures::kGoToLinkBox;
  FPDF_LINK at_point =
      FPDFLink_GetLinkAtPoint(page.get(), (box.left + box.right) / 2, (box.bottom + box.top) / 2);
  EXPECT_EQ(enumerated, at_point);
  // A second point, away from the centre, must still hit the same link and give the same handle.
  EXPECT_EQ(FPDFLink_GetLinkAtPoint(page.get(), 150, 520), at_point);

  ScopedDocument outline = LoadFromBytes(fixtures::OutlinePdf());
  ASSERT_TRUE(outline);
  FPDF_BOOKMARK first = FPDFBookmark_GetFirstChild(outline.get(), nullptr);
  EXPECT_EQ(FPDFBookmark_GetFirstChild(outline.get(), nullptr), first);
  FPDF_BOOKMARK second = FPDFBookmark_GetNextSibling(outline.get(), first);
  EXPECT_NE(first, second);

  // The text object behind a character is the page's object.
  ScopedDocument text_document = LoadFromBytes(fixtures::TextPagePdf());
  ASSERT_TRUE(text_document);
  ScopedPage text_page(FPDF_LoadPage(text_document.get(), 0));
  ASSERT_TRUE(text_page);
  ScopedTextPage text(FPDFText_LoadPage(text_page.get()));
  ASSERT_TRUE(text);
  EXPECT_EQ(FPDFText_GetTextObject(text.get(), 0), FPDFPage_GetObject(text_page.get(), 0));
  // "Hello World" and its line break take 11 + 2 = 13 characters, so index 13 is the first letter
  // of the second line, which belongs to the page's second object.
  EXPECT_EQ(FPDFText_GetTextObject(text.get(), 13), FPDFPage_GetObject(text_page.get(), 1));
  // Asked again after another document was loaded, the sibling handle is still the same.
  EXPECT_EQ(FPDFBookmark_GetNextSibling(outline.get(), first), second);
}

}  // namespace
}  // namespace enginetest
