// Adding, renaming, closing and deleting binders without a window: what
// reaches the disk, the settings file and the document links, and what the
// user is asked.
#include "binders/binder_management.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "binders/binder_fixture.h"
#include "binders/binder_list.h"
#include "binders/binder_records.h"
#include "binders/shelf_access.h"
#include "document/app_state.h"
#include "document/binder_links.h"

namespace {

using binder_test::BinderTest;

// A shelf that holds changes for the paths in g_shelved and answers the
// save list with g_listAnswer.
std::vector<std::wstring> g_shelved;
// The rows of the latest save list. Each new list replaces them, so a check must come before the
// next call that may ask.
std::vector<UnsavedFileRow> g_listedRows;
// True stands for going on, false for cancel.
bool g_listAnswer = true;
// The paths in the order in which they were saved.
std::vector<std::wstring> g_saved;
std::vector<std::wstring> g_discarded;

// Saving or discarding does not take a path out of g_shelved, so it counts as changed until the
// test itself alters the list.
bool FakeHasShelved(const wchar_t* path) {
  for (const std::wstring& shelved : g_shelved)
    if (PathsEqualIgnoreCase(shelved.c_str(), path)) return true;
  return false;
}
bool FakeSave(int binder, int file) {
  // The indices are turned into a path at the time of the call. The binder must therefore still be
  // in the library when its entries are saved; after its removal the index would be out of range
  // or mean another binder.
  g_saved.push_back(g_binderLibrary[static_cast<size_t>(binder)].files[static_cast<size_t>(file)]);
  return true;
}
void FakeDiscard(const wchar_t* path) { g_discarded.push_back(path); }
bool FakeList(std::vector<UnsavedFileRow>& rows, const wchar_t*) {
  // Keeps a copy and leaves rows as they came, so the ticks set by the caller decide what is
  // saved.
  g_listedRows = rows;
  return g_listAnswer;
}

// Working Documents is created for each test here, so user binders start at library index 1, while
// the settings list them from Path0.
class BinderManagementTest : public BinderTest {
 protected:
  void SetUp() override {
    BinderTest::SetUp();
    EnsureWorkingDocumentsBinder();
    // The fake shelf's data lives outside the test object and survives it, so each test starts by
    // clearing it.
    g_shelved.clear();
    g_listedRows.clear();
    g_listAnswer = true;
    g_saved.clear();
    g_discarded.clear();
  }
  void TearDown() override {
    // Takes the fakes out again, or tests that run later in the process would still call them.
    SetShelfAccess(ShelfAccess());
    BinderTest::TearDown();
  }
  // Not part of SetUp: a test calls this only when shelved changes matter to it.
  void InstallFakeShelf() {
    ShelfAccess access;
    access.hasShelvedChanges = FakeHasShelved;
    access.saveBinderEntryChanges = FakeSave;
    access.discardShelfEntryForPath = FakeDiscard;
    access.runExitSaveDialog = FakeList;
    SetShelfAccess(access);
  }
  // Writes name.lst listing files and loads it.
  int MakeBinder(const std::wstring& name, const std::string& content = "") {
    const std::wstring path = File(name + L".lst");
    WriteText(path, content);
    return LoadBinder(path.c_str());
  }
  std::vector<std::wstring> AskedTexts() const {
    std::vector<std::wstring> texts;
    for (const auto& box : asked) texts.push_back(box.text);
    return texts;
  }
};

TEST_F(BinderManagementTest, AddExistingRefusesAFileThatIsNoBinderAndLeavesItIntact) {
  const std::wstring pdf = WritePdf(L"paper.pdf", 2);
  const std::vector<unsigned char> before = ReadBytes(pdf);
  const std::wstring first = File(L"first.lst");
  const std::wstring third = File(L"third.lst");
  WriteText(first, "C:\\a.pdf\n");
  WriteText(third, "C:\\b.pdf\n");
  // The PDF stands in the middle, which shows that one bad file does not stop the rest. However
  // many files fail, the user should get a single message at the end.
  dialogPaths = {first, pdf, third};
  RunAddExistingBinderDialog();
  ASSERT_EQ(g_binderLibrary.size(), 3u);
  EXPECT_EQ(g_binderLibrary[1].listPath, first);
  EXPECT_EQ(g_binderLibrary[2].listPath, third);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, L"One or more binder files could not be opened.");
  EXPECT_EQ(asked[0].caption, L"Add Existing Binder");
  // The bytes are compared because a refused file must not have been rewritten as a list.
  EXPECT_EQ(ReadBytes(pdf), before);
  EXPECT_EQ(dialogTitles, std::vector<std::wstring>{L"Add Existing Binder"});
}

