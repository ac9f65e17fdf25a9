/*
 * Writes a temporary file named after the target and the process id, and moves it over the target
 * only once writing, flushing and closing have all succeeded.
 */
#include "common/replace_file.h"

#include <windows.h>

#include <string>

#include "common/scoped_win32.h"

bool WriteWholeFileReplacing(const wchar_t* path, const void* data, size_t size) {
  if (!path || !*path || (size && !data) || size > 0x7FFFFFFF) return false;
  const std::wstring temporary =
      std::wstring(path) + L".tmp-" + std::to_wstring(GetCurrentProcessId());
  ScopedHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  DWORD written = 0;
  bool ok =
      size == 0 ||
      (WriteFile(file.get(), data, static_cast<DWORD>(size), &written, nullptr) && written == size);
  ok = ok && FlushFileBuffers(file.get());
  // Close stands first so that it runs even after a failed write; the file is opened without
  // sharing, so an open handle would block the move and the delete.
  ok = file.Close() && ok;
  ok = ok &&
       MoveFileExW(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileW(temporary.c_str());
  return ok;
}
