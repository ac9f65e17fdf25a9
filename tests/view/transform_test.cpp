// Mapping between pane pixels and page points for every rotation and for
// page boxes whose corner is not 0,0, checked against what the engine
// renders and where it reports text.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "document/app_state.h"
#include "document/document_access.h"
#include "document/page_rotations.h"
#include "fpdf_edit.h"
#include "fpdf_text.h"
#include "fpdf_transformpage.h"
#include "support/open_view_fixture.h"
#include "support/pdf_fixtures.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"
#include "view_test_fixture.h"

namespace {

using view_test::PaneGeometry;

// A page cropped inside its media box: MediaBox [0 0 612 792], CropBox
// kCropBox, a black square filled over kCroppedBlackBox.
const fixtures::PdfBox kCropBox{50, 100, 450, 600};
// Corners are in page points, in the order left, bottom, right, top. They must agree with the "100
// 200 100 100 re" in the content stream below, where the last two numbers are width and height, so
// the far corner is 200, 300.
const fixtures::PdfBox kCroppedBlackBox{100, 200, 200, 300};

// The references inside the strings count on position: the first string is object 1, so "2 0 R" is
// the second and "4 0 R" the content stream. Inserting or reordering an object means renumbering
// them.
std::string CroppedPagePdf() {
  return fixtures::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /CropBox [50 100 450 600] "
      "/Resources << >> /Contents 4 0 R >>",
      fixtures::StreamObject("0 0 0 rg 100 200 100 100 re f\n"),
  });
}

// One row of a mapping table: a view rotation in clockwise quarter turns and the pane position
// expected for the test's fixed page point.
struct MappingCase {
  int rotation;
  double x;
  double y;
};

// Page y runs up and pane y runs down. Unrotated, x is 10 + 2 * 50 = 110 and y is 20 + 2 * (300 -
// 100) = 420. After one quarter turn page y drives pane x: 10 + 2 * 100 = 210, and page x drives
// pane y: 20 + 2 * 50 = 120. Two turns give 10 + 2 * (200 - 50) = 310, and three give 10 + 2 *
// (300 - 100) = 410.
TEST_F(PaneGeometry, PagePointToPaneFollowsTheRotationTable) {
  // Page 200 x 300 at zoom 2 and pan (10, 20); page point (50, 100).
  const MappingCase cases[] = {{0, 110, 420}, {1, 210, 120}, {2, 310, 220}, {3, 410, 320}};
  OpenBlank(1, 200, 300);
  PaneState& pane = g_app.panes[0];
  pane.zoom = 2.0f;
  pane.panX = 10;
  pane.panY = 20;
  for (const MappingCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "rotation " << c.rotation);
    pane.viewRotation = c.rotation;
    double x, y;
    PagePointToPane(0, 50, 100, &x, &y);
    EXPECT_DOUBLE_EQ(x, c.x);
    EXPECT_DOUBLE_EQ(y, c.y);
    double px, py;
    // The inverse also returns the total rotation it used, which equals the view rotation here
    // because the page has neither a rotation of its own nor a pending one.
    EXPECT_EQ(PanePointToPage(0, c.x, c.y, &px, &py), c.rotation);
    EXPECT_DOUBLE_EQ(px, 50);
    EXPECT_DOUBLE_EQ(py, 100);
  }
}

// The expected positions are those of the test above, since 150 - 100 = 50 and 300 - 200 = 100.
// Mapping that ignored the box corner would be off by 200 pixels in x and 400 in y at zoom 2.
TEST_F(PaneGeometry, APageBoxAwayFromTheOriginMapsRelativeToItsCorner) {
  // The same 200 x 300 page with its media box moved to (100, 200): the
  // point (150, 300) lies where (50, 100) lies on the page above.
  const MappingCase cases[] = {{0, 110, 420}, {1, 210, 120}, {2, 310, 220}, {3, 410, 320}};
  OpenBlank(1, 200, 300);
  PaneState& pane = g_app.panes[0];
  // The box changes while the page is already open, so the mapping has to use the page's present
  // box. The arguments are left, bottom, right, top, which keeps the size at 200 x 300.
  FPDFPage_SetMediaBox(pane.pdfPage, 100, 200, 300, 500);
  pane.zoom = 2.0f;
  pane.panX = 10;
  pane.panY = 20;
  for (const MappingCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "rotation " << c.rotation);
    pane.viewRotation = c.rotation;
    double x, y;
    PagePointToPane(0, 150, 300, &x, &y);
    EXPECT_DOUBLE_EQ(x, c.x);
    EXPECT_DOUBLE_EQ(y, c.y);
    double px, py;
    PanePointToPage(0, c.x, c.y, &px, &py);
    EXPECT_DOUBLE_EQ(px, 150);
    EXPECT_DOUBLE_EQ(py, 300);
  }
}

