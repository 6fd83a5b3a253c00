// The real window where failures meet it: a limit of the file size and memory that
// runs out while a screenshot is taken (the game goes on), the X server lost at any
// moment of the start, and servers that lack an extension or have small or shallow
// screens. Each test has an X server of its own.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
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
using Clock = std::chrono::steady_clock;

class WindowFailures : public ::testing::Test {
 protected:
  void TearDown() override {
    game_.Kill();
    session_.reset();
    if (HasFailure()) work_dir_.Keep();
  }

  // Starts the X server, and taverin on it with its pictures folder in the test's folder
  // (started through `wrapper`, as prlimit and its limit, when there is one).
  void Start(WindowManager manager, const std::vector<std::string>& wrapper = {},
             const XServer& server = {}) {
    session_.emplace(work_, manager, server);
    ASSERT_EQ(session_->fault(), "");
    fs::create_directories(pictures_);
    Command command;
    command.argv = wrapper;
    command.argv.push_back(TAVERIN_BINARY);
    command.environment = {"DISPLAY=" + session_->display_name(),
                           "XDG_PICTURES_DIR=" + pictures_.string(),
                           "XDG_CONFIG_HOME=" + (work_ / "no-config").string()};
    command.output = work_ / "stdout";
    command.error = work_ / "stderr";
    ASSERT_TRUE(game_.Start(command));
  }

  void FindWindow() {
    const auto window = session_->FindTaverin(10s);
    ASSERT_TRUE(window) << "the window was not mapped";
    window_ = *window;
    session_->Focus(window_);
  }

  // The title once it is no longer "TAVERIN", waiting up to 5 s.
  std::string NoticeInTitle() {
    std::string title;
    const auto deadline = Clock::now() + 5s;
    while ((title = session_->Title(window_)) == "TAVERIN" && Clock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
    }
    return title;
  }

  // Play goes on: the board comes at the prompts' answers and q ends the program with 0.
  void ExpectPlayGoesOn() {
    session_->StartPlay();
    std::this_thread::sleep_for(100ms);
    session_->Tap("q");
    ExpectEnd(game_, 0, work_ / "stderr", std::nullopt, "q did not end the program");
  }

  TempDir work_dir_{"taverin-failures-" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())};
  const fs::path work_ = work_dir_.path();
  const fs::path pictures_ = work_ / "pictures";
  std::optional<XSession> session_;
  Child game_;
  Window window_ = 0;
};

TEST_F(WindowFailures, AScreenshotOverTheFileSizeLimitIsNotSavedAndPlayGoesOn) {
  const auto prlimit = FindTool("prlimit");
  if (!prlimit) GTEST_SKIP() << "prlimit (util-linux) is missing";
  // A screenshot's file is some 12 KB, well over the limit.
  ASSERT_NO_FATAL_FAILURE(Start(WindowManager::kNone, {prlimit->string(), "--fsize=4000", "--"}));
  ASSERT_NO_FATAL_FAILURE(FindWindow());
  session_->TapWith("Alt_L", "s");
  EXPECT_EQ(NoticeInTitle(),
            "TAVERIN - screenshot not saved: " + pictures_.string() + ": File too large");
  ASSERT_NO_FATAL_FAILURE(ExpectPlayGoesOn());
  // Neither a truncated screenshot nor its temporary file is left.
  EXPECT_EQ(ListDirectory(pictures_), "");
  EXPECT_EQ(ReadFile(work_ / "stderr"),
            "taverin: could not save the screenshot in " + pictures_.string() +
                ": File too large\n");
}

// The address space the process `pid` has mapped, in bytes (VmSize); 0 when unknown.
std::size_t MappedBytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmSize:")) return std::stoul(line.substr(7)) * 1024;
  }
  return 0;
}

#if defined(__SANITIZE_ADDRESS__)
#define TAVERIN_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVERIN_SANITIZED 1
#endif
#endif

TEST_F(WindowFailures, AScreenshotWithoutMemoryIsNotSavedAndPlayGoesOn) {
#ifdef TAVERIN_SANITIZED
  GTEST_SKIP() << "a sanitizer build cannot run under a limit of its address space";
#endif
  ASSERT_NO_FATAL_FAILURE(Start(WindowManager::kNone));
  ASSERT_NO_FATAL_FAILURE(FindWindow());
  session_->StartPlay();
  std::this_thread::sleep_for(300ms);
  // Room for the game to go on, but not for the screenshot's picture of 1600 by 1200.
  const std::size_t mapped = MappedBytes(game_.pid());
  ASSERT_GT(mapped, 0u);
  const rlimit limit{mapped + (1u << 20), mapped + (1u << 20)};
  ASSERT_EQ(::prlimit(game_.pid(), RLIMIT_AS, &limit, nullptr), 0);
  session_->TapWith("Alt_L", "s");
  EXPECT_EQ(NoticeInTitle(),
            "TAVERIN - screenshot not saved: " + pictures_.string() + ": not enough memory");
  session_->Tap("q");
  ExpectEnd(game_, 0, work_ / "stderr",
            "taverin: could not save the screenshot in " + pictures_.string() +
                ": not enough memory\n",
            "q did not end the program");
  EXPECT_EQ(ListDirectory(pictures_), "");
}

}  // namespace
}  // namespace taverin::testing
