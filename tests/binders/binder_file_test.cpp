/*
 * Turns binder list text into records and back, and checks both directions down to single fields
 * and bytes. The grammar tests run on strings alone, with tables of input and expected result; the
 * BinderTest cases go through real files to cover encodings, failed writes and refused content. A
 * record holds the entries in order and, apart from them, a map of views keyed by the lower-cased
 * path, so entries that name one file share one view.
 */
#include "binders/binder_file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

#include "binders/binder_fixture.h"
#include "binders/binder_records.h"
#include "document/app_state.h"

namespace {

using binder_test::BinderTest;

Binder Parse(const std::wstring& text) {
  Binder binder;
  ParseBinderText(text, binder);
  return binder;
}

// Gives null when the path has no view. The pointer leads into the binder's map, so the binder
// must outlive it and must not be a temporary.
const FileViewState* ViewOf(const Binder& binder, const wchar_t* path) {
  const auto found = binder.fileViews.find(MakeLowerPathKey(path));
  return found == binder.fileViews.end() ? nullptr : &found->second;
}

// One line of the grammar table. The views field counts stored view records, not entries: three
// entries for one file give 1.
struct GrammarCase {
  const char* name;
  std::wstring text;
  std::vector<std::wstring> files;
  bool collapsed;
  bool bold;
  size_t views;
};

TEST(BinderGrammar, ReadsHeadersEntriesAndSkipsWhatItMust) {
  // The drive prefix is 3 characters, so these paths have 3 + 515 = 518 and 3 + 516 = 519
  // characters, one on each side of the longest path that is kept.
  const std::wstring long518 = L"C:\\" + std::wstring(515, L'a');
  const std::wstring long519 = L"C:\\" + std::wstring(516, L'a');
  const std::vector<GrammarCase> cases = {
      {"collapsed header", L"# collapsed=1\nC:\\a.pdf\n", {L"C:\\a.pdf"}, true, false, 0},
      {"bold with nothing after =", L"#bold=\nC:\\a.pdf", {L"C:\\a.pdf"}, false, true, 0},
      {"last flag line wins, any case", L"# bold=\n#\t BOLD=0\n", {}, false, false, 0},
      {"headers anywhere", L"C:\\a.pdf\n# collapsed=\n# comment\n", {L"C:\\a.pdf"}, true, false, 0},
      {"trailing spaces go, leading stay",
       L"  C:\\a.pdf   \r\n",
       {L"  C:\\a.pdf"},
       false,
       false,
       0},
      {"empty lines and a tab-first line",
       L"\n\r\n\tpage=3\n   \nC:\\b.pdf\n",
       {L"C:\\b.pdf"},
       false,
       false,
       0},
      {"spaces before the tab are the path's",
       L"C:\\a.pdf \tpage=1\n",
       {L"C:\\a.pdf "},
       false,
       false,
       1},
      {"duplicates stay, one view",
       L"C:\\a.pdf\tpage=1\nc:\\A.pdf\tpage=2\nC:\\a.pdf\tzoom=2\n",
       {L"C:\\a.pdf", L"c:\\A.pdf", L"C:\\a.pdf"},
       false,
       false,
       1},
      {"518 kept", long518 + L"\r\n" + L"C:\\b.pdf\n", {long518, L"C:\\b.pdf"}, false, false, 0},
      {"519 skipped", long519 + L"\nC:\\b.pdf\n", {L"C:\\b.pdf"}, false, false, 0},
      {"519 skipped without a line end", L"C:\\b.pdf\n" + long519, {L"C:\\b.pdf"}, false, false, 0},
      {"runs of tabs", L"C:\\a.pdf\t\t\tpage=2\t\t\tbold=1\n", {L"C:\\a.pdf"}, false, false, 1},
  };
  for (const GrammarCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Binder binder = Parse(c.text);
    EXPECT_EQ(binder.files, c.files);
    EXPECT_EQ(binder.collapsed, c.collapsed);
    EXPECT_EQ(binder.bold, c.bold);
    EXPECT_EQ(binder.fileViews.size(), c.views);
  }
  // The three entries share one view. Page 1 is replaced by page 2, and the third entry, which has
  // only a zoom, must leave page 2 in place.
  const Binder duplicates = Parse(L"C:\\a.pdf\tpage=1\nc:\\A.pdf\tpage=2\nC:\\a.pdf\tzoom=2\n");
  ASSERT_NE(ViewOf(duplicates, L"C:\\a.pdf"), nullptr);
  EXPECT_EQ(ViewOf(duplicates, L"C:\\a.pdf")->page, 2);
}

// Expected holds the whole state after parsing, so a field that is absent or rejected appears
// there with its default.
struct OptionCase {
  const wchar_t* options;
  FileViewState expected;
};

TEST(BinderGrammar, OptionValuesAreCheckedFieldByField) {
  // The defaults are page 0, pan 0, zoom 1, mode -1 and both flags false. hasPage is needed
  // because page=0 and no page at all both leave page at 0.
  const auto view = [](int page, float panX, float panY, float zoom, int mode, bool bold,
                       bool hasPage) {
    FileViewState v;
    v.page = page;
    v.panX = panX;
    v.panY = panY;
    v.zoom = zoom;
    v.zoomMode = mode;
    v.bold = bold;
    v.hasPage = hasPage;
    return v;
  };
  // A bad value drops only its own field: page=3, mode=9, zoom=250 keeps page 3, while mode stays
  // -1 and zoom stays 1. Zoom 0.01 is refused and 0.0101 accepted; 100 is refused as well. Text
  // after the digits is ignored, so 12abc reads as 12. Names match in any case, unknown names are
  // skipped, and bold=yes counts as on.
  const std::vector<OptionCase> cases = {
      {L"page=3\tmode=9\tzoom=250", view(3, 0, 0, 1, -1, false, true)},
      {L"page=-1", view(0, 0, 0, 1, -1, false, false)},
      {L"page=1000000", view(0, 0, 0, 1, -1, false, false)},
      {L"page=0", view(0, 0, 0, 1, -1, false, true)},
      {L"page=12abc", view(12, 0, 0, 1, -1, false, true)},
      {L"PAGE=4\tMode=2\tZOOM=1.5\tpanx=-3.25\tPanY=7", view(4, -3.25f, 7, 1.5f, 2, false, true)},
      {L"zoom=0.01\tmode=1", view(0, 0, 0, 1, 1, false, false)},
      {L"zoom=100\tmode=1", view(0, 0, 0, 1, 1, false, false)},
      {L"zoom=0.0101\tmode=0", view(0, 0, 0, 0.0101f, 0, false, false)},
      {L"panX=inf\tpanY=nan\tmode=3", view(0, 0, 0, 1, 3, false, false)},
      {L"panX=\tpanY=x\tmode=", view(0, 0, 0, 1, -1, false, false)},
      {L"bold=0", view(0, 0, 0, 1, -1, false, false)},
      {L"bold=yes\tcolour=red\tnoequals", view(0, 0, 0, 1, -1, true, false)},
  };
  for (const OptionCase& c : cases) {
    // The trace needs a narrow string. Copying character by character is enough because the
    // options in the table are plain ASCII.
    SCOPED_TRACE(testing::Message() << std::string(c.options, c.options + wcslen(c.options)));
    FileViewState v;
    ParseBinderEntryOptions(c.options, v);
    EXPECT_EQ(v.page, c.expected.page);
    EXPECT_FLOAT_EQ(v.panX, c.expected.panX);
    EXPECT_FLOAT_EQ(v.panY, c.expected.panY);
    EXPECT_FLOAT_EQ(v.zoom, c.expected.zoom);
    EXPECT_EQ(v.zoomMode, c.expected.zoomMode);
    EXPECT_EQ(v.bold, c.expected.bold);
    EXPECT_EQ(v.hasPage, c.expected.hasPage);
  }
}

TEST(BinderGrammar, WriterKeepsOnlyWhatIsStored) {
  // The entries cover what can be written. For a.pdf only the page survives, as its mode and zoom
  // are rejected; b.pdf has each field; c.pdf has only the bold flag; d.pdf has a zoom with
  // neither page nor mode, and comes out as a bare path.
  Binder binder = Parse(
      L"# collapsed=1\nC:\\a.pdf\tpage=3\tmode=9\tzoom=250\nC:\\b.pdf\tpage=1\tpanX=0.5\t"
      L"panY=-2\tzoom=1.25\tmode=3\tbold=1\nC:\\c.pdf\tbold=1\nC:\\d.pdf\tzoom=2\n");
  // FormatBinderText ends lines with a plain line feed and adds no byte-order mark; both the mark
  // and CR LF appear only in the written file.
  EXPECT_EQ(FormatBinderText(binder),
            L"# collapsed=1\n# bold=0\nC:\\a.pdf\tpage=3\n"
            L"C:\\b.pdf\tpage=1\tpanX=0.5\tpanY=-2\tzoom=1.25\tmode=3\tbold=1\n"
            L"C:\\c.pdf\tbold=1\nC:\\d.pdf\n");
  // Six significant digits, and a period whatever the locale says.
  const char* before = std::setlocale(LC_ALL, nullptr);
  // A later setlocale call may overwrite the string that this one returned, so it is copied before
  // the locale changes.
  const std::string saved = before ? before : "C";
  std::setlocale(LC_ALL, "German");
  // The values are page, panX, panY, zoom, mode, bold and hasPage. With six significant digits,
  // 1234567 is written as 1.23457e+06, and German rules would turn the period of 0.125 into a
  // comma.
  binder.fileViews[MakeLowerPathKey(L"C:\\d.pdf")] = {7, 1234567.f, 0.125f, 2.5f, 1, false, true};
  const std::wstring text = FormatBinderText(binder);
  // The locale belongs to the whole process, so it is put back at once, before the result is
  // checked.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_NE(text.find(L"C:\\d.pdf\tpage=7\tpanX=1.23457e+06\tpanY=0.125\tzoom=2.5\tmode=1\n"),
            std::wstring::npos);
}