// Loads one of the pages the round trips run on into pane 0.
enum class PageKind { Blank, MovedMediaBox, OffsetFixture, Cropped };

// Adds page loading by kind to the fixture, so that one test body can run over differently placed
// page boxes.
class PageTransforms : public PaneGeometry {
 protected:
  // Expects empty slots: a test that opens several pages in turn runs TearDown and SetUp before
  // each call, or the earlier document's handle would be overwritten without being closed.
  void Open(PageKind kind) {
    switch (kind) {
      case PageKind::Blank:
        OpenBlank(1, 200, 300);
        break;
      case PageKind::MovedMediaBox:
        OpenBlank(1, 200, 300);
        // Still 200 x 300 points, but with a negative left edge and a bottom far above zero, so a
        // wrong sign or a dropped offset shows on either axis.
        FPDFPage_SetMediaBox(g_app.panes[0].pdfPage, -40, 1000, 160, 1300);
        break;
      case PageKind::OffsetFixture:
        // The engine reads the document from the caller's memory as long as it is open, so the
        // bytes go through LoadFromBytes, which keeps them in the fixture.
        PutInSharedSlot(LoadFromBytes(fixtures::OffsetMediaBoxPdf()));
        LoadPanePage(0, 0);
        break;
      case PageKind::Cropped:
        PutInSharedSlot(LoadFromBytes(CroppedPagePdf()));
        LoadPanePage(0, 0);
        break;
    }
    ASSERT_NE(g_app.panes[0].pdfPage, nullptr);
  }
};

// Runs both directions of the mapping against each other. It proves that they are inverses, not
// that either is right; the fixed tables above and the rendering tests below cover that.
TEST_F(PageTransforms, PaneToPageUndoesPageToPaneForEveryRotationAndBox) {
  const PageKind kinds[] = {PageKind::Blank, PageKind::MovedMediaBox, PageKind::OffsetFixture,
                            PageKind::Cropped};
  // Several points lie off the page on purpose: the mapping is expected to carry on past the page
  // edges without clamping, or the round trip would not return them.
  const double points[][2] = {{0, 0}, {12.5, 250}, {-30, 1100}, {400.25, 700.75}, {1e4, -1e4}};
  for (PageKind kind : kinds) {
    SCOPED_TRACE(testing::Message() << "page kind " << static_cast<int>(kind));
    // Closes the previous kind's page and document and resets g_app, so rotations, zoom and pan do
    // not carry over into the next kind.
    TearDown();
    SetUp();
    Open(kind);
    PaneState& pane = g_app.panes[0];
    // Neither 1.7 nor its reciprocal is exact in binary, so the round trip is compared with a
    // tolerance instead of for equality.
    pane.zoom = 1.7f;
    pane.panX = -33.25f;
    pane.panY = 12.5f;
    for (int own = 0; own < 4; ++own) {
      FPDFPage_SetRotation(pane.pdfPage, own);
      for (int pending = 0; pending < 2; ++pending) {
        g_app.pageRotations[0] = pending;
        for (int view = 0; view < 4; ++view) {
          SCOPED_TRACE(testing::Message()
                       << "own " << own << " pending " << pending << " view " << view);
          pane.viewRotation = view;
          // The three sources add up modulo a full turn: own 3, pending 1 and view 2 make 6, which
          // is rotation 2.
          const int total = (own + pending + view) % 4;
          for (const auto& p : points) {
            double x, y, px, py;
            PagePointToPane(0, p[0], p[1], &x, &y);
            EXPECT_EQ(PanePointToPage(0, x, y, &px, &py), total);
            EXPECT_NEAR(px, p[0], 1e-9);
            EXPECT_NEAR(py, p[1], 1e-9);
            // The opposite order, with the same numbers now read as pane pixels and taken to the
            // page and back.
            PanePointToPage(0, p[0], p[1], &px, &py);
            PagePointToPane(0, px, py, &x, &y);
            EXPECT_NEAR(x, p[0], 1e-9);
            EXPECT_NEAR(y, p[1], 1e-9);
          }
        }
      }
    }
  }
}

