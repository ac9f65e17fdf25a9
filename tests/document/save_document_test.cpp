/*
 * Exercises saving an open PDF over its own file, saving it under another name and writing a plain
 * copy, with each result read back from disk. A test writes small files into a temporary folder,
 * opens one into the shared g_app state, changes it through the engine or the pane state, and then
 * calls the save functions. A SaveUiRecorder stands in for the message boxes and the file dialog,
 * so it has to exist before the save call, with its answers and save path set by then. Checks
 * cover three places that must agree afterwards: the file and its neighbours in the folder, the
 * engine's document, and the slot and pane fields of g_app. Faults come from file attributes, open
 * handles, missing folders and a write hook that imitates a full disk.
 */
#include "document/save_document.h"

#include <windows.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "document/app_state.h"
#include "document/atomic_write.h"
#include "document/close_document.h"
#include "document/document_access.h"
#include "support/open_view_fixture.h"
#include "document/save_fixture.h"
#include "support/engine_env.h"
#include "support/pdf_fixtures.h"
#include "view/pane_view.h"
#include "view/text_selection.h"

namespace {

using open_view_test::LoadedPageWidth;
using open_view_test::PutInSharedSlot;
using save_test::AppendPage;
using save_test::Exists;
using save_test::ListFolder;
using save_test::PdfOnDisk;
using save_test::ReadBytes;
using save_test::ReadPdfOnDisk;
using save_test::SaveTest;
using save_test::SaveUiRecorder;
using save_test::SetPageRotation;
using save_test::WriteBytes;

// The tests compare these texts with the recorded messages in full, so a change of wording in the
// program has to be made here as well.
constexpr wchar_t kNoDocument[] = L"No document is open.";
constexpr wchar_t kTooLong[] = L"The destination path is too long.";
// Save As reports this one text for the failures tested here, while a save in place tells a
// temporary file that was not written from a replace that did not happen.
constexpr wchar_t kSaveAsFailed[] = L"Failed to save PDF.";
constexpr wchar_t kTemporaryFailed[] = L"Could not write temporary file.";
constexpr wchar_t kReplaceFailed[] = L"Saved to temporary file but could not replace original.";
constexpr wchar_t kNoPath[] = L"No file path is known. Use Save As.";
// Failures to write and refused target paths are expected as errors; having no document or no
// known path is expected as a warning.
constexpr UINT kError = MB_ICONERROR | MB_OK;
constexpr UINT kWarning = MB_ICONWARNING | MB_OK;

// --- Saving in place -----------------------------------------------------------

TEST_F(SaveTest, SaveWritesTheChangesOverTheFileAndKeepsThePageShown) {
  const std::wstring path = WritePdf(L"doc.pdf", 3);
  ASSERT_TRUE(Open(path));
  GoToPage(0, 2, 0);
  // The new page gets index 3 in the three-page file and is 400 points wide, a width none of the
  // others has, so it can be recognised on disk.
  AppendPage(0, 400);
  SetPageRotation(0, 1, 1);
  SaveUiRecorder ui;

  SaveActiveDocument();

  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(g_app.modified);
  EXPECT_FALSE(IsActiveDocumentModified());
  EXPECT_EQ(std::wstring(g_app.path), path);
  EXPECT_EQ(g_app.pageCount, 4);
  EXPECT_EQ(g_app.panes[0].currentPage, 2);
  // Pages written by WritePdf are 200 points plus their index wide, so 202 proves that page 2
  // itself is loaded again and not merely that currentPage still says 2.
  EXPECT_FLOAT_EQ(LoadedPageWidth(0), 202.0f);
  EXPECT_NE(g_app.panes[0].bitmap, nullptr);
  const PdfOnDisk disk = ReadPdfOnDisk(path);
  ASSERT_TRUE(disk.opened);
  EXPECT_EQ(disk.pageCount, 4);
  // Only page 1 was turned, by one quarter, and the appended page 3 comes out unturned.
  EXPECT_EQ(disk.rotations, (std::vector<int>{0, 1, 0, 0}));
  EXPECT_FLOAT_EQ(disk.widths[3], 400.0f);
  // The temporary file became the document's file.
  EXPECT_EQ(ListFolder(folder_.path()), std::vector<std::wstring>{L"doc.pdf"});
}

// Two pages and one more per round give 2 + 1 + 1 = 4. A count of 3 at the end would mean that the
// second round started from a document without the first change.
TEST_F(SaveTest, TheReloadedDocumentIsTheSavedFile) {
  const std::wstring path = WritePdf(L"doc.pdf", 2);
  ASSERT_TRUE(Open(path));
  AppendPage(0);
  SaveUiRecorder ui;
  ASSERT_TRUE(SaveDocument(0, path.c_str()));
  // A second change and save build on the first.
  AppendPage(0, 500);
  ASSERT_TRUE(SaveDocument(0, path.c_str()));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(g_app.pageCount, 4);
  EXPECT_EQ(FPDF_GetPageCount(g_app.document), 4);
  EXPECT_EQ(ReadPdfOnDisk(path).pageCount, 4);
}

// One row of the test below, which always starts from a five-page file, so page numbers run from 0
// to 4 before pages are removed.
struct KeepPagesCase {
  const char* name;
  ViewMode mode;
  int page0;      // page shown in pane 0 before the save
  int page1;      // page shown in pane 1 before the save (Independent Pages)
  // With 2 of 5 pages removed the last index is 2, and a pane that stood on page 3 or 4 is
  // expected there.
  int removed;    // pages deleted from the end before the save
  int expected0;  // pane 0's page after the save
  int expected1;  // pane 1's page after the save, -1: no page loaded
};
// GoogleTest finds this overload by the parameter's type and prints the row's name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const KeepPagesCase& c, std::ostream* os) { *os << c.name; }

class KeepPagesTest : public SaveTest, public ::testing::WithParamInterface<KeepPagesCase> {};

// In the book row the test moves pane 0 alone: page 3 on the left brings page 4 to pane 1, and
// page1 is just a record of that. In the last row panes on pages 4 and 3 both fall back to page 2,
// the last of the three that remain.
const KeepPagesCase kKeepPagesCases[] = {
    {"single_page", ViewSinglePage, 3, 0, 0, 3, -1},
    {"single_page_past_the_new_end", ViewSinglePage, 4, 0, 2, 2, -1},
    {"book_last_spread", ViewBook, 3, 4, 0, 3, 4},
    {"independent_pages", ViewIndependentPages, 1, 4, 0, 1, 4},
    {"independent_pages_past_the_new_end", ViewIndependentPages, 4, 3, 2, 2, 2},
};

TEST_P(KeepPagesTest, AnInPlaceSaveShowsThePanesOnTheirPagesAgain) {
  const KeepPagesCase& c = GetParam();
  const std::wstring path = WritePdf(L"doc.pdf", 5);
  g_app.viewMode = c.mode;
  ASSERT_TRUE(Open(path));
  GoToPage(0, c.page0, 0);
  // Pane 1 has a position of its own in Independent Pages; in the other modes tested it is not
  // moved separately.
  if (c.mode == ViewIndependentPages) GoToPage(1, c.page1, 0);
  // Makes sure the pane really starts on the row's page, since otherwise the check after the save
  // could pass without the page having been kept.
  ASSERT_EQ(g_app.panes[0].currentPage, c.page0);
  // Removing from the end keeps the index and width of the remaining pages, so 200 plus the index
  // still identifies a page after the save.
  for (int i = 0; i < c.removed; ++i) {
    FPDFPage_Delete(g_app.document, FPDF_GetPageCount(g_app.document) - 1);
    // The engine call knows nothing of g_app, so the slot's page count is lowered by hand to stay
    // equal to the engine's, and the modified flag is set by hand below.
    g_app.pageCount--;
  }
  g_app.modified = true;
  SaveUiRecorder ui;

  SaveActiveDocument();

  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(g_app.modified);
  EXPECT_EQ(g_app.panes[0].currentPage, c.expected0);
  EXPECT_FLOAT_EQ(LoadedPageWidth(0), 200.0f + c.expected0);
  EXPECT_NE(g_app.panes[0].bitmap, nullptr);
  if (c.expected1 >= 0) {
    EXPECT_EQ(g_app.panes[1].currentPage, c.expected1);
    EXPECT_FLOAT_EQ(LoadedPageWidth(1), 200.0f + c.expected1);
  } else {
    // Single Page mode must not leave a page loaded in the second pane after the reload.
    EXPECT_EQ(g_app.panes[1].pdfPage, nullptr);
  }
  EXPECT_EQ(ReadPdfOnDisk(path).pageCount, 5 - c.removed);
}

INSTANTIATE_TEST_SUITE_P(Modes, KeepPagesTest, ::testing::ValuesIn(kKeepPagesCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveTest, InTwoDocumentsOnlyTheActivePanesDocumentIsSavedAndReloaded) {
  const std::wstring left = WritePdf(L"left.pdf", 2);
  // The extra 50 points make this file's pages 250, 251 and 252 wide, so a page of the left file
  // cannot be mistaken for one of these.
  const std::wstring right = WritePdf(L"right.pdf", 3, 50);
  g_app.viewMode = ViewTwoDocuments;
  ASSERT_TRUE(Open(left, 0));
  ASSERT_TRUE(Open(right, 1));
  GoToPage(1, 2, 0);
  g_app.activePane = 1;
  // The handle is kept to show later that the left document was not closed and loaded again.
  const FPDF_DOCUMENT leftDocument = g_app.panes[0].document;
  // Marks the left document as changed without changing it: a save that reached both panes would
  // clear the flag.
  g_app.panes[0].modified = true;
  AppendPage(1);
  SaveUiRecorder ui;

  SaveActiveDocument();

  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(g_app.panes[1].modified);
  EXPECT_EQ(g_app.panes[1].pageCount, 4);
  EXPECT_EQ(g_app.panes[1].currentPage, 2);
  // 200 + 50 + 2: page 2 of the right file.
  EXPECT_FLOAT_EQ(LoadedPageWidth(1), 252.0f);
  EXPECT_EQ(ReadPdfOnDisk(right).pageCount, 4);
  // The other pane is untouched, its changes included.
  EXPECT_EQ(g_app.panes[0].document, leftDocument);
  EXPECT_TRUE(g_app.panes[0].modified);
  EXPECT_EQ(ReadPdfOnDisk(left).pageCount, 2);
  // In Two Documents the documents live in the panes, and the reload must not put one into the
  // shared slot.
  EXPECT_EQ(g_app.document, nullptr);
}

// Windows compares file names without regard to case, so a plain string comparison would take this
// target for a different file and go the way of Save As.
TEST_F(SaveTest, ATargetThatDiffersOnlyInTheCaseOfItsLettersIsAnInPlaceSave) {
  const std::wstring path = WritePdf(L"Doc.pdf", 1);
  ASSERT_TRUE(Open(path));
  AppendPage(0);
  std::wstring upper = path;
  // Raises the letters a to z only; other characters stay as they are, so the result does not
  // depend on a locale.
  for (wchar_t& c : upper)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  // Guards the premise: with equal spellings the test would be an ordinary save in place.
  ASSERT_NE(upper, path);
  SaveUiRecorder ui;

  EXPECT_TRUE(SaveDocument(0, upper.c_str()));
  EXPECT_TRUE(ui.messages.empty());
  // The slot keeps its own spelling: the path was not adopted as by Save As.
  EXPECT_EQ(std::wstring(g_app.path), path);
  EXPECT_FALSE(g_app.modified);
  EXPECT_EQ(ReadPdfOnDisk(path).pageCount, 2);
  // The name in the folder keeps its spelling too, so the replace did not rename the file to
  // capitals.
  EXPECT_EQ(ListFolder(folder_.path()), std::vector<std::wstring>{L"Doc.pdf"});
}

// The document stays readable after its file has moved, and the save goes to the path, not to
// wherever the opened file now lies.
TEST_F(SaveTest, SavingRecreatesADocumentFileThatWasMovedAwayWhileOpen) {
  const std::wstring path = WritePdf(L"doc.pdf", 1);
  ASSERT_TRUE(Open(path));
  AppendPage(0);
  const std::wstring moved = folder_.File(L"moved.pdf");
  // Windows lets a file be renamed while it is open only if the handles open on it share deletion.
  ASSERT_TRUE(MoveFileW(path.c_str(), moved.c_str()));
  ASSERT_FALSE(Exists(path));
  SaveUiRecorder ui;

  EXPECT_TRUE(SaveDocument(0, path.c_str()));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(g_app.modified);
  EXPECT_EQ(ReadPdfOnDisk(path).pageCount, 2);
  // The moved file still has its single page: the change went into a new file at the old path.
  EXPECT_EQ(ReadPdfOnDisk(moved).pageCount, 1);
  EXPECT_EQ(ListFolder(folder_.path()), (std::vector<std::wstring>{L"doc.pdf", L"moved.pdf"}));
}

// --- Save As -------------------------------------------------------------------

TEST_F(SaveTest, SaveAsWritesTheChosenFileAndAdoptsItsPath) {
  const std::wstring path = WritePdf(L"first.pdf", 3);
  const std::wstring target = folder_.File(L"second.pdf");
  ASSERT_TRUE(Open(path));
  GoToPage(0, 1, 0);
  // Kept to show that Save As, unlike a save in place, goes on with the document already in memory
  // and does not reload it.
  const FPDF_DOCUMENT document = g_app.document;
  AppendPage(0);
  SaveUiRecorder ui;
  ui.savePath = target;

  SaveActiveDocumentAs();

  ASSERT_EQ(ui.saveRequests.size(), 1u);
  const FileDialogRequest& request = ui.saveRequests[0];
  EXPECT_EQ(request.owner, nullptr);
  ASSERT_EQ(request.filters.size(), 1u);
  EXPECT_EQ(request.filters[0].name, L"PDF Files");
  EXPECT_EQ(request.filters[0].pattern, L"*.pdf");
  EXPECT_EQ(request.defaultExtension, L"pdf");
  // The dialog is offered the bare file name, without its folder.
  EXPECT_EQ(request.fileName, L"first.pdf");
  EXPECT_EQ(request.options, static_cast<DWORD>(FOS_OVERWRITEPROMPT | FOS_PATHMUSTEXIST));
  EXPECT_TRUE(ui.messages.empty());

  EXPECT_EQ(std::wstring(g_app.path), target);
  EXPECT_STREQ(GetActiveDocumentFileName(), L"second.pdf");  // what the title shows
  EXPECT_FALSE(g_app.modified);
  EXPECT_EQ(g_app.document, document);  // the same document, still in memory
  EXPECT_EQ(g_app.panes[0].currentPage, 1);
  EXPECT_NE(g_app.panes[0].bitmap, nullptr);
  EXPECT_EQ(ReadPdfOnDisk(target).pageCount, 4);
  // The appended page went to the new file alone; the file the document came from still has its 3
  // pages.
  EXPECT_EQ(ReadPdfOnDisk(path).pageCount, 3);
}

TEST_F(SaveTest, SaveAsOfADocumentWithoutPathProposesNoName) {
  // An empty path is how a slot says that its document has no file yet.
  PutInSharedSlot(brimvale_test::CreateBlankDocument(1), L"");
  g_app.modified = true;
  // With savePath left empty the recorder acts as a dialog the user cancelled.
  SaveUiRecorder ui;
  SaveActiveDocumentAs();  // cancelled
  ASSERT_EQ(ui.saveRequests.size(), 1u);
  EXPECT_TRUE(ui.saveRequests[0].fileName.empty());
  // Cancelling is not an error: the change stays unsaved and no message appears.
  EXPECT_TRUE(g_app.modified);
  EXPECT_TRUE(ui.messages.empty());

  ui.savePath = folder_.File(L"named.pdf");
  SaveActiveDocumentAs();
  EXPECT_EQ(std::wstring(g_app.path), ui.savePath);
  EXPECT_FALSE(g_app.modified);
  EXPECT_EQ(ReadPdfOnDisk(ui.savePath).pageCount, 1);
}

// Each pane holds its own path in this mode, so adopting the new one must touch the slot of the
// active pane and no other.
TEST_F(SaveTest, SaveAsInTwoDocumentsRenamesOnlyTheActivePanesSlot) {
  const std::wstring left = WritePdf(L"left.pdf", 1);
  const std::wstring right = WritePdf(L"right.pdf", 1);
  g_app.viewMode = ViewTwoDocuments;
  ASSERT_TRUE(Open(left, 0));
  ASSERT_TRUE(Open(right, 1));
  g_app.activePane = 1;
  SaveUiRecorder ui;
  ui.savePath = folder_.File(L"copy.pdf");
  SaveActiveDocumentAs();
  EXPECT_EQ(std::wstring(g_app.panes[1].path), ui.savePath);
  EXPECT_EQ(std::wstring(g_app.panes[0].path), left);
  EXPECT_TRUE(Exists(ui.savePath));
}

// --- Pending rotations -----------------------------------------------------------

constexpr wchar_t kRotationQuestion[] =
    L"This document has rotations that haven't been saved:\n  \u2022 1 page individually "
    L"rotated\n\nSave these rotations to the file?";

// One answer to the rotation question and what it leaves behind, both in the file and in the
// program.
struct RotationCase {
  const char* name;
  int answer;
  int pagesOnDisk;     // the appended page is saved unless the save stopped
  int rotationOnDisk;  // page 1's rotation in the file
  // Pending means still listed in g_app.pageRotations, that is, shown on screen but not written
  // into the document.
  bool stillPending;
  bool stillModified;
};
void PrintTo(const RotationCase& c, std::ostream* os) { *os << c.name; }

class SaveRotationsTest : public SaveTest, public ::testing::WithParamInterface<RotationCase> {};

// The file starts with 2 pages and one is appended before the save. Yes and No both write 3 pages,
// and Cancel leaves 2. After No the rotation is missing from the file, so it stays pending and the
// document goes on counting as modified although the save succeeded.
const RotationCase kRotationCases[] = {
    {"yes_writes_them", IDYES, 3, 1, false, false},
    {"no_saves_without_them", IDNO, 3, 0, true, true},
    {"cancel_saves_nothing", IDCANCEL, 2, 0, true, true},
};

TEST_P(SaveRotationsTest, SaveAsksAboutPendingRotationsFirst) {
  const RotationCase& c = GetParam();
  const std::wstring path = WritePdf(L"doc.pdf", 2);
  ASSERT_TRUE(Open(path));
  GoToPage(0, 1, 0);
  AppendPage(0);
  // One quarter turn for page 1, held beside the document. This is the single page the question
  // counts.
  g_app.pageRotations[1] = 1;
  SaveUiRecorder ui;
  ui.answers.push_back(c.answer);

  SaveActiveDocument();

  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, kRotationQuestion);
  EXPECT_EQ(ui.messages[0].caption, L"Save Rotation");
  const save_test::PdfOnDisk disk = ReadPdfOnDisk(path);
  EXPECT_EQ(disk.pageCount, c.pagesOnDisk);
  EXPECT_EQ(disk.rotations[1], c.rotationOnDisk);
  EXPECT_EQ(!g_app.pageRotations.empty(), c.stillPending);
  // Asks the function and not g_app.modified, because pending rotations count as changes without
  // that flag being set.
  EXPECT_EQ(IsActiveDocumentModified(), c.stillModified);
  // Page 1 stays in view on all three roads, whether the document was reloaded or the save was
  // called off.
  EXPECT_EQ(g_app.panes[0].currentPage, 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveRotationsTest, ::testing::ValuesIn(kRotationCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveTest, RotationsWrittenBeforeAFailedSaveStillCountAsChanges) {
  const std::wstring path = WritePdf(L"doc.pdf", 2);
  ASSERT_TRUE(Open(path));
  // Turns the view and not a single page, so with Yes both pages of the document are expected to
  // get the rotation: {0, 0} becomes {1, 1}.
  g_app.panes[0].viewRotation = 1;
  g_app.panes[1].viewRotation = 1;
  // The attribute stops the replace but not the writing of the temporary file beside it, so the
  // save fails after the rotations have entered the document.
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  SaveUiRecorder ui;
  ui.answers.push_back(IDYES);

  SaveActiveDocument();

  // The first message is the rotation question, the second the failure.
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[1].text, kReplaceFailed);
  // The rotations are in the document now, no longer pending, and the
  // document still has to be saved.
  EXPECT_EQ(g_app.panes[0].viewRotation, 0);
  // With viewRotation back at 0 nothing is pending any more. Without this flag the program would
  // take the document for unchanged, and closing it would lose the rotations.
  EXPECT_TRUE(g_app.modified);
  EXPECT_TRUE(IsActiveDocumentModified());
  EXPECT_EQ(ReadPdfOnDisk(path).rotations, (std::vector<int>{0, 0}));
  EXPECT_EQ(ReadPdfOnDisk(path + L".tmp").rotations, (std::vector<int>{1, 1}));
}

// The dialog comes before the question: one request was recorded although the question ended the
// save. The chosen path must not be adopted, and the half turn stays pending.
TEST_F(SaveTest, SaveAsCancelledAtTheRotationQuestionWritesNothing) {
  const std::wstring path = WritePdf(L"doc.pdf", 1);
  ASSERT_TRUE(Open(path));
  g_app.pageRotations[0] = 2;
  SaveUiRecorder ui;
  ui.savePath = folder_.File(L"copy.pdf");
  ui.answers.push_back(IDCANCEL);
  SaveActiveDocumentAs();
  EXPECT_EQ(ui.saveRequests.size(), 1u);
  EXPECT_EQ(ui.messages.size(), 1u);
  EXPECT_FALSE(Exists(ui.savePath));
  EXPECT_EQ(std::wstring(g_app.path), path);
  EXPECT_EQ(g_app.pageRotations[0], 2);
}

// Pane 1 still has a document open from the target, so the save has to fail and not change the
// file beneath it.
TEST_F(SaveTest, SaveAsOverTheFileTheOtherPaneShowsLeavesThatFileAlone) {
  const std::wstring left = WritePdf(L"left.pdf", 1);
  const std::wstring right = WritePdf(L"right.pdf", 2);
  g_app.viewMode = ViewTwoDocuments;
  ASSERT_TRUE(Open(left, 0));
  ASSERT_TRUE(Open(right, 1));
  AppendPage(0);
  // Compares bytes and not page counts, so even a rewrite with the same pages would be noticed.
  const std::string rightBytes = ReadBytes(right);
  SaveUiRecorder ui;
  ui.savePath = right;
  SaveActiveDocumentAs();
  EXPECT_EQ(ui.Texts(), std::vector<std::wstring>{kSaveAsFailed});
  EXPECT_EQ(ReadBytes(right), rightBytes);
  EXPECT_EQ(std::wstring(g_app.panes[0].path), left);
  EXPECT_TRUE(g_app.panes[0].modified);
  EXPECT_EQ(g_app.panes[1].pageCount, 2);
}

// --- Refusals ------------------------------------------------------------------

TEST_F(SaveTest, SavingWithoutADocumentOrPathSaysWhy) {
  SaveUiRecorder ui;
  ui.savePath = folder_.File(L"never.pdf");
  SaveActiveDocument();
  SaveActiveDocumentAs();
  EXPECT_FALSE(SaveDocument(0, ui.savePath.c_str()));
  EXPECT_TRUE(ui.saveRequests.empty());
  EXPECT_EQ(ui.Texts(), (std::vector<std::wstring>{kNoDocument, kNoDocument, kNoDocument}));
  for (const auto& message : ui.messages) {
    EXPECT_EQ(message.caption, L"Brimvale");
    EXPECT_EQ(message.type, kWarning);
  }

  PutInSharedSlot(brimvale_test::CreateBlankDocument(1), L"");
  g_app.modified = true;
  ui.messages.clear();
  // For a document without a path the in-place save refuses and names Save As. It does not open
  // the dialog itself, which would have created never.pdf.
  SaveActiveDocument();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, kNoPath);
  EXPECT_EQ(ui.messages[0].type, kWarning);
  EXPECT_TRUE(g_app.modified);
  EXPECT_FALSE(Exists(ui.savePath));
}

TEST_F(SaveTest, AMissingTargetOrOneOf260CharactersIsRefused) {
  const std::wstring path = WritePdf(L"doc.pdf", 1);
  ASSERT_TRUE(Open(path));
  g_app.modified = true;
  const std::wstring prefix = folder_.path() + L"\\";
  // Fills the name up so that the folder, the x characters and the 4 characters of ".pdf" come to
  // exactly 260. MAX_PATH is 260 with the terminating null, so 259 characters is the longest path
  // that fits.
  const std::wstring long260 = prefix + std::wstring(260 - prefix.size() - 4, L'x') + L".pdf";
  ASSERT_EQ(long260.size(), 260u);
  SaveUiRecorder ui;

  EXPECT_FALSE(SaveDocument(0, long260.c_str()));
  EXPECT_FALSE(SaveDocument(0, L""));
  EXPECT_FALSE(SaveDocument(0, nullptr));
  // A null or empty target gets the same message as one that is too long.
  EXPECT_EQ(ui.Texts(), (std::vector<std::wstring>{kTooLong, kTooLong, kTooLong}));
  EXPECT_EQ(ui.messages[0].type, kError);
  EXPECT_TRUE(g_app.modified);
  EXPECT_EQ(std::wstring(g_app.path), path);
}

// Refusal is silent here, with neither a message nor a dialog, even though there is a change to
// save and a target ready for Save As.
TEST_F(SaveTest, AReadOnlyViewerNeverSaves) {
  const std::wstring path = WritePdf(L"doc.pdf", 1);
  ASSERT_TRUE(Open(path));
  const std::string before = ReadBytes(path);
  g_readOnlyViewer = true;
  g_app.modified = true;
  SaveUiRecorder ui;
  ui.savePath = folder_.File(L"copy.pdf");
  EXPECT_FALSE(SaveDocument(0, path.c_str()));
  SaveActiveDocument();
  SaveActiveDocumentAs();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(ui.saveRequests.empty());
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(ListFolder(folder_.path()), std::vector<std::wstring>{L"doc.pdf"});
}

// --- Faults of an in-place save ------------------------------------------------

// After a save that could not reach the document's file: the file is as it
// was, and the open document still holds its changes.
void ExpectChangesKeptInMemory(const std::wstring& path, const std::string& before,
                               FPDF_DOCUMENT document, int pageCount) {
  EXPECT_EQ(ReadBytes(path), before);
  // The same handle means that no reload happened; a reload would bring back the old file and lose
  // the changes.
  EXPECT_EQ(g_app.document, document);
  EXPECT_TRUE(g_app.modified);
  EXPECT_TRUE(IsActiveDocumentModified());
  EXPECT_EQ(g_app.pageCount, pageCount);
  // The engine's count and the slot's must match, since the slot's is a copy kept beside the
  // engine's.
  EXPECT_EQ(FPDF_GetPageCount(g_app.document), pageCount);
  // The pane must still have a page loaded after the failure, or it would have nothing to show.
  EXPECT_NE(g_app.panes[0].pdfPage, nullptr);
  EXPECT_EQ(std::wstring(g_app.path), path);
}

// How a test stops the replace of the document's file.
enum class Block { kReadOnly, kOpenWithoutDeleteSharing };

struct ReplaceFaultCase {
  const char* name;
  Block block;
};
void PrintTo(const ReplaceFaultCase& c, std::ostream* os) { *os << c.name; }

// Runs the same failure with either obstacle. The obstacle is set up by Lock and removed by
// Unlock, and lock_ owns the handle in between; it is INVALID_HANDLE_VALUE whenever there is
// nothing to close.
class ReplaceFaultTest : public SaveTest, public ::testing::WithParamInterface<ReplaceFaultCase> {
 protected:
  // Call this after the file's bytes have been read and the document opened. Both obstacles leave
  // the file readable, so the checks can compare its content while it is blocked.
  void Lock(const std::wstring& path) {
    if (GetParam().block == Block::kReadOnly) {
      ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    } else {
      // Another program reading the file and denying its deletion.
      lock_ = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
      // Sharing reads alone denies others the delete access that replacing the file needs.
      ASSERT_NE(lock_, INVALID_HANDLE_VALUE);
    }
  }
  // Undoes either obstacle without asking which was set. Clearing lock_ afterwards keeps TearDown
  // from closing the handle twice.
  void Unlock(const std::wstring& path) {
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (lock_ != INVALID_HANDLE_VALUE) CloseHandle(lock_);
    lock_ = INVALID_HANDLE_VALUE;
  }
  // Closes the handle if a failed assertion left the test before Unlock. It comes before the base
  // class's part because a file held without delete sharing cannot be removed.
  void TearDown() override {
    if (lock_ != INVALID_HANDLE_VALUE) CloseHandle(lock_);
    SaveTest::TearDown();
  }
  HANDLE lock_ = INVALID_HANDLE_VALUE;
};

const ReplaceFaultCase kReplaceFaultCases[] = {
    {"read_only_file", Block::kReadOnly},
    {"file_open_without_delete_sharing", Block::kOpenWithoutDeleteSharing},
};

// Goes through three saves: the first leaves 3 pages in doc.pdf.tmp, the second 4 pages in
// doc.pdf.1.tmp, and the third, after Unlock, puts the 4 pages into doc.pdf itself.
TEST_P(ReplaceFaultTest, AFailedReplaceKeepsTheChangesOpenAndOnDisk) {
  const std::wstring path = WritePdf(L"doc.pdf", 2);
  ASSERT_TRUE(Open(path));
  GoToPage(0, 1, 0);
  const std::string before = ReadBytes(path);
  const FPDF_DOCUMENT document = g_app.document;
  AppendPage(0);
  Lock(path);
  SaveUiRecorder ui;

  SaveActiveDocument();

  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, kReplaceFailed);
  EXPECT_EQ(ui.messages[0].caption, L"Brimvale");
  EXPECT_EQ(ui.messages[0].type, kError);
  ExpectChangesKeptInMemory(path, before, document, 3);
  EXPECT_EQ(g_app.panes[0].currentPage, 1);
  // The complete new content waits beside the file.
  const std::wstring firstCopy = path + L".tmp";
  EXPECT_EQ(ReadPdfOnDisk(firstCopy).pageCount, 3);

