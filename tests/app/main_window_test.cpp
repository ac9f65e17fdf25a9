// The real program driven through its window: opening, zoom, display modes,
// the single-instance hand-off and viewer windows.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>

#include "app/commands.h"
#include "app/startup.h"
#include "document/document_access.h"
#include "fpdf_edit.h"
#include "fpdfview.h"
#include "app/app_process.h"
#include "print/print_log.h"
#include "support/engine_env.h"
#include "support/file_bytes.h"

namespace brimvale_test {
namespace {

// Starts real Brimvale processes and judges them from outside, by window titles, captured client
// pixels, dialog texts, exit codes and the print log. The fixture gives each test a fresh data
// folder and a generated square.pdf; the test then launches one or more AppProcess objects, waits
// for a frame and sends it commands. The frames belong to other processes, so changes that may
// come late are polled with WaitFor before a single capture or title is checked. The colour
// constants are compared exactly, pixel by pixel.
constexpr uint32_t kBackground = 0x464646;  // RGB(70,70,70)
constexpr uint32_t kDivider = 0x282828;
constexpr uint32_t kHint = 0x78C8FF;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// A 300 x 400 point page with a black 100 x 100 square in its middle.
bool WriteSquarePage(const std::wstring& path) {
  UniqueDocument document(FPDF_CreateNewDocument());
  if (!document) return false;
  // Declared after document, so every return closes the page before its document, as PDFium
  // requires.
  UniquePage page(FPDFPage_New(document.get(), 0, 300, 400));
  // Left, bottom, width and height in points: x runs 100 to 200 of 300 and y 150 to 250 of 400, so
  // the square's centre is the page's centre (150, 200).
  FPDF_PAGEOBJECT square = FPDFPageObj_CreateNewRect(100, 150, 100, 100);
  FPDFPageObj_SetFillColor(square, 0, 0, 0, 255);
  FPDFPath_SetDrawMode(square, FPDF_FILLMODE_ALTERNATE, 0);
  // The page owns the square from here on, so it is not destroyed separately.
  FPDFPage_InsertObject(page.get(), square);
  // Inserted objects reach the page's content stream only through this call; without it the saved
  // page would be blank.
  if (!FPDFPage_GenerateContent(page.get())) return false;
  page.reset();
  return SaveDocumentToFile(document.get(), path);
}

// A frame without a status bar gives 0, because the rectangle stays zeroed, and the pane then
// counts as reaching the client's bottom.
int StatusBarHeight(HWND frame) {
  HWND bar = FindWindowExW(frame, nullptr, L"msctls_statusbar32", nullptr);
  RECT r = {};
  if (bar) GetWindowRect(bar, &r);
  return r.bottom - r.top;
}

// Tells whether the colour occurs at all; it stops at the first match and returns no count. right
// and bottom are exclusive, so a client width can be passed as it is, and an empty rectangle gives
// false.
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
  // Starts a viewer of the fixture's file: true once its frame's title
  // names the file.
  bool StartViewer(AppProcess& viewer) {
    if (!viewer.Start(L"--viewer \"" + path_ + L"\"")) return false;
    HWND frame = viewer.WaitForFrame(L"BrimvaleViewerWnd");
    return frame && WaitFor([&] {
             return WindowTitle(frame) == L"Brimvale - Viewer (Read-Only) - square.pdf";
           });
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

  // The bookmarks and binders panels show by default; the measurements
  // below are of the panes alone.
  for (const auto& [id, command] : {std::pair{IDC_BOOKMARKS_TREE, IDM_VIEW_BOOKMARKS_PANEL},
                                    std::pair{IDC_BINDER_TREE, IDM_VIEW_BINDERS_PANEL}}) {
    HWND tree = GetDlgItem(frame, id);
    // Sent only for a visible tree, and the tree must be hidden afterwards: an open panel would
    // take room from the pane and move the centre measured below.
    if (tree && IsWindowVisible(tree)) SendMessageW(frame, WM_COMMAND, command, 0);
    ASSERT_FALSE(tree && IsWindowVisible(tree)) << id;
  }
  RECT client;
  GetClientRect(frame, &client);
  int paneBottom = client.bottom - StatusBarHeight(frame);
  int cx = client.right / 2, cy = paneBottom / 2;
  // Fit Page: the page is centred, so its square lies under the pane's centre.
  ASSERT_TRUE(WaitFor([&] { return CaptureClient(frame).At(cx, cy) == kBlack; }));
  Capture fit = CaptureClient(frame);
  EXPECT_EQ(fit.At(3, 3), kBackground);
  // The square is a third of the page's width, so white here needs a fitted width between 320 px
  // (page edge at 160) and 960 px (square edge at 160).
  EXPECT_EQ(fit.At(cx + 160, cy), kWhite) << "the fitted page is wider than 320 px";

  // Actual Size: 300 x 400 px, so 160 px right of the centre is off the page.
  SendMessageW(frame, WM_COMMAND, IDM_VIEW_ACTUAL_SIZE, 0);
  ASSERT_TRUE(WaitFor([&] { return CaptureClient(frame).At(cx + 160, cy) == kBackground; }));
  Capture actual = CaptureClient(frame);
  EXPECT_EQ(actual.At(cx, cy), kBlack);
  // The page now spans 150 px each side of the centre and the square 50 px, so an offset of 100
  // falls on white paper.
  EXPECT_EQ(actual.At(cx + 100, cy), kWhite);

  // Two Documents: the document moves to pane 0, pane 1 shows the hint.
  SendMessageW(frame, WM_COMMAND, IDM_MODE_TWO_DOCUMENTS, 0);
  int divider = client.right / 2;
  ASSERT_TRUE(WaitFor([&] { return CaptureClient(frame).At(divider, 10) == kDivider; }));
  Capture two = CaptureClient(frame);
  // Starts two pixels right of the divider's sampled column to keep to pane 1; the ranges for pane
  // 0 end just before that column.
  EXPECT_TRUE(CountColor(two, divider + 2, 0, client.right, paneBottom, kHint));
  EXPECT_FALSE(CountColor(two, 0, 0, divider, paneBottom, kHint));
  EXPECT_TRUE(CountColor(two, 0, 0, divider, paneBottom, kBlack)) << "pane 0 shows the page";
  // The title joins both panes' names with a bar, and the empty pane adds nothing after it.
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
  // Tag and payload are those of a real hand-off, so only the sending window can be the ground for
  // ignoring it. The size is in bytes with the terminator: a path of 10 characters gives 22.
  data.dwData = kHandOffTag;
  data.cbData = static_cast<DWORD>((path_.size() + 1) * sizeof(wchar_t));
  data.lpData = const_cast<wchar_t*>(path_.c_str());
  HWND stranger =
      CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  // The reply is TRUE even though nothing is opened, so only the title check below shows that the
  // message was ignored.
  EXPECT_EQ(SendMessageW(frame, WM_COPYDATA, reinterpret_cast<WPARAM>(stranger),
                         reinterpret_cast<LPARAM>(&data)),
            TRUE);
  DestroyWindow(stranger);
  EXPECT_EQ(WindowTitle(frame), L"Brimvale");

  AppProcess second;
  // The bare name has a meaning only together with the folder passed here, which the first
  // instance was not given.
  ASSERT_TRUE(second.Start(L"square.pdf", folder_.path().c_str()));
  EXPECT_EQ(second.WaitForExit(), 0);
  EXPECT_TRUE(WaitFor([&] { return WindowTitle(frame) == L"Brimvale - square.pdf"; }))
      << testing::PrintToString(WindowTitle(frame));
  first.Close();
}

// The gate runs in the first instance while the second waits for its
// hand-off to be taken.
TEST_F(MainWindowTest, AHandedOverFileFromTheInternetOpensOnlyAfterYes) {
  const std::wstring stream = path_ + L":Zone.Identifier";
  ASSERT_TRUE(brimvale_test::WriteBytes(
      stream, "[ZoneTransfer]\r\nZoneId=3\r\nHostUrl=https://example.test/\r\n"));

  AppProcess first;
  ASSERT_TRUE(first.Start(L""));
  HWND frame = first.WaitForFrame();
  ASSERT_TRUE(frame);
  for (const int button : {IDCANCEL, IDOK}) {
    AppProcess second;
    ASSERT_TRUE(second.Start(L"square.pdf", folder_.path().c_str()));
    HWND gate = nullptr;
    ASSERT_TRUE(WaitFor([&] {
      gate = FindWindowW(L"BrimvaleMotwGate", nullptr);
      return gate != nullptr && IsWindowVisible(gate);
    }));
    EXPECT_EQ(WindowTitle(gate), L"File from the Internet");
    EXPECT_FALSE(IsWindowEnabled(frame));
    PostMessageW(GetDlgItem(gate, button), BM_CLICK, 0, 0);
    EXPECT_EQ(second.WaitForExit(), 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(gate); }));
    EXPECT_TRUE(IsWindowEnabled(frame));
    if (button == IDCANCEL) {
      EXPECT_EQ(WindowTitle(frame), L"Brimvale");
    } else {
      EXPECT_TRUE(WaitFor([&] { return WindowTitle(frame) == L"Brimvale - square.pdf"; }))
          << testing::PrintToString(WindowTitle(frame));
    }
  }
  first.Close();
  DeleteFileW(stream.c_str());
}

