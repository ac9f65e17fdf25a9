// The shelf through the engine: shelving on replace, reopening from the
// copy, the roads that used to lose shelved changes, saving members and
// emptying the shelf, each checked against the files on disk.
#include "document/shelf.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "annotations/placed_item_fixture.h"
#include "binders/binder_entry.h"
#include "binders/binder_fixture.h"
#include "binders/binder_list.h"
#include "binders/binder_records.h"
#include "binders/binder_shelf.h"
#include "binders/shelf_access.h"
#include "binders/working_documents.h"
#include "document/app_state.h"
#include "document/atomic_write.h"
#include "document/binder_links.h"
#include "document/close_document.h"
#include "document/document_access.h"
#include "document/internet_zone.h"
#include "document/open_document.h"
#include "document/page_rotations.h"
#include "document/save_document.h"
#include "fpdf_edit.h"
#include "print/print_source.h"

namespace {

using binder_test::BinderTest;

// The tests run on real files: a_ is written with two pages and b_ with one, beside a shelf folder
// of their own. Page counts act as version marks. After one shelved edit a_ still has 2 pages on
// disk and its copy has 3, and a second edit makes 4, so a single count tells which version was
// opened, printed, saved or left alone. g_shelfMap is global and outlives a test, so it is cleared
// at both ends.
class ShelfTest : public BinderTest {
 protected:
  void SetUp() override {
    BinderTest::SetUp();
    g_shelfMap.clear();
    shelf_ = File(L"Shelve");
    ASSERT_TRUE(CreateDirectoryW(shelf_.c_str(), nullptr));
    // The folder is stored with its trailing backslash. wcsncpy fills the rest of the range with
    // zeros, so nothing of a longer earlier path stays behind.
    std::wcsncpy(g_app.shelfFolder, (shelf_ + L"\\").c_str(), MAX_PATH - 1);
    EnsureWorkingDocumentsBinder();
    // Many tests address Working Documents directly as g_binderLibrary[0], so its place in the
    // library is a precondition and not just a check.
    ASSERT_EQ(FindWorkingDocumentsBinder(), 0);
    a_ = WritePdf(L"a.pdf", 2);
    b_ = WritePdf(L"b.pdf", 1);
    SetExitSaveDialog(nullptr);
  }
  void TearDown() override {
    SetSaveWriteFault(nullptr);
    SetExitSaveDialog(nullptr);
    // One test makes a_ read-only, and Windows refuses to delete or overwrite such a file. The
    // attribute has to go before anything cleans up.
    SetFileAttributesW(a_.c_str(), FILE_ATTRIBUTE_NORMAL);
    BinderTest::TearDown();
    g_shelfMap.clear();
  }

