// The window: runs the program in an SDL window on the desktop.
#pragma once

#include <functional>

#include "screen/screen.h"

namespace taverin::host::sdl {

// Opens the window titled "TAVERIN", runs `program` in it and returns the exit status.
// Without a display it says so on standard error and returns 1.
int RunWindow(screen::Adapter adapter, const std::function<void(screen::Screen&)>& program);

}  // namespace taverin::host::sdl
