// Rendering into caller buffers (DIB sections) and engine bitmaps: where
// content lands for each rotation, scale and media box, and that a caller's
// buffer and the engine's view of it stay in step.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/engine_test_util.h"
#include "support/engine_fault.h"
#include "support/pdf_fixtures.h"

namespace enginetest {
namespace {

// A device rectangle [left, right) x [top, bottom) in pixels.
struct DeviceBox {
  int left, top, right, bottom;
};

// The box is black 2 px inside its edges and white in a band 3 to 6 px
// outside them (where the band lies on the bitmap).
::testing::AssertionResult BlackBoxAt(const PixelView& view, DeviceBox box) {
  // Two pixel margins absorb edge smoothing. For {100, 592, 300, 692} the inside is x 102..297 and
  // the left band is x 94..96, so columns 97 to 101 are never judged.
  std::string message;
  // The box must be more than 4 px wide and high; a smaller one leaves no inside pixel and this
  // check passes without looking at anything.
  if (!AreaIs(view, box.left + 2, box.top + 2, box.right - 2, box.bottom - 2, kBlack, &message))
    return ::testing::AssertionFailure() << "inside: " << message;
  // The four bands form a closed frame: the top and bottom ones take in the corners, and the side
  // ones fill the height between them.
  const DeviceBox bands[] = {
      {box.left - 6, box.top - 6, box.right + 6, box.top - 3},
      {box.left - 6, box.bottom + 3, box.right + 6, box.bottom + 6},
      {box.left - 6, box.top - 3, box.left - 3, box.bottom + 3},
      {box.right + 3, box.top - 3, box.right + 6, box.bottom + 3},
  };
  // Clamping keeps the reads inside the bitmap. For a box at left 0 the left band becomes 0 to -3,
  // which is empty, and AreaIs passes an empty area.
  for (DeviceBox band : bands) {
    band.left = std::max(band.left, 0);
    band.top = std::max(band.top, 0);
    band.right = std::min(band.right, view.width);
    band.bottom = std::min(band.bottom, view.height);
    if (!AreaIs(view, band.left, band.top, band.right, band.bottom, kWhite, &message))
      return ::testing::AssertionFailure() << "outside: " << message;
  }
  return ::testing::AssertionSuccess();
}

// Creates a bitmap over buffer, fills it white, renders and destroys it.
bool RenderInto(FPDF_PAGE page, void* buffer, int width, int height, int stride, int format,
                int rotate = 0, int flags = 0) {
  // The bitmap is destroyed on return while the pixels stay in the caller's buffer, so tests read
  // them there afterwards.
  ScopedBitmap bitmap(FPDFBitmap_CreateEx(width, height, format, buffer, stride));
  // This is the one failure reported. FPDF_RenderPageBitmap returns nothing, so a bad render has
  // to be found in the pixels.
  if (!bitmap) return false;
  // Rendering composites over what the buffer holds, so leftovers from an earlier round would show
  // through without this fill.
  FPDFBitmap_FillRect(bitmap.get(), 0, 0, width, height, 0xFFFFFFFF);
  FPDF_RenderPageBitmap(bitmap.get(), page, 0, 0, width, height, rotate, flags);
  return true;
}

// Members are destroyed in reverse order, so the page is closed before the document it belongs to.
// Keep document declared first.
struct LoadedPage {
  ScopedDocument document;
  ScopedPage page;
};

// A failed document load leaves page null as well, so callers need to check page alone.
LoadedPage LoadFirstPage(const std::string& bytes) {
  LoadedPage loaded;
  loaded.document = LoadFromBytes(bytes);
  if (loaded.document) loaded.page.reset(FPDF_LoadPage(loaded.document.get(), 0));
  return loaded;
}

// Black box of the text page (x 100..300, y 100..200) at scale 1, upright.
constexpr DeviceBox kUprightBox{100, 592, 300, 692};

// Renders the page once into a DIB and once into engine memory and compares them pixel by pixel.
// The box and text checks come first because two blank bitmaps would also be equal.
TEST(EngineRender, DibSectionGetsTheSamePixelsAsAnEngineBitmap) {
  LoadedPage loaded = LoadFirstPage(fixtures::TextPagePdf());
  ASSERT_TRUE(loaded.page);
  for (int format : {FPDFBitmap_BGRx, FPDFBitmap_BGRA}) {
    SCOPED_TRACE(format == FPDFBitmap_BGRx ? "BGRx" : "BGRA");
    DibSection dib(612, 792);
    ASSERT_TRUE(dib.ok());
    ASSERT_TRUE(RenderInto(loaded.page.get(), dib.bits(), 612, 792, dib.stride(), format));
    // Page y grows upwards and device y downwards: the box's page y 100..200 lands at 792 - 200 =
    // 592 to 792 - 100 = 692.
    EXPECT_TRUE(BlackBoxAt(ViewOf(dib), kUprightBox));
    // Text was drawn on the first line (baseline at device y 92).
    EXPECT_GT(CountNonWhite(ViewOf(dib), 72, 70, 200, 95), 100);

    // A null buffer with stride 0 makes the engine allocate the pixels itself.
    ScopedBitmap own(FPDFBitmap_CreateEx(612, 792, format, nullptr, 0));
    ASSERT_TRUE(own);
    FPDFBitmap_FillRect(own.get(), 0, 0, 612, 792, 0xFFFFFFFF);
    FPDF_RenderPageBitmap(own.get(), loaded.page.get(), 0, 0, 612, 792, 0, 0);
    // Zero also proves equal sizes, since CountDifferentPixels gives -1 when they differ.
    EXPECT_EQ(CountDifferentPixels(ViewOf(dib), ViewOf(own.get())), 0);
  }
  // FPDFBitmap_Create without alpha is BGRx, rendered the same way.
  DibSection dib(612, 792);
  ASSERT_TRUE(RenderInto(loaded.page.get(), dib.bits(), 612, 792, dib.stride(), FPDFBitmap_BGRx));
  ScopedBitmap engine = RenderToEngineBitmap(loaded.page.get(), 612, 792);
  ASSERT_TRUE(engine);
  EXPECT_EQ(FPDFBitmap_GetFormat(engine.get()), FPDFBitmap_BGRx);
  EXPECT_EQ(FPDFBitmap_GetStride(engine.get()), 612 * 4);
  EXPECT_EQ(CountDifferentPixels(ViewOf(dib), ViewOf(engine.get())), 0);
}

// One render: the page from fixture is drawn at width x height with rotate quarter turns
// clockwise, and box is where its black rectangle must land.
struct PlacementCase {
  const char* name;
  std::string (*fixture)();
  int rotate;
  int width, height;
  DeviceBox box;
};

// A page /Rotate adds to the rotate argument, so a /Rotate 90 page shares the quarter turn's box,
// and with one more quarter turn the half turn's.
TEST(EngineRender, PlacesContentForRotationsAndMediaBoxes) {
  // A quarter turn sends page point (x, y) to device (y, x), so x 100..300, y 100..200 becomes
  // {100, 100, 200, 300}. A half turn gives (612 - x, y), hence 312..512 across. Three quarter
  // turns give (792 - y, 612 - x), hence {592, 312, 692, 512}.
  const PlacementCase cases[] = {
      {"upright", fixtures::TextPagePdf, 0, 612, 792, kUprightBox},
      {"quarter turn", fixtures::TextPagePdf, 1, 792, 612, {100, 100, 200, 300}},
      {"half turn", fixtures::TextPagePdf, 2, 612, 792, {312, 100, 512, 200}},
      {"three quarter turns", fixtures::TextPagePdf, 3, 792, 612, {592, 312, 692, 512}},
      {"page /Rotate 90", fixtures::RotatedPagePdf, 0, 792, 612, {100, 100, 200, 300}},
      {"page /Rotate 90 plus a quarter turn",
       fixtures::RotatedPagePdf,
       1,
       612,
       792,
       {312, 100, 512, 200}},
      {"offset media box", fixtures::OffsetMediaBoxPdf, 0, 612, 792, {100, 592, 200, 692}},
      {"offset media box, quarter turn",
       fixtures::OffsetMediaBoxPdf,
       1,
       792,
       612,
       {100, 100, 200, 200}},
      {"twice the size", fixtures::TextPagePdf, 0, 1224, 1584, {200, 1184, 600, 1384}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedPage loaded = LoadFirstPage(c.fixture());
    ASSERT_TRUE(loaded.page);
    // Odd numbers of quarter turns swap the sides, which is why those cases list 792 x 612 for an
    // upright 612 x 792 page.
    DibSection dib(c.width, c.height);
    ASSERT_TRUE(dib.ok());
    ASSERT_TRUE(RenderInto(loaded.page.get(), dib.bits(), c.width, c.height, dib.stride(),
                           FPDFBitmap_BGRx, c.rotate));
    EXPECT_TRUE(BlackBoxAt(ViewOf(dib), c.box));
  }
}

// The start position given to the renderer shifts the whole page image, and the bitmap clips what
// falls outside it.
TEST(EngineRender, RendersAtAnOffsetInsideALargerBitmap) {
  LoadedPage loaded = LoadFirstPage(fixtures::TextPagePdf());
  ASSERT_TRUE(loaded.page);
  DibSection dib(800, 900);
  ScopedBitmap bitmap(FPDFBitmap_CreateEx(800, 900, FPDFBitmap_BGRx, dib.bits(), dib.stride()));
  ASSERT_TRUE(bitmap);
  FPDFBitmap_FillRect(bitmap.get(), 0, 0, 800, 900, 0xFFFFFFFF);
  FPDF_RenderPageBitmap(bitmap.get(), loaded.page.get(), 50, 20, 612, 792, 0, 0);
  // The upright box moved by (50, 20): 100 + 50 = 150 and 592 + 20 = 612.
  EXPECT_TRUE(BlackBoxAt(ViewOf(dib), {150, 612, 350, 712}));
  // A negative origin scrolls the page off the top left.
  FPDFBitmap_FillRect(bitmap.get(), 0, 0, 800, 900, 0xFFFFFFFF);
  // The upright box moves by (-50, -500), so its top left corner goes from (100, 592) to (50, 92).
  FPDF_RenderPageBitmap(bitmap.get(), loaded.page.get(), -50, -500, 612, 792, 0, 0);
  EXPECT_TRUE(BlackBoxAt(ViewOf(dib), {50, 92, 250, 192}));
}

// Deep zoom renders a viewport-sized part of a huge page image.
TEST(EngineRender, DeepZoomRendersTheVisiblePart) {
  LoadedPage loaded = LoadFirstPage(fixtures::TextPagePdf());
  ASSERT_TRUE(loaded.page);
  DibSection dib(1000, 800);
  ScopedBitmap bitmap(FPDFBitmap_CreateEx(1000, 800, FPDFBitmap_BGRx, dib.bits(), dib.stride()));
  ASSERT_TRUE(bitmap);
  FPDFBitmap_FillRect(bitmap.get(), 0, 0, 1000, 800, 0xFFFFFFFF);
  // 64 times: the box spans x 6400..19200 and y 37888..44288 of the page image.
  FPDF_RenderPageBitmap(bitmap.get(), loaded.page.get(), -7000, -37500, 612 * 64, 792 * 64, 0, 0);
  std::string message;
  // The box's top edge lands at 37888 - 37500 = 388. Rows 380 to 395 are left unchecked to allow
  // for smoothing and rounding there.
  EXPECT_TRUE(AreaIs(ViewOf(dib), 0, 0, 1000, 380, kWhite, &message)) << message;
  // Across, the box runs from 6400 - 7000 = -600 to 19200 - 7000 = 12200 and reaches down to 6788,
  // so it covers the window's full width and everything below its top edge.
  EXPECT_TRUE(AreaIs(ViewOf(dib), 0, 396, 1000, 800, kBlack, &message)) << message;
}

// Scaling by matrix and scaling by target size are two ways to the same picture; both must give
// identical pixels at twice the size.
TEST(EngineRender, MatrixRenderMatchesPlainRender) {
  LoadedPage loaded = LoadFirstPage(fixtures::TextPagePdf());
  ASSERT_TRUE(loaded.page);
  ScopedBitmap plain = RenderToEngineBitmap(loaded.page.get(), 1224, 1584);
  ASSERT_TRUE(plain);

  DibSection dib(1224, 1584);
  ScopedBitmap bitmap(FPDFBitmap_CreateEx(1224, 1584, FPDFBitmap_BGRx, dib.bits(), dib.stride()));
  ASSERT_TRUE(bitmap);
  FPDFBitmap_FillRect(bitmap.get(), 0, 0, 1224, 1584, 0xFFFFFFFF);
  // Scale 2 on both axes with no skew and no shift, so the upright box doubles to {200, 1184, 600,
  // 1384}.
  const FS_MATRIX scale{2, 0, 0, 2, 0, 0};
  // The clip is in device pixels, after scaling, and here takes in the whole bitmap.
  const FS_RECTF clip{0, 0, 1224, 1584};
  FPDF_RenderPageBitmapWithMatrix(bitmap.get(), loaded.page.get(), &scale, &clip, 0);
  EXPECT_TRUE(BlackBoxAt(ViewOf(dib), {200, 1184, 600, 1384}));
  EXPECT_EQ(CountDifferentPixels(ViewOf(dib), ViewOf(plain.get())), 0);

  // A clip that leaves out the bottom half keeps the box unpainted.
  FPDFBitmap_FillRect(bitmap.get(), 0, 0, 1224, 1584, 0xFFFFFFFF);
  // The doubled box starts at row 1184, wholly below this clip's edge at 792, so none of it may
  // appear.
  const FS_RECTF top_half{0, 0, 1224, 792};
  FPDF_RenderPageBitmapWithMatrix(bitmap.get(), loaded.page.get(), &scale, &top_half, 0);
  EXPECT_EQ(CountNonWhite(ViewOf(dib), 0, 792, 1224, 1584), 0);
  // The text in the upper half must still be drawn; otherwise a render that did nothing would
  // satisfy the check above.
  EXPECT_GT(CountNonWhite(ViewOf(dib), 0, 0, 1224, 792), 0);
}

// Strides wider than the row, 24 bpp rows and a guard after the last row:
// the engine writes only the pixels of each row.
TEST(EngineRender, CallerBuffersWithPaddedRowsAndBgr) {
  LoadedPage loaded = LoadFirstPage(fixtures::TextPagePdf());
  ASSERT_TRUE(loaded.page);
  struct Case {
    const char* name;
    int format;
    int bytes_per_pixel;
    int stride;
  };
  // The strides are 2512, 2452, 1836 and 1936 bytes. A BGR row of 612 * 3 = 1836 bytes is already
  // a multiple of 4, so the third case has no padding and tests the guard and the pixel layout.
  const Case cases[] = {
      {"BGRx, 64 bytes of padding", FPDFBitmap_BGRx, 4, 612 * 4 + 64},
      {"BGRA, 4 bytes of padding", FPDFBitmap_BGRA, 4, 612 * 4 + 4},
      {"BGR, rows aligned to 4", FPDFBitmap_BGR, 3, (612 * 3 + 3) / 4 * 4},
      {"BGR, 100 bytes of padding", FPDFBitmap_BGR, 3, 612 * 3 + 100},
  };
  // Differs from the 0x00 and 0xFF bytes of black and white, so a stray write of either colour is
  // noticed.
  constexpr uint8_t kSentinel = 0xA5;
  constexpr size_t kGuard = 4096;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The guard follows the last full row: 2512 * 792 = 1989504 bytes of rows, then 4096 more in
    // the first case.
    std::vector<uint8_t> buffer(static_cast<size_t>(c.stride) * 792 + kGuard, kSentinel);
    ASSERT_TRUE(RenderInto(loaded.page.get(), buffer.data(), 612, 792, c.stride, c.format));
    // Built by hand because RenderInto has already destroyed the bitmap that described this
    // buffer.
    const PixelView view{buffer.data(), c.stride, c.bytes_per_pixel, 612, 792};
    EXPECT_TRUE(BlackBoxAt(view, kUprightBox));
    int touched_padding = 0;
    for (int y = 0; y < 792; ++y) {
      // Starts at the first byte after the row's pixels: for the first case, bytes 2448 to 2511 of
      // each row.
      for (int i = 612 * c.bytes_per_pixel; i < c.stride; ++i)
        if (buffer[static_cast<size_t>(y) * c.stride + i] != kSentinel) ++touched_padding;
    }
    EXPECT_EQ(touched_padding, 0) << "padding bytes written";
    int touched_guard = 0;
    for (size_t i = static_cast<size_t>(c.stride) * 792; i < buffer.size(); ++i)
      if (buffer[i] != kSentinel) ++touched_guard;
    EXPECT_EQ(touched_guard, 0) << "bytes after the last row written";
  }
}

// The program draws into its DIB between engine calls; an engine call must
// start from the buffer as the caller left it.
TEST(EngineRender, CallerWritesBetweenCallsAreKept) {
  DibSection dib(200, 100);
  ASSERT_TRUE(dib.ok());
  ScopedBitmap bitmap(FPDFBitmap_CreateEx(200, 100, FPDFBitmap_BGRx, dib.bits(), dib.stride()));
  ASSERT_TRUE(bitmap);
  ASSERT_TRUE(FPDFBitmap_FillRect(bitmap.get(), 0, 0, 200, 100, 0xFFFFFFFF));
  std::string message;
  EXPECT_TRUE(AreaIs(ViewOf(dib), 0, 0, 200, 100, kWhite, &message)) << message;

  // The caller paints the left half blue itself.
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      uint8_t* p = dib.bits() + y * dib.stride() + x * 4;
      // Bytes lie in the order blue, green, red, then the fourth byte, so this is opaque blue.
      p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 255;
    }
  }
  // The engine fills a red square in the right half only.
  ASSERT_TRUE(FPDFBitmap_FillRect(bitmap.get(), 150, 25, 50, 50, 0xFFFF0000));
  EXPECT_TRUE(AreaIs(ViewOf(dib), 0, 0, 100, 100, Rgb{0, 0, 255}, &message)) << message;
  EXPECT_TRUE(AreaIs(ViewOf(dib), 150, 25, 200, 75, Rgb{255, 0, 0}, &message)) << message;
  // The strip between the blue half and the red square belongs to neither write and must keep the
  // first fill's white.
  EXPECT_TRUE(AreaIs(ViewOf(dib), 100, 0, 150, 100, kWhite, &message)) << message;