  // File > Open's road: registered in Working Documents, asking before a
  // modified document is replaced.
  static bool OpenByDialogRoad(const std::wstring& path) {
    return OpenDocumentInPane(path.c_str(), 0, kRegisterOrdinary, true, nullptr);
  }
  // An edit of the active document: one more page, then the mark.
  static void AddPage() {
    // The page goes straight into the engine's document, past the program's own editing commands,
    // so the page count, the modified flag and the change mark have to be brought up to date by
    // hand. Passing the current count as the index appends the page: with 2 pages the new one gets
    // index 2.
    FPDF_DOCUMENT document = GetPaneDocument(g_app.activePane);
    FPDF_PAGE page = FPDFPage_New(document, FPDF_GetPageCount(document), 300, 300);
    // This releases the page handle only; the new page stays in the document.
    if (page) FPDF_ClosePage(page);
    g_app.pageCount = FPDF_GetPageCount(document);
    *GetPaneModifiedFlag(g_app.activePane) = true;
    MarkActiveDocumentChanged();
  }
  // Loads the file afresh, so the count is that of the bytes on disk and not of a document open in
  // a pane. A missing or unreadable file gives -1, which no expected count can match.
  static int PagesOnDisk(const std::wstring& path) {
    FPDF_DOCUMENT document = LoadPdfDocument(path.c_str());
    if (!document) return -1;
    const int count = FPDF_GetPageCount(document);
    CloseEngineDocument(document);
    return count;
  }
  // Returns a copy, so a test can hold the entry as it was while the map moves on. The lookup uses
  // find because operator[] would add an entry and so change the state under test. A path without
  // an entry yields a default one.
  static ShelfEntry EntryOf(const std::wstring& path) {
    const auto found = g_shelfMap.find(MakeLowerPathKey(path.c_str()));
    return found == g_shelfMap.end() ? ShelfEntry{} : found->second;
  }
  // The index file is in the list too. A result of just _index.txt therefore means that no copy is
  // left, and an empty result that the index has gone as well.
  std::vector<std::wstring> ShelfFiles() const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((shelf_ + L"\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring name = entry.cFileName;
      if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return names;
  }
  // A edited by one page and shelved by opening B over it.
  void ShelveEditedA() {
    // Opening B over the modified A is what triggers the shelving. Afterwards B is the open
    // document, a_ has 2 pages on disk and its shelf copy has 3.
    ASSERT_TRUE(OpenByDialogRoad(a_));
    AddPage();
    ASSERT_TRUE(OpenByDialogRoad(b_));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(asked.empty()) << testing::PrintToString(asked.front().text);
  }

  std::wstring shelf_;
  std::wstring a_;
  std::wstring b_;
};

TEST_F(ShelfTest, ShelvedChangesComeBackAndASecondEditGoesIntoANewCopy) {
  ShelveEditedA();
  const ShelfEntry first = EntryOf(a_);
  EXPECT_EQ(first.hasChanges, 1);
  ASSERT_TRUE(IsValidShelfCopyName(first.copyName));
  EXPECT_NE(first.fileSize, 0u);
  EXPECT_EQ(PagesOnDisk(a_), 2) << "the file itself is untouched";
  EXPECT_EQ(PagesOnDisk(GetShelfCopyPath(first.copyName)), 3);

  // Reopened from the copy under its own name; edited and left again.
  ASSERT_TRUE(OpenByDialogRoad(a_));
  // The document carries the path of the file although its pages come from the copy: 3 here
  // against 2 in a_. It also counts as unmodified, since the copy already holds its changes.
  EXPECT_STREQ(g_app.path, a_.c_str());
  EXPECT_EQ(g_app.pageCount, 3);
  EXPECT_FALSE(IsActiveDocumentModified());
  AddPage();
  ASSERT_TRUE(OpenByDialogRoad(b_));
  EXPECT_TRUE(asked.empty());
  const ShelfEntry second = EntryOf(a_);
  // While A is open its document still reads the first copy, so the 4-page version needs a new
  // name. The first copy can be deleted only after that reader is closed.
  EXPECT_NE(second.copyName, first.copyName) << "never written under the engine's reader";
  EXPECT_EQ(PagesOnDisk(GetShelfCopyPath(second.copyName)), 4);
  EXPECT_FALSE(Exists(GetShelfCopyPath(first.copyName))) << "the old copy goes once closed";

  // The index names the new copy after a restart.
  CloseAllDocuments();
  // Reading the index again replaces the map in memory with what was stored, which stands in for a
  // restart. The documents are closed first so that A is really loaded again.
  ReadShelfIndex();
  EXPECT_EQ(EntryOf(a_).copyName, second.copyName);
  ASSERT_TRUE(OpenByDialogRoad(a_));
  EXPECT_EQ(g_app.pageCount, 4);
  EXPECT_EQ(PagesOnDisk(a_), 2);
}

TEST_F(ShelfTest, TheFirstEditMarksTheEntryAndLaterOnesLeaveTheIndexAlone) {
  ASSERT_TRUE(OpenByDialogRoad(a_));
  AddPage();
  const std::wstring index = shelf_ + L"\\_index.txt";
  const ShelfEntry marked = EntryOf(a_);
  EXPECT_EQ(marked.hasChanges, 1);
  EXPECT_TRUE(IsValidShelfCopyName(marked.copyName));
  EXPECT_FALSE(Exists(GetShelfCopyPath(marked.copyName))) << "marking writes no copy";
  // The expected line holds the copy name, the change mark 1, two zero fields and the lower-case
  // path key, separated by tabs and ended by CR LF. Narrowing character by character works only
  // for ASCII text, so the test paths must be ASCII.
  const std::string line = std::string(marked.copyName.begin(), marked.copyName.end()) +
                           "\t1\t0\t0\t" +
                           [&] {
                             const std::wstring key = MakeLowerPathKey(a_.c_str());
                             return std::string(key.begin(), key.end());
                           }() +
                           "\r\n";
  EXPECT_EQ(ReadText(index), line);
  // With the index deleted, any rewrite by the second edit would bring the file back, so its
  // absence proves that the edit did not write it.
  ASSERT_TRUE(DeleteFileW(index.c_str()));
  AddPage();
  EXPECT_FALSE(Exists(index));
}

TEST_F(ShelfTest, AFailedShelvingLeavesTheDocumentModifiedAndAsks) {
  ASSERT_TRUE(OpenByDialogRoad(a_));
  RotateCurrentPage(0);
  ASSERT_TRUE(IsActiveDocumentModified());
  EXPECT_EQ(EntryOf(a_).hasChanges, 1);
  // The hook answers 0 for every write, so the copy cannot be completed. It stays in place while B
  // is opened below, which makes that shelving fail as well and brings up the question.
  SetSaveWriteFault([](uint64_t, unsigned long) { return 0ul; });
  EXPECT_FALSE(ShelveActiveDocument());
  EXPECT_TRUE(IsActiveDocumentModified()) << "the rotation is in the document, not in a file";
  // Replacing it falls back to the question; Cancel keeps it.
  answers = {IDCANCEL};
  EXPECT_FALSE(OpenByDialogRoad(b_));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].text.find(L"has unsaved changes"), std::wstring::npos);
  EXPECT_STREQ(g_app.path, a_.c_str());
  SetSaveWriteFault(nullptr);
  EXPECT_EQ(PagesOnDisk(a_), 2);
  // The loop also passes on an empty folder. What it rules out is a partly written copy left
  // behind by the failed attempts.
  for (const std::wstring& name : ShelfFiles()) EXPECT_EQ(name, L"_index.txt");
}

