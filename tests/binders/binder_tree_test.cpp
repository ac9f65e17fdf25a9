// The Binder Library's pure pieces as tables: item data, row labels, drop
// indices, Page Up / Page Down between roots, remote paths and the name
// check.
#include "binders/binder_tree.h"

#include <gtest/gtest.h>

#include <string>

#include "binders/binder_management.h"

namespace {

TEST(BinderItemDataTest, EveryRowDecodesAsItself) {
  struct Case {
    uint32_t data;
    BinderRowKind kind;
    int binder;
    int file;
  };
  const Case cases[] = {
      {kNewBinderItemData, BinderRowKind::kNewBinder, -1, -1},
      {MakeBinderItemData(0, kBinderRowHeader), BinderRowKind::kHeader, 0, -1},
      {MakeBinderItemData(3, kBinderRowAddDocument), BinderRowKind::kAddDocument, 3, -1},
      {MakeBinderItemData(2, 0), BinderRowKind::kFile, 2, 0},
      {MakeBinderItemData(50, 0xFFFC), BinderRowKind::kFile, 50, 0xFFFC},
      // The "…" row and anything else under the high word 0xFFFF acts as no row.
      {kMoreFilesItemData, BinderRowKind::kMoreFiles, -1, -1},
      {0xFFFF0000u, BinderRowKind::kMoreFiles, -1, -1},
      {0xFFFFFFFFu, BinderRowKind::kMoreFiles, -1, -1},
      // 0xFFFD only names the New Binder row as a whole.
      {MakeBinderItemData(1, kBinderRowNewBinder), BinderRowKind::kMoreFiles, -1, -1},
  };
  for (const Case& c : cases) {
    const BinderRow row = DecodeBinderItemData(c.data);
    EXPECT_EQ(row.kind, c.kind) << std::hex << c.data;
    EXPECT_EQ(row.binder, c.binder) << std::hex << c.data;
    EXPECT_EQ(row.file, c.file) << std::hex << c.data;
  }
}

TEST(BinderItemDataTest, FileRowsStopBeforeTheActionCodes) {
  EXPECT_EQ(BinderFileRowCount(0), 0u);
  EXPECT_EQ(BinderFileRowCount(1000), 1000u);
  EXPECT_EQ(BinderFileRowCount(65533), 65533u);
  EXPECT_EQ(BinderFileRowCount(65534), 65533u);
  EXPECT_EQ(BinderFileRowCount(200000), 65533u);
  // The last file row shown is still a file, never a header or action row.
  const uint32_t last = MakeBinderItemData(1, static_cast<int>(BinderFileRowCount(70000) - 1));
  EXPECT_EQ(DecodeBinderItemData(last).kind, BinderRowKind::kFile);
}

TEST(BinderRowLabelTest, FinalPdfExtensionIsDropped) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"C:\\docs\\report.pdf", L"report"},   {L"C:\\docs\\REPORT.PDF", L"REPORT"},
      {L"C:\\docs\\a.pdf.pdf", L"a.pdf"},     {L"C:\\docs\\.PDF", L""},
      {L"C:\\docs\\notes.txt", L"notes.txt"}, {L"C:\\docs\\archive.pdfx", L"archive.pdfx"},
      {L"C:\\docs.pdf\\plain", L"plain"},     {L"bare.Pdf", L"bare"},
      {L"\\\\host\\share\\x.pdf", L"x"},
  };
  for (const auto& [path, label] : cases) EXPECT_EQ(BinderFileRowLabel(path), label) << path;
}

