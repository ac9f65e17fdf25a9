/*
 * Drives the message box and file dialog wrappers with no real window, by installing a
 * UiSeamHandler whose callbacks supply the answers. A ScopedUiSeamHandler puts the handler in
 * place for its own lifetime, and the Show functions then pass their request to the matching
 * callback and hand back its result. The scope is given a pointer to the handler, so the handler
 * is declared first and outlives it.
 */
#include "common/ui_seam.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(UiSeam, HandlerAnswersAndSeesTheRequest) {
  FileDialogRequest seen;
  UiSeamHandler handler;
  handler.messageBox = [](HWND, const wchar_t*, const wchar_t*, UINT) { return IDYES; };
  handler.openFileDialog = [&seen](const FileDialogRequest& request,
                                   std::vector<std::wstring>& paths) {
    seen = request;
    paths = {L"C:\\a.pdf", L"C:\\b.pdf"};
    return true;
  };
  handler.saveFileDialog = [&seen](const FileDialogRequest& request, std::wstring& path) {
    // Both file callbacks write to the same copy, so seen holds the request of the latest dialog.
    seen = request;
    path = L"C:\\saved.pdf";
    return true;
  };
  ScopedUiSeamHandler scoped(&handler);

  EXPECT_EQ(ShowMessageBox(nullptr, L"Text", L"Caption", MB_YESNO), IDYES);

  FileDialogRequest request;
  request.title = L"Pick";
  request.filters = {{L"PDF Files (*.pdf)", L"*.pdf"}, {L"All Files", L"*.*"}};
  request.defaultExtension = L"pdf";
  std::vector<std::wstring> paths;
  ASSERT_TRUE(ShowOpenFileDialog(request, paths));
  EXPECT_EQ(paths, (std::vector<std::wstring>{L"C:\\a.pdf", L"C:\\b.pdf"}));
  EXPECT_EQ(seen.title, L"Pick");
  ASSERT_EQ(seen.filters.size(), 2u);
  EXPECT_EQ(seen.filters[1].pattern, L"*.*");

  std::wstring one;
  ASSERT_TRUE(ShowOpenFileDialog(request, one));
  // The single-path overload takes the first of the two paths the callback gave.
  EXPECT_EQ(one, L"C:\\a.pdf");

  request.fileName = L"report.pdf";
  std::wstring saved;
  ASSERT_TRUE(ShowSaveFileDialog(request, saved));
  EXPECT_EQ(saved, L"C:\\saved.pdf");
  EXPECT_EQ(seen.fileName, L"report.pdf");
}

TEST(UiSeam, MissingAnswersCountAsCancel) {
  UiSeamHandler handler;  // no members set: no real window may appear
  ScopedUiSeamHandler scoped(&handler);
  EXPECT_EQ(ShowMessageBox(nullptr, L"Text", L"Caption", MB_OK), 0);
  // Stale values prove that a cancelled dialog empties its output and does not just leave it
  // alone.
  std::vector<std::wstring> paths{L"stale"};
  EXPECT_FALSE(ShowOpenFileDialog(FileDialogRequest(), paths));
  EXPECT_TRUE(paths.empty());
  std::wstring path = L"stale";
  EXPECT_FALSE(ShowSaveFileDialog(FileDialogRequest(), path));
  EXPECT_TRUE(path.empty());
}

TEST(UiSeam, OkWithoutAPathIsNoChoice) {
  UiSeamHandler handler;
  // The callback reports success but adds no path, which has to come out as false just like a
  // cancel.
  handler.openFileDialog = [](const FileDialogRequest&, std::vector<std::wstring>&) {
    return true;
  };
  handler.saveFileDialog = [](const FileDialogRequest&, std::wstring&) { return true; };
  ScopedUiSeamHandler scoped(&handler);
  std::wstring path;
  EXPECT_FALSE(ShowOpenFileDialog(FileDialogRequest(), path));
  EXPECT_FALSE(ShowSaveFileDialog(FileDialogRequest(), path));
}

TEST(UiSeam, ScopedHandlerRestoresThePreviousOne) {
  UiSeamHandler outer;
  outer.messageBox = [](HWND, const wchar_t*, const wchar_t*, UINT) { return 1; };
  UiSeamHandler inner;
  inner.messageBox = [](HWND, const wchar_t*, const wchar_t*, UINT) { return 2; };
  ScopedUiSeamHandler outerScope(&outer);
  {
    ScopedUiSeamHandler innerScope(&inner);
    EXPECT_EQ(ShowMessageBox(nullptr, L"", L"", MB_OK), 2);
  }
  // The inner scope has ended and put the outer handler back, so the answer is 1 again.
  EXPECT_EQ(ShowMessageBox(nullptr, L"", L"", MB_OK), 1);
}

}  // namespace