// Maps the engine's own bounding box of the page and expects it to start at the pan and to span
// the displayed size times the zoom. For the 200 x 300 page at view 1 the displayed size is 300 x
// 200, so the bounds are 7, -3, 150, 100.
TEST_F(PageTransforms, ThePageBoxCoversTheBitmap) {
  const PageKind kinds[] = {PageKind::Blank, PageKind::MovedMediaBox, PageKind::OffsetFixture,
                            PageKind::Cropped};
  for (PageKind kind : kinds) {
    TearDown();
    SetUp();
    Open(kind);
    PaneState& pane = g_app.panes[0];
    FS_RECTF box;
    ASSERT_TRUE(FPDF_GetPageBoundingBox(pane.pdfPage, &box));
    pane.zoom = 0.5f;
    pane.panX = 7;
    pane.panY = -3;
    for (int view = 0; view < 4; ++view) {
      SCOPED_TRACE(testing::Message()
                   << "page kind " << static_cast<int>(kind) << " view " << view);
      pane.viewRotation = view;
      double w, h;
      // Asked for again at each view rotation because odd quarter turns swap width and height.
      GetDisplayedPageSize(0, &w, &h);
      float quad[8], bounds[4];
      PageRectToPaneQuad(0, box.left, box.bottom, box.right, box.top, quad, bounds);
      // The bounds hold left, top, width and height, not two corners.
      EXPECT_NEAR(bounds[0], 7, 1e-4);
      EXPECT_NEAR(bounds[1], -3, 1e-4);
      EXPECT_NEAR(bounds[2], 0.5 * w, 1e-3);
      EXPECT_NEAR(bounds[3], 0.5 * h, 1e-3);
    }
  }
}

TEST_F(PaneGeometry, RectQuadCornersComeInTheirOrder) {
  OpenBlank(1, 200, 300);
  PaneState& pane = g_app.panes[0];
  pane.zoom = 1.0f;
  pane.panX = 0;
  pane.panY = 0;
  float quad[8];
  // (x1, y2), (x2, y2), (x2, y1), (x1, y1); no bounding box asked for.
  PageRectToPaneQuad(0, 10, 20, 30, 60, quad, nullptr);
  // On a 300 point high page at zoom 1, y 60 maps to 240 and y 20 to 280, so the list starts at
  // the upper left and goes clockwise on screen.
  const float expected[8] = {10, 240, 30, 240, 30, 280, 10, 280};
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(quad[i], expected[i]) << "element " << i;
  pane.viewRotation = 1;
  float box[4];
  PageRectToPaneQuad(0, 10, 20, 30, 60, quad, box);
  // The order belongs to the page corners and is not sorted again after turning. With one quarter
  // turn a page point (x, y) lands at (y, x), so the first corner (10, 60) becomes (60, 10), now
  // the upper right on screen.
  const float turned[8] = {60, 10, 60, 30, 20, 30, 20, 10};
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(quad[i], turned[i]) << "element " << i;
  EXPECT_FLOAT_EQ(box[0], 20);
  EXPECT_FLOAT_EQ(box[1], 10);
  // Width and height of the turned box: x runs from 20 to 60 and y from 10 to 30, so the sides
  // have changed places.
  EXPECT_FLOAT_EQ(box[2], 40);
  EXPECT_FLOAT_EQ(box[3], 20);
}

