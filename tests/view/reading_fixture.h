// Shared by the selection and link tests: a windowless frame of a known
// client size, documents parsed from hand-written PDFs put into the slots,
// client points of page points, and a recorder in place of the shell.
#ifndef BRIMVALE_TESTS_READING_READING_FIXTURE_H_
#define BRIMVALE_TESTS_READING_READING_FIXTURE_H_

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/app_state.h"
#include "document/document_access.h"
#include "fpdf_text.h"
#include "fpdfview.h"
#include "support/open_view_fixture.h"
#include "support/engine_env.h"
#include "support/pdf_fixtures.h"
#include "view/links_history.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"
#include "view/text_selection.h"

namespace reading_test {

constexpr int kClientWidth = 1000;
constexpr int kClientHeight = 800;

using brimvale_test::LoadPdf;

// A document of Letter pages: object 1 the catalog, 2 the page tree, 3 the
// Helvetica font /F1, then page k as object 4 + 2k with its content stream
// as 5 + 2k, then the annotations. annotations[k] are the annotation
// dictionaries of page k (fewer entries than pages: the rest have none).
inline int PageObjectNumber(int page) { return 4 + 2 * page; }
inline std::string PageRef(int page) { return std::to_string(PageObjectNumber(page)) + " 0 R"; }

inline std::string PagesPdf(const std::vector<std::string>& contents,
                            const std::vector<std::vector<std::string>>& annotations = {}) {
  const int count = static_cast<int>(contents.size());
  std::string kids;
  for (int k = 0; k < count; ++k) kids += PageRef(k) + " ";
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>",
      fixtures::HelveticaFontObject(),
  };
  int next = 4 + 2 * count;
  for (int k = 0; k < count; ++k) {
    std::string annots;
    if (k < static_cast<int>(annotations.size()) && !annotations[k].empty()) {
      annots = " /Annots [";
      for (size_t i = 0; i < annotations[k].size(); ++i)
        annots += std::to_string(next + static_cast<int>(i)) + " 0 R ";
      annots += "]";
      next += static_cast<int>(annotations[k].size());
    }
    objects.push_back(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font "
        "<< /F1 3 0 R >> >> /Contents " +
        std::to_string(PageObjectNumber(k) + 1) + " 0 R" + annots + " >>");
    objects.push_back(fixtures::StreamObject(contents[k]));
  }
  for (const auto& page : annotations)
    for (const std::string& annotation : page) objects.push_back(annotation);
  return fixtures::BuildPdf(objects);
}

inline std::string BoxArray(const fixtures::PdfBox& box) {
  return "[" + std::to_string(box.left) + " " + std::to_string(box.bottom) + " " +
         std::to_string(box.right) + " " + std::to_string(box.top) + "]";
}

// A link annotation over box with the given entries (/Dest or /A).
inline std::string LinkAnnotation(const fixtures::PdfBox& box, const std::string& entries) {
  return "<< /Type /Annot /Subtype /Link /Rect " + BoxArray(box) + " /Border [0 0 0] " + entries +
         " >>";
}

inline std::string UriEntry(const std::string& uri) {
  return "/A << /S /URI /URI " + fixtures::PdfLiteral(uri) + " >>";
}

// The centre of a box in page points.
inline void BoxCentre(const fixtures::PdfBox& box, double* x, double* y) {
  *x = (box.left + box.right) / 2;
  *y = (box.bottom + box.top) / 2;
}

// Addresses handed to the shell while a ShellRecorder lives.
class ShellRecorder {
 public:
  ShellRecorder() : previous_(g_shellOpenAddress) {
    opened().clear();
    g_shellOpenAddress = [](HWND, const wchar_t* address) { opened().push_back(address); };
  }
  ~ShellRecorder() { g_shellOpenAddress = previous_; }
  ShellRecorder(const ShellRecorder&) = delete;
  ShellRecorder& operator=(const ShellRecorder&) = delete;

  static std::vector<std::wstring>& opened() {
    static std::vector<std::wstring> addresses;
    return addresses;
  }

 private:
  ShellOpenAddressFunction previous_;
};

class ReadingTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override {
    open_view_test::ResetAppState();
    g_app.paneAreaSize = SIZE{0, 0};
  }

  static void Reset() {
    open_view_test::ResetAppState();
    g_app.paneAreaSize = SIZE{kClientWidth, kClientHeight};
  }

  // Puts pdf into the shared slot and shows its page in pane 0 (and, in
  // the two-pane modes set before, page page1 in pane 1).
  static void Show(const std::string& pdf, int page = 0) {
    brimvale_test::UniqueDocument document = LoadPdf(pdf);
    ASSERT_NE(document, nullptr);
    open_view_test::PutInSharedSlot(std::move(document));
    GoToPage(0, page, 0);
    ASSERT_NE(g_app.panes[0].pdfPage, nullptr);
  }

  static void ShowBlank(int pageCount, int page = 0) {
    open_view_test::PutInSharedSlot(brimvale_test::CreateBlankDocument(pageCount, 612, 792));
    GoToPage(0, page, 0);
    ASSERT_NE(g_app.panes[0].pdfPage, nullptr);
  }

  // Lays the pane out again and renders it, as after a rotation.
  static void Relayout(int pane) {
    LayoutPaneForZoomMode(pane, 0, 0);
    RenderPanePage(pane);
  }

  // The client point over page point (px, py) of the pane's page.
  static POINT ClientPointOf(int pane, double px, double py) {
    double x = 0, y = 0;
    PagePointToPane(pane, px, py, &x, &y);
    RECT rect;
    GetPaneRect(&rect, pane);
    return POINT{rect.left + static_cast<LONG>(x), rect.top + static_cast<LONG>(y)};
  }

  static POINT ClientPointOfBox(int pane, const fixtures::PdfBox& box) {
    double x = 0, y = 0;
    BoxCentre(box, &x, &y);
    return ClientPointOf(pane, x, y);
  }

  // The client point over the centre of character index of the pane's page.
  static POINT CharPoint(int pane, int index) {
    double left = 0, right = 0, bottom = 0, top = 0;
    EXPECT_TRUE(
        FPDFText_GetCharBox(g_app.panes[pane].textPage, index, &left, &right, &bottom, &top));
    return ClientPointOf(pane, (left + right) / 2, (bottom + top) / 2);
  }

  // A client point over the page well away from any text of the fixtures.
  static POINT MarginPoint(int pane) { return ClientPointOf(pane, 500, 60); }

  // The text of count characters from start of the pane's text page.
  static std::wstring PageText(int pane, int start, int count) {
    std::vector<unsigned short> units(static_cast<size_t>(count) + 1, 0);
    const int written = FPDFText_GetText(g_app.panes[pane].textPage, start, count, units.data());
    if (written <= 1) return {};
    return std::wstring(units.begin(), units.begin() + written - 1);
  }

  static void Drag(int pane, POINT from, POINT to) {
    ASSERT_TRUE(OnSelectionMouseDown(pane, from.x, from.y, MK_LBUTTON));
    OnSelectionMouseMove(to.x, to.y);
    OnSelectionMouseUp();
  }
};

}  // namespace reading_test

#endif  // BRIMVALE_TESTS_READING_READING_FIXTURE_H_
