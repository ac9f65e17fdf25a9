// Regular expressions: compile errors, empty matches, the match limit, and
// patterns whose matching would recurse past any stack or backtrack for
// ever. None may end the program; each ends with a correct result or the
// bad-pattern state.
#include <windows.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "document/app_state.h"
#include "view/find_fixture.h"
#include "fpdf_text.h"
#include "support/open_view_fixture.h"
#include "support/pdf_fixtures.h"
#include "view/search.h"

namespace {

using find_test::FindTest;

constexpr size_t kLongRun = 200000;

std::wregex Compiled(const std::wstring& pattern) {
  std::wregex regex;
  EXPECT_TRUE(CompileSearchRegex(pattern, regex));
  return regex;
}

std::vector<std::pair<int, int>> Pairs(const std::vector<RegexMatch>& matches) {
  std::vector<std::pair<int, int>> pairs;
  for (const RegexMatch& match : matches) pairs.push_back({match.offset, match.length});
  return pairs;
}

// --- Compiling ---------------------------------------------------------------

class BadPattern : public FindTest, public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(BadPattern, GivesTheBadPatternStateWithoutMessage) {
  open_view_test::UiRecorder ui;
  Show(find_test::PagesPdf({"cat (cat) [cat]", "cat"}));
  g_app.regexMode = true;
  std::wregex regex;
  EXPECT_FALSE(CompileSearchRegex(GetParam(), regex));
  EXPECT_TRUE(g_app.regexError);

  for (bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "whole document" : "pages on screen");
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
  EXPECT_TRUE(ui.messages.empty());

