/*
 * Turns a binder record into text on disk and back. Reading runs from raw bytes through decoding
 * to lines; each line is a "#" header with flags or an entry whose path may be followed by
 * tab-separated view options. Writing formats the record with "\n" line ends, encodes it and swaps
 * a finished temporary file into place. The two directions meet in fileValidated: a successful
 * read or write sets it, and the writer refuses to replace an existing file while it is false.
 * Views sit beside the file list under the lower-case path, so parser and formatter must build
 * that key alike.
 */
#include "binders/binder_file.h"

#include <windows.h>

#include <charconv>
#include <cmath>
#include <cwchar>
#include <cwctype>

#include "common/ui_seam.h"
#include "document/app_state.h"
#include "document/file_names.h"
#include "document/atomic_write.h"
#include "document/save_document.h"

namespace {

bool StartsWithIgnoreCase(const wchar_t* text, const wchar_t* prefix) {
  // The length test comes first because the copy below takes exactly length characters from text
  // and would run past a shorter string.
  const size_t length = std::wcslen(prefix);
  return std::wcslen(text) >= length &&
         ComparePathsIgnoreCase(std::wstring(text, length).c_str(), prefix) == 0;
}

// Reads a decimal integer: optional spaces and sign, then digits; trailing
// text ignored. Saturates far outside every accepted range.
bool ReadInteger(const wchar_t* text, long long& value) {
  while (*text == L' ' || *text == L'\t') ++text;
  bool negative = false;
  if (*text == L'+' || *text == L'-') negative = *text++ == L'-';
  if (*text < L'0' || *text > L'9') return false;
  long long result = 0;
  for (; *text >= L'0' && *text <= L'9'; ++text) {
    // Once result reaches 100000000000 further digits are consumed but not added, so it stays
    // below 1000000000000 and cannot overflow.
    if (result < 100000000000LL) result = result * 10 + (*text - L'0');
  }
  value = negative ? -result : result;
  return true;
}

// Reads a decimal number the way the C library's scanner would in the "C"
// locale, whatever the process locale is.
bool ReadNumber(const wchar_t* text, double& value) {
  while (*text == L' ' || *text == L'\t') ++text;
  // std::from_chars takes a minus sign but no plus, so a plus is skipped here.
  if (*text == L'+') ++text;
  char narrow[64];
  size_t length = 0;
  // Copies at most 63 ASCII characters. from_chars stops by itself at trailing text, so "1.5x"
  // reads as 1.5; it also accepts "inf" and "nan", which is why the callers test std::isfinite.
  for (; text[length] && text[length] < 0x80 && length + 1 < sizeof(narrow); ++length)
    narrow[length] = static_cast<char>(text[length]);
  const auto result = std::from_chars(narrow, narrow + length, value);
  return result.ec == std::errc() && result.ptr != narrow;
}

// Six significant digits in the manner of printf's %g, so 0.12345678 becomes 0.123457.
// std::to_chars ignores the locale, which keeps the decimal sign a period as ReadNumber needs.
void AppendNumber(std::wstring& out, double value) {
  char text[32];
  const auto result =
      std::to_chars(text, text + sizeof(text), value, std::chars_format::general, 6);
  out.append(text, result.ptr);
}

// Keys match without regard to case and an unknown key is ignored. hasPage records that a page was
// given at all, since page 0 is an accepted value.
void ApplyOption(const std::wstring& key, const wchar_t* value, FileViewState& view) {
  long long integer = 0;
  double number = 0;
  const wchar_t* name = key.c_str();
  if (ComparePathsIgnoreCase(name, L"page") == 0) {
    if (ReadInteger(value, integer) && integer >= 0 && integer <= 999999) {
      view.page = static_cast<int32_t>(integer);
      view.hasPage = true;
    }
  } else if (ComparePathsIgnoreCase(name, L"panx") == 0) {
    if (ReadNumber(value, number) && std::isfinite(number)) view.panX = static_cast<float>(number);
  } else if (ComparePathsIgnoreCase(name, L"pany") == 0) {
    if (ReadNumber(value, number) && std::isfinite(number)) view.panY = static_cast<float>(number);
  } else if (ComparePathsIgnoreCase(name, L"zoom") == 0) {
    if (ReadNumber(value, number) && std::isfinite(number) && number > 0.01 && number < 100)
      view.zoom = static_cast<float>(number);
  } else if (ComparePathsIgnoreCase(name, L"mode") == 0) {
    if (ReadInteger(value, integer) && integer >= 0 && integer <= 3)
      view.zoomMode = static_cast<int32_t>(integer);
  } else if (ComparePathsIgnoreCase(name, L"bold") == 0) {
    // Anything but a leading "0" turns the flag on, an empty value included.
    view.bold = value[0] != L'0';
  }
}

// A "#" line: the collapsed and bold flags, anything else ignored.
void ApplyHeaderLine(const wchar_t* rest, Binder& binder) {
  while (*rest == L' ' || *rest == L'\t') ++rest;
  if (StartsWithIgnoreCase(rest, L"collapsed=")) {
    // The index 10 is the length of "collapsed="; with nothing after it the terminator is read,
    // which counts as on.
    binder.collapsed = rest[10] != L'0';
  } else if (StartsWithIgnoreCase(rest, L"bold=")) {
    binder.bold = rest[5] != L'0';
  }
}

void ApplyEntryLine(const std::wstring& line, Binder& binder) {
  const size_t tab = line.find(L'\t');
  // A line that starts with a tab has no path and is dropped.
  if (tab == 0) return;
  const std::wstring path = line.substr(0, tab);
  // A path listed twice stays twice in files, while fileViews keeps one view for it, the last one
  // stored.
  binder.files.push_back(path);
  if (tab == std::wstring::npos) return;
  FileViewState view;
  ParseBinderEntryOptions(line.c_str() + tab + 1, view);
  // A zoom or pan without any of these is dropped, as FormatBinderText would write nothing for it.
  if (view.zoomMode >= 0 || view.bold || view.hasPage)
    binder.fileViews[MakeLowerPathKey(path.c_str())] = view;
}

void ApplyLine(std::wstring line, Binder& binder) {
  while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r' || line.back() == L' '))
    line.pop_back();
  if (line.empty()) return;
  if (line[0] == L'#') {
    ApplyHeaderLine(line.c_str() + 1, binder);
  } else {
    ApplyEntryLine(line, binder);
  }
}

bool ReadWholeFile(const wchar_t* path, std::vector<unsigned char>& bytes) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size = {};
  // The limit is tested before the buffer is allocated, and it keeps the casts to DWORD below in
  // range.
  bool ok = GetFileSizeEx(file, &size) && size.QuadPart >= 0 &&
            static_cast<unsigned long long>(size.QuadPart) <= kMaxBinderFileBytes;
  if (ok) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (ok && done < bytes.size()) {
      DWORD got = 0;
      ok = ReadFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got,
                    nullptr) != 0;
      // A successful read of zero bytes means the file has become shorter than the size taken
      // above; what has arrived is kept.
      if (got == 0) break;
      done += got;
    }
    bytes.resize(done);
  }
  CloseHandle(file);
  return ok;
}