// The items a failed shelving wrote are stored: the engine paints them.
TEST_F(ShelfTest, AFailedShelvingShowsTheWrittenItems) {
  placed_item_test::GdiplusSession gdiplus;
  ASSERT_TRUE(gdiplus.ok());
  ASSERT_TRUE(OpenByDialogRoad(a_));
  // The page must have no red before the stamp is placed, or the count further down would prove
  // nothing.
  ASSERT_EQ(placed_item_test::RenderedRedPixels(), 0);
  ASSERT_EQ(g_app.placedItemsDocument, g_app.document);
  g_app.placedItems[0] = {placed_item_test::PendingStamp(20, 20, 80, 40)};
  MarkActiveDocumentChanged();
  SetSaveWriteFault([](uint64_t, unsigned long) { return 0ul; });
  EXPECT_FALSE(ShelveActiveDocument());
  SetSaveWriteFault(nullptr);
  // The failed write came after the items had been moved into the document, so they are no longer
  // pending. If the page were not refreshed, they would be drawn neither as pending items nor by
  // the engine.
  EXPECT_FALSE(HasPendingPlacedItems(g_app.document));
  EXPECT_GT(placed_item_test::RenderedRedPixels(), 500);
  g_app.placedItems.clear();
}

TEST_F(ShelfTest, OpeningTheFileByAnotherRoadOffersTheShelvedVersion) {
  ShelveEditedA();
  CloseAllDocuments();
  // Previous/Next in Folder registers nothing, yet the copy comes with it.
  ASSERT_TRUE(OpenDocumentInPane(a_.c_str(), 0, kRegisterNothing, false, nullptr));
  EXPECT_EQ(g_app.pageCount, 3);
  CloseAllDocuments();
  // The file changed on disk since: the user chooses; No takes the disk's.
  WritePdf(L"a.pdf", 5);
  answers = {IDCANCEL};
  EXPECT_FALSE(OpenByDialogRoad(a_));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, L"Conflicting Versions");
  EXPECT_EQ(EntryOf(a_).hasChanges, 1) << "Cancel changes nothing";
  answers = {IDNO};
  ASSERT_TRUE(OpenByDialogRoad(a_));
  EXPECT_EQ(g_app.pageCount, 5);
  EXPECT_EQ(EntryOf(a_).hasChanges, 0);
  EXPECT_EQ(ShelfFiles(), std::vector<std::wstring>{L"_index.txt"});
}

TEST_F(ShelfTest, ADamagedCopyLetsTheFileOpenAsLastSaved) {
  ShelveEditedA();
  CloseAllDocuments();
  // The copy keeps its name and a PDF header but has no usable content. The entry still claims
  // changes, and the failure shows only when the copy is loaded.
  WriteText(GetShelfCopyPath(EntryOf(a_).copyName), "%PDF-1.7\ncut short");
  ASSERT_TRUE(OpenByDialogRoad(a_));
  EXPECT_EQ(g_app.pageCount, 2);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text,
            L"The unsaved changes kept for \"a.pdf\" could not be read, so the file opens as it "
            L"was last saved.");
  EXPECT_EQ(EntryOf(a_).hasChanges, 0);
  EXPECT_EQ(PagesOnDisk(a_), 2);
}

TEST_F(ShelfTest, TheExitListSavesTheCopyAndEmptiesTheShelf) {
  ShelveEditedA();
  std::vector<UnsavedFileRow> offered;
  // The replacement dialog captures nothing, so it reaches the local vector through a pointer with
  // static storage, which a lambda may use without a capture.
  static std::vector<UnsavedFileRow>* seen = nullptr;
  seen = &offered;
  SetExitSaveDialog([](std::vector<UnsavedFileRow>& rows, const wchar_t*) {
    *seen = rows;
    // True accepts the list, and the rows keep the ticks they arrived with, so A's row is saved.
    return true;
  });
  // B is open and unmodified; A is not open: its copy is written over it.
  EXPECT_TRUE(CloseShelfForExit());
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0].path, a_);
  EXPECT_EQ(offered[0].label, L"a.pdf  -  Working Documents");
  EXPECT_FALSE(offered[0].isOpen);
  EXPECT_EQ(PagesOnDisk(a_), 3);
  EXPECT_TRUE(ShelfFiles().empty()) << "no copy and no index after a normal exit";
  EXPECT_TRUE(g_shelfMap.empty());
}

TEST_F(ShelfTest, TheExitStillAsksAboutADocumentNoBinderLists) {
  // Opened without a binder: nothing is marked, nothing listed.
  ASSERT_TRUE(OpenDocumentInPane(a_.c_str(), 0, kRegisterNothing, false, nullptr));
  AddPage();
  // The edit marks no entry because the file was opened without registering it. The exit list has
  // no row for it, so the exit has to ask about the open document itself: Cancel stops the exit
  // and No lets it go on.
  EXPECT_TRUE(g_shelfMap.empty());
  answers = {IDCANCEL};
  EXPECT_FALSE(CloseShelfForExit());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].text.find(L"\"a.pdf\" has unsaved changes"), std::wstring::npos);
  answers = {IDNO};
  EXPECT_TRUE(CloseShelfForExit());
}