  // A further change and save leave the first copy alone.
  const std::string firstCopyBytes = ReadBytes(firstCopy);
  AppendPage(0);
  SaveActiveDocument();
  EXPECT_EQ(ui.Texts(), (std::vector<std::wstring>{kReplaceFailed, kReplaceFailed}));
  EXPECT_EQ(ReadBytes(firstCopy), firstCopyBytes);
  EXPECT_EQ(ReadPdfOnDisk(path + L".1.tmp").pageCount, 4);
  ExpectChangesKeptInMemory(path, before, document, 4);

  // Once the file can be replaced, the changes reach it.
  Unlock(path);
  SaveActiveDocument();
  // Still the two messages from before: the third save reported nothing.
  EXPECT_EQ(ui.messages.size(), 2u);
  EXPECT_FALSE(g_app.modified);
  EXPECT_EQ(ReadPdfOnDisk(path).pageCount, 4);
  EXPECT_EQ(g_app.panes[0].currentPage, 1);
  // The copies left by the failed saves stay; a later success clears up its own temporary file and
  // no other.
  EXPECT_EQ(ListFolder(folder_.path()),
            (std::vector<std::wstring>{L"doc.pdf", L"doc.pdf.1.tmp", L"doc.pdf.tmp"}));
}

INSTANTIATE_TEST_SUITE_P(Blocks, ReplaceFaultTest, ::testing::ValuesIn(kReplaceFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveTest, ATemporaryNameInUseIsNeverOverwritten) {
  const std::wstring path = WritePdf(L"doc.pdf", 1);
  ASSERT_TRUE(WriteBytes(path + L".tmp", "someone else's file"));
  // A folder of that name blocks it just as a file does, so the choice moves on to number 2.
  ASSERT_TRUE(CreateDirectoryW((path + L".1.tmp").c_str(), nullptr));
  EXPECT_EQ(ChooseTemporaryPath(path.c_str()), path + L".2.tmp");
  ASSERT_TRUE(Open(path));
  AppendPage(0);
  SaveUiRecorder ui;

  SaveActiveDocument();

  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(g_app.modified);
  EXPECT_EQ(ReadPdfOnDisk(path).pageCount, 2);
  EXPECT_EQ(ReadBytes(path + L".tmp"), "someone else's file");
  EXPECT_EQ(ListFolder(folder_.path()),
            (std::vector<std::wstring>{L"doc.pdf", L"doc.pdf.1.tmp", L"doc.pdf.tmp"}));
}

TEST_F(SaveTest, AWriteThatFailsPartWayLeavesNoTemporaryFile) {
  const std::wstring path = WritePdf(L"doc.pdf", 2);
  ASSERT_TRUE(Open(path));
  const std::string before = ReadBytes(path);
  const FPDF_DOCUMENT document = g_app.document;
  AppendPage(0);
  // The disk fills up after 100 bytes.
  uint64_t taken = 0;
  // The hook receives the bytes written so far and the size of the next block, and returns how
  // many of them the disk takes. With two blocks of 60 it takes 60, then 40, then nothing. The
  // subtraction cannot wrap, because 100 or more is handled first. It refers to the local variable
  // taken, so it must not be called after the test has ended.
  SetSaveWriteFault([&taken](uint64_t written, unsigned long size) {
    const unsigned long accepted =
        written >= 100 ? 0 : std::min<unsigned long>(size, 100 - written);
    taken += accepted;
    return accepted;
  });
  SaveUiRecorder ui;

  SaveActiveDocument();

  // Exactly 100 shows that the write began and was cut short, and did not fail when the file was
  // created.
  EXPECT_EQ(taken, 100u);  // the file was half written
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, kTemporaryFailed);
  EXPECT_EQ(ui.messages[0].type, kError);
  ExpectChangesKeptInMemory(path, before, document, 3);
  // The incomplete temporary file is removed, unlike a complete one whose replace failed.
  EXPECT_EQ(ListFolder(folder_.path()), std::vector<std::wstring>{L"doc.pdf"});

  // Without the hook the same save works, so the failed attempt left nothing in the way.
  SetSaveWriteFault(nullptr);
  SaveActiveDocument();
  EXPECT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ReadPdfOnDisk(path).pageCount, 3);
}

