// Placed items in the real frame, driven by messages: a click with the Add
// Text window open drops the text, the preview follows the pointer and a
// right-button release turns it; a press grabs an item's body or handle
// and a drag moves, resizes or turns it; Delete removes it; a lost capture
// or a new press ends a drag; none of it runs in a read-only viewer.
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "annotations/placed_item_editing.h"
#include "annotations/placing.h"
#include "annotations/text_drop_input.h"
#include "annotations/tool_windows.h"
#include "app/frame_drags.h"
#include "app/frame_fixture.h"
#include "app/main_frame.h"
#include "document/app_state.h"
#include "document/page_rotations.h"
#include "fpdf_annot.h"
#include "support/pdf_fixtures.h"
#include "support/test_canvas.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"

namespace app_input_test {
namespace {

// Sends mouse and key messages to the frame and checks what they do to the globals g_app and
// g_textDropPreview, which the helpers also write to directly. A test opens a document with
// OpenBound, shows the stamp panel or the Add Text window, and then gets its items from AddPending
// or from a click. Positions are chosen in page points and pass through ClientOf, because messages
// carry client pixels. What is painted is checked by comparing pictures of pane 0. The globals
// outlive a test, so they are reset both before and after it.
constexpr double kPi = 3.14159265358979323846;

class FramePlacedItems : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ResetItems();
  }
  // The Add Text window and the read-only flag are global as well and would carry over into the
  // next test. Both are put back before the base class tears down.
  void TearDown() override {
    if (g_addTextDialog.window) DestroyWindow(g_addTextDialog.window);
    g_readOnlyViewer = false;
    ResetItems();
    FrameTest::TearDown();
  }
  // Assigning new values brings back the default of each field, such as page -1 in the selection.
  // The document pointer goes with the items, as it tells which document they belong to.
  static void ResetItems() {
    g_app.placedItems.clear();
    g_app.placedItemsDocument = nullptr;
    g_app.selectedItem = SelectedItem();
    g_app.itemDrag = PlacedItemDrag();
    g_textDropPreview = TextDropPreview();
    g_pendingTextDropText.clear();
  }

  // Opens a document in Single Page and gives the placed items to it.
  void OpenBound(const std::string& pdf) {
    // The PDF is built in memory as a string and written to disk, because Open takes a path.
    ASSERT_TRUE(Open(WriteTextFile(L"items.pdf", pdf)));
    ASSERT_NE(g_app.panes[0].pdfPage, nullptr);
    g_app.placedItemsDocument = g_app.document;
  }
  void OpenBound(int pages = 2) { OpenBound(fixtures::NumberedPagesPdf(pages)); }

  void ShowStampPanel() {
    // The call toggles, so without this check a panel that is already shown would be hidden.
    if (!g_app.stampPanelVisible) ToggleStampPanel();
    Pump();
  }

  void OpenAddText(const wchar_t* text) {
    ShowAddTextDialog();
    ASSERT_NE(g_addTextDialog.window, nullptr);
    SetWindowTextW(g_addTextDialog.textEdit, text);
    ReadTextDropText();
    Pump();
  }

  // The pane's top left corner is added because PagePointToPane gives pixels relative to the pane.
  // Rounding to whole pixels can shift the point by part of a pixel, so the result does not
  // convert back to exactly px, py.
  static POINT ClientOf(double px, double py) {
    RECT rect;
    GetPaneRect(&rect, 0);
    double x, y;
    PagePointToPane(0, px, py, &x, &y);
    return POINT{static_cast<LONG>(std::lround(x + rect.left)),
                 static_cast<LONG>(std::lround(y + rect.top))};
  }
  // x and y are the left and lower edge of the box in page points, so half the width and half the
  // height lead to its middle.
  static POINT CentreOf(const PlacedItem& item) {
    return ClientOf(item.x + item.width / 2, item.y + item.height / 2);
  }

