// The stamp library on files of a folder of its own: importing (names,
// ratio, the white rule on every source format), the Add Stamp limit
// messages, stamps.lst, removing, reordering, reloading and deleting with
// the placed stamps that use the entries, the Date stamp, and bad images.
#include <windows.h>
#include <objidl.h>
#include <psapi.h>
#include <shobjidl.h>

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "annotations/image_bytes.h"
#include "annotations/placed_items.h"
#include "annotations/stamp_fixture.h"
#include "annotations/stamp_library.h"
#include "document/app_state.h"
#include "settings/settings.h"
#include "support/ui_recorder.h"

namespace stamp_test {
namespace {

using StampLibraryTest = StampFolderTest;

uint8_t Alpha(uint32_t argb) { return static_cast<uint8_t>(argb >> 24); }

// A pending stamp placed from library entry index.
PlacedItem PlacedStamp(int32_t index) {
  PlacedItem item;
  item.kind = PlacedItemStamp;
  item.libraryIndex = index;
  item.width = 10;
  item.height = 10;
  return item;
}

std::vector<int32_t> PlacedIndexes(int32_t page = 0) {
  // Pages are looked up by key, so asking for one without items gives an empty list.
  std::vector<int32_t> indexes;
  for (const PlacedItem& item : g_app.placedItems[page]) indexes.push_back(item.libraryIndex);
  return indexes;
}

TEST_F(StampLibraryTest, ImportNamesTheCopyAfterItsSource) {
  // WriteArgbPng writes PNG data whatever the name says, so logo.jpg and the extensionless plain
  // are PNG files too and the import has to accept them by content.
  ASSERT_TRUE(WriteArgbPng(SourceFile(L"logo.png"), 40, 20, 0xFF3060A0));
  ASSERT_TRUE(WriteArgbPng(SourceFile(L"logo.jpg"), 40, 20, 0xFF3060A0));
  ASSERT_TRUE(WriteArgbPng(SourceFile(L"plain"), 40, 20, 0xFF3060A0));

  ASSERT_TRUE(ImportStampImage(SourceFile(L"logo.png")));
  EXPECT_TRUE(FileExists(StampFile(L"logo.png")));
  // The same file name in another case is the same stamp.
  EXPECT_FALSE(ImportStampImage(SourceFile(L"Logo.PNG")));
  // Another name with the same stem gets the first free number.
  ASSERT_TRUE(ImportStampImage(SourceFile(L"logo.jpg")));
  EXPECT_TRUE(FileExists(StampFile(L"logo (1).png")));
  ASSERT_TRUE(ImportStampImage(SourceFile(L"plain")));
  // Entries are appended in import order, and the display name is the stem of the copy, number
  // included, not the stem of the source.
  EXPECT_EQ(UserStampNames(), (std::vector<std::wstring>{L"logo", L"logo (1)", L"plain"}));
  EXPECT_EQ(GetStampLibrary()[1].path, StampFile(L"logo (1).png"));
  EXPECT_EQ(GetStampLibrary()[1].width, 40);
  EXPECT_EQ(GetStampLibrary()[1].height, 20);
}

TEST_F(StampLibraryTest, ImportRefusesWhenEveryNumberedNameIsTaken) {
  const std::wstring folder = this->folder() + L"\\";
  // One byte is enough here: choosing a target name depends on which files exist, not on whether
  // they are images.
  ASSERT_TRUE(WriteBytes(StampFile(L"seal.png"), "x"));
  for (int n = 1; n <= 997; ++n)
    ASSERT_TRUE(WriteBytes(StampFile(L"seal (" + std::to_wstring(n) + L").png"), "x"));
  // The copy is named .png whatever the source extension is. With seal.png and the numbers 1 to
  // 997 taken, 998 is the last one tried; the call itself creates no file, so the test has to
  // write it to use the name up.
  EXPECT_EQ(ChooseStampTargetPath(folder, L"seal.gif"), StampFile(L"seal (998).png"));
  ASSERT_TRUE(WriteBytes(StampFile(L"seal (998).png"), "x"));
  // An empty path is the sign that no name is free, and the import below must turn it into a
  // refusal without adding an entry.
  EXPECT_EQ(ChooseStampTargetPath(folder, L"seal.gif"), L"");
  ASSERT_TRUE(WriteArgbPng(SourceFile(L"seal.gif"), 30, 30, 0xFF000000));
  EXPECT_FALSE(ImportStampImage(SourceFile(L"seal.gif")));
  EXPECT_TRUE(GetStampLibrary().empty());
}

TEST_F(StampLibraryTest, ImportKeepsRatiosFromAFifthToTen) {
  // The ratio is width over height with both ends included: 1000/100 = 10 and 100/500 = 0.2 pass,
  // while 1000/99 = 10.1 and 100/501 = 0.1996 do not.
  struct Case {
    int width, height;
    bool accepted;
  } const cases[] = {{1000, 99, false}, {1000, 100, true}, {100, 500, true}, {100, 501, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const std::wstring name = std::to_wstring(c.width) + L"x" + std::to_wstring(c.height) + L".png";
    ASSERT_TRUE(WriteArgbPng(SourceFile(name), c.width, c.height, 0xFF204080));
    EXPECT_EQ(ImportStampImage(SourceFile(name)), c.accepted);
    // A refused source must leave no copy behind, so the file's existence has to agree with the
    // returned value.
    EXPECT_EQ(FileExists(StampFile(name)), c.accepted);
  }
}

TEST_F(StampLibraryTest, WhiteRuleFadesNearWhiteToTransparent) {
  // The lowest channel decides. For 240, 250, 255 it is 240, which is 20 of the 35 steps from
  // threshold 220 to white, so alpha 128 becomes (1 - 20/35) * 128 + 0.5 = 55.36, cut to 55. A
  // lowest channel at or below the threshold keeps its alpha. Threshold 255 leaves no steps to
  // divide by and needs its own answer: pure white goes to 0 and 254 stays.
  struct Case {
    uint8_t r, g, b, a;
    int32_t threshold;
    uint8_t expected;
  } const cases[] = {
      {240, 250, 255, 255, 220, 109},  // (1 - 20/35) * 255 + 0.5 = 109.79
      {219, 250, 255, 255, 220, 255},  // below the threshold: kept
      {220, 230, 240, 255, 220, 255},  // at the threshold: kept
      {255, 255, 255, 255, 220, 0},   {240, 250, 255, 128, 220, 55},
      {254, 255, 255, 255, 255, 255},  // threshold 255: only pure white
      {255, 255, 255, 200, 255, 0},   {0, 0, 0, 255, 0, 255},
      {255, 255, 255, 255, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b) << " a "
                                    << int(c.a) << " t " << c.threshold);
    EXPECT_EQ(WhiteToTransparentAlpha(c.r, c.g, c.b, c.a, c.threshold), c.expected);
  }
  // The same rule applied to a bitmap: one pixel that fades and one dark pixel, whose lowest
  // channel of 10 is far below the threshold, that must stay opaque.
  Gdiplus::Bitmap argb(2, 1, PixelFormat32bppARGB);
  argb.SetPixel(0, 0, Gdiplus::Color(255, 240, 250, 255));
  argb.SetPixel(1, 0, Gdiplus::Color(255, 10, 20, 30));
  ASSERT_TRUE(MakeWhiteTransparent(&argb, 220));
  Gdiplus::Color pixel;
  argb.GetPixel(0, 0, &pixel);
  EXPECT_EQ(pixel.GetValue(), 0x6DF0FAFFu) << "alpha 109, colour unchanged";
  argb.GetPixel(1, 0, &pixel);
  EXPECT_EQ(pixel.GetAlpha(), 255);
  // A bitmap without an alpha channel cannot take the rule in place.
  Gdiplus::Bitmap rgb(2, 1, PixelFormat24bppRGB);
  EXPECT_FALSE(MakeWhiteTransparent(&rgb, 220));
}

// JPEG decodes as 24-bit and a palette PNG as indexed: the white rule
// needs a 32-bit copy of them to write its alpha into.
TEST_F(StampLibraryTest, ImportMakesWhiteTransparentForEverySourceFormat) {
  // At 90 x 60 the black square covers x 30 to 59 and y 20 to 39, so (2, 2) is in the white border
  // and (45, 30) inside the square. The third source is white all over and has no black middle to
  // check.
  ASSERT_TRUE(WriteWhiteJpeg(SourceFile(L"signature.jpg"), 90, 60));
  ASSERT_TRUE(WritePalettePng(SourceFile(L"palette.png"), 90, 60));
  ASSERT_TRUE(WriteArgbPng(SourceFile(L"argb.png"), 90, 60, 0xFFFFFFFF));
  for (const wchar_t* name : {L"signature.jpg", L"palette.png", L"argb.png"}) {
    SCOPED_TRACE(testing::Message() << name);
    ASSERT_TRUE(ImportStampImage(SourceFile(name)));
    const std::wstring saved = GetStampLibrary().back().path;
    // The bound leaves room for JPEG rounding. With threshold 220, a lowest channel of 253 gives
    // (1 - 33/35) * 255 + 0.5, cut to 15, and still passes; 252 gives 22 and fails.
    EXPECT_LT(Alpha(ReadPixel(saved, 2, 2)), 16) << "white corner";
    if (std::wstring(name) != L"argb.png") {
      EXPECT_EQ(Alpha(ReadPixel(saved, 45, 30)), 255) << "black middle";
    }
    Gdiplus::Color shown;
    // Read straight from the entry, without EnsureStampImage: a fresh import already holds its
    // display image, and that image must have had the white rule applied as well as the file.
    ASSERT_EQ(GetStampLibrary().back().image->GetPixel(2, 2, &shown), Gdiplus::Ok);
    EXPECT_LT(shown.GetAlpha(), 16) << "the library's image too";
  }
  // Without the setting the white stays.
  g_settings.stampAlphaEnabled = false;
  ASSERT_TRUE(WriteWhiteJpeg(SourceFile(L"kept.jpg"), 90, 60));
  ASSERT_TRUE(ImportStampImage(SourceFile(L"kept.jpg")));
  EXPECT_EQ(Alpha(ReadPixel(StampFile(L"kept.png"), 2, 2)), 255);
}

TEST_F(StampLibraryTest, AddStampAsksForImagesAndReportsAFullLibrary) {
  // The entries exist in memory only, with no files behind them. 48 of them leave two free slots
  // below the limit of 50.
  for (int i = 0; i < 48; ++i) {
    StampLibraryEntry entry;
    entry.path = StampFile(L"u" + std::to_wstring(i) + L".png");
    entry.name = L"u" + std::to_wstring(i);
    GetStampLibrary().push_back(entry);
  }
  for (const wchar_t* name : {L"a.png", L"b.png", L"c.png", L"U1.png"})
    ASSERT_TRUE(WriteArgbPng(SourceFile(name), 20, 20, 0xFF000000));
  brimvale_test::UiRecorder ui;

  // Three new names for two slots: the whole selection is refused instead of being taken in part,
  // which the size of 48 below confirms.
  ui.dialogPaths = {SourceFile(L"a.png"), SourceFile(L"b.png"), SourceFile(L"c.png")};
  RunAddStampDialog();
  ASSERT_EQ(ui.openRequests.size(), 1u);
  const FileDialogRequest& request = ui.openRequests[0];
  ASSERT_EQ(request.filters.size(), 2u);
  EXPECT_EQ(request.filters[0].name, L"Images");
  EXPECT_NE(request.filters[0].pattern.find(L"*.png"), std::wstring::npos);
  EXPECT_NE(request.filters[0].pattern.find(L"*.jpg"), std::wstring::npos);
  EXPECT_EQ(request.filters[1].name, L"All Files");
  EXPECT_EQ(request.filters[1].pattern, L"*.*");
  const DWORD wanted = FOS_ALLOWMULTISELECT | FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST;
  // Masked, so the dialog may ask for further options without failing the test.
  EXPECT_EQ(request.options & wanted, wanted);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text,
            L"You selected 3 new stamp(s), but only 2 slot(s) remain in the library (limit: "
            L"50).\nNo stamps were added.");
  EXPECT_EQ(ui.messages[0].caption, L"Stamp Library Full");
  EXPECT_EQ(ui.messages[0].type, UINT(MB_OK | MB_ICONINFORMATION));
  EXPECT_EQ(GetStampLibrary().size(), 48u);