// Pins two different failure rules: the plain transforms overwrite their outputs with zero, while
// ClientPointToPage returns false and leaves them as they were.
TEST_F(PaneGeometry, TransformsWithoutAPageGiveTheOrigin) {
  double x = 5, y = 5;
  PagePointToPane(0, 100, 100, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  g_app.panes[0].viewRotation = 3;
  // The returned rotation is 0 despite a view rotation of 3, so without a page the result does not
  // report the pane's setting.
  EXPECT_EQ(PanePointToPage(0, 100, 100, &x, &y), 0);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  POINT client = {10, 10};
  x = y = 42;
  EXPECT_FALSE(ClientPointToPage(0, client, &x, &y));
  EXPECT_EQ(x, 42);
}

TEST_F(PaneGeometry, ClientPointToPageNeedsABitmapAndStartsAtThePaneCorner) {
  OpenBlank(2, 200, 300);
  g_app.viewMode = ViewIndependentPages;
  LoadPanePage(1, 0);
  PaneState& pane = g_app.panes[1];
  pane.zoom = 1.0f;
  pane.panX = 10;
  pane.panY = 20;
  double px = 42, py = 42;
  // The page is loaded at this point but not yet rendered, and that alone makes the call fail.
  EXPECT_FALSE(ClientPointToPage(1, POINT{600, 100}, &px, &py));
  EXPECT_EQ(px, 42);
  RenderPanePage(1);
  ASSERT_GT(pane.bitmapWidth, 0);
  // Pane 1 starts at client x 502.
  EXPECT_TRUE(ClientPointToPage(1, POINT{502 + 60, 120}, &px, &py));
  // Client x 562 is pane x 60, less the pan of 10 gives 50. Client y 120 less the pan of 20 is 100
  // below the page top, so page y is 300 - 100 = 200.
  EXPECT_DOUBLE_EQ(px, 50);
  EXPECT_DOUBLE_EQ(py, 200);
}

// --- Against the engine's rendering ---------------------------------------

bool IsDark(const uint32_t* pixels, int width, int height, int x, int y) {
  // Positions off the bitmap count as not dark, so callers may probe near an edge without checking
  // first.
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  // Rows follow one another without padding, so the row stride is the width in pixels.
  const uint32_t p = pixels[y * width + x];
  // The three colour bytes must each be below 96, which leaves out mid grey such as 128 from
  // smoothed edges. The top byte is ignored.
  return (p & 0xFF) < 96 && ((p >> 8) & 0xFF) < 96 && ((p >> 16) & 0xFF) < 96;
}

using open_view_test::RenderedPixels;

// Starts inside out, with left greater than right, so the first dark pixel sets all four sides. If
// none is found it stays that way, and callers test right >= left to tell.
struct InkBox {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
};

// Bounding box of the dark pixels inside the pixel rectangle.
InkBox FindInk(const uint32_t* pixels, int width, int height, int x0, int y0, int x1, int y1) {
  InkBox ink;
  // The search rectangle may reach past the bitmap and is cut to it here. Its x1 and y1 are
  // exclusive, unlike the sides of the result.
  for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, width); ++x)
      if (IsDark(pixels, width, height, x, y)) {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
      }
  return ink;
}

// Quarter turns from the page itself, the pending map and the view. They are added modulo 4, so
// {3, 2, 1} makes 6 and shows as rotation 2.
struct RenderCase {
  int own;
  int pending;
  int view;
};

