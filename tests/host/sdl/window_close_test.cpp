// Closing the real window, many times and at many moments: by the window manager's
// close message and by q, at the video prompt, in play, during the computer's turn and
// right after a key. Every close must end the program with status 0 and nothing on
// standard error; a close while the layer's failure message waits, with its status.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/child.h"
#include "support/files.h"
#include "x_session.h"

namespace taverin::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

enum class CloseBy { kWindowManager, kQ };

struct CloseCase {
  const char* name;
  std::vector<std::string> keys_before;  // typed one by one once the window shows
  std::vector<std::string> keys_at_once;  // typed with no pause, right before the close
  CloseBy by;
};

// Two-player play starts after "2" (VGA) and "2"; "1" makes it a game against the
// computer, and Right Right Return is Blue's first move from the starting square, after
// which the computer takes its turn.
const CloseCase kCases[] = {
    {"PromptByWindowManager", {}, {}, CloseBy::kWindowManager},
    {"PlayByWindowManager", {"2", "2"}, {}, CloseBy::kWindowManager},
    {"ComputersTurnByWindowManager", {"2", "1", "Right", "Right"}, {"Return"},
     CloseBy::kWindowManager},
    {"AfterAKeyByWindowManager", {"2", "2"}, {"Right"}, CloseBy::kWindowManager},
    {"PlayByQ", {"2", "2"}, {}, CloseBy::kQ},
    {"AfterAKeyByQ", {"2", "2"}, {"Right"}, CloseBy::kQ},
    {"AfterAMoveByQ", {"2", "2", "Right", "Right"}, {"Return"}, CloseBy::kQ},
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

// Each case is a test of its own on an X server of its own, so they run side by side.
constexpr int kCyclesPerCase = 15;  // 105 closes in all

class WindowClose : public ::testing::TestWithParam<CloseCase> {
 protected:
  void TearDown() override {
    if (HasFailure()) work_dir_.Keep();
  }
  // Removed after the test, kept after a failure.
  TempDir work_dir_{"taverin-close-" + std::string(GetParam().name)};
  const fs::path work_ = work_dir_.path();
};

TEST_P(WindowClose, EndsWithStatusZeroAndASilentStandardErrorEveryTime) {
  SCOPED_TRACE("files in " + work_.string());
  const CloseCase& c = GetParam();
  XSession session(work_, WindowManager::kNone);
  ASSERT_EQ(session.fault(), "");
  int clean = 0;
  for (int cycle = 0; cycle < kCyclesPerCase; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    Child game;
    const fs::path error_log = work_ / ("stderr-" + std::to_string(cycle));
    ASSERT_TRUE(session.StartTaverin(game, work_ / "stdout", error_log));
    const auto window = session.FindTaverin(10s);
    ASSERT_TRUE(window) << "the window was not mapped";
    // Without a window manager the keyboard goes where the focus is set.
    session.Focus(*window);
    for (const std::string& key : c.keys_before) {
      session.Tap(key);
      std::this_thread::sleep_for(30ms);
    }
    // The close comes at a moment that moves from cycle to cycle.
    std::this_thread::sleep_for(std::chrono::milliseconds(cycle * 7 % 40));
    for (const std::string& key : c.keys_at_once) session.Tap(key);
    if (c.by == CloseBy::kWindowManager) {
      session.Close(*window);
    } else {
      session.Tap("q");
    }
    const auto status = game.WaitExit(5s);
    ASSERT_TRUE(status) << "the program did not end";
    EXPECT_EQ(*status, 0);
    const std::string error = ReadFile(error_log);
    EXPECT_EQ(error, "");
    if (*status == 0 && error.empty()) ++clean;
  }
  EXPECT_EQ(clean, kCyclesPerCase);
}

INSTANTIATE_TEST_SUITE_P(, WindowClose, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CloseCase>& info) {
                           return std::string(info.param.name);
                         });

// VGA is refused on an EGA adapter: the layer's failure message waits for a key below
// the prompt, and a close then ends the program as that key would, with the layer's
// failure status.
TEST(WindowCloseInTheFailure, EndsWithTheFailureStatus) {
  TempDir work_dir("taverin-close-failure");
  const fs::path work = work_dir.path();
  XSession session(work, WindowManager::kNone);
  ASSERT_EQ(session.fault(), "");
  Child game;
  ASSERT_TRUE(session.StartTaverin(game, work / "stdout", work / "stderr", {"--adapter", "ega"}));
  const auto window = session.FindTaverin(10s);
  ASSERT_TRUE(window) << "the window was not mapped";
  session.Focus(*window);
  session.Tap("2");
  std::this_thread::sleep_for(1s);
  session.Close(*window);
  const auto status = game.WaitExit(5s);
  ASSERT_TRUE(status) << "the program did not end";
  EXPECT_EQ(*status, 3);
  EXPECT_EQ(ReadFile(work / "stderr"), "");
  if (::testing::Test::HasFailure()) work_dir.Keep();
}

}  // namespace
}  // namespace taverin::testing
