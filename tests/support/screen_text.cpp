// Reads text back from a screen: one glyph match serves every reader.
#include "support/screen_text.h"

#include <cstdint>

namespace taverin::testing {
namespace {

constexpr int kFirstPrintable = 32;
constexpr int kLastPrintable = 126;

// The printable character whose glyph the cell shows in `colour`, or '?'.
char CellCharacter(const screen::Display& display, int row, int column, int colour) {
  for (int code = kFirstPrintable; code <= kLastPrintable; ++code) {
    if (CellShows(display, row, column, static_cast<char>(code), colour)) {
      return static_cast<char>(code);
    }
  }
  return '?';
}

// The colour of the cell's first lit pixel, or 0 when none is lit.
int LitColour(const screen::Display& display, int row, int column) {
  for (int line = 0; line < 8; ++line) {
    for (int bit = 0; bit < 8; ++bit) {
      const int pixel = PixelAt(display, (column - 1) * 8 + bit, (row - 1) * 8 + line);
      if (pixel != 0) return pixel;
    }
  }
  return 0;
}

std::string WithoutTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

int PixelAt(const screen::Display& display, int x, int y) {
  return display.Pixels()[static_cast<std::size_t>(y) * screen::kWidth + x];
}

bool CellShows(const screen::Display& display, int row, int column, char code, int colour) {
  const auto& glyph = screen::Glyph(static_cast<std::uint8_t>(code));
  for (int line = 0; line < 8; ++line) {
    for (int bit = 0; bit < 8; ++bit) {
      const bool lit = (glyph[line] & (0x80 >> bit)) != 0;
      const int pixel = PixelAt(display, (column - 1) * 8 + bit, (row - 1) * 8 + line);
      if (pixel != (lit ? colour : 0)) return false;
    }
  }
  return true;
}

std::string TextAt(const screen::Display& display, int row, int column, int count, int colour) {
  std::string text;
  for (int i = 0; i < count; ++i) text += CellCharacter(display, row, column + i, colour);
  return text;
}

bool CellsBlank(const screen::Display& display, int row, int column, int count) {
  for (int i = 0; i < count; ++i) {
    if (!CellShows(display, row, column + i, ' ', 0)) return false;
  }
  return true;
}

std::string RowText(const screen::Display& display, int row) {
  std::string text;
  for (int column = 1; column <= display.TextColumns(); ++column) {
    text += CellCharacter(display, row, column, LitColour(display, row, column));
  }
  return WithoutTrailingBlanks(text);
}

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
  for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    rows.push_back(text.substr(at, end - at));
  }
  return rows;
}

}  // namespace taverin::testing
