// Placing stamps and text drops and the maths behind them: where a text
// drop's box goes for its baseline to start on the click, handle points and
// screen bounds of turned boxes, the page clamp, resize and rotate drags,
// the resize cursor at its boundary angles, and the drawing of pending
// items and of the text-drop preview.
#include <windows.h>

#include <objidl.h>
#include <psapi.h>

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "annotations/placed_item_editing.h"
#include "annotations/placing.h"
#include "annotations/stamp_library.h"
#include "annotations/text_drop_fonts.h"
#include "document/app_state.h"
#include "fpdf_annot.h"
#include "support/pdf_fixtures.h"
#include "support/test_canvas.h"
#include "view/pane_view.h"
#include "view/view_test_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class GdiplusEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
  }
  void TearDown() override { Gdiplus::GdiplusShutdown(token_); }

 private:
  ULONG_PTR token_ = 0;
};
::testing::Environment* const g_gdiplus =
    ::testing::AddGlobalTestEnvironment(new GdiplusEnvironment);

// Where the baseline of a W x H box at (x, y) turned by theta starts: the
// box's left edge, lift above its bottom edge, turned with the box.
PagePoint BaselineStart(double x, double y, double w, double h, double lift, double theta) {
  const double cx = x + w / 2;
  const double cy = y + h / 2;
  const double u = -w / 2;
  const double v = lift - h / 2;
  return PagePoint{cx + u * std::cos(theta) + v * std::sin(theta),
                   cy - u * std::sin(theta) + v * std::cos(theta)};
}

PlacedItem Box(double x, double y, double w, double h, double angle = 0) {
  PlacedItem item;
  item.x = x;
  item.y = y;
  item.width = w;
  item.height = h;
  item.angle = angle;
  return item;
}

std::shared_ptr<Gdiplus::Bitmap> SolidImage(int width, int height, Gdiplus::ARGB argb) {
  auto image = std::make_shared<Gdiplus::Bitmap>(width, height, PixelFormat32bppARGB);
  Gdiplus::Graphics graphics(image.get());
  graphics.Clear(Gdiplus::Color(argb));
  return image;
}

TEST(PlacingMaths, TextDropBaselineStartsOnTheClick) {
  // The worked example: a 40 x 12 box with an ascent of 8.6 points.
  const PagePoint example = GetTextDropBoxOrigin(100, 700, 40, 12, 3.4, 0);
  EXPECT_NEAR(example.x, 100, 1e-9);
  EXPECT_NEAR(example.y, 696.6, 1e-9);
  const double thetas[] = {0, -kPi / 2, -kPi, -3 * kPi / 2, 0.3};
  for (double theta : thetas) {
    SCOPED_TRACE(theta);
    const PagePoint origin = GetTextDropBoxOrigin(250, 400, 60, 15, 4, theta);
    const PagePoint start = BaselineStart(origin.x, origin.y, 60, 15, 4, theta);
    EXPECT_NEAR(start.x, 250, 1e-9);
    EXPECT_NEAR(start.y, 400, 1e-9);
  }
}

TEST(PlacingMaths, HandlesOfATurnedBox) {
  struct Case {
    double angle;
    int handle;
    double x, y;
  };
  // A 100 x 50 box at (0, 0), unturned and turned a quarter clockwise
  // about its centre (50, 25).
  const Case cases[] = {
      {0, 0, 0, 50},         {0, 3, 100, 25},      {0, 4, 100, 0},        {0, 7, 0, 25},
      {kPi / 2, 0, 75, 75},  {kPi / 2, 1, 75, 25}, {kPi / 2, 2, 75, -25}, {kPi / 2, 3, 50, -25},
      {kPi / 2, 4, 25, -25}, {kPi / 2, 5, 25, 25}, {kPi / 2, 6, 25, 75},  {kPi / 2, 7, 50, 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << c.angle << " handle " << c.handle);
    const PagePoint p = GetPlacedItemHandlePagePoint(Box(0, 0, 100, 50, c.angle), c.handle);
    EXPECT_NEAR(p.x, c.x, 1e-9);
    EXPECT_NEAR(p.y, c.y, 1e-9);
  }
}

