/*
 * Exercises the life of placed stamps and text drops: put in the map of the app state, written
 * into a PDF as Stamp annotations, read back from their records, detached again, or baked into the
 * page. A typical test opens a document through the fixture, which also binds the map to it, fills
 * a page's list, calls a writer and then compares the map with what the engine finds in the
 * document. The global app state ties the steps together, so a document has to be bound before
 * items are added, and handles must be taken anew after a save and reopen. Rendered pixels serve
 * as the check wherever position or colour matters.
 */
#include "annotations/placed_items.h"

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "annotations/markups.h"
#include "annotations/placed_item_fixture.h"
#include "annotations/stamp_library.h"
#include "annotations/text_drop_fonts.h"
#include "common/scoped_engine.h"
#include "document/app_state.h"
#include "document/document_access.h"
#include "document/page_text.h"
#include "fpdf_annot.h"
#include "fpdf_doc.h"
#include "fpdf_edit.h"
#include "fpdf_flatten.h"
#include "fpdf_text.h"
#include "support/engine_env.h"
#include "support/open_view_fixture.h"
#include "support/pdf_fixtures.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"

namespace {

using brimvale_test::UniqueDocument;
using brimvale_test::UniquePage;
using open_view_test::UiRecorder;
using placed_item_test::AddRecordStamp;
using placed_item_test::CountPixels;
using placed_item_test::GdiplusSession;
using placed_item_test::IsRed;
using placed_item_test::IsTextRed;
using placed_item_test::IsYellow;
using placed_item_test::PageAnnotations;
using placed_item_test::PageRecords;
using placed_item_test::PendingStamp;
using placed_item_test::PendingTextDrop;
using placed_item_test::RenderPage;
using placed_item_test::SolidImage;

constexpr double kPi = 3.14159265358979323846;
const Gdiplus::Color kRed(255, 255, 0, 0);

constexpr wchar_t kFlattenCaption[] = L"Flatten Annotations";
// Expected whenever the map has no items for the document being flattened. That includes pages
// with foreign annotations only, and a map that is bound to the document in the other pane.
constexpr wchar_t kNothingToFlatten[] =
    L"No stamps or text drops to flatten. The document may still contain annotations from other "
    L"applications (form fields, comments, signatures); flattening will bake those into the page "
    L"if any exist.\n\nContinue anyway?";
// Expected as soon as the map holds items of the document being flattened, whether they are stored
// already or still pending.
constexpr wchar_t kFlattenItems[] =
    L"Flatten will permanently merge all stamps and text drops into the document. They will no "
    L"longer be selectable or deletable.\n\nAnnotations added by other applications (form fields, "
    L"comments, signatures) will also be baked into the page content.\n\nContinue?";
constexpr wchar_t kDiscardOther[] =
    L"Stamp or text placements on the other document haven't been saved yet, and will be "
    L"discarded if you continue.\n\nContinue and discard them?";

// The GDI+ session is a member, so it ends in the destructor, which gtest runs after TearDown.
// What TearDown releases therefore goes while GDI+ is still running, and so do the pictures of
// items held as locals in a test body.
class PlacedItemsTest : public open_view_test::AppStateTest {
 protected:
  void SetUp() override {
    AppStateTest::SetUp();
    // A fatal failure here makes gtest skip the test body but still run TearDown, so no test draws
    // without GDI+ or writes to an empty folder path.
    ASSERT_TRUE(gdiplus_.ok());
    ASSERT_FALSE(folder_.path().empty());
  }
  void TearDown() override {
    // The stamp library is global and items refer to it by position. An entry left over from one
    // test would shift the positions for the next, which expects its own first entry at index 0.
    GetStampLibrary().clear();
    AppStateTest::TearDown();
  }

  // A document in the shared slot with the map bound to it.
  FPDF_DOCUMENT Open(UniqueDocument document) {
    // EXPECT rather than ASSERT, because ASSERT can only return from a void function. The slot
    // takes over ownership, so the handle given back is borrowed and lasts until the app state is
    // reset.
    EXPECT_TRUE(document);
    open_view_test::PutInSharedSlot(std::move(document));
    LoadPlacedItemsFromDocument(g_app.document);
    return g_app.document;
  }
  FPDF_DOCUMENT OpenBlank(int pages = 1) {
    return Open(brimvale_test::CreateBlankDocument(pages, 300, 400));
  }
  FPDF_DOCUMENT OpenBytes(const std::string& pdf) { return Open(brimvale_test::LoadPdf(pdf)); }

  // Writes the shared document to a file and opens that file in its place;
  // the map is read from it.
  FPDF_DOCUMENT SaveAndReopen() {
    // The counter gives a new name to each save within a test (saved1.pdf, then saved2.pdf), so a
    // second save does not write over the file the current document was opened from.
    const std::wstring path = folder_.File(L"saved" + std::to_wstring(++saves_) + L".pdf");
    EXPECT_TRUE(brimvale_test::SaveDocumentToFile(g_app.document, path));
    // The reset has to come after the save, which still needs the document. Handles fetched before
    // this call belong to the old document; go on with the returned one or with g_app.document.
    open_view_test::ResetAppState();
    return Open(UniqueDocument(LoadPdfDocument(path.c_str())));
  }

  // Indexing adds an empty list for a page that has none. A test that checks whether the map is
  // empty, or how many pages it holds, must do so before calling this.
  std::vector<PlacedItem>& Items(int page) { return g_app.placedItems[page]; }

  GdiplusSession gdiplus_;
  brimvale_test::TempFolder folder_;
  int saves_ = 0;
};

// --- Writing and reading back -------------------------------------------------

TEST_F(PlacedItemsTest, SavedItemsComeBackStoredItemsFirstThenStampsThenTextDrops) {
  FPDF_DOCUMENT document = OpenBlank();
  // Both rounds matter here: these two take annotations 0 and 1, and the next round has to append
  // after them instead of writing them again. The writer returns what it wrote in that call, so
  // the second round also gives 2, not 4.
  Items(0) = {PendingStamp(10, 10, 40, 20), PendingStamp(100, 10, 40, 20)};
  ASSERT_EQ(WritePendingPlacedItems(document), 2);
  // The text drop is added before the stamp on purpose. Stamps are written first, so the stamp at
  // x 150 gets annotation 2 and the text drop at x 50 gets annotation 3, and the list in memory is
  // put in that order too.
  Items(0).push_back(PendingTextDrop(L"Later", 50, 200));
  Items(0).push_back(PendingStamp(150, 300, 30, 30));
  EXPECT_TRUE(HasPendingPlacedItems(document));
  ASSERT_EQ(WritePendingPlacedItems(document), 2);
  EXPECT_FALSE(HasPendingPlacedItems(document));

  auto expectOrder = [](const std::vector<PlacedItem>& items, const char* when) {
    // A fatal failure leaves only this lambda, not the test, but it does keep the loop below from
    // indexing past a shorter list.
    ASSERT_EQ(items.size(), 4u) << when;
    const double xs[] = {10, 100, 150, 50};
    const int32_t kinds[] = {PlacedItemStamp, PlacedItemStamp, PlacedItemStamp, PlacedItemTextDrop};
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(items[i].kind, kinds[i]) << when << " " << i;
      // The positions are whole numbers, which survive the trip through the text record without
      // rounding, so an exact comparison holds even after reopening.
      EXPECT_DOUBLE_EQ(items[i].x, xs[i]) << when << " " << i;
      EXPECT_EQ(items[i].annotIndex, static_cast<int32_t>(i)) << when << " " << i;
    }
    EXPECT_EQ(items[3].text, L"Later") << when;
  };
  expectOrder(Items(0), "after writing");
  SaveAndReopen();
  expectOrder(Items(0), "after reopening");
  EXPECT_EQ(PageRecords(g_app.document, 0).size(), 4u);
}

