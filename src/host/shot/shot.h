// Shots: what the screen shows, written to a .png picture or a .txt of the text screen.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "host/display.h"

namespace taverin::host::shot {

// Writes the display to the relative `path` beneath the shots folder `folder` (a
// descriptor, or AT_FDCWD for the working directory), by its ending: ".png" a paletted
// picture, ".txt" the characters of the text screen (text mode only). The file is
// written under a temporary name beside it and renamed (ReplaceFileBeneath), so an
// existing file is replaced whole and keeps its permission bits, no half-written file
// is left, and nothing is written outside the folder. Memory that runs out throws
// std::bad_alloc, as allocation does.
struct WrittenShot {
  std::string path;
};
struct ShotError {
  std::string path;
  std::string reason;  // what went wrong, as the user reads it after "PATH: "
};
using ShotResult = std::variant<WrittenShot, ShotError>;
ShotResult WriteShot(const Display& display, int folder, const std::string& path);

// An 8-bit paletted PNG with no ancillary chunks, so equal pictures give equal bytes.
// Levels on the 0-63 scale become round(L * 255 / 63). Empty when the picture cannot be
// encoded; memory that runs out throws std::bad_alloc.
std::vector<std::uint8_t> EncodePalettedPng(int width, int height,
                                            std::span<const std::uint8_t> indices,
                                            std::span<const Rgb> palette);

// The display as a PNG: the graphics picture with its mode's palette, or the text-mode
// picture with the 16 colours of the EGA mode.
std::vector<std::uint8_t> EncodePng(const Display& display);

// The text screen: 25 rows, each without its trailing spaces and ended by a line feed.
// A cell holding a code outside 32 to 126 shows blank, so it is written as a space.
std::string TextOf(const Display& display);

}  // namespace taverin::host::shot
