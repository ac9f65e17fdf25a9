#include "document/internet_zone.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <cwctype>
#include <memory>

#include "document/motw_gate.h"
#include "settings/settings.h"

namespace {

constexpr wchar_t kStreamSuffix[] = L":Zone.Identifier";

// While this is null, no file counts as a binder member.
bool (*g_isBinderMember)(const wchar_t*) = nullptr;
InternetGateDialog g_testDialog;

bool KeyIs(const std::wstring& key, const wchar_t* name) {
  return ComparePathsIgnoreCase(key.c_str(), name) == 0;
}

// Leading digits after optional white space and sign; none give 0.
int32_t ReadZoneNumber(const std::wstring& value) {
  size_t i = 0;
  while (i < value.size() && std::iswspace(value[i])) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == L'+' || value[i] == L'-')) negative = value[i++] == L'-';
  long long number = 0;
  // Capped at 2^32 after each digit, so a long run of digits cannot overflow: "99999999999" stops
  // at 4294967296 and the clamp below makes it 2147483647. Text after the digits is ignored, so
  // "3abc" gives 3.
  for (; i < value.size() && value[i] >= L'0' && value[i] <= L'9'; ++i)
    number = std::min<long long>(number * 10 + (value[i] - L'0'), 1LL << 32);
  if (negative) number = -number;
  return static_cast<int32_t>(std::clamp<long long>(number, INT32_MIN, INT32_MAX));
}

std::wstring DecodeZoneBytes(const std::vector<unsigned char>& bytes) {
  std::wstring text;
  // FF FE marks UTF-16 with the low byte first. An odd last byte is dropped: 7 bytes give (7 - 2)
  // / 2 = 2 characters.
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    const size_t count = (bytes.size() - 2) / 2;
    text.resize(count);
    for (size_t i = 0; i < count; ++i)
      text[i] = static_cast<wchar_t>(bytes[2 + 2 * i] | (bytes[3 + 2 * i] << 8));
    return text;
  }
  // Everything else is read as UTF-8, with or without its three-byte mark.
  const size_t skip =
      bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
  const int length = static_cast<int>(bytes.size() - skip);
  if (length <= 0) return text;
  const char* data = reinterpret_cast<const char*>(bytes.data() + skip);
  const int needed = MultiByteToWideChar(CP_UTF8, 0, data, length, nullptr, 0);
  if (needed <= 0) return text;
  text.resize(static_cast<size_t>(needed));
  MultiByteToWideChar(CP_UTF8, 0, data, length, text.data(), needed);
  return text;
}

bool IsNoStreamError(DWORD error) {
  // A file system without streams keeps no mark: its names with a colon
  // are refused as invalid.
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
         error == ERROR_INVALID_NAME || error == ERROR_NOT_SUPPORTED ||
         error == ERROR_INVALID_PARAMETER;
}

}  // namespace

void TrimSpacesAndTabs(std::wstring& text) {
  const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
  // In a text of blanks only, end reaches 0 and the result is empty.
  size_t end = text.size();
  while (end > 0 && blank(text[end - 1])) --end;
  size_t start = 0;
  while (start < end && blank(text[start])) ++start;
  text = text.substr(start, end - start);
}

bool ParseZoneIdentifierBytes(const std::vector<unsigned char>& bytes, ZoneMark& mark) {
  mark = ZoneMark();
  const std::wstring text = DecodeZoneBytes(bytes);
  bool hasZoneId = false;
  size_t pos = 0;
  // A null character ends the text, even with bytes after it.
  while (pos < text.size() && text[pos] != L'\0') {
    size_t end = pos;
    while (end < text.size() && text[end] != L'\r' && text[end] != L'\n' && text[end] != L'\0')
      ++end;
    std::wstring line = text.substr(pos, end - pos);
    pos = end;
    while (pos < text.size() && (text[pos] == L'\r' || text[pos] == L'\n')) ++pos;
    TrimSpacesAndTabs(line);
    // Split at the first '=', so "HostUrl=a?b=c" keeps the value "a?b=c". Lines without one, such
    // as a section header, are passed over.
    const size_t equals = line.find(L'=');
    if (equals == std::wstring::npos) continue;
    std::wstring key = line.substr(0, equals);
    std::wstring value = line.substr(equals + 1);
    TrimSpacesAndTabs(key);
    TrimSpacesAndTabs(value);
    if (KeyIs(key, L"zoneid")) {
      // When a key is repeated, its last line wins.
      mark.zone = ReadZoneNumber(value);
      hasZoneId = true;
    } else if (KeyIs(key, L"hosturl")) {
      mark.hostUrl = value;
    } else if (KeyIs(key, L"referrerurl")) {
      mark.referrerUrl = value;
    }
  }
  // The addresses are filled in even when there was no ZoneId and the result is false.
  return hasZoneId;
}

