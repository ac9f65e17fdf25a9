// The stamp panel in the real frame: the window the frame creates, the View
// menu's Annotation Panel with its grey and check states, the Date stamp
// drawn when the panel is switched on, and a stamp dragged onto the page.
#include <gtest/gtest.h>
#include <windows.h>
#include <objidl.h>

#include <gdiplus.h>

#include <memory>
#include <string>
#include <vector>

#include "annotations/stamp_library.h"
#include "annotations/stamp_panel.h"
#include "app/commands.h"
#include "app/frame_fixture.h"
#include "app/main_frame.h"
#include "common/frame_refresh.h"
#include "document/app_state.h"
#include "document/placed_item.h"
#include "document/save_document.h"
#include "fpdf_annot.h"
#include "fpdfview.h"
#include "view/pane_geometry.h"

namespace app_input_test {
namespace {

// Drives the stamp panel through the real frame, using menu commands and mouse messages, then
// reads the result from g_app, the stamp library, the menu flags and the saved PDF. The base
// fixture points g_app.stampsFolder at a folder of its own and reloads the library, so a change to
// the folder counts only after another LoadStampLibrary. The drag fixture adds an open document, a
// visible panel and the two points a drag runs between. Pictures of a known size let the tests
// tell a file they wrote from one the program drew.
bool WriteSolidPng(const std::wstring& path, int width, int height, const Gdiplus::Color& color) {
  Gdiplus::Bitmap bitmap(width, height, PixelFormat32bppARGB);
  {
    // The inner block ends the Graphics before Save runs, so nothing is still drawing on the
    // bitmap while it is encoded.
    Gdiplus::Graphics graphics(&bitmap);
    graphics.Clear(color);
  }
  UINT count = 0, size = 0;
  Gdiplus::GetImageEncodersSize(&count, &size);
  // The size is in bytes and exceeds count records, because the strings the records point to,
  // MimeType among them, lie in the same block. The buffer therefore has to outlive the loop.
  std::vector<BYTE> buffer(size);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (size == 0 || Gdiplus::GetImageEncoders(count, size, codecs) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i)
    if (std::wstring(codecs[i].MimeType) == L"image/png")
      return bitmap.Save(path.c_str(), &codecs[i].Clsid, nullptr) == Gdiplus::Ok;
  return false;
}

class FrameStampPanel : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    savedFolder_ = g_app.stampsFolder;
    // The trailing backslash is needed because StampFile appends the file name directly to the
    // folder.
    const std::wstring stamps = folder() + L"\\Stamps\\";
    ASSERT_TRUE(CreateDirectoryW(stamps.c_str(), nullptr));
    wcsncpy(g_app.stampsFolder, stamps.c_str(), MAX_PATH - 1);
    LoadStampLibrary();
  }
  void TearDown() override {
    // A test that stops in the middle of a drag may leave the mouse captured. ReleaseCapture
    // notifies the losing window before it returns, so its reaction comes before the drag and
    // panel states are reset.
    if (GetCapture()) ReleaseCapture();
    g_app.stampDrag = StampDrag();
    g_stampPanel = StampPanelState();
    g_app.placedItems.clear();
    g_app.selectedItem = SelectedItem();
    // The folder goes back before the reload, so that the library again describes the folder in
    // use before this fixture.
    wcsncpy(g_app.stampsFolder, savedFolder_.c_str(), MAX_PATH - 1);
    LoadStampLibrary();
    FrameTest::TearDown();
  }
  std::wstring StampFile(const std::wstring& name) const { return g_app.stampsFolder + name; }
  // GetMenuState gives all bits set for an id the menu lacks, so an EXPECT_FALSE on a flag also
  // proves that the entry exists.
  UINT MenuState(int id) const { return GetMenuState(GetMenu(frame()), id, MF_BYCOMMAND); }
  void Command(int id) { SendMessageW(frame(), WM_COMMAND, id, 0); }
  // A frame client point in the panel's client coordinates.
  POINT InPanel(POINT client) const {
    // The point is a copy, so mapping it in place leaves the caller's value alone. A point on the
    // page lies left of the panel and comes out with a negative x.
    MapWindowPoints(frame(), g_app.stampPanel, &client, 1);
    return client;
  }
  // MAKELPARAM keeps 16 bits of each coordinate, which carries a negative x as a signed word, the
  // form a window with the mouse captured receives. SendMessageW returns after the panel has
  // handled the message, so no pump is needed.
  void SendToPanel(UINT message, POINT point, WPARAM keys) {
    SendMessageW(g_app.stampPanel, message, keys, MAKELPARAM(point.x, point.y));
  }

