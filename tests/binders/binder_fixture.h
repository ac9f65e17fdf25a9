// A data folder of its own for each binder test: the settings file, the
// Working Documents list and binder files in a fresh temporary folder, the
// binder library and the process flags reset around each test, and every
// message box answered and recorded.
#ifndef BRIMVALE_TESTS_BINDERS_BINDER_FIXTURE_H_
#define BRIMVALE_TESTS_BINDERS_BINDER_FIXTURE_H_

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "common/ui_seam.h"
#include "support/engine_env.h"

namespace binder_test {

struct AskedBox {
  std::wstring text;
  std::wstring caption;
  UINT type = 0;
};

class BinderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::wstring File(const std::wstring& name) const { return folder_->File(name); }
  const std::wstring& IniPath() const { return iniPath_; }
  const std::wstring& WorkingListPath() const { return workingListPath_; }

  // Writes bytes, or text as UTF-8 without a byte-order mark.
  static void WriteBytes(const std::wstring& path, const std::vector<unsigned char>& bytes);
  static void WriteText(const std::wstring& path, const std::string& utf8);
  static std::vector<unsigned char> ReadBytes(const std::wstring& path);
  // A file's content after its UTF-8 byte-order mark, as UTF-8.
  static std::string ReadText(const std::wstring& path);
  static bool Exists(const std::wstring& path);

  std::wstring ReadKey(const wchar_t* section, const wchar_t* key) const;
  void WriteKey(const wchar_t* section, const wchar_t* key, const std::wstring& value) const;

  // Answers given to message boxes in order; IDOK once they run out.
  std::vector<int> answers;
  std::vector<AskedBox> asked;
  // What the file-open dialog chooses, and the titles it was shown with.
  std::vector<std::wstring> dialogPaths;
  std::vector<std::wstring> dialogTitles;
  // What the file-save dialog chooses (cancel when empty), and the titles
  // it was shown with.
  std::wstring savePath;
  std::vector<std::wstring> saveTitles;

  // Writes a PDF of pageCount blank pages and returns its path.
  std::wstring WritePdf(const std::wstring& name, int pageCount) const;

 private:
  std::unique_ptr<brimvale_test::TempFolder> folder_;
  std::wstring iniPath_;
  std::wstring workingListPath_;
  UiSeamHandler handler_;
  std::unique_ptr<ScopedUiSeamHandler> seam_;
};

// Resets the library, the document-binder links, the unavailable set,
// g_settings, g_app, the shelf map and g_readOnlyViewer.
void ResetBinderState();

}  // namespace binder_test

#endif  // BRIMVALE_TESTS_BINDERS_BINDER_FIXTURE_H_
