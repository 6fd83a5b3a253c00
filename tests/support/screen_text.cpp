// Reads text back from a screen: one glyph table serves every reader.
#include "support/screen_text.h"

#include <cstdint>
#include <unordered_map>

namespace taverin::testing {
namespace {

// The printable characters 33 to 126 by the 64 bits of their glyphs, each row's byte
// from the top; where two share a glyph, the lower code.
const std::unordered_map<std::uint64_t, char>& GlyphCharacters() {
  // Built on the first call and then shared by every reader, since the glyphs do not change.
  static const std::unordered_map<std::uint64_t, char> characters = [] {
    std::unordered_map<std::uint64_t, char> map;
    for (int code = 33; code <= 126; ++code) {
      std::uint64_t bits = 0;
      for (const std::uint8_t line : screen::Glyph(static_cast<std::uint8_t>(code))) {
        bits = bits << 8 | line;
      }
      // emplace leaves an existing entry alone, and the codes rise, so the lower of two codes with
      // one glyph stays.
      map.emplace(bits, static_cast<char>(code));
    }
    return map;
  }();
  return characters;
}

std::string WithoutTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

// Gathers the cell's 64 pixels into one number, top row first and leftmost pixel highest, the same
// order as the table's keys, so a single lookup finds the character. Row 2, column 3 covers x 16
// to 23 and y 8 to 15.
std::optional<Cell> ReadCell(const screen::Display& display, int row, int column) {
  std::uint64_t bits = 0;
  int colour = 0;
  for (int line = 0; line < 8; ++line) {
    for (int bit = 0; bit < 8; ++bit) {
      const int pixel = PixelAt(display, (column - 1) * 8 + bit, (row - 1) * 8 + line);
      // The shift comes before the background test, because an unlit pixel must take up its place
      // as a 0 bit.
      bits <<= 1;
      if (pixel == 0) continue;
      if (colour != 0 && pixel != colour) return std::nullopt;
      colour = pixel;
      bits |= 1;
    }
  }
  // The table starts at 33 and holds no blank, so an empty cell is answered before the lookup.
  if (bits == 0) return Cell{};
  const auto found = GlyphCharacters().find(bits);
  if (found == GlyphCharacters().end()) return std::nullopt;
  return Cell{found->second, colour};
}

// Compares with the glyph of `code` itself, so it also confirms a character whose glyph is shared,
// where ReadCell would name the lower code.
bool CellShows(const screen::Display& display, int row, int column, char code, int colour) {
  const auto& glyph = screen::Glyph(static_cast<std::uint8_t>(code));
  for (int line = 0; line < 8; ++line) {
    for (int bit = 0; bit < 8; ++bit) {
      // The highest bit of a glyph byte is the leftmost pixel: 0x81 lights the first and the last
      // of the eight.
      const bool lit = (glyph[line] & (0x80 >> bit)) != 0;
      const int pixel = PixelAt(display, (column - 1) * 8 + bit, (row - 1) * 8 + line);
      if (pixel != (lit ? colour : 0)) return false;
    }
  }
  return true;
}

std::string TextAt(const screen::Display& display, int row, int column, int count, int colour) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const std::optional<Cell> cell = ReadCell(display, row, column + i);
    // A blank cell has colour 0, so it is accepted whatever colour is asked for.
    const bool shown = cell && (cell->character == ' ' || cell->colour == colour);
    text += shown ? cell->character : '?';
  }
  return text;
}

bool CellsBlank(const screen::Display& display, int row, int column, int count) {
  for (int i = 0; i < count; ++i) {
    // With colour 0, lit and unlit pixels are both expected to be 0, so the test does not depend
    // on the glyph passed.
    if (!CellShows(display, row, column + i, ' ', 0)) return false;
  }
  return true;
}

// Unreadable cells become '?', which is not trimmed, so stray pixels at the end of a row still
// show in the text.
std::string RowText(const screen::Display& display, int row) {
  std::string text;
  for (int column = 1; column <= display.TextColumns(); ++column) {
    const std::optional<Cell> cell = ReadCell(display, row, column);
    text += cell ? cell->character : '?';
  }
  return WithoutTrailingBlanks(text);
}
// Reads the character codes the display holds, not pixels. Only code 32 is trimmed at the end; a
// cell holding code 0 stays in the string.
std::string CharRow(const screen::Display& display, int row) {
  std::string text;
  for (int column = 1; column <= display.TextColumns(); ++column) {
    text += static_cast<char>(display.CharAt(row, column));
  }
  return WithoutTrailingBlanks(text);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> rows;
  std::size_t at = 0;
  // Each pass starts just after the last line feed, so an empty line is kept as an empty string:
  // "a\n\nb" gives "a" and "", and the unended "b" is dropped.
  for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    rows.push_back(text.substr(at, end - at));
  }
  return rows;
}

}  // namespace taverin::testing
