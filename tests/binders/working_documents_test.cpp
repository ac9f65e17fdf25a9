/*
 * Checks how files enter and leave binders, both by direct calls and as a side effect of opening,
 * dropping or picking them in a dialog. Binder 0 is Working Documents, which keeps the latest file
 * first; binders added by a test follow it. The tests compare the list in memory with the list
 * file, the recent files and the link from a document to its binder, since one action may change
 * several of these. Message boxes and dialogs are replaced: answers are queued before the call,
 * and the questions are read back from asked.
 */
#include "binders/working_documents.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "binders/binder_fixture.h"
#include "binders/binder_list.h"
#include "binders/binder_records.h"
#include "document/app_state.h"
#include "document/binder_links.h"
#include "document/internet_zone.h"
#include "document/open_document.h"
#include "settings/settings.h"

namespace {

using binder_test::BinderTest;

// Working Documents is created before each test, so it has index 0 and the first binder a test
// adds has index 1.
class MembershipTest : public BinderTest {
 protected:
  void SetUp() override {
    BinderTest::SetUp();
    EnsureWorkingDocumentsBinder();
  }
  // Looked up at each call and not kept, so it stays right after the library grows.
  Binder& Working() { return g_binderLibrary[0]; }
  int AddUserBinder(const std::string& content) {
    // The number is the library's size before loading. With only Working Documents present the
    // file is user1.lst, which tests read back by that name, and the binder is shown as 'user1'.
    const std::wstring path = File(L"user" + std::to_wstring(g_binderLibrary.size()) + L".lst");
    WriteText(path, content);
    return LoadBinder(path.c_str());
  }
};

// In mode 0 a file moves to the front, in mode 1 a listed file keeps its place, and mode 2 leaves
// the list alone.
TEST_F(MembershipTest, WorkingDocumentsKeepsTheMostRecentFirstInThreeModes) {
  AddToWorkingDocuments(L"C:\\a.pdf", 0);
  AddToWorkingDocuments(L"C:\\b.pdf", 0);
  AddToWorkingDocuments(L"C:\\A.PDF", 0);
  // The list went from a to b, a and then to A.PDF, b: paths match without regard to case, and the
  // entry takes the latest spelling.
  EXPECT_EQ(Working().files, (std::vector<std::wstring>{L"C:\\A.PDF", L"C:\\b.pdf"}));
  // A Working Documents row keeps its place, taking the text passed in.
  AddToWorkingDocuments(L"c:\\B.pdf", 1);
  EXPECT_EQ(Working().files, (std::vector<std::wstring>{L"C:\\A.PDF", L"c:\\B.pdf"}));
  AddToWorkingDocuments(L"C:\\c.pdf", 2);
  AddToWorkingDocuments(L"", 0);
  EXPECT_EQ(Working().files.size(), 2u);
  // The list file is current without a separate save, because adding writes it.
  EXPECT_EQ(ReadText(WorkingListPath()), "# collapsed=0\r\n# bold=1\r\nC:\\A.PDF\r\nc:\\B.pdf\r\n");
}

TEST_F(MembershipTest, AtAThousandEntriesNewFilesAreNotListedButOldOnesMove) {
  // The entries are pushed straight into the list, which reaches the limit without a thousand
  // writes of the list file.
  for (int i = 0; i < kMaxBinderFiles; ++i)
    Working().files.push_back(L"C:\\f" + std::to_wstring(i) + L".pdf");
  AddToWorkingDocuments(L"C:\\new.pdf", 0);
  EXPECT_EQ(Working().files.size(), 1000u);
  EXPECT_EQ(FindBinderFile(Working(), L"C:\\new.pdf"), -1);
  // f500 is listed already, so moving it needs no free place and the count stays at 1000.
  AddToWorkingDocuments(L"C:\\f500.pdf", 0);
  EXPECT_EQ(Working().files.front(), L"C:\\f500.pdf");
  EXPECT_EQ(Working().files.size(), 1000u);
  // Mode 1 differs at the limit: this path is not listed yet, but it still goes to the front.
  AddToWorkingDocuments(L"C:\\row.pdf", 1);
  EXPECT_EQ(Working().files.front(), L"C:\\row.pdf");
  EXPECT_TRUE(asked.empty());
}

TEST_F(MembershipTest, AddingCountsDuplicatesAndTheLimit) {
  const int binder = AddUserBinder("C:\\Docs\\One.pdf\n");
  // Of the five paths only two.pdf and three.pdf count. The first and the last differ from listed
  // ones in case alone, and the empty one is skipped.
  EXPECT_EQ(AddFilesToBinder(binder, {L"c:\\docs\\one.PDF", L"C:\\two.pdf", L"", L"C:\\three.pdf",
                                      L"C:\\TWO.pdf"}),
            2);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(ReadText(File(L"user1.lst")),
            "# collapsed=0\r\n# bold=0\r\nC:\\Docs\\One.pdf\r\nC:\\two.pdf\r\nC:\\three.pdf\r\n");
  Binder& record = g_binderLibrary[static_cast<size_t>(binder)];
  // Filling up to 998 leaves two places under the limit of 1000, so of the five paths that follow
  // two are added and three are reported.
  while (record.files.size() < 998)
    record.files.push_back(L"C:\\x" + std::to_wstring(record.files.size()));
  EXPECT_EQ(AddFilesToBinder(binder, {L"C:\\p1", L"C:\\p2", L"C:\\p3", L"C:\\p4", L"C:\\p5"}), 2);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, L"Binder File Limit");
  EXPECT_EQ(asked[0].text,
            L"Added 2 file(s). 3 not added because the binder is at its limit of 1000 "
            L"files.\n\nSplit larger collections across multiple binders.");
  // An index outside the library adds nothing and returns 0.
  EXPECT_EQ(AddFilesToBinder(99, {L"C:\\a"}), 0);
}

