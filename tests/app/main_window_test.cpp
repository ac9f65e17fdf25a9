// The real program driven through its window: opening, zoom, display modes,
// the single-instance hand-off and viewer windows.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/commands.h"
#include "app/startup.h"
#include "fpdf_edit.h"
#include "fpdfview.h"
#include "app/app_process.h"
#include "support/engine_env.h"

namespace brimvale_test {
namespace {

constexpr uint32_t kBackground = 0x464646;  // RGB(70,70,70)
constexpr uint32_t kDivider = 0x282828;
constexpr uint32_t kHint = 0x78C8FF;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// A 300 x 400 point page with a black 100 x 100 square in its middle.
bool WriteSquarePage(const std::wstring& path) {
  UniqueDocument document(FPDF_CreateNewDocument());
  if (!document) return false;
  UniquePage page(FPDFPage_New(document.get(), 0, 300, 400));
  FPDF_PAGEOBJECT square = FPDFPageObj_CreateNewRect(100, 150, 100, 100);
  FPDFPageObj_SetFillColor(square, 0, 0, 0, 255);
  FPDFPath_SetDrawMode(square, FPDF_FILLMODE_ALTERNATE, 0);
  FPDFPage_InsertObject(page.get(), square);
  if (!FPDFPage_GenerateContent(page.get())) return false;
  page.reset();
  return SaveDocumentToFile(document.get(), path);
}

int StatusBarHeight(HWND frame) {
  HWND bar = FindWindowExW(frame, nullptr, L"msctls_statusbar32", nullptr);
  RECT r = {};
  if (bar) GetWindowRect(bar, &r);
  return r.bottom - r.top;
}

bool CountColor(const Capture& c, int left, int top, int right, int bottom, uint32_t color) {
  for (int y = top; y < bottom; y++)
    for (int x = left; x < right; x++)
      if (c.At(x, y) == color) return true;
  return false;
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    path_ = folder_.File(L"square.pdf");
    ASSERT_TRUE(WriteSquarePage(path_));
  }
  ScopedFreshDataFolder dataFolder_;
  TempFolder folder_;
  std::wstring path_;
};

TEST_F(MainWindowTest, OpensADocumentAndFollowsZoomAndModeCommands) {
  AppProcess app;
  ASSERT_TRUE(app.Start(L"\"" + path_ + L"\""));
  HWND frame = app.WaitForFrame();
  ASSERT_TRUE(frame);
  ASSERT_TRUE(WaitFor([&] { return WindowTitle(frame) == L"Brimvale - square.pdf"; }))
      << "title: " << testing::PrintToString(WindowTitle(frame));

  // The bookmarks panel shows by default; the measurements below are of
  // the panes alone.
  HWND tree = FindWindowExW(frame, nullptr, L"SysTreeView32", nullptr);
  if (tree && IsWindowVisible(tree)) SendMessageW(frame, WM_COMMAND, IDM_VIEW_BOOKMARKS_PANEL, 0);
  ASSERT_FALSE(tree && IsWindowVisible(tree));
  RECT client;
  GetClientRect(frame, &client);
  int paneBottom = client.bottom - StatusBarHeight(frame);
  int cx = client.right / 2, cy = paneBottom / 2;
  // Fit Page: the page is centred, so its square lies under the pane's centre.
  ASSERT_TRUE(WaitFor([&] { return CaptureClient(frame).At(cx, cy) == kBlack; }));
  Capture fit = CaptureClient(frame);
  EXPECT_EQ(fit.At(3, 3), kBackground);
  EXPECT_EQ(fit.At(cx + 160, cy), kWhite) << "the fitted page is wider than 320 px";

  // Actual Size: 300 x 400 px, so 160 px right of the centre is off the page.
  SendMessageW(frame, WM_COMMAND, IDM_VIEW_ACTUAL_SIZE, 0);
  ASSERT_TRUE(WaitFor([&] { return CaptureClient(frame).At(cx + 160, cy) == kBackground; }));
  Capture actual = CaptureClient(frame);
  EXPECT_EQ(actual.At(cx, cy), kBlack);
  EXPECT_EQ(actual.At(cx + 100, cy), kWhite);

  // Two Documents: the document moves to pane 0, pane 1 shows the hint.
  SendMessageW(frame, WM_COMMAND, IDM_MODE_TWO_DOCUMENTS, 0);
  int divider = client.right / 2;
  ASSERT_TRUE(WaitFor([&] { return CaptureClient(frame).At(divider, 10) == kDivider; }));
  Capture two = CaptureClient(frame);
  EXPECT_TRUE(CountColor(two, divider + 2, 0, client.right, paneBottom, kHint));
  EXPECT_FALSE(CountColor(two, 0, 0, divider, paneBottom, kHint));
  EXPECT_TRUE(CountColor(two, 0, 0, divider, paneBottom, kBlack)) << "pane 0 shows the page";
  EXPECT_EQ(WindowTitle(frame), L"Brimvale - square.pdf | ");

  SendMessageW(frame, WM_COMMAND, IDM_MODE_SINGLE_PAGE, 0);
  EXPECT_TRUE(WaitFor([&] { return WindowTitle(frame) == L"Brimvale - square.pdf"; }));
  app.Close();
}

TEST_F(MainWindowTest, SecondLaunchHandsItsRelativePathToTheFirstInstance) {
  AppProcess first;
  ASSERT_TRUE(first.Start(L""));
  HWND frame = first.WaitForFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(WindowTitle(frame), L"Brimvale");

  // A hand-off from a process that is not Brimvale is ignored.
  COPYDATASTRUCT data = {};
  data.dwData = kHandOffTag;
  data.cbData = static_cast<DWORD>((path_.size() + 1) * sizeof(wchar_t));
  data.lpData = const_cast<wchar_t*>(path_.c_str());
  HWND stranger =
      CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  EXPECT_EQ(SendMessageW(frame, WM_COPYDATA, reinterpret_cast<WPARAM>(stranger),
                         reinterpret_cast<LPARAM>(&data)),
            TRUE);
  DestroyWindow(stranger);
  EXPECT_EQ(WindowTitle(frame), L"Brimvale");

  AppProcess second;
  ASSERT_TRUE(second.Start(L"square.pdf", folder_.path().c_str()));
  EXPECT_EQ(second.WaitForExit(), 0);
  EXPECT_TRUE(WaitFor([&] { return WindowTitle(frame) == L"Brimvale - square.pdf"; }))
      << testing::PrintToString(WindowTitle(frame));
  first.Close();
}

TEST_F(MainWindowTest, ViewerRunsBesideTheMainInstance) {
  AppProcess main;
  ASSERT_TRUE(main.Start(L""));
  ASSERT_TRUE(main.WaitForFrame());
  AppProcess viewer;
  ASSERT_TRUE(viewer.Start(L"--viewer \"" + path_ + L"\""));
  HWND frame = viewer.WaitForFrame(L"BrimvaleViewerWnd");
  ASSERT_TRUE(frame);
  EXPECT_TRUE(
      WaitFor([&] { return WindowTitle(frame) == L"Brimvale - Viewer (Read-Only) - square.pdf"; }));
  viewer.Close();
  main.Close();
}

}  // namespace
}  // namespace brimvale_test
