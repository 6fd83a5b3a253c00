// The real window on a Wayland compositor with no X server for it: weston on an Xvfb
// of the test's own (its X11 backend, pixman), taverin its Wayland client with
// WAYLAND_DISPLAY set and DISPLAY unset. Keys and clicks into weston's X window reach
// the client; the picture is read back from weston's X window.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/common/presentation.h"
#include "support/child.h"
#include "support/files.h"
#include "x_session.h"

namespace taverin::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kOutputWidth = 1280;
constexpr int kOutputHeight = 1024;
constexpr const char* kSocket = "taverin-test";

class WaylandWindow : public ::testing::Test {
 protected:
  void TearDown() override {
    game_.Kill();
    weston_.Kill();
    session_.reset();
    if (HasFailure()) work_dir_.Keep();
  }

  // Starts Xvfb, weston on it with `shell` and an output of `scale` and taverin as its
  // client, with `environment` besides. The kiosk shell shows every window full screen,
  // so the picture lies where the output's size puts it.
  void Launch(const std::string& shell, const std::vector<std::string>& environment = {},
              int scale = 1) {
    const std::string weston = TAVERIN_WESTON;
    if (weston.empty()) GTEST_SKIP() << "weston is missing: install the packages of scripts/packages-test.txt";
    session_.emplace(work_, WindowManager::kNone);
    ASSERT_EQ(session_->fault(), "");
    const fs::path runtime = work_ / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    fs::create_directories(work_ / "pictures");
    ASSERT_TRUE(weston_.Start({weston, "--backend=x11-backend.so", "--use-pixman",
                               "--shell=" + shell, std::string("--socket=") + kSocket,
                               // In units of the scale: the output's pixels stay as they are.
                               "--width=" + std::to_string(kOutputWidth / scale),
                               "--height=" + std::to_string(kOutputHeight / scale),
                               "--scale=" + std::to_string(scale), "--idle-time=0"},
                              {"DISPLAY=" + session_->display_name(),
                               "XDG_RUNTIME_DIR=" + runtime.string()},
                              work_ / "weston.log"));
    const auto output = session_->FindWindow("Weston Compositor - screen0", 10s);
    ASSERT_TRUE(output) << "weston showed no output:\n" << ReadFile(work_ / "weston.log");
    output_ = *output;
    const auto deadline = Clock::now() + 10s;
    while (!fs::exists(runtime / kSocket) && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
    session_->Focus(output_);
    std::vector<std::string> variables{"DISPLAY=", std::string("WAYLAND_DISPLAY=") + kSocket,
                                       "XDG_RUNTIME_DIR=" + runtime.string(),
                                       "XDG_PICTURES_DIR=" + (work_ / "pictures").string(),
                                       "XDG_CONFIG_HOME=" + (work_ / "no-config").string()};
    // In the sanitizer build, no leak check of these runs: what SDL's Wayland driver,
    // libwayland, libdecor and Mesa's GL driver keep to the end lies outside the
    // program, and Mesa's is unloaded before the check, so no suppression can name it.
    // The program's own code is checked for leaks by the X11 window's tests.
    if (const char* sanitizer = std::getenv("ASAN_OPTIONS")) {
      variables.push_back(std::string("ASAN_OPTIONS=") + sanitizer + ":detect_leaks=0");
    }
    variables.insert(variables.end(), environment.begin(), environment.end());
    ASSERT_TRUE(game_.Start({TAVERIN_BINARY}, variables, work_ / "stdout", -1, work_ / "stderr"));
  }

  // The colour weston shows at the centre of picture pixel (x, y) of a full-screen
  // window.
  std::optional<Colour> ColourAt(int x, int y) {
    const auto presentation = host::PresentationFor(kOutputWidth, kOutputHeight);
    return XSession::ColourIn(session_->Pixels(output_, kOutputWidth, kOutputHeight), kOutputWidth,
                              OutputPixelOf(presentation->picture, x, y));
  }

  // Whether the output shows `expected` at every probe within 10 s; else says what it
  // shows.
  ::testing::AssertionResult Shows(
      const std::vector<std::pair<std::pair<int, int>, Colour>>& expected) {
    const auto deadline = Clock::now() + 10s;
    std::string seen;
    do {
      seen.clear();
      for (const auto& [pixel, colour] : expected) {
        const auto at = ColourAt(pixel.first, pixel.second);
        if (at != colour && at) {
          seen += " (" + std::to_string(pixel.first) + "," + std::to_string(pixel.second) + "): " +
                  std::to_string(at->red) + "," + std::to_string(at->green) + "," +
                  std::to_string(at->blue);
        }
      }
      if (seen.empty()) return ::testing::AssertionSuccess();
      std::this_thread::sleep_for(50ms);
    } while (Clock::now() < deadline);
    return ::testing::AssertionFailure() << "seen at" << seen;
  }

  // Waits for the client's window at the video prompt: some of the output in the
  // text's grey.
  bool ShowsThePrompt() {
    const auto deadline = Clock::now() + 10s;
    do {
      const std::vector<unsigned char> rgb = session_->Pixels(output_, kOutputWidth, kOutputHeight);
      for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        if (Colour{rgb[i], rgb[i + 1], rgb[i + 2]} == kGrey) return true;
      }
      std::this_thread::sleep_for(50ms);
    } while (Clock::now() < deadline);
    return false;
  }