  // The next good search leaves the state.
  SearchVisiblePages(L"cat");
  EXPECT_FALSE(g_app.regexError);
  EXPECT_EQ(g_app.searchHits.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Patterns, BadPattern,
                         ::testing::Values(L"(", L"(cat", L"cat)", L"[a", L"a{2,1}", L"*", L"+a",
                                           L"\\", L"(?<name>a)", L"a{1,2"));

TEST_F(FindTest, AnEmptyExpressionObjectAfterAFailedCompile) {
  std::wregex regex = Compiled(L"cat");
  EXPECT_FALSE(CompileSearchRegex(L"(", regex));
  EXPECT_EQ(regex.mark_count(), 0u);
  std::vector<RegexMatch> matches;
  EXPECT_EQ(FindRegexInText(L"cat", regex, kUnlimitedMatches, matches), RegexOutcome::kComplete);
  EXPECT_TRUE(matches.empty());
}

// --- Matching ------------------------------------------------------------------

TEST(FindRegexInText, RecordsOnlyNonEmptyMatches) {
  std::vector<RegexMatch> matches;
  EXPECT_EQ(FindRegexInText(L"axxbx", Compiled(L"x*"), kUnlimitedMatches, matches),
            RegexOutcome::kComplete);
  EXPECT_EQ(Pairs(matches), (std::vector<std::pair<int, int>>{{1, 2}, {4, 1}}));
}

TEST(FindRegexInText, AfterAnEmptyMatchTheSearchMovesOn) {
  std::vector<RegexMatch> matches;
  // "b|" matches empty at 0 and 2, "b" at 1 and 3.
  EXPECT_EQ(FindRegexInText(L"abab", Compiled(L"b|"), kUnlimitedMatches, matches),
            RegexOutcome::kComplete);
  EXPECT_EQ(Pairs(matches), (std::vector<std::pair<int, int>>{{1, 1}, {3, 1}}));
}

TEST(FindRegexInText, RoomLimitsTheMatches) {
  const std::wregex regex = Compiled(L"a");
  struct Case {
    size_t room;
    RegexOutcome outcome;
    size_t kept;
  };
  for (const Case& c : {Case{0, RegexOutcome::kTruncated, 0}, Case{2, RegexOutcome::kTruncated, 2},
                        Case{3, RegexOutcome::kComplete, 3}, Case{4, RegexOutcome::kComplete, 3},
                        Case{kUnlimitedMatches, RegexOutcome::kComplete, 3}}) {
    std::vector<RegexMatch> matches;
    EXPECT_EQ(FindRegexInText(L"aaa", regex, c.room, matches), c.outcome) << c.room;
    EXPECT_EQ(matches.size(), c.kept) << c.room;
  }
}

TEST_F(FindTest, RegexHitsArePageCharacters) {
  Show(find_test::PagesPdf({"one two three"}));
  std::vector<SearchHit> hits;
  EXPECT_FALSE(FindRegexOnPage(g_app.panes[0].pdfPage, 0, Compiled(L"t\\w+"), 0, hits));
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(HitText(0, hits[0]), L"two");
  EXPECT_EQ(HitText(0, hits[1]), L"three");
}

TEST_F(FindTest, RegexPageLimitCountsHitsAlreadyHeld) {
  Show(find_test::PagesPdf({"cat cat cat"}));
  std::vector<SearchHit> hits = {{5, 0, 1}};
  EXPECT_TRUE(FindRegexOnPage(g_app.panes[0].pdfPage, 0, Compiled(L"cat"), 2, hits));
  EXPECT_EQ(hits.size(), 2u);
  EXPECT_TRUE(FindRegexOnPage(g_app.panes[0].pdfPage, 0, Compiled(L"cat"), 2, hits));
  EXPECT_EQ(hits.size(), 2u);
  EXPECT_TRUE(FindRegexOnPage(g_app.panes[0].pdfPage, 0, Compiled(L"cat"), 4, hits));
  EXPECT_EQ(hits.size(), 4u);
  EXPECT_FALSE(FindRegexOnPage(g_app.panes[0].pdfPage, 0, Compiled(L"cat"), 7, hits));
  EXPECT_EQ(hits.size(), 7u);
}

// --- Patterns that would exhaust the stack or the time ----------------------

// Either the matcher gave up (failed) or its result is right.
void ExpectFailedOr(RegexOutcome outcome, const std::vector<RegexMatch>& matches,
                    const std::vector<std::pair<int, int>>& correct) {
  if (outcome == RegexOutcome::kFailed) return;
  EXPECT_EQ(outcome, RegexOutcome::kComplete);
  EXPECT_EQ(Pairs(matches), correct);
}

struct HardCase {
  const wchar_t* pattern;
  std::vector<std::pair<int, int>> correct;  // on kLongRun 'a's
};

class HardPattern : public ::testing::TestWithParam<HardCase> {};

TEST_P(HardPattern, OnALongRunEndsWithoutCrash) {
  const std::wstring text(kLongRun, L'a');
  std::vector<RegexMatch> matches;
  const RegexOutcome outcome =
      FindRegexInText(text, Compiled(GetParam().pattern), kUnlimitedMatches, matches);
  ExpectFailedOr(outcome, matches, GetParam().correct);
}

const int kRun = static_cast<int>(kLongRun);

INSTANTIATE_TEST_SUITE_P(
    Patterns, HardPattern,
    ::testing::Values(HardCase{L"(a|b)*c", {}}, HardCase{L"(a*)*b", {}}, HardCase{L"(a|aa)+b", {}},
                      HardCase{L"(a+)+$", {{0, kRun}}}, HardCase{L"a+", {{0, kRun}}},
                      HardCase{L"(?:a|b)+", {{0, kRun}}}, HardCase{L"^(a?){30}a{30}$", {}}));

TEST(FindRegexInText, CatastrophicBacktrackingGivesUp) {
  // 2^40 ways to split the run before every attempt fails.
  const std::wstring text = std::wstring(40, L'x');
  std::vector<RegexMatch> matches;
  const RegexOutcome outcome =
      FindRegexInText(text, Compiled(L"(x+x+)+y"), kUnlimitedMatches, matches);
  ExpectFailedOr(outcome, matches, {});
}

TEST(FindRegexInText, LongRunsOfSimpleMatchesAreComplete) {
  const std::wstring text(kLongRun, L'a');
  std::vector<RegexMatch> matches;
  EXPECT_EQ(FindRegexInText(text, Compiled(L"aa"), kUnlimitedMatches, matches),
            RegexOutcome::kComplete);
  EXPECT_EQ(matches.size(), kLongRun / 2);
  EXPECT_EQ(matches.back().offset, kRun - 2);
}

TEST(FindRegexInText, ASharedAccountEndsTheSearch) {
  const std::wregex regex = Compiled(L"a");
  std::vector<RegexMatch> matches;
  RegexWork work;
  EXPECT_EQ(FindRegexInText(L"aaaa", regex, kUnlimitedMatches, matches, &work),
            RegexOutcome::kComplete);
  EXPECT_GT(work.steps, 0u);
  EXPECT_EQ(work.allowance, kRegexBaseSteps + 4 * kRegexStepsPerChar);
  // The earlier pages of a search spent its steps.
  work.steps = work.allowance + 1000;
  matches.clear();
  EXPECT_EQ(FindRegexInText(L"aaaa", regex, kUnlimitedMatches, matches, &work),
            RegexOutcome::kFailed);
  EXPECT_TRUE(matches.empty());
}

TEST(CompileSearchRegex, HugePatternsEndWithoutCrash) {
  const std::wstring nested = std::wstring(20000, L'(') + L"a" + std::wstring(20000, L')');
  const std::wstring flat(300000, L'a');
  const std::wstring repeated = L"(a{1000}){1000}";
  for (const std::wstring* pattern : {&nested, &flat, &repeated}) {
    std::wregex regex;
    const bool compiled = CompileSearchRegex(*pattern, regex);
    if (!compiled) {
      EXPECT_TRUE(g_app.regexError);
      g_app.regexError = false;
    }
  }
}

volatile int g_sink = 0;
volatile bool g_deeper = true;  // never cleared: the recursion only looks bounded

// Recurses until the stack is gone.
int Bottomless(int depth) {
  volatile char frame[256];
  frame[0] = static_cast<char>(depth);
  frame[255] = 1;
  if (!g_deeper) return depth;
  return Bottomless(depth + 1) + frame[0] + frame[255];
}

void OverflowBody(void*) { g_sink = Bottomless(0); }
void NormalBody(void* flag) { *static_cast<bool*>(flag) = true; }

TEST(RunOnRegexStack, AStackOverflowIsAFailureNotACrash) {
  EXPECT_FALSE(RunOnRegexStack(OverflowBody, nullptr));
  EXPECT_FALSE(RunOnRegexStack(OverflowBody, nullptr));
  bool ran = false;
  EXPECT_TRUE(RunOnRegexStack(NormalBody, &ran));
  EXPECT_TRUE(ran);
}

// A page of 200000 'a' characters in one text object.
class LongPage : public FindTest {
 protected:
  void ShowLongPage() {
    // The engine takes at most 32767 bytes per string: one text object of
    // several strings.
    std::string content = "BT /F1 1 Tf 10 400 Td ";
    for (size_t done = 0; done < kLongRun; done += 20000)
      content += "(" + std::string(20000, 'a') + ") Tj ";
    content += "ET\n";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
        fixtures::HelveticaFontObject(),
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R "
        ">> >> /Contents 5 0 R >>",
        fixtures::StreamObject(content),
    };
    Show(fixtures::BuildPdf(objects));
    ASSERT_EQ(FPDFText_CountChars(g_app.panes[0].textPage), kRun);
  }
};

TEST_F(LongPage, PathologicalPatternsEndInBadPatternOrTheRightResult) {
  open_view_test::UiRecorder ui;
  ShowLongPage();
  g_app.regexMode = true;
  for (const wchar_t* pattern : {L"(a|b)*c", L"(a*)*b"}) {
    for (bool whole : {false, true}) {
      if (whole)
        SearchWholeDocument(pattern);
      else
        SearchVisiblePages(pattern);
      EXPECT_TRUE(g_app.searchHits.empty());
      EXPECT_EQ(FindResultLabelText(), g_app.regexError ? L"Bad pattern"
                                       : whole          ? L"No results"
                                                        : L"0 on page");
    }
  }
}

TEST_F(LongPage, ALongMatchIsFound) {
  open_view_test::UiRecorder ui;
  ui.defaultAnswer = IDOK;
  ShowLongPage();
  g_app.regexMode = true;
  SearchWholeDocument(L"a+");
  ASSERT_FALSE(g_app.regexError);
  ASSERT_EQ(g_app.searchHits.size(), 1u);
  EXPECT_EQ(g_app.searchHits[0].firstChar, 0);
  EXPECT_EQ(g_app.searchHits[0].charCount, kRun);
  // Every 'a' is a hit: the limit applies as to plain search.
  SearchWholeDocument(L"a");
  EXPECT_EQ(g_app.searchHits.size(), 1000u);
  EXPECT_TRUE(g_app.hitsTruncated);
  EXPECT_EQ(ui.messages.size(), 1u);
}

}  // namespace
