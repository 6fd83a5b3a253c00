// Writing to the named cells of the text panel.
#include "game/panel.h"

#include <cassert>
#include <string>

namespace taverin::game {

void MoveTo(screen::Screen& screen, const TextCell& cell) {
  screen.MoveTextCursor(cell.row, cell.column);
}

void PrintAt(screen::Screen& screen, const TextCell& cell, std::string_view text) {
  MoveTo(screen, cell);
  screen.PrintLine(text);
}

void PrintAt(screen::Screen& screen, const TextCell& cell, int colour, std::string_view text) {
  MoveTo(screen, cell);
  screen.SetTextColor(colour);
  screen.PrintLine(text);
}

void Erase(screen::Screen& screen, const TextCell& cell) {
  assert(cell.erase_width > 0 && "a text nothing erases");
  // A printed space repaints its whole cell in the background colour.
  screen.MoveTextCursor(cell.row, cell.erase_column != 0 ? cell.erase_column : cell.column);
  screen.PrintLine(std::string(static_cast<std::size_t>(cell.erase_width), ' '));
}

}  // namespace taverin::game
