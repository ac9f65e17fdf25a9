// Plain and regular-expression searches of the pages on screen and of the
// whole document, the hit limit, stepping, following page changes and the
// result label.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/app_state.h"
#include "document/document_access.h"
#include "view/find_fixture.h"
#include "fpdf_text.h"
#include "support/open_view_fixture.h"
#include "view/find_bar.h"
#include "view/pane_view.h"
#include "view/search.h"

namespace {

using find_test::FindTest;

// "cat" appears as Cat, cat, CAT and inside concatenate.
const std::string kCatsPage = "Cat cat CAT concatenate";

// One search with its options. The expected texts keep the case they have on the page, which tells
// most of the four occurrences apart; the second word and the end of "concatenate" both read "cat"
// and differ only by their number.
struct OptionCase {
  // Becomes part of the test's name, so it has to be unique in the list and made of letters and
  // digits.
  const char* name;
  bool regexMode;
  bool matchCase;
  bool wholeWord;
  const wchar_t* query;
  std::vector<std::wstring> expected;  // the hit texts in order
};

class SearchOptions : public FindTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(SearchOptions, FindTheExpectedWords) {
  const OptionCase& c = GetParam();
  Show(find_test::PagesPdf({kCatsPage}));
  // The search reads its options from g_app, so they are set before it runs.
  g_app.regexMode = c.regexMode;
  g_app.matchCase = c.matchCase;
  g_app.wholeWord = c.wholeWord;
  SearchVisiblePages(c.query);
  EXPECT_FALSE(g_app.regexError);
  std::vector<std::wstring> texts;
  for (const SearchHit& hit : g_app.searchHits) {
    EXPECT_EQ(hit.page, 0);
    texts.push_back(HitText(0, hit));
  }
  // Compares order as well as content: hits come in reading order.
  EXPECT_EQ(texts, c.expected);
  // A search that finds something makes its first hit current; -1 stands for no current hit.
  EXPECT_EQ(g_app.currentHit, c.expected.empty() ? -1 : 0);
  EXPECT_FALSE(g_app.wholeDocumentSearched);
  EXPECT_EQ(g_app.findQuery, c.query);
}

// The "cat" inside concatenate is the last hit, found by the cases that
// neither match case against it nor require a whole word.
INSTANTIATE_TEST_SUITE_P(
    EachAloneAndCombined, SearchOptions,
    ::testing::Values(
        OptionCase{"Plain", false, false, false, L"cat", {L"Cat", L"cat", L"CAT", L"cat"}},
        OptionCase{"MatchCase", false, true, false, L"cat", {L"cat", L"cat"}},
        OptionCase{"WholeWord", false, false, true, L"cat", {L"Cat", L"cat", L"CAT"}},
        OptionCase{"MatchCaseWholeWord", false, true, true, L"cat", {L"cat"}},
        OptionCase{"MatchCaseUpper", false, true, false, L"CAT", {L"CAT"}},
        OptionCase{"RegexIsCaseSensitive", true, false, false, L"cat", {L"cat", L"cat"}},
        // Ticked options do not apply to a regular expression.
        OptionCase{"RegexIgnoresOptions", true, true, true, L"cat", {L"cat", L"cat"}},
        OptionCase{"RegexWordBoundary", true, false, false, L"\\bcat\\b", {L"cat"}},
        OptionCase{
            "RegexClass", true, false, false, L"[Cc][Aa][Tt]", {L"Cat", L"cat", L"CAT", L"cat"}},
        OptionCase{"RegexLookahead", true, false, false, L"cat(?=e)", {L"cat"}},
        OptionCase{"NoMatch", false, false, false, L"dog", {}}),
    [](const ::testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

// The arguments are regular expression, match case and whole word. The first overrides the others:
// with all three set the flags are 0. The casts give the FPDF constants the unsigned type of the
// result, so that the comparison does not mix signs.
TEST(SearchFlags, FollowTheOptions) {
  EXPECT_EQ(SearchFlagsFor(false, false, false), 0u);
  EXPECT_EQ(SearchFlagsFor(false, true, false), static_cast<unsigned long>(FPDF_MATCHCASE));
  EXPECT_EQ(SearchFlagsFor(false, false, true), static_cast<unsigned long>(FPDF_MATCHWHOLEWORD));
  EXPECT_EQ(SearchFlagsFor(false, true, true),
            static_cast<unsigned long>(FPDF_MATCHCASE | FPDF_MATCHWHOLEWORD));
  EXPECT_EQ(SearchFlagsFor(true, true, true), 0u);
}

TEST(SortSearchHits, OrdersByPageThenCharacter) {
  // Each hit is page, first character and number of characters. The list is out of order in both
  // keys: page 2 comes before page 0, and on page 2 character 5 before 1.
  std::vector<SearchHit> hits = {{2, 5, 1}, {0, 9, 2}, {2, 1, 3}, {0, 3, 1}, {1, 0, 4}};
  SortSearchHits(hits);
  std::vector<std::pair<int, int>> order;
  for (const SearchHit& hit : hits) order.push_back({hit.page, hit.firstChar});
  EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{0, 3}, {0, 9}, {1, 0}, {2, 1}, {2, 5}}));
}

