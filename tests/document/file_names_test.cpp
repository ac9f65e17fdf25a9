/*
 * Checks with a table of paths how the name and the stem are cut out: the name starts after the
 * last backslash, and the stem is that name up to its last dot.
 */
#include "document/file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
  const wchar_t* path;
  const wchar_t* namePart;
  const wchar_t* stem;
};

const NameCase kNameCases[] = {
    {L"", L"", L""},
    {L"report.pdf", L"report.pdf", L"report"},
    {L"C:\\Docs\\report.pdf", L"report.pdf", L"report"},
    {L"C:\\Docs\\report.final.pdf", L"report.final.pdf", L"report.final"},
    {L"C:\\Docs\\README", L"README", L"README"},
    {L"C:\\Docs.old\\README", L"README", L"README"},  // a dot in a folder is no extension
    {L"C:\\Docs\\", L"", L""},
    {L"C:/Docs/report.pdf", L"C:/Docs/report.pdf", L"C:/Docs/report"},  // only '\' separates
    {L"\\\\server\\share\\a.b", L"a.b", L"a"},
    {L"C:\\Docs\\.hidden", L".hidden", L""},
    {L"C:\\Docs\\trailing.", L"trailing.", L"trailing"},
};

TEST(FileNames, NamePartAndStem) {
  for (const NameCase& c : kNameCases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
    const wchar_t* part = GetFileNamePart(c.path);
    // Stops before a null pointer would reach std::wstring.
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(std::wstring(part), c.namePart);
    EXPECT_EQ(GetFileStem(c.path), c.stem);
  }
}

TEST(FileNames, NamePartPointsIntoThePath) {
  const wchar_t* path = L"C:\\Docs\\report.pdf";
  EXPECT_EQ(GetFileNamePart(path), path + 8);
  const wchar_t* bare = L"report.pdf";
  EXPECT_EQ(GetFileNamePart(bare), bare);
}

TEST(FileNames, NullPath) {
  // Null comes back as null for the name, but as an empty string for the stem.
  EXPECT_EQ(GetFileNamePart(nullptr), nullptr);
  EXPECT_EQ(GetFileStem(nullptr), L"");
}

}  // namespace
