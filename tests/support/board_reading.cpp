// Reads the board back from the picture at the game's own probe points.
#include "support/board_reading.h"

#include "game/board.h"
#include "support/screen_text.h"

namespace taverin::testing {

// Turns a drawn board back into letters by sampling pixels, and lists the pixels of a disc.
// ReadPosition visits the squares, SquareProbes samples three points on one vertical line in each,
// and AgreedColour reduces them to one colour or none. DiscOffsets stands apart from that path and
// builds its table once.
std::array<int, 3> SquareProbes(const screen::Display& display, int column, int row) {
  const int x = game::LeftEdge(column) + game::kProbeDx;
  const int top = game::TopEdge(row);
  return {PixelAt(display, x, top + game::kRowProbeDy),
          PixelAt(display, x, top + game::kCentreProbeDy),
          PixelAt(display, x, top + game::kCountProbeDy)};
}

std::optional<int> AgreedColour(const std::array<int, 3>& probes) {
  const auto [target, centre, count] = probes;
  if (target != centre || target != count) return std::nullopt;
  // Agreement alone is not enough: three equal probes of some other colour still give nothing.
  if (target != game::kEmpty && target != game::kBlue && target != game::kRed) return std::nullopt;
  return target;
}

Position ReadPosition(const screen::Display& display) {
  Position position;
  for (int row = 1; row <= 10; ++row) {
    for (int column = 1; column <= 10; ++column) {
      const std::optional<int> colour = AgreedColour(SquareProbes(display, column, row));
      char square = '?';
      if (colour) square = *colour == game::kBlue ? 'B' : *colour == game::kRed ? 'R' : '.';
      // Appending relies on columns running from left to right, which leaves column 1 at index 0
      // of its row string.
      position[row - 1] += square;
    }
  }
  return position;
}

const std::vector<std::array<int, 2>>& DiscOffsets() {
  // Half-widths of the filled disc row by row, dy -6 to +6.
  static const std::vector<std::array<int, 2>> offsets = [] {
    constexpr std::array<int, 13> kHalfWidth = {2, 4, 5, 6, 7, 7, 7, 7, 7, 6, 5, 4, 2};
    std::vector<std::array<int, 2>> result;
    for (int dy = -6; dy <= 6; ++dy) {
      // Adding 6 maps dy -6 to index 0. That row has half-width 2 and gives 5 pixels, the middle
      // row has 7 and gives 15, and the whole disc has 151.
      const int half = kHalfWidth[dy + 6];
      for (int dx = -half; dx <= half; ++dx) result.push_back({dx, dy});
    }
    return result;
  }();
  return offsets;
}

}  // namespace taverin::testing
