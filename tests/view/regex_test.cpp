// Regular expressions: compile errors, empty matches, the match limit, the
// right answer on long pages for patterns with a linear-time answer, and the
// "too complex" end for patterns that would backtrack for ever.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "document/app_state.h"
#include "document/page_text.h"
#include "view/find_fixture.h"
#include "fpdf_text.h"
#include "support/open_view_fixture.h"
#include "support/pdf_fixtures.h"
#include "view/search.h"

namespace {

using find_test::FindTest;

// Must stay a multiple of 20000, because ShowLongPage builds its page from strings of that length:
// 50 of them make 1000000 characters. The counts and offsets written out for LinearPattern depend
// on it too.
constexpr size_t kLongRun = 1000000;

// The check has to be EXPECT, since ASSERT cannot be used in a function that returns a value.
// After a failed compile the caller still gets the regex object and the test goes on.
SearchRegex Compiled(const std::wstring& pattern) {
  SearchRegex regex;
  EXPECT_TRUE(CompileSearchRegex(pattern, regex)) << pattern;
  return regex;
}

// unit repeated while the text stays within length characters.
std::wstring Repeated(const std::wstring& unit, size_t length) {
  // Only whole units are added, so the text can end short: nine characters per unit give 111111
  // copies and 999999 characters, not 1000000. An empty unit would loop for ever.
  std::wstring text;
  while (text.size() + unit.size() <= length) text += unit;
  return text;
}

// Turns matches into plain pairs of offset and length, which EXPECT_EQ can compare as a list and
// print when they differ.
std::vector<std::pair<int, int>> Pairs(const std::vector<RegexMatch>& matches) {
  std::vector<std::pair<int, int>> pairs;
  for (const RegexMatch& match : matches) pairs.push_back({match.offset, match.length});
  return pairs;
}

// --- Compiling ---------------------------------------------------------------

class BadPattern : public FindTest, public ::testing::WithParamInterface<const wchar_t*> {};

// Runs each pattern through CompileSearchRegex alone and then through both searches, since each
// route has to report the error by itself.
TEST_P(BadPattern, GivesTheBadPatternStateWithoutMessage) {
  open_view_test::UiRecorder ui;
  Show(find_test::PagesPdf({"cat (cat) [cat]", "cat"}));
  g_app.regexMode = true;
  SearchRegex regex;
  EXPECT_FALSE(CompileSearchRegex(GetParam(), regex));
  EXPECT_TRUE(g_app.regexError);
  EXPECT_FALSE(g_app.regexTooComplex);

  for (bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "whole document" : "pages on screen");
    // Each round starts with the flag down. It is still up from the compile above or the round
    // before, and the check below would pass even if the search never set it.
    g_app.regexError = false;
    if (whole)
      SearchWholeDocument(GetParam());
    else
      SearchVisiblePages(GetParam());
    EXPECT_TRUE(g_app.regexError);
    EXPECT_TRUE(g_app.searchHits.empty());
    EXPECT_EQ(g_app.currentHit, -1);
    EXPECT_EQ(FindResultLabelText(), L"Bad pattern");
  }
  // Covers the direct compile and both searches: the label is the only place the error is shown.
  EXPECT_TRUE(ui.messages.empty());

  // The next good search leaves the state.
  SearchVisiblePages(L"cat");
  EXPECT_FALSE(g_app.regexError);
  // The three are all on the first page, in "cat", "(cat)" and "[cat]". The "cat" of the second
  // page is not on screen and does not count.
  EXPECT_EQ(g_app.searchHits.size(), 3u);
}

// In order: an open group twice, a stray closing bracket, an open class, a range whose minimum
// exceeds its maximum, two quantifiers with nothing to repeat, and a single backslash that escapes
// nothing.
INSTANTIATE_TEST_SUITE_P(Patterns, BadPattern,
                         ::testing::Values(L"(", L"(cat", L"cat)", L"[a", L"a{2,1}", L"*", L"+a",
                                           L"\\"));