TEST(PlacingMaths, ClampHoldsTheCentreInThePageBox) {
  struct Case {
    double cx, cy, left, bottom, width, height, wantX, wantY;
  };
  const Case cases[] = {
      {100, 150, 0, 0, 200, 300, 100, 150},      // inside: stays
      {250, 150, 0, 0, 200, 300, 200, 150},      // right of the page
      {-5, 400, 0, 0, 200, 300, 0, 300},         // left of and above the page
      {650, 900, 100, 200, 612, 792, 650, 900},  // inside a box whose corner is not 0,0
      {50, 100, 100, 200, 612, 792, 100, 200},   // below that corner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cx << "," << c.cy);
    PlacedItem item = Box(c.cx - 20, c.cy - 10, 40, 20, 0.5);
    ClampPlacedItemCentre(item, c.left, c.bottom, c.width, c.height);
    EXPECT_NEAR(item.x + 20, c.wantX, 1e-9);
    EXPECT_NEAR(item.y + 10, c.wantY, 1e-9);
    EXPECT_EQ(item.width, 40);
    EXPECT_EQ(item.angle, 0.5);
  }
}

TEST(PlacedItemEditingMaths, ResizeMovesTheCentreByHalfTheTravel) {
  struct Case {
    int handle;
    double alongWidth, alongHeight;
    HandleResize want;
  };
  // Half sizes 50 x 25, minimum half side 2.5.
  const Case cases[] = {
      {3, 30, 0, {65, 25, 15, 0}},     // right edge 30 px right
      {7, 200, 0, {2.5, 25, 100, 0}},  // left edge dragged past the right one
      {7, -20, 0, {60, 25, -10, 0}},   // left edge 20 px left
      {5, 0, 40, {50, 45, 0, 20}},     // bottom edge down
      {1, 0, -20, {50, 35, 0, -10}},   // top edge up
      {4, 10, 10, {55, 30, 5, 5}},     // bottom-right corner
      {2, 10, 10, {55, 20, 5, 5}},     // top-right corner
      {6, 10, 10, {45, 30, 5, 5}},     // bottom-left corner
      {1, 0, 100, {50, 2.5, 0, 50}},   // top edge past the bottom one
      {0, 30, 30, {50, 25, 0, 0}},     // the rotate handle resizes nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "handle " << c.handle << " by " << c.alongWidth << "," << c.alongHeight);
    const HandleResize r = ComputeHandleResize(c.handle, 50, 25, c.alongWidth, c.alongHeight, 2.5);
    EXPECT_DOUBLE_EQ(r.halfWidth, c.want.halfWidth);
    EXPECT_DOUBLE_EQ(r.halfHeight, c.want.halfHeight);
    EXPECT_DOUBLE_EQ(r.shiftU, c.want.shiftU);
    EXPECT_DOUBLE_EQ(r.shiftV, c.want.shiftV);
  }
}

TEST(PlacedItemEditingMaths, RotationFollowsThePointerAboutTheCentre) {
  // Grabbed straight right of the centre at angle 0.2, dragged straight
  // below it: a quarter turn clockwise on screen.
  const double start = std::atan2(0.0, 40.0);
  EXPECT_NEAR(ComputeRotateDragAngle(100, 140, 100, 100, start, 0.2), 0.2 + kPi / 2, 1e-12);
  EXPECT_NEAR(ComputeRotateDragAngle(140, 100, 100, 100, start, 0.2), 0.2, 1e-12);
  EXPECT_NEAR(ComputeRotateDragAngle(60, 99.999999, 100, 100, start, 0), -kPi, 1e-6);
}

TEST(PlacedItemEditingMaths, ResizeCursorAtBoundaryAngles) {
  struct Case {
    int rotation;
    double degrees;  // the item's angle
    int handle;
    int want;  // 0 west-east, 1 northwest-southeast, 2 north-south, 3 northeast-southwest
  };
  const Case cases[] = {
      {0, 0, 3, 0},     {0, 0, 4, 1},      {0, 0, 5, 2},    {0, 0, 2, 3},      {0, 0, 1, 2},
      {0, 0, 6, 3},     {0, 0, 7, 0},      {1, 0, 3, 2},    {1, 0, 4, 3},      {3, 0, 2, 1},
      {0, 22.5, 3, 1},  {0, 22.49, 3, 0},  {0, 67.5, 3, 2}, {0, 157.5, 3, 0},  {0, 157.49, 3, 3},
      {0, -22.5, 3, 0}, {0, -22.51, 3, 3}, {2, -90, 5, 0},  {0, 179.99, 7, 0}, {0, 360, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "rotation " << c.rotation << " angle " << c.degrees << " handle " << c.handle);
    EXPECT_EQ(ChooseResizeCursorIndex(c.rotation, c.degrees * kPi / 180, c.handle), c.want);
  }
}