TEST_F(MainWindowTest, ViewerRunsBesideTheMainInstance) {
  AppProcess main;
  ASSERT_TRUE(main.Start(L""));
  ASSERT_TRUE(main.WaitForFrame());
  AppProcess viewer;
  ASSERT_TRUE(StartViewer(viewer));
  viewer.Close();
  main.Close();
}

// A viewer process loads no stamp library and writes nothing into the
// stamps folder: without a stamps.lst, loading one would write it.
TEST_F(MainWindowTest, AViewerLeavesTheStampsFolderAlone) {
  wchar_t data[MAX_PATH];
  ASSERT_TRUE(SUCCEEDED(GetAppDataFolder(data, MAX_PATH)));
  const std::wstring stamps = std::wstring(data) + L"Stamps\\";
  CreateDirectoryW(stamps.c_str(), nullptr);
  DeleteFileW((stamps + L"stamps.lst").c_str());
  AppProcess viewer;
  ASSERT_TRUE(StartViewer(viewer));
  viewer.Close();
  EXPECT_EQ(GetFileAttributesW((stamps + L"stamps.lst").c_str()), INVALID_FILE_ATTRIBUTES);
}

// Under Wine there is no printer: the real print child says so through the
// main window and the log records the road, without a dialog to hang in.
TEST_F(MainWindowTest, PrintWithoutPrinterEndsWithAClearMessage) {
  AppProcess app;
  ASSERT_TRUE(app.Start(L"\"" + path_ + L"\""));
  HWND frame = app.WaitForFrame();
  ASSERT_TRUE(frame);
  ASSERT_TRUE(WaitFor([&] { return WindowTitle(frame) == L"Brimvale - square.pdf"; }));
  PostMessageW(frame, WM_COMMAND, IDM_FILE_PRINT, 0);
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    box = FindWindowW(L"#32770", L"Print Error");
    DWORD owner = 0;
    if (box) GetWindowThreadProcessId(box, &owner);
    return box && owner == app.id();
  }));
  wchar_t text[512] = {};
  GetDlgItemTextW(box, 0xFFFF, text, 512);
  EXPECT_STREQ(text,
               L"The document was not printed.\n\nNo printer is installed. Add a printer in "
               L"Windows Settings and try again.");
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(box); }));
  EXPECT_TRUE(IsWindowEnabled(frame));

  const std::string log = brimvale_test::ReadBytes(GetPrintLogPath());
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.compare(0, 3, "\xEF\xBB\xBF"), 0);
  for (const char* line :
       {"] PRINT parent: spawned child pid=", "] PRINT child: file=\"",
        "] PRINT engine: pages=1 curPage=0\r\n",
        "]   seed: no default printer; dialog uses its own\r\n",
        "]   no printer is installed; nothing printed\r\n", "] PRINT done: crashed=0\r\n",
        "] PRINT parent: child done timedOut=0 exit=4\r\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
  app.Close();
}

}  // namespace
}  // namespace brimvale_test