  // Clicks the output where it shows picture pixel (x, y) of a full-screen window.
  void ClickOn(int x, int y) {
    const auto presentation = host::PresentationFor(kOutputWidth, kOutputHeight);
    const auto [click_x, click_y] = OutputPixelOf(presentation->picture, x, y);
    // Weston's X11 backend moves its pointer by the X pointer's motions from where it
    // took it to be (its top left corner at first): through that corner, the two agree.
    session_->MovePointer(output_, 0, 0);
    std::this_thread::sleep_for(100ms);
    session_->MovePointer(output_, click_x, click_y);
    std::this_thread::sleep_for(100ms);
    session_->Click(output_, click_x, click_y);
    // Weston draws its pointer into the output: out of the way of the probes.
    session_->MovePointer(output_, kOutputWidth - 1, kOutputHeight - 1);
  }

  // q in play ends the program with status 0, and nothing was said on standard error.
  void ExpectQuitCleanly() {
    session_->Tap("q");
    ExpectEnd(game_, 0, work_ / "stderr", "", "q did not end the program");
  }

  TempDir work_dir_{"taverin-wayland-" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())};
  const fs::path work_ = work_dir_.path();
  std::optional<XSession> session_;
  Child weston_;
  Child game_;
  Window output_ = 0;
};

TEST_F(WaylandWindow, PlaysByKeysAndClicksTakesAScreenshotAndQuits) {
  SCOPED_TRACE("files in " + work_.string());
  Launch("kiosk-shell.so");
  if (IsSkipped()) return;
  ASSERT_TRUE(ShowsThePrompt()) << ReadFile(work_ / "stderr");
  session_->StartPlay();
  EXPECT_TRUE(Shows({{{DiscX(5), DiscY(5)}, kBlue}, {{DiscX(6), DiscY(5)}, kRed},
                     {{DiscX(1), DiscY(1)}, kGrey}, {{kIndicatorX, kIndicatorY}, kBlue}}))
      << "the board did not show";
  // A click on column 6, row 4 walks the cursor there and places Blue's disc.
  ClickOn(DiscX(6), DiscY(4));
  EXPECT_TRUE(Shows({{{DiscX(6), DiscY(4)}, kBlue}, {{DiscX(6), DiscY(5)}, kBlue},
                     {{kIndicatorX, kIndicatorY}, kRed}}))
      << "the click did not play";
  session_->TapWith("Alt_L", "s");
  const auto deadline = Clock::now() + 5s;
  while (fs::is_empty(work_ / "pictures") && Clock::now() < deadline) std::this_thread::sleep_for(20ms);
  session_->Tap("q");
  ASSERT_NO_FATAL_FAILURE(
      ExpectEnd(game_, 0, work_ / "stderr", std::nullopt, "q did not end the program"));
  std::vector<fs::path> pictures;
  for (const auto& entry : fs::directory_iterator(work_ / "pictures")) pictures.push_back(entry.path());
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(ReadFile(work_ / "stderr"), "taverin: screenshot saved to " + pictures[0].string() + "\n");
}

// On an output of scale 2 the window's surface has twice the pixels of its size each
// way, and a click comes in window units: it plays where it fell in the picture.
TEST_F(WaylandWindow, AClickOnAnOutputOfScaleTwoPlaysWhereItFell) {
  SCOPED_TRACE("files in " + work_.string());
  Launch("kiosk-shell.so", {}, 2);
  if (IsSkipped()) return;
  ASSERT_TRUE(ShowsThePrompt()) << ReadFile(work_ / "stderr");
  session_->StartPlay();
  ASSERT_TRUE(Shows({{{DiscX(5), DiscY(5)}, kBlue}, {{kIndicatorX, kIndicatorY}, kBlue}}))
      << "the board did not show";
  ClickOn(DiscX(6), DiscY(4));
  EXPECT_TRUE(Shows({{{DiscX(6), DiscY(4)}, kBlue}, {{DiscX(6), DiscY(5)}, kBlue},
                     {{kIndicatorX, kIndicatorY}, kRed}}))
      << "the click did not play";
  ExpectQuitCleanly();
}

