// Shared by the pane view and open tests: resetting the application state
// between cases, putting documents into slots, and a UI seam that answers
// message boxes and file dialogs and records what was asked.
#ifndef BRIMVALE_TESTS_SUPPORT_OPEN_VIEW_FIXTURE_H_
#define BRIMVALE_TESTS_SUPPORT_OPEN_VIEW_FIXTURE_H_

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "annotations/placed_item_setup.h"
#include "common/ui_seam.h"
#include "document/app_state.h"
#include "document/document_access.h"
#include "document/page_text.h"
#include "settings/settings.h"
#include "support/engine_env.h"
#include "support/ui_recorder.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"

namespace open_view_test {

// Closes every page, bitmap and document the slots hold and returns the
// process-wide state to its defaults, the placed items' hooks installed as
// at start-up.
inline void ResetAppState() {
  for (int pane = 0; pane < 2; ++pane) {
    ReleasePaneBitmap(pane);
    ClosePanePage(pane);
  }
  FPDF_DOCUMENT documents[] = {g_app.document, g_app.panes[0].document, g_app.panes[1].document};
  for (int i = 0; i < 3; ++i) {
    bool seen = false;
    for (int j = 0; j < i; ++j) seen = seen || documents[j] == documents[i];
    if (!seen) CloseEngineDocument(documents[i]);
  }
  DropAllPageTexts();
  ConstructAppState(g_app);
  g_bookModeSavedView = BookModeSavedView();
  g_settings = Settings();
  g_lastLayoutWidth[0] = -1;
  g_lastLayoutWidth[1] = -1;
  g_app.paneAreaSize = SIZE{0, 0};  // no frame: layouts keep zoom and pan
  g_readOnlyViewer = false;
  g_viewerDocumentBuffers.clear();
  InstallPlacedItemHooks();
}

class AppStateTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAppState(); }
  void TearDown() override { ResetAppState(); }
};

// Puts document into the shared slot, which then owns it.
inline void PutInSharedSlot(brimvale_test::UniqueDocument document,
                            const wchar_t* path = L"C:\\docs\\shared.pdf") {
  g_app.pageCount = FPDF_GetPageCount(document.get());
  g_app.document = document.release();
  wcscpy(g_app.path, path);
}

// Puts document into the pane's own slot (Two Documents), which then owns it.
inline void PutInPaneSlot(int pane, brimvale_test::UniqueDocument document, const wchar_t* path) {
  PaneState& state = g_app.panes[pane];
  state.pageCount = FPDF_GetPageCount(document.get());
  state.document = document.release();
  wcscpy(state.path, path);
}

// The pixels of the pane's rendered page (the engine's painting, without
// what the frame draws over it), BGRx, top-down, bitmapWidth to a row;
// empty without a DIB section of at least that size.
inline std::vector<uint32_t> RenderedPixels(int pane) {
  const PaneState& state = g_app.panes[pane];
  DIBSECTION section = {};
  if (!state.bitmap || GetObjectW(state.bitmap, sizeof(section), &section) != sizeof(section) ||
      !section.dsBm.bmBits || section.dsBm.bmWidth < state.bitmapWidth ||
      section.dsBm.bmHeight < state.bitmapHeight)
    return {};
  std::vector<uint32_t> pixels(static_cast<size_t>(state.bitmapWidth) * state.bitmapHeight);
  const auto* bits = static_cast<const uint8_t*>(section.dsBm.bmBits);
  for (int y = 0; y < state.bitmapHeight; ++y)
    std::memcpy(&pixels[static_cast<size_t>(y) * state.bitmapWidth],
                bits + static_cast<size_t>(section.dsBm.bmWidthBytes) * y,
                static_cast<size_t>(state.bitmapWidth) * 4);
  return pixels;
}

// Width in points of the page loaded in the pane. CreateBlankDocument makes
// page i wider than page 0 by i points, so this tells pages apart.
inline float LoadedPageWidth(int pane) {
  const FPDF_PAGE page = g_app.panes[pane].pdfPage;
  return page ? FPDF_GetPageWidthF(page) : 0.0f;
}

using brimvale_test::RecordedMessage;
using brimvale_test::UiRecorder;

}  // namespace open_view_test

#endif  // BRIMVALE_TESTS_SUPPORT_OPEN_VIEW_FIXTURE_H_
