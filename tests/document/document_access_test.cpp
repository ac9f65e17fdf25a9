/*
 * Runs page loading, bitmap release, PDF opening and data folder setup against the real engine,
 * GDI and files on disk. Tests hand a document to the shared slot or a pane slot of g_app, and the
 * slot then owns it until it is closed, at the latest in teardown. With g_readOnlyViewer set,
 * LoadPdfDocument works from bytes kept in g_viewerDocumentBuffers under the document's handle,
 * and such a load also drops the buffers of documents found in no slot. A failed load leaves its
 * reason in the engine's last error, which ReportPdfOpenError reads, so no other engine call
 * should come between the two.
 */
#include "document/document_access.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "common/ui_seam.h"
#include "document/app_state.h"
#include "fpdf_edit.h"
#include "fpdf_text.h"
#include "support/engine_env.h"
#include "support/file_bytes.h"
#include "support/pdf_fixtures.h"

namespace {

using brimvale_test::CreateBlankDocument;
using brimvale_test::SaveDocumentToFile;
using brimvale_test::TempFolder;
using brimvale_test::UniqueDocument;
using brimvale_test::UniquePage;

// Returns g_app to its defaults around each test; closes the pages and the
// documents a test left in the slots.
class DocumentAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ConstructAppState(g_app);
    g_readOnlyViewer = false;
    g_viewerDocumentBuffers.clear();
  }
  void TearDown() override {
    // The order matters: pages go before the documents they belong to, and the buffers go last,
    // since a viewer document may read its bytes until it is closed. A handle must sit in one slot
    // only, or the loop would close it twice.
    for (int pane = 0; pane < 2; ++pane) ClosePanePage(pane);
    for (FPDF_DOCUMENT d : {g_app.document, g_app.panes[0].document, g_app.panes[1].document})
      if (d) FPDF_CloseDocument(d);
    ConstructAppState(g_app);
    g_readOnlyViewer = false;
    g_viewerDocumentBuffers.clear();
  }

  // Puts document into the shared slot, which then owns it.
  static void PutInSharedSlot(UniqueDocument document) {
    // The count has to be read first, because release() leaves document null. A document already
    // in the slot is not closed, so the slot must be empty.
    g_app.pageCount = FPDF_GetPageCount(document.get());
    g_app.document = document.release();
  }

  static void PutInPaneSlot(int pane, UniqueDocument document) {
    g_app.panes[pane].pageCount = FPDF_GetPageCount(document.get());
    g_app.panes[pane].document = document.release();
  }

  // Width of the page loaded into the pane; CreateBlankDocument makes page i
  // wider by i points than page 0.
  static float LoadedPageWidth(int pane) { return FPDF_GetPageWidthF(g_app.panes[pane].pdfPage); }
};

struct ClampCase {
  int requested;
  int expected;
};

// Four pages allow the indexes 0 to 3, so 100 becomes 3 and -1 becomes 0. The same pane is reused
// for all cases, so each load also has to replace the page of the one before.
TEST_F(DocumentAccessTest, LoadPanePageClampsTheIndex) {
  PutInSharedSlot(CreateBlankDocument(4, 200));
  const ClampCase cases[] = {{0, 0},       {2, 2},  {3, 3},    {4, 3},       {100, 3},
                             {INT_MAX, 3}, {-1, 0}, {-100, 0}, {INT_MIN, 0}, {1, 1}};
  for (const ClampCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "requested " << c.requested);
    LoadPanePage(0, c.requested);
    EXPECT_EQ(g_app.panes[0].currentPage, c.expected);
    ASSERT_NE(g_app.panes[0].pdfPage, nullptr);
    EXPECT_NE(g_app.panes[0].textPage, nullptr);
    // currentPage alone could be right with the wrong page loaded. The width settles it: a request
    // for 4 loads page 3, which is 203 points wide.
    EXPECT_FLOAT_EQ(LoadedPageWidth(0), 200.0f + c.expected);
  }
}

