// The presentation maths: the 4:3 rectangle and the integer step for many outputs.
#include "host/common/presentation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace taverin::host::sdl {
namespace {

struct ExactCase {
  int output_width;
  int output_height;
  int picture_width;
  PixelRect picture;
  int scale;
};

// Outputs in output pixels. A window of 960 by 720 units on a display at twice the
// density has an output of 1920 by 1440, and gets the picture of that output, not of
// its window units.
const ExactCase kExactCases[] = {
    {960, 720, 320, {0, 0, 960, 720}, 4},        // the default window: exactly 4:3
    {1920, 1440, 320, {0, 0, 1920, 1440}, 8},    // the same window at twice the density
    {1440, 1080, 320, {0, 0, 1440, 1080}, 6},    // the same window at 1.5 times
    {320, 240, 320, {0, 0, 320, 240}, 2},        // the smallest window
    {640, 480, 320, {0, 0, 640, 480}, 3},
    {1920, 1080, 320, {240, 0, 1440, 1080}, 6},  // full HD: bars left and right
    {3840, 2160, 320, {480, 0, 2880, 2160}, 11}, // 4K
    {1280, 1024, 320, {0, 32, 1280, 960}, 5},    // 5:4: bars above and below
    {1000, 500, 320, {166, 0, 667, 500}, 3},     // 666.67 rounds to 667
    {801, 1000, 320, {0, 199, 801, 601}, 4},     // 600.75 rounds to 601, centred
    {320, 200, 320, {26, 0, 267, 200}, 1},       // the picture's own size: k = 1
    {1, 1, 320, {0, 0, 1, 1}, 1},
    {960, 720, 640, {0, 0, 960, 720}, 4},        // the 80-column text screen
    {1920, 1080, 640, {240, 0, 1440, 1080}, 6},
};

class ExactPresentation : public testing::TestWithParam<ExactCase> {};

TEST_P(ExactPresentation, PlacesThePictureAndChoosesTheScale) {
  const ExactCase& c = GetParam();
  const auto presentation = PresentationFor(c.output_width, c.output_height, c.picture_width);
  ASSERT_TRUE(presentation.has_value());
  EXPECT_EQ(presentation->picture, c.picture);
  EXPECT_EQ(presentation->scale, c.scale);
  EXPECT_EQ(presentation->target_width, c.scale * c.picture_width);
  EXPECT_EQ(presentation->target_height, c.scale * 200);
}

// Each case is named by its output, "960x720", and the 80-column text screen's cases
// by their picture too: "960x720_Text80".
INSTANTIATE_TEST_SUITE_P(Outputs, ExactPresentation, testing::ValuesIn(kExactCases),
                         [](const testing::TestParamInfo<ExactCase>& info) {
                           const ExactCase& c = info.param;
                           return std::to_string(c.output_width) + "x" +
                                  std::to_string(c.output_height) +
                                  (c.picture_width == 640 ? "_Text80" : "");
                         });

// Every output from 1 by 1 to 2000 by 1500 in steps that meet many remainders.
TEST(Presentation, HoldsItsRulesForEveryOutputSize) {
  for (int width = 1; width <= 2000; width += 7) {
    for (int height = 1; height <= 1500; height += 11) {
      for (const int picture_width : {320, 640}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height << " picture "
                                        << picture_width);
        const auto presentation = PresentationFor(width, height, picture_width);
        ASSERT_TRUE(presentation.has_value());
        const PixelRect& r = presentation->picture;
        // Inside the output, touching two opposite sides, centred to the pixel.
        ASSERT_GE(r.x, 0);
        ASSERT_GE(r.y, 0);
        ASSERT_GE(r.width, 1);
        ASSERT_GE(r.height, 1);
        ASSERT_LE(r.x + r.width, width);
        ASSERT_LE(r.y + r.height, height);
        ASSERT_TRUE(r.width == width || r.height == height);
        ASSERT_LE(std::abs((width - r.width - r.x) - r.x), 1);
        ASSERT_LE(std::abs((height - r.height - r.y) - r.y), 1);
        // 4:3 to the nearest pixel.
        ASSERT_LE(std::abs(r.width * 3 - r.height * 4), 2);
        // The smallest whole k whose target covers the rectangle.
        const int k = presentation->scale;
        ASSERT_GE(k * picture_width, r.width);
        ASSERT_GE(k * 200, r.height);
        if (k > 1) {
          ASSERT_TRUE((k - 1) * picture_width < r.width || (k - 1) * 200 < r.height);
        }
        ASSERT_EQ(presentation->target_width, k * picture_width);
        ASSERT_EQ(presentation->target_height, k * 200);
      }
    }
  }
}

