// The default palettes of the EGA mode and of the VGA mode, on the 0 to 63 scale.
#include <array>

#include "screen/screen.h"

namespace taverin::screen {
namespace {

constexpr std::array<Rgb, 16> kEga = {{
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
    {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
}};

constexpr std::array<std::uint8_t, 16> kGreyRamp = {0,  5,  8,  11, 14, 17, 20, 24,
                                                     28, 32, 36, 40, 45, 50, 56, 63};

// Each block of 24 walks the colour wheel from blue over red, yellow and green back to
// blue with five levels a < b < c < d < e: 0 stands for a, 4 for e.
constexpr std::array<std::array<std::uint8_t, 3>, 24> kWheel = {{
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
}};

// The levels of the nine blocks: three saturations at each of three brightnesses.
constexpr std::array<std::array<std::uint8_t, 5>, 9> kBlockLevels = {{
    {0, 16, 31, 47, 63},
    {31, 39, 47, 55, 63},
    {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},
    {14, 17, 21, 24, 28},
    {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},
    {8, 10, 12, 14, 16},
    {11, 12, 13, 15, 16},
}};

constexpr std::array<Rgb, 256> MakeVga() {
  std::array<Rgb, 256> vga{};
  for (int i = 0; i < 16; ++i) vga[i] = kEga[i];
  for (int i = 0; i < 16; ++i) vga[16 + i] = {kGreyRamp[i], kGreyRamp[i], kGreyRamp[i]};
  for (int block = 0; block < 9; ++block) {
    const auto& levels = kBlockLevels[block];
    for (int i = 0; i < 24; ++i) {
      vga[32 + 24 * block + i] = {levels[kWheel[i][0]], levels[kWheel[i][1]],
                                  levels[kWheel[i][2]]};
    }
  }
  // 248 to 255 stay black.
  return vga;
}

constexpr std::array<Rgb, 256> kVga = MakeVga();

}  // namespace

std::span<const Rgb, 16> EgaPalette() { return kEga; }
std::span<const Rgb, 256> VgaPalette() { return kVga; }

}  // namespace taverin::screen
