// Files dropped on the real frame window.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/drop_builder.h"
#include "app/frame_fixture.h"
#include "document/app_state.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"

namespace app_input_test {
namespace {

// Sends the frame WM_DROPFILES with a drop built by the test and checks which pane loads the file,
// or which message comes up when none does. DropAt sends and then pumps, so the results can be
// read as soon as it returns. What was loaded is read from g_app and refusals from messages_,
// which a test clears before a drop when it has to count them afresh.
const wchar_t kTooLong[] = L"The file's path is too long to open.";

// compare cuts the count to the length of text, so a text shorter than the prefix is unequal and
// does not throw.
bool StartsWith(const std::wstring& text, const std::wstring& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

class FrameDrops : public FrameTest {
 protected:
  void DropAt(const std::vector<std::wstring>& paths, int x, int y) {
    HDROP drop = MakeDrop(paths, POINT{x, y});
    ASSERT_NE(drop, nullptr);
    // The frame ends the drop and frees it.
    SendMessageW(frame(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    Pump();
  }
  // The rectangle is read at the time of the call, so the view mode has to be set before a pane's
  // centre is asked for.
  int PaneCentreX(int pane) {
    RECT rect;
    GetPaneRect(&rect, pane);
    return (rect.left + rect.right) / 2;
  }
};

TEST_F(FrameDrops, OneFileOpensInThePane) {
  const std::wstring path = WritePdf(L"dropped.pdf", 3);
  DropAt({path}, PaneCentreX(0), 200);
  EXPECT_EQ(std::wstring(g_app.path), path);
  EXPECT_EQ(g_app.pageCount, 3);
  EXPECT_NE(g_app.panes[0].pdfPage, nullptr);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(FrameDrops, TheFileOpensInThePaneUnderTheDropPoint) {
  const std::wstring first = WritePdf(L"first.pdf", 2);
  const std::wstring second = WritePdf(L"second.pdf", 4);
  ASSERT_TRUE(Open(first));
  SetViewMode(ViewTwoDocuments);
  // With pane 0 active, a file that lands in pane 1 can only have got there by the drop point.
  ASSERT_EQ(g_app.activePane, 0);
  DropAt({second}, PaneCentreX(1), 200);
  EXPECT_EQ(std::wstring(g_app.panes[1].path), second);
  EXPECT_EQ(g_app.panes[1].pageCount, 4);
  EXPECT_EQ(std::wstring(g_app.panes[0].path), first);
}

TEST_F(FrameDrops, ADropOverNoPaneOpensInPaneZeroNotTheActivePane) {
  const std::wstring first = WritePdf(L"first.pdf", 2);
  const std::wstring second = WritePdf(L"second.pdf", 4);
  const std::wstring third = WritePdf(L"third.pdf", 5);
  ToggleBookmarksPanel();
  ASSERT_TRUE(Open(first));
  SetViewMode(ViewTwoDocuments);
  // Pane 1 is made active so that a fallback to the active pane would show up there.
  SetActivePane(1);
  DropAt({second}, 20, 200);  // the left column
  EXPECT_EQ(std::wstring(g_app.panes[0].path), second);
  EXPECT_EQ(g_app.panes[1].document, nullptr);
  // The divider lies between the panes and belongs to neither, so pane 0 is used again and third
  // replaces second.
  DropAt({third}, GetPaneDividerX(), 200);  // the divider
  EXPECT_EQ(std::wstring(g_app.panes[0].path), third);
  EXPECT_EQ(g_app.panes[1].document, nullptr);
}

TEST_F(FrameDrops, OfSeveralFilesOnlyTheFirstIsShown) {
  const std::wstring a = WritePdf(L"a.pdf", 1);
  const std::wstring b = WritePdf(L"b.pdf", 2);
  const std::wstring c = WritePdf(L"c.pdf", 3);
  DropAt({a, b, c}, PaneCentreX(0), 200);
  EXPECT_EQ(std::wstring(g_app.path), a);
  EXPECT_EQ(g_app.pageCount, 1);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(FrameDrops, AFolderOrANonPdfIsReportedAndEndsTheDrop) {
  const std::wstring text = WriteTextFile(L"notes.txt", "just some text\r\n");
  const std::wstring pdf = WritePdf(L"after.pdf", 2);
  struct Case {
    const char* what;
    std::wstring first;
  };
  const Case cases[] = {{"folder", folder()}, {"text file", text}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages_.clear();
    // The good PDF comes second: had the drop gone on after the failure, it would have been loaded
    // and document would not be null.
    DropAt({c.first, pdf}, PaneCentreX(0), 200);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(StartsWith(messages_[0], L"Could not open PDF.")) << messages_[0];
    EXPECT_EQ(g_app.document, nullptr) << "the files after a failed first are not looked at";
  }
}

TEST_F(FrameDrops, AnOverLongPathIsRefusedNotCut) {
  const std::wstring shown = WritePdf(L"shown.pdf", 2);
  ASSERT_TRUE(Open(shown));
  // A real PDF whose path has 259 characters: cutting the dropped path to a
  // 260-character buffer would open it.
  const size_t nameLength = 259 - folder().size() - 1;
  ASSERT_GT(nameLength, 8u);
  const std::wstring name = std::wstring(nameLength - 4, L'p') + L".pdf";
  const std::wstring fits = WritePdf(name, 3);
  ASSERT_EQ(fits.size(), 259u);
  ASSERT_NE(GetFileAttributesW(fits.c_str()), INVALID_FILE_ATTRIBUTES);
  // The dropped paths have 260 and 259 + 1 + 80 = 340 characters, and the first 259 of both are
  // the path of the real file. The page counts tell the outcomes apart: 2 for the shown document,
  // 3 for the one a cut path would open.
  for (const std::wstring& dropped : {fits + L"x", fits + L"\\" + std::wstring(80, L'q')}) {
    SCOPED_TRACE(dropped.size());
    messages_.clear();
    DropAt({dropped}, PaneCentreX(0), 200);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], kTooLong);
    EXPECT_EQ(std::wstring(g_app.path), shown) << "the shown document stays";
    EXPECT_EQ(g_app.pageCount, 2);
  }
  // The 259-character path itself is fine.
  messages_.clear();
  DropAt({fits}, PaneCentreX(0), 200);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(std::wstring(g_app.path), fits);
}

TEST_F(FrameDrops, AMinimisedFrameIsRestored) {
  const std::wstring path = WritePdf(L"dropped.pdf", 1);
  ShowWindow(frame(), SW_MINIMIZE);
  Pump();
  if (!IsIconic(frame())) GTEST_SKIP() << "the frame cannot be minimised here";
  DropAt({path}, 200, 200);
  EXPECT_FALSE(IsIconic(frame()));
  EXPECT_EQ(std::wstring(g_app.path), path);
  // EXPECT does not leave the test, so this also runs after a failed check and the frame is not
  // left minimised.
  ShowWindow(frame(), SW_RESTORE);
}

TEST_F(FrameDrops, ADropOfNoFilesDoesNothing) {
  DropAt({}, 200, 200);
  EXPECT_EQ(g_app.document, nullptr);
  EXPECT_TRUE(messages_.empty());
}

}  // namespace
}  // namespace app_input_test