TEST(BinderDropIndexTest, ExamplesOfTheDrop) {
  struct Case {
    int source, target;
    bool after;
    int count, expected;
  };
  const Case cases[] = {
      {3, 1, false, 5, 1},  // binder 3 on the upper half of binder 1
      {3, 1, true, 5, 2},   // on its lower half
      {1, 3, true, 5, 3},   // binder 1 below binder 3
      {2, 0, true, 5, 1},   // below Working Documents
      {0, 4, true, 5, 4},   // file 0 of five below file 4: last
      {4, 0, false, 5, 0},  // file 4 above file 0: first
      {1, 2, false, 5, 1},  // just above the next one: stays
      {1, 4, true, 3, 2},   // a target beyond the end is held to the last place
  };
  for (const Case& c : cases)
    EXPECT_EQ(ComputeBinderDropIndex(c.source, c.target, c.after, c.count), c.expected)
        << c.source << " -> " << c.target << (c.after ? " after" : " before");
}

TEST(BinderPageKeyTest, PageUpAndDownMoveBetweenRoots) {
  struct Case {
    int roots, selected;
    bool inside, pageUp;
    int expected;
  };
  const Case cases[] = {
      {4, -1, false, false, 0},  // no selection: Page Down the first root
      {4, -1, false, true, 3},   // Page Up the last
      {4, 2, true, true, 2},     // inside a binder: Page Up its node
      {4, 2, false, true, 1},    // on a node: the previous root
      {4, 0, false, true, -1},   // none before the first
      {4, 2, true, false, 3},    // Page Down: the next root, also from inside
      {4, 3, false, false, -1},  // none after the last
      {0, -1, false, false, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PageKeyTargetRoot(c.roots, c.selected, c.inside, c.pageUp), c.expected)
        << c.selected << (c.pageUp ? " up" : " down");
}

UINT FakeDriveType(const wchar_t* root) { return root[0] == L'Z' ? DRIVE_REMOTE : DRIVE_FIXED; }

TEST(BinderRemotePathTest, SharesAndMappedDrivesAreRemote) {
  const std::pair<const wchar_t*, bool> cases[] = {
      {L"\\\\host\\share\\x.pdf", true},
      {L"//host/share/x.pdf", true},
      {L"\\\\?\\UNC\\host\\x.pdf", true},
      {L"Z:\\mapped\\x.pdf", true},
      {L"C:\\local\\x.pdf", false},
      {L"relative.pdf", false},
      {L"", false},
  };
  for (const auto& [path, remote] : cases)
    EXPECT_EQ(IsRemoteMemberPath(path, FakeDriveType), remote) << path;
}

TEST(BinderNameCheckTest, RefusedNamesGetTheirMessage) {
  const wchar_t* empty = L"The name cannot be empty.";
  const wchar_t* control = L"The name contains an invalid control character.";
  const wchar_t* chars =
      L"The name cannot contain any of these characters:\n    <  >  :  \"  /  \\  |  ?  *";
  const wchar_t* ending = L"The name cannot end with a space or period.";
  const wchar_t* device = L"The name is a reserved Windows device name.";
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"", empty},          {L"Tax\t2024", control}, {L"a|b", chars},
      {L"a\x01|b", control},  // the first offending character decides
      {L"a|b\x01", chars},   {L"Final.", ending},     {L"Final ", ending},
      {L"con", device},      {L"Lpt9", device},       {L"NUL", device},
      {L"com1.old", device}, {L"AUX .x", device},     {L"COM0", nullptr},
      {L"LPT10", nullptr},   {L"Console", nullptr},   {L"Q3 reports", nullptr},
  };
  for (const auto& [name, message] : cases) {
    const wchar_t* got = CheckBinderName(name);
    if (!message)
      EXPECT_EQ(got, nullptr) << name;
    else
      EXPECT_STREQ(got, message) << name;
  }
}

TEST(BinderNameCheckTest, SpacesAndTabsAreTrimmedAtBothEnds) {
  EXPECT_EQ(TrimSpacesAndTabs(L" \tName  \t"), L"Name");
  EXPECT_EQ(TrimSpacesAndTabs(L"A b"), L"A b");
  EXPECT_EQ(TrimSpacesAndTabs(L" \t "), L"");
}

}  // namespace
