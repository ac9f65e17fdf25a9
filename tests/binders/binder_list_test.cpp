/*
 * Checks how the binder library and the Binders section of the settings file follow each other.
 * The section holds a Count and numbered paths: startup and reload read them into g_binderLibrary,
 * and changes to the library are written back. Working Documents sits at index 0 once it exists
 * and is not counted there. Tests prepare binder files and settings keys, call one operation, and
 * compare the library with the keys left behind. Binders that exist but cannot be read at the
 * moment must keep their place in the list, and a server that sleeps is imitated by a blocking
 * attribute query.
 */
#include "binders/binder_list.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "binders/binder_file.h"
#include "binders/binder_fixture.h"
#include "binders/binder_management.h"
#include "binders/binder_records.h"
#include "document/app_state.h"
#include "document/file_probe.h"
#include "settings/settings.h"

namespace {

using binder_test::BinderTest;

class BinderListTest : public BinderTest {
 protected:
  // A binder file name<i>.lst with one member; returns its path.
  std::wstring MakeBinder(int i) {
    const std::wstring path = File(L"b" + std::to_wstring(i) + L".lst");
    WriteText(path, "C:\\member" + std::to_string(i) + ".pdf\n");
    return path;
  }
  // count is given apart from paths, so a test can state a number that does not fit the list. Path
  // keys from an earlier call that lie beyond the new ones stay in the file.
  void ListInSettings(const std::vector<std::wstring>& paths, int count) {
    WriteKey(L"Binders", L"Count", std::to_wstring(count));
    for (size_t i = 0; i < paths.size(); ++i)
      WriteKey(L"Binders", (L"Path" + std::to_wstring(i)).c_str(), paths[i]);
  }
};

TEST_F(BinderListTest, TheFiftyFirstBinderIsRefusedButALoadedOneIsFound) {
  // No Working Documents binder exists here, so the user binders take the indexes 0 to 49 and the
  // next file is number fifty-one.
  for (int i = 0; i < kMaxUserBinders; ++i) ASSERT_EQ(LoadBinder(MakeBinder(i).c_str()), i);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(LoadBinder(MakeBinder(50).c_str()), kBinderLimitReached);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, L"Binder Limit");
  EXPECT_EQ(asked[0].type, static_cast<UINT>(MB_ICONINFORMATION | MB_OK));
  EXPECT_NE(asked[0].text.find(L"maximum of 50 binders"), std::wstring::npos);
  // The full library is searched first, without regard to case. A binder that is already there
  // gives its index and no second message.
  EXPECT_EQ(LoadBinder(File(L"B7.LST").c_str()), 7);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(ReadKey(L"Binders", L"Count"), L"50");
}

// notes.txt holds good binder text and is refused for its extension, while binary.lst has the
// right extension and is refused for its bytes.
TEST_F(BinderListTest, OnlyLstFilesThatReadAsBinderTextAreAdopted) {
  WriteText(File(L"notes.txt"), "C:\\a.pdf\n");
  WriteText(File(L"doc.pdf"), "%PDF-1.7\n");
  // The length 11 is the nine characters of the line plus the two bytes after it. Without it the
  // string would end at the zero byte and the file would read as plain text.
  WriteText(File(L"binary.lst"), std::string("C:\\a.pdf\n\x00\x01", 11));
  EXPECT_EQ(LoadBinder(File(L"notes.txt").c_str()), kBinderLoadFailed);
  EXPECT_EQ(LoadBinder(File(L"doc.pdf").c_str()), kBinderLoadFailed);
  EXPECT_EQ(LoadBinder(File(L"binary.lst").c_str()), kBinderLoadFailed);
  EXPECT_EQ(LoadBinder(File(L"missing.lst").c_str()), kBinderLoadFailed);
  EXPECT_EQ(LoadBinder(L""), kBinderLoadFailed);
  EXPECT_TRUE(g_binderLibrary.empty());
}