TEST_F(BinderTest, EncodingsReadAlikeAndTheWriterUsesUtf8WithCrLf) {
  const std::wstring content = L"# bold=1\nC:\\\u00e9t\u00e9.pdf\tpage=2\n";
  // A hex escape runs on for as long as hex digits follow. Here t and the period end it; a letter
  // from a to f straight after the accent would be swallowed and would need a split literal.
  std::string utf8 = "# bold=1\nC:\\\xC3\xA9t\xC3\xA9.pdf\tpage=2\n";
  // FF FE marks UTF-16 with the low byte first, and the loop below keeps that order: U+00E9
  // becomes E9 00.
  std::vector<unsigned char> utf16 = {0xFF, 0xFE};
  for (wchar_t c : content) {
    utf16.push_back(static_cast<unsigned char>(c & 0xFF));
    utf16.push_back(static_cast<unsigned char>(c >> 8));
  }
  WriteText(File(L"plain.lst"), utf8);
  WriteText(File(L"bom.lst"), "\xEF\xBB\xBF" + utf8);
  WriteBytes(File(L"wide.lst"), utf16);
  for (const wchar_t* name : {L"plain.lst", L"bom.lst", L"wide.lst"}) {
    SCOPED_TRACE(testing::Message() << (name[0] == L'p'   ? "plain"
                                        : name[0] == L'b' ? "bom"
                                                          : "wide"));
    Binder binder;
    ASSERT_TRUE(ReadBinderFile(File(name).c_str(), binder));
    EXPECT_TRUE(binder.bold);
    ASSERT_EQ(binder.files.size(), 1u);
    EXPECT_EQ(binder.files[0], L"C:\\\u00e9t\u00e9.pdf");
    EXPECT_NE(ViewOf(binder, binder.files[0].c_str()), nullptr);
  }
  Binder binder;
  ASSERT_TRUE(ReadBinderFile(File(L"wide.lst").c_str(), binder));
  // The binder's name is its file name without folder and extension.
  EXPECT_EQ(binder.name, L"wide");
  ASSERT_TRUE(WriteBinderFile(binder));
  // The raw bytes are compared because ReadText would drop the mark. The file was UTF-16 before,
  // so this also shows that writing does not keep the encoding that was read.
  const std::vector<unsigned char> written = ReadBytes(File(L"wide.lst"));
  const std::string expected =
      "\xEF\xBB\xBF# collapsed=0\r\n# bold=1\r\nC:\\\xC3\xA9t\xC3\xA9.pdf\tpage=2\r\n";
  EXPECT_EQ(std::string(written.begin(), written.end()), expected);
}