TEST_F(ShelfTest, SavingAMemberOverAReadOnlyFileLeavesItAndTheShelfAsTheyWere) {
  ShelveEditedA();
  CloseAllDocuments();
  // The bytes are kept, not just the page count, because a file rewritten with the same number of
  // pages would pass a count.
  const std::string before = [&] {
    std::vector<unsigned char> bytes = ReadBytes(a_);
    return std::string(bytes.begin(), bytes.end());
  }();
  // The read-only attribute lets the file be read but not replaced, so the save fails at its last
  // step. The copy must survive that, as it is the only place where the third page exists.
  ASSERT_TRUE(SetFileAttributesW(a_.c_str(), FILE_ATTRIBUTE_READONLY));
  const int file = FindBinderFile(g_binderLibrary[0], a_.c_str());
  ASSERT_GE(file, 0);
  EXPECT_FALSE(SaveBinderEntryChanges(0, file));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text,
            L"Could not save 'a.pdf':\nThe file could not be replaced (it may be locked or "
            L"read-only).\n\nThe unsaved changes are still on its shelf.");
  const std::vector<unsigned char> after = ReadBytes(a_);
  EXPECT_EQ(std::string(after.begin(), after.end()), before);
  EXPECT_FALSE(Exists(a_ + L".tmp"));
  EXPECT_EQ(EntryOf(a_).hasChanges, 1);
  EXPECT_TRUE(Exists(GetShelfCopyPath(EntryOf(a_).copyName)));
}

TEST_F(ShelfTest, PrintingAModifiedBinderDocumentPrintsItsShelfCopy) {
  ASSERT_TRUE(OpenByDialogRoad(a_));
  AddPage();
  std::wstring source, toDelete;
  // Preparing the print shelves the open edit first, which is why the document is no longer
  // modified afterwards. The copy belongs to the shelf, so no path is handed back for deletion.
  ASSERT_TRUE(PreparePrintSource(&source, &toDelete));
  EXPECT_EQ(source, GetShelfCopyPath(EntryOf(a_).copyName));
  EXPECT_TRUE(toDelete.empty()) << "a shelf copy is never deleted by the print";
  EXPECT_EQ(PagesOnDisk(source), 3);
  EXPECT_FALSE(IsActiveDocumentModified());
  // Reopened from the copy without edits, it still prints the copy.
  ASSERT_TRUE(OpenByDialogRoad(b_));
  ASSERT_TRUE(OpenByDialogRoad(a_));
  // The document is unmodified this time, but a_ still has only 2 pages. Printing the file instead
  // of the copy would lose the third.
  ASSERT_TRUE(PreparePrintSource(&source, &toDelete));
  EXPECT_EQ(source, GetShelfCopyPath(EntryOf(a_).copyName));
  EXPECT_EQ(PagesOnDisk(a_), 2);
}

TEST_F(ShelfTest, DiscardAllRevertsOpenDocumentsAndSaveAllWritesTheRest) {
  const std::wstring c = WritePdf(L"c.pdf", 1);
  ShelveEditedA();
  ASSERT_TRUE(OpenByDialogRoad(c));
  AddPage();
  // Opening B shelves C, so two files now have changes. Reopening A from its copy then leaves one
  // of them open and one closed, and the discard has to handle both.
  ASSERT_TRUE(OpenByDialogRoad(b_));
  ASSERT_TRUE(OpenByDialogRoad(a_));
  ASSERT_EQ(g_app.pageCount, 3);
  answers = {IDNO};
  DiscardAllChanges();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, L"Discard unsaved changes to all 2 files?\n\nThis cannot be undone.");
  EXPECT_EQ(asked[0].caption, L"Discard All");
  // MB_DEFBUTTON2 puts the default on No, so pressing Enter does not discard anything.
  EXPECT_EQ(asked[0].type, static_cast<UINT>(MB_YESNO | MB_DEFBUTTON2));
  answers = {IDYES};
  DiscardAllChanges();
  EXPECT_EQ(g_app.pageCount, 2) << "the open one is read again from its file";
  EXPECT_STREQ(g_app.path, a_.c_str());
  EXPECT_EQ(ShelfFiles(), std::vector<std::wstring>{L"_index.txt"});
  // With nothing left to discard there is a notice instead of a question.
  DiscardAllChanges();
  EXPECT_EQ(asked.back().text, L"No documents have unsaved changes.");

  // Save All: an open member through its document, a closed one from its copy.
  AddPage();
  // Opening C shelves A's new third page. C is then edited and stays open, so its change is in
  // memory only when Save All runs.
  ASSERT_TRUE(OpenByDialogRoad(c));
  AddPage();
  SaveAllShelvedChanges();
  EXPECT_EQ(PagesOnDisk(a_), 3);
  EXPECT_EQ(PagesOnDisk(c), 2);
  EXPECT_FALSE(IsActiveDocumentModified());
  EXPECT_EQ(ShelfFiles(), std::vector<std::wstring>{L"_index.txt"});
  EXPECT_FALSE(PathHasShelvedChanges(a_.c_str()));
  EXPECT_FALSE(PathHasShelvedChanges(c.c_str()));
}

