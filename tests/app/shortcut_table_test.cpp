// The Shortcuts window's rows and groups as data.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/shortcuts_window.h"

namespace {

TEST(ShortcutTable, FiftyEightRowsInNineGroupsInOrderOfFirstAppearance) {
  // The mapping fills the last four rows: 54 fixed rows from the table plus 4 wheel rows make 58.
  const int32_t factory[4] = {1, 0, 3, 2};
  const std::vector<ShortcutRow> rows = BuildShortcutRows(factory);
  ASSERT_EQ(GetShortcutTable().size(), 54u);
  ASSERT_EQ(rows.size(), 58u);
  const ShortcutGroups groups = AssignShortcutGroups(rows);
  const std::vector<std::wstring> headers = {L"File",          L"Edit",          L"View",
                                             L"Link History",  L"Function Keys", L"Stamps",
                                             L"Binders Panel", L"Find Bar",      L"Mouse Wheel"};
  EXPECT_EQ(groups.headers, headers);
  ASSERT_EQ(groups.rowGroupIds.size(), rows.size());
  // Rows 19 and 20 (Rotate) join Edit though View rows come between.
  EXPECT_EQ(groups.rowGroupIds[13], 2);
  // Group ids count from 1 in the order of the headers, so id n belongs to headers[n - 1]: row 13
  // with id 2 is Edit, row 14 with id 3 is View.
  EXPECT_EQ(groups.rowGroupIds[14], 3);
  EXPECT_EQ(groups.rowGroupIds[18], 2);
  EXPECT_EQ(groups.rowGroupIds[19], 2);
  EXPECT_EQ(groups.rowGroupIds[20], 3);
  EXPECT_EQ(groups.rowGroupIds[53], 8);
  for (int i = 54; i < 58; ++i) EXPECT_EQ(groups.rowGroupIds[i], 9) << i;
  // Ids never skip: each is at most one above the largest before it.
  int largest = 0;
  // With the largest id so far at 3, the next row may carry 1 to 4. A 5 would leave a group
  // without a row before it.
  for (int id : groups.rowGroupIds) {
    EXPECT_LE(id, largest + 1);
    largest = std::max(largest, id);
  }
  EXPECT_STREQ(rows[24].keys, L"Ctrl+\\");
  EXPECT_STREQ(rows[20].keys, L"+ / \u2212");
}

TEST(ShortcutTable, GroupTextsMatchExactly) {
  const ShortcutRow rows[] = {{L"Edit", L"a", L"x"}, {L"edit", L"b", L"y"}, {L"Edit", L"c", L"z"}};
  // The two spellings differ in case only and still get ids 1 and 2. The third row finds the first
  // group again and adds no header.
  const ShortcutGroups groups = AssignShortcutGroups(rows);
  EXPECT_EQ(groups.headers, (std::vector<std::wstring>{L"Edit", L"edit"}));
  EXPECT_EQ(groups.rowGroupIds, (std::vector<int>{1, 2, 1}));
}

TEST(ShortcutTable, WheelRowsNameTheMappedActions) {
  struct Case {
    int32_t mapping[4];
    const wchar_t* actions[4];
  };
  // The position in the mapping picks the wheel and modifier combination, the value picks the
  // action: 0 turns pages, 1 pans up and down, 2 pans left and right, 3 zooms. Values outside that
  // range, here 4, -1 and 99, read as Page Turn.
  const Case cases[] = {
      {{1, 0, 3, 2}, {L"Pan Up / Down", L"Page Turn", L"Zoom In / Out", L"Pan Left / Right"}},
      {{3, 2, 1, 0}, {L"Zoom In / Out", L"Pan Left / Right", L"Pan Up / Down", L"Page Turn"}},
      {{4, -1, 2, 99}, {L"Page Turn", L"Page Turn", L"Pan Left / Right", L"Page Turn"}},
  };
  const wchar_t* keys[4] = {L"Wheel", L"Shift + Wheel", L"Ctrl + Wheel", L"Ctrl+Shift + Wheel"};
  for (const Case& c : cases) {
    const std::vector<ShortcutRow> rows = BuildShortcutRows(c.mapping);
    ASSERT_EQ(rows.size(), 58u);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(testing::Message() << c.mapping[0] << c.mapping[1] << " row " << i);
      EXPECT_STREQ(rows[54 + i].group, L"Mouse Wheel");
      EXPECT_STREQ(rows[54 + i].keys, keys[i]);
      EXPECT_STREQ(rows[54 + i].action, c.actions[i]);
    }
  }
}

TEST(ShortcutTable, ActionColumnIsNarrowedByEdgesAndScrollBarButNotBelow200) {
  // The edge width is taken off twice, once for each side: 344 - 2 * 2 - 17 = 323. In the next
  // case 344 - 2 * 40 - 70 = 194, which is raised to 200.
  EXPECT_EQ(ShortcutActionColumnWidth(2, 17), 344 - 4 - 17);
  EXPECT_EQ(ShortcutActionColumnWidth(40, 70), 200);
}

}  // namespace