  // A name already in the library does not count; it is refused alone.
  ui.dialogPaths = {SourceFile(L"a.png"), SourceFile(L"U1.png"), SourceFile(L"b.png")};
  RunAddStampDialog();
  EXPECT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(GetStampLibrary().size(), 50u);
  EXPECT_EQ(GetStampLibrary()[49].name, L"b");
  EXPECT_FALSE(FileExists(StampFile(L"U1.png")));
  const std::string list = ReadBytes(StampFile(L"stamps.lst"));
  // Checks order as well as content: new stamps follow the existing ones. The u entries are
  // written although their files do not exist.
  EXPECT_NE(list.find("u47.png\r\na.png\r\nb.png\r\n"), std::string::npos);

  // With no slot left the text no longer mentions the size of the selection.
  ui.dialogPaths = {SourceFile(L"c.png")};
  RunAddStampDialog();
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[1].text,
            L"The stamp library is full (50 stamps). Remove a stamp before adding more.");
  EXPECT_EQ(GetStampLibrary().size(), 50u);
}

TEST_F(StampLibraryTest, ListTextKeepsBareFileNamesOnly) {
  // 256 letters and the extension make 260 characters, one too many. The name of 255 letters
  // further down makes 259 and is kept.
  const std::wstring longName = std::wstring(256, L'n') + L".png";  // 260 characters
  // Spaces inside a name stay, while those at the end of a line go. Anything with a slash, a
  // backslash or a drive colon is dropped, as is a bare "..", so a list line cannot lead out of
  // the stamps folder. A lone \n ends a line too, and the last line needs no ending.
  const std::wstring text =
      L"a.png\r\n# comment.png\r\n   \r\n\r\nb c.png \t \r\n..\\..\\x.png\r\n"
      L"C:\\Windows\\x.png\r\nsub/x.png\r\nd:x.png\r\n..\r\n" +
      longName + L"\r\n" + std::wstring(255, L'k') + L".png\nlast.png";
  EXPECT_EQ(ParseStampListText(text),
            (std::vector<std::wstring>{L"a.png", L"b c.png", std::wstring(255, L'k') + L".png",
                                       L"last.png"}));
  // Three encodings of one line that must decode to the same name. The UTF-16 bytes contain zeros,
  // hence the explicit length: 2 for the mark plus 9 characters of 2 bytes each is 20.
  struct Case {
    const char* name;
    std::string bytes;
  } const cases[] = {
      {"UTF-8 mark",
       "\xEF\xBB\xBF"
       "\xC3\xA9t\xC3\xA9.png\r\n"},
      {"no mark", "\xC3\xA9t\xC3\xA9.png\n"},
      {"UTF-16LE mark",
       std::string("\xFF\xFE\xE9\x00t\x00\xE9\x00.\x00p\x00n\x00g\x00\r\x00\n\x00", 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring decoded;
    ASSERT_TRUE(DecodeStampListBytes(c.bytes, decoded));
    EXPECT_EQ(ParseStampListText(decoded), std::vector<std::wstring>{L"\u00e9t\u00e9.png"});
  }
  std::wstring decoded;
  // \xC3 announces a second byte that "(" cannot be. Decoding the text as a whole fails on it,
  // whereas loading a library from such a list loses just that line, as
  // TheListKeepsWhatItCannotUseNow shows.
  EXPECT_FALSE(DecodeStampListBytes("\xC3(bad.png", decoded)) << "invalid UTF-8";
  // The writer puts the mark first and ends every line with \r\n, including the last.
  EXPECT_EQ(FormatStampListBytes({L"\u00e9.png", L"b.png"}),
            "\xEF\xBB\xBF"
            "\xC3\xA9.png\r\nb.png\r\n");
}

TEST_F(StampLibraryTest, LoadReadsTheListAndSkipsWhatItCannotLoad) {
  ASSERT_TRUE(WriteArgbPng(StampFile(L"__date__.png"), 60, 20, 0xFF000000));
  ASSERT_TRUE(WriteArgbPng(StampFile(L"one.png"), 20, 20, 0xFF000000));
  ASSERT_TRUE(WriteArgbPng(StampFile(L"two.png"), 30, 20, 0xFF000000));
  ASSERT_TRUE(WriteBytes(StampFile(L"broken.png"), "not an image"));
  // A file outside the folder that a path line would reach.
  ASSERT_TRUE(WriteArgbPng(SourceFile(L"outside.png"), 20, 20, 0xFF000000));
  // Builds "..\", the source folder's name and the file name by cutting off the parent path. This
  // relies on both temporary folders having the same parent.
  const std::wstring escape =
      L"..\\" + SourceFile(L"outside.png").substr(folder().rfind(L'\\') + 1);
  std::wstring text = L"\uFEFF# my stamps\r\ntwo.png\r\nmissing.png\r\nbroken.png\r\n" + escape +
                      L"\r\n" + SourceFile(L"outside.png") + L"\r\none.png  \r\ntwo.png\r\n";
  std::string bytes;
  // Written as UTF-16LE, low byte first, so the leading U+FEFF becomes the mark FF FE.
  for (wchar_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  ASSERT_TRUE(WriteBytes(StampFile(L"stamps.lst"), bytes));
  LoadStampLibrary();
  const StampLibrary& library = GetStampLibrary();
  // The Date stamp plus two, one and two again: a name listed twice gives two entries. The missing
  // file, the broken one and both paths that lead outside are skipped. The assertion guards the
  // indexing below.
  ASSERT_EQ(library.size(), 4u);
  EXPECT_TRUE(library[0].isSystem);
  EXPECT_EQ(library[0].name, L"Date");
  EXPECT_EQ(library[0].width, 60);
  EXPECT_EQ(UserStampNames(), (std::vector<std::wstring>{L"two", L"one", L"two"}));
  // Three kinds of unusable line were skipped, yet the user's comment and those lines must survive
  // a plain load.
  EXPECT_EQ(ReadBytes(StampFile(L"stamps.lst")), bytes) << "loading does not rewrite the list";
}

TEST_F(StampLibraryTest, LoadWithoutAListTakesTheFolderAndWritesTheList) {
  // The Date stamp is recognised in capitals too. The other files are near misses: c.pngx has a
  // longer extension, and dir.png below is a directory.
  ASSERT_TRUE(WriteArgbPng(StampFile(L"__DATE__.png"), 60, 20, 0xFF000000));
  ASSERT_TRUE(WriteArgbPng(StampFile(L"b.png"), 20, 20, 0xFF000000));
  ASSERT_TRUE(WriteArgbPng(StampFile(L"a.PNG"), 20, 20, 0xFF000000));
  ASSERT_TRUE(WriteArgbPng(StampFile(L"c.pngx"), 20, 20, 0xFF000000));
  // 73 characters. The display name is cut to 63, but the list must hold the full file name or the
  // next load would not find the file.
  const std::wstring longStem(63 + 10, L's');
  ASSERT_TRUE(WriteArgbPng(StampFile(longStem + L".png"), 20, 20, 0xFF000000));
  ASSERT_TRUE(CreateDirectoryW(StampFile(L"dir.png").c_str(), nullptr));
  LoadStampLibrary();
  ASSERT_EQ(GetStampLibrary().size(), 4u) << "the Date stamp and three user stamps";
  std::vector<std::wstring> names = UserStampNames();
  // The order in which a folder is read is not fixed, so both sides are compared sorted.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"a", L"b", std::wstring(63, L's')}));
  std::wstring listText;
  ASSERT_TRUE(DecodeStampListBytes(ReadBytes(StampFile(L"stamps.lst")), listText));
  std::vector<std::wstring> listed = ParseStampListText(listText);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::wstring>{L"a.PNG", L"b.png", longStem + L".png"}));

  // An empty folder still gets its (empty) list.
  ReleaseStampLibrary();
  // The list has to go as well, otherwise the load would read it and not look at the folder.
  // c.pngx and the directory stay and must still not count as stamps.
  for (const wchar_t* name : {L"__DATE__.png", L"b.png", L"a.PNG", L"stamps.lst"})
    ASSERT_TRUE(DeleteFileW(StampFile(name).c_str()));
  ASSERT_TRUE(DeleteFileW(StampFile(longStem + L".png").c_str()));
  LoadStampLibrary();
  EXPECT_TRUE(GetStampLibrary().empty());
  // An empty list is just the three bytes of the UTF-8 mark.
  EXPECT_EQ(ReadBytes(StampFile(L"stamps.lst")), "\xEF\xBB\xBF");
}

TEST_F(StampLibraryTest, LoadedImagesLeaveTheirFilesFree) {
  ASSERT_TRUE(WriteArgbPng(StampFile(L"free.png"), 20, 20, 0xFF000000));
  StampLibraryEntry entry;
  ASSERT_TRUE(LoadStampImage(StampFile(L"free.png"), entry));
  // A GDI+ bitmap opened from a path keeps its file locked for as long as it lives. Deleting the
  // file while entry still holds the image shows that the pixels were copied, and the pixel read
  // afterwards shows that they do not depend on the file.
  EXPECT_TRUE(DeleteFileW(StampFile(L"free.png").c_str())) << GetLastError();
  Gdiplus::Color pixel;
  ASSERT_EQ(entry.image->GetPixel(5, 5, &pixel), Gdiplus::Ok);
  EXPECT_EQ(pixel.GetValue(), 0xFF000000u);
}

TEST_F(StampLibraryTest, BadImagesAreRefusedWithoutDecodingThem) {
  std::string truncated;
  {
    ASSERT_TRUE(WriteArgbPng(SourceFile(L"whole.png"), 50, 50, 0xFF102030));
    truncated = ReadBytes(SourceFile(L"whole.png"));
    // Half the file keeps a valid start, so opening it can succeed and the damage shows later,
    // unlike the random and empty files.
    truncated.resize(truncated.size() / 2);
  }
  ASSERT_TRUE(WriteBytes(SourceFile(L"random.png"), std::string(300, '\x5A')));
  ASSERT_TRUE(WriteBytes(SourceFile(L"empty.png"), ""));
  ASSERT_TRUE(WriteBytes(SourceFile(L"truncated.png"), truncated));
  ASSERT_TRUE(WritePngHeaderOnly(SourceFile(L"zero.png"), 0, 0));
  // These two claim large sizes over 64 bytes of data. 30000 x 4000 has a ratio of 7.5, inside the
  // accepted range, so its size is what must refuse it.
  ASSERT_TRUE(WritePngHeaderOnly(SourceFile(L"huge.png"), 20000, 20000));
  ASSERT_TRUE(WritePngHeaderOnly(SourceFile(L"wide.png"), 30000, 4000));
  ASSERT_TRUE(WriteArgbPng(SourceFile(L"tall.png"), 1, 20000, 0xFF000000));
  for (const wchar_t* name : {L"random.png", L"empty.png", L"truncated.png", L"zero.png",
                              L"huge.png", L"wide.png", L"tall.png", L"absent.png"}) {
    SCOPED_TRACE(testing::Message() << name);
    EXPECT_FALSE(ImportStampImage(SourceFile(name)));
    // A refusal must not leave a partial copy in the stamps folder. absent.png is not written
    // anywhere, which covers a source that does not exist.
    EXPECT_FALSE(FileExists(StampFile(name)));
  }
  StampLibraryEntry entry;
  EXPECT_FALSE(LoadStampImage(SourceFile(L"huge.png"), entry));
  // A failed load leaves the entry without an image, so a caller can tell from the entry alone.
  EXPECT_EQ(entry.image, nullptr);
  EXPECT_FALSE(LoadStampImage(SourceFile(L"tall.png"), entry)) << "taller than the side limit";
  EXPECT_TRUE(GetStampLibrary().empty());
}

TEST_F(StampLibraryTest, RemovalHandsTheImageToPlacedStampsAndRenumbers) {
  ASSERT_TRUE(WriteArgbPng(StampFile(L"__date__.png"), 60, 20, 0xFF000000));
  for (const wchar_t* name : {L"a.png", L"b.png", L"c.png"})
    ASSERT_TRUE(WriteArgbPng(StampFile(name), 20, 20, 0xFF000000));
  ASSERT_TRUE(WriteBytes(StampFile(L"stamps.lst"), "a.png\nb.png\nc.png\n"));
  LoadStampLibrary();
  ASSERT_EQ(GetStampLibrary().size(), 4u);
  // Taken before the removal, so the checks below can compare pointers: the placed stamps must
  // receive this very bitmap and not a second copy.
  const std::shared_ptr<Gdiplus::Bitmap> removed = EnsureStampImage(GetStampLibrary()[2]);
  PlacedItem textDrop;
  textDrop.kind = PlacedItemTextDrop;
  textDrop.libraryIndex = 0;
  // The library is Date 0, a 1, b 2, c 3. Removing 2 leaves 1 alone, turns 2 into -1 with the
  // image attached, and moves 3 down to 2. The text drop's index is not a stamp's and stays 0.
  // Page 4 checks that all pages are visited.
  g_app.placedItems[0] = {PlacedStamp(1), PlacedStamp(2), PlacedStamp(3), textDrop};
  g_app.placedItems[4] = {PlacedStamp(2)};

  RemoveStampFromLibrary(2);
  EXPECT_EQ(PlacedIndexes(0), (std::vector<int32_t>{1, -1, 2, 0}));
  EXPECT_EQ(g_app.placedItems[0][1].image, removed);
  EXPECT_EQ(g_app.placedItems[4][0].image, removed) << "both copies share the image";
  // A stamp whose entry remains gets its picture through the library and needs no image of its
  // own.
  EXPECT_EQ(g_app.placedItems[0][0].image, nullptr);
  EXPECT_EQ(UserStampNames(), (std::vector<std::wstring>{L"a", L"c"}));
  // The mark stands in a literal of its own because the "a" of a.png would otherwise be read as
  // another digit of the escape \xBF. RemoveStampFromLibrary writes the list itself; no
  // WriteStampList call is needed.
  EXPECT_EQ(ReadBytes(StampFile(L"stamps.lst")),
            "\xEF\xBB\xBF"
            "a.png\r\nc.png\r\n");
  EXPECT_TRUE(FileExists(StampFile(L"b.png"))) << "the file stays";
  // With true, the files that the list does not name are returned. b.png has just become one.
  EXPECT_EQ(ListStampFolderPngs(true), std::vector<std::wstring>{StampFile(L"b.png")});

  // The library now holds Date, a and c, so 3 is one past the end.
  for (int32_t index : {0, -1, 3}) RemoveStampFromLibrary(index);
  EXPECT_EQ(GetStampLibrary().size(), 3u) << "the Date stamp and bad indexes stay";
}

TEST_F(StampLibraryTest, ReorderMovesEveryEntryAndItsPlacedStamps) {
  // The target is a gap counted before the entry is taken out. Moving A from 1 to 4 puts it before
  // D, and since its old place closes up it lands at 3. Gaps 1 and 2 both touch A, so nothing
  // moves and the result is -1, as it is for the Date stamp at 0.
  struct Case {
    int32_t from, target, moved;
    std::vector<std::wstring> order;
  } const cases[] = {
      {1, 4, 3, {L"B", L"C", L"A", L"D"}},  {4, 1, 1, {L"D", L"A", L"B", L"C"}},
      {4, 0, 1, {L"D", L"A", L"B", L"C"}},  // never above the Date stamp
      {2, 5, 4, {L"A", L"C", L"D", L"B"}},  {1, 1, -1, {L"A", L"B", L"C", L"D"}},
      {1, 2, -1, {L"A", L"B", L"C", L"D"}}, {0, 3, -1, {L"A", L"B", L"C", L"D"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.target);
    StampLibrary& library = GetStampLibrary();
    library.clear();
    for (const wchar_t* name : {L"Date", L"A", L"B", L"C", L"D"}) {
      StampLibraryEntry entry;
      entry.name = name;
      entry.path = StampFile(std::wstring(name) + L".png");
      // True for the first entry alone, which makes Date the system stamp at index 0.
      entry.isSystem = library.empty();
      library.push_back(entry);
    }
    g_app.placedItems[0] = {PlacedStamp(0), PlacedStamp(1), PlacedStamp(2),
                            PlacedStamp(3), PlacedStamp(4), PlacedStamp(-1)};
    EXPECT_EQ(MoveStampInLibrary(c.from, c.target), c.moved);
    EXPECT_EQ(UserStampNames(), c.order);
    // Each placed stamp still names the entry it was placed from.
    const wchar_t* const placedFrom[] = {L"Date", L"A", L"B", L"C", L"D"};
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(library[g_app.placedItems[0][i].libraryIndex].name, placedFrom[i]);
    // A stamp without a library entry must not be renumbered by the move.
    EXPECT_EQ(g_app.placedItems[0][5].libraryIndex, -1);
  }
}

TEST_F(StampLibraryTest, ReloadRemapsPlacedStampsByPath) {
  ASSERT_TRUE(WriteArgbPng(StampFile(L"__date__.png"), 60, 20, 0xFF000000));
  for (const wchar_t* name : {L"a.png", L"b.png", L"c.png"})
    ASSERT_TRUE(WriteArgbPng(StampFile(name), 20, 20, 0xFF000000));
  ASSERT_TRUE(WriteBytes(StampFile(L"stamps.lst"), "a.png\nb.png\nc.png\n"));
  LoadStampLibrary();
  // Decoded before the reload, because the c entry is about to vanish and its placed stamp has to
  // inherit this image.
  const std::shared_ptr<Gdiplus::Bitmap> cImage = EnsureStampImage(GetStampLibrary()[3]);
  g_app.placedItems[0] = {PlacedStamp(0), PlacedStamp(1), PlacedStamp(2), PlacedStamp(3)};
  ASSERT_TRUE(WriteBytes(StampFile(L"stamps.lst"), "b.png\na.png\n"));
  LoadStampLibrary();
  EXPECT_EQ(UserStampNames(), (std::vector<std::wstring>{L"b", L"a"}));
  // The new library is Date, b, a, so the placement of a goes from 1 to 2 and that of b from 2 to
  // 1. c gets -1 although c.png is still on disk: the list decides, not the folder.
  EXPECT_EQ(PlacedIndexes(), (std::vector<int32_t>{0, 2, 1, -1}));
  EXPECT_EQ(g_app.placedItems[0][3].image, cImage) << "a stamp gone from the list keeps its image";
}

TEST_F(StampLibraryTest, DeleteAllKeepsTheDateStampAndItsPlacements) {
  ASSERT_TRUE(WriteArgbPng(StampFile(L"__date__.png"), 60, 20, 0xFF000000));
  for (const wchar_t* name : {L"a.png", L"b.png", L"orphan.png"})
    ASSERT_TRUE(WriteArgbPng(StampFile(name), 20, 20, 0xFF000000));
  ASSERT_TRUE(WriteBytes(StampFile(L"stamps.lst"), "a.png\nb.png\n"));
  LoadStampLibrary();
  EXPECT_EQ(ListStampFolderPngs(true), std::vector<std::wstring>{StampFile(L"orphan.png")});
  // With false, every user stamp file is returned, listed or not, but not the Date stamp's.
  EXPECT_EQ(ListStampFolderPngs(false).size(), 3u);
  // Both of these have index -1 but survive for different reasons: stored already has an
  // annotation in the document, and own carries its image with it.
  PlacedItem stored = PlacedStamp(-1);
  stored.annotIndex = 0;
  PlacedItem own = PlacedStamp(-1);
  own.image = EnsureStampImage(GetStampLibrary()[1]);
  PlacedItem textDrop;
  textDrop.kind = PlacedItemTextDrop;
  PlacedItem selectedDate = PlacedStamp(0);
  selectedDate.selected = true;
  // The two placements of a and b go and the other four close up in order, so the selected Date
  // placement moves from index 1 to 0.
  g_app.placedItems[0] = {PlacedStamp(1), selectedDate, stored, PlacedStamp(2), own, textDrop};
  g_app.selectedItem = SelectedItem{0, 1};

  DeleteAllUserStamps();
  const std::vector<PlacedItem>& items = g_app.placedItems[0];
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].libraryIndex, 0) << "the Date stamp's placement";
  // The selection is stored twice, as a flag on the item and as a page and index in g_app.
  // Removing items shifts the indexes, so both have to be cleared together.
  EXPECT_FALSE(items[0].selected);
  EXPECT_EQ(items[1].annotIndex, 0) << "the stored stamp";
  EXPECT_NE(items[2].image, nullptr) << "the stamp with its own image";
  EXPECT_EQ(items[3].kind, PlacedItemTextDrop);
  EXPECT_EQ(g_app.selectedItem.page, -1);
  ASSERT_EQ(GetStampLibrary().size(), 1u);
  EXPECT_TRUE(GetStampLibrary()[0].isSystem);
  // orphan.png was not in the library, yet it is deleted too.
  EXPECT_TRUE(ListStampFolderPngs(false).empty());
  EXPECT_TRUE(FileExists(StampFile(L"__date__.png")));
  EXPECT_EQ(ReadBytes(StampFile(L"stamps.lst")), "\xEF\xBB\xBF");
}

