/*
 * Checks what closing a document, leaving the program and discarding changes do to unsaved work.
 * The save tests write a small PDF, open it into a slot, change it in memory and then call the
 * function under test, while a SaveUiRecorder feeds it answers and keeps the messages shown.
 * AppendPage adds a page in memory only, so the page count on disk tells whether a save took
 * place. viewMode is set before a document goes into a pane's slot, since it decides whether that
 * slot or the shared one is in use.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "document/app_state.h"
#include "document/close_document.h"
#include "document/document_access.h"
#include "document/save_document.h"
#include "document/save_fixture.h"
#include "support/open_view_fixture.h"
#include "view/find_fixture.h"
#include "support/engine_env.h"
#include "view/pane_view.h"
#include "view/search.h"
#include "view/text_selection.h"

namespace {

using open_view_test::LoadedPageWidth;
using open_view_test::PutInPaneSlot;
using open_view_test::PutInSharedSlot;
using save_test::AppendPage;
using save_test::ReadBytes;
using save_test::ReadPdfOnDisk;
using save_test::SaveTest;
using save_test::SaveUiRecorder;

constexpr wchar_t kCloseNamed[] =
    L"Document \"doc.pdf\" has unsaved changes.\n\nSave them before closing?";
constexpr wchar_t kCloseUnnamed[] =
    L"This document has unsaved changes.\n\nSave them before closing?";
constexpr wchar_t kReplaceFailed[] = L"Saved to temporary file but could not replace original.";
constexpr wchar_t kNoPath[] = L"No file path is known. Use Save As.";
constexpr UINT kQuestion = MB_YESNOCANCEL | MB_ICONQUESTION;

// --- The close prompt ----------------------------------------------------------

struct PromptCase {
  const char* name;
  int answer;
  int result;
  bool saved;  // the file on disk holds the change afterwards
};
// GoogleTest finds this through the type's namespace and prints the case name in failure output
// instead of raw bytes.
void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.name; }

class ClosePromptTest : public SaveTest, public ::testing::WithParamInterface<PromptCase> {};

const PromptCase kPromptCases[] = {
    {"yes_saves", IDYES, IDYES, true},
    {"no_keeps_the_file", IDNO, IDNO, false},
    {"cancel", IDCANCEL, IDCANCEL, false},
};

TEST_P(ClosePromptTest, TheAnswerDecidesWhatHappensToTheChanges) {
  const PromptCase& c = GetParam();
  const std::wstring path = WritePdf(L"doc.pdf", 1);
  ASSERT_TRUE(Open(path));
  AppendPage(0);
  SaveUiRecorder ui;
  ui.answers.push_back(c.answer);

  EXPECT_EQ(ConfirmCloseDocument(L"doc.pdf"), c.result);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, kCloseNamed);
  EXPECT_EQ(ui.messages[0].caption, L"Brimvale");
  EXPECT_EQ(ui.messages[0].type, kQuestion);
  EXPECT_EQ(ReadPdfOnDisk(path).pageCount, c.saved ? 2 : 1);
  EXPECT_EQ(g_app.modified, !c.saved);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Answers, ClosePromptTest, ::testing::ValuesIn(kPromptCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveTest, AnUnmodifiedDocumentClosesWithoutAQuestion) {
  const std::wstring path = WritePdf(L"doc.pdf", 1);
  ASSERT_TRUE(Open(path));
  SaveUiRecorder ui;
  // With nothing to save the result is the same as for the answer No, so a caller can go on
  // closing without a special case.
  EXPECT_EQ(ConfirmCloseDocument(L"doc.pdf"), IDNO);
  EXPECT_EQ(PromptSaveBeforeClose(L"doc.pdf"), IDNO);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SaveTest, YesWithASaveThatFailsKeepsTheDocument) {
  const std::wstring path = WritePdf(L"doc.pdf", 1);
  ASSERT_TRUE(Open(path));
  AppendPage(0);
  // The read-only attribute lets the save get as far as its temporary file and then fail when it
  // replaces the original.
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  SaveUiRecorder ui;
  ui.answers.push_back(IDYES);

  // The answer was Yes, but the result is IDCANCEL: going on to close would lose the change that
  // did not reach the disk.
  EXPECT_EQ(PromptSaveBeforeClose(L"doc.pdf"), IDCANCEL);
  EXPECT_EQ(ui.Texts(), (std::vector<std::wstring>{kCloseNamed, kReplaceFailed}));
  EXPECT_TRUE(g_app.modified);
  EXPECT_EQ(FPDF_GetPageCount(g_app.document), 2);
}

TEST_F(SaveTest, YesForADocumentWithoutPathAsksForSaveAsAndKeepsIt) {
  // The slot has a document but an empty path. A null name selects the question without a file
  // name, and Yes then has nowhere to save, so the close is called off.
  PutInSharedSlot(brimvale_test::CreateBlankDocument(1), L"");
  g_app.modified = true;
  SaveUiRecorder ui;
  ui.answers.push_back(IDYES);
  EXPECT_EQ(ConfirmCloseDocument(nullptr), IDCANCEL);
  EXPECT_EQ(ui.Texts(), (std::vector<std::wstring>{kCloseUnnamed, kNoPath}));
  EXPECT_TRUE(g_app.modified);
}

TEST_F(SaveTest, YesWithRotationsLeftPendingKeepsTheDocument) {
  const std::wstring path = WritePdf(L"doc.pdf", 1);
  ASSERT_TRUE(Open(path));
  AppendPage(0);
  // A pending rotation is kept apart from the modified flag and has its own question during the
  // save. Answering No to it still saves the added page and clears the flag, but the entry made
  // here goes on counting as a change, so closing is refused.
  g_app.pageRotations[0] = 1;
  SaveUiRecorder ui;
  ui.answers = {IDYES, IDNO};  // save, but not the rotations
  EXPECT_EQ(PromptSaveBeforeClose(L"doc.pdf"), IDCANCEL);
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[1].caption, L"Save Rotation");
  EXPECT_EQ(ReadPdfOnDisk(path).pageCount, 2);  // the other changes were saved
  EXPECT_FALSE(g_app.modified);
  EXPECT_TRUE(IsActiveDocumentModified());
}

// --- Closing the main window ---------------------------------------------------

TEST_F(SaveTest, ExitWithoutChangesAsksNothing) {
  const std::wstring path = WritePdf(L"doc.pdf", 1);
  SaveUiRecorder ui;
  EXPECT_TRUE(ConfirmCloseAllForExit());  // no document at all
  ASSERT_TRUE(Open(path));
  EXPECT_TRUE(ConfirmCloseAllForExit());
  EXPECT_TRUE(ui.messages.empty());
}

// Answers are used up in order, left document first. The questions member says how many prompts
// must have been shown, so it can be at most 2, one for each document.
struct ExitCase {
  const char* name;
  std::vector<int> answers;
  bool mayClose;
  int questions;
  bool leftSaved;
  bool rightSaved;
};
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class ExitPromptTest : public SaveTest, public ::testing::WithParamInterface<ExitCase> {};

// A cancel at the first question ends the round, so the right document is not asked about. A
// cancel at the second does not undo the save already made: in yes_then_cancel the left file keeps
// its two pages although the window may not close.
const ExitCase kExitCases[] = {
    {"no_no", {IDNO, IDNO}, true, 2, false, false},
    {"yes_yes", {IDYES, IDYES}, true, 2, true, true},
    {"no_yes", {IDNO, IDYES}, true, 2, false, true},
    {"cancel_first", {IDCANCEL}, false, 1, false, false},
    {"yes_then_cancel", {IDYES, IDCANCEL}, false, 2, true, false},
};

TEST_P(ExitPromptTest, EveryModifiedDocumentIsAskedAboutBeforeTheWindowCloses) {
  const ExitCase& c = GetParam();
  const std::wstring left = WritePdf(L"left.pdf", 1);
  const std::wstring right = WritePdf(L"right.pdf", 1);
  g_app.viewMode = ViewTwoDocuments;
  ASSERT_TRUE(Open(left, 0));
  ASSERT_TRUE(Open(right, 1));
  AppendPage(0);
  AppendPage(1);
  // Starts on the right pane to show that the questions still go left then right and that the
  // active pane is the same afterwards.
  g_app.activePane = 1;
  SaveUiRecorder ui;
  for (int answer : c.answers) ui.answers.push_back(answer);

  EXPECT_EQ(ConfirmCloseAllForExit(), c.mayClose);

  const std::vector<std::wstring> questions = {
      L"Document \"left.pdf\" has unsaved changes.\n\nSave them before closing?",
      L"Document \"right.pdf\" has unsaved changes.\n\nSave them before closing?"};
  // Takes the first c.questions entries: with 1, only the question about left.pdf may have
  // appeared.
  EXPECT_EQ(ui.Texts(),
            std::vector<std::wstring>(questions.begin(), questions.begin() + c.questions));
  EXPECT_EQ(g_app.activePane, 1);
  EXPECT_EQ(ReadPdfOnDisk(left).pageCount, c.leftSaved ? 2 : 1);
  EXPECT_EQ(ReadPdfOnDisk(right).pageCount, c.rightSaved ? 2 : 1);
  EXPECT_EQ(g_app.panes[0].modified, !c.leftSaved);
  EXPECT_EQ(g_app.panes[1].modified, !c.rightSaved);
  // Nothing is closed here; that is the window's destruction.
  EXPECT_NE(g_app.panes[0].document, nullptr);
  EXPECT_NE(g_app.panes[1].document, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Answers, ExitPromptTest, ::testing::ValuesIn(kExitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveTest, ExitIsRefusedWhileASaveFails) {
  const std::wstring path = WritePdf(L"doc.pdf", 1);
  ASSERT_TRUE(Open(path));
  g_app.panes[0].viewRotation = 2;  // a pending rotation counts as a change
  g_app.panes[1].viewRotation = 2;
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  SaveUiRecorder ui;
  // Questions without a queued answer get Yes, as a rotation can bring up a further one of its
  // own. Only the first and last messages are checked, so the number in between is left open.
  ui.defaultAnswer = IDYES;
  EXPECT_FALSE(ConfirmCloseAllForExit());
  ASSERT_GE(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages.front().text, kCloseNamed);
  EXPECT_EQ(ui.messages.back().text, kReplaceFailed);
  EXPECT_TRUE(IsActiveDocumentModified());
}

TEST_F(SaveTest, AReadOnlyViewerClosesWithoutQuestions) {
  PutInSharedSlot(brimvale_test::CreateBlankDocument(1), L"C:\\docs\\doc.pdf");
  g_app.modified = true;
  // The modified flag is set, yet a read-only viewer neither asks nor refuses to close.
  g_readOnlyViewer = true;
  SaveUiRecorder ui;
  EXPECT_TRUE(ConfirmCloseAllForExit());
  EXPECT_TRUE(ui.messages.empty());
}

// --- Discard Changes -----------------------------------------------------------

constexpr wchar_t kDiscardQuestion[] =
    L"Discard all unsaved changes and reload the file from disk?\n\nAny newly-placed stamps or "
    L"text drops, and any loaded annotations you've deleted, will be reverted.";

TEST_F(SaveTest, DiscardReloadsTheFileAndClearsEveryChange) {
  const std::wstring path = WritePdf(L"doc.pdf", 2);
  g_app.viewMode = ViewIndependentPages;
  ASSERT_TRUE(Open(path));
  GoToPage(1, 1, 0);
  AppendPage(0);
  // Besides the added page there are two kinds of rotation to drop: one stored per page and one
  // per pane view.
  g_app.pageRotations[1] = 1;
  g_app.panes[0].viewRotation = 1;
  g_app.panes[1].viewRotation = 1;
  const std::string before = ReadBytes(path);
  SaveUiRecorder ui;
  ui.answers.push_back(IDOK);

  DiscardActiveDocumentChanges();

  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, kDiscardQuestion);
  EXPECT_EQ(ui.messages[0].caption, L"Discard Changes");
  EXPECT_EQ(ui.messages[0].type, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION));
  EXPECT_FALSE(g_app.modified);
  EXPECT_FALSE(IsActiveDocumentModified());
  // Three pages in memory go back to the two on disk, in the stored count as well as in the
  // engine's document.
  EXPECT_EQ(g_app.pageCount, 2);
  EXPECT_EQ(FPDF_GetPageCount(g_app.document), 2);
  EXPECT_TRUE(g_app.pageRotations.empty());
  EXPECT_EQ(g_app.panes[0].viewRotation, 0);
  EXPECT_EQ(g_app.panes[1].viewRotation, 0);
  EXPECT_EQ(std::wstring(g_app.path), path);
  EXPECT_EQ(g_app.viewMode, ViewIndependentPages);
  EXPECT_NE(g_app.panes[0].pdfPage, nullptr);
  EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(SaveTest, DiscardAnsweredCancelKeepsTheChanges) {
  const std::wstring path = WritePdf(L"doc.pdf", 1);
  ASSERT_TRUE(Open(path));
  AppendPage(0);
  // The same handle and a page count of 2 show that nothing was reloaded, since the file has only
  // one page.
  const FPDF_DOCUMENT document = g_app.document;
  SaveUiRecorder ui;
  DiscardActiveDocumentChanges();  // the recorder cancels
  EXPECT_EQ(ui.Texts(), std::vector<std::wstring>{kDiscardQuestion});
  EXPECT_EQ(g_app.document, document);
  EXPECT_TRUE(g_app.modified);
  EXPECT_EQ(FPDF_GetPageCount(g_app.document), 2);
}

TEST_F(SaveTest, DiscardInTwoDocumentsReloadsOnlyTheActivePane) {
  const std::wstring left = WritePdf(L"left.pdf", 1);
  const std::wstring right = WritePdf(L"right.pdf", 1);
  g_app.viewMode = ViewTwoDocuments;
  ASSERT_TRUE(Open(left, 0));
  ASSERT_TRUE(Open(right, 1));
  AppendPage(0);
  AppendPage(1);
  g_app.activePane = 1;
  // The left pane has changes too, so an unchanged handle and a flag still set prove that only the
  // active pane was reloaded.
  const FPDF_DOCUMENT leftDocument = g_app.panes[0].document;
  SaveUiRecorder ui;
  ui.answers.push_back(IDOK);
  DiscardActiveDocumentChanges();
  EXPECT_FALSE(g_app.panes[1].modified);
  EXPECT_EQ(g_app.panes[1].pageCount, 1);
  EXPECT_EQ(g_app.panes[0].document, leftDocument);
  EXPECT_TRUE(g_app.panes[0].modified);
  EXPECT_EQ(g_app.viewMode, ViewTwoDocuments);
}

TEST_F(SaveTest, DiscardSaysWhyWhenThereIsNothingToDiscard) {
  SaveUiRecorder ui;
  // Three refusals in a row, none of which gets as far as the discard question: no document, then
  // a document without changes, and last a read-only viewer, which stays silent even with the
  // modified flag set.
  DiscardActiveDocumentChanges();
  const std::wstring path = WritePdf(L"doc.pdf", 1);
  ASSERT_TRUE(Open(path));
  DiscardActiveDocumentChanges();
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].text, L"No file is open.");
  EXPECT_EQ(ui.messages[0].caption, L"Brimvale");
  EXPECT_EQ(ui.messages[0].type, static_cast<UINT>(MB_ICONINFORMATION | MB_OK));
  EXPECT_EQ(ui.messages[1].text, L"No edits have been made. Nothing to discard.");
  EXPECT_EQ(ui.messages[1].caption, L"Discard Changes");
  EXPECT_EQ(ui.messages[1].type, static_cast<UINT>(MB_ICONINFORMATION | MB_OK));

  g_readOnlyViewer = true;
  g_app.modified = true;
  DiscardActiveDocumentChanges();
  EXPECT_EQ(ui.messages.size(), 2u);
  EXPECT_TRUE(g_app.modified);
}

TEST_F(SaveTest, ADiscardWhoseReloadFailsKeepsTheDocument) {
  const std::wstring path = WritePdf(L"doc.pdf", 1);
  ASSERT_TRUE(Open(path));
  AppendPage(0);
  const FPDF_DOCUMENT document = g_app.document;
  // The file is replaced on disk by one the engine cannot read.
  ASSERT_TRUE(MoveFileW(path.c_str(), folder_.File(L"moved.pdf").c_str()));
  ASSERT_TRUE(save_test::WriteBytes(path, "not a PDF"));
  SaveUiRecorder ui;
  ui.answers.push_back(IDOK);
  DiscardActiveDocumentChanges();
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[1].text.rfind(L"Could not open PDF.", 0), 0u);
  // The new document has to load before the old one is given up. Closing first would leave an
  // empty slot here and lose the added page.
  EXPECT_EQ(g_app.document, document);
  EXPECT_TRUE(g_app.modified);
}

// --- Closing documents ---------------------------------------------------------

void ExpectSlotsEmpty() {
  EXPECT_EQ(g_app.document, nullptr);
  EXPECT_EQ(g_app.pageCount, 0);
  EXPECT_EQ(g_app.path[0], L'\0');
  EXPECT_FALSE(g_app.modified);
  EXPECT_TRUE(g_app.pageRotations.empty());
  for (const PaneState& pane : g_app.panes) {
    EXPECT_EQ(pane.document, nullptr);
    EXPECT_EQ(pane.pdfPage, nullptr);
    EXPECT_EQ(pane.textPage, nullptr);
    EXPECT_EQ(pane.bitmap, nullptr);
    EXPECT_EQ(pane.bitmapWidth, 0);
    EXPECT_EQ(pane.currentPage, 0);
    EXPECT_EQ(pane.pageCount, 0);
    EXPECT_EQ(pane.viewRotation, 0);
    EXPECT_EQ(pane.path[0], L'\0');
    EXPECT_FALSE(pane.modified);
    EXPECT_TRUE(pane.pageRotations.empty());
  }
  EXPECT_EQ(g_app.selectedItem.page, -1);
}

TEST_F(SaveTest, CloseAllEmptiesEverySlotAndKeepsTheMode) {
  const std::wstring path = WritePdf(L"doc.pdf", 3);
  g_app.viewMode = ViewIndependentPages;
  ASSERT_TRUE(Open(path));
  GoToPage(1, 2, 0);
  g_app.modified = true;
  g_app.pageRotations[2] = 1;
  g_app.panes[0].viewRotation = 3;
  g_app.panes[1].viewRotation = 3;
  g_app.selectedItem = SelectedItem{1, 0};

  CloseAllDocuments();

  ExpectSlotsEmpty();
  EXPECT_EQ(g_app.viewMode, ViewIndependentPages);
  EXPECT_FALSE(IsPathOpen(path.c_str()));
}

TEST_F(SaveTest, CloseAllInTwoDocumentsClosesBothPanes) {
  g_app.viewMode = ViewTwoDocuments;
  PutInPaneSlot(0, brimvale_test::CreateBlankDocument(2), L"C:\\docs\\a.pdf");
  PutInPaneSlot(1, brimvale_test::CreateBlankDocument(3), L"C:\\docs\\b.pdf");
  LoadPanePage(0, 1);
  LoadPanePage(1, 2);
  g_app.panes[1].pageRotations[0] = 2;
  CloseAllDocuments();
  ExpectSlotsEmpty();
  EXPECT_EQ(g_app.viewMode, ViewTwoDocuments);
}

TEST_F(SaveTest, CloseByPathInTwoDocumentsClosesOnlyThatDocument) {
  g_app.viewMode = ViewTwoDocuments;
  PutInPaneSlot(0, brimvale_test::CreateBlankDocument(2), L"C:\\docs\\a.pdf");
  PutInPaneSlot(1, brimvale_test::CreateBlankDocument(3, 300), L"C:\\docs\\b.pdf");
  LoadPanePage(0, 1);
  LoadPanePage(1, 2);
  g_app.panes[0].modified = true;
  g_app.panes[0].viewRotation = 1;

  // Capital letters still find the document, as the match ignores the case of ASCII letters. The
  // pane is modified and closes all the same, so the question about changes has to come before
  // this call.
  CloseDocumentByPath(L"C:\\DOCS\\A.PDF");

  EXPECT_EQ(g_app.panes[0].document, nullptr);
  EXPECT_EQ(g_app.panes[0].pdfPage, nullptr);
  EXPECT_EQ(g_app.panes[0].path[0], L'\0');
  EXPECT_FALSE(g_app.panes[0].modified);
  EXPECT_EQ(g_app.panes[0].viewRotation, 0);
  EXPECT_NE(g_app.panes[1].document, nullptr);
  EXPECT_EQ(g_app.panes[1].currentPage, 2);
  // 302 is the given width 300 plus the page index 2, so it shows that pane 1 still has its own
  // page loaded.
  EXPECT_FLOAT_EQ(LoadedPageWidth(1), 302.0f);
  EXPECT_EQ(g_app.viewMode, ViewTwoDocuments);

  CloseDocumentByPath(L"C:\\docs\\b.pdf");
  EXPECT_EQ(g_app.panes[1].document, nullptr);
}

TEST_F(SaveTest, CloseByPathInTwoDocumentsClearsTheSearchAndTheSelection) {
  g_app.viewMode = ViewTwoDocuments;
  PutInPaneSlot(0, find_test::LoadPdf(find_test::PagesPdf({"cat and cat"})), L"C:\\docs\\a.pdf");
  PutInPaneSlot(1, brimvale_test::CreateBlankDocument(1), L"C:\\docs\\b.pdf");
  LoadPanePage(0, 0);
  LoadPanePage(1, 0);
  SearchWholeDocument(L"cat");
  ASSERT_EQ(g_app.searchHits.size(), 2u);
  SelectAllOnPage(0);
  ASSERT_TRUE(g_app.selection.active);

  // Hits and selection refer to text in the document being closed, so they go with it, along with
  // the query and the current hit index.
  CloseDocumentByPath(L"C:\\docs\\a.pdf");

  EXPECT_TRUE(g_app.searchHits.empty());
  EXPECT_EQ(g_app.currentHit, -1);
  EXPECT_TRUE(g_app.findQuery.empty());
  EXPECT_FALSE(g_app.selection.active);
  EXPECT_NE(g_app.panes[1].document, nullptr);
}

TEST_F(SaveTest, CloseByPathOutsideTwoDocumentsClosesEverything) {
  PutInSharedSlot(brimvale_test::CreateBlankDocument(2), L"C:\\docs\\a.pdf");
  LoadPanePage(0, 1);
  // Outside the two-document mode the panes share one document, so closing it by path empties
  // every slot.
  CloseDocumentByPath(L"C:\\docs\\a.pdf");
  ExpectSlotsEmpty();
}

TEST_F(SaveTest, ClosingOnePaneOfTwoDocumentsLeavesTheOther) {
  g_app.viewMode = ViewTwoDocuments;
  PutInPaneSlot(0, brimvale_test::CreateBlankDocument(2), L"C:\\docs\\a.pdf");
  PutInPaneSlot(1, brimvale_test::CreateBlankDocument(3), L"C:\\docs\\b.pdf");
  LoadPanePage(0, 1);
  LoadPanePage(1, 2);
  g_app.panes[1].pageRotations[1] = 1;
  // Closes by pane number instead of path. The page number and rotations are reset with the
  // document, so the next one opened there does not inherit them.
  ClosePaneDocument(1);
  EXPECT_EQ(g_app.panes[1].document, nullptr);
  EXPECT_EQ(g_app.panes[1].currentPage, 0);
  EXPECT_TRUE(g_app.panes[1].pageRotations.empty());
  EXPECT_NE(g_app.panes[0].document, nullptr);
  EXPECT_EQ(g_app.panes[0].currentPage, 1);
  EXPECT_NE(g_app.panes[0].pdfPage, nullptr);
}

// --- The message of a binder entry's failed save --------------------------------

TEST_F(SaveTest, TheSaveFailureMessageNamesTheFileAndTheShelf) {
  SaveUiRecorder ui;
  // The folder is cut from the path before it goes into the message. The result is false in each
  // call, so a failing caller can return it directly.
  EXPECT_FALSE(ShowSaveFailedMessage(L"C:\\docs\\report.pdf", L"Access is denied.", false));
  EXPECT_FALSE(ShowSaveFailedMessage(L"report.pdf", L"Access is denied.", true));
  // A reason of 700 characters does not fit: the message ends at 599. The fixed start up to the
  // line break takes 29, so 570 of the 700 remain.
  const std::wstring reason(700, L'r');
  EXPECT_FALSE(ShowSaveFailedMessage(L"C:\\docs\\report.pdf", reason.c_str(), false));
  ASSERT_EQ(ui.messages.size(), 3u);
  EXPECT_EQ(ui.messages[0].text, L"Could not save 'report.pdf':\nAccess is denied.");
  EXPECT_EQ(ui.messages[0].caption, L"Brimvale");
  EXPECT_EQ(ui.messages[0].type, static_cast<UINT>(MB_ICONERROR | MB_OK));
  EXPECT_EQ(ui.messages[1].text,
            L"Could not save 'report.pdf':\nAccess is denied.\n\nThe unsaved changes are still "
            L"on its shelf.");
  EXPECT_EQ(ui.messages[2].text.size(), 599u);
  EXPECT_EQ(ui.messages[2].text.rfind(L"Could not save 'report.pdf':\nrrr", 0), 0u);
}

}  // namespace
