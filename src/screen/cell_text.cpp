// Reading a text cell back from its pixels, against the glyphs the layer prints with.
#include "screen/cell_text.h"

#include <algorithm>
#include <cstddef>

namespace taverin::screen {
namespace {

// A glyph's rows as one word, the top row highest: two glyphs are compared as two
// numbers, not by memcmp (which the game's fuzzer would take for input to steer by).
std::uint64_t Word(const host::GlyphRows& rows) {
  std::uint64_t word = 0;
  for (const std::uint8_t row : rows) word = word << 8 | row;
  return word;
}

}  // namespace

bool ShownCell::Shows(std::uint8_t code) const { return Word(lit) == Word(Glyph(code)); }

std::optional<char> ShownCell::Character() const {
  if (colour == 0) return ' ';
  if (colour < 0) return std::nullopt;
  const std::uint64_t word = Word(lit);
  const host::Font& font = RomFont();
  for (int code = '!'; code <= '~'; ++code) {
    if (Word(font[static_cast<std::size_t>(code)]) == word) return static_cast<char>(code);
  }
  return std::nullopt;
}

ShownCell ReadCell(const Display& display, int row, int column) {
  ShownCell cell;
  const std::uint8_t* pixel = display.Pixels().data() +
                              static_cast<std::size_t>((row - 1) * 8) * kWidth + (column - 1) * 8;
  for (std::size_t line = 0; line < 8; ++line, pixel += kWidth) {
    for (int bit = 0; bit < 8; ++bit) {
      if (pixel[bit] == 0) continue;
      cell.lit[line] |= static_cast<std::uint8_t>(0x80 >> bit);
      if (cell.colour == 0) cell.colour = pixel[bit];
      if (cell.colour != pixel[bit]) cell.colour = -1;
    }
  }
  return cell;
}

std::string RowText(const Display& display, int row, char unreadable) {
  std::string text;
  // The picture holds 40 cells a row, whatever the grid (80 columns in the text mode).
  for (int column = 1; column <= std::min(display.TextColumns(), kWidth / 8); ++column) {
    text += ReadCell(display, row, column).Character().value_or(unreadable);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace taverin::screen