TEST_F(PlacedItemsTest, AStampsImageMapsTheUnitSquareOntoItsTurnedBox) {
  FPDF_DOCUMENT document = OpenBlank();
  // Unturned, the box runs from (0, 0) to (100, 50) with its centre at (50, 25). A quarter turn
  // about that centre makes it 50 wide and 100 high: x from 25 to 75 and y from -25 to 75, which
  // is the annotation rectangle expected below.
  Items(0) = {PendingStamp(0, 0, 100, 50, kPi / 2)};
  ASSERT_EQ(WritePendingStampsToDocument(document), 1);
  EXPECT_EQ(Items(0)[0].annotIndex, 0);
  UniquePage page(FPDF_LoadPage(document, 0));
  ScopedAnnot annotation(FPDFPage_GetAnnot(page.get(), 0));
  ASSERT_TRUE(annotation);
  FS_RECTF rect;
  ASSERT_TRUE(FPDFAnnot_GetRect(annotation.get(), &rect));
  EXPECT_NEAR(rect.left, 25, 1e-3);
  EXPECT_NEAR(rect.right, 75, 1e-3);
  EXPECT_NEAR(rect.bottom, -25, 1e-3);
  EXPECT_NEAR(rect.top, 75, 1e-3);
  ASSERT_EQ(FPDFAnnot_GetObjectCount(annotation.get()), 1);
  // The object belongs to the annotation, so the annotation must stay open for as long as the
  // image is examined.
  FPDF_PAGEOBJECT image = FPDFAnnot_GetObject(annotation.get(), 0);
  ASSERT_EQ(FPDFPageObj_GetType(image), FPDF_PAGEOBJ_IMAGE);
  FS_MATRIX m;
  ASSERT_TRUE(FPDFPageObj_GetMatrix(image, &m));
  // With this matrix the unit square's corner (0, 0) lands on (25, 75), (1, 0) on (25, -25) and
  // (0, 1) on (75, 75). The picture's width runs down the page, so a positive angle turns
  // clockwise as seen on the page, where y grows upwards.
  EXPECT_NEAR(m.a, 0, 1e-3);
  EXPECT_NEAR(m.b, -100, 1e-3);
  EXPECT_NEAR(m.c, 50, 1e-3);
  EXPECT_NEAR(m.d, 0, 1e-3);
  EXPECT_NEAR(m.e, 25, 1e-3);
  EXPECT_NEAR(m.f, 75, 1e-3);
  // The record keeps the unturned box, not the annotation rectangle: kind, angle, x, y, width,
  // height. The angle is rounded, 1.5707963 becoming 1.5708, which is why angles read back are
  // compared with a tolerance.
  EXPECT_EQ(GetAnnotationString(annotation.get(), "KWX"), L"KWX1;S;1.5708;0;0;100;50;");
}

TEST_F(PlacedItemsTest, AWrittenTextDropFillsItsBoxAtEveryAngle) {
  // The second text is drawn in a face other than the row's.
  const std::pair<const wchar_t*, double> cases[] = {
      {L"Boxed text", 0.0}, {L"Boxed text", kPi / 2},           {L"Boxed text", -kPi / 6},
      {L"Boxed text", 2.5}, {L"Boxed \u65e5\u672c\u8a9e", 0.0}, {L"Boxed \u65e5\u672c\u8a9e", 2.5}};
  for (const auto& [words, angle] : cases) {
    SCOPED_TRACE(testing::Message() << angle);
    FPDF_DOCUMENT document = OpenBlank();
    PlacedItem item = PendingTextDrop(words, 80, 150, 20, 2, 1, angle);
    // Worked out from the pending item before anything is written, so the annotation is measured
    // against the box the user would have seen and not against values the writer may have changed.
    const PlacedItemBounds expected = GetPlacedItemPageBounds(item);
    Items(0) = {item};
    ASSERT_EQ(WritePendingTextDropsToDocument(document), 1) << angle;
    UniquePage page(FPDF_LoadPage(document, 0));
    ScopedAnnot annotation(FPDFPage_GetAnnot(page.get(), 0));
    ASSERT_TRUE(annotation);
    FS_RECTF rect;
    ASSERT_TRUE(FPDFAnnot_GetRect(annotation.get(), &rect));
    EXPECT_NEAR(rect.left, expected.left, 1e-3);
    EXPECT_NEAR(rect.top, expected.top, 1e-3);
    FPDF_PAGEOBJECT text = FPDFAnnot_GetObject(annotation.get(), 0);
    ASSERT_EQ(FPDFPageObj_GetType(text), FPDF_PAGEOBJ_TEXT);
    float left, bottom, right, top;
    ASSERT_TRUE(FPDFPageObj_GetBounds(text, &left, &bottom, &right, &top));
    // The glyphs lie inside the box and spread over most of it.
    EXPECT_GE(left, expected.left - 1) << angle;
    EXPECT_LE(right, expected.right + 1) << angle;
    EXPECT_GE(bottom, expected.bottom - 1) << angle;
    EXPECT_LE(top, expected.top + 1) << angle;
    // Lying inside the box would also hold for tiny text in one corner. Asking for the middle of
    // the ink to be within 4 points of the middle of the box rules that out, and leaves room for
    // letters that do not fill their line evenly.
    EXPECT_NEAR((left + right) / 2, (expected.left + expected.right) / 2, 4) << angle;
    EXPECT_NEAR((bottom + top) / 2, (expected.bottom + expected.top) / 2, 4) << angle;
    unsigned r = 0, g = 0, b = 0, a = 0;
    ASSERT_TRUE(FPDFPageObj_GetFillColor(text, &r, &g, &b, &a));
    // Colour index 1 of the text drops is this dark red. The flattening test below uses the same
    // index and finds the text by its redness.
    EXPECT_EQ(r, 200u);
    EXPECT_EQ(g, 30u);
    EXPECT_EQ(b, 30u);
    // The annotation and the page are closed by hand because the reset lets go of their document,
    // and they have to be closed before it. Waiting for the end of the loop body would close them
    // too late.
    annotation.reset();
    page.reset();
    open_view_test::ResetAppState();
  }
}

TEST_F(PlacedItemsTest, WhatCannotBeWrittenStaysPendingAndLeavesNoAnnotation) {
  FPDF_DOCUMENT document = OpenBlank();
  StampLibraryEntry missing;
  missing.path = folder_.File(L"gone.png");
  GetStampLibrary().push_back(missing);
  PlacedItem noImage = PendingStamp(10, 10, 20, 20);
  noImage.image = nullptr;
  PlacedItem fromMissingFile = PendingStamp(40, 10, 20, 20);
  // The item still has a picture of its own from PendingStamp. That it is not written shows that
  // an item with a library index of 0 or more takes its picture from the library file, with no
  // fallback to the one in memory.
  fromMissingFile.libraryIndex = 0;
  PlacedItem locked = PendingStamp(70, 10, 20, 20);
  PlacedItem emptyText = PendingTextDrop(L"", 10, 100);
  // A real box of 10 by 10 leaves the empty text as the only reason to refuse this item.
  emptyText.width = emptyText.height = 10;
  Items(0) = {noImage, fromMissingFile, locked, emptyText};

  // A picture that cannot be read is not written as a transparent stamp.
  Gdiplus::Rect all(0, 0, 20, 10);
  Gdiplus::BitmapData data;
  // Items copy the shared pointer and not the bitmap, so locking it here also locks the picture of
  // the item in the map. GDI+ refuses a second lock, which makes the picture unreadable while the
  // writers run.
  ASSERT_EQ(locked.image->LockBits(&all, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &data),
            Gdiplus::Ok);
  EXPECT_EQ(WritePendingStampsToDocument(document), 0);
  EXPECT_EQ(WritePendingTextDropsToDocument(document), 0);
  locked.image->UnlockBits(&data);

  EXPECT_TRUE(PageAnnotations(document, 0).empty());
  // An annotIndex of -1 is what marks an item as pending. A refused item must keep it, or later
  // writes would skip the item and it would be lost.
  for (const PlacedItem& item : Items(0)) EXPECT_EQ(item.annotIndex, -1);
  EXPECT_TRUE(HasPendingPlacedItems(document));
}

