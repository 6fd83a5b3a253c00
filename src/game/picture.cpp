// Reading the picture back: squares, the cursor box, the indicator, the panel's texts.
#include "game/picture.h"

#include <cstdint>

#include "screen/cell_text.h"

namespace taverin::game {

// Pixels are stored row after row, so y steps by whole picture widths. Nothing checks the range: x
// and y must lie inside the picture.
int PixelAt(const screen::Display& display, int x, int y) {
  return display.Pixels()[static_cast<std::size_t>(y * screen::kWidth + x)];
}

bool CellShows(const screen::Display& display, int row, int column, char character) {
  return screen::ReadCell(display, row, column).Shows(static_cast<std::uint8_t>(character));
}

// Reads the same point TryMove tests for an occupied target. Before a board is drawn it can return
// some other colour, which Look checks for.
int SquareColour(const screen::Display& display, Square square) {
  return PixelAt(display, LeftEdge(square.column) + kProbeDx, TopEdge(square.row) + kRowProbeDy);
}

std::optional<Square> CursorSquare(const screen::Display& display) {
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const int left = LeftEdge(column);
      const int top = TopEdge(row);
      // Neighbouring squares share an edge, so all four midpoints must be black. With the box on
      // column 5, column 6 also has a black left edge, but its right edge is white.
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
  // The legend starts with a quote in column 32, so its P is in column 33. It is printed once the
  // player count is chosen and erased by FinalScore, which bounds the time of play.
  return display.IsGraphics() &&
         CellShows(display, kPassLegendCell.row, kPassLegendCell.column + 1, 'P');
}

bool ComputerWorking(const screen::Display& display) {
  return CellShows(display, kComputerCell.row, kComputerCell.column, 'C');
}

bool ComputerPassing(const screen::Display& display) {
  // "  PASS!  " has its P in the third cell, where "COMPUTING" has M and "PLAYERS" has L.
  return CellShows(display, kComputerCell.row, kComputerCell.column + 2, 'P');
}

std::string RowText(const screen::Display& display, int row) {
  std::string cells;
  if (display.IsGraphics()) {
    cells = screen::RowText(display, row, ' ');
  } else {
    for (int column = 1; column <= display.TextColumns(); ++column) {
      const std::uint8_t code = display.CharAt(row, column);
      cells += code > ' ' && code <= '~' ? static_cast<char>(code) : ' ';
    }
  }
  std::string text;
  bool blank_before = false;
  for (const char character : cells) {
    if (character == ' ') {
      // A blank is only noted here and written before the next character, so runs shrink to one
      // space and both ends are trimmed: "  PASS!  " gives "PASS!", a blank row an empty text.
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
