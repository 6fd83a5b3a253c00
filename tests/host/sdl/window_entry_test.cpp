// The window module's entry, loaded by dlopen as the program loads it: the end of a run
// comes back as a value, whether the program ended it by throwing ProgramEnd through
// the entry, memory ran out or the window was closed, and nothing thrown crosses the
// entry.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <new>
#include <thread>
#include <variant>

#include "support/files.h"
#include "window_module.h"

namespace taverin::testing {
namespace {

using namespace std::chrono_literals;

TEST(WindowEntry, HandsTheEndOfARunBackAsAValue) {
  TempDir work("taverin-entry");
  WindowModule window(work.path());
  ASSERT_EQ(window.fault(), "");

  // The program's own end, thrown through the entry.
  const host::Runner ends = [](host::Host&) -> int { throw host::ProgramEnd{7}; };
  host::sdl::WindowOutcome outcome;
  EXPECT_NO_THROW(outcome = window.Run(ends));
  ASSERT_TRUE(std::holds_alternative<int>(outcome));
  EXPECT_EQ(std::get<int>(outcome), 7);

  // Memory that ran out anywhere in the run but a screenshot, said as the program says
  // it elsewhere ("taverin: not enough memory"), not as an unexpected error.
  const host::Runner starves = [](host::Host&) -> int { throw std::bad_alloc(); };
  host::sdl::WindowOutcome starved;
  EXPECT_NO_THROW(starved = window.Run(starves));
  ASSERT_TRUE(std::holds_alternative<host::sdl::WindowError>(starved));
  EXPECT_EQ(std::get<host::sdl::WindowError>(starved).reason, "not enough memory");

  // The window closed by the window manager's message while the program waits.
  XSession& session = window.session();
  std::thread closer([&session] {
    if (const auto shown = session.FindTaverin(10s)) session.Close(*shown);
  });
  const host::Runner waits = [](host::Host& host) {
    for (;;) host.Wait(std::nullopt);
    return 1;
  };
  host::sdl::WindowOutcome closed;
  EXPECT_NO_THROW(closed = window.Run(waits));
  closer.join();
  ASSERT_TRUE(std::holds_alternative<int>(closed));
  EXPECT_EQ(std::get<int>(closed), 0);
}

}  // namespace
}  // namespace taverin::testing