TEST_F(MembershipTest, TheAddDialogGatesEachFile) {
  const int binder = AddUserBinder("");
  const std::wstring marked = WritePdf(L"marked.pdf", 1);
  const std::wstring plain = WritePdf(L"plain.pdf", 1);
  // Windows keeps the mark of a download in this alternate stream of the file, and zone 3 is the
  // Internet. Only the marked file should reach the gate.
  WriteText(marked + L":Zone.Identifier", "[ZoneTransfer]\r\nZoneId=3\r\n");
  int gated = 0;
  SetInternetGateDialogForTesting(
      [&](HWND, const wchar_t*, const std::wstring&, const std::wstring&) {
        ++gated;
        // 0 refuses the file. The refusal concerns that file alone, and the rest of the selection
        // is still added.
        return 0;
      });
  dialogPaths = {marked, plain};
  RunAddPdfsToBinderDialog(binder);
  // Deleting by the stream's name removes the mark and leaves the file itself.
  DeleteFileW((marked + L":Zone.Identifier").c_str());
  EXPECT_EQ(dialogTitles, std::vector<std::wstring>{L"Add PDFs to Binder"});
  EXPECT_EQ(gated, 1);
  EXPECT_EQ(g_binderLibrary[static_cast<size_t>(binder)].files, std::vector<std::wstring>{plain});
}

