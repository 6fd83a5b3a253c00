// What a run in the window's module hands back and takes: its outcome, its recording.
#pragma once

#include <string>
#include <variant>

#include "host/host.h"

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
// play goes on (open for writing, the caller's), its name as the command line gave it
// (the replay command of its first line names it so), and the adapter the run stands
// for ("vga" or "ega").
struct WindowRecording {
  int file = -1;
  std::string name;
  std::string adapter;
};

}  // namespace taverin::host::sdl
