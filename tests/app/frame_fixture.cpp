/*
 * Drives the real main frame window with synthetic input for the tests built on FrameTest. A
 * global test environment registers the window class and creates one frame that all the tests
 * share. Around each test the application's global state is reset, and a UI seam handler answers
 * message boxes and text prompts in place of a user. The input helpers send their messages
 * straight to the frame, and most then empty the queue so that posted follow-up work is done
 * before the test looks.
 */
#include "app/frame_fixture.h"

#include <windowsx.h>

#include <algorithm>

#include "annotations/placed_item_setup.h"
#include "app/main_frame.h"
#include "document/app_state.h"
#include "document/document_access.h"
#include "document/open_document.h"
#include "fpdfview.h"
#include "settings/settings.h"
#include "support/file_bytes.h"
#include "support/pdf_fixtures.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"

namespace app_input_test {
namespace {

HWND g_frame = nullptr;

// Returns once the thread's queue is empty. A WM_QUIT is taken out and dropped, so a frame that
// asks the program to quit does not stop the tests after it.
void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Empties one document slot without asking about unsaved changes. It takes the fields one by one
// because the panes and g_app itself hold the same set in different structs. An empty slot is
// simply reset.
void CloseSlot(FPDF_DOCUMENT& document, int& pageCount, wchar_t* path, bool& modified,
               PageRotationMap& rotations) {
  if (document) FPDF_CloseDocument(document);
  document = nullptr;
  pageCount = 0;
  path[0] = L'\0';
  modified = false;
  rotations.clear();
}

void CloseEveryDocument() {
  // Pages go before their documents: PDFium wants a page closed while the document it was loaded
  // from is still open.
  for (int pane = 0; pane < 2; ++pane) {
    ReleasePaneBitmap(pane);
    ClosePanePage(pane);
  }
  for (PaneState& pane : g_app.panes)
    CloseSlot(pane.document, pane.pageCount, pane.path, pane.modified, pane.pageRotations);
  CloseSlot(g_app.document, g_app.pageCount, g_app.path, g_app.modified, g_app.pageRotations);
}

void ResetApplicationState() {
  // ReleaseCapture sends WM_CAPTURECHANGED at once, so it comes first: whatever the frame does to
  // its drag records in response is overwritten by the lines below.
  if (GetCapture()) ReleaseCapture();
  g_app.leftPanelDrag = LeftPanelDrag();
  g_app.splitDrag = SplitDrag();
  g_app.dividerDrag = DividerDrag();
  CloseEveryDocument();
  g_app.viewMode = ViewSinglePage;
  g_app.activePane = 0;
  g_app.paneDividerPos = 0;
  g_app.panScroll = false;
  g_app.leftPanelWidth = kDefaultLeftPanelWidth;
  g_app.leftPanelSplit = 0.5f;
  // The panels are hidden through their own toggles instead of by clearing the flags. The check
  // matters, because toggling a hidden panel would show it.
  if (g_app.bookmarksVisible) ToggleBookmarksPanel();
  if (g_app.bindersPanelVisible) ToggleBindersPanel();
  if (g_app.stampPanelVisible) ToggleStampPanel();
  for (PaneState& pane : g_app.panes) {
    pane.panDrag = PanDrag();
    pane.currentPage = 0;
    pane.zoom = 1.0f;
    pane.zoomMode = ZoomFitPage;
    pane.panX = 0.0f;
    pane.panY = 0.0f;
    pane.viewRotation = 0;
    pane.backHistory.clear();
    pane.forwardHistory.clear();
  }
  for (RECT& rect : g_app.emptyPaneOpenRects) rect = RECT{};
  // No real pane has a width of -1, so a width remembered from the last test cannot match the next
  // layout.
  g_lastLayoutWidth[0] = -1;
  g_lastLayoutWidth[1] = -1;
  g_bookModeSavedView = BookModeSavedView();
  // Only this setting is put back. Resetting g_settings as a whole would undo the environment's
  // choice to keep automatic update checks off.
  g_settings.bookEqualizePanes = true;
}

// GoogleTest runs SetUp once before the first test and TearDown after the last, and it owns and
// deletes the registered object. If the class or window cannot be made, g_frame stays null and
// each FrameTest fails in its own SetUp.
class FrameEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = MainFrameWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = kMainFrameClass;
    ASSERT_NE(RegisterClassExW(&wc), 0);
    // No automatic check: its worker would go to the network and could still
    // run when the test's process exits.
    g_settings.checkUpdatesAutomatically = false;
    InstallPlacedItemHooks();
    g_frame = CreateWindowExW(WS_EX_ACCEPTFILES, kMainFrameClass, L"Brimvale",
                              WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 1000, 700, nullptr,
                              nullptr, instance, nullptr);
    ASSERT_NE(g_frame, nullptr);
    ShowWindow(g_frame, SW_SHOWNORMAL);
    UpdateWindow(g_frame);
    PumpMessages();
  }
  void TearDown() override {
    if (!g_frame) return;
    // Runs while the frame still exists, so that documents and panels are put away before their
    // window is destroyed.
    ResetApplicationState();
    DestroyWindow(g_frame);
    g_frame = nullptr;
    PumpMessages();
  }
};

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new FrameEnvironment);

}  // namespace