TEST_F(SaveTest, AFolderThatWasMovedAwayGetsNoTemporaryFile) {
  const std::wstring folder = folder_.File(L"sub");
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  const std::wstring path = WritePdfAt(folder + L"\\doc.pdf", 1);
  ASSERT_TRUE(Open(path));
  AppendPage(0);
  const FPDF_DOCUMENT document = g_app.document;
  const std::wstring moved = folder_.File(L"moved");
  ASSERT_TRUE(MoveFileW(folder.c_str(), moved.c_str()));
  SaveUiRecorder ui;

  SaveActiveDocument();

  // The document's folder is gone, so there is nowhere for the temporary file. The save must
  // report this and not create the folder again, as the check on it below shows.
  EXPECT_EQ(ui.Texts(), std::vector<std::wstring>{kTemporaryFailed});
  EXPECT_EQ(g_app.document, document);
  EXPECT_TRUE(g_app.modified);
  EXPECT_FALSE(Exists(folder));
  EXPECT_EQ(ListFolder(moved), std::vector<std::wstring>{L"doc.pdf"});
  EXPECT_EQ(ReadPdfOnDisk(moved + L"\\doc.pdf").pageCount, 1);
}

TEST_F(SaveTest, AFolderThatCannotBeWrittenGetsNoTemporaryFile) {
  // Wine shows the Unix root as Z:, and nobody can create files in /proc.
  if (!save_test::RunsUnderWine()) GTEST_SKIP() << "needs Wine's Z: drive";
  const wchar_t path[] = L"Z:\\proc\\brimvale-save-test.pdf";
  PutInSharedSlot(brimvale_test::CreateBlankDocument(2), path);
  // Filling the slot loads no page, so this is done here. Page 1 is used because a pane reset to
  // the start would show page 0.
  LoadPanePage(0, 1);
  const FPDF_DOCUMENT document = g_app.document;
  g_app.modified = true;
  SaveUiRecorder ui;

  SaveActiveDocument();

  EXPECT_EQ(ui.Texts(), std::vector<std::wstring>{kTemporaryFailed});
  EXPECT_EQ(g_app.document, document);
  EXPECT_TRUE(g_app.modified);
  EXPECT_EQ(g_app.panes[0].currentPage, 1);
  EXPECT_NE(g_app.panes[0].pdfPage, nullptr);
}

