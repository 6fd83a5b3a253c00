// The window's front end of the live loop, which runs the program in an open window.
#pragma once

#include <SDL_video.h>

#include "host/host.h"
#include "host/sdl/window.h"

namespace taverin::host::sdl {

// Runs the program in `window` (open, with a surface, which outlives the run) as the
// front end of a live loop: its exit status, or why the run ended without one (the
// display lost, the window destroyed by another program).
WindowOutcome RunInWindow(SDL_Window* window, const Runner& run,
                          const WindowRecording* recording);

// Xlib's handlers of a lost connection and of a refused request, which end the program
// in one line of its own where Xlib would say it in lines of its own.
void TakeOverXlibErrors();

}  // namespace taverin::host::sdl
