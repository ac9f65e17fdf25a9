// Shared helpers of tests that use the PDF engine. Add
// tests/support/engine_env.cpp to a test's SOURCES: it registers a global
// environment that starts the engine once for the test process.
#ifndef BRIMVALE_TESTS_SUPPORT_ENGINE_ENV_H_
#define BRIMVALE_TESTS_SUPPORT_ENGINE_ENV_H_

#include <memory>
#include <type_traits>
#include <string>

#include "fpdfview.h"

namespace brimvale_test {

// Closes a document when it goes out of scope.
struct DocumentCloser {
  void operator()(FPDF_DOCUMENT document) const {
    if (document) FPDF_CloseDocument(document);
  }
};
using UniqueDocument = std::unique_ptr<std::remove_pointer_t<FPDF_DOCUMENT>, DocumentCloser>;

// Closes a page when it goes out of scope.
struct PageCloser {
  void operator()(FPDF_PAGE page) const {
    if (page) FPDF_ClosePage(page);
  }
};
using UniquePage = std::unique_ptr<std::remove_pointer_t<FPDF_PAGE>, PageCloser>;

// Loads pdf from memory; the engine copies the bytes, so the string may go.
// Null when the engine refuses it.
inline UniqueDocument LoadPdf(const std::string& pdf) {
  return UniqueDocument(FPDF_LoadMemDocument(pdf.data(), static_cast<int>(pdf.size()), nullptr));
}

// A new document of pageCount empty pages; page i is (width + i) x height
// points, so a test can tell pages apart by width. Null when the engine
// refuses. The caller owns the result.
UniqueDocument CreateBlankDocument(int pageCount, double width = 200, double height = 300);

// Writes document to path with FPDF_SaveAsCopy (a full, non-incremental
// save). Returns false when the file cannot be written or the engine fails.
bool SaveDocumentToFile(FPDF_DOCUMENT document, const std::wstring& path);

// A folder of its own under %TEMP%, made by the constructor and removed
// with its content by the destructor.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder, without a trailing backslash; empty if it could not be made.
  const std::wstring& path() const { return path_; }
  // path() + "\" + name.
  std::wstring File(const std::wstring& name) const;

 private:
  std::wstring path_;
};

}  // namespace brimvale_test

#endif  // BRIMVALE_TESTS_SUPPORT_ENGINE_ENV_H_
