#include "document/path_keys.h"

namespace {

// The only case folding of paths: A to Z. Library folding (towlower,
// _wcsicmp) differs between C runtimes and locales.
wchar_t LowerAsciiLetter(wchar_t c) {
  return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

}  // namespace

std::wstring ToLowerCopy(const std::wstring& text) {
  std::wstring lowered(text);
  for (wchar_t& c : lowered) c = LowerAsciiLetter(c);
  return lowered;
}

std::wstring MakeLowerPathKey(const wchar_t* path) {
  if (!path) return std::wstring();
  return ToLowerCopy(std::wstring(path));
}

int ComparePathsIgnoreCase(const wchar_t* a, const wchar_t* b) {
  if (!a) a = L"";
  if (!b) b = L"";
  for (;; ++a, ++b) {
    // Compared as unsigned UTF-16 units, like wcscmp on Windows.
    const unsigned ca = static_cast<uint16_t>(LowerAsciiLetter(*a));
    const unsigned cb = static_cast<uint16_t>(LowerAsciiLetter(*b));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

bool PathsEqualIgnoreCase(const wchar_t* a, const wchar_t* b) {
  return ComparePathsIgnoreCase(a, b) == 0;
}

uint64_t Fnv1a64(const void* data, size_t size, uint64_t h) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    h ^= bytes[i];
    h *= kFnvPrime;
  }
  return h;
}

namespace {

// Hashes the low `count` bytes of value, least significant first, whatever
// the machine's byte order.
uint64_t HashLittleEndian(uint64_t h, uint64_t value, int count) {
  for (int i = 0; i < count; ++i) {
    h ^= static_cast<unsigned char>(value >> (8 * i));
    h *= kFnvPrime;
  }
  return h;
}

}  // namespace

size_t FnvHash<std::wstring>::operator()(const std::wstring& key) const {
  uint64_t h = kFnvOffsetBasis;
  for (wchar_t c : key) h = HashLittleEndian(h, static_cast<uint16_t>(c), 2);
  return static_cast<size_t>(h);
}

size_t FnvHash<int32_t>::operator()(int32_t key) const {
  return static_cast<size_t>(HashLittleEndian(kFnvOffsetBasis, static_cast<uint32_t>(key), 4));
}

size_t HashHandleValue(const void* handle) {
  return static_cast<size_t>(HashLittleEndian(
      kFnvOffsetBasis, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle)), 8));
}
