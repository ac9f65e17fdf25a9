// Shared by the search and find bar tests: documents of known page texts,
// put into the slots, and the find state reset around every case.
#ifndef BRIMVALE_TESTS_FIND_FIND_FIXTURE_H_
#define BRIMVALE_TESTS_FIND_FIND_FIXTURE_H_

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/scoped_engine.h"
#include "document/app_state.h"
#include "document/document_access.h"
#include "document/page_text.h"
#include "fpdf_text.h"
#include "fpdfview.h"
#include "support/open_view_fixture.h"
#include "support/engine_env.h"
#include "support/pdf_fixtures.h"
#include "view/pane_view.h"
#include "view/search.h"

namespace find_test {

constexpr int kClientWidth = 1000;
constexpr int kClientHeight = 800;
constexpr double kLineSize = 12;
constexpr double kFirstBaseline = 740;
constexpr double kLineGap = 16;

// One page's content showing each line in Helvetica 12 pt, one below the
// other from the top of a Letter page.
inline std::string LinesContent(const std::vector<std::string>& lines) {
  std::string content;
  for (size_t i = 0; i < lines.size(); ++i)
    content += fixtures::ShowText(lines[i], 72, kFirstBaseline - kLineGap * i, kLineSize);
  return content;
}

// A document of Letter pages; page k shows pages[k], its lines from the top.
// Object 1 the catalog, 2 the page tree, 3 the font, then each page and its
// content stream.
inline std::string LinesPdf(const std::vector<std::vector<std::string>>& pages) {
  const int count = static_cast<int>(pages.size());
  std::string kids;
  for (int k = 0; k < count; ++k) kids += std::to_string(4 + 2 * k) + " 0 R ";
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>",
      fixtures::HelveticaFontObject(),
  };
  for (int k = 0; k < count; ++k) {
    objects.push_back(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R "
        ">> >> /Contents " +
        std::to_string(5 + 2 * k) + " 0 R >>");
    objects.push_back(fixtures::StreamObject(LinesContent(pages[k])));
  }
  return fixtures::BuildPdf(objects);
}

// One line per page.
inline std::string PagesPdf(const std::vector<std::string>& pages) {
  std::vector<std::vector<std::string>> lines;
  for (const std::string& page : pages) lines.push_back({page});
  return LinesPdf(lines);
}

using brimvale_test::LoadPdf;

// "word word word ..." count times, at most perLine words a line.
inline std::vector<std::string> RepeatedWordLines(const std::string& word, int count,
                                                  int perLine = 20) {
  std::vector<std::string> lines;
  std::string line;
  for (int i = 0; i < count; ++i) {
    if (!line.empty()) line += " ";
    line += word;
    if ((i + 1) % perLine == 0) {
      lines.push_back(line);
      line.clear();
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The text of count characters from start of a text page.
inline std::wstring TextOf(FPDF_TEXTPAGE textPage, int start, int count) {
  std::vector<unsigned short> units(static_cast<size_t>(count) + 1, 0);
  const int written = FPDFText_GetText(textPage, start, count, units.data());
  if (written <= 1) return {};
  return std::wstring(units.begin(), units.begin() + written - 1);
}

// The text of page `page` of document as the engine extracts it now
// (charIndexed as ExtractTextPageText sets it); empty when the page
// cannot be loaded.
inline std::wstring EngineText(FPDF_DOCUMENT document, int page, bool* charIndexed = nullptr) {
  ScopedPage loaded(FPDF_LoadPage(document, page));
  if (!loaded) return {};
  ScopedTextPage textPage(FPDFText_LoadPage(loaded.get()));
  return ExtractTextPageText(textPage.get(), charIndexed);
}

class FindTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override {
    ClearFindResults();
    open_view_test::ResetAppState();
  }

  static void Reset() {
    ClearFindResults();
    open_view_test::ResetAppState();
    g_app.paneAreaSize = SIZE{kClientWidth, kClientHeight};
  }

  // Puts pdf into the shared slot and shows page `page` in pane 0.
  static void Show(const std::string& pdf, int page = 0) {
    brimvale_test::UniqueDocument document = LoadPdf(pdf);
    ASSERT_NE(document, nullptr);
    open_view_test::PutInSharedSlot(std::move(document));
    GoToPage(0, page, 0);
    ASSERT_NE(g_app.panes[0].pdfPage, nullptr);
    ASSERT_NE(g_app.panes[0].textPage, nullptr);
  }

  // The text of a hit, read from the pane's text page (the hit must lie on
  // the pane's page).
  static std::wstring HitText(int pane, const SearchHit& hit) {
    return TextOf(g_app.panes[pane].textPage, hit.firstChar, hit.charCount);
  }

  static std::vector<int> HitPages() {
    std::vector<int> pages;
    for (const SearchHit& hit : g_app.searchHits) pages.push_back(hit.page);
    return pages;
  }
};

}  // namespace find_test

#endif  // BRIMVALE_TESTS_FIND_FIND_FIXTURE_H_