  // Rendering a page composites over the caller's pixels too: the page
  // draws nothing in its top-left corner.
  LoadedPage loaded = LoadFirstPage(fixtures::TextPagePdf());
  ASSERT_TRUE(loaded.page);
  // The page is larger than the 200 x 100 bitmap, so just its top left part lands here. No white
  // fill comes first, because the blue has to survive.
  FPDF_RenderPageBitmap(bitmap.get(), loaded.page.get(), 0, 0, 612, 792, 0, 0);
  EXPECT_TRUE(AreaIs(ViewOf(dib), 0, 0, 60, 60, Rgb{0, 0, 255}, &message)) << message;
  // And the engine's buffer pointer shows the caller's memory.
  EXPECT_EQ(FPDFBitmap_GetBuffer(bitmap.get()), dib.bits());
}

// A fill of the whole buffer writes every byte of it, whatever the buffer
// held: the same bytes as the same colour filled in two halves.
TEST(EngineRender, OpaqueFillOfAWholeCallerBufferWritesEveryByte) {
  struct Case {
    const char* name;
    int format;
    int bytes_per_pixel;
  };
  const Case cases[] = {
      {"BGRx", FPDFBitmap_BGRx, 4}, {"BGRA", FPDFBitmap_BGRA, 4}, {"BGR", FPDFBitmap_BGR, 3}};
  constexpr int kWidth = 64, kHeight = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows have no padding, so each byte of the buffer belongs to a pixel and the vectors can be
    // compared whole.
    const int stride = kWidth * c.bytes_per_pixel;
    auto fill = [&](uint8_t sentinel, bool halves) {
      std::vector<uint8_t> buffer(static_cast<size_t>(stride) * kHeight, sentinel);
      ScopedBitmap bitmap(FPDFBitmap_CreateEx(kWidth, kHeight, c.format, buffer.data(), stride));
      // EXPECT with a return is used since ASSERT macros need a function returning void, and this
      // lambda returns the buffer.
      EXPECT_TRUE(bitmap);
      if (!bitmap) return buffer;
      if (halves) {
        EXPECT_TRUE(FPDFBitmap_FillRect(bitmap.get(), 0, 0, kWidth / 2, kHeight, 0xFF336699));
        EXPECT_TRUE(
            FPDFBitmap_FillRect(bitmap.get(), kWidth / 2, 0, kWidth / 2, kHeight, 0xFF336699));
      } else {
        EXPECT_TRUE(FPDFBitmap_FillRect(bitmap.get(), 0, 0, kWidth, kHeight, 0xFF336699));
      }
      return buffer;
    };
    // Two halves never cover the whole buffer in one call, which makes their result the yardstick
    // for the single fill.
    const std::vector<uint8_t> reference = fill(0xA5, true);
    EXPECT_EQ(fill(0xA5, false), reference);
    // With a second starting value, a byte the fill skipped would be 0xA5 in one run and 0x00 in
    // the other, and both could not equal the reference.
    EXPECT_EQ(fill(0x00, false), reference);
  }
}

