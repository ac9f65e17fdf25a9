/*
 * Checks the decisions taken at start-up without launching the program: reading a role and a path
 * from the command line, making that path full, judging a path handed over by another launch, and
 * placing viewer windows. Tables of cases drive the parser and the hand-off decoder, where Payload
 * builds the structures to decode. The tests share no state and can run in any order. Path lengths
 * matter in several of them, since an overlong path has to be refused and not shortened.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/startup.h"

namespace {

// The switches are matched by prefix and by case: --viewerC:\x.pdf is a viewer for C:\x.pdf, while
// --Viewer x is taken whole as a path.
TEST(StartupCommandLine, RolesAndPaths) {
  struct Case {
    const wchar_t* line;
    bool print, viewer;
    const wchar_t* path;
  };
  // Only spaces are skipped after --viewer. After a tab the quote is no longer the first
  // character, so the tab and both quotes stay in the path. A quoted path ends at its closing
  // quote, or at the end of the line if there is none; an unquoted one keeps everything, spaces
  // included. With --print the rest of the line gives no path.
  const Case cases[] = {
      {nullptr, false, false, L""},
      {L"", false, false, L""},
      {L"--print --owner 12", true, false, L""},
      {L"--viewer", false, true, L""},
      {L"--viewer   \"C:\\a b\\c.pdf\"", false, true, L"C:\\a b\\c.pdf"},
      {L"--viewerC:\\x.pdf", false, true, L"C:\\x.pdf"},
      {L"--viewer\t\"x.pdf\"", false, true, L"\t\"x.pdf\""},
      {L"C:\\two words.pdf more", false, false, L"C:\\two words.pdf more"},
      {L"\"C:\\unterminated.pdf", false, false, L"C:\\unterminated.pdf"},
      {L"\"C:\\q.pdf\" trailing", false, false, L"C:\\q.pdf"},
      {L"--Viewer x", false, false, L"--Viewer x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line ? c.line : L"(null)");
    StartupCommand command = ParseStartupCommandLine(c.line);
    EXPECT_EQ(command.print, c.print);
    EXPECT_EQ(command.viewer, c.viewer);
    EXPECT_EQ(command.path, c.path);
    EXPECT_FALSE(command.pathTooLong);
  }
}

// MAX_PATH is 260 with the terminator, so 259 characters is the longest path accepted: 3 for the
// drive and 256 letters.
TEST(StartupCommandLine, PathOf260CharactersIsRefusedNotCut) {
  std::wstring ok = L"C:\\" + std::wstring(256, L'a');  // 259 characters
  StartupCommand accepted = ParseStartupCommandLine(ok.c_str());
  EXPECT_EQ(accepted.path, ok);
  EXPECT_FALSE(accepted.pathTooLong);
  // The added letter makes 260 characters. The quotes are not part of the path and don't count
  // toward the limit.
  std::wstring quoted = L"\"" + ok + L"b\"";
  StartupCommand refused = ParseStartupCommandLine(quoted.c_str());
  EXPECT_TRUE(refused.pathTooLong);
  // The path is left empty, since a cut one could name a different file.
  EXPECT_TRUE(refused.path.empty());
}

TEST(StartupCommandLine, RelativePathBecomesFull) {
  std::wstring full;
  ASSERT_TRUE(ResolveFullPath(L"doc.pdf", &full));
  wchar_t cwd[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, cwd);
  std::wstring expected = cwd;
  // Windows gives the current directory a trailing backslash only at a drive's root, such as C:\,
  // so one is added elsewhere.
  if (expected.back() != L'\\') expected += L'\\';
  EXPECT_EQ(full, expected + L"doc.pdf");
  EXPECT_FALSE(ResolveFullPath(L"C:\\" + std::wstring(300, L'x'), &full));
}

// Keeps only the pointer, so the caller's buffer must outlive the structure. The size is in bytes,
// not characters.
COPYDATASTRUCT Payload(ULONG_PTR tag, const void* data, DWORD bytes) {
  COPYDATASTRUCT c = {};
  c.dwData = tag;
  c.lpData = const_cast<void*>(data);
  c.cbData = bytes;
  return c;
}

TEST(HandOff, AcceptsOnlyWellFormedPayloads) {
  const wchar_t path[] = L"C:\\doc.pdf";
  const wchar_t twoNuls[] = L"C:\\doc.pdf\0";  // sizeof includes both NULs
  const wchar_t unterminated[] = {L'a', L'b'};
  // Reading up to the first NUL would yield a good path here; the decoder has to look at the rest
  // of the data too.
  const wchar_t junkAfter[] = L"C:\\a.pdf\0zz";
  std::wstring longPath = L"C:\\" + std::wstring(258, L'p');  // 261 characters
  std::wstring okPath = L"C:\\" + std::wstring(256, L'p');    // 259 characters
  struct Case {
    const char* name;
    COPYDATASTRUCT data;
    bool accepted;
    std::wstring expected;
  };
  // Sizes include the terminator: 259 characters make (259 + 1) * 2 = 520 bytes. The row with bit
  // 40 set fails a decoder that compares only the low 32 bits of the tag.
  const Case cases[] = {
      {"good", Payload(kHandOffTag, path, sizeof(path)), true, path},
      {"extra NULs", Payload(kHandOffTag, twoNuls, sizeof(twoNuls)), true, path},
      {"259 characters", Payload(kHandOffTag, okPath.c_str(), DWORD((okPath.size() + 1) * 2)), true,
       okPath},
      {"wrong tag", Payload(0x4B574F32, path, sizeof(path)), false, L""},
      {"tag with upper bits", Payload(kHandOffTag | (ULONG_PTR{1} << 40), path, sizeof(path)),
       false, L""},
      {"no data", Payload(kHandOffTag, nullptr, 10), false, L""},
      {"too short", Payload(kHandOffTag, path, 1), false, L""},
      {"odd length", Payload(kHandOffTag, path, 5), false, L""},
      {"unterminated", Payload(kHandOffTag, unterminated, sizeof(unterminated)), false, L""},
      {"empty path", Payload(kHandOffTag, L"", 2), false, L""},
      {"text after the terminator", Payload(kHandOffTag, junkAfter, sizeof(junkAfter)), false, L""},
      {"261 characters", Payload(kHandOffTag, longPath.c_str(), DWORD((longPath.size() + 1) * 2)),
       false, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring decoded;
    EXPECT_EQ(DecodeHandOff(&c.data, &decoded), c.accepted);
    // For a refused payload the output is not checked, so callers should go by the return value.
    if (c.accepted) {
      EXPECT_EQ(decoded, c.expected);
    }
  }
  EXPECT_FALSE(DecodeHandOff(nullptr, nullptr));
}

TEST(HandOff, SenderMustRunOurExecutable) {
  EXPECT_FALSE(IsWindowOfOwnExecutable(nullptr));
  // A message-only window is never shown, yet it belongs to this process, so its executable is the
  // test's own.
  HWND own =
      CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_TRUE(own);
  EXPECT_TRUE(IsWindowOfOwnExecutable(own));
  DestroyWindow(own);
}

// With a 1000 x 800 main window the viewer is 650 x 720. Its right edge lies at 1200 + 46 = 1246,
// so x is 596, and y is 100 - 23 = 77. The second viewer moves another 46 right and 23 up, to 642
// and 54.
TEST(ViewerPlacement, CascadesBesideTheMainWindow) {
  RECT work = {0, 0, 1920, 1040};
  RECT main = {200, 100, 1200, 900};  // 1000 x 800
  ViewerPlacement first = ComputeViewerPlacement(1, &main, work, 23);
  EXPECT_EQ(first.width, 650);
  EXPECT_EQ(first.height, 720);
  EXPECT_EQ(first.x + first.width, main.right + 2 * 23);
  EXPECT_EQ(first.y, main.top - 23);
  ViewerPlacement second = ComputeViewerPlacement(2, &main, work, 23);
  EXPECT_EQ(second.x, first.x + 46);
  EXPECT_EQ(second.y, first.y - 23);

  // With no main window to sit beside, the position is left to Windows through CW_USEDEFAULT.
  ViewerPlacement alone = ComputeViewerPlacement(1, nullptr, work, 23);
  EXPECT_EQ(alone.x, CW_USEDEFAULT);
  EXPECT_EQ(alone.width, 740);
  EXPECT_EQ(alone.height, 720);

  // The minimum size of 600 x 480 wins even over a smaller work area.
  RECT small = {0, 0, 500, 400};
  ViewerPlacement tiny = ComputeViewerPlacement(1, nullptr, small, 23);
  EXPECT_EQ(tiny.width, 600);
  EXPECT_EQ(tiny.height, 480);

  // Unclamped, the right edge would be 1900 + 46 = 1946 and the top 20 - 23 = -3; both are pulled
  // back to the work area, to 1920 and 0.
  RECT edge = {1500, 20, 1900, 800};
  ViewerPlacement clamped = ComputeViewerPlacement(1, &edge, work, 23);
  EXPECT_EQ(clamped.x + clamped.width, work.right);
  EXPECT_EQ(clamped.y, work.top);
}

}  // namespace
