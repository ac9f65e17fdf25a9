/*
 * Gives each test a clean global state and a private settings path, then reads and writes that
 * file without going through the settings code under test. Setup resets the state before
 * installing the path override, because the reset itself clears any override. Raw byte helpers
 * check encoding, while the Windows profile functions check keys and values.
 */
#include "settings/settings_fixture.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "document/app_state.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "support/file_bytes.h"

namespace settings_test {

void ResetSettingsState() {
  g_settings = Settings{};
  ConstructAppState(g_app);
  g_readOnlyViewer = false;
  g_startupShowCommand = 0;
  g_settingsFileCreationTried = false;
  SetSettingsFilePathForTesting(nullptr);
}

void SettingsFileTest::SetUp() {
  ResetSettingsState();
  temp_ = std::make_unique<brimvale_test::TempFolder>();
  ASSERT_FALSE(temp_->path().empty());
  iniPath_ = temp_->File(L"brimvale.ini");
  SetSettingsFilePathForTesting(iniPath_.c_str());
}

void SettingsFileTest::TearDown() {
  // Resetting first drops the path override before the folder it points into is released.
  ResetSettingsState();
  temp_.reset();
}

void SettingsFileTest::WriteIni(const std::wstring& text) const {
  std::vector<unsigned char> bytes = {0xFF, 0xFE};
  for (wchar_t c : text) {
    bytes.push_back(static_cast<unsigned char>(c & 0xFF));
    bytes.push_back(static_cast<unsigned char>((c >> 8) & 0xFF));
  }
  WriteIniBytes(bytes);
}

void SettingsFileTest::WriteIniBytes(const std::vector<unsigned char>& bytes) const {
  // A failed assertion leaves only this helper; the calling test carries on.
  ASSERT_TRUE(brimvale_test::WriteBytes(
      iniPath_, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

std::vector<unsigned char> SettingsFileTest::ReadIniBytes() const {
  const std::string bytes = brimvale_test::ReadBytes(iniPath_);
  return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

bool SettingsFileTest::IniExists() const {
  return GetFileAttributesW(iniPath_.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring SettingsFileTest::ReadKey(const wchar_t* section, const wchar_t* key) const {
  wchar_t value[512];
  // A key that is present but empty gives an empty string, not the default. Text beyond 511
  // characters is cut off.
  GetPrivateProfileStringW(section, key, L"<missing>", value, 512, iniPath_.c_str());
  return value;
}

int SettingsFileTest::ReadInt(const wchar_t* section, const wchar_t* key, int missing) const {
  return static_cast<int>(GetPrivateProfileIntW(section, key, missing, iniPath_.c_str()));
}

std::vector<std::wstring> SettingsFileTest::SectionKeys(const wchar_t* section) const {
  std::vector<wchar_t> buffer(32768);
  const DWORD length = GetPrivateProfileSectionW(
      section, buffer.data(), static_cast<DWORD>(buffer.size()), iniPath_.c_str());
  std::vector<std::wstring> keys;
  // Entries are null-separated: for "a=1", "b=2" the length is 8 and i goes 0, 4, 8.
  for (DWORD i = 0; i < length;) {
    std::wstring line(&buffer[i]);
    i += static_cast<DWORD>(line.size()) + 1;
    if (line.empty()) break;
    // Without an equals sign, find gives npos and the whole line is kept.
    keys.push_back(line.substr(0, line.find(L'=')));
  }
  return keys;
}

std::wstring DecodeUtf16Le(const std::vector<unsigned char>& bytes) {
  std::wstring text;
  // Starts past the two mark bytes without checking them; an odd last byte is dropped.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<wchar_t>(bytes[i] | (bytes[i + 1] << 8)));
  return text;
}

}  // namespace settings_test
