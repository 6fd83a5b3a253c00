// The window's module loaded by dlopen as the program loads it, on an X server of the
// test's own: for the tests that run a program of their own in the real window.
#pragma once

#include <dlfcn.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "host/sdl/window_loader.h"
#include "x_session.h"

namespace taverin::testing {

class WindowModule {
 public:
  explicit WindowModule(const std::filesystem::path& work)
      : session_(work, WindowManager::kNone) {
    fault_ = session_.fault();
    if (!fault_.empty()) return;
    setenv("DISPLAY", session_.display_name().c_str(), 1);
    void* module = dlopen(TAVERIN_WINDOW_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      fault_ = dlerror();
      return;
    }
    entry_ = reinterpret_cast<host::sdl::WindowEntry>(dlsym(module, host::sdl::kWindowEntryName));
    if (entry_ == nullptr) fault_ = "the module has no entry";
  }

  // Empty when the module is ready, else what went wrong.
  const std::string& fault() const { return fault_; }
  XSession& session() { return session_; }

  // Runs `program` in the window through the module's entry, as the program does.
  host::sdl::WindowOutcome Run(const host::Runner& program) {
    host::sdl::WindowOutcome outcome;
    entry_(&program, nullptr, &outcome);
    return outcome;
  }

 private:
  XSession session_;
  host::sdl::WindowEntry entry_ = nullptr;
  std::string fault_;
};

}  // namespace taverin::testing