// The odd width of 321 shows that the stride is taken as given: 321 * 4 = 1284 bytes.
TEST(EngineRender, CallerBitmapReportsWhatItWasGiven) {
  DibSection dib(321, 123);
  ASSERT_TRUE(dib.ok());
  ScopedBitmap bitmap(FPDFBitmap_CreateEx(321, 123, FPDFBitmap_BGRA, dib.bits(), dib.stride()));
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(FPDFBitmap_GetWidth(bitmap.get()), 321);
  EXPECT_EQ(FPDFBitmap_GetHeight(bitmap.get()), 123);
  EXPECT_EQ(FPDFBitmap_GetStride(bitmap.get()), 321 * 4);
  EXPECT_EQ(FPDFBitmap_GetFormat(bitmap.get()), FPDFBitmap_BGRA);
  EXPECT_EQ(FPDFBitmap_GetBuffer(bitmap.get()), dib.bits());

  // Destroying the bitmap leaves the caller's pixels and memory alone.
  FPDFBitmap_FillRect(bitmap.get(), 0, 0, 321, 123, 0xFF00FF00);
  // Destroyed before the pixels are read, so the check sees what is left in the caller's memory
  // without the engine's help.
  bitmap.reset();
  std::string message;
  EXPECT_TRUE(AreaIs(ViewOf(dib), 0, 0, 321, 123, Rgb{0, 255, 0}, &message)) << message;
  // Writing all 1284 * 123 = 157932 bytes shows that the memory is still mapped and writable after
  // the bitmap is gone.
  std::memset(dib.bits(), 0, static_cast<size_t>(dib.stride()) * 123);
}