TEST_F(DocumentAccessTest, LoadPanePageOnAOnePageDocumentAlwaysLoadsPageZero) {
  PutInSharedSlot(CreateBlankDocument(1, 300));
  for (int requested : {0, 1, 2, -1, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(testing::Message() << "requested " << requested);
    LoadPanePage(1, requested);
    EXPECT_EQ(g_app.panes[1].currentPage, 0);
    ASSERT_NE(g_app.panes[1].pdfPage, nullptr);
    EXPECT_FLOAT_EQ(LoadedPageWidth(1), 300.0f);
  }
}

TEST_F(DocumentAccessTest, LoadPanePageWithoutADocumentChangesNothing) {
  // Stand-ins that must neither be closed nor replaced.
  const auto fakePage = reinterpret_cast<FPDF_PAGE>(static_cast<uintptr_t>(0x4000));
  const auto fakeText = reinterpret_cast<FPDF_TEXTPAGE>(static_cast<uintptr_t>(0x5000));
  PaneState& pane = g_app.panes[0];
  pane.currentPage = 5;
  pane.pdfPage = fakePage;
  pane.textPage = fakeText;
  LoadPanePage(0, 2);
  EXPECT_EQ(pane.currentPage, 5);
  EXPECT_EQ(pane.pdfPage, fakePage);
  EXPECT_EQ(pane.textPage, fakeText);
  // Teardown calls ClosePanePage, which would pass these made-up handles to the engine if they
  // were still here.
  pane.pdfPage = nullptr;
  pane.textPage = nullptr;
}

TEST_F(DocumentAccessTest, LoadPanePageInTwoDocumentsUsesThePanesOwnSlot) {
  PutInSharedSlot(CreateBlankDocument(4, 200));  // not read in Two Documents
  g_app.viewMode = ViewTwoDocuments;
  PutInPaneSlot(0, CreateBlankDocument(2, 500));

  // Page 9 of a two-page document clamps to 1, whose width is 501. Had the shared document been
  // read, the results would be page 3 and 203.
  LoadPanePage(0, 9);
  EXPECT_EQ(g_app.panes[0].currentPage, 1);
  ASSERT_NE(g_app.panes[0].pdfPage, nullptr);
  EXPECT_FLOAT_EQ(LoadedPageWidth(0), 501.0f);

  // Pane 1's own slot is empty, the shared document notwithstanding.
  g_app.panes[1].currentPage = 3;
  LoadPanePage(1, 0);
  EXPECT_EQ(g_app.panes[1].currentPage, 3);
  EXPECT_EQ(g_app.panes[1].pdfPage, nullptr);
  EXPECT_EQ(g_app.panes[1].textPage, nullptr);
}

TEST_F(DocumentAccessTest, ClosePanePageClearsBothHandles) {
  PutInSharedSlot(CreateBlankDocument(2));
  LoadPanePage(0, 1);
  ASSERT_NE(g_app.panes[0].pdfPage, nullptr);
  ClosePanePage(0);
  EXPECT_EQ(g_app.panes[0].pdfPage, nullptr);
  EXPECT_EQ(g_app.panes[0].textPage, nullptr);
  EXPECT_EQ(g_app.panes[0].currentPage, 1);
  ClosePanePage(0);  // closing again is harmless
}

TEST_F(DocumentAccessTest, ReleasePaneBitmapDeletesTheBitmap) {
  PaneState& pane = g_app.panes[1];
  pane.bitmap = CreateBitmap(4, 3, 1, 32, nullptr);
  ASSERT_NE(pane.bitmap, nullptr);
  // Copied because the pane's own member is null after the release, and the old handle is needed
  // to ask GDI whether the object still exists.
  const HBITMAP bitmap = pane.bitmap;
  pane.bitmapWidth = 4;
  pane.bitmapHeight = 3;
  ReleasePaneBitmap(1);
  EXPECT_EQ(pane.bitmap, nullptr);
  EXPECT_EQ(pane.bitmapWidth, 0);
  EXPECT_EQ(pane.bitmapHeight, 0);
  EXPECT_EQ(GetObjectType(bitmap), 0u);  // the handle is gone
  ReleasePaneBitmap(1);
  EXPECT_EQ(pane.bitmap, nullptr);
}

// Adds a filled red square (x, y, size in points) to page 0 of document.
void AddRedSquare(FPDF_DOCUMENT document, float x, float y, float size) {
  UniquePage page(FPDF_LoadPage(document, 0));
  ASSERT_NE(page, nullptr);
  FPDF_PAGEOBJECT square = FPDFPageObj_CreateNewRect(x, y, size, size);
  ASSERT_NE(square, nullptr);
  FPDFPageObj_SetFillColor(square, 255, 0, 0, 255);
  FPDFPath_SetDrawMode(square, FPDF_FILLMODE_ALTERNATE, 0);
  FPDFPage_InsertObject(page.get(), square);
  // FPDFPage_InsertObject hands the square to the page, and this call writes it into the page's
  // content; without it a saved file would lack the square.
  ASSERT_TRUE(FPDFPage_GenerateContent(page.get()));
}

// Renders page 0 at one pixel per point on white and returns the BGRx
// pixel at (x, y), y down.
uint32_t RenderedPixel(FPDF_DOCUMENT document, int x, int y) {
  // 0 on failure reads as black, which matches neither of the two colours the tests expect. The
  // caller must keep x and y within the page, as they are not checked.
  UniquePage page(FPDF_LoadPage(document, 0));
  if (!page) return 0;
  const int width = static_cast<int>(FPDF_GetPageWidthF(page.get()));
  const int height = static_cast<int>(FPDF_GetPageHeightF(page.get()));
  FPDF_BITMAP bitmap = FPDFBitmap_Create(width, height, 0);
  if (!bitmap) return 0;
  FPDFBitmap_FillRect(bitmap, 0, 0, width, height, 0xFFFFFFFF);
  FPDF_RenderPageBitmap(bitmap, page.get(), 0, 0, width, height, 0, 0);
  // Rows are stepped by the stride, which may be larger than width * 4. Four bytes make a pixel,
  // in the order blue, green, red and one unused, so pure red comes out as 255 << 16, or 0xFF0000.
  const auto* row = static_cast<const uint8_t*>(FPDFBitmap_GetBuffer(bitmap)) +
                    static_cast<ptrdiff_t>(y) * FPDFBitmap_GetStride(bitmap);
  const uint8_t* px = row + x * 4;
  const uint32_t value = px[0] | (px[1] << 8) | (px[2] << 16);
  FPDFBitmap_Destroy(bitmap);
  return value;
}

constexpr uint32_t kRedBgr = 0xFF0000;  // R in the high byte of B, G, R
constexpr uint32_t kWhiteBgr = 0xFFFFFF;

class LoadPdfDocumentTest : public DocumentAccessTest {
 protected:
  // Saves a 200 x 300 point document of pageCount pages, page 0 with a red
  // square covering pixels x 50..150, y 150..250.
  std::wstring WritePdf(const std::wstring& name, int pageCount = 2) {
    UniqueDocument document = CreateBlankDocument(pageCount, 200, 300);
    // EXPECT is used because a fatal ASSERT cannot return from a function that has a result; hence
    // the separate check and the empty path.
    EXPECT_NE(document, nullptr);
    if (!document) return std::wstring();
    // Page coordinates run upwards and pixels downwards: the square from 50 to 150 points above
    // the bottom of a 300-point page covers rows 300 - 150 = 150 to 300 - 50 = 250. Pixel (100,
    // 200) is its middle and (10, 10) is outside.
    AddRedSquare(document.get(), 50, 50, 100);
    const std::wstring path = temp_.File(name);
    EXPECT_TRUE(SaveDocumentToFile(document.get(), path));
    return path;
  }

  static void WriteBytes(const std::wstring& path, const std::string& bytes) {
    ASSERT_TRUE(brimvale_test::WriteBytes(path, bytes));
  }

  TempFolder temp_;
};

TEST_F(LoadPdfDocumentTest, OrdinaryLoadReadsTheFile) {
  ASSERT_FALSE(temp_.path().empty());
  const std::wstring path = WritePdf(L"plain.pdf", 3);
  UniqueDocument document(LoadPdfDocument(path.c_str()));
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(FPDF_GetPageCount(document.get()), 3);
  EXPECT_EQ(RenderedPixel(document.get(), 100, 200), kRedBgr);
  EXPECT_EQ(RenderedPixel(document.get(), 10, 10), kWhiteBgr);
  EXPECT_TRUE(g_viewerDocumentBuffers.empty());
}

TEST_F(LoadPdfDocumentTest, OrdinaryLoadPassesNonAsciiPathsAsUtf8) {
  // The last character of the name lies outside the 16-bit range and takes two wchar_t units on
  // Windows, which must be joined into one four-byte UTF-8 sequence.
  const std::wstring path = WritePdf(L"r\u00E9sum\u00E9 \u65E5\u672C \U0001F600.pdf");
  UniqueDocument document(LoadPdfDocument(path.c_str()));
  ASSERT_NE(document, nullptr) << "engine error " << FPDF_GetLastError();
  EXPECT_EQ(FPDF_GetPageCount(document.get()), 2);
}

TEST_F(LoadPdfDocumentTest, OrdinaryLoadOfAMissingFileIsNull) {
  const std::wstring path = temp_.File(L"missing.pdf");
  EXPECT_EQ(LoadPdfDocument(path.c_str()), nullptr);
  EXPECT_EQ(FPDF_GetLastError(), static_cast<unsigned long>(FPDF_ERR_FILE));
}

TEST_F(LoadPdfDocumentTest, ViewerKeepsNoHandleOnTheFile) {
  g_readOnlyViewer = true;
  const std::wstring path = WritePdf(L"viewer.pdf", 2);
  FPDF_DOCUMENT document = LoadPdfDocument(path.c_str());
  ASSERT_NE(document, nullptr);
  PutInSharedSlot(UniqueDocument(document));

  ASSERT_TRUE(DeleteFileW(path.c_str())) << GetLastError();
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);

  EXPECT_EQ(FPDF_GetPageCount(document), 2);
  EXPECT_EQ(RenderedPixel(document, 100, 200), kRedBgr);
  // Page 1 is first asked for after the file is gone, so its data has to come from memory.
  LoadPanePage(0, 1);
  EXPECT_NE(g_app.panes[0].pdfPage, nullptr);
  ASSERT_EQ(g_viewerDocumentBuffers.count(document), 1u);
  EXPECT_FALSE(g_viewerDocumentBuffers.at(document).empty());
}

