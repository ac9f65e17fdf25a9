/*
 * Checks how a pane's page becomes a bitmap, how a pane is painted, and what changing the display
 * mode or the page does to both panes. The tests work on the global g_app: a document is put in
 * the shared slot or a pane's slot, a page is loaded, zoom and rotation are set, and only then is
 * the pane rendered and painted. Bitmaps are compared byte by byte with the engine's own
 * rendering, and painting is read back from an off-screen canvas. In the blank documents made with
 * default sizes, page i is 200 + i points wide, so the width of a loaded page tells which page it
 * is.
 */
#include "view/pane_view.h"

#include <windows.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "document/app_state.h"
#include "document/document_access.h"
#include "fpdfview.h"
#include "support/open_view_fixture.h"
#include "support/engine_env.h"
#include "support/pdf_fixtures.h"
#include "support/test_canvas.h"

namespace {

using brimvale_test::CreateBlankDocument;
using brimvale_test::UniqueDocument;
using open_view_test::AppStateTest;
using open_view_test::LoadedPageWidth;
using open_view_test::PutInPaneSlot;
using open_view_test::PutInSharedSlot;
using open_view_test::UiRecorder;

// Canvas pixels are compared with these colours for equality, so they must be exactly the ones
// PaintPane uses.
constexpr COLORREF kBackground = RGB(70, 70, 70);
constexpr COLORREF kShadow = RGB(30, 30, 30);
constexpr COLORREF kHint = RGB(120, 200, 255);
constexpr COLORREF kFrame = RGB(80, 140, 220);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr wchar_t kEmptyPaneHint[] =
    L"Open a PDF with  File \u203A Open\u2026  or drag a file here";
// Expected only in pane 1 of Two Documents; the other empty panes show the hint above. The hint
// rectangles are measured from these texts, so a changed wording also changes the expected width.
constexpr wchar_t kSecondDocumentHint[] = L"Open a PDF here, or drag a file in";

UniqueDocument LoadFixture(const std::string& pdf) {
  // The engine keeps its own copy of the buffer.
  return UniqueDocument(FPDF_LoadMemDocument(pdf.data(), static_cast<int>(pdf.size()), nullptr));
}

// The colour bytes (B, G, R) of every pixel of a 32-bit buffer, row by row.
std::vector<uint8_t> ColourBytes(const uint8_t* bits, int width, int height, int stride) {
  // Rows are stepped by stride and not by width * 4, because a buffer may be wider than the part
  // that is wanted. With a stride of 1600, pixel (2, 1) starts at byte 1600 + 8. The fourth byte
  // of each pixel is skipped, as it carries no colour and may differ between two equal pictures.
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) bytes.push_back(bits[y * stride + x * 4 + c]);
  return bytes;
}

// The engine's own rendering of page at width x height, as colour bytes.
std::vector<uint8_t> EngineRendering(FPDF_PAGE page, int width, int height, int rotation) {
  FPDF_BITMAP bitmap = FPDFBitmap_Create(width, height, 0);
  if (!bitmap) return {};
  // The engine draws the page over what is already in the buffer, so the white paper has to be
  // laid down first.
  FPDFBitmap_FillRect(bitmap, 0, 0, width, height, 0xFFFFFFFF);
  // The comparisons allow no differing byte, so these flags must lead to the same pixels as the
  // ones the pane is rendered with.
  FPDF_RenderPageBitmap(bitmap, page, 0, 0, width, height, rotation, FPDF_ANNOT | FPDF_LCD_TEXT);
  std::vector<uint8_t> bytes =
      ColourBytes(static_cast<const uint8_t*>(FPDFBitmap_GetBuffer(bitmap)), width, height,
                  FPDFBitmap_GetStride(bitmap));
  FPDFBitmap_Destroy(bitmap);
  return bytes;
}

// The pane's page as colour bytes, read back top row first through GDI,
// so that a bottom-up bitmap would show up flipped: the top-left
// bitmapWidth x bitmapHeight pixels of its DIB section.
std::vector<uint8_t> PaneBitmapBytes(int pane) {
  const PaneState& state = g_app.panes[pane];
  BITMAP header = {};
  if (!state.bitmap || !GetObjectW(state.bitmap, sizeof(header), &header)) return {};
  EXPECT_EQ(header.bmBitsPixel, 32);
  // The DIB section may be larger than the page, since a bitmap can be kept for a later, smaller
  // rendering. Only the part given by bitmapWidth and bitmapHeight belongs to the page.
  EXPECT_GE(header.bmWidth, state.bitmapWidth);
  EXPECT_GE(header.bmHeight, state.bitmapHeight);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = header.bmWidth;
  // A negative height asks GDI for the rows from the top down.
  info.bmiHeader.biHeight = -header.bmHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<uint8_t> pixels(static_cast<size_t>(header.bmWidth) * header.bmHeight * 4);
  HDC dc = CreateCompatibleDC(nullptr);
  const int rows =
      GetDIBits(dc, state.bitmap, 0, header.bmHeight, pixels.data(), &info, DIB_RGB_COLORS);
  DeleteDC(dc);
  if (rows != header.bmHeight) return {};
  // The stride is that of the whole bitmap while the size is that of the page, which cuts out the
  // top-left part. Rows of 32-bit pixels need no padding, so the stride is simply width * 4.
  return ColourBytes(pixels.data(), state.bitmapWidth, state.bitmapHeight, header.bmWidth * 4);
}

size_t CountDifferences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // Vectors of different length count as the longer length and so never as 0: six bytes against
  // none give 6. Two empty vectors do give 0, so a caller has to rule that case out itself.
  if (a.size() != b.size()) return a.size() > b.size() ? a.size() : b.size();
  size_t count = 0;
  for (size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
  return count;
}

// --- Rendering -----------------------------------------------------------

