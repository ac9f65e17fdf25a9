/*
 * Starts the PDF engine before the first test and stops it after the last, and gives tests blank
 * documents, saving to disk and temporary folders. Linking this file in is enough for the start,
 * because a global registers the environment before main runs. Failures come back as a null
 * document, false or an empty path, so callers have to check for them.
 */
#include "support/engine_env.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "fpdf_edit.h"
#include "fpdf_save.h"

namespace brimvale_test {
namespace {

class EngineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    FPDF_LIBRARY_CONFIG config = {};
    config.version = 2;
    config.m_pUserFontPaths = nullptr;
    FPDF_InitLibraryWithConfig(&config);
  }
  // Documents and pages must be closed by now, as their handles do not outlive the library.
  void TearDown() override { FPDF_DestroyLibrary(); }
};

// gtest owns and deletes the environment.
::testing::Environment* const g_engineEnvironment =
    ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

// Deriving from the engine's struct lets WriteBlock cast the pointer it is given back to this type
// and reach the file handle.
struct FileWriter : FPDF_FILEWRITE {
  HANDLE file = INVALID_HANDLE_VALUE;
  bool failed = false;
};

int WriteBlock(FPDF_FILEWRITE* self, const void* data, unsigned long size) {
  FileWriter* writer = static_cast<FileWriter*>(self);
  DWORD written = 0;
  // A short write counts as a failure too, for example on a full disk. Returning 0 tells the
  // engine to stop.
  if (!WriteFile(writer->file, data, size, &written, nullptr) || written != size) {
    writer->failed = true;
    return 0;
  }
  return 1;
}

}  // namespace

UniqueDocument CreateBlankDocument(int pageCount, double width, double height) {
  UniqueDocument document(FPDF_CreateNewDocument());
  if (!document) return document;
  for (int i = 0; i < pageCount; ++i) {
    UniquePage page(FPDFPage_New(document.get(), i, width + i, height));
    // Returning here also closes the half-built document, so callers never see one with too few
    // pages.
    if (!page) return UniqueDocument();
  }
  return document;
}

bool SaveDocumentToFile(FPDF_DOCUMENT document, const std::wstring& path) {
  FileWriter writer;
  writer.version = 1;
  writer.WriteBlock = &WriteBlock;
  writer.file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (writer.file == INVALID_HANDLE_VALUE) return false;
  // The result is kept rather than returned at once, so the file is closed after a failed save as
  // well.
  const bool saved = FPDF_SaveAsCopy(document, &writer, FPDF_NO_INCREMENTAL) && !writer.failed;
  const bool closed = CloseHandle(writer.file) != 0;
  return saved && closed;
}

TempFolder::TempFolder() {
  wchar_t temp[MAX_PATH];
  const DWORD length = GetTempPathW(MAX_PATH, temp);
  if (length == 0 || length >= MAX_PATH) return;
  // Shared by all instances, so two folders made within the same clock tick still get different
  // names.
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    wchar_t name[64];
    std::swprintf(name, 64, L"brimvale-test-%lu-%u-%llu", GetCurrentProcessId(), ++counter,
                  static_cast<unsigned long long>(GetTickCount64()));
    std::wstring candidate = std::wstring(temp) + name;
    // Creation fails if the name is taken, so a folder is never shared. After 100 failed attempts
    // path_ stays empty.
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = candidate;
      return;
    }
  }
}

TempFolder::~TempFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  // The overload with an error code does not throw for file system errors, such as a file still
  // open, which matters in a destructor.
  std::filesystem::remove_all(std::filesystem::path(path_), ignored);
}

std::wstring TempFolder::File(const std::wstring& name) const { return path_ + L"\\" + name; }

}  // namespace brimvale_test
