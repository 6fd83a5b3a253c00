// The window module's entry, loaded by dlopen as the program loads it: the end of a run
// comes back as a value, whether the program ended it by throwing ProgramEnd through
// the entry or the window was closed, and nothing thrown crosses the entry.
#include <dlfcn.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <variant>

#include "host/sdl/window_loader.h"
#include "support/files.h"
#include "x_session.h"

namespace taverin::testing {
namespace {

using namespace std::chrono_literals;

TEST(WindowEntry, HandsTheEndOfARunBackAsAValue) {
  TempDir work("taverin-entry");
  XSession session(work.path(), WindowManager::kNone);
  ASSERT_EQ(session.fault(), "");
  setenv("DISPLAY", session.display_name().c_str(), 1);
  void* module = dlopen(TAVERIN_WINDOW_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  const auto entry =
      reinterpret_cast<host::sdl::WindowEntry>(dlsym(module, host::sdl::kWindowEntryName));
  ASSERT_NE(entry, nullptr);
  const host::shot::ScreenshotReport report = [](const host::shot::ScreenshotResult&) {};

  // The program's own end, thrown through the entry.
  const host::Runner ends = [](host::Host&) -> int { throw host::ProgramEnd{7}; };
  host::sdl::WindowOutcome outcome;
  EXPECT_NO_THROW(entry(&ends, &report, &outcome));
  ASSERT_TRUE(std::holds_alternative<int>(outcome));
  EXPECT_EQ(std::get<int>(outcome), 7);

  // The window closed by the window manager's message while the program waits.
  std::thread closer([&session] {
    if (const auto window = session.FindTaverin(10s)) session.Close(*window);
  });
  const host::Runner waits = [](host::Host& host) {
    for (;;) host.Wait(std::nullopt);
    return 1;
  };
  host::sdl::WindowOutcome closed;
  EXPECT_NO_THROW(entry(&waits, &report, &closed));
  closer.join();
  ASSERT_TRUE(std::holds_alternative<int>(closed));
  EXPECT_EQ(std::get<int>(closed), 0);
}

}  // namespace
}  // namespace taverin::testing