TEST_F(BinderTest, TwoThousandEntriesAreReadWhole) {
  std::string text;
  // The number makes each path different, so there must be as many views as entries. A fixed
  // buffer or a cap on entries would show up as a smaller count.
  for (int i = 0; i < 2000; ++i) text += "C:\\docs\\file" + std::to_string(i) + ".pdf\tpage=1\n";
  WriteText(File(L"big.lst"), text);
  Binder binder;
  ASSERT_TRUE(ReadBinderFile(File(L"big.lst").c_str(), binder));
  EXPECT_EQ(binder.files.size(), 2000u);
  EXPECT_EQ(binder.fileViews.size(), 2000u);
}

TEST_F(BinderTest, AFailedWriteLeavesTheOldFileAndWarns) {
  const std::wstring path = File(L"kept.lst");
  WriteText(path, "C:\\old.pdf\n");
  Binder binder;
  ASSERT_TRUE(ReadBinderFile(path.c_str(), binder));
  // From here on the record has two entries and the file one, which lets the checks below tell
  // memory and disk apart.
  binder.files.push_back(L"C:\\new.pdf");
  // A read-only binder file cannot be replaced.
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(WriteBinderFileOrWarn(binder));
  // Windows does not delete a read-only file, so the attribute has to go before the temporary
  // folder is removed.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadText(path), "C:\\old.pdf\n");
  // A failed save must not leave a temporary file beside the list.
  EXPECT_FALSE(Exists(path + L".tmp"));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, L"Save Binder Failed");
  EXPECT_NE(asked[0].text.find(path), std::wstring::npos);
  EXPECT_EQ(binder.files.size(), 2u);  // the change stays in memory
}

