// The shelf survives a killed program: edits shelved when their document
// was replaced come back at the next start, and a normal exit saves them
// into the file and leaves the shelf empty.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "app/app_process.h"
#include "app/commands.h"
#include "app/exit_save_window.h"
#include "document/document_access.h"
#include "fpdf_edit.h"
#include "fpdfview.h"
#include "support/engine_env.h"

namespace brimvale_test {
namespace {

std::string Utf8(const std::wstring& path) {
  std::string utf8(path.size() * 3 + 1, '\0');
  const int n = WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, utf8.data(),
                                    static_cast<int>(utf8.size()), nullptr, nullptr);
  utf8.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
  return utf8;
}

// The first page's own rotation in the file, -1 when it cannot be read.
int FirstPageRotation(const std::wstring& path) {
  UniqueDocument document(FPDF_LoadDocument(Utf8(path).c_str(), nullptr));
  if (!document) return -1;
  UniquePage page(FPDF_LoadPage(document.get(), 0));
  return page ? FPDFPage_GetRotation(page.get()) : -1;
}

std::vector<std::wstring> FilesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((folder + L"*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(entry.cFileName);
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return names;
}

// Opens edited, rotates its first page, lets a second launch replace it
// with other (which shelves the edit without a question) and kills the
// program.
void EditShelveAndKill(const std::wstring& edited, const std::wstring& other) {
  AppProcess app;
  ASSERT_TRUE(app.Start(L"\"" + edited + L"\""));
  HWND frame = app.WaitForFrame();
  ASSERT_TRUE(frame);
  ASSERT_TRUE(WaitFor([&] { return WindowTitle(frame) == L"Brimvale - edited.pdf"; }));
  PostMessageW(frame, WM_COMMAND, IDM_EDIT_ROTATE_PAGE, 0);
  AppProcess second;
  ASSERT_TRUE(second.Start(L"\"" + other + L"\""));
  EXPECT_EQ(second.WaitForExit(), 0);
  ASSERT_TRUE(WaitFor([&] { return WindowTitle(frame) == L"Brimvale - other.pdf"; }));
  ASSERT_TRUE(TerminateProcess(app.process(), 1));
  ASSERT_EQ(WaitForSingleObject(app.process(), 20000), WAIT_OBJECT_0);
}

// A fresh data folder and two files; edited's edit is on the shelf and the
// program that shelved it was killed.
struct KilledWithShelvedEdit {
  ScopedFreshDataFolder dataFolder;
  TempFolder folder;
  std::wstring shelf;
  std::wstring edited = folder.File(L"edited.pdf");
  std::wstring other = folder.File(L"other.pdf");

  void Make() {
    wchar_t data[MAX_PATH];
    ASSERT_TRUE(SUCCEEDED(GetAppDataFolder(data, MAX_PATH)));
    shelf = std::wstring(data) + L"Shelve\\";
    ASSERT_TRUE(SaveDocumentToFile(CreateBlankDocument(2).get(), edited));
    ASSERT_TRUE(SaveDocumentToFile(CreateBlankDocument(1).get(), other));
    ASSERT_NO_FATAL_FAILURE(EditShelveAndKill(edited, other));
  }
};

TEST(ShelfAcrossAKill, ShelvedEditsComeBackAndANormalExitSavesThem) {
  KilledWithShelvedEdit scene;
  ASSERT_NO_FATAL_FAILURE(scene.Make());
  const std::wstring& shelf = scene.shelf;
  const std::wstring& edited = scene.edited;
  EXPECT_EQ(FirstPageRotation(edited), 0) << "the file itself is untouched";
  std::vector<std::wstring> shelved = FilesIn(shelf);
  ASSERT_EQ(shelved.size(), 2u) << "the index and one copy";
  const std::wstring copy = shelved[0] == L"_index.txt" ? shelved[1] : shelved[0];
  EXPECT_EQ(FirstPageRotation(shelf + copy), 1);

  AppProcess again;
  ASSERT_TRUE(again.Start(L"\"" + edited + L"\""));
  HWND frame = again.WaitForFrame();
  ASSERT_TRUE(frame);
  ASSERT_TRUE(WaitFor([&] { return WindowTitle(frame) == L"Brimvale - edited.pdf"; }));
  // Closing offers the shelved file, ticked, and saves it.
  again.CloseSavingChecked();
  EXPECT_EQ(FirstPageRotation(edited), 1);
  EXPECT_TRUE(FilesIn(shelf).empty());
}

TEST(ShelfAcrossAKill, WithRestoreOpenDocsOffTheExitStillOffersTheShelvedFile) {
  // Working Documents starts empty after the restart, so no binder lists
  // the shelved file; Save Checked writes it, Discard All drops it.
  for (const bool save : {true, false}) {
    SCOPED_TRACE(save ? "Save Checked" : "Discard All");
    KilledWithShelvedEdit scene;
    ASSERT_NO_FATAL_FAILURE(scene.Make());
    const std::wstring& shelf = scene.shelf;
    const std::wstring& edited = scene.edited;
    ASSERT_EQ(FilesIn(shelf).size(), 2u) << "the index and one copy";
    ASSERT_TRUE(WritePrivateProfileStringW(L"Binders", L"RestoreOpenDocs", L"0",
                                           scene.dataFolder.SettingsFile().c_str()));

    AppProcess again;
    ASSERT_TRUE(again.Start(L""));
    HWND frame = again.WaitForFrame();
    ASSERT_TRUE(frame);
    PostMessageW(frame, WM_CLOSE, 0, 0);
    HWND list = nullptr;
    ASSERT_TRUE(WaitFor([&] {
      list = FindProcessWindow(again.id(), kExitSaveWindowClass);
      return list != nullptr;
    })) << "no save list: the shelved edit would be lost";
    EXPECT_EQ(ListView_GetItemCount(GetDlgItem(list, IDC_EXITSAVE_LIST)), 1);
    if (save) {
      PostMessageW(list, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(list, IDOK)));
    } else {
      PostMessageW(list, WM_COMMAND, MAKEWPARAM(IDC_EXITSAVE_DISCARD_ALL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(list, IDC_EXITSAVE_DISCARD_ALL)));
      HWND box = nullptr;
      ASSERT_TRUE(WaitFor([&] {
        box = FindProcessWindow(again.id(), L"#32770", L"Discard All");
        return box != nullptr;
      }));
      PostMessageW(box, WM_COMMAND, IDYES, 0);
    }
    EXPECT_EQ(again.WaitForExit(), 0);
    EXPECT_EQ(FirstPageRotation(edited), save ? 1 : 0);
    EXPECT_TRUE(FilesIn(shelf).empty());
  }
}

}  // namespace
}  // namespace brimvale_test