struct RenderCase {
  const char* name;
  float zoom;
  // Both rotations count quarter turns clockwise and are added modulo 4: 3 + 2 = 5 gives 1. An odd
  // sum swaps width and height, so 306 x 396 becomes 396 x 306. Sizes are cut off and not rounded:
  // 612 * 0.3 = 183.6 gives 183.
  int viewRotation;
  int pendingRotation;
  int engineRotation;  // what the engine is asked for
  int width;
  int height;
};
// GoogleTest finds this function by argument type and prints the row's name in place of its raw
// bytes.
void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.name; }

class RenderPanePageTest : public AppStateTest, public ::testing::WithParamInterface<RenderCase> {};

// The text page is 612 x 792 points.
const RenderCase kRenderCases[] = {
    {"upright", 0.5f, 0, 0, 0, 306, 396},
    {"view_quarter", 0.5f, 1, 0, 1, 396, 306},
    {"view_half", 0.5f, 2, 0, 2, 306, 396},
    {"view_three_quarters", 0.5f, 3, 0, 3, 396, 306},
    {"pending_quarter", 0.5f, 0, 1, 1, 396, 306},
    {"pending_and_view_add_up", 0.5f, 3, 2, 1, 396, 306},
    {"sizes_truncate", 0.3f, 0, 0, 0, 183, 237},
};

TEST_P(RenderPanePageTest, MatchesTheEngineRenderingOfThePage) {
  const RenderCase& c = GetParam();
  PutInSharedSlot(LoadFixture(fixtures::TextPagePdf()));
  ASSERT_NE(g_app.document, nullptr);
  LoadPanePage(0, 0);
  ASSERT_NE(g_app.panes[0].pdfPage, nullptr);
  g_app.panes[0].zoom = c.zoom;
  g_app.panes[0].viewRotation = c.viewRotation;
  // Rows without a pending turn leave the map without an entry, so the missing key is tested as
  // well.
  if (c.pendingRotation) g_app.pageRotations[0] = c.pendingRotation;

  RenderPanePage(0);
  ASSERT_NE(g_app.panes[0].bitmap, nullptr);
  EXPECT_EQ(g_app.panes[0].bitmapWidth, c.width);
  EXPECT_EQ(g_app.panes[0].bitmapHeight, c.height);
  // The reference is drawn from the same loaded page, at the size and the summed rotation from the
  // table, so the pane's own arithmetic is not used to check itself.
  const std::vector<uint8_t> expected =
      EngineRendering(g_app.panes[0].pdfPage, c.width, c.height, c.engineRotation);
  // If both renderings had failed, both would be empty and count as equal, so the expected one is
  // checked first.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(CountDifferences(PaneBitmapBytes(0), expected), 0u);
}

// The row names become part of the test names. GoogleTest requires them to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rotations, RenderPanePageTest, ::testing::ValuesIn(kRenderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppStateTest, PendingQuarterTurnOnAPageWithOwnRotateRendersUpsideDown) {
  // /Rotate 90 is applied by the engine; a pending quarter turn adds to it.
  PutInSharedSlot(LoadFixture(fixtures::RotatedPagePdf()));
  LoadPanePage(0, 0);
  ASSERT_NE(g_app.panes[0].pdfPage, nullptr);
  g_app.panes[0].zoom = 0.5f;
  g_app.pageRotations[0] = 1;
  RenderPanePage(0);
  ASSERT_NE(g_app.panes[0].bitmap, nullptr);
  EXPECT_EQ(g_app.panes[0].bitmapWidth, 306);
  EXPECT_EQ(g_app.panes[0].bitmapHeight, 396);
  const std::vector<uint8_t> actual = PaneBitmapBytes(0);
  // Only the pending quarter turn is passed, because the engine adds the page's own /Rotate by
  // itself. Passing 2 would turn the page once too often.
  EXPECT_EQ(CountDifferences(actual, EngineRendering(g_app.panes[0].pdfPage, 306, 396, 1)), 0u);

  // The same content without /Rotate, turned by half a turn.
  UniqueDocument upright = LoadFixture(fixtures::TextPagePdf());
  // Declared after the document, so it is destroyed before it; a page must be closed while its
  // document is still open.
  brimvale_test::UniquePage page(FPDF_LoadPage(upright.get(), 0));
  ASSERT_NE(page, nullptr);
  // 90 degrees from the page and 90 from the pending turn make the half turn that is asked for
  // here.
  EXPECT_EQ(CountDifferences(actual, EngineRendering(page.get(), 306, 396, 2)), 0u);
}

TEST_F(AppStateTest, ARenderIntoTheLastBitmapShowsOnlyTheNewPage) {
  // Two pages of one size whose texts differ. The second page is drawn into
  // the first page's bitmap, which then takes a zoom step in and one out
  // (the larger page's pixels lie beyond the smaller one), and the sizes
  // that do not fit it get bitmaps of their own.
  PutInSharedSlot(LoadFixture(fixtures::NumberedPagesPdf(2)));
  // One rendering in a sequence that shares pane 0. The expected bitmap depends on the steps
  // before it, so the order of the steps matters.
  struct Step {
    int page;
    float zoom;
    int width;
    int height;
    bool sameBitmap;
  };
  HBITMAP previous = nullptr;
  // The third step grows to 361 x 467 and still uses the bitmap made for 306 x 396, so bitmaps are
  // made with some room to spare. At 122 x 158 the page gets a smaller bitmap of its own, which
  // the last step then cannot fit into.
  for (const Step& step : {Step{0, 0.5f, 306, 396, false}, Step{1, 0.5f, 306, 396, true},
                           Step{1, 0.59f, 361, 467, true}, Step{0, 0.4f, 244, 316, true},
                           Step{0, 0.2f, 122, 158, false}, Step{1, 0.5f, 306, 396, false}}) {
    SCOPED_TRACE(testing::Message() << "page " << step.page << " zoom " << step.zoom);
    LoadPanePage(0, step.page);
    ASSERT_NE(g_app.panes[0].pdfPage, nullptr);
    g_app.panes[0].zoom = step.zoom;
    RenderPanePage(0);
    ASSERT_NE(g_app.panes[0].bitmap, nullptr);
    // Only reuse is checked. A new bitmap cannot be told by its handle, because Windows may give
    // it the value of one that was just deleted.
    if (step.sameBitmap) {
      EXPECT_EQ(g_app.panes[0].bitmap, previous);
    }
    previous = g_app.panes[0].bitmap;
    EXPECT_EQ(g_app.panes[0].bitmapWidth, step.width);
    EXPECT_EQ(g_app.panes[0].bitmapHeight, step.height);
    const std::vector<uint8_t> expected =
        EngineRendering(g_app.panes[0].pdfPage, step.width, step.height, 0);
    ASSERT_FALSE(expected.empty());
    // Pixels left over from the previous page or from a larger zoom would show up as differences
    // here.
    EXPECT_EQ(CountDifferences(PaneBitmapBytes(0), expected), 0u);
  }
}

