// Opens the window through the window's own module, loaded only when a window opens, so
// that a headless run never loads SDL and the libraries it brings.
#pragma once

#include "host/host.h"

namespace taverin::host::sdl {

// Loads the window's module and runs the program in the window (see RunWindow). When the
// module cannot be loaded it says so on standard error and returns 1, as when there is no
// display.
int OpenWindow(const Runner& run);

// The module's one entry: RunWindow under a name dlsym can find.
using WindowEntry = int (*)(const Runner* run);
inline constexpr const char* kWindowEntryName = "taverin_window_run";
// The module's file name, found beside the program (the build tree) or in
// TAVERIN_WINDOW_MODULE_DIR relative to the program's folder (an installed program).
inline constexpr const char* kWindowModuleName = "taverin-window.so";

}  // namespace taverin::host::sdl