// --- Temporary names -----------------------------------------------------------

struct TemporaryNameCase {
  const char* name;
  // The temporary name adds 4 characters for ".tmp" or 6 for ".1.tmp", and the sum may be 259 at
  // most.
  int pathLength;  // length of the document's path
  int takenNames;  // ".tmp", ".1.tmp" ... already taken
  bool chosen;     // a name is given
};
void PrintTo(const TemporaryNameCase& c, std::ostream* os) { *os << c.name; }

class TemporaryNameTest : public SaveTest, public ::testing::WithParamInterface<TemporaryNameCase> {
 protected:
  // Pads the file name with n: for length 255 and a prefix of 50 characters, 201 of them and
  // ".pdf". The length must be at least the prefix plus 4, as the subtraction is unsigned and
  // would wrap.
  std::wstring PathOfLength(int length) {
    const std::wstring prefix = folder_.path() + L"\\";
    return prefix + std::wstring(length - prefix.size() - 4, L'n') + L".pdf";
  }
};

// Two pairs on either side of the limit: 255 + 4 = 259 fits and 256 + 4 = 260 does not; with
// ".tmp" taken, 253 + 6 = 259 fits and 254 + 6 = 260 does not.
const TemporaryNameCase kTemporaryNameCases[] = {
    {"tmp_fits_in_259", 255, 0, true},
    {"tmp_would_be_260", 256, 0, false},
    {"numbered_fits_in_259", 253, 1, true},
    {"numbered_would_be_260", 254, 1, false},
};

