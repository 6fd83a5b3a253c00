// The 8 by 8 character glyphs that every mode prints with.
#include <array>
#include <cstdint>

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
  for (int line = 0; line < 8; ++line) {
    std::uint8_t* const row = cell + static_cast<std::size_t>(line) * width;
    for (int bit = 0; bit < 8; ++bit) row[bit] = (glyph[line] & (0x80 >> bit)) != 0 ? colour : 0;
  }
}

}  // namespace taverin::screen