TEST_F(StampLibraryTest, DateStampShowsTodayAndIsNeverBlank) {
  SYSTEMTIME day = {};
  day.wYear = 2026;
  day.wMonth = 7;
  day.wDay = 4;
  // Month and day have no leading zero, while the year is filled up to four digits, as 987 shows
  // below.
  EXPECT_EQ(FormatDateStampText(day), L"7/4/2026");
  day.wYear = 987;
  day.wMonth = 12;
  day.wDay = 31;
  EXPECT_EQ(FormatDateStampText(day), L"12/31/0987");

  // "Segoe Script" is not installed here: another face draws the date.
  GenerateDateStampImage();
  StampLibraryEntry date;
  ASSERT_TRUE(LoadStampImage(StampFile(L"__date__.png"), date));
  EXPECT_GT(date.width, 60);
  EXPECT_GT(date.height, 40);
  // The size alone would also pass for a transparent picture, so pixels that are more than half
  // opaque are counted to prove that text was drawn.
  int inked = 0;
  for (int y = 0; y < date.height; ++y)
    for (int x = 0; x < date.width; ++x) {
      Gdiplus::Color pixel;
      date.image->GetPixel(x, y, &pixel);
      if (pixel.GetAlpha() > 128) ++inked;
    }
  EXPECT_GT(inked, 100);
  LoadStampLibrary();
  ASSERT_FALSE(GetStampLibrary().empty());
  EXPECT_EQ(GetStampLibrary()[0].name, L"Date");
}

