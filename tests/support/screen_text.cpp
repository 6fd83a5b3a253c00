// Reads text back from a screen: graphics-mode cells by the layer's own reading of a cell.
#include "support/screen_text.h"

#include <cstdint>

#include "screen/cell_text.h"

namespace taverin::testing {

std::optional<Cell> ReadCell(const screen::Display& display, int row, int column) {
  const screen::ShownCell shown = screen::ReadCell(display, row, column);
  const std::optional<char> character = shown.Character();
  if (!character) return std::nullopt;
  return Cell{*character, shown.colour};
}

// A blank cell has no lit pixel to tell its colour by, so it is settled apart from the others: it
// passes for a space in colour 7 but not for an 'A' in colour 7.
bool CellShows(const screen::Display& display, int row, int column, char code, int colour) {
  const screen::ShownCell shown = screen::ReadCell(display, row, column);
  const auto glyph = static_cast<std::uint8_t>(code);
  // A cell all of colour 0 shows a blank glyph in any colour, and any glyph in colour 0.
  if (shown.colour == 0) return colour == 0 || screen::Glyph(glyph) == host::GlyphRows{};
  // The test above 0 keeps a negative colour from matching, even when the caller asks for that
  // same number.
  return shown.colour > 0 && shown.colour == colour && shown.Shows(glyph);
}

std::string TextAt(const screen::Display& display, int row, int column, int count, int colour) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const std::optional<Cell> cell = ReadCell(display, row, column + i);
    // A space is taken whatever `colour` is, because a blank cell reads as colour 0; a right glyph
    // in another colour still becomes '?', so the text keeps one character per cell.
    const bool shown = cell && (cell->character == ' ' || cell->colour == colour);
    text += shown ? cell->character : '?';
  }
  return text;
}

bool CellsBlank(const screen::Display& display, int row, int column, int count) {
  for (int i = 0; i < count; ++i) {
    // Asking for a space in colour 0 succeeds only through the colour 0 branch of CellShows, so
    // one lit pixel is enough to fail.
    if (!CellShows(display, row, column + i, ' ', 0)) return false;
  }
  return true;
}

std::string RowText(const screen::Display& display, int row) {
  return screen::RowText(display, row, '?');
}

std::string CharRow(const screen::Display& display, int row) {
  std::string text;
  for (int column = 1; column <= display.TextColumns(); ++column) {
    text += static_cast<char>(display.CharAt(row, column));
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> rows;
  std::size_t at = 0;
  // A row is added only when its line feed is found, and empty rows are kept: "a\n\nb" gives "a"
  // and "", without "b".
  for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    rows.push_back(text.substr(at, end - at));
  }
  return rows;
}

}  // namespace taverin::testing