TEST_F(PlacedItemsTest, WritersDoNothingForAnotherDocumentOrInAViewer) {
  FPDF_DOCUMENT document = OpenBlank();
  Items(0) = {PendingStamp(10, 10, 20, 20), PendingTextDrop(L"T", 10, 100)};
  // The map stays bound to the first document. Writers compare the document they are given with
  // that owner, so items never end up in a document they were not placed on.
  UniqueDocument other = brimvale_test::CreateBlankDocument(1);
  EXPECT_EQ(WritePendingPlacedItems(other.get()), 0);
  EXPECT_TRUE(PageAnnotations(other.get(), 0).empty());
  // The document is now the right one and the items are unchanged, so viewer mode alone accounts
  // for the result of 0.
  g_readOnlyViewer = true;
  EXPECT_EQ(WritePendingPlacedItems(document), 0);
  EXPECT_TRUE(PageAnnotations(document, 0).empty());
  EXPECT_TRUE(HasPendingPlacedItems(document));
}

// Page 0 of document baked into its content, then the page's text as the
// engine reads it; empty when the page cannot be flattened.
std::wstring FlattenedPageText(FPDF_DOCUMENT document) {
  {
    // The inner scope closes the page before it is loaded again, because a page parsed before the
    // flattening does not show the new content. A result of nothing to do also counts as failure
    // here, so a page without annotations gives an empty string rather than its own text.
    UniquePage page(FPDF_LoadPage(document, 0));
    if (FPDFPage_Flatten(page.get(), FLAT_NORMALDISPLAY) != FLATTEN_SUCCESS) return {};
  }
  UniquePage page(FPDF_LoadPage(document, 0));
  ScopedTextPage textPage(FPDFText_LoadPage(page.get()));
  return ExtractTextPageText(textPage.get());
}

TEST_F(PlacedItemsTest, TextOutsideTheStandardSetIsWrittenInAnEmbeddedFont) {
  FPDF_DOCUMENT document = OpenBlank();
  const std::wstring cyrillic = L"\u041f\u0440\u0438\u0432\u0435\u0442";
  Items(0) = {PendingTextDrop(L"Plain caf\u00e9", 20, 300, 18, 0),
              PendingTextDrop(cyrillic, 20, 200, 18, 2)};
  ASSERT_EQ(WritePendingTextDropsToDocument(document), 2);
  // Must be called before the page is flattened, since flattening removes the annotations it looks
  // in. The name buffer starts zeroed, so a failed lookup compares as an empty name.
  auto baseFont = [&](int index) {
    UniquePage page(FPDF_LoadPage(document, 0));
    ScopedAnnot annotation(FPDFPage_GetAnnot(page.get(), index));
    char name[128] = {};
    FPDFFont_GetBaseFontName(FPDFTextObj_GetFont(FPDFAnnot_GetObject(annotation.get(), 0)), name,
                             sizeof(name));
    return std::string(name);
  };
  // Text that fits keeps the standard font, as files written before have it.
  EXPECT_EQ(baseFont(0), "Helvetica");
  EXPECT_NE(baseFont(1).find("Serif"), std::string::npos) << baseFont(1);

  // Baked into the page, both texts read back as they were placed.
  const std::wstring text = FlattenedPageText(document);
  EXPECT_NE(text.find(cyrillic), std::wstring::npos);
  EXPECT_NE(text.find(L"Plain caf\u00e9"), std::wstring::npos);
}

// A text drop the row's face has no glyphs for is written in an installed
// face that has them: baked into the page it draws glyphs of its own and
// reads back as it was placed.
TEST_F(PlacedItemsTest, TextTheRowsFaceLacksIsWrittenInAFaceThatHasIt) {
  FPDF_DOCUMENT document = OpenBlank();
  const std::wstring text = L"CJK \u65e5\u672c\u8a9e\u306e\u30e1\u30e2";
  Items(0) = {PendingTextDrop(text, 20, 200, 24, 0)};
  ASSERT_EQ(WritePendingTextDropsToDocument(document), 1);
  // The page was blank, so its text is exactly the text drop and character indices match positions
  // in the string. The ink check below starts at 4 to pass over "CJK " (a space has no ink and
  // would fail it) and takes the remaining 10 - 4 = 6 characters.
  EXPECT_EQ(FlattenedPageText(document), text);
  EXPECT_TRUE(placed_item_test::AreGlyphsOfTheirOwn(
      placed_item_test::CharacterInk(document, 0, 4, static_cast<int>(text.size()) - 4)));
}

// --- The page space of the screen -----------------------------------------

struct Ink {
  // The limits start inverted so that the first pixel sets all four. With no ink they stay at
  // these values and the mean would divide by zero, so count has to be checked before anything
  // else is used.
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  double sumX = 0, sumY = 0;
  int count = 0;
};

// The ink within margin pixels of the pane rectangle {x, y, width, height}
// (all of the page without one).
template <class IsInk>
Ink FindInk(const std::vector<uint32_t>& pixels, IsInk isInk, const float* around = nullptr,
            double margin = 0) {
  Ink ink;
  // The width is pane 0's, so the pixels must come from that pane's current rendering. An empty
  // rendering skips the loop and never divides by the width.
  const int width = g_app.panes[0].bitmapWidth;
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint32_t p = pixels[i];
    if (!isInk((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF)) continue;
    // Adding a half gives the pixel's centre, the point to compare with transformed page points.
    // In a rendering 300 pixels wide, index 605 is column 5 of row 2, so its centre is (5.5, 2.5).
    const double x = static_cast<double>(i % width) + 0.5;
    const double y = static_cast<double>(i / width) + 0.5;
    if (around && (x < around[0] - margin || y < around[1] - margin ||
                   x > around[0] + around[2] + margin || y > around[1] + around[3] + margin))
      continue;
    ink.left = std::min(ink.left, x);
    ink.right = std::max(ink.right, x);
    ink.top = std::min(ink.top, y);
    ink.bottom = std::max(ink.bottom, y);
    ink.sumX += x;
    ink.sumY += y;
    ++ink.count;
  }
  return ink;
}

struct PageSpaceCase {
  const char* name;
  std::string (*pdf)();
};
// gtest finds this overload by argument type and prints the case's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const PageSpaceCase& c, std::ostream* os) { *os << c.name; }

class PageSpaceTest : public PlacedItemsTest,
                      public ::testing::WithParamInterface<PageSpaceCase> {};