// The object holds a good expression first, so the test shows that a failed compile empties it.
// Otherwise the search below would still find "cat" with the old pattern.
TEST_F(FindTest, AnEmptyExpressionObjectAfterAFailedCompile) {
  SearchRegex regex = Compiled(L"cat");
  EXPECT_FALSE(CompileSearchRegex(L"(", regex));
  EXPECT_TRUE(regex.empty());
  std::vector<RegexMatch> matches;
  // Searching with an empty object is allowed: it completes and finds nothing.
  EXPECT_EQ(FindRegexInText(L"cat", regex, kUnlimitedMatches, matches), RegexOutcome::kComplete);
  EXPECT_TRUE(matches.empty());
}

// --- Matching ------------------------------------------------------------------

TEST(FindRegexInText, RecordsOnlyNonEmptyMatches) {
  std::vector<RegexMatch> matches;
  EXPECT_EQ(FindRegexInText(L"axxbx", Compiled(L"x*"), kUnlimitedMatches, matches),
            RegexOutcome::kComplete);
  // "x*" also matches empty at 0 and at 3, before 'a' and 'b'. Those are left out, which leaves
  // "xx" at 1 and "x" at 4.
  EXPECT_EQ(Pairs(matches), (std::vector<std::pair<int, int>>{{1, 2}, {4, 1}}));
}

// An empty match uses up no characters, so a search resumed at the same offset would find it again
// without end.
TEST(FindRegexInText, AfterAnEmptyMatchTheSearchMovesOn) {
  std::vector<RegexMatch> matches;
  // "b|" matches empty at 0 and 2, "b" at 1 and 3.
  EXPECT_EQ(FindRegexInText(L"abab", Compiled(L"b|"), kUnlimitedMatches, matches),
            RegexOutcome::kComplete);
  EXPECT_EQ(Pairs(matches), (std::vector<std::pair<int, int>>{{1, 1}, {3, 1}}));
}

TEST(FindRegexInText, RoomLimitsTheMatches) {
  const SearchRegex regex = Compiled(L"a");
  struct Case {
    size_t room;
    RegexOutcome outcome;
    size_t kept;
  };
  // Truncated means that a further match had no room. With room 2 the third 'a' is found but not
  // kept. With room 3 the matches fill the room exactly and the search is still complete.
  for (const Case& c : {Case{0, RegexOutcome::kTruncated, 0}, Case{2, RegexOutcome::kTruncated, 2},
                        Case{3, RegexOutcome::kComplete, 3}, Case{4, RegexOutcome::kComplete, 3},
                        Case{kUnlimitedMatches, RegexOutcome::kComplete, 3}}) {
    std::vector<RegexMatch> matches;
    EXPECT_EQ(FindRegexInText(L"aaa", regex, c.room, matches), c.outcome) << c.room;
    EXPECT_EQ(matches.size(), c.kept) << c.room;
  }
}

// The regex search over pane 0's page as the searches read its text.
bool FindOnShownPage(const SearchRegex& regex, int limit, std::vector<SearchHit>& hits) {
  const std::wstring text = PageTextOf(g_app.document, 0, g_app.panes[0].textPage);
  return FindRegexInPageText(text, 0, regex, limit, hits);
}

TEST_F(FindTest, RegexHitsArePageCharacters) {
  Show(find_test::PagesPdf({"one two three"}));
  std::vector<SearchHit> hits;
  EXPECT_FALSE(FindOnShownPage(Compiled(L"t\\w+"), 0, hits));
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(HitText(0, hits[0]), L"two");
  EXPECT_EQ(HitText(0, hits[1]), L"three");
}

