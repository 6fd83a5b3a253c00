// The entry of the window's module, which OpenWindow looks up by name.
#include "host/sdl/window.h"
#include "host/sdl/window_loader.h"

extern "C" __attribute__((visibility("default"))) void taverin_window_run(
    const taverin::host::Runner* run, const taverin::host::sdl::ScreenshotReport* report,
    taverin::host::sdl::WindowOutcome* outcome) {
  *outcome = taverin::host::sdl::RunWindow(*run, *report);
}

// The entry has the type OpenWindow calls it through.
static_assert(std::is_same_v<decltype(&taverin_window_run), taverin::host::sdl::WindowEntry>);
