// Links, actions, destinations and bookmarks.
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine_test_util.h"
#include "support/pdf_fixtures.h"

namespace enginetest {
namespace {

struct Centre {
  double x, y;
};
// Links are looked up in page coordinates, so the midpoint needs no conversion to device pixels. A
// box from 100 to 300 across gives x = 200, well away from its edges.
Centre CentreOf(const fixtures::PdfBox& box) {
  return {(box.left + box.right) / 2, (box.bottom + box.top) / 2};
}

// Gives every test a freshly loaded links document with its first page open, and LinkAt to find a
// link by the centre of its box.
class EngineLinks : public ::testing::Test {
 protected:
  // A failed ASSERT here makes gtest skip the test body, so the tests can use document_ and page_
  // without checking them again.
  void SetUp() override {
    document_ = LoadFromBytes(fixtures::LinksPdf());
    ASSERT_TRUE(document_);
    page_.reset(FPDF_LoadPage(document_.get(), 0));
    ASSERT_TRUE(page_);
  }
  FPDF_LINK LinkAt(const fixtures::PdfBox& box) const {
    const Centre c = CentreOf(box);
    return FPDFLink_GetLinkAtPoint(page_.get(), c.x, c.y);
  }

  // Must stay above page_: members are destroyed in reverse order, and a page has to be closed
  // before its document.
  ScopedDocument document_;
  ScopedPage page_;
};

TEST_F(EngineLinks, DestinationLinkLeadsToPageTwo) {
  FPDF_LINK link = LinkAt(fixtures::kGoToLinkBox);
  ASSERT_TRUE(link);
  FPDF_DEST dest = FPDFLink_GetDest(document_.get(), link);
  ASSERT_TRUE(dest);
  // Page indices count from 0, so 1 is the second page.
  EXPECT_EQ(FPDFDest_GetDestPageIndex(document_.get(), dest), 1);
  unsigned long count = 0;
  // The array has room for four values, the most a view can have. The -1 fill makes a parameter
  // that was not written stand out in the checks below.
  FS_FLOAT params[4] = {-1, -1, -1, -1};
  EXPECT_EQ(FPDFDest_GetView(dest, &count, params), static_cast<unsigned long>(PDFDEST_VIEW_XYZ));
  EXPECT_EQ(count, 3u);
  EXPECT_FLOAT_EQ(params[0], 0);
  EXPECT_FLOAT_EQ(params[1], 792);
  FPDF_BOOL has_x = 0, has_y = 0, has_zoom = 0;
  FS_FLOAT x = -1, y = -1, zoom = -1;
  EXPECT_TRUE(FPDFDest_GetLocationInPage(dest, &has_x, &has_y, &has_zoom, &x, &y, &zoom));
  EXPECT_TRUE(has_x);
  EXPECT_TRUE(has_y);
  EXPECT_FLOAT_EQ(y, 792);
}

TEST_F(EngineLinks, UriLinkGivesItsAddress) {
  FPDF_LINK link = LinkAt(fixtures::kUriLinkBox);
  ASSERT_TRUE(link);
  // A web address is no place in the document, so the destination lookup must come back empty and
  // the target must be read through the action.
  EXPECT_FALSE(FPDFLink_GetDest(document_.get(), link));
  FPDF_ACTION action = FPDFLink_GetAction(link);
  ASSERT_TRUE(action);
  EXPECT_EQ(FPDFAction_GetType(action), static_cast<unsigned long>(PDFACTION_URI));
  // A null buffer of length 0 asks for the size. The answer counts the terminating NUL, hence
  // size() + 1 below.
  const unsigned long needed = FPDFAction_GetURIPath(document_.get(), action, nullptr, 0);
  ASSERT_EQ(needed, fixtures::kLinkUri.size() + 1);
  // Four extra '#' bytes follow the space the engine is told about. If the fill ran past needed,
  // the check of buffer[needed] would catch it.
  std::vector<char> buffer(needed + 4, '#');
  EXPECT_EQ(FPDFAction_GetURIPath(document_.get(), action, buffer.data(), needed), needed);
  EXPECT_EQ(std::string(buffer.data()), fixtures::kLinkUri);
  EXPECT_EQ(buffer[needed], '#');
}

TEST_F(EngineLinks, GoToActionLinkLeadsToPageThree) {
  FPDF_LINK link = LinkAt(fixtures::kActionLinkBox);
  ASSERT_TRUE(link);
  FPDF_ACTION action = FPDFLink_GetAction(link);
  ASSERT_TRUE(action);
  EXPECT_EQ(FPDFAction_GetType(action), static_cast<unsigned long>(PDFACTION_GOTO));
  FPDF_DEST dest = FPDFAction_GetDest(document_.get(), action);
  ASSERT_TRUE(dest);
  EXPECT_EQ(FPDFDest_GetDestPageIndex(document_.get(), dest), 2);
  unsigned long count = 0;
  // A Fit view takes no parameters, so the test checks the view type and leaves count and params
  // alone.
  FS_FLOAT params[4] = {};
  EXPECT_EQ(FPDFDest_GetView(dest, &count, params), static_cast<unsigned long>(PDFDEST_VIEW_FIT));
  // A link without /Dest gives its action's destination.
  FPDF_DEST through_link = FPDFLink_GetDest(document_.get(), link);
  ASSERT_TRUE(through_link);
  EXPECT_EQ(FPDFDest_GetDestPageIndex(document_.get(), through_link), 2);
}

TEST_F(EngineLinks, PointsOutsideLinksFindNone) {
  EXPECT_FALSE(FPDFLink_GetLinkAtPoint(page_.get(), 50, 50));
  EXPECT_FALSE(FPDFLink_GetLinkAtPoint(page_.get(), 350, 525));
  // -1 means that no link is hit. A hit gives an order of 0 or more, which is why the last check
  // accepts 0.
  EXPECT_EQ(FPDFLink_GetLinkZOrderAtPoint(page_.get(), 50, 50), -1);
  const Centre c = CentreOf(fixtures::kUriLinkBox);
  EXPECT_GE(FPDFLink_GetLinkZOrderAtPoint(page_.get(), c.x, c.y), 0);
}

TEST_F(EngineLinks, EnumeratesLinksWithTheirRectangles) {
  // The order matters: entry n is compared with the nth link enumerated.
  const fixtures::PdfBox expected[] = {fixtures::kGoToLinkBox, fixtures::kUriLinkBox,
                                       fixtures::kActionLinkBox};
  // Cursor of the enumeration. It starts at 0, and the engine moves it on with each call, so the
  // loop must not change it.
  int position = 0;
  FPDF_LINK link = nullptr;
  size_t found = 0;
  while (FPDFLink_Enumerate(page_.get(), &position, &link)) {
    // Stops before expected is read out of range if the page yields more links than the three
    // listed.
    ASSERT_LT(found, std::size(expected));
    FS_RECTF rect{};
    ASSERT_TRUE(FPDFLink_GetAnnotRect(link, &rect));
    EXPECT_FLOAT_EQ(rect.left, static_cast<float>(expected[found].left));
    EXPECT_FLOAT_EQ(rect.bottom, static_cast<float>(expected[found].bottom));
    EXPECT_FLOAT_EQ(rect.right, static_cast<float>(expected[found].right));
    EXPECT_FLOAT_EQ(rect.top, static_cast<float>(expected[found].top));
    ++found;
  }
  // The loop alone would also pass if enumeration ended early or found nothing; this check catches
  // that.
  EXPECT_EQ(found, std::size(expected));
}

TEST_F(EngineLinks, OtherPagesHaveNoLinks) {
  // As a local it is closed at the end of the test body, before the fixture lets go of document_.
  ScopedPage second(FPDF_LoadPage(document_.get(), 1));
  ASSERT_TRUE(second);
  // On the first page this point hits a link. Finding nothing here shows that the lookup depends
  // on the page it is given.
  const Centre c = CentreOf(fixtures::kGoToLinkBox);
  EXPECT_FALSE(FPDFLink_GetLinkAtPoint(second.get(), c.x, c.y));
  int position = 0;
  FPDF_LINK link = nullptr;
  EXPECT_FALSE(FPDFLink_Enumerate(second.get(), &position, &link));
}

// Title of a bookmark through the size query, then the fill.
std::u16string TitleOf(FPDF_BOOKMARK bookmark) {
  // Sizes are in bytes and include a two-byte terminator. A title of two units needs 6 bytes: the
  // string gets 3 units, and dropping the terminator leaves 2. Failures come back as marker texts,
  // so the caller's comparison fails and shows the cause.
  const unsigned long bytes = FPDFBookmark_GetTitle(bookmark, nullptr, 0);
  if (bytes < 2 || bytes % 2 != 0) return u"<bad size>";
  std::u16string title(bytes / 2, u'\0');
  if (FPDFBookmark_GetTitle(bookmark, title.data(), bytes) != bytes) return u"<fill failed>";
  if (title.back() != u'\0') return u"<no terminator>";
  title.pop_back();
  return title;
}

TEST(EngineBookmarks, WalksTheOutlineWithTitlesAndTargets) {
  ScopedDocument document = LoadFromBytes(fixtures::OutlinePdf());
  ASSERT_TRUE(document);
  // A null parent asks for the top level of the outline.
  FPDF_BOOKMARK first = FPDFBookmark_GetFirstChild(document.get(), nullptr);
  ASSERT_TRUE(first);
  EXPECT_EQ(TitleOf(first), fixtures::kBookmark1);
  FPDF_DEST dest = FPDFBookmark_GetDest(document.get(), first);
  ASSERT_TRUE(dest);
  EXPECT_EQ(FPDFDest_GetDestPageIndex(document.get(), dest), 1);
  // A positive count also says that the item is open; a closed item would give -1 for its one
  // child.
  EXPECT_EQ(FPDFBookmark_GetCount(first), 1);

  FPDF_BOOKMARK child = FPDFBookmark_GetFirstChild(document.get(), first);
  ASSERT_TRUE(child);
  EXPECT_EQ(TitleOf(child), fixtures::kBookmarkChild);
  dest = FPDFBookmark_GetDest(document.get(), child);
  ASSERT_TRUE(dest);
  EXPECT_EQ(FPDFDest_GetDestPageIndex(document.get(), dest), 0);
  EXPECT_FALSE(FPDFBookmark_GetFirstChild(document.get(), child));
  EXPECT_FALSE(FPDFBookmark_GetNextSibling(document.get(), child));

  FPDF_BOOKMARK second = FPDFBookmark_GetNextSibling(document.get(), first);
  ASSERT_TRUE(second);
  EXPECT_EQ(ToUtf8(TitleOf(second)), ToUtf8(fixtures::kBookmark2));
  dest = FPDFBookmark_GetDest(document.get(), second);
  ASSERT_TRUE(dest);
  EXPECT_EQ(FPDFDest_GetDestPageIndex(document.get(), dest), 2);
  EXPECT_FALSE(FPDFBookmark_GetNextSibling(document.get(), second));
  // With no action on this bookmark, the destination found above must be its own.
  EXPECT_FALSE(FPDFBookmark_GetAction(second));
}

TEST(EngineBookmarks, TooSmallTitleBufferIsLeftAlone) {
  ScopedDocument document = LoadFromBytes(fixtures::OutlinePdf());
  ASSERT_TRUE(document);
  FPDF_BOOKMARK second = FPDFBookmark_GetNextSibling(
      document.get(), FPDFBookmark_GetFirstChild(document.get(), nullptr));
  ASSERT_TRUE(second);
  const unsigned long bytes = FPDFBookmark_GetTitle(second, nullptr, 0);
  ASSERT_EQ(bytes, (fixtures::kBookmark2.size() + 1) * 2);
  std::vector<unsigned char> buffer(bytes, 0xAB);
  // The buffer is one UTF-16 unit short. The call must still return the full size and write
  // nothing, not even a shortened title, so every 0xAB byte has to survive.
  EXPECT_EQ(FPDFBookmark_GetTitle(second, buffer.data(), bytes - 2), bytes);
  for (unsigned char b : buffer) EXPECT_EQ(b, 0xAB);
}

TEST(EngineBookmarks, DocumentWithoutOutlineHasNoBookmarks) {
  ScopedDocument document = LoadFromBytes(fixtures::TextPagePdf());
  ASSERT_TRUE(document);
  EXPECT_FALSE(FPDFBookmark_GetFirstChild(document.get(), nullptr));
}

// UTF-16LE text from one of the engine's size-query-then-fill calls.
template <typename Call>
std::u16string Utf16Of(Call call) {
  const unsigned long bytes = call(nullptr, 0);
  if (bytes < 2) return u"<none>";
  std::u16string text(bytes / 2, u'\0');
  if (call(text.data(), bytes) != bytes) return u"<fill failed>";
  text.pop_back();
  return text;
}

// Objects are numbered by their place in the list: catalog 1, page tree 2, pages 3 to 5, info 6.
// Inserting one shifts the later numbers and breaks the references. Labels are lower-case roman
// from page index 0, then prefix A- with decimals starting at 7 from index 2.
std::string InfoAndLabelsPdf() {
  return fixtures::BuildPdf(
      {
          "<< /Type /Catalog /Pages 2 0 R /PageLabels << /Nums [0 << /S /r >> 2 << /P (A-) /S "
          "/D /St 7 >>] >> >>",
          "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
          "<< /Title " + fixtures::PdfUtf16(u"Grüße – 文書") + " /Author " +
              fixtures::PdfLiteral("J\xFCrgen") + " >>",
      },
      1, "/Info 6 0 R");
}

TEST(EngineDocumentInfo, MetadataAndPageLabels) {
  ScopedDocument document = LoadFromBytes(InfoAndLabelsPdf());
  ASSERT_TRUE(document);
  // Binds the tag so that Utf16Of can run the same query twice, once for the size and once for the
  // text.
  auto meta = [&](const char* tag) {
    return Utf16Of([&](char16_t* buffer, unsigned long bytes) {
      return FPDF_GetMetaText(document.get(), tag, buffer, bytes);
    });
  };
  EXPECT_EQ(ToUtf8(meta("Title")), "Grüße – 文書");
  // The fixture stores this name with the single byte 0xFC, not as UTF-16, so the engine has to
  // decode it to ü.
  EXPECT_EQ(ToUtf8(meta("Author")), "Jürgen");
  // A missing entry reads as an empty text: just the two-byte terminator.
  EXPECT_EQ(FPDF_GetMetaText(document.get(), "Subject", nullptr, 0), 2u);

  // Index 2 starts the second label range, so its label is A-7 and not iii.
  const char* const labels[] = {"i", "ii", "A-7"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ToUtf8(Utf16Of([&](char16_t* buffer, unsigned long bytes) {
                return FPDF_GetPageLabel(document.get(), i, buffer, bytes);
              })),
              labels[i])
        << "page " << i;
  }
}

}  // namespace
}  // namespace enginetest
