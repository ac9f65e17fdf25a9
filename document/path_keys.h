// Keys of maps and sets keyed by file paths, the case rule of path
// comparisons, and the FNV-1a hashing every hash map of the program uses.
#ifndef BRIMVALE_DOCUMENT_PATH_KEYS_H_
#define BRIMVALE_DOCUMENT_PATH_KEYS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

// Returns a copy of text with the letters A to Z lowered to a to z; every
// other code unit (accented capitals included) stays as it is.
std::wstring ToLowerCopy(const std::wstring& text);

// The key of a path in a path-keyed map: the path lowered by the rule of
// ToLowerCopy. Nothing else is normalised ('/' and '\\' stay distinct).
// A null path gives an empty key.
std::wstring MakeLowerPathKey(const wchar_t* path);

// Compares two zero-terminated paths unit by unit after lowering A to Z
// only. Returns <0, 0 or >0 like wcscmp. A null path sorts as empty.
int ComparePathsIgnoreCase(const wchar_t* a, const wchar_t* b);

// True when the two paths are equal by ComparePathsIgnoreCase.
bool PathsEqualIgnoreCase(const wchar_t* a, const wchar_t* b);

// 64-bit FNV-1a.
constexpr uint64_t kFnvOffsetBasis = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// Continues the hash h over size bytes at data (h = basis starts a hash).
uint64_t Fnv1a64(const void* data, size_t size, uint64_t h = kFnvOffsetBasis);

// Hashers over a key's bytes, least significant byte first.
template <class K, class Enable = void>
struct FnvHash;

// A wide string contributes its UTF-16 units, two bytes each, no terminator.
template <>
struct FnvHash<std::wstring> {
  size_t operator()(const std::wstring& key) const;
};

// An integer key (a page index) contributes its four bytes.
template <>
struct FnvHash<int32_t> {
  size_t operator()(int32_t key) const;
};

// A handle or pointer key contributes its eight bytes.
size_t HashHandleValue(const void* handle);

template <class K>
struct FnvHash<K, std::enable_if_t<std::is_pointer_v<K>>> {
  size_t operator()(K key) const { return HashHandleValue(key); }
};

constexpr size_t kInitialHashBuckets = 8;
constexpr float kHashMaxLoadFactor = 1.0f;

// Hash maps and sets of the program: FNV-1a over the key's bytes, 8 initial
// buckets (the standard library may round that up), maximum load factor 1.0.
template <class K, class V>
class HashMap : public std::unordered_map<K, V, FnvHash<K>> {
 public:
  HashMap() : std::unordered_map<K, V, FnvHash<K>>(kInitialHashBuckets) {
    this->max_load_factor(kHashMaxLoadFactor);
  }
};

template <class K>
class HashSet : public std::unordered_set<K, FnvHash<K>> {
 public:
  HashSet() : std::unordered_set<K, FnvHash<K>>(kInitialHashBuckets) {
    this->max_load_factor(kHashMaxLoadFactor);
  }
};

// Maps and sets keyed by MakeLowerPathKey of a path.
template <class V>
using PathKeyMap = HashMap<std::wstring, V>;
using PathKeySet = HashSet<std::wstring>;

#endif  // BRIMVALE_DOCUMENT_PATH_KEYS_H_
