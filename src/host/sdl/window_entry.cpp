// The entry of the window's module, which OpenWindow looks up by name.
#include <new>

#include "host/sdl/window.h"
#include "host/sdl/window_loader.h"

// Nothing thrown crosses the entry: the module's types are its own (hidden, its
// libraries excluded), so the program could not catch them as its own.
extern "C" __attribute__((visibility("default"))) void taverin_window_run(
    const taverin::host::Runner* run, const taverin::host::sdl::WindowRecording* recording,
    taverin::host::sdl::WindowOutcome* outcome) {
  using taverin::host::sdl::WindowError;
  try {
    *outcome = taverin::host::sdl::RunWindow(*run, recording);
  } catch (const taverin::host::ProgramEnd& end) {
    *outcome = end.status;
  } catch (const std::bad_alloc&) {
    // Said as memory that runs out anywhere else in a run.
    *outcome = WindowError{"not enough memory", WindowError::Advice::kNone};
  } catch (...) {
    *outcome = WindowError{"the window ended on an unexpected error", WindowError::Advice::kNone};
  }
}

// The entry has the type OpenWindow calls it through.
static_assert(std::is_same_v<decltype(&taverin_window_run), taverin::host::sdl::WindowEntry>);