  std::wstring savedFolder_;
};

TEST_F(FrameStampPanel, AnnotationPanelShowsThePanelInSinglePageOnly) {
  const HWND panel = g_app.stampPanel;
  ASSERT_NE(panel, nullptr);
  wchar_t name[64] = {};
  GetClassNameW(panel, name, 64);
  EXPECT_STREQ(name, L"BrimvaleStampPanel");
  EXPECT_EQ(GetDlgCtrlID(panel), IDC_STAMP_PANEL);
  EXPECT_EQ(GetParent(panel), frame());
  EXPECT_FALSE(IsWindowVisible(panel));
  EXPECT_FALSE(MenuState(IDM_VIEW_ANNOTATION_PANEL) & MF_GRAYED);
  EXPECT_FALSE(MenuState(IDM_VIEW_ANNOTATION_PANEL) & MF_CHECKED);

  Command(IDM_VIEW_ANNOTATION_PANEL);
  EXPECT_TRUE(g_app.stampPanelVisible);
  EXPECT_TRUE(IsWindowVisible(panel));
  EXPECT_TRUE(MenuState(IDM_VIEW_ANNOTATION_PANEL) & MF_CHECKED);
  RECT placed;
  GetWindowRect(panel, &placed);
  // A RECT is passed as two points; the null source window means screen coordinates.
  MapWindowPoints(nullptr, frame(), reinterpret_cast<POINT*>(&placed), 2);
  EXPECT_EQ(placed.right, Client().right);
  EXPECT_EQ(placed.right - placed.left, g_app.stampPanelWidth);

  // Leaving Single Page hides it; there the entry is grey and does nothing.
  Command(IDM_MODE_BOOK);
  EXPECT_FALSE(g_app.stampPanelVisible);
  EXPECT_TRUE(MenuState(IDM_VIEW_ANNOTATION_PANEL) & MF_GRAYED);
  // A grey entry cannot be chosen from the menu, but a sent WM_COMMAND still arrives, so this
  // checks that the command itself refuses outside Single Page.
  Command(IDM_VIEW_ANNOTATION_PANEL);
  EXPECT_FALSE(g_app.stampPanelVisible);
  EXPECT_FALSE(IsWindowVisible(panel));
  Command(IDM_MODE_SINGLE_PAGE);
  EXPECT_FALSE(MenuState(IDM_VIEW_ANNOTATION_PANEL) & MF_GRAYED);
}

TEST_F(FrameStampPanel, SwitchingThePanelOnDrawsTodaysDateStamp) {
  // An old Date stamp, as a restart on a later day finds it.
  ASSERT_TRUE(WriteSolidPng(StampFile(L"__date__.png"), 5, 5, Gdiplus::Color(255, 0, 0, 0)));
  ASSERT_TRUE(WriteSolidPng(StampFile(L"user.png"), 9, 9, Gdiplus::Color(255, 0, 0, 0)));
  // Without the list file the load takes the stamps from the folder: the Date stamp at index 0,
  // user.png at index 1.
  ASSERT_TRUE(DeleteFileW(StampFile(L"stamps.lst").c_str()));
  LoadStampLibrary();
  ASSERT_EQ(GetStampLibrary().size(), 2u);
  EXPECT_EQ(GetStampLibrary()[0].width, 5);
  // Only the address is kept, to be compared after the command; it does not keep the bitmap alive.
  const Gdiplus::Bitmap* user = EnsureStampImage(GetStampLibrary()[1]).get();
  ASSERT_NE(user, nullptr);
  Command(IDM_VIEW_ANNOTATION_PANEL);
  ASSERT_EQ(GetStampLibrary().size(), 2u);
  EXPECT_TRUE(GetStampLibrary()[0].isSystem);
  // The file on disk was 5 pixels wide, so a greater width shows that the stamp was drawn anew.
  EXPECT_GT(GetStampLibrary()[0].width, 5);
  EXPECT_EQ(GetStampLibrary()[1].image.get(), user) << "the user stamps are not read again";
  Command(IDM_VIEW_ANNOTATION_PANEL);
  EXPECT_FALSE(g_app.stampPanelVisible);
}