TEST_F(LoadPdfDocumentTest, ViewerDocumentSurvivesTheFileBeingOverwritten) {
  g_readOnlyViewer = true;
  const std::wstring path = WritePdf(L"overwritten.pdf", 1);
  UniqueDocument document(LoadPdfDocument(path.c_str()));
  ASSERT_NE(document, nullptr);
  WriteBytes(path, std::string(4096, 'x'));
  EXPECT_EQ(RenderedPixel(document.get(), 100, 200), kRedBgr);
}

TEST_F(LoadPdfDocumentTest, ViewerRefusesAnEmptyFileWithoutAskingTheEngine) {
  g_readOnlyViewer = true;
  const std::wstring empty = temp_.File(L"empty.pdf");
  WriteBytes(empty, std::string());
  // Leave a known last error behind: a file error from the ordinary load.
  g_readOnlyViewer = false;
  ASSERT_EQ(LoadPdfDocument(temp_.File(L"absent.pdf").c_str()), nullptr);
  ASSERT_EQ(FPDF_GetLastError(), static_cast<unsigned long>(FPDF_ERR_FILE));
  g_readOnlyViewer = true;

  // The planted file error is still there after this call; a parse of the empty data would have
  // put a format error in its place.
  EXPECT_EQ(LoadPdfDocument(empty.c_str()), nullptr);
  EXPECT_EQ(FPDF_GetLastError(), static_cast<unsigned long>(FPDF_ERR_FILE));
  EXPECT_TRUE(g_viewerDocumentBuffers.empty());
}

