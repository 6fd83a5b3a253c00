// The screenshot's picture: every pixel of the shown picture as a block of the
// 1600 by 1200 output.
#include "host/common/screenshot_picture.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "support/test_display.h"

namespace taverin::host {
namespace {

TEST(ScreenshotPicture, EveryPicturePixelIsFiveWideAndSixTall) {
  Display display = taverin::testing::DisplayInMode(13);
  taverin::testing::SetPixel(display, 1, 1, 40);
  taverin::testing::SetPixel(display, 319, 199, 41);
  const std::vector<std::uint8_t> picture = ScreenshotPicture(display);
  ASSERT_EQ(picture.size(), 1600u * 1200u);
  std::map<int, std::vector<std::pair<int, int>>> where;  // colour: its output pixels
  for (int y = 0; y < 1200; ++y) {
    for (int x = 0; x < 1600; ++x) {
      if (picture[y * 1600 + x] != 0) where[picture[y * 1600 + x]].push_back({x, y});
    }
  }
  std::vector<std::pair<int, int>> block_40, block_41;
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 5; ++x) {
      block_40.push_back({5 + x, 6 + y});
      block_41.push_back({1595 + x, 1194 + y});
    }
  }
  EXPECT_EQ(where[40], block_40);
  EXPECT_EQ(where[41], block_41);
  EXPECT_EQ(where.size(), 2u);
}

}  // namespace
}  // namespace taverin::host