// A Date stamp placed and not yet written keeps the picture it shows when
// switching the panel on cannot draw the Date stamp again.
TEST_F(FrameStampPanel, APlacedDateStampKeepsItsPictureWhenTheDateCannotBeDrawnAgain) {
  ASSERT_TRUE(WriteSolidPng(StampFile(L"__date__.png"), 5, 5, Gdiplus::Color(255, 0, 0, 0)));
  ASSERT_TRUE(DeleteFileW(StampFile(L"stamps.lst").c_str()));
  LoadStampLibrary();
  ASSERT_EQ(GetStampLibrary().size(), 1u);
  // This shared pointer keeps the bitmap alive after the library drops its entry, so the
  // comparison at the end is with a live object.
  const std::shared_ptr<Gdiplus::Bitmap> shown = EnsureStampImage(GetStampLibrary()[0]);
  ASSERT_NE(shown, nullptr);
  PlacedItem placed;
  // The item names its picture by library index alone; its own image is not set here.
  placed.libraryIndex = 0;
  placed.width = 10;
  placed.height = 10;
  g_app.placedItems[0] = {placed};
  // A folder in the Date stamp's place: it can be neither written nor read.
  ASSERT_TRUE(DeleteFileW(StampFile(L"__date__.png").c_str()));
  ASSERT_TRUE(CreateDirectoryW(StampFile(L"__date__.png").c_str(), nullptr));
  Command(IDM_VIEW_ANNOTATION_PANEL);
  // Removed before the checks, so a failed ASSERT cannot leave the folder behind.
  RemoveDirectoryW(StampFile(L"__date__.png").c_str());
  EXPECT_TRUE(GetStampLibrary().empty());
  ASSERT_EQ(g_app.placedItems[0].size(), 1u);
  // With the library empty, index 0 would name nothing. The item changes to -1 and holds the
  // bitmap itself.
  EXPECT_EQ(g_app.placedItems[0][0].libraryIndex, -1);
  EXPECT_EQ(g_app.placedItems[0][0].image, shown);
  g_app.placedItems.clear();
}

class FrameStampDrag : public FrameStampPanel {
 protected:
  void SetUp() override {
    FrameStampPanel::SetUp();
    ASSERT_TRUE(WriteSolidPng(StampFile(L"seal.png"), 200, 100, Gdiplus::Color(255, 200, 0, 0)));
    ASSERT_TRUE(DeleteFileW(StampFile(L"stamps.lst").c_str()));
    LoadStampLibrary();  // as the next start-up finds the folder
    ASSERT_TRUE(Open(WritePdf(L"one.pdf", 1)));
    KeyDown(VK_F4);
    ASSERT_TRUE(g_app.stampPanelVisible);
    Pump();
    ASSERT_EQ(GetStampLibrary().size(), 2u) << "the Date stamp and seal";
    std::vector<StampTileRect> rects;
    // The tile is found with the panel's own layout function at its current width, so the test
    // holds no pixel positions. Entry 1 is seal, after the Date stamp.
    RECT client;
    GetClientRect(g_app.stampPanel, &client);
    LayoutStampPanelThumbnails(client.right, rects);
    tile_ = POINT{rects[1].x + rects[1].width / 2, rects[1].y + rects[1].height / 2};
    RECT pane;
    GetPaneRect(&pane, 0);
    onPage_ = POINT{(pane.left + pane.right) / 2, (pane.top + pane.bottom) / 2};
  }
  // Presses seal's tile and moves the pointer over the page's middle.
  void DragSealOverThePage() {
    SendToPanel(WM_LBUTTONDOWN, tile_, MK_LBUTTON);
    // The short move comes before the jump so that the panel sees the drag begin near the tile,
    // with the button still down in each message.
    SendToPanel(WM_MOUSEMOVE, POINT{tile_.x, tile_.y - 3}, MK_LBUTTON);
    SendToPanel(WM_MOUSEMOVE, InPanel(onPage_), MK_LBUTTON);
  }

  POINT tile_ = {};
  POINT onPage_ = {};
};

