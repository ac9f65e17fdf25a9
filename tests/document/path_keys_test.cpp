/*
 * Checks the text folding and hashing beneath path-keyed containers: lowering and comparison that
 * touch only A to Z, 64-bit FNV-1a hashes with fixed expected values, and hash maps that grow
 * without passing a load factor of one. Literal tables drive the folding tests. The last test
 * joins the parts, storing values under lowered keys and finding one again by the key that two
 * spellings share.
 */
#include "document/path_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct LowerCase {
  const wchar_t* input;
  const wchar_t* key;
};

// Only A to Z change; the letters on either side of the range, accented
// capitals and separators stay as they are.
const LowerCase kLowerCases[] = {
    {L"", L""},
    {L"C:\\Docs\\Report.PDF", L"c:\\docs\\report.pdf"},
    {L"AZ az", L"az az"},
    {L"@[`{", L"@[`{"},
    {L"C:/Docs/A.pdf", L"c:/docs/a.pdf"},
    {L"\u00C9T\u00C9.pdf", L"\u00C9t\u00C9.pdf"},            // E with acute stays capital
    {L"\u0130\u0391\u0414.pdf", L"\u0130\u0391\u0414.pdf"},  // Turkish I, Greek, Cyrillic
    {L"\\\\Server\\Share\\..\\X.pdf", L"\\\\server\\share\\..\\x.pdf"},
};

TEST(PathKeys, LowersOnlyAsciiLetters) {
  for (const LowerCase& c : kLowerCases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.input)));
    EXPECT_EQ(MakeLowerPathKey(c.input), c.key);
    EXPECT_EQ(ToLowerCopy(c.input), c.key);
  }
}

TEST(PathKeys, NullPathGivesEmptyKey) { EXPECT_EQ(MakeLowerPathKey(nullptr), L""); }

TEST(PathKeys, KeepsEmbeddedUnitsBeyondAscii) {
  const std::wstring text(L"A\u00FFB\uFFFFC");
  EXPECT_EQ(ToLowerCopy(text), L"a\u00FFb\uFFFFc");
}

struct CompareCase {
  const wchar_t* a;
  const wchar_t* b;
  bool equal;
};

// '@' and '`', like '[' and '{', lie 0x20 apart just as 'A' and 'a' do, so a fold that set that
// bit on any unit would call them equal.
const CompareCase kCompareCases[] = {
    {L"C:\\Docs\\Report.pdf", L"c:\\docs\\REPORT.PDF", true},
    {L"C:\\Docs\\Report.pdf", L"C:/Docs/Report.pdf", false},
    {L"C:\\Docs\\\u00C9t\u00E9.pdf", L"C:\\Docs\\\u00E9t\u00E9.pdf", false},
    {L"C:\\Docs\\a.pdf", L"C:\\Docs\\a.pdf ", false},
    {L"", L"", true},
    {L"@", L"`", false},
    {L"[", L"{", false},
};

TEST(PathKeys, ComparisonFoldsOnlyAsciiLetters) {
  for (const CompareCase& c : kCompareCases) {
    // Two bools that differ print as true and false, so the trace supplies the paths.
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.a)) + " vs " +
                 testing::PrintToString(std::wstring(c.b)));
    EXPECT_EQ(PathsEqualIgnoreCase(c.a, c.b), c.equal);
    // Swapped arguments catch a fold applied to one side only.
    EXPECT_EQ(PathsEqualIgnoreCase(c.b, c.a), c.equal);
  }
}

TEST(PathKeys, ComparisonOrdersLikeLoweredText) {
  // Unlowered, 'B' (0x42) would sort before 'a' (0x61).
  EXPECT_LT(ComparePathsIgnoreCase(L"a", L"B"), 0);
  EXPECT_GT(ComparePathsIgnoreCase(L"B", L"a"), 0);
  EXPECT_LT(ComparePathsIgnoreCase(L"abc", L"ABCD"), 0);
  // Plain order puts '_' (0x5F) after 'Z' (0x5A); lowered, 'z' comes after it.
  EXPECT_LT(ComparePathsIgnoreCase(L"_", L"Z"), 0);
  // Units above 0x7FFF compare as unsigned.
  EXPECT_GT(ComparePathsIgnoreCase(L"\uFF21", L"a"), 0);
  EXPECT_EQ(ComparePathsIgnoreCase(nullptr, L""), 0);
  EXPECT_LT(ComparePathsIgnoreCase(nullptr, L"a"), 0);
}