TEST_F(StampLibraryTest, StartUpRedrawsADateStampFromAnotherDay) {
  // A stand-in of today stays as it is.
  const std::wstring path = StampFile(L"__date__.png");
  // The 5 x 5 size is a marker: a width still at 5 means the file was left alone, a larger one
  // that it was drawn again.
  ASSERT_TRUE(WriteArgbPng(path, 5, 5, 0xFF000000));
  EnsureDateStampIsCurrent();
  StampLibraryEntry date;
  ASSERT_TRUE(LoadStampImage(path, date));
  EXPECT_EQ(date.width, 5);

  // Written two days ago: drawn again.
  {
    HANDLE file =
        CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t = {{now.dwLowDateTime, now.dwHighDateTime}};
    // File times count units of 100 nanoseconds, so two days are 2 * 24 * 3600 * 10000000 =
    // 1728000000000 units, beyond 32 bits, hence the ull. Two full days back is an earlier date at
    // any hour of the day.
    t.QuadPart -= 2ull * 24 * 3600 * 10000000;
    FILETIME old = {t.LowPart, t.HighPart};
    // Creation and access times are passed as null and stay, so the last write time by itself must
    // trigger the redraw.
    ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &old));
    CloseHandle(file);
  }
  EnsureDateStampIsCurrent();
  ASSERT_TRUE(LoadStampImage(path, date));
  EXPECT_GT(date.width, 5);

  // Missing: drawn.
  ASSERT_TRUE(DeleteFileW(path.c_str()));
  EnsureDateStampIsCurrent();
  EXPECT_TRUE(FileExists(path));
}