TEST(Presentation, IsEmptyForAnOutputWithoutArea) {
  EXPECT_FALSE(PresentationFor(0, 720).has_value());
  EXPECT_FALSE(PresentationFor(960, 0).has_value());
  EXPECT_FALSE(PresentationFor(-5, -5).has_value());
}

}  // namespace
}  // namespace taverin::host::sdl

namespace taverin::host::sdl {
namespace {

// A click maps back to the picture pixel under it: the corners of the picture, the
// bars beside it, and an 80-column text screen on a wide output.
TEST(PicturePixelAt, FindsThePixelUnderAnOutputPixel) {
  const auto wide = *PresentationFor(1200, 720);  // picture 960 wide from x 120
  EXPECT_EQ(PicturePixelAt(wide, 320, 200, 120, 0), (PicturePixel{0, 0}));
  EXPECT_EQ(PicturePixelAt(wide, 320, 200, 1079, 719), (PicturePixel{319, 199}));
  EXPECT_EQ(PicturePixelAt(wide, 320, 200, 122, 3), (PicturePixel{0, 0}));
  EXPECT_EQ(PicturePixelAt(wide, 320, 200, 123, 4), (PicturePixel{1, 1}));
  EXPECT_FALSE(PicturePixelAt(wide, 320, 200, 119, 360).has_value());
  EXPECT_FALSE(PicturePixelAt(wide, 320, 200, 1080, 360).has_value());
  EXPECT_FALSE(PicturePixelAt(wide, 320, 200, 500, 720).has_value());
  const auto text = *PresentationFor(1200, 720, 640);
  EXPECT_EQ(PicturePixelAt(text, 640, 200, 1079, 360), (PicturePixel{639, 100}));
}

TEST(OpeningWindow, Is960By720WhereItFitsWithRoomForAFrameElseTheLargest4By3ThatDoesCentred) {
  struct Case {
    PixelRect usable;
    PixelRect window;
  };
  for (const Case& c : std::vector<Case>{
           {{0, 0, 1920, 1080}, {480, 180, 960, 720}},
           {{0, 27, 1920, 1053}, {480, 193, 960, 720}},  // a panel along the top
           {{0, 0, 1280, 1024}, {160, 152, 960, 720}},
           {{0, 0, 1280, 800}, {160, 40, 960, 720}},    // just room for a title bar
           {{0, 0, 1280, 720}, {214, 40, 852, 639}},    // 960 by 720 would leave none
           {{0, 0, 1024, 600}, {166, 40, 692, 519}},
           {{0, 0, 800, 600}, {54, 40, 692, 519}},
           {{0, 0, 640, 480}, {54, 40, 532, 399}},
           {{0, 0, 600, 1000}, {20, 290, 560, 420}},    // taller than wide
           {{1920, 0, 1280, 1024}, {2080, 152, 960, 720}},  // a second screen
           {{0, 0, 300, 200}, {-10, -20, 320, 240}},    // never below the smallest size
       }) {
    SCOPED_TRACE(std::to_string(c.usable.width) + "x" + std::to_string(c.usable.height));
    EXPECT_EQ(OpeningWindow(c.usable), c.window);
  }
}

}  // namespace
}  // namespace taverin::host::sdl
