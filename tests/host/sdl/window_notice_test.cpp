// The window's notice laid out and drawn without a display: in the bar below the
// picture, in the bar left of it, or over its bottom edge; wrapped between folders; in
// the display's glyphs.
#include "host/sdl/window_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/common/presentation.h"
#include "screen/screen.h"

namespace taverin::host::sdl {
namespace {

// The picture's place on an output of `width` by `height`.
PixelRect PictureOn(int width, int height) { return PresentationFor(width, height)->picture; }

bool Inside(const PixelRect& inner, const PixelRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

const std::string kSaved =
    "screenshot saved: /home/someone/Pictures/taverin-2024-05-01-13-45-07.png";

TEST(NoticeLayout, StandsInTheBarBelowThePictureWithTheLargestGlyphsThatFit) {
  // 1280 by 1024: a bar of 32 rows below the picture of 1280 by 960, where one line of
  // glyphs of 16 pixels fits.
  const NoticeLayout layout = LayOutNotice(1280, 1024, PictureOn(1280, 1024), kSaved);
  EXPECT_EQ(layout.scale, 2);
  EXPECT_EQ(layout.lines, std::vector<std::string>{kSaved});
  EXPECT_TRUE(Inside(layout.area, {0, 992, 1280, 32}));
  EXPECT_TRUE(Inside(layout.text, layout.area));
  // Two lines would not fit there at that size: one line of glyphs of 8 pixels does.
  const std::string longer = kSaved + std::string(60, 'x');
  const NoticeLayout small = LayOutNotice(1280, 1024, PictureOn(1280, 1024), longer);
  EXPECT_EQ(small.scale, 1);
  EXPECT_EQ(small.lines.size(), 1u);
  EXPECT_TRUE(Inside(small.area, {0, 992, 1280, 32}));
}

TEST(NoticeLayout, StandsInTheBarLeftOfThePictureInLinesBrokenBetweenFolders) {
  // Full HD: bars of 240 columns left and right of the picture of 1440 by 1080.
  const NoticeLayout layout = LayOutNotice(1920, 1080, PictureOn(1920, 1080), kSaved);
  EXPECT_TRUE(Inside(layout.area, {0, 0, 240, 1080}));
  EXPECT_FALSE(Overlap(layout.area, PictureOn(1920, 1080)));
  EXPECT_EQ(layout.area.y + layout.area.height, 1080);
  ASSERT_GT(layout.lines.size(), 1u);
  std::string joined;
  for (const std::string& line : layout.lines) {
    EXPECT_LE(line.size() * 8 * layout.scale, 240u - 4 * layout.scale) << line;
    joined += line;
  }
  EXPECT_EQ(joined, kSaved);
  // The path breaks after its folders' slashes.
  EXPECT_TRUE(layout.lines[1].ends_with("/") || layout.lines[1].ends_with(" ")) << layout.lines[1];
}

TEST(NoticeLayout, WithoutBarsStandsOverThePicturesBottomEdge) {
  // The window's first size is 4:3 exactly.
  const NoticeLayout layout = LayOutNotice(960, 720, PictureOn(960, 720), kSaved);
  EXPECT_EQ(layout.scale, 2);
  EXPECT_EQ(layout.area.x, 0);
  EXPECT_EQ(layout.area.width, 960);
  EXPECT_EQ(layout.area.y + layout.area.height, 720);
  EXPECT_EQ(layout.lines.size(), 2u);
  EXPECT_EQ(layout.lines[0], "screenshot saved: /home/someone/Pictures/");
  EXPECT_LE(layout.area.height, 2 * 16 + 8);
  // The smallest window too.
  const NoticeLayout smallest = LayOutNotice(320, 240, PictureOn(320, 240), kSaved);
  EXPECT_EQ(smallest.scale, 1);
  EXPECT_TRUE(Inside(smallest.area, {0, 0, 320, 240}));
  EXPECT_TRUE(Inside(smallest.text, smallest.area));
}

TEST(NoticePixels, AreTheGlyphsWhiteOnBlackAtTheLayoutsScale) {
  const Font& font = screen::RomFont();
  const NoticeLayout layout = LayOutNotice(960, 720, PictureOn(960, 720), "A\x01");
  const std::vector<std::uint32_t> pixels = NoticePixels(layout, font);
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(layout.area.width * layout.area.height));
  const int s = layout.scale;
  int lit = 0;
  for (int y = 0; y < layout.area.height; ++y) {
    for (int x = 0; x < layout.area.width; ++x) {
      const std::uint32_t pixel = pixels[static_cast<std::size_t>(y * layout.area.width + x)];
      const int gx = (x + layout.area.x - layout.text.x) / s;
      const int gy = (y + layout.area.y - layout.text.y) / s;
      const bool inside = x + layout.area.x >= layout.text.x && gx < 8 &&
                          y + layout.area.y >= layout.text.y && gy < 8;
      // Only 'A' shows; the control character is a blank cell.
      const bool set = inside && (font['A'][static_cast<std::size_t>(gy)] & (0x80 >> gx)) != 0;
      EXPECT_EQ(pixel, set ? 0xffffffu : 0u) << x << "," << y;
      lit += set ? 1 : 0;
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(lit, 0);
}

}  // namespace
}  // namespace taverin::host::sdl
