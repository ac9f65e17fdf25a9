// The print job's arithmetic, the child's arguments and the log's lines.
#include <gtest/gtest.h>
#include <windows.h>

#include <limits>
#include <string>
#include <vector>

#include "print/print_child.h"
#include "print/print_layout.h"
#include "print/print_log.h"
#include "document/save_fixture.h"
#include "support/engine_env.h"

namespace print_test {
namespace {

// Page numbers from the dialog count from 1, while the current page and the resulting range count
// from 0. Pages 2 to 3 therefore come out as 1 to 2. A start past the end is pulled back to the
// last page, so 5 to 9 of three pages gives 2 to 2. A current page of 7 or -4 is clamped in the
// same way, to 2 and 0.
TEST(PrintPages, RangesAreClampedIntoTheDocument) {
  struct Case {
    PrintRangeChoice choice;
    int first, last, current, pages;
    int from, to;
  };
  const Case cases[] = {
      {PrintRangeChoice::All, 1, 1, 1, 3, 0, 2},
      {PrintRangeChoice::CurrentPage, 1, 3, 1, 3, 1, 1},  // the "Pages" box is not read
      {PrintRangeChoice::Pages, 2, 3, 0, 3, 1, 2},
      {PrintRangeChoice::Pages, 5, 9, 0, 3, 2, 2},  // beyond the end: the last page only
      {PrintRangeChoice::Pages, 3, 1, 0, 3, 2, 2},  // the end is raised to the start
      {PrintRangeChoice::Pages, 0, 0, 0, 3, 0, 0},
      {PrintRangeChoice::CurrentPage, 1, 1, 7, 3, 2, 2},
      {PrintRangeChoice::CurrentPage, 1, 1, -4, 3, 0, 0},
  };
  for (const Case& c : cases) {
    PrintPageRange range = ChoosePrintPages(c.choice, c.first, c.last, c.current, c.pages);
    EXPECT_EQ(range.from, c.from) << c.first << ".." << c.last;
    EXPECT_EQ(range.to, c.to) << c.first << ".." << c.last;
  }
  // With no pages there is nothing to clamp to, so the range has to be empty rather than 0 to 0,
  // which would count as one page.
  EXPECT_EQ(ChoosePrintPages(PrintRangeChoice::All, 1, 1, 0, 0).count(), 0);
}

TEST(PrintPages, PagesAreFittedAndCentred) {
  struct Case {
    int areaWidth, areaHeight;
    double pageWidth, pageHeight;
    PagePlacement expected;
  };
  // The smaller of the two ratios is the scale, and fractions are cut off, not rounded. In the
  // first row 4800/612 is about 7.84 and 6600/792 about 8.33. The first wins, 792 points become
  // 6211.76 and are kept as 6211, and half of the 389 left over gives y = 194. In the last row
  // 1000/400 = 2.5 wins, so the width is 250 and x is (1000 - 250) / 2 = 375.
  const Case cases[] = {
      // Letter at 600 dpi on Letter paper with its margins: the width ratio.
      {4800, 6600, 612, 792, {0, 194, 4800, 6211}},
      // A landscape page on a portrait sheet: scaled by the width, centred
      // vertically.
      {4800, 6600, 792, 612, {0, 1445, 4800, 3709}},
      // The same aspect as the area fills it.
      {1224, 1584, 612, 792, {0, 0, 1224, 1584}},
      // A tall narrow page: scaled by the height, centred horizontally.
      {1000, 1000, 100, 400, {375, 0, 250, 1000}},
  };
  for (const Case& c : cases) {
    PagePlacement placement;
    // A refusal ends the test here, because the placement would hold no result to compare.
    ASSERT_TRUE(
        FitPageToPrintableArea(c.areaWidth, c.areaHeight, c.pageWidth, c.pageHeight, &placement));
    EXPECT_EQ(placement.x, c.expected.x);
    EXPECT_EQ(placement.y, c.expected.y);
    EXPECT_EQ(placement.width, c.expected.width);
    EXPECT_EQ(placement.height, c.expected.height);
  }
  PagePlacement placement;
  EXPECT_FALSE(FitPageToPrintableArea(4800, 6600, 0, 792, &placement));
  EXPECT_FALSE(FitPageToPrintableArea(4800, 6600, 612, 0, &placement));
  EXPECT_FALSE(FitPageToPrintableArea(0, 6600, 612, 792, &placement));
  // An infinite height passes a plain test for sizes above zero, yet would bring the scale down to
  // 0, so it has to be refused as well.
  EXPECT_FALSE(
      FitPageToPrintableArea(4800, 6600, 612, std::numeric_limits<double>::infinity(), &placement));
}

// A key takes the argument after it as its value, and absent keys leave an empty file, the title
// "Document", page 0 and owner 0. Numbers are decimal and read up to the first character that is
// no digit: "12abc" gives 12 and "x1" gives 0. A page too large for an int stops at 2147483647.
// Negative pages pass through here and are left to ClampPrintChildPage.
TEST(PrintChildArguments, KeysAreReadExactly) {
  struct Case {
    std::vector<std::wstring> arguments;
    std::wstring file, title;
    int page;
    uint64_t owner;
  };
  const Case cases[] = {
      {{L"b.exe", L"--print", L"C:\\a b.pdf", L"--owner", L"4660", L"--page", L"2", L"--title",
        L"a b.pdf"},
       L"C:\\a b.pdf",
       L"a b.pdf",
       2,
       4660},
      {{L"b.exe", L"--print", L"x.pdf", L"--page", L"-3"}, L"x.pdf", L"Document", -3, 0},
      {{L"b.exe", L"--print", L"x.pdf", L"--page", L"12abc", L"--owner", L"x1"},
       L"x.pdf",
       L"Document",
       12,
       0},
      {{L"b.exe", L"--print", L"x.pdf", L"--page", L"99999999999"},
       L"x.pdf",
       L"Document",
       2147483647,
       0},
      // A key in the last place has no value.
      {{L"b.exe", L"--print"}, L"", L"Document", 0, 0},
      {{L"b.exe", L"--page", L"4", L"--print"}, L"", L"Document", 4, 0},
      // Letter case counts; unknown arguments are skipped; the last one wins.
      {{L"b.exe", L"--Print", L"x.pdf"}, L"", L"Document", 0, 0},
      {{L"b.exe", L"-v", L"--print", L"a.pdf", L"--print", L"b.pdf"}, L"b.pdf", L"Document", 0, 0},
  };
  for (const Case& c : cases) {
    PrintChildArguments parsed = ParsePrintChildArguments(c.arguments);
    EXPECT_EQ(parsed.file, c.file) << c.arguments.size();
    EXPECT_EQ(parsed.title, c.title);
    EXPECT_EQ(parsed.page, c.page);
    EXPECT_EQ(parsed.owner, c.owner);
  }
}

TEST(PrintChildArguments, PageIsClampedToTheDocument) {
  EXPECT_EQ(ClampPrintChildPage(-5, 3), 0);
  EXPECT_EQ(ClampPrintChildPage(1, 3), 1);
  EXPECT_EQ(ClampPrintChildPage(3, 3), 2);
  EXPECT_EQ(ClampPrintChildPage(50, 3), 2);
  // A page count of 0 offers no last page to clamp to, so the page comes back unchanged.
  EXPECT_EQ(ClampPrintChildPage(4, 0), 4);
}

TEST(PrintLog, LinesAreUtf8WithOneByteOrderMarkAndCrLf) {
  SYSTEMTIME time = {};
  time.wYear = 2026;
  time.wMonth = 3;
  time.wDay = 7;
  time.wHour = 9;
  time.wMinute = 5;
  time.wSecond = 1;
  EXPECT_EQ(FormatPrintLogLine(time, L"PRINT done: crashed=0"),
            "[2026-03-07 09:05:01] PRINT done: crashed=0\r\n");

  brimvale_test::TempFolder folder;
  const std::wstring path = folder.File(L"print-log.txt");
  SetPrintLogPath(path);
  AppendPrintLog(L"PRINT child: file=\"%ls\" page=%d", L"C:\\Grüße.pdf", 4);
  AppendPrintLog(L"PRINT done: crashed=%d", 1);
  // The log path outlives this test, so it is changed back before the first ASSERT, which could
  // leave the function early and let later tests write into this folder.
  SetPrintLogPath(L"");
  const std::string bytes = save_test::ReadBytes(path);
  ASSERT_GT(bytes.size(), 3u);
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  // Two lines were appended, so a mark written at each append instead of only at the start of the
  // file would show up here.
  EXPECT_EQ(bytes.find("\xEF\xBB\xBF", 3), std::string::npos);
  const size_t first = bytes.find("\r\n");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(bytes[3], '[');
  // The offset 3 skips the byte order mark and 22 skips "[YYYY-MM-DD hh:mm:ss] ", whose time comes
  // from the clock and can't be compared. The literal is split after \x9F because a hex escape
  // takes in every hex digit that follows, and the "e" of ".pdf"'s file name is one.
  EXPECT_EQ(bytes.substr(3 + 22, first - 3 - 22),
            "PRINT child: file=\"C:\\Gr\xC3\xBC\xC3\x9F"
            "e.pdf\" page=4");
  // Comparing through to the end of the file also proves that nothing follows the second line's CR
  // LF.
  EXPECT_EQ(bytes.substr(first + 2 + 22), "PRINT done: crashed=1\r\n");
}

TEST(PrintLog, LivesInTheDataFolder) {
  const std::wstring path = GetPrintLogPath();
  const std::wstring name = L"\\Brimvale\\print-log.txt";
  // The folder in front differs between users, so only the tail is compared. This check keeps the
  // subtraction below from wrapping around.
  ASSERT_GT(path.size(), name.size());
  EXPECT_EQ(path.substr(path.size() - name.size()), name);
}

}  // namespace
}  // namespace print_test
