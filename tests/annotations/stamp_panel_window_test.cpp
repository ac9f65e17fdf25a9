// The stamp panel as a real child window under a display, driven by
// messages: selecting, reordering, Delete, key forwarding, the wheel, the
// buttons and what it paints.
#include <windows.h>
#include <objidl.h>

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "annotations/placed_items.h"
#include "annotations/stamp_fixture.h"
#include "annotations/stamp_library.h"
#include "annotations/stamp_panel.h"
#include "annotations/tool_windows.h"
#include "document/app_state.h"
#include "support/test_window.h"
#include "support/ui_recorder.h"

namespace stamp_test {
namespace {

// Sends mouse, key and wheel messages to a panel inside a visible test frame and checks the
// panel's state, the library, stamps.lst and painted pixels. SendMessageW returns only after the
// panel has handled the message, so results can be checked straight after each step. A drag runs
// through press, move and release, sharing g_app.stampDrag and g_stampPanel between them. Keys the
// panel does not use itself reach the frame, which records them here; a window procedure has no
// link to the test object, so the record is global and SetUp clears it.
std::vector<WPARAM> g_framesKeys;

LRESULT CALLBACK RecordingFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN) {
    // The key is recorded and goes no further, so default handling such as a menu key cannot
    // disturb the test.
    g_framesKeys.push_back(wParam);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The bitmap stores 0x00RRGGBB while COLORREF is 0x00BBGGRR, so the channels are taken apart and
// put together again with RGB.
COLORREF PixelOf(const std::vector<uint32_t>& pixels, int width, int x, int y) {
  const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

class StampPanelWindow : public StampFolderTest {
 protected:
  void SetUp() override {
    StampFolderTest::SetUp();
    g_framesKeys.clear();
    g_stampPanel = StampPanelState();
    g_app.stampPanelWidth = 180;
    frame_ = brimvale_test::MakeTestPopup(L"BrimvaleStampTestFrame", RecordingFrameProc, 800, 700,
                                          WS_VISIBLE);
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_NE(frame_, nullptr);
    g_app.mainWindow = frame_;
    panel_ = CreateStampPanel(frame_, GetModuleHandleW(nullptr), 402);
    ASSERT_NE(panel_, nullptr);
    g_app.stampPanel = panel_;
    // 620 + 180 = 800 puts the panel at the frame's right edge, and its height of 600 is the one
    // Paint and the wheel test count on.
    MoveWindow(panel_, 620, 0, 180, 600, TRUE);
    ShowWindow(panel_, SW_SHOW);
    // The Date stamp (200 x 60, tile 98..147) and three user stamps of
    // 400 x 100 (tiles 41 high at 155, 204 and 253).
    ASSERT_TRUE(WriteArgbPng(StampFile(L"__date__.png"), 200, 60, 0xFF000000));
    ASSERT_TRUE(WriteArgbPng(StampFile(L"red.png"), 400, 100, 0xFFFF0000));
    ASSERT_TRUE(WriteArgbPng(StampFile(L"green.png"), 400, 100, 0xFF00FF00));
    ASSERT_TRUE(WriteArgbPng(StampFile(L"blue.png"), 400, 100, 0xFF0000FF));
    // The list fixes the order red, green, blue at indexes 1 to 3, which the tile positions in all
    // tests depend on.
    ASSERT_TRUE(WriteBytes(StampFile(L"stamps.lst"), "red.png\ngreen.png\nblue.png\n"));
    LoadStampLibrary();
    ASSERT_EQ(GetStampLibrary().size(), 4u);
  }
  // Capture and windows go first, while the state their messages may use still exists. The
  // fixture's own TearDown comes last because it stops GDI+.
  void TearDown() override {
    if (GetCapture()) ReleaseCapture();
    if (g_markupPalette.window) DestroyWindow(g_markupPalette.window);
    if (g_addTextDialog.window) DestroyWindow(g_addTextDialog.window);
    // Destroying the frame destroys the panel too, as its child.
    DestroyWindow(frame_);
    g_app.mainWindow = nullptr;
    g_app.stampPanel = nullptr;
    g_app.stampDrag = StampDrag();
    g_stampPanel = StampPanelState();
    StampFolderTest::TearDown();
  }

  // The coordinates are packed into 16-bit halves, so a negative value arrives correctly only if
  // the panel reads them as signed.
  void Press(int x, int y) { SendMessageW(panel_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
  void MoveTo(int x, int y) { SendMessageW(panel_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y)); }
  void Release(int x, int y) { SendMessageW(panel_, WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
  void Key(WPARAM key) { SendMessageW(panel_, WM_KEYDOWN, key, 1); }

  // Cuts off the three-byte UTF-8 mark. SetUp writes the list without a mark, so this is
  // meaningful only after the library has rewritten the file.
  std::string List() const {
    std::string bytes = ReadBytes(StampFile(L"stamps.lst"));
    return bytes.size() >= 3 ? bytes.substr(3) : bytes;
  }

  // The panel as PaintStampPanel draws it, 180 x 600, 0x00RRGGBB.
  std::vector<uint32_t> Paint() {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 180;
    // A negative height makes the rows run from the top down, so that row y starts at y * 180, as
    // PixelOf expects.
    info.bmiHeader.biHeight = -600;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, dib);
    PaintStampPanel(dc, RECT{0, 0, 180, 600});
    // GDI may hold drawing calls back in a batch; they must be finished before the bits are read
    // directly.
    GdiFlush();
    // The bits belong to the bitmap, so they are copied before it is deleted.
    std::vector<uint32_t> pixels(static_cast<const uint32_t*>(bits),
                                 static_cast<const uint32_t*>(bits) + 180 * 600);
    // A bitmap cannot be deleted while it is selected into a device context.
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
    return pixels;
  }

  HWND frame_ = nullptr;
  HWND panel_ = nullptr;
};

TEST_F(StampPanelWindow, DraggingAUserStampDownMovesItAfterTheTileItPassed) {
  // One placement for each entry, to see below that the indexes follow the move.
  g_app.placedItems[0].resize(4);
  for (int i = 0; i < 4; ++i) g_app.placedItems[0][i].libraryIndex = i;

  Press(90, 175);  // red
  EXPECT_TRUE(g_app.stampDrag.active);
  EXPECT_EQ(g_app.stampDrag.stampIndex, 1);
  EXPECT_EQ(g_stampPanel.selectedIndex, 1);
  EXPECT_EQ(GetCapture(), panel_);
  MoveTo(90, 178);
  EXPECT_FALSE(g_stampPanel.reordering) << "under 5 pixels";
  MoveTo(90, 274);  // past the middle of blue (253 + 20)
  EXPECT_TRUE(g_stampPanel.reordering);
  EXPECT_EQ(g_stampPanel.reorderFrom, 1);
  // 274 is below the middle of the last tile, so the insertion point is 4, the end of the library.
  EXPECT_EQ(g_stampPanel.reorderTo, 4);
  const std::vector<uint32_t> marked = Paint();
  // The 2-pixel line at 4 below blue's tile (253 + 41).
  EXPECT_TRUE(PixelOf(marked, 180, 90, 297) == RGB(80, 140, 220) ||
              PixelOf(marked, 180, 90, 298) == RGB(80, 140, 220))
      << "marker below blue";
  EXPECT_EQ(PixelOf(marked, 180, 8, 298), RGB(80, 140, 220)) << "its left dot";
  Release(90, 274);
  EXPECT_FALSE(g_app.stampDrag.active);
  EXPECT_FALSE(g_stampPanel.reordering);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(UserStampNames(), (std::vector<std::wstring>{L"green", L"blue", L"red"}));
  // Red was taken from 1 and inserted before 4, so it lands at 3 and the selection goes with it.
  EXPECT_EQ(g_stampPanel.selectedIndex, 3);
  EXPECT_EQ(List(), "green.png\r\nblue.png\r\nred.png\r\n");
  // Each placed stamp still shows what it was placed with.
  const std::wstring placedFrom[] = {L"Date", L"red", L"green", L"blue"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(GetStampLibrary()[g_app.placedItems[0][i].libraryIndex].name, placedFrom[i]);
}

// Green's middle is at 224. A drop at 196 gives insertion point 2, its own place, and one at 230
// gives 3, just below itself. Both moves are longer than 5 pixels, so the reorder really starts.
TEST_F(StampPanelWindow, DroppingOnItsOwnPlaceOrJustBelowChangesNothing) {
  for (int dropY : {196, 230}) {  // above green's middle, then past it
    SCOPED_TRACE(testing::Message() << "drop at " << dropY);
    Press(90, 210);  // green, tile 204..245
    MoveTo(90, dropY);
    EXPECT_TRUE(g_stampPanel.reordering);
    Release(90, dropY);
    EXPECT_EQ(UserStampNames(), (std::vector<std::wstring>{L"red", L"green", L"blue"}));
  }
}

TEST_F(StampPanelWindow, DraggingAboveTheDateStampInsertsRightAfterIt) {
  Press(90, 260);  // blue
  MoveTo(90, 100);
  // The pointer is on the Date stamp's tile, but the insertion point never goes below 1.
  EXPECT_EQ(g_stampPanel.reorderTo, 1);
  Release(90, 100);
  EXPECT_EQ(UserStampNames(), (std::vector<std::wstring>{L"blue", L"red", L"green"}));
  EXPECT_TRUE(GetStampLibrary()[0].isSystem);

  // The Date stamp itself never reorders.
  Press(90, 120);
  MoveTo(90, 200);
  EXPECT_FALSE(g_stampPanel.reordering);
  EXPECT_TRUE(g_app.stampDrag.active) << "a drag towards the page";
  Release(90, 200);
  EXPECT_TRUE(GetStampLibrary()[0].isSystem);
}

TEST_F(StampPanelWindow, LeavingThePanelTurnsAReorderIntoADragToThePage) {
  Press(90, 175);
  MoveTo(90, 172);  // 3 pixels up: no reorder
  EXPECT_FALSE(g_stampPanel.reordering);
  MoveTo(-40, -30);  // signed, left of and above the panel
  // The panel reports the cursor in screen coordinates, so the expected point is converted the
  // same way.
  POINT expected = {-40, -30};
  ClientToScreen(panel_, &expected);
  EXPECT_EQ(g_app.stampDrag.screenCursor.x, expected.x);
  EXPECT_EQ(g_app.stampDrag.screenCursor.y, expected.y);
  EXPECT_FALSE(g_stampPanel.reordering);
  EXPECT_FALSE(g_app.stampDrag.overPage) << "pane 0 has no page";

  // Coming back into the panel resumes the reorder within the same press.
  MoveTo(90, 260);
  EXPECT_TRUE(g_stampPanel.reordering);
  MoveTo(-5, 260);
  EXPECT_FALSE(g_stampPanel.reordering);
  EXPECT_EQ(g_stampPanel.reorderTo, -1);
  // The button is released outside the panel with no page under it, so nothing is moved or placed.
  Release(-5, 260);
  EXPECT_EQ(UserStampNames(), (std::vector<std::wstring>{L"red", L"green", L"blue"}));
}

TEST_F(StampPanelWindow, LosingTheCaptureEndsTheDrag) {
  Press(90, 175);
  MoveTo(90, 260);
  ASSERT_TRUE(g_stampPanel.reordering);
  // Windows tells the panel at once that it has lost the capture, before SetCapture returns.
  SetCapture(frame_);
  EXPECT_FALSE(g_app.stampDrag.active);
  EXPECT_FALSE(g_stampPanel.reordering);
  // At 260 the insertion point would be 3, and a drag still alive would give green, red, blue.
  Release(90, 260);
  EXPECT_EQ(UserStampNames(), (std::vector<std::wstring>{L"red", L"green", L"blue"}));
}

TEST_F(StampPanelWindow, DeleteRemovesTheSelectedUserStampOnly) {
  Key(VK_DELETE);
  EXPECT_EQ(g_framesKeys, std::vector<WPARAM>{VK_DELETE}) << "no selection: the frame's";
  Press(90, 210);
  Key(VK_DELETE);
  EXPECT_EQ(GetStampLibrary().size(), 4u) << "ignored while the press is armed";
  Release(90, 210);
  Key(VK_DELETE);
  EXPECT_EQ(UserStampNames(), (std::vector<std::wstring>{L"red", L"blue"}));
  EXPECT_EQ(g_stampPanel.selectedIndex, -1);
  EXPECT_EQ(List(), "red.png\r\nblue.png\r\n");
  Press(90, 120);
  Release(90, 120);
  Key(VK_DELETE);
  EXPECT_EQ(GetStampLibrary().size(), 3u) << "the Date stamp stays";
  // The count is still 1, so the Delete during the press and the one on the Date stamp were not
  // passed to the frame either.
  EXPECT_EQ(g_framesKeys.size(), 1u);
  Key('A');
  Key(VK_F4);
  EXPECT_EQ(g_framesKeys, (std::vector<WPARAM>{VK_DELETE, 'A', VK_F4}));
}

TEST_F(StampPanelWindow, WheelScrollsByNotchesWithinTheList) {
  // 47 more stamps make the list far longer than the panel.
  for (int i = 0; i < 47; ++i) {
    // Entries are added directly, past the limit that Add Stamp enforces; the copies share red's
    // image.
    StampLibraryEntry entry = GetStampLibrary()[1];
    GetStampLibrary().push_back(entry);
  }
  // One notch is 88 pixels, so the point at 98 then shows content y 186, inside red's tile from
  // 155 to 196.
  SendMessageW(panel_, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(700, 100));
  EXPECT_EQ(g_stampPanel.scrollY, 88);
  EXPECT_EQ(StampPanelHitTest(panel_, 0, 98), 1) << "content y 186";
  SendMessageW(panel_, WM_MOUSEWHEEL, MAKEWPARAM(0, 3 * WHEEL_DELTA), MAKELPARAM(700, 100));
  EXPECT_EQ(g_stampPanel.scrollY, 0);
  for (int i = 0; i < 40; ++i)
    SendMessageW(panel_, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(700, 100));
  std::vector<StampTileRect> rects;
  // The 51 tiles make 2605 pixels of content, so the end is at 2005 and is reached on the 23rd
  // notch; the remaining ones must not go further.
  const int content = LayoutStampPanelThumbnails(180, rects);
  EXPECT_EQ(g_stampPanel.scrollY, content - 600);
}

TEST_F(StampPanelWindow, PaintsButtonsTilesAndTheSelection) {
  std::vector<uint32_t> pixels = Paint();
  // x = 10 lies near the buttons' left edge, away from their centred captions, and y = 32 below is
  // in the gap between two buttons.
  EXPECT_EQ(PixelOf(pixels, 180, 10, 10), RGB(70, 100, 160));
  EXPECT_EQ(PixelOf(pixels, 180, 10, 40), RGB(70, 100, 160));
  EXPECT_EQ(PixelOf(pixels, 180, 10, 70), RGB(70, 100, 160));
  EXPECT_EQ(PixelOf(pixels, 180, 90, 32), GetSysColor(COLOR_WINDOW) & 0xFFFFFF);
  EXPECT_EQ(PixelOf(pixels, 180, 90, 175), RGB(255, 0, 0)) << "red's tile";
  EXPECT_EQ(PixelOf(pixels, 180, 90, 224), RGB(0, 255, 0)) << "green's tile";

  Press(90, 210);
  Release(90, 210);
  pixels = Paint();
  // (7, 203) is one pixel outside the corner of green's tile at (8, 204), where only the frame can
  // put colour.
  EXPECT_EQ(PixelOf(pixels, 180, 7, 203), RGB(180, 210, 255)) << "the selected tile's frame";

  // The buttons open and close their windows and show which are open.
  Press(90, 10);
  ASSERT_NE(g_markupPalette.window, nullptr);
  Press(90, 40);
  ASSERT_NE(g_addTextDialog.window, nullptr);
  pixels = Paint();
  EXPECT_EQ(PixelOf(pixels, 180, 10, 10), RGB(110, 140, 200));
  EXPECT_EQ(PixelOf(pixels, 180, 10, 40), RGB(110, 140, 200));
  EXPECT_EQ(PixelOf(pixels, 180, 10, 70), RGB(70, 100, 160));
  // A second press on the same button closes its window and sets the handle back to null.
  Press(90, 10);
  Press(90, 40);
  EXPECT_EQ(g_markupPalette.window, nullptr);
  EXPECT_EQ(g_addTextDialog.window, nullptr);

  // Add Stamp asks for files through the seam.
  brimvale_test::UiRecorder ui;
  Press(90, 70);
  EXPECT_EQ(ui.openRequests.size(), 1u);
  EXPECT_EQ(ui.openRequests[0].owner, frame_);
}

}  // namespace
}  // namespace stamp_test
