// The text panel right of the board: every cell a text of the game is printed in or
// erased from, named once, and the three ways the game writes there.
//
// Rows and columns count from 1 on the 40 by 25 grid of 8 by 8 cells. A message is
// taken away by printing spaces over it; how many, and from which cell, is part of
// the picture and need not match the text's own length.
#pragma once

#include <string_view>

#include "screen/screen.h"

namespace taverin::game {

struct TextCell {
  int row;
  int column;
  // Spaces that erase the text; 0 for a text nothing erases.
  int erase_width = 0;
  // Where those spaces start when not at `column` (0: at `column`).
  int erase_column = 0;
};

// The title above the panel.
inline constexpr TextCell kTitleCell{.row = 2, .column = 32};

// The player-count prompt of a new game, erased once a count is typed.
inline constexpr TextCell kPlayersCell{.row = 9, .column = 32, .erase_width = 7};
inline constexpr TextCell kChoiceOneCell{.row = 11, .column = 31, .erase_width = 6};
inline constexpr TextCell kChoiceTwoCell{.row = 13, .column = 31, .erase_width = 6};

// The key legend, erased by the final score from one cell to its left.
inline constexpr TextCell kPassLegendCell{
    .row = 20, .column = 32, .erase_width = 9, .erase_column = 31};
inline constexpr TextCell kQuitLegendCell{
    .row = 22, .column = 32, .erase_width = 9, .erase_column = 31};

// The messages of a refused move.
inline constexpr TextCell kOccupiedCell{.row = 10, .column = 31, .erase_width = 9};
inline constexpr TextCell kIllegalCell{.row = 9, .column = 32, .erase_width = 9};
inline constexpr TextCell kMoveCell{.row = 11, .column = 33, .erase_width = 5};

// The computer's field: "COMPUTING" while it works, "  PASS!  " when it passes.
inline constexpr TextCell kComputerCell{.row = 9, .column = 31, .erase_width = 9};

// The final score.
inline constexpr TextCell kFinalCell{.row = 8, .column = 33};
inline constexpr TextCell kScoreCell{.row = 10, .column = 33};
inline constexpr TextCell kBlueLabelCell{.row = 13, .column = 31};
inline constexpr TextCell kBlueCountCell{.row = 13, .column = 36};
inline constexpr TextCell kRedLabelCell{.row = 15, .column = 31};
inline constexpr TextCell kRedCountCell{.row = 15, .column = 36};
inline constexpr TextCell kResultCell{.row = 19, .column = 31};
inline constexpr TextCell kReplayCell{.row = 25, .column = 1};

// Puts the text cursor on the cell.
void MoveTo(screen::Screen& screen, const TextCell& cell);

// Prints `text` as a line from the cell, in the current text colour.
void PrintAt(screen::Screen& screen, const TextCell& cell, std::string_view text);

// Moves to the cell, sets the text colour (it holds for the texts that follow) and
// prints `text` as a line.
void PrintAt(screen::Screen& screen, const TextCell& cell, int colour, std::string_view text);

// Takes the cell's text away with its spaces.
void Erase(screen::Screen& screen, const TextCell& cell);

}  // namespace taverin::game
