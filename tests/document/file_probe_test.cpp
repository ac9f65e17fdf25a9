/*
 * Tests the existence probe with an attribute query that blocks until an event is set. Network
 * paths are asked on a worker thread with a time limit, so a test can force a time-out, then
 * release the workers and count those still alive.
 */
#include "document/file_probe.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "support/engine_env.h"

namespace {

HANDLE g_release = nullptr;  // the slow share answers once this is set
volatile LONG g_asked = 0;

DWORD SlowShare(const wchar_t* path) {
  InterlockedIncrement(&g_asked);
  WaitForSingleObject(g_release, INFINITE);
  if (std::wstring(path).find(L"missing") != std::wstring::npos) {
    // As with GetFileAttributesW, the reason travels in the thread's last error: not found becomes
    // kProbeMissing, access denied kProbeNoAnswer.
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  if (std::wstring(path).find(L"denied") != std::wstring::npos) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_FILE_ATTRIBUTES;
  }
  return FILE_ATTRIBUTE_NORMAL;
}

class FileProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Manual reset, so one SetEvent frees all waiting workers and later ones pass straight
    // through.
    g_release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetFileAttributesQueryForTesting(SlowShare);
    KeepFileProbeThreadsForTesting(true);
  }
  void TearDown() override {
    // Must precede the join, which would otherwise wait forever. The event is closed after it,
    // when no worker waits on it.
    SetEvent(g_release);
    // The abandoned workers end once the share answers.
    JoinFileProbeThreadsForTesting();
    KeepFileProbeThreadsForTesting(false);
    EXPECT_EQ(LiveFileProbeCount(), 0);
    SetFileAttributesQueryForTesting(nullptr);
    CloseHandle(g_release);
  }
};

TEST_F(FileProbeTest, NetworkPathsOfEveryFormTakeTheThreadAndTimeOut) {
  for (const wchar_t* path :
       {L"\\\\nas\\docs\\a.pdf", L"//nas/docs/a.pdf", L"\\\\?\\UNC\\nas\\docs\\a.pdf"}) {
    EXPECT_TRUE(IsNetworkPath(path));
    EXPECT_EQ(ProbeFileExists(path, 20), kProbeNoAnswer);
  }
  EXPECT_GE(LiveFileProbeCount(), 1);
  EXPECT_FALSE(IsNetworkPath(L"C:\\a.pdf"));
  EXPECT_FALSE(IsNetworkPath(L"a.pdf"));
  EXPECT_FALSE(IsNetworkPath(L"\\"));
}

TEST_F(FileProbeTest, ManyAbandonedProbesFreeThemselves) {
  for (int i = 0; i < 40; ++i) EXPECT_EQ(ProbeFileExists(L"\\\\nas\\a.pdf", 1), kProbeNoAnswer);
  EXPECT_GT(LiveFileProbeCount(), 0);
  SetEvent(g_release);
  JoinFileProbeThreadsForTesting();
  EXPECT_EQ(LiveFileProbeCount(), 0);
}

TEST_F(FileProbeTest, AnAnswerInTimeIsClassified) {
  SetEvent(g_release);
  // The long limit keeps a slow machine from turning an answer into a time-out.
  EXPECT_EQ(ProbeFileExists(L"\\\\nas\\a.pdf", 60000), kProbeExists);
  EXPECT_EQ(ProbeFileExists(L"\\\\nas\\missing.pdf", 60000), kProbeMissing);
  EXPECT_EQ(ProbeFileExists(L"\\\\nas\\denied.pdf", 60000), kProbeNoAnswer);
}

TEST(FileProbeLocal, LocalPathsAreAskedDirectly) {
  brimvale_test::TempFolder folder;
  // A limit of 0 still yields an answer, so local paths are not timed.
  EXPECT_EQ(ProbeFileExists(folder.path().c_str(), 0), kProbeExists);
  EXPECT_EQ(ProbeFileExists(folder.File(L"missing.pdf").c_str(), 0), kProbeMissing);
  EXPECT_EQ(ProbeFileExists(L"", 0), kProbeMissing);
}

}  // namespace