TEST_F(BinderManagementTest, AddNewCreatesAnEmptyBinderFile) {
  savePath = File(L"Fresh.lst");
  RunAddNewBinderDialog();
  ASSERT_EQ(g_binderLibrary.size(), 2u);
  EXPECT_EQ(g_binderLibrary[1].name, L"Fresh");
  EXPECT_TRUE(g_binderLibrary[1].files.empty());
  EXPECT_TRUE(Exists(savePath));
  // The new binder has library index 1 but settings index 0, as Working Documents is not listed
  // there.
  EXPECT_EQ(ReadKey(L"Binders", L"Path0"), savePath);
  EXPECT_TRUE(asked.empty());
}

TEST_F(BinderManagementTest, AddNewNeverEmptiesALoadedBinderOrAnotherFile) {
  const int loaded = MakeBinder(L"Live", "C:\\kept.pdf\n");
  ASSERT_EQ(loaded, 1);
  const std::vector<unsigned char> live = ReadBytes(g_binderLibrary[1].listPath);
  // The user picks the file of a binder that is already loaded. Creating an empty file there would
  // wipe its entries, so both the bytes on disk and the record are checked.
  savePath = g_binderLibrary[1].listPath;
  RunAddNewBinderDialog();
  EXPECT_EQ(ReadBytes(savePath), live);
  ASSERT_EQ(g_binderLibrary[1].files.size(), 1u);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].text.find(savePath), std::wstring::npos);

  // A file that is not a .lst is not emptied either.
  const std::wstring notes = File(L"notes.txt");
  WriteText(notes, "keep me");
  savePath = notes;
  RunAddNewBinderDialog();
  EXPECT_EQ(ReadText(notes), "keep me");
  // The first part of the test has already left one box, so only the last one belongs to this
  // attempt.
  EXPECT_EQ(asked.back().text, L"Could not create the binder file.");
  EXPECT_EQ(g_binderLibrary.size(), 2u);
}

TEST_F(BinderManagementTest, AddNewChecksTheLimitBeforeAnythingIsCreated) {
  for (int i = 0; i < kMaxUserBinders; ++i) ASSERT_GE(MakeBinder(L"b" + std::to_wstring(i)), 0);
  const std::wstring existing = File(L"existing.lst");
  WriteText(existing, "C:\\x.pdf\n");
  savePath = existing;
  RunAddNewBinderDialog();
  // No title was recorded, so the save dialog did not open. The limit must come first, because a
  // chosen file could otherwise be emptied for a binder that is then refused.
  EXPECT_TRUE(saveTitles.empty());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, L"Binder Limit");
  EXPECT_EQ(ReadText(existing), "C:\\x.pdf\n");
  // Working Documents is not counted: the library has 51 records here and 50 of them are user
  // binders.
  EXPECT_EQ(CountUserBinders(), kMaxUserBinders);
}

TEST_F(BinderManagementTest, RenameMovesTheFileAndTheLinksOfOpenDocuments) {
  const int binder = MakeBinder(L"Old", "C:\\doc.pdf\n");
  const std::wstring oldPath = g_binderLibrary[1].listPath;
  // No document is open, so the link is planted by hand.
  RememberDocumentBinder(L"C:\\doc.pdf", oldPath.c_str());
  // The own name with spaces and tabs around it changes nothing.
  EXPECT_FALSE(ApplyBinderLabelEdit(binder, L" \tOld\t "));
  EXPECT_TRUE(asked.empty());
  // Spaces at the ends are dropped while the one inside stays, so the file becomes New name.lst.
  ASSERT_TRUE(ApplyBinderLabelEdit(binder, L"  New name "));
  const std::wstring newPath = File(L"New name.lst");
  EXPECT_EQ(g_binderLibrary[1].name, L"New name");
  EXPECT_EQ(g_binderLibrary[1].listPath, newPath);
  EXPECT_FALSE(Exists(oldPath));
  EXPECT_EQ(ReadText(newPath), "C:\\doc.pdf\n");
  // The link holds the path of the list file. If it kept the old path, the document would point to
  // a binder that no longer exists.
  EXPECT_EQ(LookupDocumentBinder(L"C:\\doc.pdf"), newPath);
  EXPECT_EQ(ReadKey(L"Binders", L"Path0"), newPath);
}