TEST_F(WaylandWindow, FullScreenAndBackAgainKeepsPlaying) {
  SCOPED_TRACE("files in " + work_.string());
  Launch("desktop-shell.so");
  if (IsSkipped()) return;
  std::this_thread::sleep_for(1s);
  session_->StartPlay();
  for (int i = 0; i < 4; ++i) {
    session_->TapWith("Alt_L", "Return");
    std::this_thread::sleep_for(500ms);
    ASSERT_FALSE(game_.WaitExit(0ms)) << "the program ended: " << ReadFile(work_ / "stderr");
  }
  ExpectQuitCleanly();
}

// Leaving full screen to a maximised window: libdecor sizes the first frame after full
// screen as if the title bar were hidden still, a size weston refuses for a maximised
// window by ending the client's connection. A window unmaximised while full screen
// fares no better: weston sizes it 0 by 0 and refuses its next frame.
TEST_F(WaylandWindow, MaximisedFullScreenAndBackAgainKeepsPlayingMaximised) {
  SCOPED_TRACE("files in " + work_.string());
  Launch("desktop-shell.so");
  if (IsSkipped()) return;
  std::this_thread::sleep_for(1s);
  // Maximised, the window's black reaches the output's bottom corner and weston's panel
  // stays above it; full screen covers the panel, a floating window leaves the corner.
  const auto maximised = [this] {
    const auto deadline = Clock::now() + 10s;
    do {
      const std::vector<unsigned char> rgb = session_->Pixels(output_, kOutputWidth, kOutputHeight);
      const auto black = [&rgb](int x, int y) {
        const std::size_t at = (static_cast<std::size_t>(y) * kOutputWidth + x) * 3;
        return rgb[at] == 0 && rgb[at + 1] == 0 && rgb[at + 2] == 0;
      };
      if (!rgb.empty() && black(kOutputWidth - 1, kOutputHeight - 1) && !black(kOutputWidth / 2, 2)) {
        return true;
      }
      std::this_thread::sleep_for(50ms);
    } while (Clock::now() < deadline);
    return false;
  };
  // Weston's own binding maximises the window that has the keyboard.
  session_->Press("Super_L");
  session_->Press("Shift_L");
  session_->Tap("m");
  session_->Release("Shift_L");
  session_->Release("Super_L");
  ASSERT_TRUE(maximised()) << "weston did not maximise the window";
  // At the video prompt the cursor's blink draws frames while full screen.
  for (int i = 0; i < 2; ++i) {
    session_->TapWith("Alt_L", "Return");
    std::this_thread::sleep_for(500ms);
    ASSERT_FALSE(game_.WaitExit(0ms)) << "the program ended: " << ReadFile(work_ / "stderr")
                                      << ReadFile(work_ / "weston.log");
  }
  EXPECT_TRUE(maximised()) << "the window did not come back maximised";
  session_->StartPlay();
  ExpectQuitCleanly();
}

TEST_F(WaylandWindow, ALostCompositorEndsItWithStatus1AndALine) {
  SCOPED_TRACE("files in " + work_.string());
  Launch("kiosk-shell.so");
  if (IsSkipped()) return;
  ASSERT_TRUE(ShowsThePrompt()) << ReadFile(work_ / "stderr");
  weston_.Kill();
  ExpectEnd(game_, 1, work_ / "stderr",
            std::string("taverin: the connection to the Wayland compositor ") + kSocket +
                " was lost\n",
            "the program did not end without its compositor");
}

// SDL gives no reason when its Wayland driver has no surface to draw in (as with its
// frame buffer acceleration turned off): the line says what was tried.
TEST_F(WaylandWindow, AWindowWithoutASurfaceSaysWhatWasTried) {
  Launch("kiosk-shell.so", {"SDL_FRAMEBUFFER_ACCELERATION=0"});
  if (IsSkipped()) return;
  ExpectEnd(game_, 1, work_ / "stderr",
            "taverin: cannot draw in the window (SDL's wayland driver gave the window no "
            "surface); to run without a window use: " TAVERIN_BINARY " --headless SCRIPT\n",
            "the program did not end", 10s);
}

}  // namespace
}  // namespace taverin::testing
