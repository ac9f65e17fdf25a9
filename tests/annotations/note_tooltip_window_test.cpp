// The note tooltip: shown over a markup with a note, keyed by document,
// page and annotation, and hidden when any of them changes.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "annotations/markups.h"
#include "annotations/note_tooltip.h"
#include "view/reading_fixture.h"
#include "support/pdf_fixtures.h"
#include "support/test_window.h"

namespace {

using reading_test::ReadingTest;

// Two pages, each with a highlight over its text; page 1's carries a note.
std::string NotedPdf(const char* note) {
  const std::string highlight =
      "<< /Type /Annot /Subtype /Highlight /Rect [60 690 560 730] /QuadPoints [60 730 560 730 "
      "60 690 560 690] /C [1 1 0] /Contents (" +
      std::string(note) + ") >>";
  return reading_test::PagesPdf({fixtures::ShowText("First page", 72, 700, 24),
                                 fixtures::ShowText("Second page", 72, 700, 24)},
                                {{highlight}, {highlight}});
}

class NoteTooltipTest : public ReadingTest {
 protected:
  void SetUp() override {
    ReadingTest::SetUp();
    frame_ = brimvale_test::MakeTestPopup(L"BrimvaleTestTipFrame", DefWindowProcW,
                                          reading_test::kClientWidth, reading_test::kClientHeight,
                                          WS_VISIBLE);
    ASSERT_NE(frame_, nullptr);
    g_app.mainWindow = frame_;
  }
  void TearDown() override {
    DestroyMarkupNoteTooltip();
    g_app.mainWindow = nullptr;
    DestroyWindow(frame_);
    ReadingTest::TearDown();
  }
  bool TipShown() const {
    return g_markupNoteTooltip.window && g_markupNoteTooltip.hoveredAnnot >= 0;
  }
  HWND frame_ = nullptr;
};

TEST_F(NoteTooltipTest, FollowsTheMarkupAndHidesWhenItsPageOrDocumentGoes) {
  Show(NotedPdf("Check this figure"));
  const POINT over = ClientPointOf(0, 300, 710);
  const POINT off = MarginPoint(0);
  ShowMarkupNoteTooltip(over.x, over.y);
  ASSERT_TRUE(TipShown());
  EXPECT_EQ(g_markupNoteTooltip.hoveredPage, 0);
  ShowMarkupNoteTooltip(off.x, off.y);
  EXPECT_FALSE(TipShown());

  // Another page under the same pointer: the note shown is not that page's.
  ShowMarkupNoteTooltip(over.x, over.y);
  ASSERT_TRUE(TipShown());
  GoToPage(0, 1, 0);
  HideStaleMarkupNoteTooltip();
  EXPECT_FALSE(TipShown());

  // Another document on the same page number.
  GoToPage(0, 0, 0);
  ShowMarkupNoteTooltip(over.x, over.y);
  ASSERT_TRUE(TipShown());
  ClosePanePage(0);
  EmptySharedSlot();
  Show(NotedPdf("Another document's note"));
  HideStaleMarkupNoteTooltip();
  EXPECT_FALSE(TipShown());

  // Removing the markup hides its note.
  ShowMarkupNoteTooltip(over.x, over.y);
  ASSERT_TRUE(TipShown());
  g_contextMarkup = ContextMarkup{0, 0};
  RemoveMarkupAnnotation();
  EXPECT_FALSE(TipShown());
  ShowMarkupNoteTooltip(over.x, over.y);
  EXPECT_FALSE(TipShown());
}

TEST_F(NoteTooltipTest, AMarkupWithoutNoteShowsNothing) {
  Show(NotedPdf(""));
  const POINT over = ClientPointOf(0, 300, 710);
  ShowMarkupNoteTooltip(over.x, over.y);
  EXPECT_FALSE(TipShown());
}

TEST(SystemLibrary, ComesFromTheSystemFolderOnly) {
  HMODULE uxtheme = LoadSystemLibrary(L"uxtheme.dll");
  ASSERT_NE(uxtheme, nullptr);
  wchar_t loaded[MAX_PATH] = {};
  wchar_t system[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameW(uxtheme, loaded, MAX_PATH), 0u);
  ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
  EXPECT_EQ(_wcsnicmp(loaded, system, wcslen(system)), 0) << loaded;
  FreeLibrary(uxtheme);
  // A name that only a search of other folders could find is not loaded.
  EXPECT_EQ(LoadSystemLibrary(L"brimvale-not-a-system.dll"), nullptr);
}

// Runs the probe beside the fake uxtheme.dll with arguments, the folder
// searched first as a program's own is; its exit code, -1 when it did not
// run. Wine is told, for the probe alone, to prefer a DLL of the program's
// folder to its own, as Windows does.
int RunLibraryProbe(const std::wstring& arguments) {
  const std::wstring folder = L"" BRIMVALE_FAKE_UXTHEME_DIR;
  std::wstring command = L"\"" + folder + L"\\system_library_probe.exe\" " + arguments;
  const wchar_t* appKey = L"Software\\Wine\\AppDefaults\\system_library_probe.exe";
  const std::wstring overridesKey = std::wstring(appKey) + L"\\DllOverrides";
  const wchar_t order[] = L"native,builtin";
  if (RegSetKeyValueW(HKEY_CURRENT_USER, overridesKey.c_str(), L"uxtheme", REG_SZ, order,
                      sizeof(order)) != ERROR_SUCCESS)
    return -1;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                      folder.c_str(), &startup, &process);
  DWORD code = static_cast<DWORD>(-1);
  if (started) {
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
      GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  RegDeleteTreeW(HKEY_CURRENT_USER, appKey);
  return static_cast<int>(code);
}

TEST(SystemLibrary, AFakeBesideTheProgramIsNotLoaded) {
  // A bare load finds the fake: the probe can tell the two apart.
  ASSERT_EQ(RunLibraryProbe(L"bare"), 1);
  EXPECT_EQ(RunLibraryProbe(L""), 0);
}

}  // namespace
