// The invariants of a live board, checked on the picture and the game's variables
// between two keyboard operations: what the fuzzed game runs are judged by.
#pragma once

#include <string>

#include "game/board.h"
#include "screen/screen.h"

namespace taverin::fuzzing {

// What the screen shows of a game, told apart by the texts of the panel.
enum class Phase { kPlayersPrompt, kPlay, kFinalScore };

// Checks the picture of a graphics mode against the game state: every square probes
// empty, Blue or Red at all three probe points; the discs on the board are the game's
// DiscCount (the four starting discs at the players prompt, where DiscCount is not yet
// set); every pixel of the frame, the board, the grid, the discs, the cursor box and
// the turn indicator is the one they draw, the indicator in CurrentColor; every other
// cell is blank or one glyph in one of the game's text colours. Returns what is wrong,
// or an empty text.
std::string CheckLiveBoard(const screen::Display& display, const game::Game& game);

}  // namespace taverin::fuzzing