TEST_P(TemporaryNameTest, ATemporaryPathOf260CharactersIsRefused) {
  const TemporaryNameCase& c = GetParam();
  const std::wstring path = PathOfLength(c.pathLength);
  ASSERT_EQ(path.size(), static_cast<size_t>(c.pathLength));
  WritePdfAt(path, 1);
  if (c.takenNames > 0) {
    ASSERT_TRUE(WriteBytes(path + L".tmp", "taken"));
  }
  const std::wstring expected = c.takenNames > 0 ? path + L".1.tmp" : path + L".tmp";

  // Asks the chooser alone first; the save further down must then act on the same choice. An empty
  // string means that no name is available.
  EXPECT_EQ(ChooseTemporaryPath(path.c_str()), c.chosen ? expected : std::wstring());

  ASSERT_TRUE(Open(path));
  AppendPage(0);
  SaveUiRecorder ui;
  SaveActiveDocument();
  if (c.chosen) {
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(g_app.modified);
    EXPECT_EQ(ReadPdfOnDisk(path).pageCount, 2);
  } else {
    EXPECT_EQ(ui.Texts(), std::vector<std::wstring>{kTemporaryFailed});
    EXPECT_TRUE(g_app.modified);
    EXPECT_EQ(ReadPdfOnDisk(path).pageCount, 1);
  }
  // Holds for both outcomes: a chosen temporary file has become the document's file, and a refused
  // name was never created.
  EXPECT_FALSE(Exists(expected));
}