bool WriteAll(HANDLE file, const std::string& data) {
  size_t done = 0;
  // WriteFile may take less than asked, so the rest is offered again. Zero bytes written counts as
  // a failure, since the loop might otherwise not end.
  while (done < data.size()) {
    DWORD wrote = 0;
    if (!WriteFile(file, data.data() + done, static_cast<DWORD>(data.size() - done), &wrote,
                   nullptr) ||
        wrote == 0)
      return false;
    done += wrote;
  }
  return true;
}

// An empty result means the conversion failed: success has at least the three bytes of the
// byte-order mark, even for empty text.
std::string EncodeForFile(const std::wstring& text) {
  std::wstring crlf;
  crlf.reserve(text.size() + text.size() / 16);
  for (wchar_t c : text) {
    if (c == L'\n') crlf.push_back(L'\r');
    crlf.push_back(c);
  }
  std::string out = "\xEF\xBB\xBF";
  if (crlf.empty()) return out;
  const int needed = WideCharToMultiByte(CP_UTF8, 0, crlf.data(), static_cast<int>(crlf.size()),
                                         nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return std::string();
  out.resize(3 + static_cast<size_t>(needed));
  WideCharToMultiByte(CP_UTF8, 0, crlf.data(), static_cast<int>(crlf.size()), out.data() + 3,
                      needed, nullptr, nullptr);
  return out;
}

}  // namespace

void ParseBinderEntryOptions(const wchar_t* options, FileViewState& view) {
  if (!options) return;
  const std::wstring text(options);
  size_t start = 0;
  // The loop ends because start becomes end + 1, one past the text, after the last field. Empty
  // fields have no equals sign and are skipped.
  while (start <= text.size()) {
    size_t end = text.find(L'\t', start);
    if (end == std::wstring::npos) end = text.size();
    const std::wstring field = text.substr(start, end - start);
    const size_t equals = field.find(L'=');
    if (equals != std::wstring::npos)
      ApplyOption(field.substr(0, equals), field.c_str() + equals + 1, view);
    start = end + 1;
  }
}

