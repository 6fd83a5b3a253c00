// The window's front end of the live loop, which runs the program in an open window.
#pragma once

#include <SDL_video.h>

#include <optional>

#include "host/common/pointer_input.h"
#include "host/common/presentation.h"
#include "host/host.h"
#include "host/sdl/window.h"

namespace taverin::host::sdl {

// Runs the program in `window` (open, with a surface, which outlives the run) as the
// front end of a live loop: its exit status, or why the run ended without one (the
// display lost, the window destroyed by another program).
WindowOutcome RunInWindow(SDL_Window* window, const Runner& run,
                          const WindowRecording* recording);

// `contact` (its finger and device) at (x, y) in the units of `window` (its size),
// whose surface is `surface_width` by `surface_height` pixels: at the pixel of the
// surface, which the picture is laid out in, with the units one pixel spans. SDL tells
// of the pointer in window units, which a high-DPI desktop may give more than one
// pixel each. None while the window has no area.
std::optional<PointerContact> ContactOnSurface(PointerContact contact, double x, double y,
                                              const PixelRect& window, int surface_width,
                                              int surface_height);

// Xlib's handlers of a lost connection and of a refused request, which end the program
// in one line of its own where Xlib would say it in lines of its own.
void TakeOverXlibErrors();

}  // namespace taverin::host::sdl
