// The board as the picture shows it, read as the game reads it: each square at its
// three probe points; and the shape of a disc, for the models the tests and the fuzz
// target draw the picture by.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "screen/screen.h"

namespace taverin::testing {

// A position as ten rows of ten squares from the top: 'B' Blue, 'R' Red, '.' empty.
using Position = std::array<std::string, 10>;

// The colours at the three probe points of the square at `column`, `row` (from 1): the
// row probe, the centre and the count probe.
std::array<int, 3> SquareProbes(const screen::Display& display, int column, int row);

// The colour a square's three probes agree on, when it is empty, Blue or Red; nothing
// when they disagree or read anything else.
std::optional<int> AgreedColour(const std::array<int, 3>& probes);

// The position as the picture shows it. A square whose three probe points disagree,
// or read anything but empty, Blue or Red, shows as '?'.
Position ReadPosition(const screen::Display& display);

// The pixel offsets of a filled disc of radius 7 from its centre, as the layer draws
// it: a pixel is 1.2 times as tall as wide, so the disc is 13 rows high and 15 wide.
const std::vector<std::array<int, 2>>& DiscOffsets();

}  // namespace taverin::testing
