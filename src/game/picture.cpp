// Reading the picture back: squares, the cursor box, the indicator, the panel's texts.
#include "game/picture.h"

#include <cstdint>

namespace taverin::game {
namespace {

constexpr int kCell = 8;

// The printable character the graphics-mode cell shows in one colour on black, or a
// blank.
char GlyphCharacter(const screen::Display& display, int row, int column) {
  std::uint8_t colour = 0;
  host::GlyphRows lit{};
  for (int line = 0; line < kCell; ++line) {
    for (int bit = 0; bit < kCell; ++bit) {
      const auto pixel = static_cast<std::uint8_t>(
          PixelAt(display, (column - 1) * kCell + bit, (row - 1) * kCell + line));
      if (pixel == kBlack) continue;
      if (colour != 0 && pixel != colour) return ' ';  // two colours: a picture, not text
      colour = pixel;
      lit[static_cast<std::size_t>(line)] |= static_cast<std::uint8_t>(0x80 >> bit);
    }
  }
  if (colour == 0) return ' ';
  for (int code = '!'; code <= '~'; ++code) {
    if (screen::Glyph(static_cast<std::uint8_t>(code)) == lit) return static_cast<char>(code);
  }
  return ' ';
}

char CellCharacter(const screen::Display& display, int row, int column) {
  if (display.IsGraphics()) return GlyphCharacter(display, row, column);
  const std::uint8_t code = display.CharAt(row, column);
  return code > ' ' && code <= '~' ? static_cast<char>(code) : ' ';
}

}  // namespace

int PixelAt(const screen::Display& display, int x, int y) {
  return display.Pixels()[static_cast<std::size_t>(y * screen::kWidth + x)];
}

bool CellShows(const screen::Display& display, int row, int column, char character) {
  const auto& glyph = screen::Glyph(static_cast<std::uint8_t>(character));
  for (int line = 0; line < kCell; ++line) {
    for (int bit = 0; bit < kCell; ++bit) {
      const bool set = (glyph[line] & (0x80 >> bit)) != 0;
      const int pixel = PixelAt(display, (column - 1) * kCell + bit, (row - 1) * kCell + line);
      if (set != (pixel != kBlack)) return false;
    }
  }
  return true;
}

int SquareColour(const screen::Display& display, Square square) {
  return PixelAt(display, LeftEdge(square.column) + kProbeDx, TopEdge(square.row) + kRowProbeDy);
}

std::optional<Square> CursorSquare(const screen::Display& display) {
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const int left = LeftEdge(column);
      const int top = TopEdge(row);
      if (PixelAt(display, left + kSquareWidth / 2, top) == kBlack &&
          PixelAt(display, left + kSquareWidth / 2, top + kSquareHeight) == kBlack &&
          PixelAt(display, left, top + kSquareHeight / 2) == kBlack &&
          PixelAt(display, left + kSquareWidth, top + kSquareHeight / 2) == kBlack) {
        return Square{column, row};
      }
    }
  }
  return std::nullopt;
}

int SideToMove(const screen::Display& display) {
  return PixelAt(display, kIndicatorX, kIndicatorY);
}

bool Playing(const screen::Display& display) {
  return display.IsGraphics() &&
         CellShows(display, kPassLegendCell.row, kPassLegendCell.column + 1, 'P');
}

bool ComputerWorking(const screen::Display& display) {
  return CellShows(display, kComputerCell.row, kComputerCell.column, 'C');
}

bool ComputerPassing(const screen::Display& display) {
  return CellShows(display, kComputerCell.row, kComputerCell.column + 2, 'P');
}

std::string RowText(const screen::Display& display, int row) {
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

}  // namespace taverin::game