TEST_F(BinderListTest, StartupLoadClampsCountDropsMissingAndRewritesTheList) {
  std::vector<std::wstring> paths;
  for (int i = 0; i < 60; ++i) paths.push_back(MakeBinder(i));
  // Three entries that must fall out: a missing file, a repeat of the first path, and the Working
  // Documents list itself.
  paths[1] = File(L"gone.lst");
  paths[2] = paths[0];
  paths[3] = WorkingListPath();
  WriteText(WorkingListPath(), "C:\\open.pdf\n");
  // The stated 75 is cut to 50, so paths 50 to 59 are not read either. 50 - 3 = 47 user binders
  // remain, and Working Documents makes 48.
  ListInSettings(paths, 75);
  LoadBinderListAtStartup();
  // 50 read, three of them dropped; Working Documents in front.
  ASSERT_EQ(g_binderLibrary.size(), 48u);
  EXPECT_TRUE(g_binderLibrary[0].isWorkingDocuments);
  EXPECT_EQ(g_binderLibrary[0].name, L"Working Documents");
  EXPECT_TRUE(g_binderLibrary[0].bold);
  EXPECT_EQ(g_binderLibrary[0].files, std::vector<std::wstring>{L"C:\\open.pdf"});
  EXPECT_FALSE(g_binderLibrary[1].bold);
  EXPECT_EQ(g_binderLibrary[1].name, L"b0");
  // b1 to b3 were the dropped entries, so b4 moves up to directly behind b0, in the library and in
  // the rewritten list.
  EXPECT_EQ(g_binderLibrary[2].name, L"b4");
  EXPECT_EQ(ReadKey(L"Binders", L"Count"), L"47");
  EXPECT_EQ(ReadKey(L"Binders", L"Path1"), paths[4]);
}

TEST_F(BinderListTest, NegativeCountLoadsNoneAndRestoreOffKeepsTheList) {
  ListInSettings({MakeBinder(0)}, -4);
  LoadBinderListAtStartup();
  // Only Working Documents is there: a negative count is treated as none.
  ASSERT_EQ(g_binderLibrary.size(), 1u);
  g_binderLibrary.clear();
  ListInSettings({MakeBinder(0)}, 1);
  g_settings.restoreBindersOnLaunch = false;
  g_settings.restoreOpenDocs = false;
  WriteText(WorkingListPath(), "C:\\open.pdf\n");
  LoadBinderListAtStartup();
  ASSERT_EQ(g_binderLibrary.size(), 1u);
  EXPECT_TRUE(g_binderLibrary[0].files.empty());
  EXPECT_FALSE(Exists(WorkingListPath()));
  // No user binder was loaded, yet the count is still 1. Writing the list from this library would
  // have lost the user's binders. The Working Documents list, in contrast, is deleted when its
  // restoring is off.
  EXPECT_EQ(ReadKey(L"Binders", L"Count"), L"1");
}

TEST_F(BinderListTest, SavingFewerBindersBlanksUpToTwentyAndLeavesTheRest) {
  for (int i = 0; i < 25; ++i)
    WriteKey(L"Binders", (L"Path" + std::to_wstring(i)).c_str(), L"old" + std::to_wstring(i));
  for (int i = 0; i < 3; ++i) LoadBinder(MakeBinder(i).c_str());
  EXPECT_EQ(ReadKey(L"Binders", L"Count"), L"3");
  EXPECT_EQ(ReadKey(L"Binders", L"Path2"), File(L"b2.lst"));
  // Saving three binders writes Path0 to Path2 and blanks Path3 to Path19. Keys from Path20 on
  // keep their old text and lie beyond Count.
  EXPECT_EQ(ReadKey(L"Binders", L"Path3"), L"");
  EXPECT_EQ(ReadKey(L"Binders", L"Path19"), L"");
  EXPECT_EQ(ReadKey(L"Binders", L"Path20"), L"old20");
  EXPECT_EQ(ReadKey(L"Binders", L"Path24"), L"old24");
}

TEST_F(BinderListTest, AViewerWritesNoBinderList) {
  g_readOnlyViewer = true;
  LoadBinder(MakeBinder(0).c_str());
  // The binder does load; only the writing to the settings is left out. Working Documents likewise
  // gets no list path, so it has no file to be saved to.
  EXPECT_EQ(g_binderLibrary.size(), 1u);
  EXPECT_EQ(ReadKey(L"Binders", L"Count"), L"<missing>");
  EnsureWorkingDocumentsBinder();
  EXPECT_TRUE(g_binderLibrary[0].listPath.empty());
}

