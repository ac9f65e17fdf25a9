// A second launch while the note dialog is open: its file waits until the
// dialog ends, and the note goes into the document it was written for.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "fpdf_annot.h"
#include "fpdf_edit.h"
#include "fpdfview.h"
#include "app/app_process.h"
#include "support/engine_env.h"

namespace brimvale_test {
namespace {

// A Letter page covered by one highlight, so any point of it hits.
bool WriteCoveredPage(const std::wstring& path) {
  UniqueDocument document(FPDF_CreateNewDocument());
  if (!document) return false;
  UniquePage page(FPDFPage_New(document.get(), 0, 612, 792));
  FPDF_ANNOTATION annotation = FPDFPage_CreateAnnot(page.get(), FPDF_ANNOT_HIGHLIGHT);
  if (!annotation) return false;
  FS_QUADPOINTSF quad = {0, 792, 612, 792, 0, 0, 612, 0};
  FPDFAnnot_AppendAttachmentPoints(annotation, &quad);
  FS_RECTF rect = {0, 792, 612, 0};
  FPDFAnnot_SetRect(annotation, &rect);
  FPDFAnnot_SetColor(annotation, FPDFANNOT_COLORTYPE_Color, 255, 235, 60, 255);
  FPDFPage_CloseAnnot(annotation);
  page.reset();
  return SaveDocumentToFile(document.get(), path);
}

std::wstring ReadNote(const std::wstring& path) {
  std::string utf8(path.size() * 3 + 1, '\0');
  const int n = WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, utf8.data(),
                                    static_cast<int>(utf8.size()), nullptr, nullptr);
  utf8.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
  UniqueDocument document(FPDF_LoadDocument(utf8.c_str(), nullptr));
  if (!document) return L"<no document>";
  UniquePage page(FPDF_LoadPage(document.get(), 0));
  FPDF_ANNOTATION annotation = page ? FPDFPage_GetAnnot(page.get(), 0) : nullptr;
  if (!annotation) return L"<no annotation>";
  unsigned short buffer[256] = {};
  const unsigned long bytes = FPDFAnnot_GetStringValue(annotation, "Contents", buffer, 510);
  FPDFPage_CloseAnnot(annotation);
  return bytes >= 2 ? std::wstring(buffer, buffer + bytes / 2 - 1) : std::wstring();
}

TEST(NoteHandOff, ASecondLaunchWaitsForTheNoteDialog) {
  ScopedFreshDataFolder dataFolder;
  TempFolder folder;
  const std::wstring noted = folder.File(L"noted.pdf");
  const std::wstring other = folder.File(L"other.pdf");
  ASSERT_TRUE(WriteCoveredPage(noted));
  ASSERT_TRUE(WriteCoveredPage(other));

  AppProcess app;
  ASSERT_TRUE(app.Start(L"\"" + noted + L"\""));
  HWND frame = app.WaitForFrame();
  ASSERT_TRUE(frame);
  ASSERT_TRUE(WaitFor([&] { return WindowTitle(frame) == L"Brimvale - noted.pdf"; }));

  // The page context menu over the markup; its first entry is Add Note.
  RECT client;
  GetClientRect(frame, &client);
  const LPARAM point = MAKELPARAM(client.right * 6 / 10, client.bottom / 2);
  PostMessageW(frame, WM_RBUTTONUP, 0, point);
  ASSERT_TRUE(WaitFor([&] { return FindProcessWindow(app.id(), L"#32768") != nullptr; }));
  PostMessageW(frame, WM_KEYDOWN, VK_DOWN, 0);
  PostMessageW(frame, WM_KEYDOWN, VK_RETURN, 0);
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (dialog = FindProcessWindow(app.id(), L"BrimvaleNoteDlg")); }));
  EXPECT_EQ(WindowTitle(dialog), L"Annotation Note");

  AppProcess second;
  ASSERT_TRUE(second.Start(L"\"" + other + L"\""));
  EXPECT_EQ(second.WaitForExit(), 0);
  EXPECT_EQ(WindowTitle(frame), L"Brimvale - noted.pdf") << "nothing opens under the dialog";

  HWND edit = FindWindowExW(dialog, nullptr, L"Edit", nullptr);
  ASSERT_TRUE(edit);
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Written during a hand-off"));
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);

  // Then the handed-over file opens; the noted document, a Working
  // Document, goes to the shelf, and the exit's save list saves it.
  EXPECT_TRUE(WaitFor([&] { return WindowTitle(frame) == L"Brimvale - other.pdf"; }))
      << testing::PrintToString(WindowTitle(frame));
  app.CloseSavingChecked();
  EXPECT_EQ(ReadNote(noted), L"Written during a hand-off");
  EXPECT_EQ(ReadNote(other), L"");
}

}  // namespace
}  // namespace brimvale_test