TEST_F(MembershipTest, RemovingAskedThroughTheSeam) {
  // The first entry carries a page after a tab. It belongs to the entry, so the question does not
  // show it and it leaves the list with its file.
  const int binder = AddUserBinder("C:\\a.pdf\tpage=2\nC:\\b.pdf\n");
  answers = {IDNO};
  EXPECT_FALSE(RemoveFileFromBinder(binder, 0, true));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, L"Remove from Binder");
  EXPECT_EQ(asked[0].text,
            L"Remove this file from binder 'user1'?\n\n    a.pdf\n\nThe file itself will not be "
            L"deleted from disk.");
  answers = {IDYES};
  EXPECT_TRUE(RemoveFileFromBinder(binder, 0, true));
  EXPECT_EQ(ReadText(File(L"user1.lst")), "# collapsed=0\r\n# bold=0\r\nC:\\b.pdf\r\n");
  // With false as the last argument nothing is asked, so the number of questions stays at 2.
  EXPECT_TRUE(RemoveFileFromBinder(binder, 0, false));
  EXPECT_EQ(asked.size(), 2u);
  // Working Documents entries go to the recent files as they leave.
  AddToWorkingDocuments(L"C:\\w1.pdf", 0);
  AddToWorkingDocuments(L"C:\\w2.pdf", 0);
  AddToWorkingDocuments(L"C:\\w3.pdf", 0);
  // The latest file stands first, so the list is w3, w2, w1 and index 2 is w1.
  EXPECT_TRUE(EraseBinderEntry(0, 2));
  EXPECT_EQ(g_settings.recentFiles, std::vector<std::wstring>{L"C:\\w1.pdf"});
  answers = {IDNO};
  RemoveAllDocumentsFromBinder(0);
  EXPECT_EQ(asked.back().text, L"Remove all 2 documents from 'Working Documents'?");
  EXPECT_EQ(Working().files.size(), 2u);
  answers = {IDYES};
  RemoveAllDocumentsFromBinder(0);
  EXPECT_TRUE(Working().files.empty());
  EXPECT_EQ(g_settings.recentFiles.size(), 3u);
}

TEST_F(MembershipTest, RemovingAModifiedOpenDocumentNeverDropsItsEdits) {
  const std::wstring path = WritePdf(L"edited.pdf", 2);
  const int binder = AddUserBinder("");
  AddFilesToBinder(binder, {path});
  // Opening registers nothing here, so the link to the binder is the one set by hand just below.
  ASSERT_TRUE(OpenDocumentInPane(path.c_str(), 0, kRegisterNothing, false, nullptr));
  RememberDocumentBinder(path.c_str(),
                         g_binderLibrary[static_cast<size_t>(binder)].listPath.c_str());
  g_app.modified = true;
  // Cancel keeps both the member and the open document.
  answers = {IDYES, IDCANCEL};
  EXPECT_FALSE(RemoveFileFromBinder(binder, 0, true));
  EXPECT_EQ(asked.back().caption, L"Remove from Binder");
  EXPECT_NE(asked.back().text.find(L"'edited.pdf' is open and has unsaved changes."),
            std::wstring::npos);
  EXPECT_NE(g_app.document, nullptr);
  EXPECT_EQ(g_binderLibrary[static_cast<size_t>(binder)].files.size(), 1u);
  // No removes the member and keeps the document open, still modified.
  answers = {IDYES, IDNO};
  EXPECT_TRUE(RemoveFileFromBinder(binder, 0, true));
  EXPECT_NE(g_app.document, nullptr);
  EXPECT_TRUE(g_app.modified);
  // The document stays open, but its link must go, or it would still point to a binder that no
  // longer lists it.
  EXPECT_TRUE(LookupDocumentBinder(path.c_str()).empty());
  EXPECT_TRUE(g_binderLibrary[static_cast<size_t>(binder)].files.empty());
  // Unmodified, it is closed without a further question.
  AddFilesToBinder(binder, {path});
  RememberDocumentBinder(path.c_str(),
                         g_binderLibrary[static_cast<size_t>(binder)].listPath.c_str());
  g_app.modified = false;
  const size_t before = asked.size();
  EXPECT_TRUE(RemoveFileFromBinder(binder, 0, false));
  EXPECT_EQ(asked.size(), before);
  EXPECT_EQ(g_app.document, nullptr);
}