// After saving and reopening, the engine paints each item on the pixels the
// screen transforms give for the item's box.
TEST_P(PageSpaceTest, SavedItemsArePaintedWhereTheScreenDrewThem) {
  FPDF_DOCUMENT document = OpenBytes(GetParam().pdf());
  FS_RECTF box;
  {
    UniquePage page(FPDF_LoadPage(document, 0));
    ASSERT_TRUE(FPDF_GetPageBoundingBox(page.get(), &box));
  }
  // Positions are taken from the centre of the page's bounding box, because a page whose media box
  // is offset does not start at (0, 0) and fixed coordinates could fall outside it.
  const double cx = (box.left + box.right) / 2;
  const double cy = (box.bottom + box.top) / 2;
  const PlacedItem stamp = PendingStamp(cx - 150, cy + 60, 80, 40, 0.375);
  const PlacedItem text = PendingTextDrop(L"Blue words", cx + 20, cy - 150, 20, 0, 3, -0.5);
  Items(0) = {stamp, text};
  ASSERT_EQ(WritePendingPlacedItems(document), 2);
  SaveAndReopen();

  ASSERT_EQ(Items(0).size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    // The stamp comes first on reading back, as stamps are written before text drops, so index 0
    // is the stamp and index 1 the text.
    const PlacedItem& written = i == 0 ? stamp : text;
    EXPECT_NEAR(Items(0)[i].x, written.x, 1e-3);
    EXPECT_NEAR(Items(0)[i].y, written.y, 1e-3);
    EXPECT_NEAR(Items(0)[i].width, written.width, 1e-3);
    EXPECT_NEAR(Items(0)[i].angle, written.angle, 1e-5);
  }

  LoadPanePage(0, 0);
  // At zoom 1 without panning, pane coordinates and bitmap pixels coincide. FindInk reports bitmap
  // pixels and the transforms below give pane coordinates, so any other view would need a
  // conversion between the two.
  g_app.panes[0].zoom = 1;
  g_app.panes[0].panX = 0;
  g_app.panes[0].panY = 0;
  RenderPanePage(0);
  const std::vector<uint32_t> pixels = open_view_test::RenderedPixels(0);
  ASSERT_FALSE(pixels.empty());

  // The stamp: its centre and its enclosing box.
  const Ink red = FindInk(pixels, [](int r, int g, int b) { return r > 200 && g < 80 && b < 80; });
  ASSERT_GT(red.count, 1000);
  double x, y;
  PagePointToPane(0, stamp.x + stamp.width / 2, stamp.y + stamp.height / 2, &x, &y);
  // The stamp is one solid colour and symmetric about its centre, so the mean of its pixels is its
  // centre at any angle.
  EXPECT_NEAR(red.sumX / red.count, x, 1.5);
  EXPECT_NEAR(red.sumY / red.count, y, 1.5);
  float quad[8], pane[4];
  // The page bounds enclose the turned box. For 80 by 40 at 0.375 radians they are 80 x 0.931 + 40
  // x 0.366, about 89 wide, and 80 x 0.366 + 40 x 0.931, about 67 high.
  const PlacedItemBounds sb = GetPlacedItemPageBounds(stamp);
  PageRectToPaneQuad(0, sb.left, sb.bottom, sb.right, sb.top, quad, pane);
  EXPECT_NEAR(red.left, pane[0], 2);
  EXPECT_NEAR(red.top, pane[1], 2);
  EXPECT_NEAR(red.right, pane[0] + pane[2], 2);
  EXPECT_NEAR(red.bottom, pane[1] + pane[3], 2);

  // The text drop's ink lies inside its box, around its centre. The page's
  // own text has coloured edges (LCD rendering), so only the surroundings
  // of the box are looked at.
  const PlacedItemBounds tb = GetPlacedItemPageBounds(text);
  PageRectToPaneQuad(0, tb.left, tb.bottom, tb.right, tb.top, quad, pane);
  // The search reaches 40 pixels beyond the box. Searching only inside it would make the four
  // limits below hold by themselves; with the margin, ink that strays out of the box is found and
  // fails them.
  const Ink blue = FindInk(
      pixels, [](int r, int g, int b) { return b > 120 && r < 110 && g < 140; }, pane, 40);
  ASSERT_GT(blue.count, 100);
  EXPECT_GE(blue.left, pane[0] - 2);
  EXPECT_GE(blue.top, pane[1] - 2);
  EXPECT_LE(blue.right, pane[0] + pane[2] + 2);
  EXPECT_LE(blue.bottom, pane[1] + pane[3] + 2);
  PagePointToPane(0, text.x + text.width / 2, text.y + text.height / 2, &x, &y);
  // The tolerance is wider than the stamp's because letters leave uneven space around them, so the
  // middle of the ink is only near the middle of the box.
  EXPECT_NEAR((blue.left + blue.right) / 2, x, 6);
  EXPECT_NEAR((blue.top + blue.bottom) / 2, y, 6);
}

const PageSpaceCase kPageSpaceCases[] = {
    {"offset_media_box", fixtures::OffsetMediaBoxPdf},
    {"rotate_90", fixtures::RotatedPagePdf},
    {"plain_page", fixtures::TextPagePdf},
};
// The names become part of the test names, so they must be unique and may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(PlacedItems, PageSpaceTest, ::testing::ValuesIn(kPageSpaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Records from other files --------------------------------------------------

TEST_F(PlacedItemsTest, HostileRecordsAreBoundedAndReadWithoutRendering) {
  constexpr int kPages = 4;
  constexpr int kPerPage = 500;
  {
    UniqueDocument document = brimvale_test::CreateBlankDocument(kPages, 300, 400);
    // Text of this length is ordinary and accepted, so the 500 records on each page all become
    // items. Only the extra ones on page 0 try the limits.
    const std::wstring longText(300, L'w');
    for (int p = 0; p < kPages; ++p) {
      UniquePage page(FPDF_LoadPage(document.get(), p));
      for (int i = 0; i < kPerPage; ++i)
        AddRecordStamp(page.get(),
                       L"KWX1;T;0;" + std::to_wstring(i % 250) + L";30;40;10;12;0;0;" + longText);
      if (p != 0) continue;
      // The five extra annotations of page 0 follow the 500 regular ones and take indices 500 to
      // 504. Just two of them become items: 501, whose text is cut, and 503, whose position is
      // corrected.
      AddRecordStamp(page.get(), L"KWX1;T;0;10;10;40;10;12;0;0;" + std::wstring(200000, L'h'));
      AddRecordStamp(page.get(), L"KWX1;T;0;10;10;40;10;12;0;0;" + std::wstring(10000, L'k'));
      AddRecordStamp(page.get(), L"KWX1;S;nan;10;10;40;10;");
      AddRecordStamp(page.get(), L"KWX1;S;0;-5000;90000;40;10;");
      AddRecordStamp(page.get(), L"");  // a stamp of another program
    }
    Open(std::move(document));
  }
  SaveAndReopen();

  size_t count = 0;
  for (const auto& [page, items] : g_app.placedItems)
    for (const PlacedItem& item : items) {
      ++count;
      EXPECT_LE(item.text.size(), kMaxPlacedItemTextLength);
      EXPECT_EQ(item.image, nullptr) << "rendered at open";
    }
  // That makes 4 x 500 + 2 = 2002 items over all pages.
  EXPECT_EQ(count, static_cast<size_t>(kPages * kPerPage + 2));
  const std::vector<PlacedItem>& first = Items(0);
  ASSERT_EQ(first.size(), static_cast<size_t>(kPerPage + 2));
  // The record of 10000 characters is cut; the one far off the page is
  // moved onto it; the huge, the nan and the foreign ones stay stamps.
  EXPECT_EQ(first[kPerPage].text, std::wstring(kMaxPlacedItemTextLength, L'k'));
  // List positions and annotation indices part ways here, because annotations that are not items
  // keep their place on the page. Position 500 is annotation 501, and position 501 is annotation
  // 503.
  EXPECT_EQ(first[kPerPage].annotIndex, kPerPage + 1);
  const PlacedItem& moved = first[kPerPage + 1];
  EXPECT_EQ(moved.annotIndex, kPerPage + 3);
  // The record puts the centre at (-4980, 90005). Brought onto the 300 by 400 page it becomes (0,
  // 400), the nearest corner, and the box keeps its size.
  EXPECT_DOUBLE_EQ(moved.x + moved.width / 2, 0);
  EXPECT_DOUBLE_EQ(moved.y + moved.height / 2, 400);
}

