/*
 * Builds a time-stamped UTF-8 line and appends it to a file that another process may be writing
 * too. AppendPrintLog formats the message, asks GetPrintLogPath for the target and hands the bytes
 * of FormatPrintLogLine to WriteAll. The file is opened anew for each line, so no handle is kept
 * between calls; the path override is the one piece of shared state.
 */
#include <windows.h>

#include "print/print_log.h"

#include <cstdarg>
#include <cstdio>

#include "document/document_access.h"

namespace {

std::wstring g_logPathOverride;

std::string ToUtf8(const std::wstring& text) {
  if (text.empty()) return {};
  // The first call only measures. The length is passed explicitly, so no terminator is counted and
  // the string gets exactly the text's bytes.
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                 nullptr, nullptr);
  if (size <= 0) return {};
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

bool WriteAll(HANDLE file, const std::string& bytes) {
  DWORD written = 0;
  return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

}  // namespace

std::wstring GetPrintLogPath() {
  if (!g_logPathOverride.empty()) return g_logPathOverride;
  wchar_t folder[MAX_PATH];
  if (FAILED(GetAppDataFolder(folder, MAX_PATH)) || !folder[0]) return {};
  // The name is joined on directly, so the folder has to bring its own trailing backslash.
  std::wstring path = std::wstring(folder) + L"print-log.txt";
  if (path.size() >= MAX_PATH) return {};
  return path;
}

void SetPrintLogPath(const std::wstring& path) { g_logPathOverride = path; }

std::string FormatPrintLogLine(const SYSTEMTIME& time, const std::wstring& message) {
  // The prefix takes 22 characters, so 40 leave room to spare.
  wchar_t prefix[40];
  swprintf(prefix, 40, L"[%04d-%02d-%02d %02d:%02d:%02d] ", time.wYear, time.wMonth, time.wDay,
           time.wHour, time.wMinute, time.wSecond);
  return ToUtf8(prefix + message + L"\r\n");
}

void AppendPrintLog(const wchar_t* format, ...) {
  if (!format) return;
  wchar_t message[1024];
  va_list args;
  va_start(args, format);
  int n = vswprintf(message, 1024, format, args);
  va_end(args);
  // A line longer than the buffer is kept as far as it fits.
  if (n < 0) message[1023] = L'\0';

  std::wstring path = GetPrintLogPath();
  if (path.empty()) return;
  // Shared with the other process that may append at the same time; each
  // line is one open, one append and one close.
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER size = {};
  // An empty file gets its byte-order mark before the first line. GetFileSizeEx is why the open
  // also asks for FILE_READ_ATTRIBUTES.
  if (GetFileSizeEx(file, &size) && size.QuadPart == 0) WriteAll(file, "\xEF\xBB\xBF");
  SYSTEMTIME now;
  GetLocalTime(&now);
  // With FILE_APPEND_DATA and no general write access, the system puts the bytes at the current
  // end of the file, even if another process has added a line since the open.
  WriteAll(file, FormatPrintLogLine(now, message));
  CloseHandle(file);
}
