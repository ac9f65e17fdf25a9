// The file a print child is given, and the copy that holds what the view
// shows without changing the open document.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "annotations/markups.h"
#include "annotations/placed_item_fixture.h"
#include "annotations/placed_items.h"
#include "common/scoped_engine.h"
#include "document/close_document.h"
#include "document/document_access.h"
#include "document/page_rotations.h"
#include "print/print_source.h"
#include "document/save_fixture.h"
#include "support/pdf_fixtures.h"

namespace print_test {
namespace {

using save_test::Exists;
using save_test::ReadPdfOnDisk;

// Keeps the path of each temporary copy a test receives, so that the copies are removed at
// teardown even when a failed ASSERT ended the test body early.
class PrintSourceTest : public save_test::SaveTest {
 protected:
  void TearDown() override {
    // The result of DeleteFileW is ignored, so a copy that is already gone does not fail the test.
    for (const std::wstring& path : made_) DeleteFileW(path.c_str());
    save_test::SaveTest::TearDown();
  }
  // Wraps PreparePrintSource and notes the path to delete whatever the call returned, so a copy
  // left behind by a failed call is removed as well. An empty path means that there is nothing to
  // delete.
  bool Prepare(std::wstring* source, std::wstring* toDelete) {
    bool ok = PreparePrintSource(source, toDelete);
    if (!toDelete->empty()) made_.push_back(*toDelete);
    return ok;
  }
  std::vector<std::wstring> made_;
};

TEST_F(PrintSourceTest, CleanDocumentPrintsItsOwnFile) {
  const std::wstring path = WritePdf(L"clean.pdf", 2);
  ASSERT_TRUE(Open(path));
  // Both strings start non-empty, so the empty toDelete below proves that the call cleared it.
  std::wstring source = L"x", toDelete = L"x";
  ASSERT_TRUE(Prepare(&source, &toDelete));
  EXPECT_EQ(source, path);
  EXPECT_TRUE(toDelete.empty());
}

TEST_F(PrintSourceTest, NoDocumentGivesNoSource) {
  std::wstring source, toDelete;
  EXPECT_FALSE(Prepare(&source, &toDelete));
  EXPECT_TRUE(source.empty());
}

TEST_F(PrintSourceTest, ModifiedDocumentPrintsACopyWithItsPendingChanges) {
  const std::wstring path = WritePdf(L"edited.pdf", 2);
  ASSERT_TRUE(Open(path));
  save_test::AppendPage(0, 500);  // an edit in memory
  RotateCurrentPage(0);           // a pending rotation of page 1
  std::wstring source, toDelete;
  ASSERT_TRUE(Prepare(&source, &toDelete));
  EXPECT_NE(source, path);
  EXPECT_EQ(toDelete, source);
  save_test::PdfOnDisk copy = ReadPdfOnDisk(source);
  ASSERT_TRUE(copy.opened);
  EXPECT_EQ(copy.pageCount, 3);
  // One entry for each page, in quarter turns: the turned first page, then two pages at 0. Two
  // original pages and the appended one make the count of 3.
  EXPECT_EQ(copy.rotations, (std::vector<int>{1, 0, 0}));
  // The open document is as it was: the rotation still pending, not written.
  EXPECT_EQ(GetPendingPageRotation(0), 1);
  // The page in the open document still reads 0, because the pending turn is held beside the
  // document and not in the page.
  FPDF_PAGE page = FPDF_LoadPage(g_app.document, 0);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(FPDFPage_GetRotation(page), 0);
  FPDF_ClosePage(page);
  // The file on disk is untouched.
  EXPECT_EQ(ReadPdfOnDisk(path).pageCount, 2);
}

TEST_F(PrintSourceTest, ViewRotationIsWrittenIntoTheCopy) {
  ASSERT_TRUE(Open(WritePdf(L"turned.pdf", 2)));
  // No page is edited or turned on its own here, so the 3 read back for both pages can only come
  // from the view.
  g_app.panes[0].viewRotation = 3;
  g_app.panes[1].viewRotation = 3;
  std::wstring source, toDelete;
  ASSERT_TRUE(Prepare(&source, &toDelete));
  EXPECT_EQ(ReadPdfOnDisk(source).rotations, (std::vector<int>{3, 3}));
  EXPECT_EQ(g_app.panes[0].viewRotation, 3);
}

TEST_F(PrintSourceTest, EveryCopyHasANameOfItsOwn) {
  ASSERT_TRUE(Open(WritePdf(L"twice.pdf", 1)));
  *GetPaneModifiedFlag(0) = true;
  std::wstring first, firstDelete, second, secondDelete;
  // The modified flag set by hand is enough to ask for a copy. The first copy is still on disk
  // during the second call, so a shared name would overwrite it.
  ASSERT_TRUE(Prepare(&first, &firstDelete));
  ASSERT_TRUE(Prepare(&second, &secondDelete));
  EXPECT_NE(first, second);
  EXPECT_TRUE(Exists(first));
  EXPECT_TRUE(Exists(second));
}

TEST_F(PrintSourceTest, InMemoryCopyHoldsTheChangesForTheFallback) {
  ASSERT_TRUE(Open(WritePdf(L"memory.pdf", 2)));
  RotateCurrentPage(0);
  // Pending turns add up: two calls give 2, a half turn.
  RotateCurrentPage(0);
  // Passed in to hold the copy's data, so it has to outlive the copy, which is closed further
  // down.
  std::vector<unsigned char> bytes;
  FPDF_DOCUMENT copy = MakePrintDocument(&bytes);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, g_app.document);
  FPDF_PAGE page = FPDF_LoadPage(copy, 0);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(FPDFPage_GetRotation(page), 2);
  FPDF_ClosePage(page);
  FPDF_CloseDocument(copy);
  EXPECT_EQ(GetPendingPageRotation(0), 2);
}

TEST_F(PrintSourceTest, PrintCopiesHoldTheMarkupAndThePendingItemsAsPrinted) {
  // Declared first and therefore destroyed last, after the documents opened below.
  placed_item_test::GdiplusSession gdiplus;
  ASSERT_TRUE(gdiplus.ok());
  const std::wstring path = folder_.File(L"marked.pdf");
  ASSERT_TRUE(save_test::WriteBytes(path, fixtures::TextPagePdf()));
  ASSERT_TRUE(Open(path));
  {
    // The text page is declared after its page, so it is closed before it, the order PDFium needs.
    ScopedPage page(FPDF_LoadPage(g_app.document, 0));
    ScopedTextPage textPage(FPDFText_LoadPage(page.get()));
    ASSERT_TRUE(AddMarkupAnnotation(page.get(), textPage.get(), 0, 5, kMarkupHighlight,
                                    MarkupColorChoice{255, 235, 60, 255}));
  }
  *GetPaneModifiedFlag(0) = true;
  // Placed items are held beside the document in g_app. The store has to belong to the open
  // document before its list is filled by hand.
  ASSERT_EQ(g_app.placedItemsDocument, g_app.document);
  g_app.placedItems[0] = {placed_item_test::PendingStamp(320, 300, 60, 40),
                          placed_item_test::PendingTextDrop(L"Printed", 320, 150, 24, 0, 1)};

  // The child's copy, opened as the child opens its file.
  std::wstring source, toDelete;
  ASSERT_TRUE(Prepare(&source, &toDelete));
  EXPECT_EQ(toDelete, source);
  brimvale_test::UniqueDocument child(LoadPdfDocument(source.c_str()));
  ASSERT_TRUE(child);
  // The fallback's copy in memory.
  std::vector<unsigned char> bytes;
  brimvale_test::UniqueDocument fallback(MakePrintDocument(&bytes));
  ASSERT_TRUE(fallback);
  for (FPDF_DOCUMENT copy : {child.get(), fallback.get()}) {
    SCOPED_TRACE(copy == child.get() ? "child" : "fallback");
    const placed_item_test::Marks marks = placed_item_test::PrintedMarks(copy);
    // Lower bounds and not exact amounts: the question is whether each mark was printed at all.
    EXPECT_GT(marks.highlight, 400);
    EXPECT_GT(marks.stamp, 1800);
    EXPECT_GT(marks.textDrop, 50);
  }

  // The open document is as it was: the items pending, not written, and
  // the document still modified.
  EXPECT_TRUE(HasPendingPlacedItems(g_app.document));
  ASSERT_EQ(g_app.placedItems[0].size(), 2u);
  EXPECT_EQ(g_app.placedItems[0][0].annotIndex, -1);
  EXPECT_EQ(g_app.placedItems[0][1].annotIndex, -1);
  {
    ScopedPage page(FPDF_LoadPage(g_app.document, 0));
    // The one annotation is the highlight. A count of 3 would mean that the two pending items had
    // been written into the open page.
    EXPECT_EQ(FPDFPage_GetAnnotCount(page.get()), 1);
  }
  EXPECT_TRUE(*GetPaneModifiedFlag(0));
  EXPECT_TRUE(IsActiveDocumentModified());
  // Closes the copy in memory while bytes still exists.
  fallback.reset();
}

TEST_F(PrintSourceTest, WithoutADocumentThereIsNoShelfCopy) {
  std::wstring path = L"x";
  EXPECT_FALSE(FindShelfPrintSource(&path));
  EXPECT_TRUE(path.empty());
}

}  // namespace
}  // namespace print_test
