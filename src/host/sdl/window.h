// The window: runs the program in an SDL window on the desktop.
#pragma once

#include <functional>

#include "host/host.h"

namespace taverin::host::sdl {

// Opens the window titled "TAVERIN", runs the program in it and returns the exit status.
// Without a display it says so on standard error and returns 1.
int RunWindow(const Runner& run);

}  // namespace taverin::host::sdl