TEST_F(AppStateTest, RenderWithoutALoadedPageLeavesNoBitmap) {
  PutInSharedSlot(CreateBlankDocument(1));
  LoadPanePage(0, 0);
  RenderPanePage(0);
  ASSERT_NE(g_app.panes[0].bitmap, nullptr);
  // The first rendering is there so that something can be left behind: rendering without a page
  // must also drop the old bitmap and set its size to 0.
  ClosePanePage(0);
  RenderPanePage(0);
  EXPECT_EQ(g_app.panes[0].bitmap, nullptr);
  EXPECT_EQ(g_app.panes[0].bitmapWidth, 0);
  EXPECT_EQ(g_app.panes[0].bitmapHeight, 0);
}

// --- Painting --------------------------------------------------------------

// A white 200 x 300 page rendered in pane 0 at zoom 1, at pan (x, y).
void ShowWhitePage(float panX, float panY) {
  PutInSharedSlot(CreateBlankDocument(1, 200, 300));
  LoadPanePage(0, 0);
  g_app.panes[0].zoom = 1.0f;
  RenderPanePage(0);
  // The pan is written last, so the painting tests start from exactly these values.
  g_app.panes[0].panX = panX;
  g_app.panes[0].panY = panY;
}

TEST_F(AppStateTest, PaintPaneDrawsBackgroundShadowAndPage) {
  ShowWhitePage(20.5f, 30.9f);  // drawn at the truncated pan (20, 30)
  // The canvas starts black, which is none of the expected colours, so a pixel that was never
  // painted cannot pass.
  brimvale_test::Canvas canvas(400, 400, RGB(0, 0, 0));
  PaintPane(canvas.dc(), 0, RECT{0, 0, 400, 400});
  EXPECT_EQ(canvas.At(0, 0), kBackground);
  EXPECT_EQ(canvas.At(20, 30), kWhite);
  // The last pixel of the page: 20 + 200 - 1 and 30 + 300 - 1.
  EXPECT_EQ(canvas.At(219, 329), kWhite);
  EXPECT_EQ(canvas.At(19, 100), kBackground);
  EXPECT_EQ(canvas.At(100, 29), kBackground);
  // The shadow lies 4 px right of and below the page.
  EXPECT_EQ(canvas.At(222, 332), kShadow);
  EXPECT_EQ(canvas.At(223, 333), kShadow);
  // The shadow covers x 24 to 223 and y 34 to 333, and the page hides all but a strip at its right
  // and bottom. x 224 is therefore the first column past it, x 22 lies before the strip below the
  // page starts, y 32 above the strip beside it, and y 334 under it.
  EXPECT_EQ(canvas.At(224, 100), kBackground);
  EXPECT_EQ(canvas.At(22, 332), kBackground);
  EXPECT_EQ(canvas.At(222, 32), kBackground);
  EXPECT_EQ(canvas.At(100, 334), kBackground);
}

// Pane 0 is the one painted in every row; activePane only says whether it is the active one.
// Single Page has no frame even though pane 0 is active.
struct FrameCase {
  const char* name;
  ViewMode mode;
  int activePane;
  bool framed;
};
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class ActivePaneFrameTest : public AppStateTest, public ::testing::WithParamInterface<FrameCase> {};

const FrameCase kFrameCases[] = {
    {"single_page", ViewSinglePage, 0, false},
    {"book_active", ViewBook, 0, true},
    {"book_other_pane_active", ViewBook, 1, false},
    {"independent_active", ViewIndependentPages, 0, true},
};

