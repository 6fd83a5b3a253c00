// A game on the headless host for the tests of the game and of the fuzzers' checks: a screen
// and the game state, positions written as text and laid out, drawn and judged.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "game/board.h"
#include "screen/screen.h"
#include "support/board_reading.h"
#include "support/game_host.h"
#include "support/screen_probe.h"
#include "support/screen_text.h"

namespace taverin::game::testing {

using screen::testing::ScreenProbe;

// Positions as text, read back from the picture.
using taverin::testing::Position;
using taverin::testing::ReadPosition;

// The discs of a position, of either colour.
int Discs(const Position& position);

inline const Position kStartPosition = {
    "..........", "..........", "..........", "..........", "....BR....",
    "....RB....", "..........", "..........", "..........", ".........."};

// The headless host, a screen in the graphics mode of the adapter and the game state.
struct GameRig {
  explicit GameRig(bool vga = true);

  GameHost host;
  screen::Screen screen;
  Game game;
};

// Runs NewGame on the rig with `players` typed at the prompt; the play loop is not
// entered.
void StartGame(GameRig& rig, int players);

// Empties the four starting squares and draws `position` disc by disc, then makes
// `to_move` the side to move (SwapTurn repaints the indicator).
void LayOut(GameRig& rig, const Position& position, int to_move = kBlue);

// Text and pixels read back from the picture.
using taverin::testing::CellsBlank;
using taverin::testing::PixelAt;
using taverin::testing::TextAt;

using taverin::testing::DiscOffsets;

// Checks every pixel strictly inside the board outline: squares grey with their
// discs, grid lines white, the cursor box black where it lies inside the outline.
// Returns a description of the first wrong pixel, or an empty text.
std::string CheckBoardInside(const screen::Display& display, const Position& position,
                             int cursor_column, int cursor_row);

// An independent judge of a move, working on the text of a position: the position
// after `mover` ('B' or 'R') places a disc at (column, row), or nothing when the move
// is refused (occupied, or no line bracketed).
std::optional<Position> ReferenceMove(const Position& position, int column, int row,
                                      char mover);

// Keys that move the cursor from (from_column, from_row) to (column, row).
std::vector<KeyPress> CursorPath(int from_column, int from_row, int column, int row);

}  // namespace taverin::game::testing
