/*
 * Points the settings code at a private ini file and gives tests raw and profile-level access to
 * it. SetUp resets the global state first, then creates a new folder and installs the path
 * override; TearDown resets again, which drops the override, before deleting the folder. Writers
 * produce exact bytes, so tests control the encoding, while the key readers go through the Windows
 * profile functions. The file does not exist until a test or the tested code writes it.
 */
#include "settings/settings_fixture.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "document/app_state.h"
#include "settings/settings.h"
#include "settings/settings_file.h"

namespace settings_test {

namespace {

// Works depth first, because RemoveDirectoryW removes only an empty folder.
void DeleteFolderTree(const std::wstring& folder) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = data.cFileName;
      // Without this the recursion would never end. In a do-while loop, continue still evaluates
      // the condition, so the search moves on.
      if (name == L"." || name == L"..") continue;
      const std::wstring child = folder + L"\\" + name;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        DeleteFolderTree(child);
      else
        DeleteFileW(child.c_str());
    } while (FindNextFileW(find, &data));
    // An open search keeps the folder in use, so it is closed before the folder is removed.
    FindClose(find);
  }
  RemoveDirectoryW(folder.c_str());
}

}  // namespace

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
  wchar_t temp[MAX_PATH];
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  // Shared by all tests in the process, so names do not repeat within a run. A folder left by an
  // earlier process with the same id only makes the loop try the next number; another error ends
  // the set-up.
  static unsigned counter = 0;
  for (;;) {
    wchar_t name[64];
    std::swprintf(name, 64, L"brimvale-settings-%lu-%u", GetCurrentProcessId(), ++counter);
    folder_ = std::wstring(temp) + name;
    if (CreateDirectoryW(folder_.c_str(), nullptr)) break;
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  }
  iniPath_ = folder_ + L"\\brimvale.ini";
  SetSettingsFilePathForTesting(iniPath_.c_str());
}

void SettingsFileTest::TearDown() {
  ResetSettingsState();
  // With an empty name the search pattern would be "\*", the root of the current drive.
  if (!folder_.empty()) DeleteFolderTree(folder_);
}

void SettingsFileTest::WriteIni(const std::wstring& text) const {
  std::vector<unsigned char> bytes = {0xFF, 0xFE};
  for (wchar_t c : text) {
    // Low byte first: L'A' becomes 0x41 0x00.
    bytes.push_back(static_cast<unsigned char>(c & 0xFF));
    bytes.push_back(static_cast<unsigned char>((c >> 8) & 0xFF));
  }
  WriteIniBytes(bytes);
}

void SettingsFileTest::WriteIniBytes(const std::vector<unsigned char>& bytes) const {
  HANDLE file = CreateFileW(iniPath_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  // Checked after the handle is closed, since a failed assertion returns at once.
  ASSERT_EQ(written, bytes.size());
}

std::vector<unsigned char> SettingsFileTest::ReadIniBytes() const {
  // A missing file leaves the stream failed, and the result is an empty vector.
  std::ifstream in(iniPath_.c_str(), std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
}

bool SettingsFileTest::IniExists() const {
  return GetFileAttributesW(iniPath_.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring SettingsFileTest::ReadKey(const wchar_t* section, const wchar_t* key) const {
  wchar_t value[512];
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
  // The buffer holds null-terminated lines one after another. For "X=1" and "Y=2" the length is 8
  // and i goes 0, 4, 8, giving the keys X and Y.
  for (DWORD i = 0; i < length;) {
    std::wstring line(&buffer[i]);
    i += static_cast<DWORD>(line.size()) + 1;
    if (line.empty()) break;
    keys.push_back(line.substr(0, line.find(L'=')));
  }
  return keys;
}

std::wstring DecodeUtf16Le(const std::vector<unsigned char>& bytes) {
  std::wstring text;
  // Starts past the two mark bytes. Comparing i + 1 drops an odd last byte and copes with input
  // shorter than the mark.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<wchar_t>(bytes[i] | (bytes[i + 1] << 8)));
  return text;
}

}  // namespace settings_test
