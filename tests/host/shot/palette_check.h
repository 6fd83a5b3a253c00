// The palette a picture file was written with, checked entry by entry against the
// mode's levels as eight-bit levels: for the shots' and the screenshots' tests.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstddef>
#include <span>
#include <vector>

#include "host/common/shown_picture.h"
#include "host/display.h"

namespace taverin::host::shot {

inline void ExpectPalette(const std::vector<png_color>& written, std::span<const Rgb> levels) {
  ASSERT_EQ(written.size(), levels.size());
  for (std::size_t i = 0; i < levels.size(); ++i) {
    EXPECT_EQ(written[i].red, EightBitLevel(levels[i].red)) << i;
    EXPECT_EQ(written[i].green, EightBitLevel(levels[i].green)) << i;
    EXPECT_EQ(written[i].blue, EightBitLevel(levels[i].blue)) << i;
  }
}

}  // namespace taverin::host::shot
