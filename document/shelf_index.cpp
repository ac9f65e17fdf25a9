/*
 * Converts the shelf index between bytes, text and map in two opposite chains: decode then parse
 * to read, format then encode to write. Reading is lenient: a bad line is skipped and a bad name
 * or number falls back to none or to its leading digits, while the other lines still count. A
 * table of owners, kept for the length of one parse, stops two keys from sharing a copy.
 */
#include "document/shelf_index.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace {

std::wstring Utf8ToWide(const char* data, size_t size) {
  // The API takes an int length, so longer input is refused before the cast.
  if (size == 0 || size > static_cast<size_t>(INT32_MAX)) return std::wstring();
  // The first call only counts. With an explicit length no terminator is needed or counted.
  const int count = MultiByteToWideChar(CP_UTF8, 0, data, static_cast<int>(size), nullptr, 0);
  if (count <= 0) return std::wstring();
  std::wstring text(static_cast<size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, data, static_cast<int>(size), text.data(), count);
  return text;
}

// Leading decimal digits; none give 0, too many saturate.
uint64_t ParseUnsigned(const std::wstring& token) {
  uint64_t value = 0;
  for (wchar_t c : token) {
    if (c < L'0' || c > L'9') break;
    const uint64_t digit = static_cast<uint64_t>(c - L'0');
    // Tested before multiplying, so the value never wraps: 1844674407370955161 followed by 5 gives
    // exactly UINT64_MAX, followed by 6 it saturates.
    if (value > (UINT64_MAX - digit) / 10) return UINT64_MAX;
    value = value * 10 + digit;
  }
  return value;
}

std::vector<std::wstring> SplitAtTabRuns(const std::wstring& line) {
  std::vector<std::wstring> tokens;
  size_t start = 0;
  while (start < line.size()) {
    const size_t tab = line.find(L'\t', start);
    const size_t end = tab == std::wstring::npos ? line.size() : tab;
    // Empty fields vanish, so "a", two tabs and "b" give two tokens. A missing name is therefore
    // written as "-", or the later fields would move up by one.
    if (end > start) tokens.push_back(line.substr(start, end - start));
    if (tab == std::wstring::npos) break;
    start = tab + 1;
  }
  return tokens;
}

// Copy name -> the key of the line that took it.
using CopyOwners = std::unordered_map<std::wstring, std::wstring>;

void ParseLine(const std::wstring& line, ShelfMap& map, CopyOwners& owners) {
  const std::vector<std::wstring> tokens = SplitAtTabRuns(line);
  if (tokens.size() < 5) return;
  ShelfEntry entry;
  const std::wstring key = ToLowerCopy(tokens[4]);
  if (tokens[0] != L"-" && IsValidShelfCopyName(tokens[0])) entry.copyName = tokens[0];
  // Another entry's copy is never taken: dropping one would delete the
  // other's changes.
  if (!entry.copyName.empty()) {
    // emplace keeps the first owner. A repeated line of the same key keeps its name; another key
    // loses the name but can still keep its change flag.
    const auto taken = owners.emplace(entry.copyName, key);
    if (!taken.second && taken.first->second != key) entry.copyName.clear();
  }
  // Tokens are never empty, so the first character exists; anything but 0 there means changes.
  entry.hasChanges = tokens[1][0] != L'0' ? 1 : 0;
  entry.fileSize = ParseUnsigned(tokens[2]);
  entry.lastWriteTime = ParseUnsigned(tokens[3]);
  // Returns before the map is touched, so such a line does not replace an earlier one of the same
  // key.
  if (!entry.hasChanges && entry.copyName.empty()) return;
  map[key] = entry;
}

}  // namespace

bool IsValidShelfCopyName(const std::wstring& name) {
  if (name.size() != kShelfCopyNameLength) return false;
  for (wchar_t c : name)
    if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || c == L'-')) return false;
  return true;
}

std::wstring DecodeShelfIndexBytes(const std::vector<unsigned char>& bytes) {
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    std::wstring text;
    text.reserve((bytes.size() - 2) / 2);
    // The low byte comes first: 41 00 gives U+0041. An odd last byte is ignored.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      text.push_back(static_cast<wchar_t>(bytes[i] | (bytes[i + 1] << 8)));
    return text;
  }
  size_t start = 0;
  // Left in, the mark would become part of the first line's copy name, which would then be
  // refused.
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) start = 3;
  return Utf8ToWide(reinterpret_cast<const char*>(bytes.data()) + start, bytes.size() - start);
}

void ParseShelfIndexText(const std::wstring& text, ShelfMap& map) {
  map.clear();
  // Text mode reads CR LF as LF; a lone CR stays in the line.
  std::wstring lines;
  lines.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Done before the cutting, so a CR LF pair counts as one character of a piece.
    if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
    lines.push_back(text[i]);
  }
  CopyOwners owners;
  size_t position = 0;
  while (position < lines.size()) {
    // A piece ends after its line feed or at the piece length.
    size_t end = position;
    // A line of 3000 characters is read as pieces of 2047 and 953, and the second is parsed as a
    // line of its own.
    const size_t limit = std::min(lines.size(), position + kShelfIndexLinePiece);
    while (end < limit) {
      if (lines[end++] == L'\n') break;
    }
    std::wstring piece = lines.substr(position, end - position);
    position = end;
    while (!piece.empty() && (piece.back() == L'\r' || piece.back() == L'\n')) piece.pop_back();
    if (!piece.empty()) ParseLine(piece, map, owners);
  }
}

std::wstring FormatShelfIndexText(const ShelfMap& map) {
  std::wstring text;
  for (const auto& [key, entry] : map) {
    // ParseLine drops such an entry as well, so writing it would serve nothing.
    if (!entry.hasChanges && entry.copyName.empty()) continue;
    text += entry.copyName.empty() ? std::wstring(L"-") : entry.copyName;
    text += L'\t';
    text += entry.hasChanges ? L'1' : L'0';
    text += L'\t' + std::to_wstring(entry.fileSize) + L'\t' + std::to_wstring(entry.lastWriteTime) +
            L'\t' + key + L"\r\n";
  }
  return text;
}

std::string EncodeShelfIndexBytes(const std::wstring& text) {
  std::string bytes = "\xEF\xBB\xBF";
  // A UTF-16 unit needs at most three bytes in UTF-8, so this limit keeps the byte count within an
  // int.
  if (text.empty() || text.size() > static_cast<size_t>(INT32_MAX) / 4) return bytes;
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  if (size <= 0) return bytes;
  const size_t start = bytes.size();
  // Grown behind the mark, so the second call writes straight into the string.
  bytes.resize(start + static_cast<size_t>(size));
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data() + start,
                      size, nullptr, nullptr);
  return bytes;
}