// Keeps two bitmaps alive together and switches between them, to show that drawing into one
// neither changes nor loses the other's pixels.
TEST(EngineRender, TwoCallerBitmapsKeepTheirOwnPixels) {
  ScopedDocument document = LoadFromBytes(fixtures::TextPagePdf());
  ASSERT_TRUE(document);
  ScopedPage page(FPDF_LoadPage(document.get(), 0));
  ASSERT_TRUE(page);
  // Declared before the bitmaps, so that the bitmaps are destroyed first and never outlive their
  // buffers.
  DibSection first(612, 792), second(792, 612);
  ScopedBitmap a(FPDFBitmap_CreateEx(612, 792, FPDFBitmap_BGRx, first.bits(), first.stride()));
  ScopedBitmap b(FPDFBitmap_CreateEx(792, 612, FPDFBitmap_BGRx, second.bits(), second.stride()));
  ASSERT_TRUE(a && b);
  FPDFBitmap_FillRect(a.get(), 0, 0, 612, 792, 0xFFFFFFFF);
  FPDFBitmap_FillRect(b.get(), 0, 0, 792, 612, 0xFFFFFFFF);
  FPDF_RenderPageBitmap(a.get(), page.get(), 0, 0, 612, 792, 0, 0);
  FPDF_RenderPageBitmap(b.get(), page.get(), 0, 0, 792, 612, 1, 0);
  // Touch a again after b was rendered.
  FPDFBitmap_FillRect(a.get(), 0, 0, 10, 10, 0xFF0000FF);
  EXPECT_TRUE(BlackBoxAt(ViewOf(first), kUprightBox));
  EXPECT_TRUE(BlackBoxAt(ViewOf(second), {100, 100, 200, 300}));
  // Pixel (5, 5) lies inside the 10 x 10 blue fill made in a after b was rendered; the same spot
  // in b must still be white.
  EXPECT_EQ(ViewOf(first).At(5, 5), (Rgb{0, 0, 255}));
  EXPECT_EQ(ViewOf(second).At(5, 5), kWhite);
}

