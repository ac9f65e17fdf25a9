// Shared by the save, close and discard tests: PDF files in a folder of the
// test's own, what the files on disk hold, and a UI seam that answers
// message boxes and the save dialog and records what was asked.
#ifndef BRIMVALE_TESTS_DOCUMENT_SAVE_FIXTURE_H_
#define BRIMVALE_TESTS_DOCUMENT_SAVE_FIXTURE_H_

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "common/ui_seam.h"
#include "document/app_state.h"
#include "document/atomic_write.h"
#include "document/document_access.h"
#include "document/open_document.h"
#include "document/save_document.h"
#include "fpdf_edit.h"
#include "support/open_view_fixture.h"
#include "support/engine_env.h"
#include "support/file_bytes.h"

namespace save_test {

using brimvale_test::RecordedMessage;

using SaveUiRecorder = brimvale_test::UiRecorder;

// What a PDF file on disk holds, read back through the engine.
struct PdfOnDisk {
  bool opened = false;
  int pageCount = 0;
  std::vector<int> rotations;  // each page's own rotation
  std::vector<float> widths;   // each page's width in points
};

inline PdfOnDisk ReadPdfOnDisk(const std::wstring& path) {
  PdfOnDisk result;
  FPDF_DOCUMENT document = LoadPdfDocument(path.c_str());
  if (!document) return result;
  result.opened = true;
  result.pageCount = FPDF_GetPageCount(document);
  for (int i = 0; i < result.pageCount; ++i) {
    FPDF_PAGE page = FPDF_LoadPage(document, i);
    result.rotations.push_back(page ? FPDFPage_GetRotation(page) : -1);
    result.widths.push_back(page ? FPDF_GetPageWidthF(page) : 0.0f);
    if (page) FPDF_ClosePage(page);
  }
  FPDF_CloseDocument(document);
  return result;
}

using brimvale_test::ReadBytes;
using brimvale_test::WriteBytes;

inline bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The names in folder, sorted, without "." and "..".
inline std::vector<std::wstring> ListFolder(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

// True when the process runs under Wine, where Z: is the Unix root.
inline bool RunsUnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Adds a page at the end of the pane's document as an edit would: the page
// count and the modified flag follow.
inline void AppendPage(int pane, double width = 400) {
  FPDF_DOCUMENT document = GetPaneDocument(pane);
  const int count = FPDF_GetPageCount(document);
  FPDF_PAGE page = FPDFPage_New(document, count, width, 300);
  if (page) FPDF_ClosePage(page);
  if (g_app.viewMode == ViewTwoDocuments)
    g_app.panes[pane].pageCount = count + 1;
  else
    g_app.pageCount = count + 1;
  *GetPaneModifiedFlag(pane) = true;
}

// Sets a page's own rotation in the pane's document and marks it modified.
inline void SetPageRotation(int pane, int pageIndex, int rotation) {
  FPDF_PAGE page = FPDF_LoadPage(GetPaneDocument(pane), pageIndex);
  ASSERT_NE(page, nullptr);
  FPDFPage_SetRotation(page, rotation);
  FPDF_ClosePage(page);
  *GetPaneModifiedFlag(pane) = true;
}

// Resets the application state around each case and gives it a folder.
class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    open_view_test::ResetAppState();
    SetSaveWriteFault(nullptr);
    ASSERT_FALSE(folder_.path().empty());
  }
  void TearDown() override {
    SetSaveWriteFault(nullptr);
    open_view_test::ResetAppState();
    for (const std::wstring& name : ListFolder(folder_.path()))
      SetFileAttributesW(folder_.File(name).c_str(), FILE_ATTRIBUTE_NORMAL);
  }

  // Writes a PDF of pageCount pages, page i 200 + i + widthBase points
  // wide, and returns its path.
  std::wstring WritePdf(const std::wstring& name, int pageCount, double widthBase = 0) {
    return WritePdfAt(folder_.File(name), pageCount, widthBase);
  }
  static std::wstring WritePdfAt(const std::wstring& path, int pageCount, double widthBase = 0) {
    brimvale_test::UniqueDocument document =
        brimvale_test::CreateBlankDocument(pageCount, 200 + widthBase);
    EXPECT_TRUE(document && brimvale_test::SaveDocumentToFile(document.get(), path))
        << "cannot write a PDF";
    return path;
  }

  // Opens path in pane in the given mode without a question.
  static bool Open(const std::wstring& path, int pane = 0) {
    return OpenDocumentInPane(path.c_str(), pane, kRegisterNothing, false, nullptr);
  }

  brimvale_test::TempFolder folder_;
};

}  // namespace save_test

#endif  // BRIMVALE_TESTS_DOCUMENT_SAVE_FIXTURE_H_