std::wstring GetZoneStreamPath(const wchar_t* path) {
  std::wstring stream = std::wstring(path ? path : L"") + kStreamSuffix;
  // The suffix has 16 characters: a path of 243 gives 259, which still fits MAX_PATH with its
  // terminator, while one of 244 gives 260 and needs the extended form.
  if (stream.size() < MAX_PATH || stream.rfind(L"\\\\?\\", 0) == 0) return stream;
  // The extended form takes no '/' and no relative parts.
  std::replace(stream.begin(), stream.end(), L'/', L'\\');
  // Drops the two leading backslashes: "\\server\share" becomes "\\?\UNC\server\share".
  if (stream.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + stream.substr(2);
  if (stream.size() > 2 && stream[1] == L':') return L"\\\\?\\" + stream;
  // A long path that is neither a network share nor on a drive letter stays as it is.
  return stream;
}

ZoneStreamStatus ReadZoneStream(const wchar_t* path, ZoneMark& mark, bool& hasZoneId) {
  mark = ZoneMark();
  hasZoneId = false;
  if (!path || !path[0]) return ZoneStreamStatus::kNoStream;
  const std::wstring stream = GetZoneStreamPath(path);
  // Sharing only for reading makes this fail while another program has the stream open for
  // writing; that counts as kUnreadable, not as a missing mark.
  HANDLE file = CreateFileW(stream.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return IsNoStreamError(GetLastError()) ? ZoneStreamStatus::kNoStream
                                           : ZoneStreamStatus::kUnreadable;
  }
  // Bytes beyond this limit are not read, so keys past it go unnoticed.
  std::vector<unsigned char> bytes(kMaxZoneStreamBytes);
  DWORD got = 0;
  const bool read = ReadFile(file, bytes.data(), kMaxZoneStreamBytes, &got, nullptr) != 0;
  CloseHandle(file);
  if (!read) return ZoneStreamStatus::kUnreadable;
  bytes.resize(got);
  hasZoneId = ParseZoneIdentifierBytes(bytes, mark);
  return ZoneStreamStatus::kRead;
}

InternetGateStep DecideInternetGate(const wchar_t* path, ZoneMark& mark) {
  mark = ZoneMark();
  if (!path || !path[0]) return InternetGateStep::kNoPath;
  bool hasZoneId = false;
  const ZoneStreamStatus status = ReadZoneStream(path, mark, hasZoneId);
  if (status == ZoneStreamStatus::kNoStream) return InternetGateStep::kNoMark;
  // A mark that exists but cannot be read is taken as the Internet's.
  if (status == ZoneStreamStatus::kRead) {
    // A stream that can be read but has no ZoneId counts as no mark, unlike one that cannot be
    // read.
    if (!hasZoneId) return InternetGateStep::kNoMark;
    if (mark.zone != kZoneInternet && mark.zone != kZoneRestricted)
      return InternetGateStep::kOtherZone;
  }
  // From here on the file would be asked about; the first exception that holds decides which step
  // is returned.
  if (g_settings.bypassInternetWarning) return InternetGateStep::kBypassed;
  if (GetSessionTrustedFiles().contains(MakeLowerPathKey(path)))
    return InternetGateStep::kSessionTrusted;
  if (g_isBinderMember && g_isBinderMember(path)) return InternetGateStep::kInUserBinder;
  return InternetGateStep::kAsk;
}

bool ConfirmOpenInternetFile(HWND owner, const wchar_t* path) {
  ZoneMark mark;
  // Every step but kAsk lets the file open without a question, an empty path included.
  if (DecideInternetGate(path, mark) != InternetGateStep::kAsk) return true;
  const int answer = g_testDialog
                         ? g_testDialog(owner, path, mark.hostUrl, mark.referrerUrl)
                         : RunInternetFileGateDialog(owner, path, mark.hostUrl, mark.referrerUrl);
  switch (answer) {
    case kGateAnswerYes:
      GetSessionTrustedFiles().insert(MakeLowerPathKey(path));
      return true;
    case kGateAnswerTrustAlways:
      // A failure is not reported: the file is gated again next time.
      DeleteFileW(GetZoneStreamPath(path).c_str());
      return true;
    // Any other answer keeps the file closed, and nothing is remembered.
    default:
      return false;
  }
}

PathKeySet& GetSessionTrustedFiles() {
  // Created at the first call and kept until the process ends, so the returned reference stays
  // valid between calls.
  static std::unique_ptr<PathKeySet> trusted;
  if (!trusted) trusted = std::make_unique<PathKeySet>();
  return *trusted;
}

void SetBinderMembershipTest(bool (*isMember)(const wchar_t* path)) { g_isBinderMember = isMember; }

// An empty dialog brings RunInternetFileGateDialog back.
void SetInternetGateDialogForTesting(InternetGateDialog dialog) {
  g_testDialog = std::move(dialog);
}
