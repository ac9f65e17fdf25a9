// Whole files as bytes, for tests that make a file by hand or check what
// the program wrote.
#ifndef BRIMVALE_TESTS_SUPPORT_FILE_BYTES_H_
#define BRIMVALE_TESTS_SUPPORT_FILE_BYTES_H_

#include <windows.h>

#include <string>
#include <string_view>

namespace brimvale_test {

// Makes path (replacing any file there) with exactly bytes. False when the
// file cannot be made or not every byte is written.
inline bool WriteBytes(const std::wstring& path, std::string_view bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size();
  return CloseHandle(file) && ok;
}

// The whole content of path, read while others may read, write or delete
// it; empty when it cannot be opened.
inline std::string ReadBytes(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string();
  std::string bytes;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
    bytes.append(buffer, read);
  CloseHandle(file);
  return bytes;
}

}  // namespace brimvale_test

#endif  // BRIMVALE_TESTS_SUPPORT_FILE_BYTES_H_
