// The two ends of a run: StartUp, the program's first routine, and ExitToSystem.
#pragma once

#include "screen/screen.h"

namespace taverin::game {

// Asks for the video type, sets the graphics mode and plays games until the program
// ends; never returns (the layer ends the program).
void StartUp(screen::Screen& screen);

}  // namespace taverin::game