// Bitmaps made and destroyed by the hundred must not use up the engine's
// memory (the program makes one per page paint).
TEST(EngineRender, ManyBitmapsDoNotExhaustTheEngine) {
  ScopedDocument document = LoadFromBytes(fixtures::TextPagePdf());
  ASSERT_TRUE(document);
  ScopedPage page(FPDF_LoadPage(document.get(), 0));
  ASSERT_TRUE(page);
  DibSection dib(1000, 1300);
  ASSERT_TRUE(dib.ok());
  // Each round uses 1000 * 1294 * 4 = 5176000 bytes, so 300 rounds pass through about 1.55 GB if
  // nothing were given back.
  for (int round = 0; round < 300; ++round) {
    ASSERT_TRUE(RenderInto(page.get(), dib.bits(), 1000, 1294, dib.stride(), FPDFBitmap_BGRx))
        << "round " << round;
  }
  // These bitmaps live in the engine's own memory: 16 MB each, 2.4 GB over 150 rounds, with each
  // one freed at the end of its round.
  for (int round = 0; round < 150; ++round) {
    ScopedBitmap bitmap(FPDFBitmap_Create(2000, 2000, 1));
    ASSERT_TRUE(bitmap) << "round " << round;
    FPDFBitmap_FillRect(bitmap.get(), 0, 0, 2000, 2000, 0xFFFFFFFF);
  }
  ASSERT_TRUE(RenderInto(page.get(), dib.bits(), 612, 792, dib.stride(), FPDFBitmap_BGRx));
  // Describes just the 612 x 792 part that was rendered last; the rest of the 1000 px wide DIB
  // still holds earlier rounds.
  const PixelView view{dib.bits(), dib.stride(), 4, 612, 792};
  EXPECT_TRUE(BlackBoxAt(view, kUprightBox));
}

