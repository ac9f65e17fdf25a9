/*
 * Checks the text form of the shelf index: lines of TAB-separated copy name, change mark, file
 * size, last write time and path. Text goes through Parse into a fresh ShelfMap keyed by path, and
 * the tests compare the entries found there. Separate cases cover the decoding of raw bytes into
 * that text, the formatter whose output is parsed again, and the shape a copy name needs. The
 * tests share nothing but a constant and a helper, so their order does not matter.
 */
#include "document/shelf_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr wchar_t kGuid[] = L"0f8fad5b-d9cb-469f-a165-70867728950e";

ShelfMap Parse(const std::wstring& text) {
  ShelfMap map;
  ParseShelfIndexText(text, map);
  return map;
}

TEST(ShelfIndex, LinesGiveTheEntriesThePartDescribes) {
  struct Case {
    const wchar_t* line;
    bool kept;
    uint8_t hasChanges;
    const wchar_t* copyName;
    uint64_t fileSize;
    uint64_t lastWriteTime;
  };
  // The table below stores bare pointers into these two strings, so they have to outlive it.
  const std::wstring named = std::wstring(kGuid) + L"\t0\t5\t6\tc:\\a.pdf";
  const std::wstring marked = L"-\t1\t0\t0\tc:\\a.pdf";
  // An entry is kept when it has a change mark or a valid copy name. The bad name "..\\..\\evil"
  // survives through its mark 1, with the name emptied, while the upper-case GUID with mark 0 has
  // neither and is dropped. Numbers stop at the first non-digit, so "12abc" gives 12 and "zz"
  // gives 0, and too large a value is clamped to UINT64_MAX.
  const Case cases[] = {
      {marked.c_str(), true, 1, L"", 0, 0},
      {named.c_str(), true, 0, kGuid, 5, 6},
      {L"-\t0\t1\t2\tc:\\a.pdf", false, 0, L"", 0, 0},
      {L"-\tx\t1\t2\tc:\\a.pdf", true, 1, L"", 1, 2},
      {L"-\t\t\t1\t\t2\t3\t\t\tc:\\a.pdf", true, 1, L"", 2, 3},  // runs of TABs are one separator
      {L"-\t1\t\t2\tc:\\a.pdf", false, 0, L"", 0, 0},            // four tokens: skipped
      {L"-\t1\t12abc\tzz\tc:\\a.pdf\textra", true, 1, L"", 12, 0},
      {L"..\\..\\evil\t1\t0\t0\tc:\\a.pdf", true, 1, L"", 0, 0},
      {L"0F8FAD5B-D9CB-469F-A165-70867728950E\t0\t0\t0\tc:\\a.pdf", false, 0, L"", 0, 0},
      {L"-\t1\t18446744073709551615\t99999999999999999999\tc:\\a.pdf", true, 1, L"", UINT64_MAX,
       UINT64_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.line)));
    const ShelfMap map = Parse(c.line);
    ASSERT_EQ(map.size(), c.kept ? 1u : 0u);
    if (!c.kept) continue;
    const ShelfEntry& entry = map.at(L"c:\\a.pdf");
    EXPECT_EQ(entry.hasChanges, c.hasChanges);
    EXPECT_EQ(entry.copyName, c.copyName);
    EXPECT_EQ(entry.fileSize, c.fileSize);
    EXPECT_EQ(entry.lastWriteTime, c.lastWriteTime);
  }
}

TEST(ShelfIndex, KeysAreLoweredAndALaterLineWins) {
  const ShelfMap map = Parse(L"-\t1\t1\t1\tC:\\Docs\\A.PDF\r\n\r\n" + std::wstring(kGuid) +
                             L"\t1\t2\t3\tc:\\docs\\a.pdf\r\n");
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map.at(L"c:\\docs\\a.pdf").copyName, kGuid);
  EXPECT_EQ(map.at(L"c:\\docs\\a.pdf").fileSize, 2u);
}

