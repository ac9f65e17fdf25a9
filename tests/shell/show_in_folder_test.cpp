// View in Folder and the user guide, with what they start.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <shlobj.h>

#include <set>
#include <string>
#include <vector>

#include "common/ui_seam.h"
#include "shell/show_in_folder.h"
#include "shell/user_guide.h"
#include "shell/viewer_process.h"
#include "support/engine_env.h"
#include "support/file_bytes.h"
#include "support/ui_recorder.h"

namespace shell_test {
namespace {

// Explorer processes started by this test process. Wine's desktop process
// is another explorer.exe, started by Wine itself: it is left alone.
std::set<DWORD> ExplorerProcesses() {
  std::set<DWORD> ids;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return ids;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    if (_wcsicmp(entry.szExeFile, L"explorer.exe") == 0 &&
        entry.th32ParentProcessID == GetCurrentProcessId())
      ids.insert(entry.th32ProcessID);
  CloseHandle(snapshot);
  return ids;
}

// Ends the explorer processes this process started since before, by their
// ids, waiting at most waitMs for one to appear. Returns how many it ended.
int EndNewExplorers(const std::set<DWORD>& before, DWORD waitMs) {
  int ended = 0;
  const ULONGLONG deadline = GetTickCount64() + waitMs;
  do {
    for (DWORD id : ExplorerProcesses()) {
      if (before.count(id)) continue;
      HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
      if (!process) continue;
      TerminateProcess(process, 0);
      WaitForSingleObject(process, 5000);
      CloseHandle(process);
      ended++;
    }
    if (ended) break;
    Sleep(100);
  } while (GetTickCount64() < deadline);
  return ended;
}

// Under Wine the shell opens the folder's window through its desktop
// process when one runs (the call then fails inside the shell, unexamined)
// and in an explorer.exe of its own otherwise; either way the call returns.
TEST(ShowFileInFolder, ReturnsAfterAskingTheShellForAFile) {
  brimvale_test::TempFolder folder;
  const std::wstring file = folder.File(L"shown.pdf");
  ASSERT_TRUE(brimvale_test::WriteBytes(file, ""));
  const std::set<DWORD> before = ExplorerProcesses();
  EXPECT_TRUE(ShowFileInFolder(file.c_str()));
  EXPECT_TRUE(ShowFileInFolder(file.c_str())) << "COM is balanced: a second call works alike";
  EndNewExplorers(before, 2000);
}

// What the shell was asked through the seam: the path of each item list
// and the other arguments.
struct FolderCallRecord {
  std::wstring path;
  UINT count = 0;
  bool items = false;
  DWORD flags = 0;
};
std::vector<FolderCallRecord> g_folderCalls;
HRESULT RecordFolderCall(PCIDLIST_ABSOLUTE folder, UINT count, PCUITEMID_CHILD_ARRAY items,
                         DWORD flags) {
  wchar_t path[MAX_PATH] = {};
  if (!folder || !SHGetPathFromIDListW(folder, path)) path[0] = L'\0';
  g_folderCalls.push_back({path, count, items != nullptr, flags});
  return S_OK;
}

TEST(ShowFileInFolder, AsksTheShellToOpenTheFilesFolderWithTheFileSelected) {
  brimvale_test::TempFolder folder;
  const std::wstring file = folder.File(L"shown.pdf");
  ASSERT_TRUE(brimvale_test::WriteBytes(file, ""));
  g_folderCalls.clear();
  SetOpenFolderAndSelectForTesting(RecordFolderCall);
  EXPECT_TRUE(ShowFileInFolder(file.c_str()));
  EXPECT_TRUE(ShowFileInFolder(L"C:\\no such folder here\\gone.pdf"));
  EXPECT_TRUE(ShowFileInFolder(L""));
  SetOpenFolderAndSelectForTesting(nullptr);
  // The file's own item list, no child items: the shell opens its folder
  // and selects it. Nothing for a path it cannot parse.
  ASSERT_EQ(g_folderCalls.size(), 1u);
  EXPECT_EQ(_wcsicmp(g_folderCalls[0].path.c_str(), file.c_str()), 0) << g_folderCalls[0].path;
  EXPECT_EQ(g_folderCalls[0].count, 0u);
  EXPECT_FALSE(g_folderCalls[0].items);
  EXPECT_EQ(g_folderCalls[0].flags, 0u);
}

TEST(ShowFileInFolder, AMissingFileDoesNothing) {
  const std::set<DWORD> before = ExplorerProcesses();
  EXPECT_TRUE(ShowFileInFolder(L"C:\\no such folder here\\gone.pdf"));
  EXPECT_TRUE(ShowFileInFolder(L""));
  EXPECT_EQ(EndNewExplorers(before, 0), 0);
}

std::wstring g_viewerPath;
bool RecordViewer(const wchar_t* path) {
  g_viewerPath = path;
  return true;
}
bool FailViewer(const wchar_t*) { return false; }

TEST(OpenUserGuide, OpensTheGuideBesideTheExecutableInAViewer) {
  const std::wstring guide = GetUserGuidePath();
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring folder = exe;
  folder.resize(folder.rfind(L'\\') + 1);
  ASSERT_EQ(guide, folder + L"BrimvaleUserGuide.pdf");
  ASSERT_NE(GetFileAttributesW(guide.c_str()), INVALID_FILE_ATTRIBUTES)
      << "the build writes the guide beside the programs";
  brimvale_test::UiRecorder ui;
  SetViewerLauncherForTesting(RecordViewer);
  g_viewerPath.clear();
  OpenUserGuide(nullptr);
  EXPECT_EQ(g_viewerPath, guide);
  EXPECT_TRUE(ui.messages.empty());

  SetViewerLauncherForTesting(FailViewer);
  OpenUserGuide(nullptr);
  const std::wstring aside = guide + L".aside";
  ASSERT_TRUE(MoveFileW(guide.c_str(), aside.c_str()));
  OpenUserGuide(nullptr);
  MoveFileW(aside.c_str(), guide.c_str());
  SetViewerLauncherForTesting(nullptr);
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].text, L"Could not open the user guide.");
  EXPECT_EQ(ui.messages[1].text, L"The user guide could not be found next to the application.");
  for (const auto& message : ui.messages) {
    EXPECT_EQ(message.caption, L"Brimvale");
    EXPECT_EQ(message.type, static_cast<UINT>(MB_OK));
  }
}

}  // namespace
}  // namespace shell_test