// Printing renders a whole sheet at 600 dpi into one caller bitmap.
TEST(EngineRender, PrinterSizedCallerBitmap) {
  LoadedPage loaded = LoadFirstPage(fixtures::TextPagePdf());
  ASSERT_TRUE(loaded.page);
  constexpr int kWidth = 5100, kHeight = 6600;  // 8.5 x 11 in
  // Comes to 134640000 bytes. Starting with size_t keeps the whole product in that type.
  const size_t bytes = size_t{kWidth} * kHeight * 4;
  auto* pixels =
      static_cast<uint8_t*>(VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  ASSERT_TRUE(pixels);
  // Repeated on the same memory, so a large buffer must be usable again after its bitmap was
  // destroyed.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(
        RenderInto(loaded.page.get(), pixels, kWidth, kHeight, kWidth * 4, FPDFBitmap_BGRx));
    const PixelView view{pixels, kWidth * 4, 4, kWidth, kHeight};
    // 600 / 72 = 8.33 pixels a point: the box spans x 833..2500, y 4933..5767.
    std::string message;
    // The margins are wider than in BlackBoxAt, 17 px or more inside the edges, because the edges
    // fall between pixels at this scale.
    EXPECT_TRUE(AreaIs(view, 850, 4950, 2480, 5750, kBlack, &message)) << message;
    EXPECT_TRUE(AreaIs(view, 2520, 4950, 2600, 5750, kWhite, &message)) << message;
    // Freshly allocated pages hold zeros, which read as black, so a white corner proves that the
    // fill reached the last rows and columns.
    EXPECT_TRUE(AreaIs(view, kWidth - 10, kHeight - 10, kWidth, kHeight, kWhite, &message))
        << message;
  }
  VirtualFree(pixels, 0, MEM_RELEASE);
}