TEST_P(ActivePaneFrameTest, FramesOnlyTheActivePaneOfTwoPaneModesAndClipsInsideIt) {
  const FrameCase& c = GetParam();
  // At pan -10 the page reaches from -10 to 189 across and to 289 down, past every side of the 180
  // x 280 canvas. Background that still shows can only come from clipping.
  ShowWhitePage(-10, -10);  // the page covers the whole pane
  g_app.viewMode = c.mode;
  g_app.activePane = c.activePane;
  brimvale_test::Canvas canvas(180, 280, RGB(0, 0, 0));
  PaintPane(canvas.dc(), 0, RECT{0, 0, 180, 280});
  if (c.framed) {
    // Frame 3 px wide, 1 px inside the edge; the page clipped 4 px inside.
    for (int x : {1, 2, 3, 176, 177, 178}) EXPECT_EQ(canvas.At(x, 100), kFrame) << x;
    for (int y : {1, 2, 3, 276, 277, 278}) EXPECT_EQ(canvas.At(100, y), kFrame) << y;
    for (const POINT p : {POINT{0, 100}, POINT{179, 100}, POINT{100, 0}, POINT{100, 279}})
      EXPECT_EQ(canvas.At(p.x, p.y), kBackground) << p.x << "," << p.y;
    // The first page pixels inside the frame: 1 px gap + 3 px frame = 4, and on the far side 180 -
    // 1 - 4 = 175.
    for (const POINT p : {POINT{4, 100}, POINT{175, 100}, POINT{100, 4}, POINT{100, 275}})
      EXPECT_EQ(canvas.At(p.x, p.y), kWhite) << p.x << "," << p.y;
  } else {
    // Without a frame the page runs to the outermost pixels, and x 2, where the frame would lie,
    // is white too.
    for (const POINT p :
         {POINT{0, 100}, POINT{2, 100}, POINT{179, 100}, POINT{100, 0}, POINT{100, 279}})
      EXPECT_EQ(canvas.At(p.x, p.y), kWhite) << p.x << "," << p.y;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, ActivePaneFrameTest, ::testing::ValuesIn(kFrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the hint text must go: the menu font a third larger, underlined,
// the text measured on one line and centred.
RECT ExpectedHintRect(const wchar_t* text, int width, int height, int inset, int textPad) {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof(metrics);
  LOGFONTW logFont = {};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
    logFont = metrics.lfMenuFont;
  // Multiplying before dividing keeps the integer result close: -13 * 4 / 3 is -17, while -13 / 3
  // * 4 would be -16. A negative lfHeight stays negative and so keeps its meaning as a character
  // height.
  logFont.lfHeight = logFont.lfHeight * 4 / 3;
  logFont.lfUnderline = TRUE;
  HFONT font = CreateFontIndirectW(&logFont);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, font);
  RECT measure = {0, 0, width - textPad, 0};
  // DT_CALCRECT draws nothing; it changes the rectangle to the size the text needs.
  DrawTextW(dc, text, -1, &measure, DT_SINGLELINE | DT_CALCRECT);
  // The font must be out of the device context before it is deleted, as GDI does not delete a
  // selected object.
  SelectObject(dc, previous);
  DeleteObject(font);
  DeleteDC(dc);
  const int textWidth = measure.right - measure.left;
  const int textHeight = measure.bottom - measure.top;
  // For a text 200 px wide in a 400 px pane, inset 4 and pad 8 give 4 + (400 - 8 - 200) / 2 = 100,
  // the same as without a frame, since the inset is half the pad.
  const int left = inset + (width - textPad - textWidth) / 2;
  const int top = inset + (height - textPad - textHeight) / 2;
  return RECT{left, top, left + textWidth, top + textHeight};
}

struct HintCase {
  const char* name;
  ViewMode mode;
  int pane;
  int activePane;
  const wchar_t* text;
  // The active pane of a two-pane mode loses 4 px on each side to the frame, so the inset is 4 and
  // the pad, which counts both sides, is 8. Other panes have 0 for both.
  int inset;
  int textPad;
};
void PrintTo(const HintCase& c, std::ostream* os) { *os << c.name; }

class EmptyPaneHintTest : public AppStateTest, public ::testing::WithParamInterface<HintCase> {};

// The wording depends on the pane and not on which one is active: only pane 1 of Two Documents
// asks for a second document, while pane 1 of Independent Pages shows the general hint.
const HintCase kHintCases[] = {
    {"single_page", ViewSinglePage, 0, 0, kEmptyPaneHint, 0, 0},
    {"second_document_active", ViewTwoDocuments, 1, 1, kSecondDocumentHint, 4, 8},
    {"second_document_inactive", ViewTwoDocuments, 1, 0, kSecondDocumentHint, 0, 0},
    {"first_document", ViewTwoDocuments, 0, 1, kEmptyPaneHint, 0, 0},
    {"independent_active", ViewIndependentPages, 1, 1, kEmptyPaneHint, 4, 8},
};

TEST_P(EmptyPaneHintTest, DrawsTheTextCentredAndRecordsItsClientRectangle) {
  const HintCase& c = GetParam();
  g_app.viewMode = c.mode;
  g_app.activePane = c.activePane;
  // The pane does not start at the origin, so a rectangle recorded relative to the pane instead of
  // the client area would be off by (100, 40).
  const RECT paneRect = {100, 40, 500, 340};
  brimvale_test::Canvas canvas(520, 360, RGB(0, 0, 0));
  PaintPane(canvas.dc(), c.pane, paneRect);

  // Worked out for a pane of 400 x 300 at the origin and then moved to where the pane lies.
  RECT expected = ExpectedHintRect(c.text, 400, 300, c.inset, c.textPad);
  OffsetRect(&expected, paneRect.left, paneRect.top);
  const RECT& actual = g_app.emptyPaneOpenRects[c.pane];
  EXPECT_EQ(actual.left, expected.left);
  EXPECT_EQ(actual.top, expected.top);
  EXPECT_EQ(actual.right, expected.right);
  EXPECT_EQ(actual.bottom, expected.bottom);
  // If measuring the text failed on both sides, two empty rectangles would agree, so an empty one
  // is ruled out.
  ASSERT_LT(actual.left, actual.right);
  // Drawn in the hint colour (the underline at least is solid).
  EXPECT_TRUE(canvas.Contains(actual, kHint));
  EXPECT_EQ(canvas.At(paneRect.left + 200, paneRect.top + 10), kBackground);
}

INSTANTIATE_TEST_SUITE_P(Panes, EmptyPaneHintTest, ::testing::ValuesIn(kHintCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppStateTest, PaneWithADocumentButNoBitmapShowsOnlyTheBackground) {
  // Book on a one-page document: pane 1 has the document but no page.
  PutInSharedSlot(CreateBlankDocument(1));
  SetViewMode(ViewBook);
  ASSERT_EQ(g_app.panes[1].bitmap, nullptr);
  // A rectangle left from an earlier paint. Painting must empty it, or a click there would still
  // count as one on the hint.
  g_app.emptyPaneOpenRects[1] = RECT{1, 2, 300, 40};
  brimvale_test::Canvas canvas(200, 200, RGB(0, 0, 0));
  PaintPane(canvas.dc(), 1, RECT{0, 0, 200, 200});
  EXPECT_EQ(g_app.emptyPaneOpenRects[1].left, 0);
  EXPECT_EQ(g_app.emptyPaneOpenRects[1].right, 0);
  EXPECT_FALSE(canvas.Contains(RECT{0, 0, 200, 200}, kHint));
}

TEST_F(AppStateTest, PaintingAPageClearsTheHintRectangle) {
  brimvale_test::Canvas canvas(400, 400, RGB(0, 0, 0));
  PaintPane(canvas.dc(), 0, RECT{0, 0, 400, 400});
  // The first paint finds no document and records the hint. This makes sure there is something for
  // the page to clear.
  ASSERT_LT(g_app.emptyPaneOpenRects[0].left, g_app.emptyPaneOpenRects[0].right);
  ShowWhitePage(0, 0);
  PaintPane(canvas.dc(), 0, RECT{0, 0, 400, 400});
  EXPECT_EQ(g_app.emptyPaneOpenRects[0].left, 0);
  EXPECT_EQ(g_app.emptyPaneOpenRects[0].right, 0);
}

TEST_F(AppStateTest, AClickOnTheHintTextOpensTheFileDialogForThatPane) {
  UiRecorder ui;
  brimvale_test::Canvas canvas(400, 300, RGB(0, 0, 0));
  PaintPane(canvas.dc(), 0, RECT{0, 0, 400, 300});
  // Copied by value, because the entry in g_app is rewritten whenever the pane is painted.
  const RECT hint = g_app.emptyPaneOpenRects[0];
  ASSERT_LT(hint.left, hint.right);

  // One pixel left of the text and two below it are misses: the whole pane is not clickable, only
  // the text.
  EXPECT_FALSE(OpenFromEmptyPaneHint(POINT{hint.left - 1, hint.top}));
  EXPECT_FALSE(OpenFromEmptyPaneHint(POINT{(hint.left + hint.right) / 2, hint.bottom + 2}));
  EXPECT_TRUE(ui.openRequests.empty());

  EXPECT_TRUE(
      OpenFromEmptyPaneHint(POINT{(hint.left + hint.right) / 2, (hint.top + hint.bottom) / 2}));
  ASSERT_EQ(ui.openRequests.size(), 1u);
  const FileDialogRequest& request = ui.openRequests[0];
  ASSERT_EQ(request.filters.size(), 2u);
  EXPECT_EQ(request.filters[0].name, L"PDF Files (*.pdf)");
  EXPECT_EQ(request.filters[0].pattern, L"*.pdf");
  EXPECT_EQ(request.filters[1].name, L"All Files");
  EXPECT_EQ(request.filters[1].pattern, L"*.*");
  const DWORD wanted = FOS_ALLOWMULTISELECT | FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST;
  // Masked with the wanted flags, so that further dialog options do not fail the test.
  EXPECT_EQ(request.options & wanted, wanted);
}

// --- Display modes -------------------------------------------------------

TEST_F(AppStateTest, TwoDocumentsTakesTheSharedDocumentWithItsChangesAndGivesItBack) {
  PutInSharedSlot(CreateBlankDocument(3), L"C:\\docs\\first.pdf");
  // The handle is kept to show that the open document itself is handed over and back, and not
  // opened a second time.
  const FPDF_DOCUMENT document = g_app.document;
  g_app.modified = true;
  g_app.pageRotations[2] = 1;
  LoadPanePage(0, 1);
  g_app.paneDividerPos = 123;
  // Any width other than -1 serves here, so that the reset by SetViewMode can be seen.
  g_lastLayoutWidth[0] = g_lastLayoutWidth[1] = 500;

  SetViewMode(ViewTwoDocuments);
  EXPECT_EQ(g_app.viewMode, ViewTwoDocuments);
  EXPECT_EQ(g_app.paneDividerPos, 0);
  EXPECT_EQ(g_lastLayoutWidth[0], -1);
  EXPECT_EQ(g_lastLayoutWidth[1], -1);
  const PaneState& first = g_app.panes[0];
  EXPECT_EQ(first.document, document);
  EXPECT_EQ(first.pageCount, 3);
  EXPECT_STREQ(first.path, L"C:\\docs\\first.pdf");
  EXPECT_TRUE(first.modified);
  ASSERT_EQ(first.pageRotations.size(), 1u);
  // The entry is for page 2 while page 1 is shown, so the whole map has to move and not just the
  // rotation of the visible page.
  EXPECT_EQ(first.pageRotations.at(2), 1);
  EXPECT_EQ(first.currentPage, 1);
  EXPECT_FLOAT_EQ(LoadedPageWidth(0), 201.0f);
  EXPECT_NE(first.bitmap, nullptr);
  // The shared slot must be empty afterwards, or the same document would be held in two places.
  EXPECT_EQ(g_app.document, nullptr);
  EXPECT_EQ(g_app.pageCount, 0);
  EXPECT_FALSE(g_app.modified);
  EXPECT_TRUE(g_app.pageRotations.empty());
  EXPECT_EQ(g_app.panes[1].document, nullptr);
  EXPECT_EQ(g_app.panes[1].pdfPage, nullptr);
  EXPECT_EQ(g_app.panes[1].bitmap, nullptr);

  // Pane 1 shows the hint for a second document.
  brimvale_test::Canvas canvas(400, 300, RGB(0, 0, 0));
  PaintPane(canvas.dc(), 1, RECT{0, 0, 400, 300});
  RECT expected = ExpectedHintRect(kSecondDocumentHint, 400, 300, 0, 0);
  EXPECT_EQ(g_app.emptyPaneOpenRects[1].right - g_app.emptyPaneOpenRects[1].left,
            expected.right - expected.left);

  // A second document that has no changes is closed without a question.
  UiRecorder ui;
  PutInPaneSlot(1, CreateBlankDocument(2), L"C:\\docs\\second.pdf");
  LoadPanePage(1, 1);
  // A view rotation in pane 0 belongs to the document that stays open, so it raises no question.
  g_app.panes[0].viewRotation = 2;
  SetViewMode(ViewSinglePage);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(g_app.viewMode, ViewSinglePage);
  // The first document returns to the shared slot with its path, its modified flag and its pending
  // rotation, while the second one is closed.
  EXPECT_EQ(g_app.document, document);
  EXPECT_EQ(g_app.pageCount, 3);
  EXPECT_STREQ(g_app.path, L"C:\\docs\\first.pdf");
  EXPECT_TRUE(g_app.modified);
  ASSERT_EQ(g_app.pageRotations.size(), 1u);
  EXPECT_EQ(g_app.pageRotations.at(2), 1);
  EXPECT_EQ(g_app.panes[0].document, nullptr);
  EXPECT_FALSE(g_app.panes[0].modified);
  EXPECT_TRUE(g_app.panes[0].pageRotations.empty());
  EXPECT_EQ(g_app.panes[1].document, nullptr);
  EXPECT_EQ(g_app.panes[1].pageCount, 0);
  EXPECT_EQ(g_app.panes[1].path[0], L'\0');
  EXPECT_EQ(g_app.panes[1].pdfPage, nullptr);
  // Pane 1 had no view rotation of its own; it takes over that of pane 0, since both panes now
  // look at the same document.
  EXPECT_EQ(g_app.panes[1].viewRotation, 2);
  EXPECT_EQ(g_app.panes[0].currentPage, 1);
  EXPECT_FLOAT_EQ(LoadedPageWidth(0), 201.0f);
  EXPECT_NE(g_app.panes[0].bitmap, nullptr);
}

// The three things that make the second document count as changed: its modified flag, a pending
// rotation of some page, or a rotation of the view.
enum class Change { kFlag, kPendingRotation, kViewRotation };

struct LeaveCase {
  const char* name;
  Change change;
  // The button that is given back to the question. IDNO discards the changes and lets the mode
  // change; IDCANCEL keeps everything, and so does IDYES when the save fails.
  int answer;
  bool leaves;
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class LeaveTwoDocumentsTest : public AppStateTest,
                              public ::testing::WithParamInterface<LeaveCase> {};

const LeaveCase kLeaveCases[] = {
    {"flag_no", Change::kFlag, IDNO, true},
    {"flag_yes", Change::kFlag, IDYES, false},
    {"flag_cancel", Change::kFlag, IDCANCEL, false},
    {"pending_rotation_no", Change::kPendingRotation, IDNO, true},
    {"pending_rotation_cancel", Change::kPendingRotation, IDCANCEL, false},
    {"view_rotation_no", Change::kViewRotation, IDNO, true},
    {"view_rotation_yes", Change::kViewRotation, IDYES, false},
};

TEST_P(LeaveTwoDocumentsTest, AsksBeforeClosingAModifiedSecondDocument) {
  const LeaveCase& c = GetParam();
  g_app.viewMode = ViewTwoDocuments;
  PutInPaneSlot(0, CreateBlankDocument(1), L"C:\\docs\\first.pdf");
  PutInPaneSlot(1, CreateBlankDocument(2), L"C:\\docs\\second.pdf");
  const FPDF_DOCUMENT second = g_app.panes[1].document;
  // Page 0 is the one loaded, while the pending rotation below is on page 1, so a change to a page
  // that is not shown must raise the question too.
  LoadPanePage(1, 0);
  switch (c.change) {
    case Change::kFlag:
      g_app.panes[1].modified = true;
      break;
    case Change::kPendingRotation:
      g_app.panes[1].pageRotations[1] = 1;
      break;
    case Change::kViewRotation:
      g_app.panes[1].viewRotation = 3;
      break;
  }
  UiRecorder ui;
  // The answer has to be queued before SetViewMode, which asks while it is running.
  ui.answers.push_back(c.answer);
  SetViewMode(ViewIndependentPages);

  // Yes tries to save to C:\docs, which does not exist: the save reports
  // its failure (after asking about the rotation, if any) and the mode stays.
  ASSERT_EQ(ui.messages.size(), c.answer == IDYES ? 2u : 1u);
  EXPECT_EQ(ui.messages[0].text,
            L"Document \"second.pdf\" has unsaved changes.\n\nSave them before closing?");
  EXPECT_EQ(ui.messages[0].caption, L"Brimvale");
  EXPECT_EQ(ui.messages[0].type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
  EXPECT_EQ(g_app.activePane, 0);
  // Leaving closes the second document and moves the first to the shared slot. Staying must leave
  // both panes as they were, with the second one's page still loaded and nothing in the shared
  // slot.
  if (c.leaves) {
    EXPECT_EQ(g_app.viewMode, ViewIndependentPages);
    EXPECT_EQ(g_app.panes[1].document, nullptr);
    EXPECT_NE(g_app.document, nullptr);
  } else {
    EXPECT_EQ(g_app.viewMode, ViewTwoDocuments);
    EXPECT_EQ(g_app.panes[1].document, second);
    EXPECT_NE(g_app.panes[1].pdfPage, nullptr);
    EXPECT_NE(g_app.panes[0].document, nullptr);
    EXPECT_EQ(g_app.document, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, LeaveTwoDocumentsTest, ::testing::ValuesIn(kLeaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppStateTest, TheQuestionAboutASecondDocumentWithoutPathHasNoName) {
  g_app.viewMode = ViewTwoDocuments;
  // Starting on pane 1 shows that the active pane goes back to 0: Single Page has no second pane
  // that could be active.
  g_app.activePane = 1;
  PutInPaneSlot(1, CreateBlankDocument(1), L"");
  g_app.panes[1].modified = true;
  UiRecorder ui;
  ui.answers.push_back(IDNO);
  SetViewMode(ViewSinglePage);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text,
            L"This document has unsaved changes.\n\nSave them before closing?");
  EXPECT_EQ(g_app.viewMode, ViewSinglePage);
  EXPECT_EQ(g_app.activePane, 0);
}

TEST_F(AppStateTest, SetViewModeWorksWithoutDocuments) {
  // Two Documents is entered from Book and from Single Page, and left for Independent Pages and
  // for Book, so moving the documents between slots is also tried with nothing to move.
  const ViewMode order[] = {ViewBook,       ViewTwoDocuments, ViewIndependentPages,
                            ViewSinglePage, ViewTwoDocuments, ViewBook};
  for (ViewMode mode : order) {
    // Set again in each round, so that the resets checked below come from this switch and not from
    // an earlier one.
    g_app.paneDividerPos = 55;
    g_lastLayoutWidth[0] = g_lastLayoutWidth[1] = 300;
    SetViewMode(mode);
    EXPECT_EQ(g_app.viewMode, mode);
    EXPECT_EQ(g_app.paneDividerPos, 0);
    EXPECT_EQ(g_lastLayoutWidth[0], -1);
    EXPECT_EQ(g_lastLayoutWidth[1], -1);
    EXPECT_EQ(g_app.document, nullptr);
  }
  g_app.paneDividerPos = 55;
  SetViewMode(ViewBook);  // the mode already shown: nothing happens
  EXPECT_EQ(g_app.paneDividerPos, 55);
}

TEST_F(AppStateTest, IndependentPagesShowsEachPaneOnItsOwnPage) {
  PutInSharedSlot(CreateBlankDocument(4));
  LoadPanePage(0, 2);
  // Only the number is set and no page is loaded, so SetViewMode itself has to load page 3 into
  // pane 1.
  g_app.panes[1].currentPage = 3;
  SetViewMode(ViewIndependentPages);
  EXPECT_FLOAT_EQ(LoadedPageWidth(0), 202.0f);
  EXPECT_FLOAT_EQ(LoadedPageWidth(1), 203.0f);
  EXPECT_NE(g_app.panes[0].bitmap, nullptr);
  EXPECT_NE(g_app.panes[1].bitmap, nullptr);
}

// --- Book mode -------------------------------------------------------------

struct BookEntryCase {
  // A row gives the pages in both panes before Book mode is entered and the spread expected after
  // it.
  const char* name;
  int pageCount;
  ViewMode from;
  int page0;
  int page1;
  int expected0;
  int expected1;  // -1: pane 1 shows no page
};
void PrintTo(const BookEntryCase& c, std::ostream* os) { *os << c.name; }

class EnterBookTest : public AppStateTest, public ::testing::WithParamInterface<BookEntryCase> {};

// The spread starts on pane 0's page, but no later than the last page but one, so that both sides
// are filled: the last page of five, index 4, gives 3 and 4. Pane 1's earlier page plays no part,
// as 4 becomes 2 in the third row. A single page leaves pane 1 without one.
const BookEntryCase kBookEntryCases[] = {
    {"five_pages_on_the_last", 5, ViewSinglePage, 4, 0, 3, 4},
    {"five_pages_on_the_first", 5, ViewSinglePage, 0, 3, 0, 1},
    {"independent_pane_one_elsewhere", 6, ViewIndependentPages, 1, 4, 1, 2},
    {"one_page", 1, ViewSinglePage, 0, 0, 0, -1},
};

TEST_P(EnterBookTest, ShowsTheSpreadStartingAtOrBeforePaneZerosPage) {
  const BookEntryCase& c = GetParam();
  PutInSharedSlot(CreateBlankDocument(c.pageCount));
  // Assigned directly, so that the starting mode is in place without the effects of a switch.
  g_app.viewMode = c.from;
  LoadPanePage(0, c.page0);
  LoadPanePage(1, c.page1);
  SetViewMode(ViewBook);
  EXPECT_EQ(g_app.panes[0].currentPage, c.expected0);
  EXPECT_FLOAT_EQ(LoadedPageWidth(0), 200.0f + c.expected0);
  EXPECT_NE(g_app.panes[0].bitmap, nullptr);
  if (c.expected1 < 0) {
    EXPECT_EQ(g_app.panes[1].pdfPage, nullptr);
    EXPECT_EQ(g_app.panes[1].bitmap, nullptr);
  } else {
    EXPECT_EQ(g_app.panes[1].currentPage, c.expected1);
    EXPECT_FLOAT_EQ(LoadedPageWidth(1), 200.0f + c.expected1);
    EXPECT_NE(g_app.panes[1].bitmap, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Spreads, EnterBookTest, ::testing::ValuesIn(kBookEntryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppStateTest, PageDownInBookOnAOnePageDocumentKeepsThePage) {
  PutInSharedSlot(CreateBlankDocument(1));
  SetViewMode(ViewBook);
  // There is no page 1, so the request is limited to page 0, and pane 1 must not be given that
  // page as well.
  GoToPage(0, 1, 0);
  EXPECT_EQ(g_app.panes[0].currentPage, 0);
  EXPECT_NE(g_app.panes[0].bitmap, nullptr);
  EXPECT_EQ(g_app.panes[1].pdfPage, nullptr);
  EXPECT_EQ(g_app.panes[1].bitmap, nullptr);
}

struct SpreadCase {
  int pane;
  int page;
  int expected0;
  int expected1;
};

TEST_F(AppStateTest, GoToPageInBookMovesTheSpread) {
  PutInSharedSlot(CreateBlankDocument(6));
  SetViewMode(ViewBook);
  // A page asked for in pane 1 becomes the right-hand one, so the spread starts one before it: 4
  // gives 3 and 4. In pane 0 the page is the start itself. With six pages the start is held
  // between 0 and 4, which is why pane 1 with page 0 gives 0 and 1, and pane 0 with page 5 gives 4
  // and 5.
  const SpreadCase cases[] = {
      {1, 4, 3, 4}, {1, 10, 4, 5}, {1, 0, 0, 1}, {1, 5, 4, 5},
      {0, 5, 4, 5}, {0, -3, 0, 1}, {0, 2, 2, 3},
  };
  for (const SpreadCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "pane " << c.pane << " page " << c.page);
    // Each case starts from the first spread, so that no result is left over from the case before.
    GoToPage(0, 0, 0);
    GoToPage(c.pane, c.page, 0);
    EXPECT_EQ(g_app.panes[0].currentPage, c.expected0);
    EXPECT_EQ(g_app.panes[1].currentPage, c.expected1);
    EXPECT_FLOAT_EQ(LoadedPageWidth(0), 200.0f + c.expected0);
    EXPECT_FLOAT_EQ(LoadedPageWidth(1), 200.0f + c.expected1);
  }
}

TEST_F(AppStateTest, GoToPageClampsToTheDocument) {
  PutInSharedSlot(CreateBlankDocument(4));
  // Each pair is the page asked for and the page expected; with four pages the index is held
  // between 0 and 3.
  const int cases[][2] = {{2, 2}, {99, 3}, {-5, 0}, {3, 3}};
  for (const auto& c : cases) {
    GoToPage(0, c[0], 0);
    EXPECT_EQ(g_app.panes[0].currentPage, c[1]) << c[0];
    EXPECT_FLOAT_EQ(LoadedPageWidth(0), 200.0f + c[1]);
    EXPECT_NE(g_app.panes[0].bitmap, nullptr);
  }
}

TEST_F(AppStateTest, GoToPageWithoutADocumentDoesNothing) {
  g_app.panes[0].currentPage = 2;
  GoToPage(0, 1, 0);
  EXPECT_EQ(g_app.panes[0].currentPage, 2);
  EXPECT_EQ(g_app.panes[0].pdfPage, nullptr);
}

TEST_F(AppStateTest, GoToTheShownPageReturnsExceptForTheBookSpread) {
  PutInSharedSlot(CreateBlankDocument(4));
  GoToPage(0, 1, 0);
  // The released bitmap serves as a marker: it stays null only if GoToPage returns before
  // rendering.
  ReleasePaneBitmap(0);
  GoToPage(0, 1, 0);
  EXPECT_EQ(g_app.panes[0].bitmap, nullptr);  // not rendered again

  SetViewMode(ViewBook);
  // Neither mode is ZoomFitPage, so the change made by GoToPage can be seen in both panes.
  g_app.panes[0].zoomMode = ZoomCustomFit;
  g_app.panes[1].zoomMode = ZoomActualSize;
  ReleasePaneBitmap(0);
  ReleasePaneBitmap(1);
  // The spread already starts at page 1, yet both panes are rendered again and their zoom modes go
  // back to fitting the page.
  GoToPage(0, 1, 0);
  EXPECT_EQ(g_app.panes[0].currentPage, 1);
  EXPECT_NE(g_app.panes[0].bitmap, nullptr);
  EXPECT_NE(g_app.panes[1].bitmap, nullptr);
  EXPECT_EQ(g_app.panes[0].zoomMode, ZoomFitPage);
  EXPECT_EQ(g_app.panes[1].zoomMode, ZoomFitPage);
}

TEST_F(AppStateTest, BookWithRevertToFitSavesTheViewAndLeavingRestoresIt) {
  PutInSharedSlot(CreateBlankDocument(4));
  LoadPanePage(0, 0);
  PaneState& first = g_app.panes[0];
  PaneState& second = g_app.panes[1];
  // The two panes get different values, so that a mix-up between them on restoring would be
  // noticed.
  first.zoom = 1.5f;
  first.zoomMode = ZoomCustomFit;
  first.panX = 12.0f;
  first.panY = -7.0f;
  second.zoom = 0.75f;
  second.zoomMode = ZoomActualSize;

  SetViewMode(ViewBook);
  EXPECT_TRUE(g_bookModeSavedView.saved);
  EXPECT_EQ(first.zoomMode, ZoomFitPage);
  EXPECT_EQ(second.zoomMode, ZoomFitPage);
  // Changes made while in Book are thrown away on leaving: zoom 0.4 goes back to 1.5 and panX 99
  // to 12.
  first.zoom = 0.4f;
  first.panX = 99.0f;

  SetViewMode(ViewSinglePage);
  // The flag is cleared once the view is restored, so that a later change of mode does not apply
  // the old values again.
  EXPECT_FALSE(g_bookModeSavedView.saved);
  EXPECT_FLOAT_EQ(first.zoom, 1.5f);
  EXPECT_EQ(first.zoomMode, ZoomCustomFit);
  EXPECT_FLOAT_EQ(first.panX, 12.0f);
  EXPECT_FLOAT_EQ(first.panY, -7.0f);
  EXPECT_FLOAT_EQ(second.zoom, 0.75f);
  EXPECT_EQ(second.zoomMode, ZoomActualSize);
}

TEST_F(AppStateTest, BookWithoutRevertToFitKeepsTheZoomModes) {
  // With the setting off nothing is saved on entry, and neither entering Book nor turning a page
  // touches the zoom modes.
  g_settings.bookRevertToFit = false;
  PutInSharedSlot(CreateBlankDocument(4));
  g_app.panes[0].zoomMode = ZoomCustomFit;
  g_app.panes[1].zoomMode = ZoomFitWidth;
  SetViewMode(ViewBook);
  EXPECT_FALSE(g_bookModeSavedView.saved);
  EXPECT_EQ(g_app.panes[0].zoomMode, ZoomCustomFit);
  EXPECT_EQ(g_app.panes[1].zoomMode, ZoomFitWidth);
  GoToPage(0, 2, 0);
  EXPECT_EQ(g_app.panes[0].zoomMode, ZoomCustomFit);
}

// --- RefreshPaneView -------------------------------------------------------

TEST_F(AppStateTest, RefreshPaneViewKeepsALoadedPageAndLoadsAMissingOne) {
  RefreshPaneView(0);  // no document: nothing
  EXPECT_EQ(g_app.panes[0].bitmap, nullptr);

  PutInSharedSlot(CreateBlankDocument(3));
  // Only the page number is known here. RefreshPaneView has to load page 2 before it can render,
  // which the width of 202 confirms.
  g_app.panes[0].currentPage = 2;
  RefreshPaneView(0);
  EXPECT_FLOAT_EQ(LoadedPageWidth(0), 202.0f);
  EXPECT_NE(g_app.panes[0].bitmap, nullptr);

  // With the page still loaded only the bitmap is made anew. The unchanged handle matters to any
  // code that still holds it.
  const FPDF_PAGE loaded = g_app.panes[0].pdfPage;
  ReleasePaneBitmap(0);
  RefreshPaneView(0);
  EXPECT_EQ(g_app.panes[0].pdfPage, loaded);
  EXPECT_NE(g_app.panes[0].bitmap, nullptr);
}

}  // namespace