TEST_F(LoadPdfDocumentTest, ViewerFailuresLeaveNoBuffer) {
  g_readOnlyViewer = true;
  EXPECT_EQ(LoadPdfDocument(temp_.File(L"missing.pdf").c_str()), nullptr);
  const std::wstring garbage = temp_.File(L"garbage.pdf");
  // This file can be read and is not empty, so it is the engine that turns it down, after which
  // its bytes must not stay in the map.
  WriteBytes(garbage, "this is not a PDF file at all\n");
  EXPECT_EQ(LoadPdfDocument(garbage.c_str()), nullptr);
  EXPECT_EQ(LoadPdfDocument(nullptr), nullptr);
  EXPECT_TRUE(g_viewerDocumentBuffers.empty());
}

TEST_F(LoadPdfDocumentTest, ViewerFreesBuffersOfDocumentsInNoSlot) {
  g_readOnlyViewer = true;
  const std::wstring path = WritePdf(L"shared.pdf", 1);
  FPDF_DOCUMENT shared = LoadPdfDocument(path.c_str());
  ASSERT_NE(shared, nullptr);
  // Each document goes into a slot before the next load. Loading all three first would let the
  // second load drop the buffer of the first while that document is still open.
  PutInSharedSlot(UniqueDocument(shared));
  for (int pane = 0; pane < 2; ++pane) {
    FPDF_DOCUMENT document = LoadPdfDocument(path.c_str());
    ASSERT_NE(document, nullptr);
    PutInPaneSlot(pane, UniqueDocument(document));
  }
  EXPECT_EQ(g_viewerDocumentBuffers.size(), 3u);

  // Both pane slots emptied. A new handle may reuse one of the old values,
  // so two closed documents show the pruning whatever the engine does.
  for (PaneState& pane : g_app.panes) {
    FPDF_CloseDocument(pane.document);
    pane.document = nullptr;
    pane.pageCount = 0;
  }
  // This load finds two buffers without a slot and drops them, so 3 - 2 + 1 = 2 remain: shared and
  // next.
  FPDF_DOCUMENT next = LoadPdfDocument(path.c_str());
  ASSERT_NE(next, nullptr);
  PutInPaneSlot(1, UniqueDocument(next));
  EXPECT_EQ(g_viewerDocumentBuffers.size(), 2u);
  EXPECT_EQ(g_viewerDocumentBuffers.count(shared), 1u);
  EXPECT_EQ(g_viewerDocumentBuffers.count(next), 1u);

  // Documents in the slots keep their buffers across further loads.
  UniqueDocument another(LoadPdfDocument(path.c_str()));
  ASSERT_NE(another, nullptr);
  // The document in another sits in no slot and still counts: pruning takes older buffers, and its
  // own would go with a later viewer load.
  EXPECT_EQ(g_viewerDocumentBuffers.size(), 3u);
  EXPECT_EQ(g_viewerDocumentBuffers.count(shared), 1u);
  EXPECT_EQ(g_viewerDocumentBuffers.count(next), 1u);
  EXPECT_EQ(RenderedPixel(shared, 100, 200), kRedBgr);
  EXPECT_EQ(RenderedPixel(next, 100, 200), kRedBgr);
}

