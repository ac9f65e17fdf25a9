/*
 * Decodes text, picks quoted values out of it and compares versions, holding no state between
 * calls. Bytes widened by Utf8ToWide can be searched with ExtractJsonStringValue, and the value
 * found can go straight to IsNewerVersion. Failure comes back as an empty string or false, so an
 * unreadable version never counts as newer.
 */
#include "update/update_text.h"

#include <windows.h>

#include <climits>

std::wstring ExtractJsonStringValue(const std::wstring& text, const std::wstring& key) {
  const std::wstring pattern = L"\"" + key + L"\"";
  size_t at = text.find(pattern);
  if (at == std::wstring::npos) return {};
  at += pattern.size();
  while (at < text.size() && (text[at] == L':' || text[at] == L' ' || text[at] == L'\t' ||
                              text[at] == L'\n' || text[at] == L'\r'))
    at++;
  // A number, a literal or a value cut off right after its opening quote ends here as not found.
  if (at + 1 >= text.size() || text[at] != L'"') return {};
  const size_t end = text.find(L'"', at + 1);
  if (end == std::wstring::npos) return {};
  return text.substr(at + 1, end - at - 1);
}

namespace {

bool IsScanfSpace(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

// One %d: white space, an optional sign, at least one digit.
bool ReadNumber(const std::wstring& text, size_t& at, int32_t& value) {
  while (at < text.size() && IsScanfSpace(text[at])) at++;
  bool negative = false;
  if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) negative = text[at++] == L'-';
  const size_t first = at;
  int64_t number = 0;
  while (at < text.size() && text[at] >= L'0' && text[at] <= L'9') {
    // Stops growing once past INT32_MAX, so a long run of digits cannot overflow the 64-bit
    // number; the remaining digits are still consumed.
    if (number <= INT32_MAX) number = number * 10 + (text[at] - L'0');
    at++;
  }
  if (at == first) return false;
  if (negative) number = -number;
  value = static_cast<int32_t>(number > INT32_MAX   ? INT32_MAX
                               : number < INT32_MIN ? INT32_MIN
                                                    : number);
  return true;
}

}  // namespace

bool ParseFourPartVersion(const std::wstring& text, int32_t parts[4]) {
  size_t at = 0;
  for (int i = 0; i < 4; i++) {
    if (i > 0) {
      if (at >= text.size() || text[at] != L'.') return false;
      at++;
    }
    if (!ReadNumber(text, at, parts[i])) return false;
  }
  return true;
}

bool IsNewerVersion(const std::wstring& remote, const std::wstring& running) {
  int32_t r[4], c[4];
  if (!ParseFourPartVersion(remote, r) || !ParseFourPartVersion(running, c)) return false;
  for (int i = 0; i < 4; i++)
    if (r[i] != c[i]) return r[i] > c[i];
  return false;
}

int32_t GetTodayYmd() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now.wYear * 10000 + now.wMonth * 100 + now.wDay;
}

bool IsAutomaticUpdateCheckDue(bool checkAutomatically, int32_t lastCheckDate, int32_t today) {
  // Tests for a different date, not a later one, so a clock set back does not block the check.
  return checkAutomatically && lastCheckDate != today;
}

std::wstring Utf8ToWide(const std::string& bytes) {
  if (bytes.empty() || bytes.size() > INT_MAX) return {};
  // The first call only measures; the length is explicit, so no terminating NUL is counted in n.
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring text(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
  return text;
}