TEST_F(StampLibraryTest, NothingHappensWithoutAStampsFolder) {
  // An empty string stands for no folder. Each call below would otherwise read or write there, and
  // each must return without doing so.
  g_app.stampsFolder[0] = L'\0';
  ASSERT_TRUE(WriteArgbPng(SourceFile(L"a.png"), 20, 20, 0xFF000000));
  EXPECT_FALSE(ImportStampImage(SourceFile(L"a.png")));
  GenerateDateStampImage();
  LoadStampLibrary();
  WriteStampList();
  DeleteAllUserStamps();
  EXPECT_TRUE(GetStampLibrary().empty());
  EXPECT_TRUE(ListStampFolderPngs(false).empty());
  brimvale_test::UiRecorder ui;
  RunAddStampDialog();
  // The dialog is not even opened, since nothing chosen in it could be imported.
  EXPECT_TRUE(ui.openRequests.empty());
}

// Every import fits what the writer copies into a document: a large source
// is kept at 2048 pixels on its longer side, ratio kept.
TEST_F(StampLibraryTest, ImportKeepsWhatTheWriterCanWrite) {
  // The longer side becomes 2048 and the other follows, rounded: 1000 * 2048 / 9000 = 227.6 gives
  // 228, and 2500 * 2048 / 3000 = 1706.7 gives 1707. A side of exactly 2048 is not scaled.
  struct Case {
    const wchar_t* name;
    int width, height;
    int32_t keptWidth, keptHeight;
  } const cases[] = {
      {L"wide.png", 9000, 1000, 2048, 228},
      {L"tall.png", 2000, 9000, 455, 2048},
      {L"scan.png", 3000, 2500, 2048, 1707},
      {L"small.png", 2048, 300, 2048, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name);
    ASSERT_TRUE(WriteArgbPng(SourceFile(c.name), c.width, c.height, 0xFF204060));
    ASSERT_TRUE(ImportStampImage(SourceFile(c.name)));
    const StampLibraryEntry& entry = GetStampLibrary().back();
    EXPECT_EQ(entry.width, c.keptWidth);
    EXPECT_EQ(entry.height, c.keptHeight);
    EXPECT_TRUE(IsStampPictureSizeAllowed(entry.width, entry.height));
    // The writer reads the stamp's file on disk.
    std::unique_ptr<Gdiplus::Bitmap> written = LoadStampPictureFile(entry.path);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(static_cast<int32_t>(written->GetWidth()), c.keptWidth);
    // The far corner is where scaling shows first: blending with the emptiness outside the picture
    // would change its colour or alpha.
    EXPECT_EQ(ReadPixel(entry.path, c.keptWidth - 1, c.keptHeight - 1), 0xFF204060u)
        << "the edges keep their colour";
  }
  // A file in the stamps folder beyond the writer's bounds is not taken.
  ASSERT_TRUE(WriteArgbPng(StampFile(L"old.png"), 8193, 100, 0xFF000000));
  StampLibraryEntry entry;
  EXPECT_FALSE(LoadStampImage(StampFile(L"old.png"), entry));
}