TEST(EngineRender, ImpossibleBitmapsAreRefused) {
  // 60000 * 60000 * 4 is 14.4 billion bytes, more than a 32-bit size can hold, so the size must be
  // refused and not wrapped to a small one.
  EXPECT_FALSE(FPDFBitmap_Create(60000, 60000, 1));
  EXPECT_FALSE(FPDFBitmap_Create(0, 100, 0));
  EXPECT_FALSE(FPDFBitmap_Create(-5, 100, 0));
  // A refusal must not harm the engine: an ordinary bitmap can still be made afterwards.
  ScopedBitmap after(FPDFBitmap_Create(100, 100, 0));
  EXPECT_TRUE(after);
}

// A page point and the device pixel it maps to when the page is shown at width x height with
// rotate quarter turns.
struct CoordinateCase {
  const char* name;
  std::string (*fixture)();
  int width, height, rotate;
  double page_x, page_y;
  int device_x, device_y;
};

TEST(EngineRender, PageAndDeviceCoordinatesConvertBothWays) {
  // At twice the size, (300, 200) gives 300 * 2 = 600 and (792 - 200) * 2 = 1184. The offset media
  // box starts at (100, 200) and ends at y 992, so (200, 300) gives 200 - 100 = 100 and 992 - 300
  // = 692.
  const CoordinateCase cases[] = {
      {"upright", fixtures::TextPagePdf, 612, 792, 0, 100, 100, 100, 692},
      {"upright, twice the size", fixtures::TextPagePdf, 1224, 1584, 0, 300, 200, 600, 1184},
      {"quarter turn", fixtures::TextPagePdf, 792, 612, 1, 300, 200, 200, 300},
      {"half turn", fixtures::TextPagePdf, 612, 792, 2, 100, 100, 512, 100},
      {"page /Rotate 90", fixtures::RotatedPagePdf, 792, 612, 0, 300, 200, 200, 300},
      {"offset media box", fixtures::OffsetMediaBoxPdf, 612, 792, 0, 200, 300, 100, 692},
      {"offset media box, top left", fixtures::OffsetMediaBoxPdf, 612, 792, 0, 100, 992, 0, 0},
  };
  for (const CoordinateCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedPage loaded = LoadFirstPage(c.fixture());
    ASSERT_TRUE(loaded.page);
    int device_x = -1, device_y = -1;
    ASSERT_TRUE(FPDF_PageToDevice(loaded.page.get(), 0, 0, c.width, c.height, c.rotate, c.page_x,
                                  c.page_y, &device_x, &device_y));
    // Device coordinates are whole pixels, so rounding may move the result by one.
    EXPECT_NEAR(device_x, c.device_x, 1);
    EXPECT_NEAR(device_y, c.device_y, 1);
    double page_x = -1, page_y = -1;
    // Starts from the table's device point, not from the result above, so an error in one
    // direction does not carry over into the other.
    ASSERT_TRUE(FPDF_DeviceToPage(loaded.page.get(), 0, 0, c.width, c.height, c.rotate, c.device_x,
                                  c.device_y, &page_x, &page_y));
    EXPECT_NEAR(page_x, c.page_x, 1.5);
    EXPECT_NEAR(page_y, c.page_y, 1.5);
  }
}