// --- Pictures between the engine and GDI+ ---------------------------------------

struct ConvertCase {
  // Only the first bytes of pixel, as many as the field of that name says, are copied into the
  // buffer. The fourth byte of the bgrx case is 7 to show that it is ignored and the result is
  // opaque; the bgra case keeps its colours beside an alpha of 128, so nothing is premultiplied.
  const char* name;
  int format;
  int bytes;
  unsigned char pixel[4];  // as the engine holds it
  unsigned char argb[4];   // B, G, R, A expected
};
void PrintTo(const ConvertCase& c, std::ostream* os) { *os << c.name; }

// The engine makes no premultiplied bitmaps, so that format has no case.
const ConvertCase kConvertCases[] = {
    {"bgr", FPDFBitmap_BGR, 3, {10, 20, 30, 0}, {10, 20, 30, 255}},
    {"bgrx", FPDFBitmap_BGRx, 4, {10, 20, 30, 7}, {10, 20, 30, 255}},
    {"bgra", FPDFBitmap_BGRA, 4, {10, 20, 30, 128}, {10, 20, 30, 128}},
};

class ConvertBitmapTest : public PlacedItemsTest,
                          public ::testing::WithParamInterface<ConvertCase> {};

TEST_P(ConvertBitmapTest, CopiesEachFormatAsARGB) {
  const ConvertCase& c = GetParam();
  // A row needs 9 or 12 bytes, so a stride of 16 leaves padding. Code that took the rows as packed
  // would read the second one from the wrong place.
  constexpr int kWidth = 3, kHeight = 2, kStride = 16;
  std::vector<unsigned char> buffer(kStride * kHeight, 0);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      std::memcpy(&buffer[y * kStride + x * c.bytes], c.pixel, c.bytes);
  // The engine works directly on this buffer and does not copy it, so the vector is declared first
  // and outlives the bitmap.
  ScopedBitmap bitmap(FPDFBitmap_CreateEx(kWidth, kHeight, c.format, buffer.data(), kStride));
  ASSERT_TRUE(bitmap);
  const std::shared_ptr<Gdiplus::Bitmap> converted = ConvertPdfBitmapToGdiplusBitmap(bitmap.get());
  ASSERT_NE(converted, nullptr);
  ASSERT_EQ(converted->GetWidth(), static_cast<UINT>(kWidth));
  Gdiplus::Color color;
  // The last pixel of the second row is read, which depends on both stride and pixel size: byte 16
  // + 2 x 3 = 22 for bgr, and 16 + 2 x 4 = 24 for the formats of four bytes.
  converted->GetPixel(2, 1, &color);
  EXPECT_EQ(color.GetB(), c.argb[0]);
  EXPECT_EQ(color.GetG(), c.argb[1]);
  EXPECT_EQ(color.GetR(), c.argb[2]);
  EXPECT_EQ(color.GetA(), c.argb[3]);
}

INSTANTIATE_TEST_SUITE_P(PlacedItems, ConvertBitmapTest, ::testing::ValuesIn(kConvertCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlacedItemsTest, PicturesThatCannotBeHadGiveNothing) {
  EXPECT_EQ(ConvertPdfBitmapToGdiplusBitmap(nullptr), nullptr);
  std::vector<unsigned char> greyBuffer(16, 0);
  ScopedBitmap greyBitmap(FPDFBitmap_CreateEx(4, 4, FPDFBitmap_Gray, greyBuffer.data(), 4));
  ASSERT_TRUE(greyBitmap) << "the engine makes grey bitmaps";
  ASSERT_EQ(FPDFBitmap_GetFormat(greyBitmap.get()), FPDFBitmap_Gray);
  EXPECT_EQ(ConvertPdfBitmapToGdiplusBitmap(greyBitmap.get()), nullptr);
  // A picture beyond the bounds is not copied, however it is made.
  ScopedBitmap wide(FPDFBitmap_Create(static_cast<int>(kMaxStampPictureSide) + 1, 1, 1));
  // One pixel over the limit on one side and a height of 1 keep the area tiny, so it is the length
  // of a side that is being refused.
  ASSERT_TRUE(wide);
  EXPECT_EQ(ConvertPdfBitmapToGdiplusBitmap(wide.get()), nullptr);

  StampLibraryEntry entry;
  entry.path = folder_.File(L"missing.png");
  EXPECT_EQ(LoadImageFileAsPdfBitmap(entry), nullptr);

  const auto image = SolidImage(6, 4, Gdiplus::Color(200, 10, 20, 30));
  Gdiplus::Rect all(0, 0, 6, 4);
  Gdiplus::BitmapData data;
  ASSERT_EQ(image->LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data),
            Gdiplus::Ok);
  EXPECT_EQ(CopyGdiplusBitmapToPdfBitmap(*image), nullptr) << "a locked picture reads as none";
  image->UnlockBits(&data);

  ScopedBitmap copy(CopyGdiplusBitmapToPdfBitmap(*image));
  ASSERT_TRUE(copy);
  EXPECT_EQ(FPDFBitmap_GetFormat(copy.get()), FPDFBitmap_BGRA);
  // This is the last pixel, column 5 of row 3. GDI+ takes its colour as alpha, red, green, blue
  // (200, 10, 20, 30), while the engine's bitmap holds blue, green, red, alpha, hence 30, 20, 10,
  // 200.
  const auto* pixel = static_cast<const unsigned char*>(FPDFBitmap_GetBuffer(copy.get())) +
                      3 * FPDFBitmap_GetStride(copy.get()) + 5 * 4;
  EXPECT_EQ(pixel[0], 30);
  EXPECT_EQ(pixel[1], 20);
  EXPECT_EQ(pixel[2], 10);
  EXPECT_EQ(pixel[3], 200);
}

TEST_F(PlacedItemsTest, AnImageFileLoadsWithItsPixels) {
  const auto image = SolidImage(5, 3, Gdiplus::Color(255, 0, 128, 255));
  CLSID png;
  UINT count = 0, size = 0;
  Gdiplus::GetImageEncodersSize(&count, &size);
  // The size is in bytes and exceeds count times the struct, because the strings the structs point
  // to lie in the same block. The buffer therefore has to live for as long as the MIME types are
  // read.
  std::vector<unsigned char> buffer(size);
  auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  Gdiplus::GetImageEncoders(count, size, encoders);
  bool found = false;
  for (UINT i = 0; i < count; ++i)
    if (std::wstring(encoders[i].MimeType) == L"image/png") {
      png = encoders[i].Clsid;
      found = true;
    }
  ASSERT_TRUE(found);
  StampLibraryEntry entry;
  entry.path = folder_.File(L"stamp.png");
  ASSERT_EQ(image->Save(entry.path.c_str(), &png, nullptr), Gdiplus::Ok);
  ScopedBitmap bitmap(LoadImageFileAsPdfBitmap(entry));
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(FPDFBitmap_GetWidth(bitmap.get()), 5);
  EXPECT_EQ(FPDFBitmap_GetHeight(bitmap.get()), 3);
  const auto* pixel = static_cast<const unsigned char*>(FPDFBitmap_GetBuffer(bitmap.get()));
  EXPECT_EQ(pixel[0], 255);
  EXPECT_EQ(pixel[1], 128);
  EXPECT_EQ(pixel[2], 0);
  EXPECT_EQ(pixel[3], 255);
  // The file is not held open.
  EXPECT_TRUE(DeleteFileW(entry.path.c_str()));
}

// --- Detaching -----------------------------------------------------------------

