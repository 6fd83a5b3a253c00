// The page's screenshots: libpng reads them as the same picture the window saves.
#include "host/web/paletted_png.h"

#include <gtest/gtest.h>

#include <string>

#include "host/shot/shot.h"
#include "screen/screen.h"
#include "support/png_reader.h"

namespace taverin::host::web {
namespace {

// Encodes pictures with EncodeStoredPng and reads them back through ReadPng, beside the shot
// encoder's PNG of the same pixels and palette. The pixels must match the input, while the chunks
// and colours must match the shot. Input that makes no picture must give an empty result. AsString
// only turns the encoders' bytes into the string that ReadPng is given.
std::string AsString(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// A picture over several stored blocks (640 by 200 is 128200 bytes of rows), every
// index of a 256-colour palette, and an odd width.
TEST(StoredPng, ReadsBackAsTheShotOfTheSamePicture) {
  struct Size {
    int width;
    int height;
  };
  for (const Size size : {Size{320, 200}, Size{640, 200}, Size{3, 1}}) {
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(size.width * size.height));
    // Since 7 shares no factor with 256, any 256 pixels in a row take each index once; the 3 by 1
    // picture gets 0, 7 and 14.
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(i * 7);
    const auto palette = screen::VgaPalette();
    const auto stored = testing::ReadPng(AsString(EncodeStoredPng(size.width, size.height, indices, palette)));
    const auto shot = testing::ReadPng(AsString(shot::EncodePalettedPng(size.width, size.height, indices, palette)));
    SCOPED_TRACE(std::to_string(size.width) + " by " + std::to_string(size.height));
    ASSERT_TRUE(stored.ok);
    EXPECT_EQ(stored.chunks, shot.chunks);
    EXPECT_EQ(stored.width, static_cast<std::uint32_t>(size.width));
    EXPECT_EQ(stored.height, static_cast<std::uint32_t>(size.height));
    EXPECT_EQ(stored.bit_depth, 8);
    EXPECT_EQ(stored.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(stored.indices, indices);
    // Must stop the test on a mismatch, as the loop below indexes both palettes by the shot's
    // size.
    ASSERT_EQ(stored.palette.size(), shot.palette.size());
    for (std::size_t i = 0; i < shot.palette.size(); ++i) {
      EXPECT_EQ(stored.palette[i].red, shot.palette[i].red) << i;
      EXPECT_EQ(stored.palette[i].green, shot.palette[i].green) << i;
      EXPECT_EQ(stored.palette[i].blue, shot.palette[i].blue) << i;
    }
  }
}

TEST(StoredPng, RefusesPixelsThatDoNotFillThePicture) {
  const std::vector<std::uint8_t> indices(10);
  // Ten pixels are two short of 4 * 3 = 12.
  EXPECT_TRUE(EncodeStoredPng(4, 3, indices, screen::EgaPalette()).empty());
  // No pixels do match 0 by 0, so a check of the count alone would let this through.
  EXPECT_TRUE(EncodeStoredPng(0, 0, {}, screen::EgaPalette()).empty());
}

}  // namespace
}  // namespace taverin::host::web