class PlacingInPane : public view_test::PaneGeometry {
 protected:
  void SetUp() override {
    PaneGeometry::SetUp();
    OpenBlank(2, 200, 300);
    g_app.placedItemsDocument = g_app.document;
    PaneState& pane = g_app.panes[0];
    pane.zoom = 2.0f;
    pane.panX = 10.0f;
    pane.panY = 20.0f;
  }
  void TearDown() override {
    g_app.placedItems.clear();
    GetStampLibrary().clear();
    PaneGeometry::TearDown();
  }
  static std::vector<PlacedItem>& Items(int page = 0) { return g_app.placedItems[page]; }
};

TEST_F(PlacingInPane, ScreenBoundsAndHandlesFollowZoomPanAndRotation) {
  const PlacedItem item = Box(50, 100, 40, 20);
  // Page top-left (50, 120) lies at (10 + 2 * 50, 20 + 2 * (300 - 120)).
  RECT bounds = GetPlacedItemScreenBounds(0, item);
  EXPECT_EQ(bounds.left, 110);
  EXPECT_EQ(bounds.top, 380);
  EXPECT_EQ(bounds.right, 190);
  EXPECT_EQ(bounds.bottom, 420);
  POINT handle = GetPlacedItemHandlePoint(0, item, 0);
  EXPECT_EQ(handle.x, 110);
  EXPECT_EQ(handle.y, 380);
  handle = GetPlacedItemHandlePoint(0, item, 4);
  EXPECT_EQ(handle.x, 190);
  EXPECT_EQ(handle.y, 420);

  // Half pixels: handles round away from zero, bounds floor and ceil.
  g_app.panes[0].panX = 10.5f;
  handle = GetPlacedItemHandlePoint(0, item, 0);
  EXPECT_EQ(handle.x, 111);
  bounds = GetPlacedItemScreenBounds(0, item);
  EXPECT_EQ(bounds.left, 110);
  EXPECT_EQ(bounds.right, 191);

  // A quarter turn of the view: the item's top-left corner is shown at the
  // top right.
  g_app.panes[0].panX = 10.0f;
  g_app.panes[0].viewRotation = 1;
  bounds = GetPlacedItemScreenBounds(0, item);
  EXPECT_EQ(bounds.left, 210);
  EXPECT_EQ(bounds.top, 120);
  EXPECT_EQ(bounds.right, 250);
  EXPECT_EQ(bounds.bottom, 200);
  handle = GetPlacedItemHandlePoint(0, item, 0);
  EXPECT_EQ(handle.x, 250);
  EXPECT_EQ(handle.y, 120);
}