TEST_F(BinderListTest, ReloadTakesADuplicatedPathOnce) {
  const std::wstring a = MakeBinder(0);
  const std::wstring b = MakeBinder(1);
  EnsureWorkingDocumentsBinder();
  g_binderLibrary[0].files.push_back(L"C:\\kept.pdf");
  // The first, third and fourth entries name the same file, one of them in other letter case, so
  // four entries give two binders.
  ListInSettings({a, b, File(L"B0.lst"), a}, 4);
  ReloadBinderList();
  ASSERT_EQ(g_binderLibrary.size(), 3u);
  // The file was added in memory alone, so the reload must have kept the Working Documents record
  // and not read it again.
  EXPECT_EQ(g_binderLibrary[0].files, std::vector<std::wstring>{L"C:\\kept.pdf"});
  EXPECT_EQ(g_binderLibrary[1].name, L"b0");
  EXPECT_EQ(g_binderLibrary[2].name, L"b1");
  EXPECT_EQ(ReadKey(L"Binders", L"Count"), L"2");
}

TEST_F(BinderListTest, ReloadFromADeletedFileDropsTheBinder) {
  LoadBinder(MakeBinder(0).c_str());
  LoadBinder(MakeBinder(1).c_str());
  LoadBinder(MakeBinder(2).c_str());
  WriteText(File(L"b2.lst"), "# bold=1\nC:\\x.pdf\nC:\\y.pdf\n");
  ASSERT_TRUE(ReloadBinderFromFile(2));
  EXPECT_TRUE(g_binderLibrary[2].bold);
  EXPECT_EQ(g_binderLibrary[2].files.size(), 2u);
  ASSERT_TRUE(DeleteFileW(File(L"b1.lst").c_str()));
  // Dropping a binder whose file is gone counts as success. The later binders move down, so b2
  // goes from index 2 to 1, and indexes held by a caller are no longer valid. False is for an
  // index without a binder.
  ASSERT_TRUE(ReloadBinderFromFile(1));
  ASSERT_EQ(g_binderLibrary.size(), 2u);
  EXPECT_EQ(g_binderLibrary[1].name, L"b2");
  EXPECT_EQ(ReadKey(L"Binders", L"Path1"), File(L"b2.lst"));
  EXPECT_FALSE(ReloadBinderFromFile(5));
}

HANDLE g_wake = nullptr;
// Raised from the probe threads, hence the interlocked increment.
volatile LONG g_networkAsks = 0;
// Only paths that begin with a backslash are held; drive paths are answered at once. After the
// wake-up a held path goes on to the real query, on a thread nobody waits for by its result any
// more.
DWORD SleepingServer(const wchar_t* path) {
  if (path[0] == L'\\') {
    InterlockedIncrement(&g_networkAsks);
    WaitForSingleObject(g_wake, INFINITE);
  }
  return GetFileAttributesW(path);
}

// Runs work while every network server sleeps: a probe of a network path
// waits until work has ended, after a time-out of one second.
void WithSleepingServers(const std::function<void()>& work) {
  g_wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetFileAttributesQueryForTesting(SleepingServer);
  KeepFileProbeThreadsForTesting(true);
  g_settings.networkOpenTimeoutSeconds = 1;
  work();
  // Wakes the held probes, which can then be joined. The query is restored and the event closed
  // only after that, as the threads use both until they end.
  SetEvent(g_wake);
  JoinFileProbeThreadsForTesting();
  KeepFileProbeThreadsForTesting(false);
  SetFileAttributesQueryForTesting(nullptr);
  CloseHandle(g_wake);
}