// A JPEG with an APP1 EXIF segment holding only the orientation tag.
std::string WithExifOrientation(const std::string& jpeg, uint16_t orientation) {
  using image_bytes::Segment;
  using image_bytes::Tiff;
  // The segment goes directly behind the two bytes that open a JPEG, and the rest follows
  // unchanged. "Exif\0\0" needs its length of 6 spelled out, or the string would end at the first
  // zero.
  return jpeg.substr(0, 2) +
         Segment(0xE1, std::string("Exif\0\0", 6) + Tiff({{0x0112, orientation}})) + jpeg.substr(2);
}

TEST_F(StampLibraryTest, PhotosAreTurnedUprightByTheirOrientation) {
  ASSERT_TRUE(WriteWhiteJpeg(SourceFile(L"plain.jpg"), 60, 30));
  const std::string jpeg = ReadBytes(SourceFile(L"plain.jpg"));
  // Orientation 3 is a half turn and keeps 60 x 30. 6 and 8 are quarter turns and 5 is a mirrored
  // one, so these swap the sides to 30 x 60.
  struct Case {
    uint16_t orientation;
    int32_t width, height;
  } const cases[] = {{1, 60, 30}, {3, 60, 30}, {6, 30, 60}, {8, 30, 60}, {5, 30, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "orientation " << c.orientation);
    const std::wstring name = L"photo" + std::to_wstring(c.orientation) + L".jpg";
    ASSERT_TRUE(WriteBytes(SourceFile(name), WithExifOrientation(jpeg, c.orientation)));
    ASSERT_TRUE(ImportStampImage(SourceFile(name)));
    EXPECT_EQ(GetStampLibrary().back().width, c.width);
    EXPECT_EQ(GetStampLibrary().back().height, c.height);
  }
}

