// A second launch while the Edit Text Object dialog is open: its file waits
// until the dialog ends, and the edit goes into the document it was made in.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/app_process.h"
#include "app/commands.h"
#include "document/page_text.h"
#include "fpdf_text.h"
#include "fpdfview.h"
#include "support/engine_env.h"
#include "support/pdf_fixtures.h"

namespace brimvale_test {
namespace {

// A Letter page whose middle is covered by "HHH" in 270 pt Helvetica, with
// a small "Unchanged" below it.
bool WriteBigTextPage(const std::wstring& path) {
  const std::string content =
      fixtures::ShowText("HHH", 13, 300, 270) + fixtures::ShowText("Unchanged", 72, 100, 12);
  UniqueDocument document = LoadPdf(fixtures::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R "
      ">> >> /Contents 5 0 R >>",
      fixtures::HelveticaFontObject(),
      fixtures::StreamObject(content),
  }));
  return document && SaveDocumentToFile(document.get(), path);
}

// A point of the middle row of the frame's client area on a black pixel,
// the one nearest the middle; false while there is none.
bool FindTextPoint(HWND frame, POINT* point) {
  const Capture capture = CaptureClient(frame);
  const int y = capture.height / 2;
  for (int d = 0; d < capture.width / 2; ++d) {
    for (int x : {capture.width / 2 - d, capture.width / 2 + d}) {
      if (capture.At(x, y) == 0x000000) {
        *point = POINT{x, y};
        return true;
      }
    }
  }
  return false;
}

std::wstring SavedText(const std::wstring& path) {
  std::string utf8(path.size() * 3 + 1, '\0');
  const int n = WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, utf8.data(),
                                    static_cast<int>(utf8.size()), nullptr, nullptr);
  utf8.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
  UniqueDocument document(FPDF_LoadDocument(utf8.c_str(), nullptr));
  UniquePage page(document ? FPDF_LoadPage(document.get(), 0) : nullptr);
  FPDF_TEXTPAGE textPage = page ? FPDFText_LoadPage(page.get()) : nullptr;
  if (!textPage) return L"<no text page>";
  const std::wstring text = ExtractTextPageText(textPage);
  FPDFText_ClosePage(textPage);
  return text;
}

TEST(EditTextHandOff, ASecondLaunchWaitsForTheEditTextDialog) {
  ScopedFreshDataFolder dataFolder;
  TempFolder folder;
  const std::wstring edited = folder.File(L"edited.pdf");
  const std::wstring other = folder.File(L"other.pdf");
  ASSERT_TRUE(WriteBigTextPage(edited));
  ASSERT_TRUE(WriteBigTextPage(other));

  AppProcess app;
  ASSERT_TRUE(app.Start(L"\"" + edited + L"\""));
  HWND frame = app.WaitForFrame();
  ASSERT_TRUE(frame);
  ASSERT_TRUE(WaitFor([&] { return WindowTitle(frame) == L"Brimvale - edited.pdf"; }));
  // The binders panel shows by default; its text is not the page's.
  HWND binders = GetDlgItem(frame, IDC_BINDER_TREE);
  if (binders && IsWindowVisible(binders))
    SendMessageW(frame, WM_COMMAND, IDM_VIEW_BINDERS_PANEL, 0);
  POINT point = {};
  ASSERT_TRUE(WaitFor([&] { return FindTextPoint(frame, &point); })) << "no text on the page";

  // The page context menu over the H; its only E mnemonic is Edit Text Object.
  PostMessageW(frame, WM_RBUTTONUP, 0, MAKELPARAM(point.x, point.y));
  ASSERT_TRUE(WaitFor([&] { return FindProcessWindow(app.id(), L"#32768") != nullptr; }));
  PostMessageW(frame, WM_CHAR, L'e', 0);
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (dialog = FindProcessWindow(app.id(), L"BrimvaleNoteDlg")); }));
  EXPECT_EQ(WindowTitle(dialog), L"Edit Text Object");
  HWND edit = FindWindowExW(dialog, nullptr, L"Edit", nullptr);
  ASSERT_TRUE(edit);
  wchar_t offered[64] = {};
  SendMessageW(edit, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(offered));
  EXPECT_STREQ(offered, L"HHH");

  AppProcess second;
  ASSERT_TRUE(second.Start(L"\"" + other + L"\""));
  EXPECT_EQ(second.WaitForExit(), 0);
  EXPECT_EQ(WindowTitle(frame), L"Brimvale - edited.pdf") << "nothing opens under the dialog";
  EXPECT_TRUE(IsWindowVisible(dialog));

  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Edited"));
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);

  // Then the handed-over file opens; the edited document, a Working
  // Document, goes to the shelf, and the exit's save list saves it.
  EXPECT_TRUE(WaitFor([&] { return WindowTitle(frame) == L"Brimvale - other.pdf"; }))
      << testing::PrintToString(WindowTitle(frame));
  app.CloseSavingChecked();
  const std::wstring editedText = SavedText(edited);
  EXPECT_EQ(editedText.find(L"Edited"), 0u) << testing::PrintToString(editedText);
  EXPECT_NE(editedText.find(L"Unchanged"), std::wstring::npos);
  EXPECT_EQ(SavedText(other).find(L"HHH"), 0u);
}

}  // namespace
}  // namespace brimvale_test