TEST_F(BinderListTest, ABinderOnASleepingShareDoesNotHoldTheStartup) {
  ListInSettings({L"\\\\nas\\binders\\far.lst", MakeBinder(0)}, 2);
  WithSleepingServers(LoadBinderListAtStartup);
  // The share was asked once during the whole load, so the time-out is paid a single time.
  EXPECT_EQ(g_networkAsks, 1);
  ASSERT_EQ(g_binderLibrary.size(), 2u);
  EXPECT_EQ(g_binderLibrary[1].name, L"b0");
  // It stays listed, to be tried again at the next start.
  EXPECT_EQ(ReadKey(L"Binders", L"Count"), L"2");
  // Binders that were not reached are written behind the loaded ones: far.lst was Path0 and is
  // Path1 now. Loading another binder moves it on to Path2.
  EXPECT_EQ(ReadKey(L"Binders", L"Path1"), L"\\\\nas\\binders\\far.lst");
  LoadBinder(MakeBinder(1).c_str());
  EXPECT_EQ(ReadKey(L"Binders", L"Count"), L"3");
  EXPECT_EQ(ReadKey(L"Binders", L"Path2"), L"\\\\nas\\binders\\far.lst");
  // Taken off the list by hand, it is not written back by a refresh.
  ListInSettings({MakeBinder(0), MakeBinder(1)}, 2);
  // The list was rewritten with two entries while Path2 still held far.lst. The reload must forget
  // the remembered path and blank that key, or the removed binder would return.
  ReloadBinderList();
  EXPECT_EQ(ReadKey(L"Binders", L"Count"), L"2");
  EXPECT_EQ(ReadKey(L"Binders", L"Path2"), L"");
}

// Refreshing one binder whose share has gone to sleep leaves the library
// as Refresh Binders does, and keeps the binder in the settings' list.
TEST_F(BinderListTest, RefreshingABinderOnASleepingShareKeepsItListed) {
  const std::wstring remotePath = L"\\\\nas\\binders\\far.lst";
  LoadBinder(MakeBinder(0).c_str());
  Binder remote;
  remote.name = L"far";
  remote.listPath = remotePath;
  // Put into the library by hand, because loading it by path would need the share to answer.
  g_binderLibrary.push_back(remote);
  SaveBinderList();
  ASSERT_EQ(ReadKey(L"Binders", L"Path1"), remotePath);
  WithSleepingServers([] { RefreshBinder(1); });
  ASSERT_EQ(g_binderLibrary.size(), 1u);
  EXPECT_EQ(g_binderLibrary[0].name, L"b0");
  // The library has one binder left but the list counts two: the sleeping one is gone from view
  // and still listed.
  EXPECT_EQ(ReadKey(L"Binders", L"Count"), L"2");
  EXPECT_EQ(ReadKey(L"Binders", L"Path1"), remotePath);
}

TEST_F(BinderListTest, AListedBinderThatDoesNotReadStaysListed) {
  const std::wstring binary = File(L"binary.lst");
  WriteText(binary, std::string("C:\\a.pdf\n\x00\x01", 11));
  ListInSettings({binary, MakeBinder(0)}, 2);
  LoadBinderListAtStartup();
  ASSERT_EQ(g_binderLibrary.size(), 2u);
  EXPECT_EQ(ReadKey(L"Binders", L"Count"), L"2");
  // The file exists but is no binder text, so it is treated like a binder out of reach: left out
  // of the library and listed behind b0.
  EXPECT_EQ(ReadKey(L"Binders", L"Path1"), binary);
  // Read again once it is binder text.
  WriteText(binary, "C:\\a.pdf\n");
  ReloadBinderList();
  // Working Documents, b0 and the file that now reads. The count stays at 2, since the entry
  // changed from unread to loaded and was not added a second time.
  ASSERT_EQ(g_binderLibrary.size(), 3u);
  EXPECT_EQ(ReadKey(L"Binders", L"Count"), L"2");
}

TEST_F(BinderListTest, WorkingDocumentsPathRules) {
  EXPECT_TRUE(IsWorkingDocumentsListPath(WorkingListPath().c_str()));
  EXPECT_FALSE(IsWorkingDocumentsListPath(L""));
  EXPECT_FALSE(IsWorkingDocumentsListPath(nullptr));
  // An empty path means there is no Working Documents list. An empty argument must not match it by
  // being equal, and no such binder is created.
  SetWorkingDocumentsListPathForTesting(L"");
  EXPECT_FALSE(IsWorkingDocumentsListPath(L""));
  EnsureWorkingDocumentsBinder();
  EXPECT_TRUE(g_binderLibrary.empty());
}

}  // namespace
