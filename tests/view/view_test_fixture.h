// The fixture of the pane geometry tests: a windowless frame of a chosen
// client size, g_app and the settings at their defaults, and documents put
// straight into the slots.
#ifndef BRIMVALE_TESTS_VIEW_VIEW_TEST_FIXTURE_H_
#define BRIMVALE_TESTS_VIEW_VIEW_TEST_FIXTURE_H_

#include <windows.h>

#include <gtest/gtest.h>

#include <list>
#include <string>

#include "document/app_state.h"
#include "document/document_access.h"
#include "fpdfview.h"
#include "settings/settings.h"
#include "support/engine_env.h"
#include "view/pane_geometry.h"

namespace view_test {

constexpr int kClientWidth = 1000;
constexpr int kClientHeight = 800;

class PaneGeometry : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }

  void TearDown() override {
    for (int pane = 0; pane < 2; ++pane) {
      ReleasePaneBitmap(pane);
      ClosePanePage(pane);
    }
    for (FPDF_DOCUMENT d : {g_app.document, g_app.panes[0].document, g_app.panes[1].document})
      if (d) FPDF_CloseDocument(d);
    Reset();
  }

  static void Reset() {
    ConstructAppState(g_app);
    g_settings = Settings();
    g_readOnlyViewer = false;
    g_lastLayoutWidth[0] = -1;
    g_lastLayoutWidth[1] = -1;
    g_app.paneAreaSize = SIZE{kClientWidth, kClientHeight};
  }

  static void SetClientSize(int width, int height) { g_app.paneAreaSize = SIZE{width, height}; }

  // The slot takes ownership of the document.
  static void PutInSharedSlot(brimvale_test::UniqueDocument document) {
    ASSERT_NE(document, nullptr);
    g_app.pageCount = FPDF_GetPageCount(document.get());
    g_app.document = document.release();
  }

  static void PutInPaneSlot(int pane, brimvale_test::UniqueDocument document) {
    ASSERT_NE(document, nullptr);
    g_app.panes[pane].pageCount = FPDF_GetPageCount(document.get());
    g_app.panes[pane].document = document.release();
  }

  // A shared document of pageCount pages of width x height points with
  // page `page` loaded into pane 0.
  static void OpenBlank(int pageCount, double width, double height, int page = 0) {
    PutInSharedSlot(brimvale_test::CreateBlankDocument(pageCount, width, height));
    LoadPanePage(0, page);
    ASSERT_NE(g_app.panes[0].pdfPage, nullptr);
  }

  // A document parsed from bytes that the fixture keeps alive until the
  // document is closed. Null when the engine refuses it.
  brimvale_test::UniqueDocument LoadFromBytes(std::string bytes) {
    buffers_.push_back(std::move(bytes));
    const std::string& kept = buffers_.back();
    return brimvale_test::UniqueDocument(
        FPDF_LoadMemDocument(kept.data(), static_cast<int>(kept.size()), nullptr));
  }

  // Gives the pane a stand-in bitmap handle of the stated size, for tests
  // that look only at the bitmap's extent.
  static void GiveBitmap(int pane, int width, int height) {
    ReleasePaneBitmap(pane);
    PaneState& state = g_app.panes[pane];
    state.bitmap = CreateBitmap(1, 1, 1, 32, nullptr);
    ASSERT_NE(state.bitmap, nullptr);
    state.bitmapWidth = width;
    state.bitmapHeight = height;
  }

 private:
  // TearDown closes the documents before these buffers go.
  std::list<std::string> buffers_;
};

}  // namespace view_test

#endif  // BRIMVALE_TESTS_VIEW_VIEW_TEST_FIXTURE_H_
