// Shared helpers of the game tests: a screen on a fake host, positions written as
// text, and read-back of positions and texts from the picture.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "support/game_fake_host.h"
#include "game/board.h"
#include "screen/screen.h"
#include "support/screen_text.h"
#include "support/screen_probe.h"

namespace taverin::game::testing {

using screen::testing::ScreenProbe;

// A position as ten rows of ten squares from the top: 'B' Blue, 'R' Red, '.' empty.
using Position = std::array<std::string, 10>;

inline const Position kStartPosition = {
    "..........", "..........", "..........", "..........", "....BR....",
    "....RB....", "..........", "..........", "..........", ".........."};

// A fake host, a screen in the graphics mode of the adapter and the game state.
struct GameRig {
  explicit GameRig(bool vga = true);

  FakeHost host;
  screen::Screen screen;
  Game game;
};

// Runs NewGame on the rig with `players` typed at the prompt; the play loop is not
// entered.
void StartGame(GameRig& rig, int players);

// Empties the four starting squares and draws `position` disc by disc, then makes
// `to_move` the side to move (SwapTurn repaints the indicator).
void LayOut(GameRig& rig, const Position& position, int to_move = kBlue);

// The position as the picture shows it. A square whose three probe points disagree,
// or read anything but 7, 9 or 12, shows as '?'.
Position ReadPosition(const screen::Display& display);

// Text and pixels read back from the picture.
using taverin::testing::CellsBlank;
using taverin::testing::PixelAt;
using taverin::testing::TextAt;

// The pixel offsets of a filled disc of radius 7, from its centre.
const std::vector<std::array<int, 2>>& DiscOffsets();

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
