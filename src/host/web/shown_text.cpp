// Reading the text grid back from the display: the text mode's cells, the graphics
// modes' glyphs.
#include "host/web/shown_text.h"

#include <cstdint>

namespace taverin::host::web {
namespace {

constexpr int kCell = 8;

// The printable character the graphics-mode cell shows in one colour on 0, or a blank.
char GlyphCharacter(const Display& display, int row, int column) {
  const auto at = static_cast<std::size_t>((row - 1) * kCell * kWidth + (column - 1) * kCell);
  const std::uint8_t* cell = display.Pixels().data() + at;
  std::uint8_t colour = 0;
  GlyphRows lit{};
  for (int line = 0; line < kCell; ++line) {
    for (int bit = 0; bit < kCell; ++bit) {
      const std::uint8_t pixel = cell[line * kWidth + bit];
      if (pixel == 0) continue;
      if (colour != 0 && pixel != colour) return ' ';  // two colours: a picture, not text
      colour = pixel;
      lit[static_cast<std::size_t>(line)] |= static_cast<std::uint8_t>(0x80 >> bit);
    }
  }
  if (colour == 0) return ' ';
  // The graphics modes print with the text mode's font.
  const Font& font = display.TextFont();
  for (int code = '!'; code <= '~'; ++code) {
    if (font[static_cast<std::size_t>(code)] == lit) return static_cast<char>(code);
  }
  return ' ';
}

char CellCharacter(const Display& display, int row, int column) {
  if (display.IsGraphics()) return GlyphCharacter(display, row, column);
  const std::uint8_t code = display.CharAt(row, column);
  return code > ' ' && code <= '~' ? static_cast<char>(code) : ' ';
}

}  // namespace

std::string RowText(const Display& display, int row) {
  std::string text;
  bool blank_before = false;
  for (int column = 1; column <= display.TextColumns(); ++column) {
    const char character = CellCharacter(display, row, column);
    if (character == ' ') {
      blank_before = !text.empty();
      continue;
    }
    if (blank_before) text += ' ';
    blank_before = false;
    text += character;
  }
  return text;
}

std::optional<std::string> SpokenText::Update(const Display& display, int first, int last) {
  bool changed = false;
  std::string said;
  for (int row = first; row <= last; ++row) {
    std::string text = RowText(display, row);
    std::string& kept = rows_[static_cast<std::size_t>(row - 1)];
    if (text == kept) continue;
    changed = true;
    if (!text.empty()) said += (said.empty() ? "" : "\n") + text;
    kept = std::move(text);
  }
  if (!changed) return std::nullopt;
  return said;
}

}  // namespace taverin::host::web