// Every total rotation, reached through each source of rotation.
const RenderCase kRenderCases[] = {
    {0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {1, 0, 0}, {2, 0, 0},
    {3, 0, 0}, {0, 1, 0}, {0, 3, 0}, {1, 1, 0}, {1, 0, 2}, {3, 2, 1},
};

// Pane 0 must already be rendered with its present rotations, zoom and pan, because the mapping
// reads those while the pixels date from the render. For the cropped page at zoom 0.6 without
// rotation, the square should cover x 0.6 * (100 - 50) = 30 to 90 and y 0.6 * (600 - 300) = 180 to
// 240 in the bitmap.
void ExpectBlackBoxWhereMapped(const fixtures::PdfBox& black) {
  const PaneState& pane = g_app.panes[0];
  const std::vector<uint32_t> rendered = RenderedPixels(0);
  ASSERT_FALSE(rendered.empty());
  const uint32_t* pixels = rendered.data();
  const int width = pane.bitmapWidth;
  const int height = pane.bitmapHeight;
  float quad[8], box[4];
  PageRectToPaneQuad(0, black.left, black.bottom, black.right, black.top, quad, box);
  // Bitmap pixels are pane pixels less the pan.
  const double left = box[0] - pane.panX, top = box[1] - pane.panY;
  const double right = left + box[2], bottom = top + box[3];
  // Look a little beyond the mapped box (the page has text elsewhere): a
  // box in the wrong place finds no ink or only part of it.
  const int margin = 12;
  const InkBox ink = FindInk(pixels, width, height, static_cast<int>(left) - margin,
                             static_cast<int>(top) - margin, static_cast<int>(right) + margin,
                             static_cast<int>(bottom) + margin);
  ASSERT_GE(ink.right, ink.left) << "no ink near the mapped box";
  // One pixel of slack is allowed, since a mapped edge can fall inside a pixel that the engine
  // blends.
  EXPECT_NEAR(ink.left, left, 1.0);
  EXPECT_NEAR(ink.top, top, 1.0);
  // Ink sides are inclusive pixel indexes: ink in pixels 30 to 89 ends at the edge 90, hence the
  // added one.
  EXPECT_NEAR(ink.right + 1, right, 1.0);
  EXPECT_NEAR(ink.bottom + 1, bottom, 1.0);
  // Each mapped corner, a pixel and a half inwards, is black.
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  for (int i = 0; i < 4; ++i) {
    double x = quad[2 * i] - pane.panX, y = quad[2 * i + 1] - pane.panY;
    // Which side is inwards depends on the rotation, so it is taken from the corner's place
    // relative to the centre and not from its index.
    x += x < cx ? 1.5 : -1.5;
    y += y < cy ? 1.5 : -1.5;
    EXPECT_TRUE(IsDark(pixels, width, height, static_cast<int>(x), static_cast<int>(y)))
        << "corner " << i << " at " << x << ", " << y;
  }
}

// Rebuilds the page for each case, so a rotation written into one page does not add to the next.
// The uneven pan checks that it is taken off exactly once, as the bitmap itself does not contain
// it.
TEST_F(PageTransforms, BlackBoxOfAnOffsetMediaBoxLandsWhereMapped) {
  for (const RenderCase& c : kRenderCases) {
    SCOPED_TRACE(testing::Message()
                 << "own " << c.own << " pending " << c.pending << " view " << c.view);
    TearDown();
    SetUp();
    Open(PageKind::OffsetFixture);
    PaneState& pane = g_app.panes[0];
    FPDFPage_SetRotation(pane.pdfPage, c.own);
    g_app.pageRotations[0] = c.pending;
    pane.viewRotation = c.view;
    pane.zoom = 0.75f;
    pane.panX = 31;
    pane.panY = -17;
    RenderPanePage(0);
    ASSERT_NE(pane.bitmap, nullptr);
    ExpectBlackBoxWhereMapped(fixtures::kOffsetBlackBox);
  }
}

TEST_F(PageTransforms, BlackBoxOfACroppedPageLandsWhereMapped) {
  for (const RenderCase& c : kRenderCases) {
    SCOPED_TRACE(testing::Message()
                 << "own " << c.own << " pending " << c.pending << " view " << c.view);
    TearDown();
    SetUp();
    Open(PageKind::Cropped);
    PaneState& pane = g_app.panes[0];
    double w, h;
    GetDisplayedPageSize(0, &w, &h);
    // The displayed size has to come from the crop box: 450 - 50 = 400 by 600 - 100 = 500. The
    // media box would give 612 * 792 instead.
    EXPECT_DOUBLE_EQ(w * h, 400.0 * 500.0);
    FPDFPage_SetRotation(pane.pdfPage, c.own);
    g_app.pageRotations[0] = c.pending;
    pane.viewRotation = c.view;
    pane.zoom = 0.6f;
    RenderPanePage(0);
    ASSERT_NE(pane.bitmap, nullptr);
    ExpectBlackBoxWhereMapped(kCroppedBlackBox);
  }
}

// Closes the loop for text: the engine's character box is mapped to the bitmap, glyph ink is
// looked for there, and a click on that ink is mapped back and must give the same character index.
TEST_F(PageTransforms, TextBoxesAndClicksMeetOnAnOffsetPage) {
  for (const RenderCase& c : kRenderCases) {
    SCOPED_TRACE(testing::Message()
                 << "own " << c.own << " pending " << c.pending << " view " << c.view);
    TearDown();
    SetUp();
    Open(PageKind::OffsetFixture);
    PaneState& pane = g_app.panes[0];
    FPDFPage_SetRotation(pane.pdfPage, c.own);
    // The text page reads the page as it is now.
    FPDFText_ClosePage(pane.textPage);
    // The old text page is closed before its handle is overwritten, and the new one is kept in the
    // pane for the calls below.
    pane.textPage = FPDFText_LoadPage(pane.pdfPage);
    ASSERT_NE(pane.textPage, nullptr);
    g_app.pageRotations[0] = c.pending;
    pane.viewRotation = c.view;
    pane.zoom = 1.5f;
    pane.panX = 12;
    pane.panY = 8;
    RenderPanePage(0);
    const std::vector<uint32_t> rendered = RenderedPixels(0);
    ASSERT_FALSE(rendered.empty());
    const uint32_t* pixels = rendered.data();
    ASSERT_EQ(FPDFText_CountChars(pane.textPage), 6);  // "Offset"
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(testing::Message() << "character " << i);
      double left, right, bottom, top;
      // The engine fills left, right, bottom, top, whereas PageRectToPaneQuad takes left, bottom,
      // right, top. Passing them on in the same order would mix x with y.
      ASSERT_TRUE(FPDFText_GetCharBox(pane.textPage, i, &left, &right, &bottom, &top));
      // The engine gives the box in the page's user space.
      EXPECT_GE(left, fixtures::kOffsetTextX - 1);
      EXPECT_NEAR(bottom, fixtures::kOffsetTextY, fixtures::kTextSize);
      float quad[8], box[4];
      PageRectToPaneQuad(0, left, bottom, right, top, quad, box);
      // Rounded outwards, down here and up for the far sides, so pixels the box covers in part are
      // searched too.
      const int x0 = static_cast<int>(std::floor(box[0] - pane.panX));
      const int y0 = static_cast<int>(std::floor(box[1] - pane.panY));
      const int x1 = static_cast<int>(std::ceil(box[0] + box[2] - pane.panX));
      const int y1 = static_cast<int>(std::ceil(box[1] + box[3] - pane.panY));
      const InkBox ink = FindInk(pixels, pane.bitmapWidth, pane.bitmapHeight, x0, y0, x1, y1);
      ASSERT_GE(ink.right, ink.left) << "no glyph ink inside the mapped character box";
      // A click on the glyph's ink nearest the box centre finds this
      // character.
      const double centreX = (x0 + x1) / 2.0, centreY = (y0 + y1) / 2.0;
      int inkX = -1, inkY = -1;
      double best = 1e300;
      for (int y = ink.top; y <= ink.bottom; ++y)
        for (int x = ink.left; x <= ink.right; ++x) {
          // Distances are squared, which keeps the order without a root, and measured from pixel
          // centres, hence the half.
          const double d =
              (x + 0.5 - centreX) * (x + 0.5 - centreX) + (y + 0.5 - centreY) * (y + 0.5 - centreY);
          if (d < best && IsDark(pixels, pane.bitmapWidth, pane.bitmapHeight, x, y)) {
            best = d;
            inkX = x;
            inkY = y;
          }
        }
      ASSERT_GE(inkX, 0);
      // Bitmap pixels become client pixels by adding the pan of 12, 8 set above; changing the pan
      // means changing these numbers.
      POINT client = {inkX + 12, inkY + 8};  // pane 0 starts at the client origin
      double px, py;
      ASSERT_TRUE(ClientPointToPage(0, client, &px, &py));
      // The last two arguments are the search tolerance in page points, small enough that a click
      // mapped well off the glyph would miss it.
      EXPECT_EQ(FPDFText_GetCharIndexAtPos(pane.textPage, px, py, 1.0, 1.0), i);
    }
  }
}