TEST_F(PlacingInPane, ClampUsesTheBoxAndRotationThePageHas) {
  struct Case {
    const char* what;
    std::string pdf;
    double cx, cy, wantX, wantY;
  };
  const Case cases[] = {
      {"offset box, inside", fixtures::OffsetMediaBoxPdf(), 650, 900, 650, 900},
      {"offset box, below its corner", fixtures::OffsetMediaBoxPdf(), 50, 100, 100, 200},
      // /Rotate 90: the engine reports 792 x 612, the unrotated page is 612 wide.
      {"rotated page", fixtures::RotatedPagePdf(), 700, 100, 612, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    brimvale_test::UniqueDocument document = LoadFromBytes(c.pdf);
    ASSERT_NE(document, nullptr);
    brimvale_test::UniquePage page(FPDF_LoadPage(document.get(), 0));
    ASSERT_NE(page, nullptr);
    PlacedItem item = Box(c.cx - 20, c.cy - 10, 40, 20);
    ClampPlacedItemToPage(item, page.get());
    EXPECT_NEAR(item.x + 20, c.wantX, 1e-3);
    EXPECT_NEAR(item.y + 10, c.wantY, 1e-3);
  }
  PlacedItem item = Box(900, 900, 40, 20);
  ClampPlacedItemToPage(item, nullptr);
  EXPECT_EQ(item.x, 900);
}

// Its baseline starts on the point as the writer places it: by the ascent
// of the face the text is drawn in, which for characters the row's face
// lacks is another face's.
TEST_F(PlacingInPane, ATextDropStartsItsBaselineOnThePoint) {
  for (const std::wstring text : {L"Brimvale", L"\u65e5\u672c\u8a9e\u306e\u30e1\u30e2"})
    for (int turns : {0, 1, 2, 3}) {
      SCOPED_TRACE(turns);
      g_app.placedItems.clear();
      PlaceTextDropAtPoint(1, 100, 200, text, 12, 2, 3, turns);
      ASSERT_EQ(Items(1).size(), 1u);
      const PlacedItem& item = Items(1)[0];
      EXPECT_EQ(item.kind, PlacedItemTextDrop);
      EXPECT_EQ(item.text, text);
      EXPECT_EQ(item.fontSize, 12);
      EXPECT_EQ(item.fontIndex, 2);
      EXPECT_EQ(item.colorIndex, 3);
      EXPECT_FALSE(item.selected);
      EXPECT_EQ(item.annotIndex, -1);
      EXPECT_NEAR(item.angle, turns * -kPi / 2, 1e-12);
      int w = 0, h = 0;
      MeasureTextDrop(text, 48, 2, w, h);
      EXPECT_DOUBLE_EQ(item.width, w / 4.0);
      EXPECT_DOUBLE_EQ(item.height, h / 4.0);
      ASSERT_NE(item.image, nullptr);
      EXPECT_EQ(static_cast<int>(item.image->GetWidth()), w);
      EXPECT_EQ(static_cast<int>(item.image->GetHeight()), h);
      const double lift = std::max(0.0, item.height - GetTextDropFontAscent(2, 12, text));
      const PagePoint start =
          BaselineStart(item.x, item.y, item.width, item.height, lift, item.angle);
      EXPECT_NEAR(start.x, 100, 1e-9);
      EXPECT_NEAR(start.y, 200, 1e-9);
    }
  EXPECT_EQ(g_app.selectedItem.page, -1) << "placing a text drop selects nothing";
}

TEST_F(PlacingInPane, ATextDropFallsBackToValidRowsAndSizes) {
  PlaceTextDropAtPoint(0, 100, 200, L"a", 200, 9, -1, 0);
  PlaceTextDropAtPoint(0, 100, 200, L"a", -5, -1, 8, 0);
  ASSERT_EQ(Items().size(), 2u);
  EXPECT_EQ(Items()[0].fontSize, 96);
  EXPECT_EQ(Items()[0].fontIndex, 0);
  EXPECT_EQ(Items()[0].colorIndex, 0);
  EXPECT_EQ(Items()[1].fontSize, 4);
  EXPECT_EQ(Items()[1].colorIndex, 0);

  PlaceTextDropAtPoint(0, 100, 200, L"", 12, 0, 0, 0);
  g_readOnlyViewer = true;
  PlaceTextDropAtPoint(0, 100, 200, L"viewer", 12, 0, 0, 0);
  EXPECT_EQ(Items().size(), 2u) << "nothing for an empty text or in a viewer";
}

TEST_F(PlacingInPane, AStampShowsAtItsThumbnailSizeUpright) {
  StampLibraryEntry entry;
  entry.width = 400;
  entry.height = 100;
  entry.image = SolidImage(400, 100, 0xFFFF0000);
  GetStampLibrary().push_back(entry);
  // Something selected before is deselected.
  Items(1).push_back(Box(0, 0, 10, 10));
  Items(1)[0].selected = true;
  g_app.selectedItem = SelectedItem{1, 0};

  PlaceStampAtPoint(0, 100, 150);
  ASSERT_EQ(Items().size(), 1u);
  const PlacedItem& stamp = Items()[0];
  EXPECT_EQ(stamp.kind, PlacedItemStamp);
  EXPECT_EQ(stamp.libraryIndex, 0);
  // min(164 / 400, 80 / 100) = 0.41: 164 x 41 pixels, at zoom 2 82 x 20.5 points.
  EXPECT_DOUBLE_EQ(stamp.width, 82);
  EXPECT_DOUBLE_EQ(stamp.height, 20.5);
  EXPECT_DOUBLE_EQ(stamp.x + stamp.width / 2, 100);
  EXPECT_DOUBLE_EQ(stamp.y + stamp.height / 2, 150);
  EXPECT_EQ(stamp.angle, 0);
  EXPECT_TRUE(stamp.selected);
  EXPECT_FALSE(Items(1)[0].selected);
  EXPECT_EQ(g_app.selectedItem.page, 0);
  EXPECT_EQ(g_app.selectedItem.index, 0);

  // On a page shown turned a quarter clockwise the stamp turns back.
  g_app.panes[0].viewRotation = 1;
  PlaceStampAtPoint(0, 100, 150);
  ASSERT_EQ(Items().size(), 2u);
  EXPECT_NEAR(Items()[1].angle, -kPi / 2, 1e-12);
  EXPECT_FALSE(Items()[0].selected);
  EXPECT_EQ(g_app.selectedItem.index, 1);

  PlaceStampAtPoint(1, 100, 150);
  PlaceStampAtPoint(-1, 100, 150);
  g_readOnlyViewer = true;
  PlaceStampAtPoint(0, 100, 150);
  EXPECT_EQ(Items().size(), 2u) << "nothing for a bad index or in a viewer";
}

// A pending stamp of a large picture is painted from a copy at its drawn
// size, made once and kept while the size and the picture stay.
TEST_F(PlacingInPane, ALargePictureIsScaledOnceToItsDrawnSize) {
  brimvale_test::Canvas canvas(view_test::kClientWidth, view_test::kClientHeight);
  RECT paneRect;
  GetPaneRect(&paneRect, 0);
  StampLibraryEntry entry;
  entry.width = 2000;
  entry.height = 1000;
  entry.image = SolidImage(2000, 1000, 0xFFFF0000);
  GetStampLibrary().push_back(entry);
  PlacedItem stamp = Box(50, 100, 40, 20);
  stamp.libraryIndex = 0;
  Items().push_back(stamp);
  DrawPlacedItems(canvas.dc(), 0, paneRect);
  const double zoom = g_app.panes[0].zoom;
  const std::shared_ptr<Gdiplus::Bitmap> copy = Items()[0].drawnCopy;
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetWidth(), static_cast<UINT>(std::ceil(40 * zoom)));
  EXPECT_EQ(copy->GetHeight(), static_cast<UINT>(std::ceil(20 * zoom)));
  EXPECT_EQ(canvas.At(150, 400), RGB(255, 0, 0));
  DrawPlacedItems(canvas.dc(), 0, paneRect);
  EXPECT_EQ(Items()[0].drawnCopy, copy) << "the next paint uses the same copy";
  Items()[0].width = 60;
  DrawPlacedItems(canvas.dc(), 0, paneRect);
  EXPECT_EQ(Items()[0].drawnCopy->GetWidth(), static_cast<UINT>(std::ceil(60 * zoom)));
  GetStampLibrary().clear();
}