TEST(ShelfIndex, LongLinesAreReadInPiecesOfTheirOwn) {
  // The first piece holds all five fields; the rest of the line is a
  // piece of its own that parses as a second line.
  std::wstring first = L"-\t1\t0\t0\tc:\\";
  // Pads the path so that the first piece is exactly kShelfIndexLinePiece characters; a different
  // length would move the cut away from the start of rest.
  first += std::wstring(kShelfIndexLinePiece - first.size(), L'a');
  const std::wstring rest = L"-\t1\t7\t8\tc:\\b.pdf";
  const ShelfMap map = Parse(first + rest + L"\r\n");
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.count(first.substr(first.find(L"c:"))), 1u);
  EXPECT_EQ(map.at(L"c:\\b.pdf").fileSize, 7u);
}

TEST(ShelfIndex, BytesDecodeByTheirByteOrderMark) {
  const std::wstring line = L"-\t1\t0\t0\tc:\\\u00e9t\u00e9.pdf";
  std::vector<unsigned char> utf16 = {0xFF, 0xFE};
  // Low byte first, as the FF FE mark announces: U+00E9 becomes E9 00.
  for (wchar_t c : line) {
    utf16.push_back(static_cast<unsigned char>(c & 0xFF));
    utf16.push_back(static_cast<unsigned char>(c >> 8));
  }
  const std::string utf8 = EncodeShelfIndexBytes(line);
  ASSERT_EQ(utf8.substr(0, 3), "\xEF\xBB\xBF");
  const std::vector<unsigned char> withMark(utf8.begin(), utf8.end());
  const std::vector<unsigned char> withoutMark(utf8.begin() + 3, utf8.end());
  EXPECT_EQ(DecodeShelfIndexBytes(utf16), line);
  EXPECT_EQ(DecodeShelfIndexBytes(withMark), line);
  EXPECT_EQ(DecodeShelfIndexBytes(withoutMark), line);
  EXPECT_EQ(DecodeShelfIndexBytes({}), L"");
  // An invalid byte costs one replacement character and leaves its neighbours intact.
  EXPECT_EQ(DecodeShelfIndexBytes({'a', 0xFF, 'b'}), L"a\uFFFDb");
}

TEST(ShelfIndex, WritingKeepsWhatReadingTakesBack) {
  ShelfMap map;
  map[L"c:\\marked.pdf"] = ShelfEntry{1, L"", 0, 0};
  map[L"c:\\named.pdf"] = ShelfEntry{0, kGuid, 10, 20};
  // Neither marked nor named, so the formatter leaves it out.
  map[L"c:\\absent.pdf"] = ShelfEntry{};
  const std::wstring text = FormatShelfIndexText(map);
  EXPECT_NE(text.find(L"-\t1\t0\t0\tc:\\marked.pdf\r\n"), std::wstring::npos);
  EXPECT_NE(text.find(std::wstring(kGuid) + L"\t0\t10\t20\tc:\\named.pdf\r\n"), std::wstring::npos);
  EXPECT_EQ(text.find(L"absent"), std::wstring::npos);
  const ShelfMap back = Parse(text);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back.at(L"c:\\named.pdf").lastWriteTime, 20u);
  EXPECT_EQ(back.at(L"c:\\marked.pdf").hasChanges, 1);
}

TEST(ShelfIndex, OnlyGuidShapedNamesAreCopyNames) {
  EXPECT_TRUE(IsValidShelfCopyName(kGuid));
  EXPECT_FALSE(IsValidShelfCopyName(L""));
  EXPECT_FALSE(IsValidShelfCopyName(std::wstring(kGuid) + L"0"));
  EXPECT_FALSE(IsValidShelfCopyName(L"..\\..\\..\\..\\windows\\system32\\x.dll\\abcd"));
  // Right length and dashes, but G is no hexadecimal digit.
  EXPECT_FALSE(IsValidShelfCopyName(L"0f8fad5b-d9cb-469f-a165-70867728950G"));
}

}  // namespace
