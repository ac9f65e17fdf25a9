// Placed items through opening, saving and closing: loaded on open, written
// on save whatever becomes of the file, counted as changes while pending,
// and forgotten when their document closes.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "annotations/placed_item_fixture.h"
#include "annotations/placed_items.h"
#include "document/app_state.h"
#include "document/close_document.h"
#include "document/document_access.h"
#include "document/open_document.h"
#include "document/save_document.h"
#include "document/save_fixture.h"
#include "support/engine_env.h"

namespace {

using placed_item_test::PageRecords;
using placed_item_test::PendingStamp;
using placed_item_test::PendingTextDrop;
using save_test::SaveUiRecorder;

constexpr wchar_t kSaveAsFailed[] = L"Failed to save PDF.";
constexpr wchar_t kReplaceFailed[] = L"Saved to temporary file but could not replace original.";

// The records of page 0 of the file at path.
std::vector<std::wstring> RecordsOnDisk(const std::wstring& path) {
  brimvale_test::UniqueDocument document(LoadPdfDocument(path.c_str()));
  if (!document) return {};
  return PageRecords(document.get(), 0);
}

class PlacedItemsSaveTest : public save_test::SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    ASSERT_TRUE(gdiplus_.ok());
  }

  // Opens a new two-page file and places a stamp and a text drop on page 0.
  std::wstring OpenWithPendingItems() {
    const std::wstring path = WritePdf(L"doc.pdf", 2);
    EXPECT_TRUE(Open(path));
    EXPECT_EQ(g_app.placedItemsDocument, g_app.document);
    g_app.placedItems[0] = {PendingStamp(20, 20, 40, 20), PendingTextDrop(L"Note", 20, 100)};
    return path;
  }

  placed_item_test::GdiplusSession gdiplus_;
};

TEST_F(PlacedItemsSaveTest, PendingItemsAreChangesUntilSaved) {
  const std::wstring path = OpenWithPendingItems();
  EXPECT_FALSE(g_app.modified);
  EXPECT_TRUE(IsActiveDocumentModified());
  SaveUiRecorder ui;

  SaveActiveDocument();

  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(IsActiveDocumentModified());
  // The saved file was loaded again and its items read back as stored.
  EXPECT_EQ(g_app.placedItemsDocument, g_app.document);
  ASSERT_EQ(g_app.placedItems[0].size(), 2u);
  EXPECT_EQ(g_app.placedItems[0][0].annotIndex, 0);
  EXPECT_EQ(g_app.placedItems[0][1].annotIndex, 1);
  EXPECT_EQ(g_app.placedItems[0][1].text, L"Note");
  EXPECT_EQ(RecordsOnDisk(path).size(), 2u);
}

TEST_F(PlacedItemsSaveTest, AFailedSaveAsThenAGoodOneWritesEachItemOnce) {
  OpenWithPendingItems();
  const std::wstring blocked = folder_.File(L"blocked.pdf");
  WritePdfAt(blocked, 1);
  ASSERT_TRUE(SetFileAttributesW(blocked.c_str(), FILE_ATTRIBUTE_READONLY));
  SaveUiRecorder ui;

  EXPECT_FALSE(SaveDocument(0, blocked.c_str()));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, kSaveAsFailed);
  // The items are in the document now and no longer drawn as pending; the
  // document still has to be saved.
  EXPECT_FALSE(HasPendingPlacedItems(g_app.document));
  EXPECT_TRUE(IsActiveDocumentModified());
  EXPECT_TRUE(RecordsOnDisk(blocked).empty());

  const std::wstring good = folder_.File(L"good.pdf");
  ASSERT_TRUE(SaveDocument(0, good.c_str()));
  EXPECT_EQ(RecordsOnDisk(good).size(), 2u);
  EXPECT_FALSE(IsActiveDocumentModified());
  ASSERT_EQ(g_app.placedItems[0].size(), 2u);
  EXPECT_EQ(g_app.placedItems[0][1].annotIndex, 1);
}

