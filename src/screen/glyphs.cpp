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

constexpr std::array<std::uint8_t, 8> kBlank{};

}  // namespace

const std::array<std::uint8_t, 8>& Glyph(std::uint8_t code) {
  if (code < kFirstGlyph || code > kLastGlyph) return kBlank;
  return kGlyphs[code - kFirstGlyph];
}

}  // namespace taverin::screen