// Expected values of 64-bit FNV-1a computed outside this code base.
TEST(Fnv1a64, KnownVectors) {
  EXPECT_EQ(Fnv1a64("", 0), 0xcbf29ce484222325ull);
  EXPECT_EQ(Fnv1a64("", 0), kFnvOffsetBasis);
  EXPECT_EQ(Fnv1a64("a", 1), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(Fnv1a64("foobar", 6), 0x85944171f73967e8ull);
}

TEST(Fnv1a64, ContinuesFromAGivenHash) {
  // Passing the hash of "foo" as the start value must give the value of "foobar" hashed in one go,
  // as in KnownVectors.
  EXPECT_EQ(Fnv1a64("bar", 3, Fnv1a64("foo", 3)), 0x85944171f73967e8ull);
}

TEST(FnvHash, WideStringHashesItsUtf16LittleEndianBytes) {
  const FnvHash<std::wstring> hash;
  EXPECT_EQ(hash(L""), 0xcbf29ce484222325ull);
  EXPECT_EQ(hash(L"ab"), 0xab40d7820d408076ull);  // bytes 61 00 62 00
  const unsigned char abBytes[] = {0x61, 0x00, 0x62, 0x00};
  // Equal to the hash of the four bytes alone, so neither a length nor a terminator is mixed in.
  EXPECT_EQ(hash(L"ab"), Fnv1a64(abBytes, sizeof abBytes));
  EXPECT_EQ(hash(L"\u0102"), 0x08395307b4f1348cull);  // bytes 02 01: low byte first
  EXPECT_EQ(hash(L"c:\\docs\\a.pdf"), 0xd35e28aa6bec35c2ull);
}

TEST(FnvHash, IntegerHashesFourLittleEndianBytes) {
  const FnvHash<int32_t> hash;
  EXPECT_EQ(hash(1), 0xad2aca7747985764ull);
  EXPECT_EQ(hash(-1), 0x994f76653e2a3951ull);
  EXPECT_EQ(hash(0x01020304), 0xb345225e3644edb5ull);
}

TEST(FnvHash, HandleHashesEightLittleEndianBytes) {
  const FnvHash<void*> hash;
  void* handle = reinterpret_cast<void*>(static_cast<uintptr_t>(0x0102030405060708ull));
  EXPECT_EQ(hash(handle), 0x0c6d4496e17859d5ull);
  const unsigned char zeros[8] = {};
  // A null handle is hashed over its eight zero bytes, not treated as empty input.
  EXPECT_EQ(hash(nullptr), Fnv1a64(zeros, sizeof zeros));
}

TEST(HashMap, StartsWithAtLeastEightBucketsAndLoadFactorOne) {
  HashMap<int32_t, int32_t> map;
  EXPECT_GE(map.bucket_count(), 8u);
  EXPECT_FLOAT_EQ(map.max_load_factor(), 1.0f);
  PathKeySet set;
  EXPECT_GE(set.bucket_count(), 8u);
  EXPECT_FLOAT_EQ(set.max_load_factor(), 1.0f);
}

TEST(HashMap, KeepsLoadFactorAtMostOneWhileGrowing) {
  PathKeyMap<int> map;
  for (int i = 0; i < 200; ++i) {
    map[MakeLowerPathKey((L"C:\\File" + std::to_wstring(i) + L".PDF").c_str())] = i;
    // Checked after each insertion, so a rehash that comes one entry late is caught.
    EXPECT_LE(map.load_factor(), 1.0f);
  }
  EXPECT_EQ(map.size(), 200u);
  EXPECT_EQ(map.at(L"c:\\file17.pdf"), 17);
}

TEST(HashMap, PathKeysOfOneFileMeet) {
  PathKeyMap<int> map;
  map[MakeLowerPathKey(L"C:\\Docs\\Report.pdf")] = 1;
  map[MakeLowerPathKey(L"c:\\DOCS\\report.PDF")] = 2;
  map[MakeLowerPathKey(L"C:/Docs/Report.pdf")] = 3;
  // Three assignments leave two entries: the first two paths lower to one key, where 2 replaces 1,
  // while the forward slashes make a key of their own.
  EXPECT_EQ(map.size(), 2u);
  EXPECT_EQ(map[L"c:\\docs\\report.pdf"], 2);
}

}  // namespace