TEST_F(FindTest, RegexPageLimitCountsHitsAlreadyHeld) {
  Show(find_test::PagesPdf({"cat cat cat"}));
  std::vector<SearchHit> hits = {{5, 0, 1}};
  EXPECT_TRUE(FindOnShownPage(Compiled(L"cat"), 2, hits));
  EXPECT_EQ(hits.size(), 2u);
  EXPECT_TRUE(FindOnShownPage(Compiled(L"cat"), 2, hits));
  EXPECT_EQ(hits.size(), 2u);
  EXPECT_TRUE(FindOnShownPage(Compiled(L"cat"), 4, hits));
  EXPECT_EQ(hits.size(), 4u);
  EXPECT_FALSE(FindOnShownPage(Compiled(L"cat"), 7, hits));
  EXPECT_EQ(hits.size(), 7u);
}

TEST(FindRegexInText, FollowsEcmaScriptLineRules) {
  // '^' and '$' hold only at the ends of the text; '.' matches no line break.
  struct Case {
    const wchar_t* pattern;
    std::vector<std::pair<int, int>> matches;
  };
  for (const Case& c :
       {Case{L"^a.b$", {}}, Case{L"^a", {{0, 1}}}, Case{L"b$", {{7, 1}}}, Case{L"a.b", {{5, 3}}}}) {
    std::vector<RegexMatch> matches;
    // Offsets in the text: 'a' 0, line feed 1, 'b' 2, carriage return 3, line feed 4, then "axb"
    // from 5 to 7. So "^a" does not match at 5, nor "b$" at 2, and "a.b" cannot cross the break at
    // 1.
    EXPECT_EQ(FindRegexInText(L"a\nb\r\naxb", Compiled(c.pattern), kUnlimitedMatches, matches),
              RegexOutcome::kComplete)
        << c.pattern;
    EXPECT_EQ(Pairs(matches), c.matches) << c.pattern;
  }
}

// --- Long pages and costly patterns ----------------------------------------

struct LongCase {
  const wchar_t* pattern;
  const wchar_t* unit;  // the page: unit repeated up to kLongRun characters
  size_t count;         // matches expected
  // Offset and length of the first match. Both pairs stay empty when count is 0, because the test
  // returns before reading them.
  std::pair<int, int> first;
  std::pair<int, int> last;
};

class LinearPattern : public ::testing::TestWithParam<LongCase> {};

TEST_P(LinearPattern, GivesTheRightAnswerOnAMillionCharacters) {
  const LongCase& c = GetParam();
  const std::wstring text = Repeated(c.unit, kLongRun);
  std::vector<RegexMatch> matches;
  // These are ASSERTs because the code below calls front() and back(), which need a list of the
  // expected size.
  ASSERT_EQ(FindRegexInText(text, Compiled(c.pattern), kUnlimitedMatches, matches),
            RegexOutcome::kComplete);
  ASSERT_EQ(matches.size(), c.count);
  // front() and back() on an empty vector are undefined.
  if (c.count == 0) return;
  EXPECT_EQ(Pairs({matches.front()})[0], c.first);
  EXPECT_EQ(Pairs({matches.back()})[0], c.last);
}

// The same length as an int, the type of the pairs and of the character count from
// FPDFText_CountChars.
const int kRun = static_cast<int>(kLongRun);

// The last offsets follow from the units: 125000 words of 8 characters end at 1000000, so the last
// starts at kRun - 8, while 111111 numbers of 9 characters end at 999999 and the last starts at
// 999990. The final pattern accepts only 30 to 60 characters, hence no match on a million.
INSTANTIATE_TEST_SUITE_P(
    Patterns, LinearPattern,
    ::testing::Values(LongCase{L"a+", L"a", 1, {0, kRun}, {0, kRun}},
                      LongCase{L"(?:a|b)+", L"a", 1, {0, kRun}, {0, kRun}},
                      LongCase{L"(?:a|b)+", L"ab", 1, {0, kRun}, {0, kRun}},
                      LongCase{L"(a+)+$", L"a", 1, {0, kRun}, {0, kRun}},
                      LongCase{L"(a{1000}){1000}", L"a", 1, {0, kRun}, {0, kRun}},
                      // "walking " 125000 times: every word a match.
                      LongCase{L"\\w+ing", L"walking ", 125000, {0, 7}, {kRun - 8, 7}},
                      // "555-1234 " 111111 times.
                      LongCase{L"[0-9]{3}-[0-9]{4}", L"555-1234 ", 111111, {0, 8}, {999990, 8}},
                      LongCase{L"^(a?){30}a{30}$", L"a", 0, {}, {}}));