// Whichever comes first decides. With 90 characters before the line break the length limit cuts at
// 80, while "one" ends at its break. A carriage return alone counts as a break, and a break at the
// very start leaves an empty query.
TEST(FirstLineForFind, CutsAtTheFirstLineBreakAndAt80Characters) {
  EXPECT_EQ(FirstLineForFind(L"one\r\ntwo"), L"one");
  EXPECT_EQ(FirstLineForFind(L"one\ntwo"), L"one");
  EXPECT_EQ(FirstLineForFind(L"one\rtwo"), L"one");
  EXPECT_EQ(FirstLineForFind(L"\nlater"), L"");
  EXPECT_EQ(FirstLineForFind(std::wstring(100, L'x')), std::wstring(80, L'x'));
  EXPECT_EQ(FirstLineForFind(std::wstring(90, L'y') + L"\nz"), std::wstring(80, L'y'));
  EXPECT_EQ(FirstLineForFind(L"plain"), L"plain");
}

// --- Pages on screen ---------------------------------------------------

TEST_F(FindTest, EmptyQueryOrNoDocumentClearsTheResults) {
  Show(find_test::PagesPdf({kCatsPage}));
  SearchVisiblePages(L"cat");
  ASSERT_EQ(g_app.searchHits.size(), 4u);
  // An empty query is not ignored: it removes the four hits of the search before.
  SearchVisiblePages(L"");
  EXPECT_TRUE(g_app.searchHits.empty());
  EXPECT_TRUE(g_app.findQuery.empty());
  EXPECT_EQ(g_app.currentHit, -1);

  // After the reset no document is open. The search then leaves even findQuery empty, so no label
  // is shown for it.
  open_view_test::ResetAppState();
  SearchWholeDocument(L"cat");
  EXPECT_TRUE(g_app.findQuery.empty());
  EXPECT_TRUE(g_app.searchHits.empty());
}

TEST_F(FindTest, BothPanesOnOnePageSearchItOnce) {
  g_app.viewMode = ViewIndependentPages;
  Show(find_test::PagesPdf({kCatsPage, "cat"}));
  // The arguments are pane and page index, so both panes now show page 0. Searching once per pane
  // would give eight hits instead of four.
  LoadPanePage(1, 0);
  SearchVisiblePages(L"cat");
  EXPECT_EQ(g_app.searchHits.size(), 4u);
  EXPECT_EQ(FindResultLabelText(), L"4 on page");
}

TEST_F(FindTest, HitsOfTwoPanesAreSortedByPage) {
  g_app.viewMode = ViewIndependentPages;
  // Pane 0 shows page index 1 and pane 1 page index 0. Taken pane by pane the hits would start
  // with page 1, so the expected order depends on sorting.
  Show(find_test::PagesPdf({"cat cat", "cat"}), 1);
  LoadPanePage(1, 0);
  SearchVisiblePages(L"cat");
  EXPECT_EQ(HitPages(), (std::vector<int>{0, 0, 1}));
  EXPECT_LT(g_app.searchHits[0].firstChar, g_app.searchHits[1].firstChar);
}

