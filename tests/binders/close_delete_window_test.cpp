// The Close-or-Delete window as a general window: class, caption, style,
// size and place over its owner, the message font on every control and
// that font deleted with the window.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "app/general_window_util.h"
#include "binders/binder_management.h"

namespace {

using general_window_test::Describe;
using general_window_test::ExpectWindowPattern;
using general_window_test::FontOf;
using general_window_test::MakeOwner;
using general_window_test::MessageFont;

HWND g_owner = nullptr;
std::vector<HFONT> g_fonts;
std::vector<LONG> g_heights;

void CheckAndCancel(HWND dialog) {
  ExpectWindowPattern(dialog, g_owner, L"BrimvaleCloseDelete",
                      L"Close or Delete Binder \u2014 Taxes", 380, 150);
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    g_fonts.push_back(FontOf(child));
    g_heights.push_back(Describe(g_fonts.back()).lfHeight);
  }
  PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
}

TEST(CloseDeleteWindowTest, IsAGeneralWindowWhoseFontGoesWithIt) {
  g_owner = MakeOwner();
  ASSERT_NE(g_owner, nullptr);
  SetCloseOrDeleteShownHookForTesting(CheckAndCancel);
  EXPECT_EQ(RunCloseOrDeleteBinderDialog(g_owner, L"Taxes"), kCloseDeleteCancel);
  SetCloseOrDeleteShownHookForTesting(nullptr);
  EXPECT_TRUE(IsWindowEnabled(g_owner));
  DestroyWindow(g_owner);
  ASSERT_EQ(g_fonts.size(), 4u);
  for (size_t i = 0; i < g_fonts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g_fonts[i], g_fonts[0]);
    EXPECT_EQ(g_heights[i], MessageFont().lfHeight);
  }
  EXPECT_EQ(Describe(g_fonts[0]).lfHeight, 0);
}

}  // namespace