  // A pending item on page with a picture of its own.
  static PlacedItem& AddPending(int page, double x, double y, double w, double h) {
    PlacedItem item;
    item.kind = PlacedItemStamp;
    item.libraryIndex = -1;
    item.x = x;
    item.y = y;
    item.width = w;
    item.height = h;
    item.image = std::make_shared<Gdiplus::Bitmap>(16, 8, PixelFormat32bppARGB);
    Gdiplus::Graphics(item.image.get()).Clear(Gdiplus::Color(255, 200, 0, 200));
    g_app.placedItems[page].push_back(item);
    // The reference points into the page's vector, so it holds until another item is added to that
    // page or one is removed. Callers use it at once, for instance to set annotIndex and make the
    // item a stored one.
    return g_app.placedItems[page].back();
  }
  // A selection is recorded twice, in the item's own flag and as page and index in g_app, and the
  // two have to agree. The old selection is cleared first so that its flag does not stay set. The
  // index must exist on that page.
  static void Select(int page, int index) {
    DeselectPlacedItem();
    g_app.placedItems[page][index].selected = true;
    g_app.selectedItem = SelectedItem{page, index};
  }

  // Pixels of pane 0 as PaintPane draws them.
  std::unique_ptr<brimvale_test::Canvas> PaintPaneZero() {
    // The canvas covers the whole client area and not just the pane, so its pixels have the same
    // coordinates as mouse messages and item bounds.
    const RECT client = Client();
    auto canvas = std::make_unique<brimvale_test::Canvas>(client.right, client.bottom);
    RECT rect;
    GetPaneRect(&rect, 0);
    PaintPane(canvas->dc(), 0, rect);
    return canvas;
  }
  // The right and bottom edges of r are not counted. Callers ask for more than 20 differing pixels
  // instead of an exact number, so the result does not hang on how the glyphs are smoothed.
  static int CountDifferent(const brimvale_test::Canvas& a, const brimvale_test::Canvas& b,
                            const RECT& r) {
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) count += a.At(x, y) != b.At(x, y);
    return count;
  }
  // The release comes without a press before it, which is enough to turn the preview.
  void RightButtonUp(POINT p) {
    SendMessageW(frame(), WM_RBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    Pump();
  }
  void Hover(POINT p) {
    SendMessageW(frame(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    Pump();
  }
};

TEST_F(FramePlacedItems, AClickWithAddTextOpenDropsTheTextOnThePage) {
  OpenBound();
  OpenAddText(L"Brimvale");
  RECT rect;
  GetPaneRect(&rect, 0);
  // Taken before the click, as the picture to compare the painted drop with.
  const auto before = PaintPaneZero();
  const POINT click = ClientOf(200, 500);
  Press(click.x, click.y);
  Release(click.x, click.y);
  ASSERT_EQ(g_app.placedItems[0].size(), 1u);
  const PlacedItem& drop = g_app.placedItems[0][0];
  EXPECT_EQ(drop.kind, PlacedItemTextDrop);
  EXPECT_EQ(drop.text, L"Brimvale");
  EXPECT_EQ(drop.angle, 0);
  // The baseline starts at the click: the box's left edge is there.
  double px, py;
  // The pixel is converted back instead of using 200, 500, because ClientOf rounded it and the
  // tolerance of 1e-9 would show the difference.
  ASSERT_TRUE(ClientPointToPage(0, click, &px, &py));
  EXPECT_NEAR(drop.x, px, 1e-9);
  // The box reaches below the baseline for descenders and above it for the letters, so the click's
  // height lies strictly inside.
  EXPECT_LT(drop.y, py);
  EXPECT_GT(drop.y + drop.height, py);
  EXPECT_FALSE(g_app.selection.active) << "the click selected no text";

  const auto after = PaintPaneZero();
  const RECT drawn = GetPlacedItemScreenBounds(0, drop);
  EXPECT_GT(CountDifferent(*before, *after, drawn), 20) << "the text drop is painted";
}

TEST_F(FramePlacedItems, ARightButtonReleaseTurnsThePreviewAndTheNextDrop) {
  // A page of /Rotate 90: a drop without extra turns stands upright on
  // screen (angle -pi/2), one turned once more lies turned a quarter
  // clockwise (angle 0).
  OpenBound(fixtures::RotatedPagePdf());
  ASSERT_EQ(GetTotalPageRotation(0), 1);
  OpenAddText(L"Turn");
  const POINT p = ClientOf(300, 400);
  Press(p.x, p.y);
  Release(p.x, p.y);
  RightButtonUp(p);
  EXPECT_EQ(g_textDropPreview.extraQuarterTurns, 1);
  Press(p.x, p.y);
  Release(p.x, p.y);
  ASSERT_EQ(g_app.placedItems[0].size(), 2u);
  // The extra turn applies to later drops and leaves the first one as it was. With a page rotation
  // of 1, the angles are (0 - 1) * pi/2 = -pi/2 and (1 - 1) * pi/2 = 0.
  EXPECT_NEAR(g_app.placedItems[0][0].angle, -kPi / 2, 1e-12);
  EXPECT_NEAR(g_app.placedItems[0][1].angle, 0, 1e-12);
  // One extra turn is already set, so three more make 4, which wraps to 0.
  for (int i = 0; i < 3; ++i) RightButtonUp(p);
  EXPECT_EQ(g_textDropPreview.extraQuarterTurns, 0) << "four turns come round";
  // With Shift the release goes on to the page menu.
  EXPECT_FALSE(OnTextDropRightButtonUp(p.x, p.y, true));
  EXPECT_EQ(g_textDropPreview.extraQuarterTurns, 0);
}

TEST_F(FramePlacedItems, ThePreviewAndTheCrossFollowThePointerOverThePage) {
  OpenBound();
  const POINT over = ClientOf(200, 500);
  EXPECT_NE(ChooseFrameCursor(over, false), IDC_CROSS) << "no cross without Add Text";
  OpenAddText(L"Preview");
  EXPECT_EQ(ChooseFrameCursor(over, false), IDC_CROSS);
  EXPECT_NE(ChooseFrameCursor(over, true), IDC_CROSS) << "Shift shows the pan cursor";

  // Add Text is open by now but the pointer has not moved yet, so this picture lacks just the
  // preview.
  const auto plain = PaintPaneZero();
  Hover(over);
  EXPECT_TRUE(g_textDropPreview.shown);
  EXPECT_EQ(g_textDropPreview.position.x, over.x);
  EXPECT_EQ(g_textDropPreview.position.y, over.y);
  const auto previewed = PaintPaneZero();
  // The area reaches 60 pixels above the pointer and 20 below it, because the text stands on a
  // baseline at the pointer and runs to the right.
  const RECT around = {over.x - 10, over.y - 60, over.x + 200, over.y + 20};
  EXPECT_GT(CountDifferent(*plain, *previewed, around), 20) << "the preview is painted";

  RECT rect;
  GetPaneRect(&rect, 0);
  Hover(POINT{over.x, rect.bottom + 1});
  EXPECT_FALSE(g_textDropPreview.shown) << "off the pane the preview hides";
  // The preview has to be visible again here, or the check after closing the window would pass
  // without the window having hidden it.
  Hover(over);
  EXPECT_TRUE(g_textDropPreview.shown);
  DestroyWindow(g_addTextDialog.window);
  Pump();
  EXPECT_FALSE(g_textDropPreview.shown) << "closing Add Text hides it";
  EXPECT_NE(ChooseFrameCursor(over, false), IDC_CROSS);
}

TEST_F(FramePlacedItems, ShiftRepaintsAShownPreview) {
  OpenBound();
  OpenAddText(L"Shift");
  Hover(ClientOf(200, 500));
  ASSERT_TRUE(g_textDropPreview.shown);
  for (const bool down : {true, false}) {
    SCOPED_TRACE(down ? "Shift down" : "Shift up");
    // Empties the update region, so that whatever is in it later comes from the Shift message.
    ValidateRect(frame(), nullptr);
    if (down) {
      // The key state has to show Shift as down while the message is handled. The hold ends with
      // this branch, so the second round sees the key up.
      HeldKeys shift({VK_SHIFT});
      SendMessageW(frame(), WM_KEYDOWN, VK_SHIFT, 1);
    } else {
      // The lParam of a real key release: repeat count 1, with bits 30 and 31 set for a key that
      // was down and is now going up.
      SendMessageW(frame(), WM_KEYUP, VK_SHIFT, 0xC0000001);
    }
    // The region is read without a Pump in between, since handling WM_PAINT would empty it again.
    RECT update = {};
    EXPECT_TRUE(GetUpdateRect(frame(), &update, FALSE)) << "the preview is painted anew";
  }
}

TEST_F(FramePlacedItems, LinksAreNotFollowedWhileAddTextIsOpen) {
  OpenBound(fixtures::LinksPdf());
  const fixtures::PdfBox& box = fixtures::kGoToLinkBox;
  const POINT link = ClientOf((box.left + box.right) / 2, (box.bottom + box.top) / 2);
  OpenAddText(L"");  // no text: the click is not a drop
  Press(link.x, link.y);
  Release(link.x, link.y);
  EXPECT_EQ(g_app.panes[0].currentPage, 0);
  EXPECT_TRUE(g_app.placedItems[0].empty());
  // The same click is repeated with the window closed. It proves that the point does lie on the
  // link, so the first click was held back and did not simply miss.
  DestroyWindow(g_addTextDialog.window);
  Pump();
  Press(link.x, link.y);
  Release(link.x, link.y);
  EXPECT_EQ(g_app.panes[0].currentPage, 1) << "without Add Text the link is followed";
}

TEST_F(FramePlacedItems, APressSelectsAnItemAndADragMovesIt) {
  OpenBound();
  ShowStampPanel();
  AddPending(0, 100, 400, 80, 40);
  AddPending(0, 300, 400, 80, 40);
  const double zoom = g_app.panes[0].zoom;
  const POINT start = CentreOf(g_app.placedItems[0][0]);
  Press(start.x, start.y);
  EXPECT_TRUE(g_app.placedItems[0][0].selected);
  EXPECT_EQ(g_app.selectedItem.index, 0);
  EXPECT_TRUE(g_app.itemDrag.moving);
  // The capture keeps mouse messages coming to the frame when the pointer leaves it during the
  // drag.
  EXPECT_EQ(GetCapture(), frame());
  MoveTo(start.x + 30, start.y - 20);
  Release(start.x + 30, start.y - 20);
  const PlacedItem& moved = g_app.placedItems[0][0];
  // Pixels become points by dividing by the zoom, and client y grows downwards while page y grows
  // upwards, so 20 pixels up raise y. At a zoom of 2, the item would go from 100, 400 to 115, 410.
  EXPECT_NEAR(moved.x, 100 + 30 / zoom, 1e-3);
  EXPECT_NEAR(moved.y, 400 + 20 / zoom, 1e-3);
  EXPECT_EQ(moved.width, 80);
  EXPECT_FALSE(g_app.itemDrag.moving);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(g_app.selection.active) << "the press started no text selection";

  // The other item's body takes the selection; a press beside both drops it.
  const POINT other = CentreOf(g_app.placedItems[0][1]);
  Press(other.x, other.y);
  Release(other.x, other.y);
  EXPECT_FALSE(g_app.placedItems[0][0].selected);
  EXPECT_TRUE(g_app.placedItems[0][1].selected);
  // Both items lie near y 400 to 440, far above this point, so the press hits neither.
  const POINT beside = ClientOf(250, 100);
  Press(beside.x, beside.y);
  Release(beside.x, beside.y);
  EXPECT_FALSE(g_app.placedItems[0][1].selected);
  EXPECT_EQ(g_app.selectedItem.page, -1);
}

TEST_F(FramePlacedItems, AStoredItemThatCannotBeDetachedDoesNotMove) {
  OpenBound();
  ShowStampPanel();
  // Stored, but its annotation is not there: its picture cannot be had.
  PlacedItem& stored = AddPending(0, 100, 400, 80, 40);
  stored.annotIndex = 5;
  stored.image = nullptr;
  const POINT start = CentreOf(stored);
  // The body moves an item and a handle resizes it; both ways have to leave this item as it is.
  for (const char* grip : {"body", "handle"}) {
    SCOPED_TRACE(grip);
    POINT from = start;
    if (std::string(grip) == "handle") {
      // Handles belong to the selected item, so the selection is set before one is grabbed.
      Select(0, 0);
      from = GetPlacedItemHandlePoint(0, g_app.placedItems[0][0], 3);
    }
    Press(from.x, from.y);
    // The press does start a drag. The unchanged values below therefore come from the move being
    // refused, not from a press that missed.
    ASSERT_TRUE(IsPlacedItemDragActive());
    MoveTo(from.x + 30, from.y - 20);
    Release(from.x + 30, from.y - 20);
    const PlacedItem& item = g_app.placedItems[0][0];
    EXPECT_EQ(item.x, 100);
    EXPECT_EQ(item.y, 400);
    EXPECT_EQ(item.width, 80);
    EXPECT_EQ(item.annotIndex, 5);
  }
  EXPECT_FALSE(g_app.modified);
}

TEST_F(FramePlacedItems, HandlesResizeAndTurnTheSelectedItem) {
  OpenBound();
  ShowStampPanel();
  AddPending(0, 100, 400, 80, 40);
  Select(0, 0);
  const double zoom = g_app.panes[0].zoom;
  // The right-middle handle 30 pixels right: 30 / zoom points wider, the
  // left edge stays.
  POINT handle = GetPlacedItemHandlePoint(0, g_app.placedItems[0][0], 3);
  // LoadCursorW returns a shared handle for a system cursor, so comparing handles is enough.
  EXPECT_EQ(ChoosePlacedItemCursor(handle), LoadCursorW(nullptr, IDC_SIZEWE));
  Press(handle.x, handle.y);
  EXPECT_EQ(g_app.itemDrag.resizeHandle, 3);
  MoveTo(handle.x + 30, handle.y);
  Release(handle.x + 30, handle.y);
  PlacedItem& item = g_app.placedItems[0][0];
  // At a zoom of 1.5, for instance, 30 pixels are 20 points and the width becomes 100.
  EXPECT_NEAR(item.width, 80 + 30 / zoom, 1e-3);
  EXPECT_NEAR(item.x, 100, 1e-3);
  EXPECT_NEAR(item.height, 40, 1e-9);
  EXPECT_EQ(g_app.itemDrag.resizeHandle, -1);

  // The rotate handle carried round the centre by a quarter turn.
  handle = GetPlacedItemHandlePoint(0, item, 0);
  EXPECT_EQ(ChoosePlacedItemCursor(handle), CreateRotateCursor());
  const RECT bounds = GetPlacedItemScreenBounds(0, item);
  const double cx = (bounds.left + bounds.right) / 2.0;
  const double cy = (bounds.top + bounds.bottom) / 2.0;
  Press(handle.x, handle.y);
  EXPECT_TRUE(g_app.itemDrag.rotating);
  const double dx = handle.x - cx;
  const double dy = handle.y - cy;
  // With y growing downwards, turning (dx, dy) into (-dy, dx) is a quarter turn clockwise. A
  // handle 50 pixels above the centre, at (0, -50), goes to (50, 0), right of it.
  const POINT turned = {static_cast<LONG>(std::lround(cx - dy)),
                        static_cast<LONG>(std::lround(cy + dx))};
  MoveTo(turned.x, turned.y);
  Release(turned.x, turned.y);
  // The pointer sits on whole pixels, so the angle is not exact; 0.05 radians allow for about 3
  // degrees.
  EXPECT_NEAR(item.angle, kPi / 2, 0.05);
  EXPECT_FALSE(g_app.itemDrag.rotating);
  EXPECT_EQ(ChoosePlacedItemCursor(CentreOf(item)), LoadCursorW(nullptr, IDC_SIZEALL));
}

TEST_F(FramePlacedItems, DeleteRemovesTheSelectedItemOfTheShownPageOnly) {
  OpenBound();
  ShowStampPanel();
  AddPending(0, 100, 400, 80, 40);
  AddPending(1, 100, 400, 80, 40);
  // Selected on page 2 while page 1 shows: Delete leaves it.
  Select(1, 0);
  KeyDown(VK_DELETE);
  EXPECT_EQ(g_app.placedItems[1].size(), 1u);
  Select(0, 0);
  KeyDown(VK_DELETE);
  EXPECT_TRUE(g_app.placedItems[0].empty());
  EXPECT_EQ(g_app.selectedItem.page, -1);

  // A page change clears the selection.
  AddPending(0, 100, 400, 80, 40);
  Select(0, 0);
  // VK_NEXT is Page Down, which brings up the page with index 1.
  KeyDown(VK_NEXT);
  ASSERT_EQ(g_app.panes[0].currentPage, 1);
  EXPECT_EQ(g_app.selectedItem.page, -1);
  EXPECT_FALSE(g_app.placedItems[0][0].selected);
}

TEST_F(FramePlacedItems, DeletingAStoredItemRemovesItsAnnotationAndLowersTheOnesAbove) {
  OpenBound();
  ShowStampPanel();
  {
    // This page handle is the block's own and is closed before Delete is pressed; the pane keeps
    // its own.
    FPDF_PAGE page = FPDF_LoadPage(g_app.document, 0);
    ASSERT_NE(page, nullptr);
    for (int i = 0; i < 2; ++i) {
      FPDF_ANNOTATION annotation = FPDFPage_CreateAnnot(page, FPDF_ANNOT_STAMP);
      ASSERT_NE(annotation, nullptr);
      // Closing the handle leaves the annotation on the page.
      FPDFPage_CloseAnnot(annotation);
    }
    FPDF_ClosePage(page);
  }
  // The items stand at x 100 and 300 and take the annotation indices 0 and 1, in the order in
  // which the annotations were made.
  for (int i = 0; i < 2; ++i) AddPending(0, 100 + 200 * i, 400, 80, 40).annotIndex = i;
  Select(0, 0);
  KeyDown(VK_DELETE);
  ASSERT_EQ(g_app.placedItems[0].size(), 1u);
  // With annotation 0 gone, the one at index 1 moves down to 0. The remaining item has to follow,
  // or it would point past the end of the list.
  EXPECT_EQ(g_app.placedItems[0][0].annotIndex, 0);
  EXPECT_EQ(FPDFPage_GetAnnotCount(g_app.panes[0].pdfPage), 1);
  EXPECT_TRUE(g_app.modified);
  EXPECT_NE(g_app.panes[0].bitmap, nullptr);
}

TEST_F(FramePlacedItems, ALostCaptureOrANewPressEndsADrag) {
  OpenBound();
  ShowStampPanel();
  AddPending(0, 100, 400, 80, 40);
  const POINT start = CentreOf(g_app.placedItems[0][0]);
  Press(start.x, start.y);
  ASSERT_TRUE(g_app.itemDrag.moving);
  // The frame is told of the lost capture by WM_CAPTURECHANGED and gets no button release, so the
  // drag has to end on that message.
  ReleaseCapture();
  Pump();
  EXPECT_FALSE(IsPlacedItemDragActive());
  MoveTo(start.x + 40, start.y);
  EXPECT_NEAR(g_app.placedItems[0][0].x, 100, 1e-9) << "the ended drag moves nothing";

  // A drag whose release never came: the next press starts afresh.
  g_app.itemDrag.resizeHandle = 4;
  const POINT beside = ClientOf(400, 100);
  Press(beside.x, beside.y);
  EXPECT_FALSE(IsPlacedItemDragActive());
  Release(beside.x, beside.y);
  MoveTo(beside.x + 40, beside.y);
  // The drag left over was a resize, so the width is what a later move would have changed.
  EXPECT_NEAR(g_app.placedItems[0][0].width, 80, 1e-9);
}

TEST_F(FramePlacedItems, NothingRunsInAReadOnlyViewer) {
  OpenBound();
  ShowStampPanel();
  OpenAddText(L"Viewer");
  AddPending(0, 100, 400, 80, 40);
  // Set once the window and the item are in place, so that the flag is what stops the actions
  // below and not a missing window or item.
  g_readOnlyViewer = true;
  const POINT onItem = CentreOf(g_app.placedItems[0][0]);
  const POINT empty = ClientOf(300, 600);
  Press(empty.x, empty.y);
  Release(empty.x, empty.y);
  // The one item is the one added above.
  EXPECT_EQ(g_app.placedItems[0].size(), 1u) << "no text dropped";
  Hover(empty);
  EXPECT_FALSE(g_textDropPreview.shown);
  EXPECT_FALSE(OnTextDropRightButtonUp(empty.x, empty.y, false));
  EXPECT_NE(ChooseFrameCursor(empty, false), IDC_CROSS);
  Press(onItem.x, onItem.y);
  Release(onItem.x, onItem.y);
  EXPECT_FALSE(g_app.placedItems[0][0].selected) << "no item selected";
  // The selection is made directly, since a press no longer makes one. The cursor, the drag and
  // Delete are then tried on an item they would otherwise act on.
  Select(0, 0);
  EXPECT_EQ(ChoosePlacedItemCursor(onItem), nullptr);
  Press(onItem.x, onItem.y);
  EXPECT_FALSE(IsPlacedItemDragActive());
  Release(onItem.x, onItem.y);
  KeyDown(VK_DELETE);
  EXPECT_EQ(g_app.placedItems[0].size(), 1u) << "Delete removes nothing";
}

}  // namespace
}  // namespace app_input_test
