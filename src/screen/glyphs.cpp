// The 8 by 8 character glyphs that every mode prints with.
#include <array>
#include <cstdint>
#include <cstring>

#include "screen/screen.h"

namespace taverin::screen {
namespace {

constexpr int kFirstGlyph = 32;
constexpr int kLastGlyph = 126;

constexpr std::array<std::array<std::uint8_t, 8>, kLastGlyph - kFirstGlyph + 1> kGlyphs = {{
#include "screen/glyphs.inc"
}};

// Every code outside 32 to 126 has a blank glyph.
constexpr host::Font MakeFont() {
  host::Font font{};
  for (int code = kFirstGlyph; code <= kLastGlyph; ++code) font[code] = kGlyphs[code - kFirstGlyph];
  return font;
}

constexpr host::Font kFont = MakeFont();

}  // namespace

const host::GlyphRows& Glyph(std::uint8_t code) { return kFont[code]; }

const host::Font& RomFont() { return kFont; }

void PaintGlyph(std::uint8_t* cell, int width, const host::GlyphRows& glyph,
                std::uint8_t colour) {
  // For every byte a glyph row can be, its eight pixels as they lie in memory: 0xFF
  // where the bit is set, 0 elsewhere. A row then takes one store instead of eight
  // tests of a bit; text is much of what a game paints.
  static const std::array<std::uint64_t, 256> kRowMasks = [] {
    std::array<std::uint64_t, 256> masks{};
    for (int bits = 0; bits < 256; ++bits) {
      std::array<std::uint8_t, 8> row{};
      for (int bit = 0; bit < 8; ++bit) row[bit] = (bits & (0x80 >> bit)) ? 0xFF : 0;
      std::memcpy(&masks[static_cast<std::size_t>(bits)], row.data(), sizeof row);
    }
    return masks;
  }();
  const std::uint64_t colours = colour * std::uint64_t{0x0101'0101'0101'0101};
  for (int line = 0; line < 8; ++line) {
    const std::uint64_t row = kRowMasks[glyph[line]] & colours;
    std::memcpy(cell + static_cast<std::size_t>(line) * width, &row, sizeof row);
  }
}

}  // namespace taverin::screen