TEST_F(PlacedItemsTest, DetachingRemovesTheAnnotationAndLowersTheOnesAbove) {
  FPDF_DOCUMENT document = OpenBlank(2);
  const auto picture = SolidImage(8, 4, Gdiplus::Color(255, 0, 0, 255));
  // The items are on the second page, so a page index taken as 0 would show up. The middle one has
  // a picture of 8 by 4 pixels in a box of 40 by 20, which tells the picture's own size from the
  // box.
  Items(1) = {PendingStamp(10, 10, 40, 20), PendingStamp(60, 60, 40, 20, 0, picture),
              PendingTextDrop(L"Top", 100, 200)};
  ASSERT_EQ(WritePendingPlacedItems(document), 3);
  SaveAndReopen();
  document = g_app.document;
  ASSERT_EQ(Items(1).size(), 3u);
  EXPECT_EQ(Items(1)[1].image, nullptr) << "a stored stamp needs no picture";
  // The selection is the page and the position in that page's list, not the annotation index. Here
  // all of them happen to be 1.
  g_app.selectedItem = SelectedItem{1, 1};
  Items(1)[1].selected = true;
  UiRecorder ui;

  EXPECT_TRUE(DetachSelectedPlacedItem());

  const PlacedItem& detached = Items(1)[1];
  EXPECT_EQ(detached.annotIndex, -1);
  EXPECT_EQ(detached.libraryIndex, -1);
  ASSERT_NE(detached.image, nullptr) << "the picture comes from the annotation";
  EXPECT_EQ(detached.image->GetWidth(), 8u);
  EXPECT_EQ(detached.image->GetHeight(), 4u);
  Gdiplus::Color color;
  detached.image->GetPixel(3, 2, &color);
  EXPECT_EQ(color.GetB(), 255);
  EXPECT_LT(color.GetR(), 10);
  EXPECT_EQ(Items(1)[0].annotIndex, 0);
  // The text drop was annotation 2 and moves to 1 when annotation 1 is removed. With the old
  // number, its next detach would aim at an annotation that is no longer there.
  EXPECT_EQ(Items(1)[2].annotIndex, 1);
  EXPECT_TRUE(g_app.modified);
  EXPECT_TRUE(HasPendingPlacedItems(document));
  EXPECT_TRUE(ui.messages.empty());
  const std::vector<std::wstring> records = PageRecords(document, 1);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].substr(0, 7), L"KWX1;T;");

  // A pending item stays as it is.
  EXPECT_TRUE(DetachSelectedPlacedItem());
  // The second call succeeds without touching the document, so callers need not ask first whether
  // the item is already pending.
  EXPECT_EQ(PageRecords(document, 1).size(), 2u);
}

TEST_F(PlacedItemsTest, TheEngineStopsPaintingADetachedStamp) {
  FPDF_DOCUMENT document = OpenBlank();
  Items(0) = {PendingStamp(50, 300, 80, 40)};
  ASSERT_EQ(WritePendingPlacedItems(document), 1);
  LoadPanePage(0, 0);
  RenderPanePage(0);
  // Reads the pane's rendering anew on each call but does not render. A count of 0 after the
  // detach therefore means that detaching itself had the pane painted again.
  auto redPixels = [] {
    return FindInk(open_view_test::RenderedPixels(0),
                   [](int r, int g, int b) { return IsRed(r, g, b); })
        .count;
  };
  ASSERT_GT(redPixels(), 1000);
  g_app.selectedItem = SelectedItem{0, 0};
  ASSERT_TRUE(DetachSelectedPlacedItem());
  EXPECT_EQ(redPixels(), 0) << "the pane was rendered again without it";
}

TEST_F(PlacedItemsTest, AStampWithAHugePictureStaysStored) {
  FPDF_DOCUMENT document = OpenBlank();
  {
    UniquePage page(FPDF_LoadPage(document, 0));
    // Only 1 pixel high but 9000 wide, which is over the picture limit. The annotation is built
    // directly through the engine, with a record that matches its matrix and rectangle, so nothing
    // but the picture can stand in the way.
    ScopedBitmap wide(FPDFBitmap_Create(9000, 1, 1));
    FPDFBitmap_FillRect(wide.get(), 0, 0, 9000, 1, 0xFF0000FF);
    FPDF_PAGEOBJECT image = FPDFPageObj_NewImageObj(document);
    FPDF_PAGE pages[1] = {page.get()};
    ASSERT_TRUE(FPDFImageObj_SetBitmap(pages, 1, image, wide.get()));
    FPDFImageObj_SetMatrix(image, 90, 0, 0, 10, 10, 10);
    ScopedAnnot annotation(FPDFPage_CreateAnnot(page.get(), FPDF_ANNOT_STAMP));
    const FS_RECTF rect = {10, 20, 100, 10};
    FPDFAnnot_SetRect(annotation.get(), &rect);
    // Appending hands the image object over to the annotation, so it is not destroyed here.
    ASSERT_TRUE(FPDFAnnot_AppendObject(annotation.get(), image));
    const std::u16string record = u"KWX1;S;0;10;10;90;10;";
    FPDFAnnot_SetStringValue(annotation.get(), "KWX",
                             reinterpret_cast<FPDF_WIDESTRING>(record.c_str()));
  }
  // Opening the blank document bound the map before this annotation existed, so the map has to be
  // read again to contain it.
  LoadPlacedItemsFromDocument(document);
  ASSERT_EQ(Items(0).size(), 1u);
  g_app.selectedItem = SelectedItem{0, 0};
  // Detaching would remove the only copy of the picture and leave an item that cannot be written.
  // It is refused before the annotation is touched, so item and document stay as they were.
  EXPECT_FALSE(DetachSelectedPlacedItem());
  EXPECT_EQ(Items(0)[0].annotIndex, 0);
  EXPECT_EQ(Items(0)[0].image, nullptr);
  EXPECT_EQ(PageRecords(document, 0).size(), 1u);
}

TEST_F(PlacedItemsTest, ADetachTheDocumentRefusesMovesNothing) {
  FPDF_DOCUMENT document = OpenBlank();
  {
    UniquePage page(FPDF_LoadPage(document, 0));
    // The highlight takes annotation 0, so the stamp is written as annotation 1 and a wrong index
    // of 0 points at something real.
    ScopedAnnot highlight(FPDFPage_CreateAnnot(page.get(), FPDF_ANNOT_HIGHLIGHT));
  }
  Items(0) = {PendingStamp(10, 10, 40, 20)};
  ASSERT_EQ(WritePendingPlacedItems(document), 1);
  ASSERT_EQ(Items(0)[0].annotIndex, 1);
  struct Case {
    const char* name;
    int32_t annotIndex;  // what the item claims
  };
  for (const Case c : {Case{"not_a_stamp", 0}, Case{"no_such_annotation", 5}}) {
    Items(0)[0].annotIndex = c.annotIndex;
    // With a picture of its own the item is not refused for lack of one. Only the index is at
    // fault: 0 is the highlight, and 5 lies beyond the two annotations present.
    Items(0)[0].image = SolidImage(4, 4, kRed);
    g_app.selectedItem = SelectedItem{0, 0};
    g_app.modified = false;
    EXPECT_FALSE(DetachSelectedPlacedItem()) << c.name;
    EXPECT_EQ(Items(0)[0].annotIndex, c.annotIndex) << c.name;
    EXPECT_EQ(PageAnnotations(document, 0).size(), 2u) << c.name;
    EXPECT_FALSE(g_app.modified) << c.name;
  }
  // No selection, and a viewer.
  g_app.selectedItem = SelectedItem();
  EXPECT_FALSE(DetachSelectedPlacedItem());
  // The correct index is put back so that viewer mode is the only reason left to refuse.
  Items(0)[0].annotIndex = 1;
  g_app.selectedItem = SelectedItem{0, 0};
  g_readOnlyViewer = true;
  EXPECT_FALSE(DetachSelectedPlacedItem());
  EXPECT_EQ(PageAnnotations(document, 0).size(), 2u);
}