TEST_F(PlacingInPane, DrawsPendingItemsWithTheSelectionsOutlineAndHandles) {
  brimvale_test::Canvas canvas(view_test::kClientWidth, view_test::kClientHeight);
  RECT paneRect;
  GetPaneRect(&paneRect, 0);
  ASSERT_EQ(paneRect.left, 0);
  ASSERT_EQ(paneRect.top, 0);
  // On screen (110, 380) to (190, 420).
  PlacedItem pending = Box(50, 100, 40, 20);
  pending.image = SolidImage(80, 40, 0xFFFF0000);  // one pixel a pixel
  pending.selected = true;
  PlacedItem stored = Box(50, 200, 40, 20);
  stored.image = SolidImage(8, 4, 0xFF0000FF);
  stored.annotIndex = 0;
  Items().push_back(pending);
  Items().push_back(stored);
  DrawPlacedItems(canvas.dc(), 0, paneRect);

  EXPECT_EQ(canvas.At(150, 400), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(150, 376), RGB(255, 255, 255)) << "nothing drawn outside the box";
  EXPECT_EQ(canvas.At(110, 380), RGB(60, 200, 100)) << "the rotate handle";
  EXPECT_EQ(canvas.At(190, 400), RGB(255, 255, 255)) << "the right handle";
  EXPECT_EQ(canvas.At(187, 397), RGB(30, 30, 30)) << "the right handle's edge";
  EXPECT_TRUE(canvas.Contains(RECT{120, 380, 140, 381}, RGB(80, 140, 220))) << "the outline";
  // A stored item is in the page bitmap; the program does not draw it.
  EXPECT_FALSE(canvas.Contains(RECT{110, 180, 190, 220}, RGB(0, 0, 255)));

  // Items of another document are not drawn.
  brimvale_test::Canvas other(view_test::kClientWidth, view_test::kClientHeight);
  g_app.placedItemsDocument = nullptr;
  DrawPlacedItems(other.dc(), 0, paneRect);
  EXPECT_EQ(other.CountOtherThan(RGB(255, 255, 255)), 0);

  // Turned with the view: on screen (210, 120) to (250, 200).
  g_app.placedItemsDocument = g_app.document;
  g_app.panes[0].viewRotation = 1;
  Items()[0].selected = false;
  brimvale_test::Canvas turned(view_test::kClientWidth, view_test::kClientHeight);
  DrawPlacedItems(turned.dc(), 0, paneRect);
  EXPECT_EQ(turned.At(230, 123), RGB(255, 0, 0));
  EXPECT_EQ(turned.At(230, 197), RGB(255, 0, 0));
  EXPECT_EQ(turned.At(207, 160), RGB(255, 255, 255));
  EXPECT_EQ(turned.At(253, 160), RGB(255, 255, 255));
  EXPECT_EQ(turned.At(213, 160), RGB(255, 0, 0));
  EXPECT_EQ(turned.At(247, 160), RGB(255, 0, 0));
}