TEST_F(BinderManagementTest, RenameRefusesBadNamesAndAnotherBindersFile) {
  const int binder = MakeBinder(L"Mine", "C:\\mine.pdf\n");
  // This file is on disk but not loaded, so the name check has to look in the folder and not only
  // in the library. Moving Mine.lst over it would destroy its entries.
  WriteText(File(L"Theirs.lst"), "C:\\theirs.pdf\n");
  EXPECT_FALSE(ApplyBinderLabelEdit(binder, L"Theirs"));
  EXPECT_FALSE(ApplyBinderLabelEdit(binder, L"a|b"));
  EXPECT_FALSE(ApplyBinderLabelEdit(binder, L"   "));
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].text, L"A binder named 'Theirs' already exists.");
  for (const auto& box : asked) {
    EXPECT_EQ(box.caption, L"Rename Binder");
    // The mask leaves only the icon bits, so the check does not depend on which buttons the box
    // has.
    EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
  }
  EXPECT_EQ(asked[2].text, L"The name cannot be empty.");
  EXPECT_EQ(ReadText(File(L"Mine.lst")), "C:\\mine.pdf\n");
  EXPECT_EQ(ReadText(File(L"Theirs.lst")), "C:\\theirs.pdf\n");
  // Working Documents is never renamed.
  EXPECT_FALSE(ApplyBinderLabelEdit(0, L"Other"));
}

TEST_F(BinderManagementTest, DeleteNamesTheFileItDeletes) {
  const int binder = MakeBinder(L"Gone");
  const std::wstring path = g_binderLibrary[1].listPath;
  // The first attempt is cancelled, which must leave the binder in the library as well; its index
  // is used again below.
  answers = {IDCANCEL};
  EXPECT_FALSE(DeleteBinder(binder));
  EXPECT_TRUE(Exists(path));
  answers = {IDOK};
  EXPECT_TRUE(DeleteBinder(binder));
  EXPECT_FALSE(Exists(path));
  EXPECT_EQ(g_binderLibrary.size(), 1u);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].caption, L"Confirm Delete");
  EXPECT_EQ(asked[1].text,
            L"Permanently delete the binder file?\n\n    " + path + L"\n\nThis cannot be undone.");
  // The second button is the default, so pressing Enter cancels and does not delete the file.
  EXPECT_EQ(asked[1].type, static_cast<UINT>(MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2));
  EXPECT_EQ(ReadKey(L"Binders", L"Count"), L"0");
}

TEST_F(BinderManagementTest, ClosingOffersShelvedChangesThatNoOtherBinderKeeps) {
  InstallFakeShelf();
  const int binder = MakeBinder(L"Work", "C:\\only.pdf\nC:\\shared.pdf\nC:\\clean.pdf\n");
  // Of the three entries, clean.pdf has no shelved changes and shared.pdf stays reachable through
  // Working Documents. That leaves only.pdf as the single row to offer.
  g_binderLibrary[0].files = {L"C:\\shared.pdf"};
  g_shelved = {L"C:\\only.pdf", L"C:\\shared.pdf"};
  // Cancel keeps the binder and every shelved change.
  g_listAnswer = false;
  EXPECT_FALSE(CloseBinder(binder));
  ASSERT_EQ(g_listedRows.size(), 1u);
  EXPECT_EQ(g_listedRows[0].path, L"C:\\only.pdf");
  EXPECT_EQ(g_listedRows[0].label, L"only.pdf  -  Work");
  EXPECT_EQ(g_binderLibrary.size(), 2u);
  EXPECT_TRUE(g_discarded.empty());
  // Going on saves the ticked row, then closes; the file stays.
  g_listAnswer = true;
  EXPECT_TRUE(CloseBinder(binder));
  EXPECT_EQ(g_saved, std::vector<std::wstring>{L"C:\\only.pdf"});
  // The shelf entry is dropped once its changes are saved. After the cancelled attempt above,
  // nothing may have been discarded.
  EXPECT_EQ(g_discarded, std::vector<std::wstring>{L"C:\\only.pdf"});
  EXPECT_EQ(g_binderLibrary.size(), 1u);
  // Closing takes the binder out of the library and the settings but keeps its file, unlike
  // deleting.
  EXPECT_TRUE(Exists(File(L"Work.lst")));
}