// --- Pending rotations ---------------------------------------------------

TEST_F(PaneGeometry, RotationMapFollowsTheSlotRule) {
  g_app.viewMode = ViewSinglePage;
  EXPECT_EQ(&GetPaneRotationMap(0), &g_app.pageRotations);
  EXPECT_EQ(&GetPaneRotationMap(1), &g_app.pageRotations);
  for (ViewMode mode : {ViewBook, ViewIndependentPages}) {
    g_app.viewMode = mode;
    EXPECT_EQ(&GetPaneRotationMap(1), &g_app.pageRotations);
  }
  g_app.viewMode = ViewTwoDocuments;
  EXPECT_EQ(&GetPaneRotationMap(0), &g_app.panes[0].pageRotations);
  EXPECT_EQ(&GetPaneRotationMap(1), &g_app.panes[1].pageRotations);
}

// Keeps a value's lowest two bits: 5 gives 1 and -1 gives 3, while 4, 8 and -4 give 0. Such full
// turns do not count as pending even though the map has an entry.
TEST_F(PaneGeometry, PendingRotationsUseTheLowestTwoBits) {
  struct Case {
    int value;
    bool pending;
    int rotation;
  };
  const Case cases[] = {{0, false, 0}, {1, true, 1},  {3, true, 3},   {4, false, 0},
                        {5, true, 1},  {-1, true, 3}, {-4, false, 0}, {8, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value);
    g_app.pageRotations.clear();
    g_app.panes[0].currentPage = 2;
    g_app.pageRotations[2] = c.value;
    EXPECT_EQ(HasPendingPageRotations(0), c.pending);
    EXPECT_EQ(GetPendingPageRotation(0), c.rotation);
    g_app.panes[0].currentPage = 1;
    EXPECT_EQ(GetPendingPageRotation(0), 0);  // no entry for page 1
  }
}

