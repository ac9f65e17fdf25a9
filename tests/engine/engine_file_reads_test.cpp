// A document opened from its file goes on reading what it was opened with
// while the file is replaced, deleted or written over, also for the parts
// it reads only later.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_test_util.h"
#include "support/pdf_fixtures.h"

namespace enginetest {
namespace {

constexpr int kPages = 12;

// kPages pages of about 200 KB each, their dictionaries first and their
// contents after, so that a page far into the file is read only when it is
// loaded. Each page shows label followed by its number.
std::string PaddedPagesPdf(const std::string& label) {
  std::vector<std::string> objects;
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (int k = 0; k < kPages; ++k) kids += std::to_string(4 + k) + " 0 R ";
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) +
                    " >>");
  objects.push_back(fixtures::HelveticaFontObject());
  for (int k = 0; k < kPages; ++k)
    objects.push_back(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R "
        ">> >> /Contents " +
        std::to_string(4 + kPages + k) + " 0 R >>");
  for (int k = 0; k < kPages; ++k)
    objects.push_back(fixtures::StreamObject(
        fixtures::ShowText(label + " " + std::to_string(k + 1), 72, 700, 24) + "\n%" +
        std::string(200 * 1024, 'x') + "\n"));
  return fixtures::BuildPdf(objects);
}

std::u16string Label(const char16_t* label, int page_index) {
  std::u16string text = label;
  for (char c : " " + std::to_string(page_index + 1)) text += static_cast<char16_t>(c);
  return text;
}

bool WriteOverInPlace(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
  // A write in the same tick as the original one keeps its time on coarse
  // file systems; a day later is a change anywhere.
  FILETIME time;
  ok = ok && GetFileTime(file, nullptr, nullptr, &time);
  ULARGE_INTEGER ticks{{time.dwLowDateTime, time.dwHighDateTime}};
  ticks.QuadPart += 864000000000ULL;
  time = {ticks.LowPart, ticks.HighPart};
  ok = ok && SetFileTime(file, nullptr, nullptr, &time);
  return CloseHandle(file) && ok;
}

enum class Change { kReplaced, kDeleted, kWrittenOver };

TEST(EngineFileReads, OpenDocumentKeepsWhatItOpenedWhileItsFileChanges) {
  const std::string original = PaddedPagesPdf("Page");
  const std::string other = PaddedPagesPdf("Xage");
  ASSERT_EQ(original.size(), other.size());
  ASSERT_GT(original.size(), 2u * 1024 * 1024);
  struct Case {
    const char* name;
    Change change;
  };
  const Case cases[] = {{"replaced through ReplaceFileW", Change::kReplaced},
                        {"deleted", Change::kDeleted},
                        {"written over in place", Change::kWrittenOver}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::wstring path = folder.File(L"changing.pdf");
    const std::wstring replacement = folder.File(L"changing.pdf.tmp");
    ASSERT_TRUE(WriteFileBytes(path, original));
    ScopedDocument document = LoadFromPath(path);
    ASSERT_TRUE(document) << "error " << FPDF_GetLastError();
    ASSERT_EQ(PageText(document.get(), 0), Label(u"Page", 0));

    switch (c.change) {
      case Change::kReplaced:
        ASSERT_TRUE(WriteFileBytes(replacement, other));
        ASSERT_TRUE(ReplaceFileW(path.c_str(), replacement.c_str(), nullptr,
                                 REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
            << "ReplaceFileW error " << GetLastError();
        break;
      case Change::kDeleted:
        ASSERT_TRUE(DeleteFileW(path.c_str())) << "DeleteFileW error " << GetLastError();
        break;
      case Change::kWrittenOver:
        ASSERT_TRUE(WriteOverInPlace(path, other)) << "error " << GetLastError();
        break;
    }

    for (int k = kPages - 1; k >= 1; --k) {
      SCOPED_TRACE(k);
      const std::u16string text = PageText(document.get(), k);
      if (c.change == Change::kWrittenOver) {
        // Bytes not read before the write are gone: such a page may fail,
        // but never shows the other file's text.
        EXPECT_NE(text, Label(u"Xage", k));
        EXPECT_TRUE(text == Label(u"Page", k) || text.empty() || text == u"<no page>" ||
                    text == u"<no text page>")
            << ToUtf8(text);
      } else {
        EXPECT_EQ(text, Label(u"Page", k));
      }
    }
    // Pages read before the change read the same again.
    EXPECT_EQ(PageText(document.get(), 0), Label(u"Page", 0));
  }
}

}  // namespace
}  // namespace enginetest