TEST_F(PlacedItemsSaveTest, AFailedReplaceThenASaveWritesEachItemOnce) {
  const std::wstring path = OpenWithPendingItems();
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  SaveUiRecorder ui;

  SaveActiveDocument();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, kReplaceFailed);
  EXPECT_TRUE(IsActiveDocumentModified());
  EXPECT_EQ(RecordsOnDisk(path + L".tmp").size(), 2u);

  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL));
  SaveActiveDocument();
  EXPECT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(RecordsOnDisk(path).size(), 2u);
  EXPECT_FALSE(IsActiveDocumentModified());
}

// A failed save leaves the written items stored, so the engine paints them:
// the panes are rendered again on every failure road.
TEST_F(PlacedItemsSaveTest, AFailedSaveShowsTheWrittenItems) {
  struct Case {
    const char* name;
    bool saveAs;
  } const cases[] = {{"save as", true}, {"in place", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_view_test::ResetAppState();
    const std::wstring path = WritePdf(L"shown.pdf", 1);
    ASSERT_TRUE(Open(path));
    ASSERT_EQ(placed_item_test::RenderedRedPixels(), 0);
    g_app.placedItems[0] = {PendingStamp(20, 20, 80, 40)};
    SaveUiRecorder ui;
    if (c.saveAs) {
      const std::wstring blocked = folder_.File(L"blocked.pdf");
      WritePdfAt(blocked, 1);
      ASSERT_TRUE(SetFileAttributesW(blocked.c_str(), FILE_ATTRIBUTE_READONLY));
      EXPECT_FALSE(SaveDocument(0, blocked.c_str()));
    } else {
      ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
      SaveActiveDocument();
      ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL));
    }
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_FALSE(HasPendingPlacedItems(g_app.document));
    EXPECT_GT(placed_item_test::RenderedRedPixels(), 500)
        << "the stored stamp is on the rendered page";
  }
}

TEST_F(PlacedItemsSaveTest, OpeningReadsTheItemsAndClosingForgetsThem) {
  const std::wstring path = OpenWithPendingItems();
  SaveUiRecorder ui;
  ASSERT_TRUE(SaveDocument(0, path.c_str()));
  CloseAllDocuments();
  EXPECT_TRUE(g_app.placedItems.empty());
  EXPECT_EQ(g_app.placedItemsDocument, nullptr);

  ASSERT_TRUE(Open(path));
  EXPECT_EQ(g_app.placedItemsDocument, g_app.document);
  ASSERT_EQ(g_app.placedItems[0].size(), 2u);
  EXPECT_EQ(g_app.placedItems[0][0].kind, PlacedItemStamp);
  EXPECT_EQ(g_app.placedItems[0][1].kind, PlacedItemTextDrop);

  // Another file opened in its place brings its own items only, whatever
  // handle the engine reuses.
  const std::wstring other = WritePdf(L"other.pdf", 1);
  ASSERT_TRUE(Open(other));
  EXPECT_EQ(g_app.placedItemsDocument, g_app.document);
  EXPECT_TRUE(g_app.placedItems.empty());
}

TEST_F(PlacedItemsSaveTest, InTwoDocumentsPendingItemsStayWithTheirDocument) {
  const std::wstring path = OpenWithPendingItems();
  g_app.viewMode = ViewTwoDocuments;
  MoveSharedSlotToPane(0);
  const std::wstring other = WritePdf(L"other.pdf", 1);
  ASSERT_TRUE(Open(other, 1));
  EXPECT_EQ(g_app.placedItemsDocument, g_app.panes[0].document);
  EXPECT_TRUE(HasPendingPlacedItems(g_app.panes[0].document));

  // Saved, they no longer hold the map: the next document opened gets it.
  g_app.activePane = 0;
  SaveUiRecorder ui;
  ASSERT_TRUE(SaveDocument(0, path.c_str()));
  ASSERT_TRUE(Open(other, 1));
  EXPECT_EQ(g_app.placedItemsDocument, g_app.panes[1].document);
}

}  // namespace