class CostlyPattern : public ::testing::TestWithParam<const wchar_t*> {};

// Each would try every split of the run before failing: the matcher's own
// limit ends it, as too complex, not as a bad pattern.
TEST_P(CostlyPattern, EndsTooComplexOnAMillionCharacters) {
  const std::wstring text(kLongRun, L'a');
  std::vector<RegexMatch> matches;
  EXPECT_EQ(FindRegexInText(text, Compiled(GetParam()), kUnlimitedMatches, matches),
            RegexOutcome::kTooCostly);
  EXPECT_TRUE(matches.empty());
}

// Every pattern ends in a 'b' or 'c' that the run of 'a' does not contain, so no attempt can
// succeed.
INSTANTIATE_TEST_SUITE_P(Patterns, CostlyPattern,
                         ::testing::Values(L"(a|b)*c", L"(a*)*b", L"(a|aa)+b"));

TEST(FindRegexInText, CatastrophicBacktrackingEndsTooComplex) {
  // 2^40 ways to split the run before every attempt fails.
  const std::wstring text = std::wstring(40, L'x');
  std::vector<RegexMatch> matches;
  // Only 40 characters, so the cost comes from the nested repeats and not from the length. The
  // text has no 'y', so every split has to fail.
  EXPECT_EQ(FindRegexInText(text, Compiled(L"(x+x+)+y"), kUnlimitedMatches, matches),
            RegexOutcome::kTooCostly);
  EXPECT_TRUE(matches.empty());
}

TEST(FindRegexInText, MatchesFoundBeforeTheLimitAreKept) {
  // "ab" then a long run on which the second alternative backtracks.
  const std::wstring text = L"ab " + std::wstring(kLongRun, L'a');
  std::vector<RegexMatch> matches;
  // At offset 0 the first alternative takes "ab". Further on only the second could apply, and it
  // needs a 'c' that never comes. The limit ends the search but must not discard the match already
  // recorded.
  EXPECT_EQ(FindRegexInText(text, Compiled(L"ab|(a|b)*c"), kUnlimitedMatches, matches),
            RegexOutcome::kTooCostly);
  EXPECT_EQ(Pairs(matches), (std::vector<std::pair<int, int>>{{0, 2}}));
}

TEST(FindRegexInText, LongRunsOfSimpleMatchesAreComplete) {
  const std::wstring text(kLongRun, L'a');
  std::vector<RegexMatch> matches;
  EXPECT_EQ(FindRegexInText(text, Compiled(L"aa"), kUnlimitedMatches, matches),
            RegexOutcome::kComplete);
  // Matches do not overlap: each takes two characters and the next starts behind it. Half a
  // million cheap matches must not add up to a "too complex" end.
  EXPECT_EQ(matches.size(), kLongRun / 2);
  EXPECT_EQ(matches.back().offset, kRun - 2);
}

// --- One budget for all of a text's matches ------------------------------------

// The measuring pattern: every run of 'x' costs about 2^20 tries of the
// first alternative before the 'z' after it matches the second.
constexpr wchar_t kRunsPattern[] = L"(x+x+)+y|z";

// runs times 20 'x' followed by a 'z'.
std::wstring XRuns(int runs) {
  std::wstring text;
  for (int i = 0; i < runs; ++i) text += std::wstring(20, L'x') + L"z";
  return text;
}