// A huge image that is a small valid file is refused from its header: it is
// never decoded, so the process never holds its pixels.
TEST_F(StampLibraryTest, AHugeValidImageIsRefusedBeforeItIsDecoded) {
  ASSERT_TRUE(WriteBlackGreyPng(SourceFile(L"huge.png"), 12000, 12000));
  // 12000 rows of 12001 bytes are about 144 million bytes. At 13 bits for each 258 of them the
  // file comes to roughly 0.9 MB, well below this bound of 2 MiB.
  ASSERT_LT(ReadBytes(SourceFile(L"huge.png")).size(), 2u << 20);
  // The same kind of file at a small size decodes: the file is valid.
  ASSERT_TRUE(WriteBlackGreyPng(SourceFile(L"little.png"), 300, 200));
  EXPECT_EQ(ReadPixel(SourceFile(L"little.png"), 299, 199), 0xFF000000u);
  // The peak covers the whole life of the process, so earlier tests may have raised it already.
  // The final check therefore accepts either no new peak or at most 64 MiB above the working set
  // measured here.
  PROCESS_MEMORY_COUNTERS before = {};
  ASSERT_TRUE(K32GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof(before)));
  EXPECT_FALSE(ImportStampImage(SourceFile(L"huge.png")));
  StampLibraryEntry entry;
  EXPECT_FALSE(LoadStampImage(SourceFile(L"huge.png"), entry));
  // All three ways in are tried, import, library load and plain decode, because each has to look
  // at the size before it asks for pixels.
  EXPECT_EQ(LoadImageFileAsArgb(SourceFile(L"huge.png")), nullptr);
  PROCESS_MEMORY_COUNTERS after = {};
  ASSERT_TRUE(K32GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof(after)));
  // 144 million pixels decoded would take at least 144 MB more.
  EXPECT_LE(after.PeakWorkingSetSize,
            std::max(before.PeakWorkingSetSize, before.WorkingSetSize + (64u << 20)));
}

// One bad line costs only itself, and what a load cannot use stays listed.
TEST_F(StampLibraryTest, TheListKeepsWhatItCannotUseNow) {
  for (const wchar_t* name : {L"a.png", L"b.png", L"c.png"})
    ASSERT_TRUE(WriteArgbPng(StampFile(name), 20, 20, 0xFF000000));
  ASSERT_TRUE(WriteBytes(StampFile(L"broken.png"), "not yet an image"));
  // Not valid UTF-8, so this line cannot become a name; it has to be carried through as raw bytes.
  const std::string bad = "\xC3(bad.png";
  ASSERT_TRUE(WriteBytes(StampFile(L"stamps.lst"),
                         "\xEF\xBB\xBF"
                         "a.png\r\n" +
                             bad +
                             "\r\nbroken.png\r\nmissing.png\r\nb.png\r\n"
                             "c.png\r\n"));
  LoadStampLibrary();
  EXPECT_EQ(UserStampNames(), (std::vector<std::wstring>{L"a", L"b", L"c"}));

  RemoveStampFromLibrary(0);
  // The rewritten list has the library entries first and the lines kept unused after them.
  // broken.png stays because its file exists and may become readable; missing.png has no file and
  // goes.
  EXPECT_EQ(ReadBytes(StampFile(L"stamps.lst")),
            "\xEF\xBB\xBF"
            "b.png\r\nc.png\r\n" +
                bad + "\r\nbroken.png\r\n")
      << "a removed, missing.png gone, the rest kept";
  std::vector<std::wstring> orphans = ListStampFolderPngs(true);
  EXPECT_EQ(orphans, std::vector<std::wstring>{StampFile(L"a.png")})
      << "broken.png is still listed";

  // Entries beyond the cap stay in the file and are no orphans.
  ReleaseStampLibrary();
  std::vector<std::wstring> names;
  for (int i = 0; i < kMaxUserStamps + 3; ++i) {
    names.push_back(L"s" + std::to_wstring(i) + L".png");
    // Tiny pictures, since only their number matters here.
    ASSERT_TRUE(WriteArgbPng(StampFile(names.back()), 2, 2, 0xFF000000));
  }
  std::string list = FormatStampListBytes(names);
  ASSERT_TRUE(WriteBytes(StampFile(L"stamps.lst"), list));
  LoadStampLibrary();
  // There is no Date stamp in this folder, so the whole library is user stamps and its size equals
  // the cap.
  ASSERT_EQ(GetStampLibrary().size(), static_cast<size_t>(kMaxUserStamps));
  // Without a Date stamp, index 0 is an ordinary place and a user stamp may move there.
  ASSERT_EQ(MoveStampInLibrary(1, 0), 0);
  WriteStampList();
  std::swap(names[0], names[1]);
  // Swapping the first two names is the whole difference: the three names beyond the cap must
  // still be at the end of the file.
  EXPECT_EQ(ReadBytes(StampFile(L"stamps.lst")), FormatStampListBytes(names));
  orphans = ListStampFolderPngs(true);
  std::sort(orphans.begin(), orphans.end());
  EXPECT_EQ(orphans, (std::vector<std::wstring>{StampFile(L"a.png"), StampFile(L"b.png"),
                                                StampFile(L"broken.png"), StampFile(L"c.png")}))
      << "only files the list does not name";
}

