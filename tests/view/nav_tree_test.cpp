// The navigation tree's rules that need no window: first words, markup
// labels, where a grouped markup hangs, and the outline walk over cyclic
// and very deep outlines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/reading_fixture.h"
#include "support/engine_env.h"
#include "support/pdf_fixtures.h"
#include "view/nav_tree.h"

namespace {

TEST(NavTreeRules, TruncateToWords) {
  struct Case {
    const wchar_t* text;
    int n;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {L"", 5, L""},
      {L"  \t\r\n ", 5, L""},
      {L"one two three four five", 5, L"one two three four five"},
      {L"one two three four five six seven", 5, L"one two three four five..."},
      {L"  one\ttwo\r\nthree  ", 5, L"one two three"},
      {L"one two three four five six", 6, L"one two three four five six"},
      {L"one two three four five six   ", 6, L"one two three four five six"},
  };
  for (const Case& c : cases) EXPECT_EQ(TruncateToWords(c.text, c.n), c.expected) << c.text;
}

TEST(NavTreeRules, MarkupLabels) {
  MarkupEntry highlight;
  highlight.page = 3;
  EXPECT_EQ(MarkupItemLabel(highlight), L"Highlight (p.4)");
  MarkupEntry strike;
  strike.subtype = kMarkupStrikeOut;
  strike.page = 0;
  EXPECT_EQ(MarkupItemLabel(strike), L"Strikeout (p.1)");
  strike.text = L"a b c d e f g";
  EXPECT_EQ(MarkupItemLabel(strike), L"a b c d e...");
}

TEST(NavTreeRules, GroupedMarkupsHangUnderTheNearestBookmarkAtOrAboveThem) {
  // Outline order: page 0 at 700, page 0 at 400, page 1 without position,
  // page 1 at 500, page 1 at 500 again, no destination, page 3 at 200.
  const std::vector<BookmarkAnchor> anchors = {
      {0, 700, nullptr}, {0, 400, nullptr},           {1, kNoBookmarkY, nullptr}, {1, 500, nullptr},
      {1, 500, nullptr}, {-1, kNoBookmarkY, nullptr}, {3, 200, nullptr},
  };
  struct Case {
    int page;
    double top;
    int expected;
  };
  const Case cases[] = {
      {0, 750, -1},               // above every bookmark: the top of the root
      {0, 700, 0},                // at the bookmark's own height
      {0, 600, 0},  {0, 100, 1},  // the lowest bookmark above it on its page
      {1, 600, 2},                // a bookmark without position counts as above
      {1, 450, 4},                // equal heights: the later one
      {2, 800, 4},                // the nearest earlier page with bookmarks, its lowest
      {3, 700, 4},                // a bookmark lower on the page does not count
      {3, 150, 6},
  };
  for (const Case& c : cases) {
    MarkupEntry markup;
    markup.page = c.page;
    markup.top = c.top;
    EXPECT_EQ(FindMarkupAnchor(anchors, markup), c.expected) << c.page << " " << c.top;
  }
  EXPECT_EQ(FindMarkupAnchor({}, MarkupEntry()), -1);
}

// A one-page document whose outline items are the given dictionaries, as
// objects 5 onwards; /Outlines is object 4 and its /First object 5.
std::string OutlinePdf(const std::vector<std::string>& items) {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
      "<< /Type /Outlines /First 5 0 R /Last 5 0 R >>",
  };
  for (const std::string& item : items) objects.push_back(item);
  return fixtures::BuildPdf(objects);
}

TEST(NavTreeRules, CyclicOutlineShowsEachItemOnce) {
  const std::string pdf = OutlinePdf({
      // 5: A, next B, first child C.
      "<< /Title (A) /Parent 4 0 R /Next 6 0 R /First 7 0 R /Dest [3 0 R /XYZ 0 700 0] >>",
      // 6: B, whose next leads back to A.
      "<< /Title (B) /Parent 4 0 R /Next 5 0 R /Dest [3 0 R /FitH 500] >>",
      // 7: C, its own next, with A as its child.
      "<< /Title <FEFF0000> /Parent 5 0 R /Next 7 0 R /First 5 0 R >>",
  });
  brimvale_test::UniqueDocument document = reading_test::LoadPdf(pdf);
  ASSERT_NE(document, nullptr);
  const std::vector<OutlineEntry> outline = ReadOutline(document.get());
  ASSERT_EQ(outline.size(), 3u);
  EXPECT_EQ(outline[0].title, L"A");
  EXPECT_EQ(outline[0].depth, 0);
  EXPECT_TRUE(outline[0].hasY);
  EXPECT_DOUBLE_EQ(outline[0].y, 700);
  EXPECT_EQ(outline[1].title, L"(untitled)");
  EXPECT_EQ(outline[1].depth, 1);
  EXPECT_EQ(outline[1].pageIndex, -1);
  EXPECT_EQ(outline[2].title, L"B");
  EXPECT_EQ(outline[2].depth, 0);
  EXPECT_DOUBLE_EQ(outline[2].y, 500);
}

TEST(NavTreeRules, VeryDeepOutlineIsCutAtTheDepthLimit) {
  constexpr int kLevels = 3000;
  std::vector<std::string> items;
  for (int i = 0; i < kLevels; ++i) {
    std::string item = "<< /Title (L" + std::to_string(i) + ") /Parent " +
                       std::to_string(i == 0 ? 4 : 4 + i) + " 0 R";
    if (i + 1 < kLevels) item += " /First " + std::to_string(6 + i) + " 0 R";
    items.push_back(item + " >>");
  }
  brimvale_test::UniqueDocument document = reading_test::LoadPdf(OutlinePdf(items));
  ASSERT_NE(document, nullptr);
  const std::vector<OutlineEntry> outline = ReadOutline(document.get());
  ASSERT_EQ(outline.size(), static_cast<size_t>(kMaxOutlineDepth));
  EXPECT_EQ(outline.back().depth, kMaxOutlineDepth - 1);
}

}  // namespace
