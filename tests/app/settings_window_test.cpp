// The Settings window's number reading and its apply rules, without a
// window.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "app/settings_window.h"
#include "settings/settings.h"
#include "settings/settings_fixture.h"

namespace {

// A number too large for 32 bits still counts as one and saturates, so eleven nines give
// INT32_MAX. Blanks around the digits are accepted, but a blank between them, a lone sign or a
// trailing letter refuses the whole text.
TEST(DialogNumber, ReadsDecimalTextAndRefusesTheRest) {
  struct Case {
    const wchar_t* text;
    bool number;
    int32_t value;
  };
  const Case cases[] = {
      {L"0", true, 0},
      {L"99", true, 99},
      {L" 7 ", true, 7},
      {L"-5", true, -5},
      {L"+12", true, 12},
      {L"99999999999", true, INT32_MAX},
      {L"-99999999999", true, INT32_MIN},
      {L"", false, 0},
      {L"  ", false, 0},
      {L"1a", false, 0},
      {L"abc", false, 0},
      {L"-", false, 0},
      {L"1 2", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "\"" << std::wstring(c.text) << "\"");
    // No row expects -777, so finding it afterwards shows that a refused text left the output
    // untouched; a parser that wrote 0 before failing would be caught.
    int32_t value = -777;
    EXPECT_EQ(ParseDialogNumber(c.text, &value), c.number);
    EXPECT_EQ(value, c.number ? c.value : -777);
  }
}

class ApplySettingsTest : public settings_test::SettingsFileTest {};

// The two kinds of bad input are treated differently: a bad list index is dropped in favour of the
// stored value, while a number is pulled to the nearest limit, so -3 seconds becomes 1 and a
// threshold of 300 becomes 255.
TEST_F(ApplySettingsTest, SelectionsOutsideTheListsKeepTheOldValuesAndNumbersAreClamped) {
  g_settings.defaultZoomMode = 2;
  g_settings.defaultPanScroll = 0;
  g_settings.wheelActions[1] = 2;
  SettingsDialogInput input;
  input.zoomMode = 5;
  input.panScroll = -1;
  input.bookmarksPanel = 2;
  input.wheel[0] = 3;
  // Each wheel entry is judged by itself: 4 is refused and leaves the 2 set above, while the 3
  // beside it is stored.
  input.wheel[1] = 4;
  input.timeoutSeconds = -3;
  input.recentMax = INT32_MAX;
  input.recentEnabled = true;
  input.stampThreshold = 300;
  ApplySettingsDialogInput(input);
  EXPECT_EQ(g_settings.defaultZoomMode, 2);
  EXPECT_EQ(g_settings.defaultPanScroll, 0);
  EXPECT_EQ(g_settings.defaultNavPane, 2);
  EXPECT_EQ(g_settings.wheelActions[0], 3);
  EXPECT_EQ(g_settings.wheelActions[1], 2);
  EXPECT_EQ(g_settings.networkOpenTimeoutSeconds, 1);
  EXPECT_EQ(g_settings.recentFilesMax, 20);
  EXPECT_EQ(g_settings.stampAlphaThreshold, 255);
  // Only the recent list has a writer of its own here; nothing needed it.
  EXPECT_EQ(ReadKey(L"Defaults", L"NavPane"), L"<missing>");
  EXPECT_EQ(ReadKey(L"RecentFiles", L"Count"), L"<missing>");
}

}  // namespace
