// The window: runs the program in an SDL window on the desktop.
#pragma once

#include <functional>
#include <string>
#include <variant>

#include "host/host.h"
#include "host/shot/screenshot.h"

namespace taverin::host::sdl {

// Why no window could be opened or the run in it failed, for the program's entry to say.
struct WindowError {
  std::string reason;  // "no display to open a window on (...)"
  // Whether to point the user at the headless mode, which needs no display.
  enum class Advice { kRunHeadless, kNone };
  Advice advice = Advice::kRunHeadless;
};
using WindowOutcome = std::variant<int, WindowError>;

// A recording of the run in the window (--record): the file it is written to as the
// play goes on (open for writing, the caller's), the name the replay command of its
// first line gives it, the adapter the run stands for ("vga" or "ega"), and who hears
// when it stops while the play goes on (a write failed: why).
struct WindowRecording {
  int file = -1;
  std::string name;
  std::string adapter;
  std::function<void(const std::string& reason)> stopped;
};

// Opens the window titled "TAVERIN" and runs the program in it: its exit status, or why
// no window opened (no display, no window, no way to draw in it) or the run ended
// without one (the display lost). `report` hears of every screenshot the user takes;
// with `recording`, what is played is recorded.
WindowOutcome RunWindow(const Runner& run, const shot::ScreenshotReport& report,
                        const WindowRecording* recording = nullptr);

}  // namespace taverin::host::sdl