// A list that cannot be read is never written over in that run; the user is
// told once, and Clear Orphaned Files finds nothing to delete.
TEST_F(StampLibraryTest, AListThatCannotBeReadIsLeftAlone) {
  ASSERT_TRUE(WriteArgbPng(StampFile(L"kept.png"), 20, 20, 0xFF000000));
  ASSERT_TRUE(WriteArgbPng(SourceFile(L"new.png"), 20, 20, 0xFF000000));
  // The text is well formed and too long by a few bytes: the mark, the kept.png line and the last
  // line ending come on top of the allowed size. The filler is a comment line, so length is the
  // sole reason to refuse it.
  const std::string tooLarge =
      "\xEF\xBB\xBF"
      "kept.png\r\n" +
      std::string(kMaxStampListBytes, '#') + "\r\n";
  ASSERT_TRUE(WriteBytes(StampFile(L"stamps.lst"), tooLarge));
  // Created before the load so that a message shown while loading is recorded too.
  brimvale_test::UiRecorder ui;
  LoadStampLibrary();
  // kept.png is not in the library, but with the list unread nobody can say it is unlisted, so it
  // must not be offered for deletion.
  EXPECT_TRUE(ListStampFolderPngs(true).empty());
  ui.dialogPaths = {SourceFile(L"new.png")};
  RunAddStampDialog();
  // Stamps can still be added and removed for this run; adding and removing both normally rewrite
  // the list, and here neither may.
  EXPECT_EQ(UserStampNames(), std::vector<std::wstring>{L"new"});
  RemoveStampFromLibrary(0);
  EXPECT_EQ(ReadBytes(StampFile(L"stamps.lst")), tooLarge);
  ASSERT_EQ(ui.messages.size(), 1u) << "said once";
  EXPECT_NE(ui.messages[0].text.find(L"could not be read"), std::wstring::npos);
  EXPECT_TRUE(ListStampFolderPngs(true).empty());
  EXPECT_TRUE(FileExists(StampFile(L"kept.png")));
}

TEST_F(StampLibraryTest, AViewerNeverWritesTheList) {
  ASSERT_TRUE(WriteArgbPng(StampFile(L"a.png"), 20, 20, 0xFF000000));
  // A load without a list would normally write one, as
  // LoadWithoutAListTakesTheFolderAndWritesTheList shows. The flag is global and StampFolderTest
  // does not set it, so the test puts it back itself.
  g_readOnlyViewer = true;
  LoadStampLibrary();
  WriteStampList();
  g_readOnlyViewer = false;
  EXPECT_FALSE(FileExists(StampFile(L"stamps.lst")));
}

// Loading reads the user stamps' headers only; the display copy is made
// when first needed, at most kStampDisplaySide on its longer side.
TEST_F(StampLibraryTest, UserStampsAreDecodedWhenFirstShownAndKeptSmall) {
  ASSERT_TRUE(WriteArgbPng(StampFile(L"photo.png"), 2048, 1536, 0xFF204060));
  // The first 200 bytes hold the complete header, so the size can be read, but the pixel data
  // breaks off.
  ASSERT_TRUE(WriteBytes(StampFile(L"cut.png"), ReadBytes(StampFile(L"photo.png")).substr(0, 200)));
  ASSERT_TRUE(WriteBytes(StampFile(L"stamps.lst"), "photo.png\r\ncut.png\r\n"));
  LoadStampLibrary();
  ASSERT_EQ(GetStampLibrary().size(), 2u);
  // A reference into the library, so the image that EnsureStampImage stores in the entry is
  // visible through photo. It holds as long as no entry is added or removed.
  StampLibraryEntry& photo = GetStampLibrary()[0];
  EXPECT_EQ(photo.width, 2048);
  EXPECT_EQ(photo.height, 1536);
  EXPECT_EQ(photo.image, nullptr) << "nothing decoded at load";
  ASSERT_NE(EnsureStampImage(photo), nullptr);
  EXPECT_EQ(photo.image->GetWidth(), static_cast<UINT>(kStampDisplaySide));
  // The ratio is kept: 1536/2048 is three quarters, and so is 750 of 1000.
  EXPECT_EQ(photo.image->GetHeight(), 750u);
  EXPECT_EQ(photo.width, 2048) << "the file's size stays the entry's";
  // A file whose header reads but whose pixels do not is tried once.
  EXPECT_EQ(EnsureStampImage(GetStampLibrary()[1]), nullptr);
  // The flag is set on failure too; a null image alone could not tell "not tried yet" from "cannot
  // be decoded", and each use would decode again.
  EXPECT_TRUE(GetStampLibrary()[1].imageTried);
}

TEST_F(StampLibraryTest, ReloadingTheDateStampLeavesTheUserStampsAsTheyAre) {
  ASSERT_TRUE(WriteArgbPng(StampFile(L"a.png"), 20, 20, 0xFF000000));
  LoadStampLibrary();
  ASSERT_EQ(GetStampLibrary().size(), 1u);
  // A plain pointer is enough for the comparison, as the entry keeps the bitmap alive. A second
  // decode would give a different address.
  const Gdiplus::Bitmap* user = EnsureStampImage(GetStampLibrary()[0]).get();
  g_app.placedItems[0] = {PlacedStamp(0)};
  GenerateDateStampImage();
  ReloadDateStamp();
  ASSERT_EQ(GetStampLibrary().size(), 2u);
  EXPECT_TRUE(GetStampLibrary()[0].isSystem);
  EXPECT_EQ(GetStampLibrary()[1].image.get(), user) << "not decoded again";
  // The Date stamp goes in at index 0 and pushes a.png to 1, so its placement has to follow. When
  // the file is gone, the reload below takes the entry out and the index returns to 0.
  EXPECT_EQ(PlacedIndexes(), std::vector<int32_t>{1});
  ASSERT_TRUE(DeleteFileW(StampFile(L"__date__.png").c_str()));
  ReloadDateStamp();
  ASSERT_EQ(GetStampLibrary().size(), 1u);
  EXPECT_EQ(PlacedIndexes(), std::vector<int32_t>{0});
}

}  // namespace
}  // namespace stamp_test