TEST_F(FrameStampDrag, DraggingATileOverThePageArmsTheGhost) {
  DragSealOverThePage();
  EXPECT_TRUE(g_app.stampDrag.active);
  EXPECT_EQ(g_app.stampDrag.stampIndex, 1);
  EXPECT_FALSE(g_stampPanel.reordering);
  EXPECT_TRUE(g_app.stampDrag.overPage);
  // The stored cursor is in screen coordinates, so it is mapped back to the frame before it is
  // compared with the page point.
  POINT cursor = g_app.stampDrag.screenCursor;
  ScreenToClient(frame(), &cursor);
  EXPECT_EQ(cursor.x, onPage_.x);
  EXPECT_EQ(cursor.y, onPage_.y);
  // Off the page (over the panel's edge band) the ghost goes.
  SendToPanel(WM_MOUSEMOVE, InPanel(POINT{Client().right - g_app.stampPanelWidth - 1, 100}),
              MK_LBUTTON);
  // The point is one pixel left of the panel: with a client 1000 wide and a panel of 200, x is
  // 799.
  EXPECT_FALSE(g_app.stampDrag.overPage);
  SendToPanel(WM_LBUTTONUP, InPanel(POINT{Client().right - g_app.stampPanelWidth - 1, 100}), 0);
  EXPECT_FALSE(g_app.stampDrag.active);
  EXPECT_TRUE(g_app.placedItems[0].empty()) << "dropped off the page";
}

// Needs placing (PlaceStampAtPoint) and the writers of placed items.
TEST_F(FrameStampDrag, ADroppedStampIsPlacedAtItsThumbnailSizeAndSaved) {
  DragSealOverThePage();
  SendToPanel(WM_LBUTTONUP, InPanel(onPage_), 0);
  ASSERT_EQ(g_app.placedItems[0].size(), 1u);
  // This reference points into the item list, so it is read before the save and not after it.
  const PlacedItem& item = g_app.placedItems[0][0];
  EXPECT_EQ(item.libraryIndex, 1);
  EXPECT_TRUE(item.selected);
  const StampThumbnailSize thumb = GetStampThumbnailSize(200, 100, g_app.stampPanelWidth);
  // Item sizes are in page units and thumbnails in pixels. At zoom 1.5 a thumbnail 120 pixels wide
  // needs an item 80 wide, since 80 * 1.5 = 120.
  EXPECT_NEAR(item.width * g_app.panes[0].zoom, thumb.width, 0.01);
  EXPECT_NEAR(item.height * g_app.panes[0].zoom, thumb.height, 0.01);
  double pageX = 0, pageY = 0;
  ASSERT_TRUE(ClientPointToPage(0, onPage_, &pageX, &pageY));
  // x and y name a corner of the item, so half the size is added to check that its centre lies
  // under the pointer.
  EXPECT_NEAR(item.x + item.width / 2, pageX, 0.01);
  EXPECT_NEAR(item.y + item.height / 2, pageY, 0.01);

  const std::wstring path = g_app.path;
  SaveActiveDocument();
  EXPECT_FALSE(g_app.modified);
  std::string utf8;
  for (wchar_t c : path) utf8 += static_cast<char>(c);  // the test folder is ASCII
  FPDF_DOCUMENT document = FPDF_LoadDocument(utf8.c_str(), nullptr);
  ASSERT_NE(document, nullptr);
  FPDF_PAGE page = FPDF_LoadPage(document, 0);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(FPDFPage_GetAnnotCount(page), 1);
  FPDF_ANNOTATION annot = FPDFPage_GetAnnot(page, 0);
  EXPECT_EQ(FPDFAnnot_GetSubtype(annot), FPDF_ANNOT_STAMP);
  unsigned short value[64] = {};
  // Buffer size and result are both in bytes, and the result counts the terminator; above 0 means
  // the key has a value.
  ASSERT_GT(
      FPDFAnnot_GetStringValue(annot, "KWX", reinterpret_cast<FPDF_WCHAR*>(value), sizeof(value)),
      0u);
  // Only the first seven characters are compared, so what follows them may vary.
  EXPECT_EQ(std::wstring(value, value + 7), L"KWX1;S;");
  // Handles are closed from the inside out: annotation, page, then document.
  FPDFPage_CloseAnnot(annot);
  FPDF_ClosePage(page);
  FPDF_CloseDocument(document);
}

}  // namespace
}  // namespace app_input_test