// The box is reported in page coordinates and not moved to the origin: right is 100 + 612 = 712
// and top is 200 + 792 = 992.
TEST(EngineRender, PageBoxesOfAnOffsetMediaBox) {
  LoadedPage loaded = LoadFirstPage(fixtures::OffsetMediaBoxPdf());
  ASSERT_TRUE(loaded.page);
  FS_RECTF box{};
  ASSERT_TRUE(FPDF_GetPageBoundingBox(loaded.page.get(), &box));
  EXPECT_FLOAT_EQ(box.left, 100);
  EXPECT_FLOAT_EQ(box.bottom, 200);
  EXPECT_FLOAT_EQ(box.right, 712);
  EXPECT_FLOAT_EQ(box.top, 992);
}

// FPDF_RenderPageBitmap returns nothing: a fault inside it shows only in
// the fault count, which only a fault raises.
TEST(EngineRender, AFaultWhileRenderingIsCounted) {
  // Earlier tests may have raised the count, so everything below is compared with this starting
  // value.
  const unsigned long before = FPDF_GetFaultCount();
  {
    ScopedDocument plain = LoadFromBytes(fixtures::TextPagePdf());
    ASSERT_TRUE(plain);
    ScopedPage page(FPDF_LoadPage(plain.get(), 0));
    ASSERT_TRUE(page);
    // A good render comes first, to show that ordinary work leaves the count alone.
    EXPECT_TRUE(RenderToEngineBitmap(page.get(), 306, 396));
  }
  EXPECT_EQ(FPDF_GetFaultCount(), before);
  {
    // Declared before the document and page, so it stays in place until both are closed.
    brimvale_test::ScopedFaultingFontInfo faulting;
    ScopedDocument document = LoadFromBytes(brimvale_test::RenderFaultPdf());
    ASSERT_TRUE(document);
    ScopedPage page(FPDF_LoadPage(document.get(), 0));
    ASSERT_TRUE(page);
    // Pins the fault to the render: loading the document and the page must not have raised the
    // count already.
    EXPECT_EQ(FPDF_GetFaultCount(), before) << "the fault came before rendering";
    ScopedBitmap bitmap = RenderToEngineBitmap(page.get(), 306, 396);
    // The bitmap comes back even though the render faulted, so a null check on it cannot reveal
    // the fault.
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(FPDF_GetFaultCount(), before + 1);
    EXPECT_EQ(FPDF_GetLastError(), static_cast<unsigned long>(FPDF_ERR_FORMAT));
  }
  // The next load makes the engine anew; the count stays.
  ScopedDocument again = LoadFromBytes(fixtures::TextPagePdf());
  ASSERT_TRUE(again);
  ScopedPage page(FPDF_LoadPage(again.get(), 0));
  ASSERT_TRUE(page);
  ScopedBitmap bitmap = RenderToEngineBitmap(page.get(), 306, 396);
  ASSERT_TRUE(bitmap);
  // Real content must appear again, since a call that quietly does nothing would also leave the
  // count unchanged.
  EXPECT_GT(CountNonWhite(ViewOf(bitmap.get()), 0, 0, 306, 396), 100);
  EXPECT_EQ(FPDF_GetFaultCount(), before + 1);
}

}  // namespace
}  // namespace enginetest