// --- Binding -------------------------------------------------------------------

TEST_F(PlacedItemsTest, BindingAsksBeforeDiscardingAnotherDocumentsPlacements) {
  g_app.viewMode = ViewTwoDocuments;
  open_view_test::PutInPaneSlot(0, brimvale_test::CreateBlankDocument(1), L"C:\\a.pdf");
  open_view_test::PutInPaneSlot(1, brimvale_test::CreateBlankDocument(2), L"C:\\b.pdf");
  FPDF_DOCUMENT first = g_app.panes[0].document;
  FPDF_DOCUMENT second = g_app.panes[1].document;
  LoadPlacedItemsFromDocument(first);
  Items(0) = {PendingStamp(10, 10, 20, 20)};
  g_app.activePane = 1;
  UiRecorder ui;
  // Answers are used up in order: the first attempt to bind is cancelled and the second is
  // accepted. The later calls must ask nothing, as the final count of two messages confirms.
  ui.answers = {IDCANCEL, IDOK};

  EXPECT_FALSE(BindPlacedItemsToActiveDocument());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, kDiscardOther);
  EXPECT_EQ(ui.messages[0].caption, L"Brimvale");
  EXPECT_EQ(ui.messages[0].type, static_cast<UINT>(MB_OKCANCEL));
  // After a cancel the map still belongs to the first document and keeps its pending stamp, so the
  // user can go back and save it.
  EXPECT_EQ(g_app.placedItemsDocument, first);
  EXPECT_TRUE(HasPendingPlacedItems(first));

  EXPECT_TRUE(BindPlacedItemsToActiveDocument());
  EXPECT_EQ(g_app.placedItemsDocument, second);
  EXPECT_TRUE(g_app.placedItems.empty());
  // Bound already, or nothing pending: no question.
  EXPECT_TRUE(BindPlacedItemsToActiveDocument());
  g_app.activePane = 0;
  EXPECT_TRUE(BindPlacedItemsToActiveDocument());
  EXPECT_EQ(g_app.placedItemsDocument, first);
  EXPECT_EQ(ui.messages.size(), 2u);
}

// --- Flattening ------------------------------------------------------------------

TEST_F(PlacedItemsTest, FlatteningADocumentWithoutAnnotationsAsksAndChangesNothing) {
  FPDF_DOCUMENT document = OpenBlank();
  UiRecorder ui;
  // Even after the user agrees, a page with nothing to bake does not mark the document as
  // modified.
  ui.answers = {IDOK};
  FlattenDocument();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, kNothingToFlatten);
  EXPECT_EQ(ui.messages[0].caption, kFlattenCaption);
  EXPECT_EQ(ui.messages[0].type, static_cast<UINT>(MB_OKCANCEL | MB_ICONWARNING));
  EXPECT_FALSE(g_app.modified);
  EXPECT_EQ(g_app.placedItemsDocument, document);
}

TEST_F(PlacedItemsTest, FlatteningForeignAnnotationsBakesTheirAppearance) {
  FPDF_DOCUMENT document = OpenBytes(fixtures::AnnotatedPagePdf());
  const fixtures::PdfBox& box = fixtures::kHighlightBox;
  const int left = static_cast<int>(box.left) + 2, right = static_cast<int>(box.right) - 2;
  // Rows count down from the top of a page 792 points high, so row = 792 - y. The area is drawn in
  // by 2 pixels on each side to leave out blended edges, which is what lets the later count equal
  // the full area.
  const int top = 792 - static_cast<int>(box.top) + 2,
            bottom = 792 - static_cast<int>(box.bottom) - 2;
  const int area = (right - left) * (bottom - top);
  // Without the annotation flag the highlight is not drawn. Yellow found after the flattening can
  // therefore only come from the page's content.
  EXPECT_EQ(CountPixels(RenderPage(document, 612, 792), 612, left, top, right, bottom, IsYellow), 0)
      << "annotations are not drawn in this rendering";
  UiRecorder ui;
  ui.answers = {IDOK};
  FlattenDocument();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, kNothingToFlatten);
  EXPECT_TRUE(PageAnnotations(document, 0).empty());
  EXPECT_EQ(CountPixels(RenderPage(document, 612, 792), 612, left, top, right, bottom, IsYellow),
            area);
  EXPECT_TRUE(g_app.modified);
}

// Where the link over box of page 0 leads: the page index of a go-to, or
// the address of a URI action ("" for none).
std::string LinkTarget(FPDF_DOCUMENT document, const fixtures::PdfBox& box) {
  UniquePage page(FPDF_LoadPage(document, 0));
  FPDF_LINK link =
      FPDFLink_GetLinkAtPoint(page.get(), (box.left + box.right) / 2, (box.bottom + box.top) / 2);
  if (!link) return "";
  // A destination held by the link itself is tried first, then that of a go-to action, and only
  // then an address. Page numbers in the result count from 0.
  FPDF_DEST dest = FPDFLink_GetDest(document, link);
  FPDF_ACTION action = FPDFLink_GetAction(link);
  if (!dest && action && FPDFAction_GetType(action) == PDFACTION_GOTO)
    dest = FPDFAction_GetDest(document, action);
  if (dest) return "page " + std::to_string(FPDFDest_GetDestPageIndex(document, dest));
  if (!action || FPDFAction_GetType(action) != PDFACTION_URI) return "";
  char uri[256] = {};
  FPDFAction_GetURIPath(document, action, uri, sizeof(uri));
  return uri;
}

TEST_F(PlacedItemsTest, FlatteningKeepsTheLinksAndWhereTheyLead) {
  FPDF_DOCUMENT document = OpenBytes(fixtures::LinksPdf());
  {
    UniquePage page(FPDF_LoadPage(document, 0));
    ScopedTextPage textPage(FPDFText_LoadPage(page.get()));
    ASSERT_TRUE(AddMarkupAnnotation(page.get(), textPage.get(), 0, 4, kMarkupHighlight,
                                    MarkupColorChoice{255, 235, 60, 255}));
  }
  const std::string uri(fixtures::kLinkUri);
  UiRecorder ui;
  ui.answers = {IDOK};
  FlattenDocument();
  // Round 0 looks at the flattened document in memory and round 1 at the file written from it. The
  // handle is replaced at the end of each round because reopening closes the old document.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "flattened" : "saved and reopened");
    std::vector<int> subtypes;
    for (const auto& entry : PageAnnotations(document, 0)) subtypes.push_back(entry.subtype);
    EXPECT_EQ(subtypes, std::vector<int>(3, FPDF_ANNOT_LINK)) << "the highlight goes, links stay";
    EXPECT_EQ(LinkTarget(document, fixtures::kGoToLinkBox), "page 1");
    EXPECT_EQ(LinkTarget(document, fixtures::kUriLinkBox), uri);
    EXPECT_EQ(LinkTarget(document, fixtures::kActionLinkBox), "page 2");
    document = SaveAndReopen();
  }
}