INSTANTIATE_TEST_SUITE_P(Lengths, TemporaryNameTest, ::testing::ValuesIn(kTemporaryNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty string is also how WriteTemporaryCopy reports failure, here for a missing document.
TEST(TemporaryPathTest, AnEmptyPathHasNoTemporaryName) {
  EXPECT_EQ(ChooseTemporaryPath(L""), std::wstring());
  EXPECT_EQ(ChooseTemporaryPath(nullptr), std::wstring());
  EXPECT_EQ(WriteTemporaryCopy(nullptr, L"C:\\x.pdf"), std::wstring());
}

// --- Faults of Save As ---------------------------------------------------------

TEST_F(SaveTest, ASaveAsThatCannotWriteKeepsTheOldPathAndTheChanges) {
  const std::wstring path = WritePdf(L"doc.pdf", 1);
  const std::wstring existing = folder_.File(L"old.pdf");
  ASSERT_TRUE(WriteBytes(existing, "the file the user chose to overwrite"));
  ASSERT_TRUE(Open(path));
  AppendPage(0);
  SaveUiRecorder ui;
  ui.savePath = folder_.File(L"missing\\copy.pdf");
  SaveActiveDocumentAs();
  // The disk fills up after 100 bytes, for a new file and over an old one.
  SetSaveWriteFault([](uint64_t written, unsigned long size) {
    return written >= 100 ? 0 : std::min<unsigned long>(size, 100 - written);
  });
  ui.savePath = folder_.File(L"copy.pdf");
  SaveActiveDocumentAs();
  ui.savePath = existing;
  SaveActiveDocumentAs();

  EXPECT_EQ(ui.Texts(), (std::vector<std::wstring>{kSaveAsFailed, kSaveAsFailed, kSaveAsFailed}));
  EXPECT_EQ(ui.messages[0].type, kError);
  // Nothing half-written anywhere: the old file is intact, no new file, no
  // temporary file.
  EXPECT_EQ(ReadBytes(existing), "the file the user chose to overwrite");
  EXPECT_EQ(ListFolder(folder_.path()), (std::vector<std::wstring>{L"doc.pdf", L"old.pdf"}));
  EXPECT_EQ(std::wstring(g_app.path), path);
  EXPECT_TRUE(g_app.modified);
  // One page from the file and one appended: the change is still in the open document and can be
  // saved elsewhere.
  EXPECT_EQ(FPDF_GetPageCount(g_app.document), 2);
}

TEST_F(SaveTest, ASaveAsOverAnotherFileReplacesItWhole) {
  const std::wstring path = WritePdf(L"doc.pdf", 1);
  const std::wstring existing = folder_.File(L"old.pdf");
  // Longer than the saved document: a write in place would leave its tail.
  ASSERT_TRUE(WriteBytes(existing, std::string(200000, 'x')));
  ASSERT_TRUE(Open(path));
  AppendPage(0);
  SaveUiRecorder ui;
  ui.savePath = existing;

  SaveActiveDocumentAs();

  // The user is not asked a second time about overwriting, as the dialog's FOS_OVERWRITEPROMPT
  // option covers that.
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(std::wstring(g_app.path), existing);
  EXPECT_FALSE(g_app.modified);
  EXPECT_EQ(ReadPdfOnDisk(existing).pageCount, 2);
  // The smaller size shows that nothing of the 200000 old bytes remains behind the new content.
  EXPECT_LT(ReadBytes(existing).size(), 200000u);
  EXPECT_EQ(ListFolder(folder_.path()), (std::vector<std::wstring>{L"doc.pdf", L"old.pdf"}));
}

// A handle that shares reading, writing and deletion is enough to make Save As fail, and the held
// file must keep its bytes.
TEST_F(SaveTest, ASaveAsOverAFileAnotherProgramHoldsOpenFails) {
  const std::wstring path = WritePdf(L"doc.pdf", 1);
  const std::wstring existing = WritePdf(L"held.pdf", 3);
  const std::string before = ReadBytes(existing);
  // Another program reading the file, as the engine reads its documents.
  HANDLE held = CreateFileW(existing.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(Open(path));
  AppendPage(0);
  SaveUiRecorder ui;
  ui.savePath = existing;

  SaveActiveDocumentAs();
  CloseHandle(held);

  EXPECT_EQ(ui.Texts(), std::vector<std::wstring>{kSaveAsFailed});
  EXPECT_EQ(ReadBytes(existing), before);
  EXPECT_EQ(std::wstring(g_app.path), path);
  EXPECT_TRUE(g_app.modified);
  EXPECT_EQ(ListFolder(folder_.path()), (std::vector<std::wstring>{L"doc.pdf", L"held.pdf"}));
}

TEST_F(SaveTest, ASaveAsIntoAFolderThatCannotBeWrittenFails) {
  // Wine shows the Unix root as Z:, and nobody can create files in /proc.
  if (!save_test::RunsUnderWine()) GTEST_SKIP() << "needs Wine's Z: drive";
  const std::wstring path = WritePdf(L"doc.pdf", 1);
  ASSERT_TRUE(Open(path));
  g_app.modified = true;
  SaveUiRecorder ui;
  EXPECT_FALSE(SaveDocument(0, L"Z:\\proc\\brimvale-save-as-test.pdf"));
  // Save As gives its general failure text here, where a save in place into such a folder speaks
  // of the temporary file.
  EXPECT_EQ(ui.Texts(), std::vector<std::wstring>{kSaveAsFailed});
  EXPECT_EQ(std::wstring(g_app.path), path);
  EXPECT_TRUE(g_app.modified);
}

TEST_F(SaveTest, AReloadThatFailsAfterTheSaveClearsTheSelection) {
  // The engine writes an encrypted document encrypted, and the program opens
  // files without a password: the saved file cannot be loaded again.
  const std::wstring path = folder_.File(L"locked.pdf");
  // The engine reads a document loaded from memory out of this buffer without copying it, so the
  // string has to outlive the document.
  const std::string pdf = fixtures::EncryptedTextPagePdf();
  ASSERT_TRUE(WriteBytes(path, pdf));
  PutInSharedSlot(brimvale_test::UniqueDocument(FPDF_LoadMemDocument(
                      pdf.data(), static_cast<int>(pdf.size()), fixtures::kUserPassword.data())),
                  path.c_str());
  ASSERT_NE(g_app.document, nullptr);
  LoadPanePage(0, 0);
  SelectAllOnPage(0);
  // Without an active selection to begin with, the last check would prove nothing.
  ASSERT_TRUE(g_app.selection.active);
  g_app.modified = true;
  SaveUiRecorder ui;

  // The result is true because the file was written; that it could not be opened again is told by
  // the message alone.
  EXPECT_TRUE(SaveDocument(0, path.c_str()));

  EXPECT_EQ(ui.Texts(),
            std::vector<std::wstring>{L"Saved successfully but could not reopen the file."});
  // The old document is closed before the reload, so a failed reload leaves the slot empty. The
  // selection belonged to a page that no longer exists and must go with it.
  EXPECT_EQ(g_app.document, nullptr);
  EXPECT_EQ(g_app.panes[0].pdfPage, nullptr);
  EXPECT_FALSE(g_app.selection.active);
}

TEST_F(SaveTest, TheBlockWriterReportsAShortOrFailedWrite) {
  const std::wstring path = folder_.File(L"blocks.bin");
  FileWriteRecord record;
  // The engine's file-write interface requires version 1 here.
  record.version = 1;
  record.WriteBlock = &WriteBlockToFile;
  record.file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(record.file, INVALID_HANDLE_VALUE);
  // A callback of this interface returns nonzero for success and 0 for failure, and the engine
  // ends its save on 0.
  EXPECT_EQ(WriteBlockToFile(&record, "abc", 3), 1);
  EXPECT_EQ(record.written, 3u);
  CloseHandle(record.file);
  // A handle that cannot write.
  record.file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(record.file, INVALID_HANDLE_VALUE);
  // The handle was opened for reading only, so Windows refuses the write and the callback has to
  // pass that on.
  EXPECT_EQ(WriteBlockToFile(&record, "def", 3), 0);
  CloseHandle(record.file);
  EXPECT_EQ(ReadBytes(path), "abc");
}

TEST_F(SaveTest, ADocumentCopyThatFailsPartWayLeavesTheFileWhole) {
  const std::wstring path = WritePdf(L"doc.pdf", 2);
  const std::string before = ReadBytes(path);
  // This document is in no slot of g_app: the copy function takes the handle directly, and the
  // test closes it itself further down.
  FPDF_DOCUMENT document = LoadPdfDocument(WritePdf(L"other.pdf", 3).c_str());
  ASSERT_NE(document, nullptr);
  // The disk fills up after 100 bytes.
  SetSaveWriteFault([](uint64_t written, unsigned long size) {
    return written >= 100 ? 0 : std::min<unsigned long>(size, 100 - written);
  });

  // The target already exists with 2 pages, so a copy written straight into it would have
  // destroyed it at byte 100.
  EXPECT_FALSE(SaveDocumentCopy(document, path.c_str()));
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(ListFolder(folder_.path()), (std::vector<std::wstring>{L"doc.pdf", L"other.pdf"}));

  SetSaveWriteFault(nullptr);
  EXPECT_TRUE(SaveDocumentCopy(document, path.c_str()));
  FPDF_CloseDocument(document);
  // The 3 pages of other.pdf have replaced the 2 that were there.
  EXPECT_EQ(ReadPdfOnDisk(path).pageCount, 3);
  EXPECT_EQ(ListFolder(folder_.path()), (std::vector<std::wstring>{L"doc.pdf", L"other.pdf"}));
}

}  // namespace
