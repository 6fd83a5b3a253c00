// The picture's pixels the window tests look at (the discs' centres, the turn
// indicator), the colours the window shows them in, and where a picture pixel lands on
// an output.
#pragma once

#include <ostream>

#include "host/common/presentation.h"

namespace taverin::testing {

// A pixel's colour as the tests read it from the screen: 8-bit red, green and blue.
struct Colour {
  int red = 0, green = 0, blue = 0;
  friend bool operator==(const Colour&, const Colour&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Colour& c) {
    return out << "(" << c.red << "," << c.green << "," << c.blue << ")";
  }
};

// The colours of the VGA palette the board uses, as the window shows them.
inline constexpr Colour kGrey{170, 170, 170};  // 7, an empty square and the prompt's text
inline constexpr Colour kBlue{85, 85, 255};    // 9
inline constexpr Colour kRed{255, 85, 85};     // 12

// The centre of the disc of square (column, row), and the turn indicator.
constexpr int DiscX(int column) { return 20 * column + 5; }
constexpr int DiscY(int row) { return 16 * row + 7; }
inline constexpr int kIndicatorX = 275, kIndicatorY = 30;

struct OutputPixel {
  int x = 0;
  int y = 0;
};

// The output pixel at the centre of pixel (x, y) of the 320 by 200 picture shown in
// `picture`.
constexpr OutputPixel OutputPixelOf(const host::PixelRect& picture, int x, int y) {
  return {picture.x + (2 * x + 1) * picture.width / (2 * 320),
          picture.y + (2 * y + 1) * picture.height / (2 * 200)};
}

}  // namespace taverin::testing