// A pending item against the engine's rendering of the same item once it
// is written into the document: on a page box whose corner is not 0,0 and
// on a page of /Rotate 90, the engine draws it on the pixels the pending
// item covered.
class PendingAgainstWritten : public view_test::PaneGeometry {
 protected:
  void TearDown() override {
    g_app.placedItems.clear();
    PaneGeometry::TearDown();
  }
  std::unique_ptr<brimvale_test::Canvas> Paint() {
    auto canvas =
        std::make_unique<brimvale_test::Canvas>(view_test::kClientWidth, view_test::kClientHeight);
    RECT rect;
    GetPaneRect(&rect, 0);
    PaintPane(canvas->dc(), 0, rect);
    return canvas;
  }
};

TEST_F(PendingAgainstWritten, TheEngineDrawsAWrittenStampWhereItsPendingPictureWas) {
  struct Case {
    const char* what;
    std::string pdf;
    double cx, cy;  // centre of the stamp in page space
  };
  const Case cases[] = {
      {"offset page box", fixtures::OffsetMediaBoxPdf(), 450, 600},
      {"page of /Rotate 90", fixtures::RotatedPagePdf(), 300, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_app.placedItems.clear();
    ReleasePaneBitmap(0);
    ClosePanePage(0);
    if (g_app.document) FPDF_CloseDocument(g_app.document);
    g_app.document = nullptr;
    PutInSharedSlot(LoadFromBytes(c.pdf));
    LoadPanePage(0, 0);
    ASSERT_NE(g_app.panes[0].pdfPage, nullptr);
    LayoutPaneForZoomMode(0, false, 0);
    RenderPanePage(0);
    g_app.placedItemsDocument = g_app.document;
    PlacedItem stamp = Box(c.cx - 60, c.cy - 30, 120, 60, 0.3);
    stamp.libraryIndex = -1;
    stamp.image = SolidImage(240, 120, 0xFF1030A0);
    g_app.placedItems[0].push_back(stamp);
    const RECT bounds = GetPlacedItemScreenBounds(0, stamp);
    const auto pending = Paint();
    const POINT centre = {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
    ASSERT_EQ(pending->At(centre), RGB(0x10, 0x30, 0xA0)) << "the pending stamp is painted";

    const int before = FPDFPage_GetAnnotCount(g_app.panes[0].pdfPage);
    WritePendingStampsToDocument(g_app.document);
    LoadPanePage(0, 0);
    ASSERT_EQ(FPDFPage_GetAnnotCount(g_app.panes[0].pdfPage), before + 1);
    LoadPlacedItemsFromDocument(g_app.document);
    RenderPanePage(0);
    const auto written = Paint();
    int differing = 0;
    for (int y = bounds.top; y < bounds.bottom; ++y)
      for (int x = bounds.left; x < bounds.right; ++x) {
        const COLORREF a = pending->At(x, y);
        const COLORREF b = written->At(x, y);
        if (std::abs(GetRValue(a) - GetRValue(b)) > 60 ||
            std::abs(GetGValue(a) - GetGValue(b)) > 60 ||
            std::abs(GetBValue(a) - GetBValue(b)) > 60)
          ++differing;
      }
    const int area = (bounds.right - bounds.left) * (bounds.bottom - bounds.top);
    // Only the anti-aliased edge may differ.
    EXPECT_LT(differing, area / 20) << differing << " of " << area << " pixels differ";
  }
}

// The box of the pixels that differ from white.
RECT InkBox(const brimvale_test::Canvas& canvas, int width, int height) {
  RECT box = {width, height, -1, -1};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (canvas.At(x, y) == RGB(255, 255, 255)) continue;
      box.left = std::min<LONG>(box.left, x);
      box.top = std::min<LONG>(box.top, y);
      box.right = std::max<LONG>(box.right, x + 1);
      box.bottom = std::max<LONG>(box.bottom, y + 1);
    }
  return box;
}

// The least green of the drawn pixels: the red text colour (200, 30, 30)
// drawn solid reaches it, a translucent one stays lighter.
int LeastGreen(const brimvale_test::Canvas& canvas, int width, int height) {
  int least = 255;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) least = std::min<int>(least, GetGValue(canvas.At(x, y)));
  return least;
}