TEST_F(ShelfTest, SavingOverTheFileDropsTheShelvedChanges) {
  ShelveEditedA();
  ASSERT_TRUE(OpenByDialogRoad(a_));
  SaveActiveDocument();
  EXPECT_EQ(PagesOnDisk(a_), 3);
  EXPECT_FALSE(PathHasShelvedChanges(a_.c_str()));
  EXPECT_EQ(ShelfFiles(), std::vector<std::wstring>{L"_index.txt"});
  // A named entry without changes has nothing to save.
  g_shelfMap[MakeLowerPathKey(b_.c_str())].copyName = NewGuidString();
  EXPECT_TRUE(SaveBinderEntryChanges(0, FindBinderFile(g_binderLibrary[0], b_.c_str())));
  EXPECT_TRUE(asked.empty());
}

TEST_F(ShelfTest, AFileInTwoBindersIsOneRowWithItsLabelCut) {
  ShelveEditedA();
  const std::wstring list = File(L"second.lst");
  WriteText(list, "");
  const int binder = LoadBinder(list.c_str());
  ASSERT_EQ(binder, 1);
  g_binderLibrary[0].name = std::wstring(400, L'w');
  // A is now a member of both binders. It still gives one row, credited to the first binder that
  // lists it.
  g_binderLibrary[1].files = {a_};
  const std::vector<UnsavedFileRow> rows = CollectUnsavedFileRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].binderIndex, 0);
  // The prefix "a.pdf  -  " takes 10 characters, which leaves 345 for the 400-character binder
  // name.
  EXPECT_EQ(rows[0].label.size(), 355u);
  EXPECT_EQ(rows[0].label.substr(0, 10), L"a.pdf  -  ");
  // A shelved file no binder lists any more is still offered, by its folder.
  g_binderLibrary[0].files.clear();
  g_binderLibrary[1].files.clear();
  const std::vector<UnsavedFileRow> unlisted = CollectUnsavedFileRows();
  ASSERT_EQ(unlisted.size(), 1u);
  EXPECT_EQ(unlisted[0].binderIndex, -1);
  // Without a binder, the map's key is the only path known for the file, so the row carries the
  // lower-case form and not a_ as it was written.
  EXPECT_EQ(unlisted[0].path, MakeLowerPathKey(a_.c_str()));
  const std::wstring key = MakeLowerPathKey(a_.c_str());
  EXPECT_EQ(unlisted[0].label, L"a.pdf  -  " + key.substr(0, key.rfind(L'\\')));
}

TEST_F(ShelfTest, DiscardingDeletesTheCopyOnceTheDocumentReadingItIsClosed) {
  ShelveEditedA();
  ASSERT_TRUE(OpenByDialogRoad(a_));
  // The path is taken before the discard, because the entry that names the copy is cleared by it.
  const std::wstring copy = GetShelfCopyPath(EntryOf(a_).copyName);
  ASSERT_EQ(g_app.pageCount, 3);
  answers = {IDOK};
  DiscardActiveDocumentChanges();
  EXPECT_EQ(g_app.pageCount, 2) << "the file from disk";
  EXPECT_FALSE(Exists(copy));
  EXPECT_EQ(ShelfFiles(), std::vector<std::wstring>{L"_index.txt"});
  // Discarding drops the changes but not the membership: the file stays assigned to Working
  // Documents.
  EXPECT_EQ(LookupDocumentBinder(a_.c_str()), g_binderLibrary[0].listPath);
}

TEST_F(ShelfTest, ADamagedIndexNeverLeadsOutOfTheShelfFolder) {
  const std::wstring victim = File(L"victim.pdf");
  WritePdf(L"victim.pdf", 1);
  // The copy name climbs out of the shelf folder towards the victim file beside it. Used as a
  // path, it would let a discard delete a file that is not a shelf copy.
  const std::string line = "..\\victim\t1\t0\t0\t" + std::string(a_.begin(), a_.end()) + "\r\n";
  WriteText(shelf_ + L"\\_index.txt", "\xEF\xBB\xBF" + line);
  ReadShelfIndex();
  // The entry itself is kept and only its unusable name is blanked, so neither discard below has a
  // file to delete for it.
  ASSERT_EQ(g_shelfMap.size(), 1u);
  EXPECT_TRUE(EntryOf(a_).copyName.empty());
  DiscardShelfEntryForPath(a_.c_str());
  DiscardAllShelvedCopies();
  EXPECT_TRUE(Exists(victim));
  // A missing or empty index leaves an empty shelf.
  ReadShelfIndex();
  EXPECT_TRUE(g_shelfMap.empty());
  WriteText(shelf_ + L"\\_index.txt", "");
  ReadShelfIndex();
  EXPECT_TRUE(g_shelfMap.empty());
}

// The save list's answers: rows whose path is g_untick go unticked; every
// list shown is kept.
std::wstring g_untick;
std::vector<std::vector<UnsavedFileRow>> g_lists;
// The rows are changed in place, which is how the caller learns the answers, and the list is
// recorded after the unticking. The comparison ignores case because a row for a file in no binder
// carries the lower-case key.
bool UntickingDialog(std::vector<UnsavedFileRow>& rows, const wchar_t*) {
  for (UnsavedFileRow& row : rows)
    if (PathsEqualIgnoreCase(row.path.c_str(), g_untick.c_str())) row.save = false;
  g_lists.push_back(rows);
  return true;
}