bool DecodeBinderBytes(const std::vector<unsigned char>& bytes, std::wstring& text) {
  text.clear();
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    // Integer division drops an odd last byte: seven bytes give (7 - 2) / 2 = 2 characters.
    const size_t count = (bytes.size() - 2) / 2;
    text.resize(count);
    for (size_t i = 0; i < count; ++i)
      text[i] = static_cast<wchar_t>(bytes[2 + 2 * i] | (bytes[3 + 2 * i] << 8));
  } else {
    size_t skip = 0;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) skip = 3;
    const int length = static_cast<int>(bytes.size() - skip);
    // An empty file, or one with just the mark, decodes to empty text and succeeds; a newly
    // created binder file relies on this.
    if (length > 0) {
      const char* data = reinterpret_cast<const char*>(bytes.data() + skip);
      const int needed =
          MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, data, length, nullptr, 0);
      if (needed <= 0) return false;
      text.resize(static_cast<size_t>(needed));
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, data, length, text.data(), needed);
    }
  }
  return text.find(L'\0') == std::wstring::npos;
}

void ParseBinderText(const std::wstring& text, Binder& binder) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    const size_t next = end == std::wstring::npos ? text.size() : end + 1;
    if (end == std::wstring::npos) end = text.size();
    size_t length = end - start;
    // A CR before the line feed is part of the line end.
    if (length > 0 && end < text.size() && text[end - 1] == L'\r') --length;
    // The line is measured without its line end, so 518 characters followed by CR LF still pass.
    if (length <= kMaxBinderLineLength) ApplyLine(text.substr(start, length), binder);
    start = next;
  }
}

std::wstring FormatBinderText(const Binder& binder) {
  std::wstring out = L"# collapsed=";
  out += binder.collapsed ? L"1\n# bold=" : L"0\n# bold=";
  out += binder.bold ? L"1\n" : L"0\n";
  for (const std::wstring& path : binder.files) {
    out += path;
    const auto found = binder.fileViews.find(MakeLowerPathKey(path.c_str()));
    if (found != binder.fileViews.end()) {
      const FileViewState& view = found->second;
      // A mode of 0 or more marks a full view and writes all five fields; otherwise a page is
      // written alone. Bold is added to either or stands by itself, so page 0 with bold and no
      // mode becomes "\tpage=0\tbold=1".
      if (view.zoomMode >= 0) {
        out += L"\tpage=" + std::to_wstring(view.page) + L"\tpanX=";
        AppendNumber(out, view.panX);
        out += L"\tpanY=";
        AppendNumber(out, view.panY);
        out += L"\tzoom=";
        AppendNumber(out, view.zoom);
        out += L"\tmode=" + std::to_wstring(view.zoomMode);
      } else if (view.hasPage) {
        out += L"\tpage=" + std::to_wstring(view.page);
      }
      if (view.bold) out += L"\tbold=1";
    }
    out += L"\n";
  }
  return out;
}

bool ReadBinderFile(const wchar_t* path, Binder& binder) {
  // The record is emptied before the path is checked, so no entries of an earlier read outlive a
  // failure. bold is the caller's to set beforehand; a "# bold=" line in the file overrides it.
  binder.files.clear();
  binder.fileViews.clear();
  binder.listPath = path ? path : L"";
  binder.name = GetFileStem(path);
  binder.collapsed = false;
  binder.fileValidated = false;
  std::vector<unsigned char> bytes;
  std::wstring text;
  if (!path || !path[0] || !ReadWholeFile(path, bytes) || !DecodeBinderBytes(bytes, text))
    return false;
  ParseBinderText(text, binder);
  binder.fileValidated = true;
  return true;
}

bool WriteBinderFile(Binder& binder) {
  if (binder.listPath.empty() || g_readOnlyViewer) return false;
  const wchar_t* target = binder.listPath.c_str();
  if (!binder.fileValidated && GetFileAttributesW(target) != INVALID_FILE_ATTRIBUTES) return false;
  const std::string data = EncodeForFile(FormatBinderText(binder));
  if (data.empty()) return false;
  const std::wstring temporary = ChooseTemporaryPath(target);
  if (temporary.empty()) return false;
  // CREATE_NEW fails if the name has been taken since it was chosen, so no other file is
  // truncated.
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = WriteAll(file, data);
  // The call stands left of && so that flushing and closing happen even after a failed write. The
  // close has to come before the replacement, because the file was opened without sharing.
  ok = FlushFileBuffers(file) && ok;
  ok = CloseHandle(file) && ok;
  if (ok) ok = ReplaceFileWithTemporary(temporary.c_str(), target);
  if (!ok) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  // The file now holds this record's own text, so a record that was never read from disk may
  // replace it next time.
  binder.fileValidated = true;
  return true;
}

bool WriteBinderFileOrWarn(Binder& binder) {
  if (WriteBinderFile(binder)) return true;
  const std::wstring text = L"Could not save the binder file:\n\n    " + binder.listPath +
                            L"\n\nYour change is in memory but has NOT been written to disk.";
  ShowMessageBox(g_app.mainWindow, text.c_str(), L"Save Binder Failed", MB_ICONWARNING | MB_OK);
  return false;
}