TEST(FindRegexInText, OneBudgetHoldsForAllOfATextsMatches) {
  // Each match alone stays within the matcher's own limit; 1000 of them
  // together pass the text's budget.
  const std::wstring text = XRuns(1000);
  std::vector<RegexMatch> matches;
  int64_t calls = 0;
  const RegexOutcome outcome =
      FindRegexInText(text, Compiled(kRunsPattern), kUnlimitedMatches, matches, [&calls] {
        ++calls;
        return true;
      });
  EXPECT_EQ(outcome, RegexOutcome::kTooCostly);
  EXPECT_LT(matches.size(), 1000u);
  ASSERT_FALSE(matches.empty()) << "the first runs fit the budget";
  EXPECT_EQ(Pairs({matches[0]})[0], (std::pair<int, int>{20, 1}));
  EXPECT_LE(calls, RegexReadBudget(text.size()) / kRegexReadsPerProgress + 1);
  EXPECT_GT(calls, 1);
}

TEST(FindRegexInText, ProgressAnsweringFalseEndsTheSearch) {
  const std::wstring text = XRuns(1000);
  std::vector<RegexMatch> matches;
  int calls = 0;
  EXPECT_EQ(FindRegexInText(text, Compiled(kRunsPattern), kUnlimitedMatches, matches,
                            [&calls] { return ++calls < 3; }),
            RegexOutcome::kCancelled);
  EXPECT_EQ(calls, 3);
  // A cheap pattern over the same text never asks.
  matches.clear();
  EXPECT_EQ(FindRegexInText(L"xxz", Compiled(kRunsPattern), kUnlimitedMatches, matches,
                            [] { return false; }),
            RegexOutcome::kComplete);
  EXPECT_EQ(matches.size(), 1u);
}

// A page of runs of 20 'x' each followed by a 'z', on one line.
std::string RunsPdf(int runs) {
  const std::wstring text = XRuns(runs);
  return find_test::PagesPdf({std::string(text.begin(), text.end())});
}

TEST_F(FindTest, ThePagesOnScreenAndTheWholeDocumentEndTooComplex) {
  open_view_test::UiRecorder ui;
  Show(RunsPdf(1000));
  g_app.regexMode = true;
  for (bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "whole document" : "pages on screen");
    if (whole)
      SearchWholeDocument(kRunsPattern);
    else
      SearchVisiblePages(kRunsPattern);
    EXPECT_TRUE(g_app.regexTooComplex);
    EXPECT_EQ(FindResultLabelText(), L"Too complex");
    EXPECT_LT(g_app.searchHits.size(), 1000u);
  }
}

TEST_F(FindTest, EscEndsARegexSearchOfThePagesOnScreen) {
  open_view_test::UiRecorder ui;
  Show(RunsPdf(1000));
  g_app.regexMode = true;
  // Waiting in the queue when the matcher first lets messages in.
  ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 0));
  SearchVisiblePages(kRunsPattern);
  EXPECT_TRUE(g_app.searchHits.empty());
  EXPECT_FALSE(g_app.regexTooComplex);
  EXPECT_TRUE(g_app.findQuery.empty());
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE))
      << "the loop took the Esc";
}

TEST_F(FindTest, HugePatterns) {
  // Nesting past the compiler's limit does not compile.
  const std::wstring nested = std::wstring(20000, L'(') + L"a" + std::wstring(20000, L')');
  SearchRegex regex;
  EXPECT_FALSE(CompileSearchRegex(nested, regex));
  EXPECT_TRUE(g_app.regexError);
  EXPECT_TRUE(regex.empty());
  // A long flat pattern compiles and matches itself.
  g_app.regexError = false;
  const std::wstring flat(300000, L'a');
  ASSERT_TRUE(CompileSearchRegex(flat, regex));
  std::vector<RegexMatch> matches;
  // The 'b' at 300000 parts the two runs, so the second match starts at 300001.
  EXPECT_EQ(FindRegexInText(flat + L"b" + flat, regex, kUnlimitedMatches, matches),
            RegexOutcome::kComplete);
  EXPECT_EQ(Pairs(matches), (std::vector<std::pair<int, int>>{{0, 300000}, {300001, 300000}}));
}