TEST_F(MembershipTest, OpeningRegistersInWorkingDocumentsAndLinksTheBinder) {
  const std::wstring a = WritePdf(L"a.pdf", 1);
  const std::wstring b = WritePdf(L"b.pdf", 1);
  // b starts among the recent files to show that a file leaves them once Working Documents lists
  // it.
  g_settings.recentFiles = {b};
  ASSERT_TRUE(OpenDocumentInPane(a.c_str(), 0, kRegisterOrdinary, false, nullptr));
  ASSERT_TRUE(OpenDocumentInPane(b.c_str(), 0, kRegisterOrdinary, false, nullptr));
  ASSERT_TRUE(OpenDocumentInPane(a.c_str(), 0, kRegisterOrdinary, false, nullptr));
  EXPECT_EQ(Working().files, (std::vector<std::wstring>{a, b}));
  EXPECT_TRUE(g_settings.recentFiles.empty());
  EXPECT_EQ(LookupDocumentBinder(a.c_str()), WorkingListPath());
  // b is still listed but no longer open, and its link went when a replaced it.
  EXPECT_TRUE(LookupDocumentBinder(b.c_str()).empty());
}

TEST_F(MembershipTest, FurtherFilesOfADropOrAMultipleOpenAreListedNotOpened) {
  const std::wstring first = WritePdf(L"first.pdf", 1);
  const std::wstring marked = WritePdf(L"marked.pdf", 1);
  WriteText(marked + L":Zone.Identifier", "ZoneId=3");
  SetInternetGateDialogForTesting(
      [](HWND, const wchar_t*, const std::wstring&, const std::wstring&) { return 0; });
  g_settings.recentFiles = {File(L"two.pdf"), File(L"keep.pdf")};
  // Each file goes to the front in turn, so the last one dropped ends up first. The marked one is
  // refused, and the others need not exist, because they are listed without being opened.
  AddFurtherDroppedFiles({File(L"two.pdf"), marked, File(L"three.pdf"), File(L"four.pdf")});
  EXPECT_EQ(Working().files,
            (std::vector<std::wstring>{File(L"four.pdf"), File(L"three.pdf"), File(L"two.pdf")}));
  EXPECT_EQ(g_settings.recentFiles, std::vector<std::wstring>{File(L"keep.pdf")});
  Working().files.clear();
  dialogPaths = {first, marked, File(L"other.pdf")};
  OpenFilesWithDialog(0);
  DeleteFileW((marked + L":Zone.Identifier").c_str());
  EXPECT_STREQ(g_app.path, first.c_str());
  // The first file is registered by being opened; other.pdf is listed after that and so stands
  // before it.
  EXPECT_EQ(Working().files, (std::vector<std::wstring>{File(L"other.pdf"), first}));
}

TEST_F(MembershipTest, TheGateExemptsUserBindersButNotWorkingDocuments) {
  const std::wstring marked = WritePdf(L"marked.pdf", 1);
  WriteText(marked + L":Zone.Identifier", "ZoneId=3");
  int gated = 0;
  SetInternetGateDialogForTesting(
      [&](HWND, const wchar_t*, const std::wstring&, const std::wstring&) {
        ++gated;
        return 1;
      });
  ASSERT_TRUE(OpenDocumentInPane(marked.c_str(), 0, kRegisterOrdinary, false, nullptr));
  EXPECT_EQ(gated, 1);
  // A restart: Working Documents still lists it, the gate asks again.
  GetSessionTrustedFiles().clear();
  ASSERT_EQ(FindBinderFile(Working(), marked.c_str()), 0);
  ASSERT_TRUE(OpenDocumentInPane(marked.c_str(), 0, kRegisterOrdinary, false, nullptr));
  EXPECT_EQ(gated, 2);
  // Cleared again, so that only membership in the user binder can explain why the count stays at
  // 2.
  GetSessionTrustedFiles().clear();
  AddUserBinder("");
  AddFilesToBinder(1, {marked});
  ASSERT_TRUE(OpenDocumentInPane(marked.c_str(), 0, kRegisterOrdinary, false, nullptr));
  EXPECT_EQ(gated, 2);
  DeleteFileW((marked + L":Zone.Identifier").c_str());
}

}  // namespace
