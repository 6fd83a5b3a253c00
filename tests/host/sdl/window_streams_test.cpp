// The real window started with its standard streams closed: nothing the program says
// may go into the X connection that takes a closed stream's number, so a screenshot
// (which is said on standard error) and then q still end the program.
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

// The screenshots in `folder`, by their names.
std::vector<std::string> Screenshots(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("taverin-") && name.ends_with(".png")) names.push_back(name);
  }
  return names;
}

struct ClosedStreams {
  const char* name;
  bool input;
  bool output;
  bool error;
};

void PrintTo(const ClosedStreams& c, std::ostream* out) { *out << c.name; }

class WindowStreams : public ::testing::TestWithParam<ClosedStreams> {
 protected:
  void TearDown() override {
    if (HasFailure()) work_dir_.Keep();
  }
  TempDir work_dir_{"taverin-streams-" + std::string(GetParam().name)};
  const fs::path work_ = work_dir_.path();
};

TEST_P(WindowStreams, AScreenshotAndThenQEndTheProgram) {
  SCOPED_TRACE("files in " + work_.string());
  XSession session(work_, WindowManager::kNone);
  ASSERT_EQ(session.fault(), "");
  // With no pictures folder set, screenshots go to the home folder.
  fs::create_directories(work_ / "home");
  Command command;
  command.argv = {TAVERIN_BINARY};
  command.environment = {"DISPLAY=" + session.display_name(), "HOME=" + (work_ / "home").string(),
                         "XDG_CONFIG_HOME=" + (work_ / "no-config").string(),
                         "XDG_PICTURES_DIR="};
  command.directory = work_;
  command.close_input = GetParam().input;
  command.output = work_ / "stdout";
  if (GetParam().output) command.output_descriptor = kClosedOutput;
  command.error_descriptor = GetParam().error ? kClosedOutput : -1;
  if (!GetParam().error) command.error = work_ / "stderr";
  Child game;
  ASSERT_TRUE(game.Start(command));
  const auto window = session.FindTaverin(10s);
  ASSERT_TRUE(window) << "the window was not mapped";
  session.Focus(*window);
  // In play, where q ends the program.
  session.StartPlay();
  session.TapWith("Alt_L", "s");
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (Screenshots(work_ / "home").empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(Screenshots(work_ / "home").size(), 1u);
  session.Tap("q");
  // Standard error may be closed: only the end and its status.
  ExpectEnd(game, 0, work_ / "stderr", std::nullopt, "q did not end the program");
}

INSTANTIATE_TEST_SUITE_P(, WindowStreams,
                         ::testing::Values(ClosedStreams{"StandardError", false, false, true},
                                           ClosedStreams{"AllThree", true, true, true}),
                         [](const ::testing::TestParamInfo<ClosedStreams>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace taverin::testing