HWND Frame() { return g_frame; }

HeldKeys::HeldKeys(std::initializer_list<int> keys) {
  GetKeyboardState(saved_);
  BYTE state[256];
  std::copy(std::begin(saved_), std::end(saved_), state);
  // The high bit marks a key as down; or-ing it in keeps the toggle bit of keys such as Caps Lock.
  // SetKeyboardState changes the calling thread's table, which GetKeyState reads, and not what
  // GetAsyncKeyState reports. The destructor puts the whole table back.
  for (int key : keys) state[key] |= 0x80;
  SetKeyboardState(state);
}

HeldKeys::~HeldKeys() { SetKeyboardState(saved_); }

void FrameTest::SetUp() {
  ASSERT_NE(Frame(), nullptr) << "the frame window could not be created";
  seam_.messageBox = [this](HWND, const wchar_t* text, const wchar_t*, UINT type) {
    messages_.emplace_back(text ? text : L"");
    // A box with only an OK button gets OK and any other kind gets No, so a question never blocks
    // a test. The text is kept for the test to check.
    return (type & MB_TYPEMASK) == MB_OK ? IDOK : IDNO;
  };
  seam_.textInput = [this](HWND owner, const std::wstring& initial, std::wstring& text,
                           const wchar_t* caption, const wchar_t* label, bool multiLine) {
    // Without a textInput_ function from the test, a prompt returns false and its text is left
    // untouched.
    return textInput_ && textInput_(owner, initial, text, caption, label, multiLine);
  };
  previousSeam_ = SetUiSeamHandler(&seam_);
  ResetApplicationState();
  ResizeClient(1000, 640);
  SetFocus(frame());
  Pump();
  temp_ = std::make_unique<brimvale_test::TempFolder>();
  ASSERT_FALSE(temp_->path().empty());
}

void FrameTest::TearDown() {
  // The reset comes while the seam still answers any question, and the documents are closed before
  // the temporary folder with their files goes.
  ResetApplicationState();
  Pump();
  SetUiSeamHandler(previousSeam_);
  temp_.reset();
}

RECT FrameTest::Client() const {
  RECT client = {0, 0, 0, 0};
  GetClientRect(frame(), &client);
  return client;
}

void FrameTest::ResizeClient(int width, int height) {
  // Twice: the menu bar may wrap or unwrap at the new width.
  for (int pass = 0; pass < 2; ++pass) {
    RECT window, client;
    GetWindowRect(frame(), &window);
    GetClientRect(frame(), &client);
    // The difference is the room taken by borders, caption and menu. If a 1000 pixel window has a
    // client of 984, the extra is 16, and a client of 1000 needs a window of 1016.
    const int extraWidth = (window.right - window.left) - client.right;
    const int extraHeight = (window.bottom - window.top) - client.bottom;
    SetWindowPos(frame(), nullptr, 0, 0, width + extraWidth, height + extraHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Pump();
}

void FrameTest::Pump() { PumpMessages(); }

std::wstring FrameTest::WritePdf(const std::wstring& name, int pageCount) {
  const std::wstring path = temp_->File(name);
  EXPECT_TRUE(brimvale_test::WriteBytes(path, fixtures::NumberedPagesPdf(pageCount)));
  return path;
}

std::wstring FrameTest::WriteTextFile(const std::wstring& name, const std::string& content) {
  const std::wstring path = temp_->File(name);
  EXPECT_TRUE(brimvale_test::WriteBytes(path, content));
  return path;
}

bool FrameTest::Open(const std::wstring& path, int pane) {
  const bool opened = OpenDocumentInPane(path.c_str(), pane, kRegisterOrdinary, false, nullptr);
  Pump();
  return opened;
}

void FrameTest::KeyDown(WPARAM key) {
  SendMessageW(frame(), WM_KEYDOWN, key, 1);
  Pump();
}

void FrameTest::KeyUp(WPARAM key) {
  // The value describes an ordinary release: repeat count 1, with bits 30 and 31 set for a key
  // that was down and is now going up. Sent directly, the key messages skip TranslateMessage, so
  // no WM_CHAR follows from them.
  SendMessageW(frame(), WM_KEYUP, key, 0xC0000001);
  Pump();
}

// Takes client coordinates. Press and MoveTo do not empty the queue, so a test can look at a drag
// midway; Release does.
void FrameTest::Press(int x, int y, WPARAM keys) {
  SendMessageW(frame(), WM_LBUTTONDOWN, keys, MAKELPARAM(x, y));
}

void FrameTest::MoveTo(int x, int y) {
  SendMessageW(frame(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
}

void FrameTest::Release(int x, int y) {
  SendMessageW(frame(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  Pump();
}

// Makes a single move straight to the end point, with no positions in between.
void FrameTest::Drag(int x1, int y1, int x2, int y2) {
  Press(x1, y1);
  MoveTo(x2, y2);
  Release(x2, y2);
}

}  // namespace app_input_test