// These tests guard against one kind of loss: a save writes the newest version to the file, but
// the older shelf copy stays marked and a later save or exit writes it back over the file. Each
// one saves by some road, then exits normally with the list accepted and checks that the page
// count has not fallen back.
class ShelfSaveRoadTest : public ShelfTest {
 protected:
  void SetUp() override {
    ShelfTest::SetUp();
    g_untick.clear();
    g_lists.clear();
    // This must follow the base SetUp, which resets the exit dialog.
    SetExitSaveDialog(UntickingDialog);
  }
  // A shelved with three pages, reopened from its copy and given a fourth.
  void EditShelvedA() {
    // Afterwards the three versions differ: 2 pages on disk, 3 in the copy and 4 in the open
    // document.
    ShelveEditedA();
    ASSERT_TRUE(OpenByDialogRoad(a_));
    ASSERT_EQ(FPDF_GetPageCount(GetPaneDocument(g_app.activePane)), 3);
    AddPage();
  }
  // The later road: a normal exit, everything ticked.
  void ExitNormally() {
    // Success alone is not enough: the shelf must also end up empty, with no entry left for a
    // later start.
    EXPECT_TRUE(CloseShelfForExit());
    EXPECT_TRUE(g_shelfMap.empty());
  }
};

TEST_F(ShelfSaveRoadTest, AnExitRetriedAfterAFailedRowNeverWritesTheOldCopyOverTheSavedFile) {
  EditShelvedA();
  // A member marked before a crash and never shelved: its row fails.
  const std::wstring c = WritePdf(L"c.pdf", 1);
  g_binderLibrary[0].files.push_back(c);
  // The entry has a mark and a valid name but no file behind it, so saving its row has to fail
  // while A's can succeed.
  ShelfEntry& stale = g_shelfMap[MakeLowerPathKey(c.c_str())];
  stale.hasChanges = 1;
  stale.copyName = NewGuidString();
  EXPECT_FALSE(CloseShelfForExit());
  // The failure of C's row does not hold back A's, which is saved although the exit as a whole
  // reports false.
  EXPECT_EQ(PagesOnDisk(a_), 4);
  ASSERT_GE(asked.size(), 2u);
  EXPECT_EQ(asked[0].text, L"Could not save 'c.pdf':\nThe shelf copy of the changes is missing.");
  EXPECT_FALSE(PathHasShelvedChanges(a_.c_str())) << "a saved row goes at once";
  // Closed again with the failing row unticked: A is not saved again.
  g_untick = c;
  ExitNormally();
  ASSERT_EQ(g_lists.size(), 2u);
  // Only C is offered the second time. If A's entry had stayed, its 3-page copy would be listed
  // and written over the 4 pages just saved.
  ASSERT_EQ(g_lists[1].size(), 1u);
  EXPECT_EQ(g_lists[1][0].path, c);
  EXPECT_EQ(PagesOnDisk(a_), 4);
  EXPECT_EQ(PagesOnDisk(c), 1);
}

TEST_F(ShelfSaveRoadTest, YesToSavingTheOtherPanesDocumentDropsItsCopy) {
  ShelveEditedA();
  CloseAllDocuments();
  g_app.viewMode = ViewTwoDocuments;
  g_app.activePane = 0;
  ASSERT_TRUE(OpenByDialogRoad(a_));
  AddPage();
  // Pane 1 is active while pane 0 is replaced below, so the modified document is not the active
  // one. That case asks about saving instead of shelving silently.
  g_app.activePane = 1;
  ASSERT_TRUE(OpenDocumentInPane(b_.c_str(), 1, kRegisterOrdinary, true, nullptr));
  // "Save them before replacing it?" Yes: A is written with its four pages.
  const std::wstring c = WritePdf(L"c.pdf", 1);
  answers = {IDYES};
  ASSERT_TRUE(OpenDocumentInPane(c.c_str(), 0, kRegisterOrdinary, true, nullptr));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].text.find(L"Save them before replacing it?"), std::wstring::npos);
  EXPECT_EQ(PagesOnDisk(a_), 4);
  EXPECT_FALSE(PathHasShelvedChanges(a_.c_str()));
  ExitNormally();
  EXPECT_EQ(PagesOnDisk(a_), 4);
}

TEST_F(ShelfSaveRoadTest, YesToSavingAMemberRemovedFromOneOfItsBindersDropsItsCopy) {
  EditShelvedA();
  const std::wstring list = File(L"second.lst");
  WriteText(list, "");
  ASSERT_EQ(LoadBinder(list.c_str()), 1);
  // The second membership keeps A listed after it leaves Working Documents. Its entry therefore
  // does not become irrelevant with the removal, and the save itself has to clear it.
  g_binderLibrary[1].files = {a_};
  // Removed from Working Documents, which it was opened from: "is open and
  // has unsaved changes" Yes saves it.
  answers = {IDYES};
  ASSERT_TRUE(RemoveFileFromBinder(0, FindBinderFile(g_binderLibrary[0], a_.c_str()), false));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].text.find(L"is open and has unsaved changes"), std::wstring::npos);
  EXPECT_EQ(PagesOnDisk(a_), 4);
  EXPECT_FALSE(PathHasShelvedChanges(a_.c_str()));
  ExitNormally();
  EXPECT_EQ(PagesOnDisk(a_), 4);
}