TEST_F(FindTest, SinglePageSearchesOnlyThePageOnScreen) {
  g_app.viewMode = ViewIndependentPages;
  Show(find_test::PagesPdf({"cat", "cat cat"}));
  // Loaded while both panes are in use, so that pane 1 really holds a page with two matches when
  // the mode changes.
  LoadPanePage(1, 1);
  g_app.viewMode = ViewSinglePage;  // pane 1 keeps its page, unseen
  SearchVisiblePages(L"cat");
  EXPECT_EQ(HitPages(), (std::vector<int>{0}));
}

TEST_F(FindTest, TwoDocumentsSearchesTheActivePanesDocument) {
  g_app.viewMode = ViewTwoDocuments;
  open_view_test::PutInPaneSlot(0, find_test::LoadPdf(find_test::PagesPdf({"cat"})), L"a.pdf");
  open_view_test::PutInPaneSlot(1, find_test::LoadPdf(find_test::PagesPdf({"cat cat cat"})),
                                L"b.pdf");
  LoadPanePage(0, 0);
  LoadPanePage(1, 0);
  // Set before searching, because the active pane decides which document is searched. Three hits
  // come from b.pdf alone; a.pdf would give one and both together four.
  g_app.activePane = 1;
  SearchVisiblePages(L"cat");
  EXPECT_EQ(g_app.searchHits.size(), 3u);
  EXPECT_EQ(GetSearchHitsDocument(), g_app.panes[1].document);
  SearchWholeDocument(L"cat");
  EXPECT_EQ(g_app.searchHits.size(), 3u);
}

// --- The whole document and its hit limit --------------------------------

// pages pages of 100 "ab" each, then one page with extra "ab".
std::string AbPages(int pages, int extra) {
  std::vector<std::vector<std::string>> content;
  // 100 words on a page, so ten pages make exactly the limit of 1000.
  for (int p = 0; p < pages; ++p) content.push_back(find_test::RepeatedWordLines("ab", 100));
  // With extra 0 no last page is added, so the document has exactly the number of pages asked for.
  if (extra > 0) content.push_back(find_test::RepeatedWordLines("ab", extra));
  return find_test::LinesPdf(content);
}