TEST_F(BinderManagementTest, DeleteAndCloseAllOfferTheListToo) {
  InstallFakeShelf();
  MakeBinder(L"One", "C:\\a.pdf\n");
  MakeBinder(L"Two", "C:\\a.pdf\nC:\\b.pdf\n");
  g_shelved = {L"C:\\a.pdf", L"C:\\b.pdf"};
  g_listAnswer = false;
  // The confirmation is accepted but the save list is cancelled. One refusal is enough to stop the
  // deletion, so the file must not be removed before both have been answered.
  answers = {IDOK};
  EXPECT_FALSE(DeleteBinder(2));
  EXPECT_TRUE(Exists(File(L"Two.lst")));
  // a.pdf stays in binder One: only b.pdf is offered.
  ASSERT_EQ(g_listedRows.size(), 1u);
  EXPECT_EQ(g_listedRows[0].path, L"C:\\b.pdf");
  // Closing every user binder offers each path once.
  EXPECT_FALSE(CloseAllCustomBinders());
  // Now both binders would go, so none is left to keep a.pdf and it has to be offered too. It is
  // listed in One and in Two but appears once, which gives two rows and not three.
  ASSERT_EQ(g_listedRows.size(), 2u);
  EXPECT_EQ(g_binderLibrary.size(), 3u);
  g_listAnswer = true;
  EXPECT_TRUE(CloseAllCustomBinders());
  EXPECT_EQ(g_binderLibrary.size(), 1u);
  EXPECT_EQ(ReadKey(L"Binders", L"Count"), L"0");
}

TEST_F(BinderManagementTest, RefreshOffersTheListForBindersItWouldDrop) {
  InstallFakeShelf();
  MakeBinder(L"Kept", "C:\\k.pdf\n");
  MakeBinder(L"Dropped", "C:\\d.pdf\n");
  // Both paths have changes, but Kept stays in the list, so only the path from Dropped is at risk.
  g_shelved = {L"C:\\d.pdf", L"C:\\k.pdf"};
  // The settings file no longer lists Dropped.
  WriteKey(L"Binders", L"Count", L"1");
  g_listAnswer = false;
  // Cancelling must stop the refresh before it changes the library, which still holds Working
  // Documents and both user binders.
  RefreshBinderList();
  ASSERT_EQ(g_listedRows.size(), 1u);
  EXPECT_EQ(g_listedRows[0].path, L"C:\\d.pdf");
  EXPECT_EQ(g_binderLibrary.size(), 3u);
  g_listAnswer = true;
  // The settings still say 1, so the second refresh reaches the same decision and this time
  // carries it out.
  RefreshBinderList();
  ASSERT_EQ(g_binderLibrary.size(), 2u);
  EXPECT_EQ(g_binderLibrary[1].name, L"Kept");
}

TEST_F(BinderManagementTest, AViewerWritesNothing) {
  // The binder is made before the flag is set, since a viewer could not have put it into the
  // settings file.
  const int binder = MakeBinder(L"Shown", "C:\\s.pdf\n");
  const std::wstring list = g_binderLibrary[1].listPath;
  const std::vector<unsigned char> listBytes = ReadBytes(list);
  const std::vector<unsigned char> iniBytes = ReadBytes(IniPath());
  g_readOnlyViewer = true;
  EXPECT_FALSE(ApplyBinderLabelEdit(binder, L"Other"));
  EXPECT_FALSE(RenameBinder(binder, L"Other"));
  // An accepting answer is ready, so if a confirmation did appear the deletion would go ahead and
  // the checks below would fail.
  answers = {IDOK};
  EXPECT_FALSE(DeleteBinder(binder));
  // Closing is refused as well, although it leaves the binder's file alone, because it would
  // rewrite the list in the settings.
  EXPECT_FALSE(CloseBinder(binder));
  EXPECT_FALSE(CloseAllCustomBinders());
  savePath = File(L"New.lst");
  RunAddNewBinderDialog();
  // Both dialogs have a choice waiting, so it is the viewer flag that stops them and not a
  // cancelled dialog. The empty title lists show that neither was opened.
  dialogPaths = {list};
  RunAddExistingBinderDialog();
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(saveTitles.empty());
  EXPECT_TRUE(dialogTitles.empty());
  EXPECT_FALSE(Exists(savePath));
  EXPECT_EQ(ReadBytes(list), listBytes);
  // Comparing the settings file as a whole also catches a write that would leave Count and the
  // paths the same.
  EXPECT_EQ(ReadBytes(IniPath()), iniBytes);
  EXPECT_EQ(g_binderLibrary.size(), 2u);
}

}  // namespace