// A page of kLongRun 'a' characters in one text object.
class LongPage : public FindTest {
 protected:
  void ShowLongPage() {
    // The engine takes at most 32767 bytes per string: one text object of
    // several strings.
    std::string content = "BT /F1 1 Tf 10 400 Td ";
    // 50 strings of 20000 characters, each shown by its own Tj inside the one BT and ET pair.
    for (size_t done = 0; done < kLongRun; done += 20000)
      content += "(" + std::string(20000, 'a') + ") Tj ";
    content += "ET\n";
    // The references follow the position in this list, counted from 1: 2 is the page tree, 3 the
    // font, 4 the page and 5 its content. Reordering the entries breaks them.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
        fixtures::HelveticaFontObject(),
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R "
        ">> >> /Contents 5 0 R >>",
        fixtures::StreamObject(content),
    };
    Show(fixtures::BuildPdf(objects));
    // Makes sure that the text page holds exactly the run, with no character lost or added, as the
    // tests expect offsets up to kRun. A failure returns from this helper only, not from the
    // calling test.
    ASSERT_EQ(FPDFText_CountChars(g_app.panes[0].textPage), kRun);
  }
};

TEST_F(LongPage, CostlyPatternsEndTooComplex) {
  open_view_test::UiRecorder ui;
  ShowLongPage();
  g_app.regexMode = true;
  for (const wchar_t* pattern : {L"(a|b)*c", L"(a*)*b"}) {
    for (bool whole : {false, true}) {
      SCOPED_TRACE(whole ? "whole document" : "pages on screen");
      if (whole)
        SearchWholeDocument(pattern);
      else
        SearchVisiblePages(pattern);
      EXPECT_TRUE(g_app.searchHits.empty());
      EXPECT_TRUE(g_app.regexTooComplex);
      // The limit has its own label, so a valid but costly pattern is not reported as a bad one.
      EXPECT_EQ(FindResultLabelText(), L"Too complex");
    }
  }
  EXPECT_TRUE(ui.messages.empty());
  // A good pattern afterwards leaves the state.
  SearchWholeDocument(L"a+");
  EXPECT_FALSE(g_app.regexError);
  EXPECT_FALSE(g_app.regexTooComplex);
  EXPECT_EQ(FindResultLabelText(), L"1 of 1");
}

TEST_F(LongPage, ALongMatchIsFound) {
  open_view_test::UiRecorder ui;
  // The last search goes over the hit limit and shows a message, which this answers.
  ui.defaultAnswer = IDOK;
  ShowLongPage();
  g_app.regexMode = true;
  for (const wchar_t* pattern : {L"a+", L"(?:a|b)+"}) {
    SearchWholeDocument(pattern);
    ASSERT_FALSE(g_app.regexError) << pattern;
    ASSERT_EQ(g_app.searchHits.size(), 1u) << pattern;
    EXPECT_EQ(g_app.searchHits[0].firstChar, 0);
    // The whole run is one hit, so a match of a million characters is carried over to page
    // characters without being cut.
    EXPECT_EQ(g_app.searchHits[0].charCount, kRun);
  }
  // Every 'a' is a hit: the limit applies as to plain search.
  SearchWholeDocument(L"a");
  EXPECT_EQ(g_app.searchHits.size(), 1000u);
  EXPECT_TRUE(g_app.hitsTruncated);
  // The one message belongs to the last search. The two before it found a single hit each and
  // showed none.
  EXPECT_EQ(ui.messages.size(), 1u);
}

}  // namespace