TEST(TextDropPreview, DrawsTheTextFromItsBaselineSolidOrTranslucentAndTurned) {
  constexpr int kWidth = 400;
  constexpr int kHeight = 400;
  for (int opacity : {255, 160}) {
    SCOPED_TRACE(opacity);
    brimvale_test::Canvas flat(kWidth, kHeight);
    DrawTextDropPreview(flat.dc(), 100, 200, L"Preview", 24, 0, 1, 1.5, 0, opacity);
    const RECT box = InkBox(flat, kWidth, kHeight);
    ASSERT_LT(box.left, box.right) << "nothing drawn";
    EXPECT_GE(box.left, 95);
    EXPECT_LT(box.top, 200);
    EXPECT_LE(box.bottom, 200 + 12) << "no more than the descent below the baseline";
    EXPECT_GT(box.right - box.left, box.bottom - box.top);
    if (opacity == 255)
      EXPECT_LT(LeastGreen(flat, kWidth, kHeight), 60);
    else
      EXPECT_GT(LeastGreen(flat, kWidth, kHeight), 90);

    // A quarter turn clockwise: the text runs down from the point.
    brimvale_test::Canvas turned(kWidth, kHeight);
    DrawTextDropPreview(turned.dc(), 100, 200, L"Preview", 24, 0, 1, 1.5, kPi / 2, opacity);
    const RECT down = InkBox(turned, kWidth, kHeight);
    ASSERT_LT(down.left, down.right) << "nothing drawn turned";
    EXPECT_GE(down.top, 195);
    EXPECT_GE(down.left, 100 - 12);
    EXPECT_GT(down.bottom - down.top, down.right - down.left);
    EXPECT_EQ(GetGraphicsMode(turned.dc()), GM_COMPATIBLE) << "the device context is restored";
  }
  brimvale_test::Canvas empty(50, 50);
  DrawTextDropPreview(empty.dc(), 10, 30, L"", 24, 0, 1, 1, 0, 255);
  EXPECT_EQ(empty.CountOtherThan(RGB(255, 255, 255)), 0);
}

size_t PeakWorkingSet() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  return K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))
             ? counters.PeakWorkingSetSize
             : 0;
}

TEST(TextDropPreview, ALongTextAtTheHighestZoomMakesNoHugeBitmap) {
  // 256 characters of 96 points at zoom 5 run some 60000 pixels: the
  // translucent bitmap covers only what can show.
  const size_t before = PeakWorkingSet();
  ASSERT_GT(before, 0u);
  brimvale_test::Canvas canvas(300, 300);
  DrawTextDropPreview(canvas.dc(), 10, 250, std::wstring(256, L'W'), 96, 0, 1, 5.0, 0, 160);
  EXPECT_GT(canvas.CountOtherThan(RGB(255, 255, 255)), 1000) << "the start of the text shows";
  EXPECT_LT(PeakWorkingSet() - before, size_t{40} << 20);
}

TEST(RotateCursor, IsMadeOnceWithItsHotspotInTheMiddle) {
  const HCURSOR cursor = CreateRotateCursor();
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(CreateRotateCursor(), cursor);
  ICONINFO info = {};
  ASSERT_TRUE(GetIconInfo(cursor, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 16u);
  EXPECT_EQ(info.yHotspot, 16u);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
}

}  // namespace