TEST_F(PlacedItemsTest, FlatteningKeepsTheProgramsOwnMarkups) {
  FPDF_DOCUMENT document = OpenBytes(fixtures::TextPagePdf());
  {
    UniquePage page(FPDF_LoadPage(document, 0));
    ScopedTextPage textPage(FPDFText_LoadPage(page.get()));
    ASSERT_TRUE(AddMarkupAnnotation(page.get(), textPage.get(), 0, 5, kMarkupHighlight,
                                    MarkupColorChoice{255, 235, 60, 255}));
    // The second line's first "hello".
    const int second = FPDFText_GetCharIndexAtPos(textPage.get(), 80, 658, 4, 4);
    // A miss gives a negative number and a hit on the first line a small one. The bound rules out
    // both before the index is used as the start of the strikethrough.
    ASSERT_GT(second, 10);
    ASSERT_TRUE(AddMarkupAnnotation(page.get(), textPage.get(), second, 5, kMarkupStrikeOut,
                                    MarkupColorChoice{220, 0, 0, 255}));
  }
  UiRecorder ui;
  ui.answers = {IDOK};
  FlattenDocument();
  EXPECT_TRUE(PageAnnotations(document, 0).empty());
  // One pixel per point, so row = 792 - y. The first baseline at 700 is row 92, within 70 to 100,
  // and the point 658 on the second line is row 134, within 120 to 150.
  const std::vector<uint32_t> pixels = RenderPage(document, 612, 792);
  // "Hello" on the first line: baseline 700, 24 pt.
  EXPECT_GT(CountPixels(pixels, 612, 72, 70, 130, 100, IsYellow), 400) << "the highlight";
  // The strikethrough over "hello" on the second line.
  EXPECT_GT(CountPixels(pixels, 612, 72, 120, 130, 150, IsRed), 20) << "the strikethrough";
  EXPECT_TRUE(g_app.modified);
}

TEST_F(PlacedItemsTest, FlatteningWritesTheItemsAndKeepsWhatCouldNotBeWritten) {
  FPDF_DOCUMENT document = OpenBlank();
  Items(0) = {PendingStamp(20, 300, 60, 40)};
  ASSERT_EQ(WritePendingPlacedItems(document), 1);
  // Three states meet in this test: a stamp already stored, a text drop still pending, and this
  // stamp, which has no picture and cannot be written. The first two end up in the page and this
  // one has to outlive the flattening.
  PlacedItem unwritable = PendingStamp(150, 100, 30, 30);
  unwritable.image = nullptr;
  unwritable.selected = true;
  Items(0).push_back(PendingTextDrop(L"Baked", 40, 150, 24, 0, 1));
  Items(0).push_back(unwritable);
  g_app.selectedItem = SelectedItem{0, 2};
  UiRecorder ui;
  ui.answers = {IDOK, IDOK};

  FlattenDocument();

  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].text, kFlattenItems);
  EXPECT_EQ(ui.messages[0].caption, kFlattenCaption);
  EXPECT_EQ(ui.messages[1].caption, kFlattenCaption);
  EXPECT_EQ(ui.messages[1].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
  EXPECT_TRUE(PageAnnotations(document, 0).empty());
  // What was written is in the page now; the rest is still placed.
  ASSERT_EQ(g_app.placedItems.size(), 1u);
  ASSERT_EQ(Items(0).size(), 1u);
  EXPECT_DOUBLE_EQ(Items(0)[0].x, 150);
  EXPECT_EQ(Items(0)[0].annotIndex, -1);
  EXPECT_FALSE(Items(0)[0].selected);
  // The selection pointed at position 2, and the list now holds a single item. Both the selection
  // and the item's own flag are cleared, since a stale position would lie past the end.
  EXPECT_EQ(g_app.selectedItem.page, -1);
  EXPECT_TRUE(HasPendingPlacedItems(document));
  EXPECT_TRUE(g_app.modified);
  // Rendered at one pixel per point on a page 400 high, the stamp's y from 300 to 340 becomes rows
  // 60 to 100. It covers 60 x 40 = 2400 pixels, so more than 2000 allows for blended edges.
  const std::vector<uint32_t> pixels = RenderPage(document, 300, 400);
  EXPECT_GT(CountPixels(pixels, 300, 20, 60, 80, 100, IsRed), 2000) << "the stamp";
  EXPECT_GT(CountPixels(pixels, 300, 40, 200, 120, 250, IsTextRed), 50) << "the text drop";
}

TEST_F(PlacedItemsTest, FlatteningCancelledOrOfAnotherDocumentLeavesThePlacements) {
  FPDF_DOCUMENT document = OpenBlank();
  Items(0) = {PendingStamp(20, 300, 60, 40)};
  {
    UiRecorder ui;
    ui.answers = {IDCANCEL};
    FlattenDocument();
    EXPECT_EQ(ui.messages.size(), 1u);
  }
  // A cancel comes before any writing, so the stamp is still pending and no annotation has
  // appeared.
  EXPECT_TRUE(HasPendingPlacedItems(document));
  EXPECT_TRUE(PageAnnotations(document, 0).empty());
  EXPECT_FALSE(g_app.modified);

  // Two Documents: the other pane's document does not own the map.
  open_view_test::ResetAppState();
  g_app.viewMode = ViewTwoDocuments;
  open_view_test::PutInPaneSlot(0, brimvale_test::CreateBlankDocument(1), L"C:\\a.pdf");
  open_view_test::PutInPaneSlot(1, brimvale_test::CreateBlankDocument(1), L"C:\\b.pdf");
  LoadPlacedItemsFromDocument(g_app.panes[0].document);
  Items(0) = {PendingStamp(20, 300, 60, 40)};
  // The active pane decides which document is flattened, while the map still belongs to pane 0.
  // The pending stamp must neither change the question nor be written into either document.
  g_app.activePane = 1;
  UiRecorder ui;
  ui.answers = {IDOK};
  FlattenDocument();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, kNothingToFlatten);
  EXPECT_TRUE(HasPendingPlacedItems(g_app.panes[0].document));
  EXPECT_TRUE(PageAnnotations(g_app.panes[0].document, 0).empty());
  EXPECT_TRUE(PageAnnotations(g_app.panes[1].document, 0).empty());
}

}  // namespace

// --- Markups removed beside placed items --------------------------------------------

TEST_F(PlacedItemsTest, RemovingMarkupsKeepsTheStoredItemsReachable) {
  FPDF_DOCUMENT document = OpenBytes(fixtures::TextPagePdf());
  {
    UniquePage page(FPDF_LoadPage(document, 0));
    ScopedTextPage textPage(FPDFText_LoadPage(page.get()));
    ASSERT_TRUE(AddMarkupAnnotation(page.get(), textPage.get(), 0, 5, kMarkupHighlight,
                                    MarkupColorChoice{255, 235, 60, 255}));
  }
  Items(0) = {PendingStamp(300, 300, 40, 20), PendingTextDrop(L"Above", 300, 200)};
  ASSERT_EQ(WritePendingPlacedItems(document), 2);
  // The highlight is annotation 0, so the stored items start at 1 and 2, and removing it has to
  // lower both.
  ASSERT_EQ(Items(0)[0].annotIndex, 1);
  g_contextMarkup = ContextMarkup{0, 0};

  RemoveMarkupAnnotation();

  EXPECT_EQ(Items(0)[0].annotIndex, 0);
  EXPECT_EQ(Items(0)[1].annotIndex, 1);
  g_app.selectedItem = SelectedItem{0, 1};
  // Works only if the index was lowered: an old value of 2 would name no annotation and the detach
  // would be refused. The one record left must be the stamp's.
  EXPECT_TRUE(DetachSelectedPlacedItem());
  EXPECT_EQ(PageRecords(document, 0).size(), 1u) << "the text drop's own annotation went";

  // Remove All takes the placements, pending ones too.
  UiRecorder ui;
  ui.answers = {IDOK};
  RemoveAllAnnotations();
  // At this point the stamp is stored and the text drop pending again, so both kinds have to go.
  // The map stays bound to the document and new items can be placed straight away.
  EXPECT_TRUE(g_app.placedItems.empty());
  EXPECT_EQ(g_app.placedItemsDocument, document);
  EXPECT_EQ(g_app.selectedItem.page, -1);
  EXPECT_FALSE(HasPendingPlacedItems(document));
}
