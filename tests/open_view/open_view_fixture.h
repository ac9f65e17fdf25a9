// Shared by the pane view and open tests: resetting the application state
// between cases, putting documents into slots, and a UI seam that answers
// message boxes and file dialogs and records what was asked.
#ifndef BRIMVALE_TESTS_OPEN_VIEW_OPEN_VIEW_FIXTURE_H_
#define BRIMVALE_TESTS_OPEN_VIEW_OPEN_VIEW_FIXTURE_H_

#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "app/ui_seam.h"
#include "document/app_state.h"
#include "document/document_access.h"
#include "document/page_text.h"
#include "settings/settings.h"
#include "support/engine_env.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"

namespace open_view_test {

// Closes every page, bitmap and document the slots hold and returns the
// process-wide state to its defaults.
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
  g_windowlessClientSize = SIZE{0, 0};  // no frame: layouts keep zoom and pan
  g_readOnlyViewer = false;
  g_viewerDocumentBuffers.clear();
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

// Width in points of the page loaded in the pane. CreateBlankDocument makes
// page i wider than page 0 by i points, so this tells pages apart.
inline float LoadedPageWidth(int pane) {
  const FPDF_PAGE page = g_app.panes[pane].pdfPage;
  return page ? FPDF_GetPageWidthF(page) : 0.0f;
}

struct RecordedMessage {
  std::wstring text;
  std::wstring caption;
  UINT type = 0;
};

// Answers the UI seam for as long as it lives. Message boxes take the
// queued answers in order, then defaultAnswer; file dialogs answer with
// dialogPaths (cancel when it is empty).
class UiRecorder {
 public:
  UiRecorder() {
    handler_.messageBox = [this](HWND, const wchar_t* text, const wchar_t* caption, UINT type) {
      messages.push_back({text ? text : L"", caption ? caption : L"", type});
      if (answers.empty()) return defaultAnswer;
      const int answer = answers.front();
      answers.pop_front();
      return answer;
    };
    handler_.openFileDialog = [this](const FileDialogRequest& request,
                                     std::vector<std::wstring>& paths) {
      openRequests.push_back(request);
      paths = dialogPaths;
      return !paths.empty();
    };
    previous_ = SetUiSeamHandler(&handler_);
  }
  ~UiRecorder() { SetUiSeamHandler(previous_); }
  UiRecorder(const UiRecorder&) = delete;
  UiRecorder& operator=(const UiRecorder&) = delete;

  std::vector<RecordedMessage> messages;
  std::deque<int> answers;
  int defaultAnswer = IDCANCEL;
  std::vector<FileDialogRequest> openRequests;
  std::vector<std::wstring> dialogPaths;

 private:
  UiSeamHandler handler_;
  UiSeamHandler* previous_ = nullptr;
};

}  // namespace open_view_test

#endif  // BRIMVALE_TESTS_OPEN_VIEW_OPEN_VIEW_FIXTURE_H_
