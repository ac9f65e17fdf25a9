// Shared by the page tests: the application state reset between cases,
// documents put straight into the slots, and the pages of a document told
// apart by their widths.
#ifndef BRIMVALE_TESTS_DOCUMENT_PAGE_TEST_FIXTURE_H_
#define BRIMVALE_TESTS_DOCUMENT_PAGE_TEST_FIXTURE_H_

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "document/app_state.h"
#include "document/document_access.h"
#include "fpdf_edit.h"
#include "fpdfview.h"
#include "support/open_view_fixture.h"
#include "support/engine_env.h"

namespace page_test {

// Page widths of CreateBlankDocument's pages start here (page i is
// kBaseWidth + i points wide).
constexpr int kBaseWidth = 200;

// The width of every page of document, rounded to whole points.
inline std::vector<int> PageWidths(FPDF_DOCUMENT document) {
  std::vector<int> widths;
  const int count = FPDF_GetPageCount(document);
  for (int i = 0; i < count; ++i) {
    FS_SIZEF size = {};
    widths.push_back(
        FPDF_GetPageSizeByIndexF(document, i, &size) ? static_cast<int>(size.width + 0.5f) : -1);
  }
  return widths;
}

// The /Rotate of every page of document.
inline std::vector<int> PageRotations(FPDF_DOCUMENT document) {
  std::vector<int> rotations;
  const int count = FPDF_GetPageCount(document);
  for (int i = 0; i < count; ++i) {
    brimvale_test::UniquePage page(FPDF_LoadPage(document, i));
    rotations.push_back(page ? FPDFPage_GetRotation(page.get()) : -1);
  }
  return rotations;
}

// A map in key order, for comparing.
inline std::map<int32_t, int32_t> Sorted(const PageRotationMap& map) {
  return std::map<int32_t, int32_t>(map.begin(), map.end());
}

inline PageRotationMap MakeRotationMap(const std::map<int32_t, int32_t>& entries) {
  PageRotationMap map;
  for (const auto& entry : entries) map[entry.first] = entry.second;
  return map;
}

// A shared document of pageCount blank pages with pane 0 on page0 and, in
// the two-pane modes, pane 1 on page1.
inline void OpenShared(int pageCount, ViewMode mode, int page0, int page1 = 0) {
  brimvale_test::UniqueDocument document = brimvale_test::CreateBlankDocument(pageCount);
  ASSERT_NE(document, nullptr);
  g_app.viewMode = mode;
  open_view_test::PutInSharedSlot(std::move(document));
  LoadPanePage(0, page0);
  ASSERT_NE(g_app.panes[0].pdfPage, nullptr);
  if (mode != ViewSinglePage) {
    LoadPanePage(1, page1);
    ASSERT_NE(g_app.panes[1].pdfPage, nullptr);
  }
}

// Two Documents: each pane on page 0 of a document of its own; pane 1's
// pages are widthBase1 points wider.
inline void OpenTwoDocuments(int pageCount0, int pageCount1, double widthBase1 = 100) {
  g_app.viewMode = ViewTwoDocuments;
  open_view_test::PutInPaneSlot(0, brimvale_test::CreateBlankDocument(pageCount0),
                                L"C:\\docs\\left.pdf");
  open_view_test::PutInPaneSlot(
      1, brimvale_test::CreateBlankDocument(pageCount1, kBaseWidth + widthBase1),
      L"C:\\docs\\right.pdf");
  LoadPanePage(0, 0);
  LoadPanePage(1, 0);
  ASSERT_NE(g_app.panes[0].pdfPage, nullptr);
  ASSERT_NE(g_app.panes[1].pdfPage, nullptr);
}

}  // namespace page_test

#endif  // BRIMVALE_TESTS_DOCUMENT_PAGE_TEST_FIXTURE_H_
