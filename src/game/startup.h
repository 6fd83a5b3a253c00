// The two ends of a run: StartUp, the program's first routine, and ExitToSystem.
#pragma once

#include "screen/screen.h"

namespace taverin::game {

struct Game;

// The first line of the start-up screen: it names the game.
inline constexpr const char* kBanner = "TAVERIN - Reversi on a 10 by 10 board";

// Asks for the video type, sets the graphics mode and plays games until the program
// ends; never returns (the layer ends the program).
void StartUp(screen::Screen& screen);
// The same on a fresh state record that the caller holds, so that a watcher (the
// fuzzing harness) can read the game's variables while it runs.
void StartUp(Game& game);

// Leaves the display as an empty 80 by 25 text screen and ends the program.
[[noreturn]] void ExitToSystem(Game& game);

}  // namespace taverin::game
