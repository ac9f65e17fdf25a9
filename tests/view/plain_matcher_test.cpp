// The plain matcher over kept page texts gives exactly the engine's hits,
// and a repeated search reads the kept texts instead of the pages.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "common/scoped_engine.h"
#include "document/app_state.h"
#include "document/page_text.h"
#include "fpdf_text.h"
#include "support/engine_env.h"
#include "view/find_fixture.h"
#include "view/plain_matcher.h"
#include "view/search.h"

namespace {

using find_test::FindTest;

// Pages of text that test the engine's word, case, gap and whole-word
// rules: punctuation on either side, hyphens and hyphenated line ends,
// case, repeated and overlapping words, runs of spaces, non-breaking
// spaces, digits, Latin-1 letters and line ends (WinAnsi bytes).
const std::vector<std::vector<std::string>> kTrickyPages = {
    {"Cat cat CAT concatenate catcat cat-cat cat's (cat) [cat] _cat_ `cat^",
     "cat1 1cat 2cat3 Cat. cat, cat; cat: cat! cat? \"cat\" {cat} <cat> cat/cat \\cat"},
    {"aaa aa a aaaa  aa   aa aAa", "the the the  the", "the black", "cat sat on the black  cat",
     "black-",
     "cat and the black\xA0"
     "cat"},
    {"concate-", "nate words con-", "catenate", "10 100 1000 10.5 a10b 0x10 10th",
     "Hello, World! hello.world hello-world HELLO_world helloworld"},
    {"caf\xE9 cafe CAF\xC9 \xC0"
     "cat \xE0"
     "cat cat\xE9 \xAB"
     "cat\xBB \x93"
     "cat\x94 cat\x96"
     "dog",
     "soft\xAD"
     "hyphen a-b-c a--b - -- ---",
     "x", " lead and trail ", "cat    dog   cat dog"},
};

const std::vector<std::wstring> kQueries = {
    L"cat",         L"Cat",     L"CAT",      L"cAt",     L"a",
    L"aa",          L"aaa",     L"the",      L"the the", L"black cat",
    L"black  cat",  L"cat dog", L" cat",     L"cat ",    L" cat ",
    L"  cat",       L" ",       L"  ",       L"-",       L"--",
    L"cat-cat",     L"'s",      L"(cat)",    L"_",       L"hello world",
    L"hello.world", L"hello",   L"world",    L"1",       L"10",
    L"0",           L"e",       L"caf",      L"nate",    L"concate-",
    L"con",         L"t s",     L"at",       L"x",       L"lead and trail",
    L"trail ",      L"dog cat", L"a-b",      L"b",       L"hyphen a",
    L"black- cat",  L"sat on",  L"catenate",
};

const unsigned long kFlagSets[] = {0, FPDF_MATCHCASE, FPDF_MATCHWHOLEWORD,
                                   FPDF_MATCHCASE | FPDF_MATCHWHOLEWORD};

using Hit = std::tuple<int, int, int>;

std::vector<Hit> AsTuples(const std::vector<SearchHit>& hits) {
  std::vector<Hit> tuples;
  for (const SearchHit& hit : hits) tuples.emplace_back(hit.page, hit.firstChar, hit.charCount);
  return tuples;
}

TEST(PlainMatcher, GivesTheEnginesHitsForEveryQueryAndOption) {
  brimvale_test::UniqueDocument document =
      brimvale_test::LoadPdf(find_test::LinesPdf(kTrickyPages));
  ASSERT_NE(document, nullptr);
  size_t engineHits = 0;
  for (int page = 0; page < static_cast<int>(kTrickyPages.size()); ++page) {
    ScopedPage loaded(FPDF_LoadPage(document.get(), page));
    ASSERT_NE(loaded.get(), nullptr);
    ScopedTextPage textPage(FPDFText_LoadPage(loaded.get()));
    bool charIndexed = false;
    const std::wstring text = ExtractTextPageText(textPage.get(), &charIndexed);
    ASSERT_TRUE(charIndexed) << page;
    for (const std::wstring& query : kQueries) {
      for (unsigned long flags : kFlagSets) {
        SCOPED_TRACE(testing::Message()
                     << "page " << page << " query \"" << query << "\" flags " << flags);
        ASSERT_TRUE(PlainMatcherAnswers(text, query, flags));
        std::vector<SearchHit> engine;
        std::vector<SearchHit> ours;
        EXPECT_FALSE(FindPlainOnPage(loaded.get(), page, query, flags, 0, engine));
        EXPECT_FALSE(FindPlainInPageText(text, page, query, flags, 0, ours));
        EXPECT_EQ(AsTuples(ours), AsTuples(engine));
        engineHits += engine.size();
        // The limit cuts both at the same hit.
        if (engine.size() > 1) {
          std::vector<SearchHit> limited;
          EXPECT_TRUE(FindPlainInPageText(text, page, query, flags, 1, limited));
          EXPECT_EQ(AsTuples(limited), AsTuples({engine[0]}));
        }
      }
    }
  }
  EXPECT_GT(engineHits, 500u);
}

TEST(PlainMatcher, LeavesToTheEngineWhatItCannotAnswerAlike) {
  struct Case {
    const wchar_t* text;
    const wchar_t* query;
    unsigned long flags;
    bool answers;
  };
  for (const Case& c : {
           Case{L"caf\u00e9", L"caf\u00e9", 0, false},     // a query beyond ASCII
           Case{L"caf\u00e9", L"caf", 0, true},            // a text beyond ASCII
           Case{L"\u0130stanbul", L"istanbul", 0, false},  // folds into ASCII
           Case{L"\u0130stanbul", L"stanbul", FPDF_MATCHCASE, true},
           Case{L"5 \u212A", L"k", 0, false},  // the Kelvin sign
           Case{L"anything", L"", 0, false},
       }) {
    EXPECT_EQ(PlainMatcherAnswers(c.text, c.query, c.flags), c.answers) << c.query;
  }
}

TEST_F(FindTest, ARepeatedPlainSearchReadsTheKeptTexts) {
  Show(find_test::PagesPdf({"cat one", "dog two", "cat three"}));
  for (bool wholeDocument : {true, false}) {
    SCOPED_TRACE(wholeDocument ? "whole document" : "visible pages");
    DropAllPageTexts();
    SearchWholeDocument(L"cat");
    ASSERT_EQ(HitPages(), (std::vector<int>{0, 2}));
    ASSERT_TRUE(KeptPageTextIsCharIndexed(g_app.document, 0));
    // Stand-ins that differ from the pages show where the search reads.
    KeepPageText(g_app.document, 0, L"zebra, a zebra", true);
    KeepPageText(g_app.document, 1, L"no zebra", true);
    if (wholeDocument)
      SearchWholeDocument(L"zebra");
    else
      SearchVisiblePages(L"zebra");
    EXPECT_EQ(HitPages(), wholeDocument ? (std::vector<int>{0, 0, 1}) : (std::vector<int>{0, 0}));
    // A text not kept as indexed by character goes to the engine's page.
    KeepPageText(g_app.document, 0, L"zebra", false);
    SearchVisiblePages(L"cat");
    EXPECT_EQ(HitPages(), (std::vector<int>{}));
    SearchVisiblePages(L"zebra");
    EXPECT_EQ(HitPages(), (std::vector<int>{}));
  }
}

}  // namespace
