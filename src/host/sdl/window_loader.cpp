// Finds the window's module next to the running program, loads it and calls its entry.
#include "host/sdl/window_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace taverin::host::sdl {
namespace {

// The places the module may lie in, in the order tried.
std::vector<std::filesystem::path> ModuleCandidates() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {kWindowModuleName};
  const std::filesystem::path folder = program.parent_path();
  return {folder / kWindowModuleName, folder / TAVERIN_WINDOW_MODULE_DIR / kWindowModuleName};
}

}  // namespace

WindowOutcome OpenWindow(const Runner& run, const WindowRecording* recording) {
  std::string reasons;
  for (const auto& candidate : ModuleCandidates()) {
    // RTLD_NOW: a module that does not fit this program fails here, not in mid-game.
    void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      reasons += reasons.empty() ? "" : "; ";
      reasons += dlerror();
      continue;
    }
    const auto entry = reinterpret_cast<WindowEntry>(dlsym(module, kWindowEntryName));
    if (entry == nullptr) {
      // A module without its entry is a broken installation, not a missing display.
      return WindowError{std::string("cannot open a window: ") + dlerror(),
                         WindowError::Advice::kNone};
    }
    // The module stays loaded to the end: SDL may leave handlers for the exit.
    WindowOutcome outcome;
    entry(&run, recording, &outcome);
    return outcome;
  }
  return WindowError{"cannot open a window: " + reasons};
}

}  // namespace taverin::host::sdl
