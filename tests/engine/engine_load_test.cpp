// Loading documents from paths and memory, load errors, and what the
// engine's file handle allows while a document is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/engine_test_util.h"
#include "support/pdf_fixtures.h"

namespace enginetest {
namespace {

// Writes generated PDFs to a temporary folder or keeps them in a string, opens them through the
// engine and compares page counts, page text and error codes with what the fixture was built to
// hold. Page indexes start at 0 while the fixtures' page labels start at 1, so index 1 shows "Page
// 2". The folder is declared before the documents opened from it, so those documents are destroyed
// first. An error code belongs to the latest load and is read before the next one. Random input
// comes from a generator with a fixed seed, so a failing case repeats exactly.
std::string RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

TEST(EngineLoad, LoadsFromPathsWithNonAsciiAndSpaces) {
  TempFolder folder;
  const std::wstring names[] = {L"plain.pdf", L"with space (1).pdf", L"Grüße-文書.pdf",
                                L"ünïcödé folder name.pdf"};
  for (const std::wstring& name : names) {
    SCOPED_TRACE(Narrow(name));
    const std::wstring path = folder.File(name);
    ASSERT_TRUE(WriteFileBytes(path, fixtures::TextPagePdf()));
    ScopedDocument document = LoadFromPath(path);
    ASSERT_TRUE(document) << "error " << FPDF_GetLastError();
    EXPECT_EQ(FPDF_GetPageCount(document.get()), 1);
    // The page holds two lines of text, and the extracted text joins them with a carriage return
    // and a line feed.
    EXPECT_EQ(PageText(document.get(), 0), u"Hello World\r\nhello helloworld");
  }
}

// Here the folder name is non-ASCII as well, so the conversion of the path has to hold for the
// directory part and not just for the file name.
TEST(EngineLoad, LoadsFromNonAsciiFolder) {
  TempFolder folder;
  const std::wstring sub = folder.File(L"Документы 文書");
  ASSERT_TRUE(CreateDirectoryW(sub.c_str(), nullptr));
  const std::wstring path = sub + L"\\Grüße-文書.pdf";
  ASSERT_TRUE(WriteFileBytes(path, fixtures::NumberedPagesPdf(2)));
  ScopedDocument document = LoadFromPath(path);
  ASSERT_TRUE(document) << "error " << FPDF_GetLastError();
  EXPECT_EQ(FPDF_GetPageCount(document.get()), 2);
  EXPECT_EQ(PageText(document.get(), 1), u"Page 2");
}

// Paths as the program may get them: forward slashes, relative to the
// current folder, a read-only file, a file another program is writing.
TEST(EngineLoad, LoadsPathsInOtherSpellings) {
  TempFolder folder;
  const std::wstring path = folder.File(L"Grüße spelled.pdf");
  ASSERT_TRUE(WriteFileBytes(path, fixtures::NumberedPagesPdf(2)));

  std::wstring forward = path;
  std::replace(forward.begin(), forward.end(), L'\\', L'/');
  ScopedDocument slashes = LoadFromPath(forward);
  EXPECT_TRUE(slashes) << "forward slashes, error " << FPDF_GetLastError();

  // The current folder belongs to the whole process. It is put back before the results are
  // checked, so a failed load can't leave later tests running in this folder, and Windows can't
  // remove a folder while it is a process's current one.
  wchar_t previous[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryW(folder.path().c_str()));
  ScopedDocument relative = LoadFromPath(L"Grüße spelled.pdf");
  ScopedDocument dotted = LoadFromPath(L".\\Grüße spelled.pdf");
  SetCurrentDirectoryW(previous);
  EXPECT_TRUE(relative) << "relative, error " << FPDF_GetLastError();
  EXPECT_TRUE(dotted) << "relative with .\\, error " << FPDF_GetLastError();
  // EXPECT doesn't stop the test, so the handle is checked before use. The page is read after the
  // current folder has changed back, so the document can't depend on resolving its relative name
  // again.
  if (relative) {
    EXPECT_EQ(PageText(relative.get(), 1), u"Page 2");
  }
}

TEST(EngineLoad, LoadsAReadOnlyFile) {
  TempFolder folder;
  const std::wstring path = folder.File(L"read-only.pdf");
  ASSERT_TRUE(WriteFileBytes(path, fixtures::NumberedPagesPdf(1)));
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  {
    // The inner block closes the document before the attribute is changed. EXPECT is used so that
    // a failed load still reaches that reset.
    ScopedDocument document = LoadFromPath(path);
    EXPECT_TRUE(document) << "error " << FPDF_GetLastError();
  }
  // Windows refuses to delete a read-only file, so the attribute has to go before the folder can
  // be cleaned up.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(EngineLoad, LoadsAFileAnotherProgramHasOpenForWriting) {
  TempFolder folder;
  const std::wstring path = folder.File(L"busy.pdf");
  ASSERT_TRUE(WriteFileBytes(path, fixtures::NumberedPagesPdf(1)));
  // Windows checks sharing in both directions: this handle lets others read, and the engine's own
  // open must in turn allow sharing for writing, or it fails because this writer already exists.
  HANDLE writer = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  ScopedDocument document = LoadFromPath(path);
  EXPECT_TRUE(document) << "error " << FPDF_GetLastError();
  document.reset();
  CloseHandle(writer);
}

TEST(EngineLoad, LoadsFromMemoryAndKeepsItsOwnCopy) {
  std::string bytes = fixtures::NumberedPagesPdf(3);
  ScopedDocument document = LoadFromBytes(bytes);
  ASSERT_TRUE(document) << "error " << FPDF_GetLastError();
  // Pages are parsed on demand; the caller's buffer is gone by then.
  std::fill(bytes.begin(), bytes.end(), '\0');
  // The buffer is zeroed before it is released because freed memory might keep its old bytes for a
  // while, and a document still pointing into it could then pass by luck.
  bytes = std::string();
  EXPECT_EQ(FPDF_GetPageCount(document.get()), 3);
  EXPECT_EQ(PageText(document.get(), 2), u"Page 3");
  EXPECT_EQ(PageText(document.get(), 0), u"Page 1");
}

// Documents loaded from memory and from paths, closed out of order: the
// ones still open read pages they had not touched yet.
TEST(EngineLoad, ClosingSomeDocumentsLeavesTheOthersIntact) {
  TempFolder folder;
  std::vector<ScopedDocument> documents;
  for (int i = 0; i < 6; ++i) {
    const std::string bytes = fixtures::NumberedPagesPdf(i + 2);
    // Even numbers load from memory and odd ones from a path. Document i has i + 2 pages, so the
    // counts run from 2 to 7 and a mix-up between documents shows.
    if (i % 2 == 0) {
      documents.push_back(LoadFromBytes(bytes));
    } else {
      const std::wstring path = folder.File(L"doc" + std::to_wstring(i) + L".pdf");
      ASSERT_TRUE(WriteFileBytes(path, bytes));
      documents.push_back(LoadFromPath(path));
    }
    ASSERT_TRUE(documents.back()) << "document " << i;
  }
  // Closes two documents from memory (0 and 4) and one from a path (3), which leaves 2 from memory
  // and 1 and 5 from paths.
  for (int i : {0, 3, 4}) documents[i].reset();
  for (int i : {1, 2, 5}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(FPDF_GetPageCount(documents[i].get()), i + 2);
    // Reads the last page: document 5 has 7 pages, so index 6 must show "Page 7".
    EXPECT_EQ(ToUtf8(PageText(documents[i].get(), i + 1)), "Page " + std::to_string(i + 2));
  }
}

// The program saves over the open file: a copy into a temporary file in the
// same folder, then ReplaceFileW, with the document still open; it may save
// again later. Unchanged objects are copied from the opened file, so every
// save must still read what was opened.
TEST(EngineLoad, SaveInPlaceThroughATemporaryFileTwice) {
  TempFolder folder;
  const std::wstring path = folder.File(L"Grüße-文書.pdf");
  const std::wstring temporary = folder.File(L"Grüße-文書.pdf.saving");
  ASSERT_TRUE(WriteFileBytes(path, fixtures::LinksPdf()));
  ScopedDocument document = LoadFromPath(path);
  ASSERT_TRUE(document);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("save " + std::to_string(round));
    {
      // Round 1 turns the page at index 1 by one quarter turn, round 2 the page at index 2 by two.
      // The block closes the page before the document is saved.
      ScopedPage page(FPDF_LoadPage(document.get(), round));
      ASSERT_TRUE(page);
      FPDFPage_SetRotation(page.get(), round);
    }
    ASSERT_TRUE(SaveDocumentToFile(document.get(), temporary));
    // The replacement takes the temporary file's name away along with the file, so the next round
    // can write to that name again.
    ASSERT_TRUE(ReplaceFileW(path.c_str(), temporary.c_str(), nullptr,
                             REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        << "ReplaceFileW error " << GetLastError();
    std::string saved;
    ASSERT_TRUE(ReadFileBytes(path, &saved));
    // The saved file is checked from a copy in memory, so the check itself holds no handle on the
    // path that the next round replaces.
    ScopedDocument check = LoadFromBytes(saved);
    ASSERT_TRUE(check) << "saved file does not load";
    ASSERT_EQ(FPDF_GetPageCount(check.get()), 3);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(ToUtf8(PageText(check.get(), i)), "Page " + std::to_string(i + 1));
    ScopedPage first(FPDF_LoadPage(check.get(), 0));
    ASSERT_TRUE(first);
    EXPECT_EQ(FPDFPage_GetAnnotCount(first.get()), 3);
    // Rotations add up over the rounds: the second save must hold index 1 at rotation 1 and index
    // 2 at rotation 2.
    for (int i = 1; i <= round; ++i) {
      ScopedPage turned(FPDF_LoadPage(check.get(), i));
      ASSERT_TRUE(turned);
      EXPECT_EQ(FPDFPage_GetRotation(turned.get()), i);
    }
  }
  // The open document still reads pages it never loaded.
  EXPECT_EQ(PageText(document.get(), 0), u"Page 1");
}

// A missing file and a missing folder must give the same error code, with ASCII and non-ASCII
// names alike.
TEST(EngineLoad, MissingFileIsAFileError) {
  TempFolder folder;
  const std::wstring paths[] = {folder.File(L"absent.pdf"), folder.File(L"no-folder\\x.pdf"),
                                folder.File(L"Grüße-fehlt.pdf")};
  for (const std::wstring& path : paths) {
    SCOPED_TRACE(Narrow(path));
    ScopedDocument document = LoadFromPath(path);
    EXPECT_FALSE(document);
    EXPECT_EQ(FPDF_GetLastError(), static_cast<unsigned long>(FPDF_ERR_FILE));
  }
}

// Input that must fail to load, with a name that identifies it in the test output.
struct BrokenCase {
  const char* name;
  std::string bytes;
};

// The truncated cases lose the end of the file, where a PDF keeps its cross-reference table and
// trailer. The zeros are built with an explicit length, since a plain string literal would end at
// its first zero.
std::vector<BrokenCase> BrokenFiles() {
  const std::string good = fixtures::TextPagePdf();
  return {
      {"empty", ""},
      {"one byte", "%"},
      {"header only", "%PDF-1.7\n"},
      {"truncated to a quarter", good.substr(0, good.size() / 4)},
      {"truncated to the header and first object", good.substr(0, 40)},
      {"random bytes", RandomBytes(4096, 7)},
      {"random bytes, large", RandomBytes(256 * 1024, 11)},
      {"garbage after the header", "%PDF-1.7\n" + RandomBytes(4096, 13)},
      {"text that is no PDF", std::string(2000, 'x')},
      {"header then zeros", "%PDF-1.4\n" + std::string(8192, '\0')},
  };
}

TEST(EngineLoad, BrokenFilesAreFormatErrorsFromPathAndMemory) {
  TempFolder folder;
  for (const BrokenCase& broken : BrokenFiles()) {
    SCOPED_TRACE(broken.name);
    {
      ScopedDocument document = LoadFromBytes(broken.bytes);
      EXPECT_FALSE(document) << "from memory";
      EXPECT_EQ(FPDF_GetLastError(), static_cast<unsigned long>(FPDF_ERR_FORMAT)) << "from memory";
    }
    // One file name serves all the cases, so each round writes over the file whose load failed in
    // the round before. The empty case makes a file that exists but has no bytes, which counts as
    // a format error and not a file error.
    const std::wstring path = folder.File(L"broken.pdf");
    ASSERT_TRUE(WriteFileBytes(path, broken.bytes));
    ScopedDocument document = LoadFromPath(path);
    EXPECT_FALSE(document) << "from path";
    EXPECT_EQ(FPDF_GetLastError(), static_cast<unsigned long>(FPDF_ERR_FORMAT)) << "from path";
  }
}

// A failed load must leave nothing behind in the engine that spoils the next one.
TEST(EngineLoad, GoodFileLoadsAfterAFailedLoad) {
  ScopedDocument broken = LoadFromBytes("%PDF-1.7\ngarbage");
  ASSERT_FALSE(broken);
  ScopedDocument good = LoadFromBytes(fixtures::TextPagePdf());
  ASSERT_TRUE(good);
  EXPECT_EQ(PageText(good.get(), 0), u"Hello World\r\nhello helloworld");
}

TEST(EngineLoad, PasswordsFromPathAndMemory) {
  const std::string bytes = fixtures::EncryptedTextPagePdf();
  TempFolder folder;
  const std::wstring path = folder.File(L"geheim – 秘密.pdf");
  ASSERT_TRUE(WriteFileBytes(path, bytes));
  struct Case {
    const char* name;
    const char* password;
    bool opens;
  };
  // The cases store bare pointers into these strings, so both must outlive the table and stay
  // unmodified.
  const std::string user(fixtures::kUserPassword), owner(fixtures::kOwnerPassword);
  const Case cases[] = {{"no password", nullptr, false},
                        {"empty password", "", false},
                        {"wrong password", "brim-usex", false},
                        {"user password", user.c_str(), true},
                        {"owner password", owner.c_str(), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool from_path : {false, true}) {
      SCOPED_TRACE(from_path ? "from path" : "from memory");
      // The document from memory is opened on the caller's buffer directly; bytes is declared
      // outside the loops and so outlives it.
      ScopedDocument document(
          from_path
              ? FPDF_LoadDocument(Narrow(path).c_str(), c.password)
              : FPDF_LoadMemDocument(bytes.data(), static_cast<int>(bytes.size()), c.password));
      if (!c.opens) {
        EXPECT_FALSE(document);
        EXPECT_EQ(FPDF_GetLastError(), static_cast<unsigned long>(FPDF_ERR_PASSWORD));
        continue;
      }
      ASSERT_TRUE(document) << "error " << FPDF_GetLastError();
      EXPECT_EQ(PageText(document.get(), 0), u"Hello World\r\nhello helloworld");
      EXPECT_EQ(FPDF_GetSecurityHandlerRevision(document.get()), 3);
      // Compares pointers, not text: the table holds this very pointer, so the check picks out the
      // user password case. The permission bits restrict the user password and not the owner's.
      if (c.password == user.c_str()) {
        EXPECT_EQ(FPDF_GetDocPermissions(document.get()), fixtures::kEncryptedPermissions);
      }
    }
  }
  // An unencrypted document has no security handler.
  ScopedDocument plain = LoadFromBytes(fixtures::TextPagePdf());
  ASSERT_TRUE(plain);
  EXPECT_EQ(FPDF_GetSecurityHandlerRevision(plain.get()), -1);
}

TEST(EngineLoad, SavingWithoutSecurityDropsThePassword) {
  const std::string bytes = fixtures::EncryptedTextPagePdf();
  const std::string user(fixtures::kUserPassword);
  ScopedDocument document(
      FPDF_LoadMemDocument(bytes.data(), static_cast<int>(bytes.size()), user.c_str()));
  ASSERT_TRUE(document);
  // A plain copy keeps the encryption.
  SaveResult kept = SaveToBytes(document.get());
  ASSERT_TRUE(kept.ok);
  EXPECT_FALSE(LoadFromBytes(kept.bytes));
  EXPECT_EQ(FPDF_GetLastError(), static_cast<unsigned long>(FPDF_ERR_PASSWORD));
  ScopedDocument reopened(
      FPDF_LoadMemDocument(kept.bytes.data(), static_cast<int>(kept.bytes.size()), user.c_str()));
  ASSERT_TRUE(reopened);
  EXPECT_EQ(PageText(reopened.get(), 0), u"Hello World\r\nhello helloworld");

  // Saves the same open document again, this time without its encryption, so the result must open
  // with no password at all.
  SaveResult open = SaveToBytes(document.get(), FPDF_REMOVE_SECURITY);
  ASSERT_TRUE(open.ok);
  ScopedDocument unlocked = LoadFromBytes(open.bytes);
  ASSERT_TRUE(unlocked) << "error " << FPDF_GetLastError();
  EXPECT_EQ(PageText(unlocked.get(), 0), u"Hello World\r\nhello helloworld");
}

TEST(EngineLoad, OpenFileCanBeReplacedInPlace) {
  TempFolder folder;
  const std::wstring path = folder.File(L"Grüße-文書.pdf");
  const std::wstring replacement = folder.File(L"Grüße-文書.pdf.tmp");
  ASSERT_TRUE(WriteFileBytes(path, fixtures::NumberedPagesPdf(2)));
  ScopedDocument document = LoadFromPath(path);
  ASSERT_TRUE(document) << "error " << FPDF_GetLastError();

  // Five pages against the original two make it plain which file a later page count comes from.
  ASSERT_TRUE(WriteFileBytes(replacement, fixtures::NumberedPagesPdf(5)));
  EXPECT_TRUE(ReplaceFileW(path.c_str(), replacement.c_str(), nullptr,
                           REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
      << "ReplaceFileW error " << GetLastError();
  // The open document goes on reading what it opened.
  EXPECT_EQ(FPDF_GetPageCount(document.get()), 2);
  EXPECT_EQ(PageText(document.get(), 1), u"Page 2");
  document.reset();

  ScopedDocument reopened = LoadFromPath(path);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(FPDF_GetPageCount(reopened.get()), 5);
}

TEST(EngineLoad, OpenFileCanBeDeleted) {
  TempFolder folder;
  const std::wstring path = folder.File(L"delete-me.pdf");
  ASSERT_TRUE(WriteFileBytes(path, fixtures::NumberedPagesPdf(2)));
  ScopedDocument document = LoadFromPath(path);
  ASSERT_TRUE(document);
  EXPECT_TRUE(DeleteFileW(path.c_str())) << "DeleteFileW error " << GetLastError();
  EXPECT_EQ(PageText(document.get(), 1), u"Page 2");
  document.reset();
  // While a handle is open, a deleted file may linger under its name until the last handle closes,
  // so the name is checked after the document is closed.
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(EngineLoad, OpenFileCanBeReadAndCopiedByOthers) {
  TempFolder folder;
  const std::wstring path = folder.File(L"shared.pdf");
  ASSERT_TRUE(WriteFileBytes(path, fixtures::NumberedPagesPdf(1)));
  ScopedDocument document = LoadFromPath(path);
  ASSERT_TRUE(document);
  std::string bytes;
  EXPECT_TRUE(ReadFileBytes(path, &bytes));
  // Building the fixture twice must give identical bytes, which lets a fresh copy stand for what
  // was written.
  EXPECT_EQ(bytes, fixtures::NumberedPagesPdf(1));
  // TRUE makes the copy fail if the target already exists.
  EXPECT_TRUE(CopyFileW(path.c_str(), folder.File(L"copy.pdf").c_str(), TRUE));
  // A second document on the same file at the same time.
  ScopedDocument second = LoadFromPath(path);
  EXPECT_TRUE(second);
}

// Closing a document must close the engine's file: afterwards the file can
// be opened exclusively and moved over, which fails while any handle is open.
TEST(EngineLoad, ClosingADocumentReleasesItsFile) {
  TempFolder folder;
  const std::wstring path = folder.File(L"released.pdf");
  ASSERT_TRUE(WriteFileBytes(path, fixtures::TextPagePdf()));
  for (int round = 0; round < 50; ++round) {
    ScopedDocument document = LoadFromPath(path);
    ASSERT_TRUE(document) << "round " << round;
    // The page is declared after its document and so is closed before it at the end of each round.
    // Fifty rounds also give a leak that happens only now and then a chance to show.
    ScopedPage page(FPDF_LoadPage(document.get(), 0));
    ASSERT_TRUE(page);
  }
  ScopedDocument failed = LoadFromPath(folder.File(L"absent.pdf"));
  ASSERT_FALSE(failed);

  HANDLE exclusive = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(exclusive, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  // This handle shares nothing, so it must be closed before the move below, which would otherwise
  // fail because of the test itself.
  if (exclusive != INVALID_HANDLE_VALUE) CloseHandle(exclusive);

  const std::wstring other = folder.File(L"other.pdf");
  ASSERT_TRUE(WriteFileBytes(other, fixtures::NumberedPagesPdf(1)));
  EXPECT_TRUE(MoveFileExW(other.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
      << "error " << GetLastError();
}

TEST(EngineLoad, FailedLoadOfABrokenFileReleasesIt) {
  TempFolder folder;
  const std::wstring path = folder.File(L"broken.pdf");
  ASSERT_TRUE(WriteFileBytes(path, "%PDF-1.7\n" + RandomBytes(1000, 3)));
  ASSERT_FALSE(LoadFromPath(path));
  EXPECT_TRUE(DeleteFileW(path.c_str()));
  // Deleting can succeed while a handle that shares deletion is still open, so the delete alone
  // proves little. Creating a new file under the same name fails if the old one is still waiting
  // to disappear.
  HANDLE again = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(again, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  if (again != INVALID_HANDLE_VALUE) CloseHandle(again);
}

TEST(EngineLoad, PageCountAndSizesOfFixtures) {
  struct Case {
    const char* name;
    std::string bytes;
    int pages;
    double width;
    double height;
  };
  // Sizes are those of the page as displayed: the rotated page reports 792 by 612, the other way
  // round from the rest.
  const Case cases[] = {
      {"text page", fixtures::TextPagePdf(), 1, 612, 792},
      {"compressed text page", fixtures::CompressedTextPagePdf(), 1, 612, 792},
      {"offset media box", fixtures::OffsetMediaBoxPdf(), 1, 612, 792},
      {"rotated page", fixtures::RotatedPagePdf(), 1, 792, 612},
      {"links", fixtures::LinksPdf(), 3, 612, 792},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDocument document = LoadFromBytes(c.bytes);
    ASSERT_TRUE(document);
    EXPECT_EQ(FPDF_GetPageCount(document.get()), c.pages);
    double width = 0, height = 0;
    // The size is asked for in three ways, by index as doubles, by index as floats and from a
    // loaded page, and they must agree.
    EXPECT_TRUE(FPDF_GetPageSizeByIndex(document.get(), 0, &width, &height));
    EXPECT_DOUBLE_EQ(width, c.width);
    EXPECT_DOUBLE_EQ(height, c.height);
    FS_SIZEF size{};
    EXPECT_TRUE(FPDF_GetPageSizeByIndexF(document.get(), 0, &size));
    EXPECT_FLOAT_EQ(size.width, static_cast<float>(c.width));
    EXPECT_FLOAT_EQ(size.height, static_cast<float>(c.height));
    ScopedPage page(FPDF_LoadPage(document.get(), 0));
    ASSERT_TRUE(page);
    EXPECT_DOUBLE_EQ(FPDF_GetPageWidth(page.get()), c.width);
    EXPECT_DOUBLE_EQ(FPDF_GetPageHeight(page.get()), c.height);
    // Valid indexes run from 0 to pages - 1, so the count itself is the first one past the end.
    // Both calls must return null, which leaves no page to close.
    EXPECT_FALSE(FPDF_LoadPage(document.get(), c.pages));
    EXPECT_FALSE(FPDF_LoadPage(document.get(), -1));
  }
}

TEST(EngineLoad, FileVersionComesFromTheHeader) {
  std::string bytes = fixtures::NumberedPagesPdf(1);
  ScopedDocument document = LoadFromBytes(bytes);
  ASSERT_TRUE(document);
  int version = 0;
  EXPECT_TRUE(FPDF_GetFileVersion(document.get(), &version));
  // The version is ten times the major number plus the minor one, so 1.7 reads as 17.
  EXPECT_EQ(version, 17);
}

}  // namespace
}  // namespace enginetest