TEST_F(ShelfSaveRoadTest, EverySaveOverTheFileDropsItsCopyAtOnce) {
  // Each road saves A's fourth page; then a later Save All, the tree's Save
  // or an exit must not bring back the shelved three pages.
  struct Road {
    const char* name;
    void (*save)(const std::wstring& a);
  };
  const Road roads[] = {
      {"Save", [](const std::wstring&) { SaveActiveDocument(); }},
      {"Save All", [](const std::wstring&) { SaveAllShelvedChanges(); }},
      {"the tree's Save",
       [](const std::wstring& a) {
         ASSERT_TRUE(SaveBinderEntryChanges(0, FindBinderFile(g_binderLibrary[0], a.c_str())));
       }},
      {"the exit list", [](const std::wstring&) { EXPECT_TRUE(CloseShelfForExit()); }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    // Each round starts afresh. The documents are closed first so that none still reads the file
    // or the copy about to be replaced, and a_ goes back to 2 pages before it is edited up to 4
    // again.
    CloseAllDocuments();
    WritePdf(L"a.pdf", 2);
    DiscardAllShelvedCopies();
    EditShelvedA();
    road.save(a_);
    EXPECT_EQ(PagesOnDisk(a_), 4);
    EXPECT_FALSE(PathHasShelvedChanges(a_.c_str()));
    // With the mark gone this is a successful save of nothing. A stale copy would be written here
    // and take the file from 4 pages back to 3.
    EXPECT_TRUE(SaveBinderEntryChanges(0, FindBinderFile(g_binderLibrary[0], a_.c_str())));
    ExitNormally();
    EXPECT_EQ(PagesOnDisk(a_), 4);
  }
}

TEST_F(ShelfSaveRoadTest, SaveAsLeavesNothingOfTheOldPathOnTheShelf) {
  EditShelvedA();
  savePath = File(L"copy of a.pdf");
  SaveActiveDocumentAs();
  EXPECT_STREQ(g_app.path, savePath.c_str());
  EXPECT_EQ(PagesOnDisk(savePath), 4);
  EXPECT_FALSE(PathHasShelvedChanges(a_.c_str()));
  // The document has moved to the new path, so the old one gives up its binder assignment as well
  // as its changes.
  EXPECT_TRUE(LookupDocumentBinder(a_.c_str()).empty());
  // The exit neither fails on the old path nor writes its copy over it.
  ExitNormally();
  EXPECT_TRUE(asked.empty()) << testing::PrintToString(asked.front().text);
  EXPECT_EQ(PagesOnDisk(a_), 2);
  // Save As onto a member with shelved changes drops that member's too.
  CloseAllDocuments();
  ShelveEditedA();
  ASSERT_TRUE(OpenByDialogRoad(b_));
  // B has one page and is saved over A, whose copy has three. The file must stay at 1 page after
  // the exit, so A's copy has to be dropped although A was not the document being saved.
  savePath = a_;
  SaveActiveDocumentAs();
  EXPECT_EQ(PagesOnDisk(a_), 1);
  EXPECT_FALSE(PathHasShelvedChanges(a_.c_str()));
  ExitNormally();
  EXPECT_EQ(PagesOnDisk(a_), 1);
}

TEST_F(ShelfSaveRoadTest, TwoDocumentsShareABinderEntryTheOtherPaneShows) {
  ShelveEditedA();
  CloseAllDocuments();
  g_app.viewMode = ViewTwoDocuments;
  const int file = FindBinderFile(g_binderLibrary[0], a_.c_str());
  g_app.activePane = 0;
  OpenBinderEntry(MakeBinderItemData(0, file), true, false);
  ASSERT_EQ(g_app.panes[0].pageCount, 3);
  g_app.activePane = 1;
  // The same entry is opened in the second pane. The program switches to showing one document in
  // both panes, so the page added next goes into the document pane 0 shows too, and the exit saves
  // a single version with 3 + 1 = 4 pages.
  OpenBinderEntry(MakeBinderItemData(0, file), true, false);
  EXPECT_EQ(g_app.viewMode, ViewIndependentPages) << "the copy is not loaded a second time";
  ASSERT_TRUE(g_app.document);
  EXPECT_EQ(g_app.pageCount, 3);
  AddPage();
  ExitNormally();
  EXPECT_EQ(PagesOnDisk(a_), 4);
}

TEST_F(ShelfSaveRoadTest, AnUnlistedShelvedFileIsOfferedAtTheExit) {
  // After a crash with RestoreOpenDocs off, or a binder refreshed to fewer
  // members, no binder lists A.
  ShelveEditedA();
  g_binderLibrary[0].files.clear();
  ExitNormally();
  ASSERT_EQ(g_lists.size(), 1u);
  ASSERT_EQ(g_lists[0].size(), 1u);
  EXPECT_EQ(PagesOnDisk(a_), 3);
  // Unticked, it is discarded, only then.
  ShelveEditedA();
  g_binderLibrary[0].files.clear();
  g_untick = a_;
  ExitNormally();
  // The first exit saved 3 pages, so the second shelving started from those and its copy had 4. A
  // count of 3 shows that the unticked copy was not written.
  EXPECT_EQ(PagesOnDisk(a_), 3);
  EXPECT_TRUE(ShelfFiles().empty());
}

TEST_F(ShelfTest, EntriesWhoseCopyIsMissingAreDroppedAtStartUpWithOneMessage) {
  ShelveEditedA();
  const std::wstring c = WritePdf(L"c.pdf", 1);
  ShelfEntry& marked = g_shelfMap[MakeLowerPathKey(c.c_str())];
  marked.hasChanges = 1;
  marked.copyName = NewGuidString();
  // Three kinds of entry are now on the shelf: A with its copy, C with a name but no file, and B
  // marked without being given a name here. Only A's changes can still be recovered.
  g_shelfMap[MakeLowerPathKey(b_.c_str())].hasChanges = 1;
  WriteShelfIndex();
  ReadShelfIndex();
  const std::vector<std::wstring> dropped = DropShelfEntriesWithoutCopy();
  EXPECT_EQ(dropped.size(), 2u);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].text.find(MakeLowerPathKey(c.c_str())), std::wstring::npos);
  EXPECT_NE(asked[0].text.find(MakeLowerPathKey(b_.c_str())), std::wstring::npos);
  EXPECT_TRUE(PathHasShelvedChanges(a_.c_str()));
  ReadShelfIndex();
  EXPECT_EQ(g_shelfMap.size(), 1u) << "the index was written without them";
  // A second pass finds nothing to drop and shows no further message.
  EXPECT_TRUE(DropShelfEntriesWithoutCopy().empty());
  EXPECT_EQ(asked.size(), 1u);
}

