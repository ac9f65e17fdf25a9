// A settings file of its own for each test, in a fresh temporary folder,
// with g_settings, g_app and the process flags reset around each test.
#ifndef BRIMVALE_TESTS_SETTINGS_SETTINGS_FIXTURE_H_
#define BRIMVALE_TESTS_SETTINGS_SETTINGS_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/engine_env.h"

namespace settings_test {

// Restores g_settings, g_app, g_readOnlyViewer, g_startupShowCommand,
// g_settingsFileCreationTried and the settings path override.
void ResetSettingsState();

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The test's settings file (not created yet); GetSettingsFilePath returns it.
  const std::wstring& IniPath() const { return iniPath_; }
  const std::wstring& Folder() const { return temp_->path(); }

  // Writes the settings file as UTF-16LE with its byte-order mark.
  void WriteIni(const std::wstring& text) const;
  // Writes the settings file as these exact bytes.
  void WriteIniBytes(const std::vector<unsigned char>& bytes) const;
  std::vector<unsigned char> ReadIniBytes() const;
  bool IniExists() const;

  // A key's text through the profile functions; "<missing>" when absent.
  std::wstring ReadKey(const wchar_t* section, const wchar_t* key) const;
  int ReadInt(const wchar_t* section, const wchar_t* key, int missing = -12345) const;
  // The keys of a section in file order.
  std::vector<std::wstring> SectionKeys(const wchar_t* section) const;

 private:
  std::unique_ptr<brimvale_test::TempFolder> temp_;
  std::wstring iniPath_;
};

// The file's content after its UTF-16LE byte-order mark, decoded.
std::wstring DecodeUtf16Le(const std::vector<unsigned char>& bytes);

}  // namespace settings_test

#endif  // BRIMVALE_TESTS_SETTINGS_SETTINGS_FIXTURE_H_