TEST_F(BinderTest, FilesThatAreNotBinderTextAreNeitherReadNorOverwritten) {
  const std::wstring pdf = File(L"scan.lst");
  // The text contains a zero byte, so its length is given: 9 for the first line, 4 raw bytes and 7
  // for the last line make 20. Without it the string would end at the zero.
  const std::string binary = std::string("%PDF-1.7\n\x00\xFF\xFE\x80stream\n", 20);
  WriteText(pdf, binary);
  Binder binder;
  EXPECT_FALSE(ReadBinderFile(pdf.c_str(), binder));
  EXPECT_TRUE(binder.files.empty());
  binder.files.push_back(L"C:\\a.pdf");
  // After a refused read the record cannot be written even though it now has an entry; otherwise
  // list text would replace the PDF's content.
  EXPECT_FALSE(WriteBinderFile(binder));
  EXPECT_EQ(ReadText(pdf), binary);
  // A record that was never read may create a file where none is.
  Binder fresh;
  fresh.listPath = File(L"new.lst");
  EXPECT_TRUE(WriteBinderFile(fresh));
  // Both flag lines are written even when they are off and the binder has no entries.
  EXPECT_EQ(ReadText(fresh.listPath), "# collapsed=0\r\n# bold=0\r\n");
}

TEST_F(BinderTest, AViewerWritesNoBinderFile) {
  Binder binder;
  binder.listPath = File(L"viewer.lst");
  // The flag is process-wide. ResetBinderState clears it in TearDown, so the test does not have
  // to.
  g_readOnlyViewer = true;
  EXPECT_FALSE(WriteBinderFile(binder));
  EXPECT_FALSE(Exists(binder.listPath));
}

}  // namespace