TEST_F(ShelfTest, ACopyNameTwoLinesShareIsTakenOnce) {
  ShelveEditedA();
  const std::wstring copy = GetShelfCopyPath(EntryOf(a_).copyName);
  const std::wstring copyName = EntryOf(a_).copyName;
  const std::string name(copyName.begin(), copyName.end());
  const std::wstring keyA = MakeLowerPathKey(a_.c_str());
  const std::wstring keyB = MakeLowerPathKey(b_.c_str());
  // Both lines claim the same copy. The first keeps the name and the second is left without one;
  // otherwise discarding B's entry would delete the file that holds A's changes.
  WriteText(shelf_ + L"\\_index.txt", name + "\t1\t0\t0\t" + std::string(keyA.begin(), keyA.end()) +
                                          "\r\n" + name + "\t1\t0\t0\t" +
                                          std::string(keyB.begin(), keyB.end()) + "\r\n");
  ReadShelfIndex();
  EXPECT_EQ(EntryOf(a_).copyName, copyName);
  EXPECT_TRUE(EntryOf(b_).copyName.empty());
  DiscardShelfEntryOfPath(b_.c_str());
  EXPECT_TRUE(Exists(copy)) << "A's changes stay";
}

TEST_F(ShelfTest, DiscardingWhenRemovingAMemberAsksOnce) {
  ASSERT_TRUE(OpenByDialogRoad(a_));
  AddPage();
  answers = {IDNO};
  ASSERT_TRUE(RemoveFileFromBinder(0, FindBinderFile(g_binderLibrary[0], a_.c_str()), true));
  // The No given to this question already covers the discard, so closing the document must not ask
  // about the same changes again.
  ASSERT_EQ(asked.size(), 1u) << testing::PrintToString(asked.empty() ? std::wstring()
                                                                      : asked.back().text);
  EXPECT_NE(asked[0].text.find(L"No  -  Discard the changes and remove"), std::wstring::npos);
  EXPECT_FALSE(g_app.document) << "closed with its changes discarded";
  EXPECT_EQ(PagesOnDisk(a_), 2);
  EXPECT_FALSE(PathHasShelvedChanges(a_.c_str()));
}

TEST_F(ShelfTest, TheMemberFilesMarkGatesItsShelvedCopy) {
  ShelveEditedA();
  CloseAllDocuments();
  // The mark is written to the file's alternate data stream, where ZoneId 3 means the Internet
  // zone. It sits on a_ and not on the shelf copy, so the gate has to check the member's own path
  // even though the pages would come from the copy.
  WriteText(a_ + L":Zone.Identifier", "ZoneId=3");
  int gated = 0;
  SetInternetGateDialogForTesting(
      [&](HWND, const wchar_t*, const std::wstring&, const std::wstring&) {
        ++gated;
        return 0;
      });
  OpenBinderEntry(MakeBinderItemData(0, FindBinderFile(g_binderLibrary[0], a_.c_str())), true,
                  false);
  EXPECT_EQ(gated, 1);
  EXPECT_FALSE(g_app.document) << "declined";
  // The hook holds a reference to the local counter, so it must be removed before the test
  // returns.
  SetInternetGateDialogForTesting(nullptr);
  DeleteFileW((a_ + L":Zone.Identifier").c_str());
}

}  // namespace