// The other maps hold different values, so a result of 1 would point to pane 1's map and 2 to the
// shared one.
TEST_F(PaneGeometry, PendingRotationsOfTheOtherPanesSlotAreNotLookedAt) {
  g_app.viewMode = ViewTwoDocuments;
  g_app.panes[1].pageRotations[0] = 1;
  g_app.pageRotations[0] = 2;
  EXPECT_FALSE(HasPendingPageRotations(0));
  EXPECT_EQ(GetPendingPageRotation(0), 0);
  EXPECT_TRUE(HasPendingPageRotations(1));
  EXPECT_EQ(GetPendingPageRotation(1), 1);
  g_app.panes[0].viewRotation = 1;
  EXPECT_FALSE(HasPendingPageRotations(0));  // the view rotation does not count
}

// The sum wraps after four quarter turns: 3 + 3 + 3 = 9 gives 1, 2 + 1 + 1 = 4 gives 0, and the
// unreduced pending value in 0 + 7 + 2 also gives 1.
TEST_F(PaneGeometry, TotalRotationAddsPendingViewAndOwn) {
  struct Case {
    int own;
    int pending;
    int view;
    int total;
  };
  const Case cases[] = {{0, 0, 0, 0}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1},
                        {3, 3, 3, 1}, {2, 1, 1, 0}, {1, 2, 0, 3}, {0, 7, 2, 1}};
  OpenBlank(1, 200, 300);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "own " << c.own << " pending " << c.pending << " view " << c.view);
    FPDFPage_SetRotation(g_app.panes[0].pdfPage, c.own);
    g_app.pageRotations[0] = c.pending;
    g_app.panes[0].viewRotation = c.view;
    EXPECT_EQ(GetTotalPageRotation(0), c.total);
  }
  // Without a loaded page the page's own rotation is not there.
  FPDFPage_SetRotation(g_app.panes[0].pdfPage, 1);
  ClosePanePage(0);
  g_app.pageRotations[0] = 1;
  g_app.panes[0].viewRotation = 1;
  EXPECT_EQ(GetTotalPageRotation(0), 2);
}

}  // namespace
