// Opens the window through the window's own module, loaded only when a window opens, so
// that a headless run never loads SDL and the libraries it brings.
#pragma once

#include "host/host.h"
#include "host/sdl/window.h"

namespace taverin::host::sdl {

// Loads the window's module and runs the program in the window titled "TAVERIN": its
// exit status, or why no window opened (the module not loaded, no display, no window, no
// way to draw in it) or the run ended without one (the display lost). With `recording`,
// what is played is recorded. The window says on standard error where each screenshot
// went and why a recording stopped.
WindowOutcome OpenWindow(const Runner& run, const WindowRecording* recording = nullptr);

// The module's one entry, under a name dlsym can find: the run, its outcome put where
// `outcome` points; `recording` may be null.
using WindowEntry = void (*)(const Runner* run, const WindowRecording* recording,
                             WindowOutcome* outcome);
inline constexpr const char* kWindowEntryName = "taverin_window_run";
// The module's file name, found beside the program (the build tree) or in
// TAVERIN_WINDOW_MODULE_DIR relative to the program's folder (an installed program).
inline constexpr const char* kWindowModuleName = "taverin-window.so";

}  // namespace taverin::host::sdl
