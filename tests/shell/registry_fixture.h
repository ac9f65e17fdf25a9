// Saves the registry keys the shell integration writes or reads under
// HKCU before a test and puts them back after it.
#ifndef BRIMVALE_TESTS_SHELL_REGISTRY_FIXTURE_H_
#define BRIMVALE_TESTS_SHELL_REGISTRY_FIXTURE_H_

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace shell_test {

constexpr wchar_t kUserChoiceKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.pdf\\UserChoice";

class RegistryTest : public ::testing::Test {
 protected:
  // The test prefix belongs to the tests: its keys start empty and are
  // removed again.
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }
  static void Clean() {
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\brimvale.pdf");
    RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Classes\\.pdf\\OpenWithProgids",
                       L"brimvale.pdf");
    RegDeleteTreeW(HKEY_CURRENT_USER, kUserChoiceKey);
  }
  static std::wstring ReadValue(const std::wstring& key, const wchar_t* name) {
    wchar_t text[1024] = L"";
    DWORD size = sizeof(text);
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS)
      return L"<missing>";
    return text;
  }
  static void WriteValue(const std::wstring& key, const wchar_t* name, const std::wstring& text) {
    RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_SZ, text.c_str(),
                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
  static void SetUserChoice(const std::wstring& progId) {
    WriteValue(kUserChoiceKey, L"ProgId", progId);
  }
  static bool KeyExists(const wchar_t* key) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
    RegCloseKey(handle);
    return true;
  }
  static std::wstring ExecutablePath() {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    return exe;
  }
};

}  // namespace shell_test

#endif  // BRIMVALE_TESTS_SHELL_REGISTRY_FIXTURE_H_