TEST_F(LoadPdfDocumentTest, ViewerPrunesEvenWhenTheLoadFails) {
  g_readOnlyViewer = true;
  const std::wstring path = WritePdf(L"left.pdf", 1);
  FPDF_DOCUMENT left = LoadPdfDocument(path.c_str());
  ASSERT_NE(left, nullptr);
  // Closing does not touch the map, so the entry stays under a dead handle until a later load
  // prunes it.
  FPDF_CloseDocument(left);  // never put in a slot
  ASSERT_EQ(g_viewerDocumentBuffers.size(), 1u);
  EXPECT_EQ(LoadPdfDocument(temp_.File(L"missing.pdf").c_str()), nullptr);
  EXPECT_TRUE(g_viewerDocumentBuffers.empty());
}

// Records the message boxes shown through the seam and answers IDOK.
struct RecordedBox {
  HWND owner;
  std::wstring text;
  std::wstring caption;
  UINT type;
};

// The handler's lambda holds this object's address and scoped_ is given that of handler_, so the
// object must not be copied or moved. Members are destroyed in reverse order: scoped_ goes first,
// while handler_ and boxes still exist.
class RecordingSeam {
 public:
  RecordingSeam() : scoped_(&handler_) {
    handler_.messageBox = [this](HWND owner, const wchar_t* text, const wchar_t* caption,
                                 UINT type) {
      boxes.push_back({owner, text ? text : L"", caption ? caption : L"", type});
      return IDOK;
    };
  }
  std::vector<RecordedBox> boxes;

 private:
  UiSeamHandler handler_;
  ScopedUiSeamHandler scoped_;
};

