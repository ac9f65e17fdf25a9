/*
 * Runs FitWindowToWorkArea over a table of saved rectangles and compares position and size field
 * by field. Each row is a test of its own, so one failing placement does not hide the others.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "settings/settings_file.h"

namespace {

// The saved and expected rectangles hold a position and a size, while workArea holds edges: {1920,
// 0, 3840, 1040} is 1920 wide.
struct FitCase {
  const char* label;
  SavedWindowRect saved;
  RECT workArea;
  SavedWindowRect expected;
};

// gtest finds this by argument-dependent lookup and prints the label for a failing case.
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.label; }

class SettingsFitWindowTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(SettingsFitWindowTest, RectangleIsFittedToTheWorkArea) {
  const FitCase& c = GetParam();
  const SavedWindowRect fitted = FitWindowToWorkArea(c.saved, c.workArea);
  EXPECT_EQ(fitted.x, c.expected.x);
  EXPECT_EQ(fitted.y, c.expected.y);
  EXPECT_EQ(fitted.width, c.expected.width);
  EXPECT_EQ(fitted.height, c.expected.height);
}

constexpr RECT kFullHd = {0, 0, 1920, 1040};

// The expected values keep 32 pixels free at the edges: 1920 - 32 - 1100 gives x = 788, and 1920 -
// 64 gives the width 1856.
INSTANTIATE_TEST_SUITE_P(
    Placement, SettingsFitWindowTest,
    ::testing::Values(
        FitCase{"inside stays", {100, 80, 1100, 800}, kFullHd, {100, 80, 1100, 800}},
        FitCase{"far right moves in", {5000, 100, 1100, 800}, kFullHd, {788, 100, 1100, 800}},
        FitCase{"too wide shrinks", {100, 100, 3000, 800}, kFullHd, {32, 100, 1856, 800}},
        FitCase{"too tall shrinks", {100, 100, 1100, 2000}, kFullHd, {100, 32, 1100, 976}},
        FitCase{"left of the area", {-500, -40, 1100, 800}, kFullHd, {32, 32, 1100, 800}},
        FitCase{
            "second monitor", {1000, 100, 800, 600}, {1920, 0, 3840, 1040}, {1952, 100, 800, 600}},
        // A small area still allows 400 x 300; the right edge wins over the left.
        FitCase{"tiny work area", {50, 50, 1100, 800}, {0, 0, 300, 200}, {-132, -132, 400, 300}},
        FitCase{
            "small window in tiny area", {0, 0, 350, 250}, {0, 0, 300, 200}, {-82, -82, 350, 250}},
        FitCase{"work area below a top bar",
                {0, 0, 600, 400},
                {0, 40, 1920, 1080},
                {32, 72, 600, 400}}));

}  // namespace