TEST_F(FindTest, ExactlyTheLimitIsKeptWithoutMessage) {
  open_view_test::UiRecorder ui;
  Show(AbPages(10, 0));
  SearchWholeDocument(L"ab");
  EXPECT_EQ(g_app.searchHits.size(), 1000u);
  // Reaching the limit is not truncation; only a match beyond it is. The label therefore has no
  // '+'.
  EXPECT_FALSE(g_app.hitsTruncated);
  EXPECT_TRUE(g_app.wholeDocumentSearched);
  EXPECT_EQ(FindResultLabelText(), L"1 of 1000");
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(FindTest, OneMatchOverTheLimitTruncatesAndTellsOnce) {
  for (bool regex : {false, true}) {
    SCOPED_TRACE(regex ? "regex" : "plain");
    // Each round needs fresh state and its own recorder, or the message of the plain search would
    // be counted again in the regex round.
    Reset();
    open_view_test::UiRecorder ui;
    ui.defaultAnswer = IDOK;
    Show(AbPages(10, 1));
    g_app.regexMode = regex;
    SearchWholeDocument(L"ab");
    EXPECT_EQ(g_app.searchHits.size(), 1000u);
    EXPECT_TRUE(g_app.hitsTruncated);
    EXPECT_EQ(g_app.searchHits.back().page, 9);  // the 1001st, on page 10, is not kept
    EXPECT_EQ(FindResultLabelText(), L"1 of 1000+");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              L"Search found more than 1000 results.\nOnly the first 1000 are shown. Try a more "
              L"specific query.");
    EXPECT_EQ(ui.messages[0].caption, L"Brimvale");
    // The type also carries the button bits, so the mask leaves only the icon to compare.
    EXPECT_EQ(ui.messages[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
  }
}

TEST_F(FindTest, WholeDocumentShowsTheFirstHitsPageWithoutHistory) {
  Show(find_test::PagesPdf({"dog", "dog", "one cat", "cat"}));
  SearchWholeDocument(L"cat");
  EXPECT_EQ(HitPages(), (std::vector<int>{2, 3}));
  // Page indexes start at 0, so this is the page with "one cat", the first one with a hit.
  EXPECT_EQ(g_app.panes[0].currentPage, 2);
  // The jump made by the search itself adds no entry to go back to, unlike a step to a hit on
  // another page.
  EXPECT_TRUE(g_app.panes[0].backHistory.empty());
  EXPECT_EQ(g_app.currentHit, 0);
}

TEST_F(FindTest, WholeDocumentWithoutMatchesSaysNoResults) {
  Show(find_test::PagesPdf({"dog", "bird"}));
  SearchWholeDocument(L"cat");
  EXPECT_TRUE(g_app.searchHits.empty());
  EXPECT_EQ(g_app.currentHit, -1);
  // The text for no hits depends on the last kind of search: "No results" after the whole
  // document, "0 on page" after the pages on screen.
  EXPECT_EQ(FindResultLabelText(), L"No results");
  SearchVisiblePages(L"cat");
  EXPECT_EQ(FindResultLabelText(), L"0 on page");
}

// --- Stepping --------------------------------------------------------------

TEST_F(FindTest, StepsInOrderAndStopsAtBothEnds) {
  Show(find_test::PagesPdf({"cat cat", "dog", "cat"}));
  SearchVisiblePages(L"cat");
  ASSERT_EQ(FindResultLabelText(), L"2 on page");

  // The first press searches the whole document and shows hit 1.
  StepSearchResult(1);
  EXPECT_TRUE(g_app.wholeDocumentSearched);
  EXPECT_EQ(g_app.currentHit, 0);
  EXPECT_EQ(FindResultLabelText(), L"1 of 3");
  EXPECT_EQ(g_app.panes[0].currentPage, 0);

  // One press and the state after it. The hit and page count from 0, and history is the size of
  // the back list.
  struct Expect {
    int step;
    int hit;
    int page;
    size_t history;
  };
  // The rows build on each other: each starts from the state the one before left, beginning at hit
  // 0 on page 0 with no history. Moving or removing a row changes what the later ones should
  // expect.
  const Expect steps[] = {
      {1, 1, 0, 0},  {1, 2, 2, 1},   // another page: the view is recorded first
      {1, 2, 2, 1},                  // no wrap-around at the end
      {-1, 1, 0, 2},                 // back to page 1, recorded again
      {-1, 0, 0, 2}, {-1, 0, 0, 2},  // nor at the start
  };
  for (const Expect& e : steps) {
    StepSearchResult(e.step);
    EXPECT_EQ(g_app.currentHit, e.hit);
    EXPECT_EQ(g_app.panes[0].currentPage, e.page);
    EXPECT_EQ(g_app.panes[0].backHistory.size(), e.history);
    // The label counts from 1, so hit index 2 reads "3 of 3".
    EXPECT_EQ(FindResultLabelText(), std::to_wstring(e.hit + 1) + L" of 3");
  }
}

TEST_F(FindTest, StepWithoutHitsDoesNothing) {
  Show(find_test::PagesPdf({"dog", "bird"}));
  SearchVisiblePages(L"cat");
  StepSearchResult(1);
  // The step runs the whole-document search even though the page search found nothing, since other
  // pages might have hits.
  EXPECT_TRUE(g_app.wholeDocumentSearched);
  EXPECT_EQ(g_app.currentHit, -1);
  EXPECT_EQ(FindResultLabelText(), L"No results");
  StepSearchResult(-1);
  // Stepping back with no hits must leave -1 as it is and not count below it.
  EXPECT_EQ(g_app.currentHit, -1);
}

TEST_F(FindTest, StepScrollsAHitOutsideTheViewIntoIt) {
  // The match is on the twelfth line, and the document has a single page, so no page change is
  // involved in bringing it into view.
  Show(find_test::LinesPdf({{"top line", "", "", "", "", "", "", "", "", "", "", "cat"}}));
  g_app.panes[0].panY = -2000;  // the page's text far above the pane
  SearchWholeDocument(L"cat");
  StepSearchResult(1);
  // There is only one hit, so the step has no other to move to. The larger panY comes from
  // bringing that same hit into view.
  EXPECT_GT(g_app.panes[0].panY, -2000);
}

// --- Following page changes -----------------------------------------------

TEST_F(FindTest, WholeDocumentHitFollowsThePage) {
  Show(find_test::PagesPdf({"cat", "dog", "cat cat"}));
  SearchWholeDocument(L"cat");
  ASSERT_EQ(g_app.searchHits.size(), 3u);
  LoadPanePage(0, 2);
  SyncCurrentHitToPage(0);
  // Hit 0 is on page 1 and hits 1 and 2 on page 3, so the first one there has index 1.
  EXPECT_EQ(g_app.currentHit, 1);  // the first hit on page 3
  LoadPanePage(0, 1);
  SyncCurrentHitToPage(0);
  EXPECT_EQ(g_app.currentHit, 1);  // no hit on page 2: unchanged
  EXPECT_EQ(g_app.searchHits.size(), 3u);
}

TEST_F(FindTest, PageResultsAreSearchedAgainOnTheNewPage) {
  Show(find_test::PagesPdf({"cat", "cat cat cat"}));
  SearchVisiblePages(L"cat");
  ASSERT_EQ(g_app.searchHits.size(), 1u);
  LoadPanePage(0, 1);
  SyncCurrentHitToPage(0);
  // Results for the pages on screen are not kept on a page change: the stored query runs again,
  // and the hit on page 0 gives way to three on page 1.
  EXPECT_EQ(HitPages(), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(FindResultLabelText(), L"3 on page");
}

// Both pages contain "cat", but with no query stored a page change starts no search.
TEST_F(FindTest, NothingToFollowWithoutAQuery) {
  Show(find_test::PagesPdf({"cat", "cat"}));
  LoadPanePage(0, 1);
  SyncCurrentHitToPage(0);
  EXPECT_TRUE(g_app.findQuery.empty());
  EXPECT_TRUE(g_app.searchHits.empty());
}

// --- The label and clearing -------------------------------------------------

TEST_F(FindTest, LabelTexts) {
  // The label is worked out from g_app alone, so this test sets the fields by hand and needs no
  // document.
  EXPECT_EQ(FindResultLabelText(), L"");
  g_app.findQuery = L"x";
  EXPECT_EQ(FindResultLabelText(), L"0 on page");
  g_app.wholeDocumentSearched = true;
  EXPECT_EQ(FindResultLabelText(), L"No results");
  g_app.searchHits = {{0, 0, 1}, {0, 2, 1}, {1, 0, 1}};
  g_app.currentHit = 1;
  EXPECT_EQ(FindResultLabelText(), L"2 of 3");
  g_app.hitsTruncated = true;
  EXPECT_EQ(FindResultLabelText(), L"2 of 3+");
  g_app.wholeDocumentSearched = false;
  g_app.hitsTruncated = false;
  EXPECT_EQ(FindResultLabelText(), L"3 on page");
  // The three hits are still there, so this shows that the error takes precedence over any count.
  g_app.regexError = true;
  EXPECT_EQ(FindResultLabelText(), L"Bad pattern");
}

TEST_F(FindTest, ClearForgetsEveryResult) {
  Show(find_test::PagesPdf({"cat", "cat"}));
  SearchWholeDocument(L"cat");
  // Set by hand, as this small search raises neither flag and the checks below would hold without
  // any clearing.
  g_app.hitsTruncated = true;
  g_app.regexError = true;
  ClearFindResults();
  EXPECT_TRUE(g_app.searchHits.empty());
  EXPECT_EQ(g_app.currentHit, -1);
  EXPECT_FALSE(g_app.hitsTruncated);
  EXPECT_FALSE(g_app.wholeDocumentSearched);
  EXPECT_FALSE(g_app.regexError);
  EXPECT_TRUE(g_app.findQuery.empty());
  // The link to the searched document goes too, so a later check cannot compare with a document of
  // an old search.
  EXPECT_EQ(GetSearchHitsDocument(), nullptr);
  EXPECT_EQ(FindResultLabelText(), L"");
}

}  // namespace