TEST_F(LoadPdfDocumentTest, ReportPdfOpenErrorShowsTheEnginesLastError) {
  RecordingSeam seam;
  // A made-up window works because the box is recorded, not shown. It is non-null so that the
  // owner check cannot pass on the default value.
  g_app.mainWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
  ASSERT_EQ(LoadPdfDocument(temp_.File(L"missing.pdf").c_str()), nullptr);
  ReportPdfOpenError();
  ASSERT_EQ(seam.boxes.size(), 1u);
  EXPECT_EQ(seam.boxes[0].owner, g_app.mainWindow);
  EXPECT_EQ(seam.boxes[0].text, L"Could not open PDF.\n(PDFium error 2)");
  EXPECT_EQ(seam.boxes[0].caption, L"Brimvale");
  EXPECT_EQ(seam.boxes[0].type, static_cast<UINT>(MB_ICONERROR | MB_OK));
}

// Page trees that contain themselves: the file cannot be read and is
// reported as any other broken file.
TEST_F(LoadPdfDocumentTest, APageTreeThatLoopsCannotBeRead) {
  // In the first tree object 2 lists itself as its child; in the second the loop runs from 2 to 3
  // and back to 2.
  const std::vector<std::vector<std::string>> trees = {
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [2 0 R] /Count 1 >>"},
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Pages /Parent 2 0 R /Kids [2 0 R] /Count 1 >>"},
  };
  for (size_t i = 0; i < trees.size(); ++i) {
    SCOPED_TRACE(i);
    const std::wstring path = temp_.File(L"loop" + std::to_wstring(i) + L".pdf");
    WriteBytes(path, fixtures::BuildPdf(trees[i]));
    RecordingSeam seam;
    FPDF_DOCUMENT document = LoadPdfDocument(path.c_str());
    EXPECT_EQ(document, nullptr);
    if (document) CloseEngineDocument(document);
    ReportPdfOpenError();
    ASSERT_EQ(seam.boxes.size(), 1u);
    EXPECT_EQ(seam.boxes[0].text, L"Could not open PDF.\n(PDFium error 6)");
  }
}

TEST_F(DocumentAccessTest, AppDataFolderEndsInBrimvaleAndExists) {
  wchar_t folder[MAX_PATH];
  ASSERT_TRUE(SUCCEEDED(GetAppDataFolder(folder, MAX_PATH)));
  const std::wstring path(folder);
  // The expected ending is 10 characters long, and this check keeps path.size() - 10 from wrapping
  // around below zero.
  ASSERT_GT(path.size(), 10u);
  EXPECT_EQ(path.substr(path.size() - 10), L"\\Brimvale\\");
  // The search starts at 1 so that the double backslash at the head of a network path is allowed.
  EXPECT_EQ(path.find(L"\\\\", 1), std::wstring::npos);
  const DWORD attributes = GetFileAttributesW(folder);
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(DocumentAccessTest, AppDataFolderThatDoesNotFitLeavesTheBufferEmpty) {
  // Eight characters cannot hold even the folder's own name with its backslashes, and the old text
  // shows whether the buffer was really cleared.
  wchar_t folder[8] = L"stale";
  EXPECT_TRUE(FAILED(GetAppDataFolder(folder, 8)));
  EXPECT_EQ(folder[0], L'\0');
}

TEST_F(DocumentAccessTest, InitDataFoldersFillsAndCreatesTheThreeFolders) {
  wchar_t base[MAX_PATH];
  ASSERT_TRUE(SUCCEEDED(GetAppDataFolder(base, MAX_PATH)));
  InitDataFolders();
  const std::wstring root(base);
  EXPECT_EQ(std::wstring(g_app.stampsFolder), root + L"Stamps\\");
  EXPECT_EQ(std::wstring(g_app.bindersFolder), root + L"Binders\\");
  // The folder on disk is called Shelve, unlike the field; another spelling would point at a
  // different folder.
  EXPECT_EQ(std::wstring(g_app.shelfFolder), root + L"Shelve\\");
  for (const wchar_t* folder : {g_app.stampsFolder, g_app.bindersFolder, g_app.shelfFolder}) {
    const DWORD attributes = GetFileAttributesW(folder);
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  InitDataFolders();  // existing folders are no error
  EXPECT_EQ(std::wstring(g_app.shelfFolder), root + L"Shelve\\");
}

}  // namespace
