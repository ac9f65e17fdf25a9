// The stamp panel's geometry without a window: tile layout, hit test,
// wheel scrolling and the reorder insertion index, as tables.
#include <gtest/gtest.h>

#include <vector>

#include "annotations/stamp_fixture.h"
#include "annotations/stamp_library.h"
#include "annotations/stamp_panel.h"
#include "document/app_state.h"

namespace stamp_test {
namespace {

class StampPanelGeometry : public StampFolderTest {
 protected:
  void SetUp() override {
    StampFolderTest::SetUp();
    g_app.stampPanelWidth = 180;
    // The Date stamp and three user stamps of these pixel sizes.
    const int sizes[][2] = {{200, 60}, {400, 100}, {50, 200}, {10, 10}};
    for (const auto& size : sizes) {
      StampLibraryEntry entry;
      entry.width = size[0];
      entry.height = size[1];
      entry.isSystem = GetStampLibrary().empty();
      GetStampLibrary().push_back(entry);
    }
  }
};

TEST_F(StampPanelGeometry, TilesAreCentredAtTheirThumbnailSize) {
  struct Case {
    int clientWidth;
    std::vector<StampTileRect> expected;
    int contentHeight;
  } const cases[] = {
      // 200 x 60 scales by 164/200; 400 x 100 by 164/400; 50 x 200 and
      // 10 x 10 are held to 80 pixels high.
      {180, {{8, 98, 164, 49}, {8, 155, 164, 41}, {80, 204, 20, 80}, {50, 292, 80, 80}}, 380},
      // The thumbnails follow the panel's width setting, not the client.
      {100, {{-32, 98, 164, 49}, {-32, 155, 164, 41}, {40, 204, 20, 80}, {10, 292, 80, 80}}, 380},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "client " << c.clientWidth);
    std::vector<StampTileRect> rects;
    EXPECT_EQ(LayoutStampPanelThumbnails(c.clientWidth, rects), c.contentHeight);
    ASSERT_EQ(rects.size(), c.expected.size());
    for (size_t i = 0; i < rects.size(); ++i) {
      EXPECT_EQ(rects[i].x, c.expected[i].x) << i;
      EXPECT_EQ(rects[i].y, c.expected[i].y) << i;
      EXPECT_EQ(rects[i].width, c.expected[i].width) << i;
      EXPECT_EQ(rects[i].height, c.expected[i].height) << i;
    }
  }
}

TEST_F(StampPanelGeometry, HitTestReadsOnlyTheRow) {
  struct Case {
    int y, scroll, expected;
  } const cases[] = {
      {-5, 0, kStampHitNothing},
      {3, 0, kStampHitNothing},
      {4, 0, kStampHitMarkUp},
      {29, 0, kStampHitMarkUp},
      {30, 0, kStampHitNothing},
      {34, 0, kStampHitAddText},
      {59, 0, kStampHitAddText},
      {64, 0, kStampHitAddStamp},
      {89, 0, kStampHitAddStamp},
      {90, 0, kStampHitNothing},
      {97, 0, kStampHitNothing},
      {98, 0, 0},
      {146, 0, 0},
      {147, 0, kStampHitNothing},
      {155, 0, 1},
      {371, 0, 3},
      {372, 0, kStampHitNothing},
      {98, 88, 1},
      {97, 88, kStampHitNothing},
      {60, 1000, kStampHitNothing},
      {290, 88, kStampHitNothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "y " << c.y << " scroll " << c.scroll);
    EXPECT_EQ(HitTestStampPanelAt(180, c.y, c.scroll), c.expected);
  }
}

TEST(StampPanelScroll, WheelStepsStayWithinTheContent) {
  struct Case {
    int scroll, delta, content, client, expected;
  } const cases[] = {
      {0, -120, 380, 300, 80},  // one notch down, held at the end
      {80, -120, 380, 300, 80}, {80, 120, 380, 300, 0},
      {0, 120, 380, 300, 0},    {0, -240, 1000, 300, 176},  // two notches
      {10, -60, 1000, 300, 10},                             // half a notch moves nothing
      {200, 120, 200, 300, 0},                              // content shorter than the panel
      {0, -120, 1000, 300, 88},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scroll << " " << c.delta << " " << c.content);
    EXPECT_EQ(ScrollStampPanel(c.scroll, c.delta, c.content, c.client), c.expected);
  }
}

TEST_F(StampPanelGeometry, InsertionPointIsBeforeTheFirstTileWhoseMiddleIsBelow) {
  std::vector<StampTileRect> rects;
  LayoutStampPanelThumbnails(180, rects);
  struct Case {
    int y, scroll, expected;
  } const cases[] = {
      {50, 0, 1},  // never above the first user stamp
      {174, 0, 1}, {175, 0, 2}, {243, 0, 2}, {244, 0, 3},
      {331, 0, 3}, {332, 0, 4}, {900, 0, 4}, {156, 88, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "y " << c.y << " scroll " << c.scroll);
    EXPECT_EQ(StampReorderInsertionIndex(rects, c.y, c.scroll), c.expected);
  }
}

}  // namespace
}  // namespace stamp_test
