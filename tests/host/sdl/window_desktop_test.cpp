// The real window through what desktops do to it: asleep in play, a storm of resizes,
// minimise and restore, the focus lost with a key held, Alt+Enter pressed fast many times and with
// no window manager, a click where nothing is during a pause, the screenshot's notice
// in the title, the Quit legend's question in the title, the window destroyed by
// another program, its connection killed, the X server going away, SIGINT and SIGTERM,
// and drivers that draw nowhere. Each test has an X server of its own, and openbox
// where a window manager is needed.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/child.h"
#include "support/files.h"
#include "host/common/presentation.h"
#include "x_session.h"

namespace taverin::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The board pixels the checks look at: the centre of square (1, 1), empty (kGrey) at the
// start, and the turn indicator, Blue before the first move.
constexpr int kSquareX = DiscX(1), kSquareY = DiscY(1);

class WindowDesktop : public ::testing::Test {
 protected:
  void TearDown() override {
    game_.Kill();
    session_.reset();
    if (HasFailure()) work_dir_.Keep();
  }

  // Starts the X server and taverin, and waits for its window.
  void Launch(WindowManager manager, std::vector<std::string> environment = {}) {
    session_.emplace(work_, manager);
    ASSERT_EQ(session_->fault(), "");
    ASSERT_TRUE(
        session_->StartTaverin(game_, work_ / "stdout", work_ / "stderr", {}, environment));
    const auto window = session_->FindTaverin(10s);
    ASSERT_TRUE(window) << "the window was not mapped";
    window_ = *window;
    session_->Focus(window_);
  }

  // The pixel of a window of `shape` at the centre of picture pixel (board_x, board_y).
  static std::optional<OutputPixel> WindowPixel(const XSession::Shape& shape, int board_x,
                                                int board_y) {
    const auto presentation = host::PresentationFor(shape.width, shape.height);
    if (!shape.viewable || !presentation) return std::nullopt;
    return OutputPixelOf(presentation->picture, board_x, board_y);
  }

  // The window's size is asked once: the pixel and the pixels read are of the same
  // window even while it is resized.
  std::optional<Colour> BoardColour(int board_x, int board_y) {
    const XSession::Shape shape = session_->ShapeOf(window_);
    const auto pixel = WindowPixel(shape, board_x, board_y);
    if (!pixel) return std::nullopt;
    return XSession::ColourIn(session_->Pixels(window_, shape.width, shape.height), shape.width,
                              *pixel);
  }

  std::vector<unsigned char> WindowPixels() {
    const XSession::Shape shape = session_->ShapeOf(window_);
    return session_->Pixels(window_, shape.width, shape.height);
  }

  // The program ended with status 1 and said `line` alone on standard error.
  void ExpectEndWithLine(const std::string& line,
                         const std::string& unended = "the program did not end") {
    ExpectEnd(game_, 1, work_ / "stderr", line + "\n", unended);
  }

  // Keeps a picture of the window in the test's folder, for a failure.
  void SavePicture(const std::string& name, const std::vector<unsigned char>& rgb,
                   const XSession::Shape& shape) {
    std::ofstream ppm(work_ / name, std::ios::binary);
    ppm << "P6 " << shape.width << " " << shape.height << " 255\n";
    ppm.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  }

  // Whether the window shows the board at the start of a game, waiting up to 5 s for it.
  bool ShowsTheNewBoard() {
    SCOPED_TRACE("files in " + work_.string());
    if (session_->ShowsTheNewBoard(window_, 5s)) return true;
    // What the window shows stays in the test's folder, as a PPM picture.
    const XSession::Shape shape = session_->ShapeOf(window_);
    SavePicture("window.ppm", session_->Pixels(window_, shape.width, shape.height), shape);
    ADD_FAILURE() << "the window (" << shape.width << " by " << shape.height
                  << (shape.viewable ? "" : ", not shown") << ") does not show the new board: see "
                  << (work_ / "window.ppm").string();
    return false;
  }

  // q in play ends the program with status 0, and nothing was said on standard error.
  void ExpectQuitCleanly() {
    session_->Focus(window_);
    session_->Tap("q");
    ExpectEnd(game_, 0, work_ / "stderr", "", "q did not end the program");
  }

  // Removed after the test, kept after a failure; the session and taverin end before it.
  TempDir work_dir_{"taverin-desktop-" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())};
  const fs::path work_ = work_dir_.path();
  std::optional<XSession> session_;
  Child game_;
  Window window_ = 0;
};

// The times the threads of process `pid` have gone to sleep so far (their voluntary
// context switches), each thread's from /proc/PID/task/TID/status.
long SleepsOf(pid_t pid) {
  long sleeps = 0;
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      std::istringstream fields(line);
      std::string name;
      long count = 0;
      if (fields >> name >> count && name == "voluntary_ctxt_switches:") sleeps += count;
    }
  }
  return sleeps;
}

// In play nothing is due until a key comes: the window sleeps on its connection without
// a timeout, so in two seconds without input it wakes no more than a stray event would
// wake it (a sleep that woke every 10 ms would count some 200).
TEST_F(WindowDesktop, InPlayItSleepsUntilAnEventComes) {
  Launch(WindowManager::kNone);
  session_->StartPlay();
  ASSERT_TRUE(ShowsTheNewBoard());
  // The pump's last round after the keys, and the server's answers to the reads above.
  std::this_thread::sleep_for(1500ms);
  const long before = SleepsOf(game_.pid());
  std::this_thread::sleep_for(2s);
  const long woken = SleepsOf(game_.pid()) - before;
  EXPECT_LE(woken, 2) << "the program went to sleep " << woken << " times in 2 s of play";
  ExpectQuitCleanly();
}

TEST_F(WindowDesktop, SurvivesAStormOfResizesAndShowsThePictureInTheLastSize) {
  Launch(WindowManager::kNone);
  session_->StartPlay();
  for (int i = 0; i < 300; ++i) {
    session_->Resize(window_, 320 + i * 37 % 900, 240 + i * 53 % 760);
  }
  session_->Resize(window_, 700, 500);
  session_->Sync();
  EXPECT_TRUE(ShowsTheNewBoard());
  const XSession::Shape shape = session_->ShapeOf(window_);
  EXPECT_EQ(shape.width, 700);
  EXPECT_EQ(shape.height, 500);
  ExpectQuitCleanly();
}

TEST_F(WindowDesktop, SurvivesMinimiseAndRestore) {
  Launch(WindowManager::kOpenbox);
  session_->StartPlay();
  ASSERT_TRUE(ShowsTheNewBoard());
  for (int round = 0; round < 3; ++round) {
    session_->Minimise(window_);
    const auto deadline = Clock::now() + 5s;
    while (session_->ShapeOf(window_).viewable && Clock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
    }
    ASSERT_FALSE(session_->ShapeOf(window_).viewable) << "the window manager did not minimise";
    std::this_thread::sleep_for(100ms);
    session_->Restore(window_);
    EXPECT_TRUE(ShowsTheNewBoard()) << "round " << round;
  }
  ExpectQuitCleanly();
}

TEST_F(WindowDesktop, AKeyHeldWhenTheFocusGoesDoesNotGoOnRepeating) {
  Launch(WindowManager::kNone);
  session_->StartPlay();
  ASSERT_TRUE(ShowsTheNewBoard());
  const XSession::Shape shape = session_->ShapeOf(window_);
  session_->Press("Down");  // the cursor box goes one row down, before any repeat
  std::this_thread::sleep_for(150ms);
  const auto moved_once = session_->Pixels(window_, shape.width, shape.height);
  session_->FocusElsewhere();
  // Held well past the keyboard's repeat delay, elsewhere, and released there: the
  // window never sees the key go up.
  std::this_thread::sleep_for(1500ms);
  session_->Release("Down");
  session_->Focus(window_);
  std::this_thread::sleep_for(500ms);
  const auto now = session_->Pixels(window_, shape.width, shape.height);
  ASSERT_FALSE(moved_once.empty());
  if (moved_once != now) {
    SavePicture("moved-once.ppm", moved_once, shape);
    SavePicture("later.ppm", now, shape);
    ADD_FAILURE() << "the cursor box moved on after the focus went: see " << work_.string();
  }
  ExpectQuitCleanly();
}

TEST_F(WindowDesktop, SurvivesAltEnterPressedFastManyTimes) {
  Launch(WindowManager::kOpenbox);
  session_->StartPlay();
  ASSERT_TRUE(ShowsTheNewBoard());
  session_->Press("Alt_L");
  for (int i = 0; i < 40; ++i) session_->Tap("Return");  // an even count: windowed again
  session_->Release("Alt_L");
  session_->Sync();
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(ShowsTheNewBoard());
  // Alt+Enter never reached the game as Enter: the board has no disc more.
  EXPECT_EQ(BoardColour(kSquareX, kSquareY), kGrey);
  ExpectQuitCleanly();
}

TEST_F(WindowDesktop, AltEnterWithoutAWindowManagerKeepsThePictureFittingTheWindow) {
  Launch(WindowManager::kNone);
  session_->StartPlay();
  ASSERT_TRUE(ShowsTheNewBoard());
  for (int round = 0; round < 2; ++round) {
    session_->TapWith("Alt_L", "Return");
    session_->Sync();
    std::this_thread::sleep_for(300ms);
    const XSession::Shape shape = session_->ShapeOf(window_);
    EXPECT_EQ(shape.width, 960);
    EXPECT_EQ(shape.height, 720);
    EXPECT_TRUE(ShowsTheNewBoard()) << "after Alt+Enter " << round + 1;
  }
  ExpectQuitCleanly();
}

TEST_F(WindowDesktop, AClickWhereNothingIsDoesNotCutAPauseShort) {
  Launch(WindowManager::kNone);
  session_->StartPlay();
  ASSERT_TRUE(ShowsTheNewBoard());
  // The cursor stands on square (5, 5), which holds a disc from the start: "OCCUPIED!"
  // stands for a second.
  const auto before = WindowPixels();
  session_->Tap("Return");
  std::this_thread::sleep_for(200ms);
  const auto occupied = WindowPixels();
  ASSERT_NE(occupied, before) << "OCCUPIED! did not show";
  const auto nowhere = WindowPixel(session_->ShapeOf(window_), 300, 190);
  ASSERT_TRUE(nowhere);
  session_->Click(window_, nowhere->x, nowhere->y);
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(WindowPixels(), occupied) << "the click ended the pause";
  // The pause ends in its time, the message taken away.
  std::this_thread::sleep_for(1000ms);
  EXPECT_EQ(WindowPixels(), before);
  ExpectQuitCleanly();
}

// A click on the "Q"uit legend asks, in the title, for a second click within three
// seconds or a hold; the question lapses, and the keyboard's Q stays immediate.
TEST_F(WindowDesktop, TheQuitLegendAsksInTheTitleForASecondClickOrAHold) {
  const std::string asking = "TAVERIN - \"Q\"uit: press it again, or hold it, to end the game";
  Launch(WindowManager::kNone);
  session_->StartPlay();
  ASSERT_TRUE(ShowsTheNewBoard());
  const auto quit = WindowPixel(session_->ShapeOf(window_), 252, 172);  // '"Q"uit', row 22
  ASSERT_TRUE(quit);
  const auto title_becomes = [this](const std::string& title, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (session_->Title(window_) != title && Clock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
    }
    return session_->Title(window_) == title;
  };
  session_->Click(window_, quit->x, quit->y);
  ASSERT_TRUE(title_becomes(asking, 2s)) << session_->Title(window_);
  const auto asked = Clock::now();
  EXPECT_TRUE(title_becomes("TAVERIN", 5s));
  const auto lasted = Clock::now() - asked;
  EXPECT_GT(lasted, 2500ms);
  EXPECT_LT(lasted, 4s);
  EXPECT_FALSE(game_.WaitExit(0ms)) << "one click ended the program";
  EXPECT_TRUE(ShowsTheNewBoard());
  // Asked again, and answered.
  session_->Click(window_, quit->x, quit->y);
  ASSERT_TRUE(title_becomes(asking, 2s));
  session_->Click(window_, quit->x, quit->y);
  ExpectEnd(game_, 0, work_ / "stderr", "", "the second click did not end the program");
}

TEST_F(WindowDesktop, AClickHeldOnTheQuitLegendEndsTheProgram) {
  Launch(WindowManager::kNone);
  session_->StartPlay();
  ASSERT_TRUE(ShowsTheNewBoard());
  const auto quit = WindowPixel(session_->ShapeOf(window_), 252, 172);
  ASSERT_TRUE(quit);
  session_->Click(window_, quit->x, quit->y, 900ms);
  ExpectEnd(game_, 0, work_ / "stderr", "", "the held click did not end the program");
}

TEST_F(WindowDesktop, TheTitleTellsOfAScreenshotForTwoSeconds) {
  fs::create_directories(work_ / "pictures");
  Launch(WindowManager::kNone, {"XDG_PICTURES_DIR=" + (work_ / "pictures").string(),
                                "XDG_CONFIG_HOME=" + (work_ / "no-config").string()});
  session_->TapWith("Alt_L", "s");
  std::string title;
  const auto deadline = Clock::now() + 2s;
  while ((title = session_->Title(window_)) == "TAVERIN" && Clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  const auto shown = Clock::now();
  std::vector<fs::path> pictures;
  for (const auto& entry : fs::directory_iterator(work_ / "pictures")) pictures.push_back(entry.path());
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(title, "TAVERIN - screenshot saved: " + pictures[0].string());
  while (session_->Title(window_) != "TAVERIN" && Clock::now() < shown + 4s) {
    std::this_thread::sleep_for(10ms);
  }
  const auto lasted = Clock::now() - shown;
  EXPECT_GT(lasted, 1500ms);
  EXPECT_LT(lasted, 3s);
  // The line on standard error stays.
  EXPECT_EQ(ReadFile(work_ / "stderr"),
            "taverin: screenshot saved to " + pictures[0].string() + "\n");
  session_->StartPlay();
  session_->Tap("q");
  ExpectEnd(game_, 0, work_ / "stderr", std::nullopt, "q did not end the program");
}

TEST_F(WindowDesktop, AWindowDestroyedByAnotherProgramEndsItWithStatus1AndALine) {
  Launch(WindowManager::kNone);
  session_->StartPlay();
  ASSERT_TRUE(ShowsTheNewBoard());
  session_->Destroy(window_);
  ExpectEndWithLine("taverin: the window was destroyed by another program");
}

TEST_F(WindowDesktop, ItsConnectionKilledEndsItWithStatus1AndALine) {
  Launch(WindowManager::kNone);
  session_->StartPlay();
  ASSERT_TRUE(ShowsTheNewBoard());
  session_->KillClient(window_);
  ExpectEndWithLine("taverin: the display " + session_->display_name() +
                    " was lost (the connection to its X server broke)");
}

TEST_F(WindowDesktop, TheXServerGoingAwayEndsItWithStatus1AndAMessage) {
  Launch(WindowManager::kNone);
  session_->StartPlay();
  ASSERT_TRUE(ShowsTheNewBoard());
  session_->KillServer();
  // One line of the program's says which connection broke, without Xlib's.
  ExpectEndWithLine("taverin: the display " + session_->display_name() +
                        " was lost (the connection to its X server broke)",
                    "the program did not end without its X server");
}

TEST_F(WindowDesktop, SigintAndSigtermEndItAtOnceAndSilently) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
    Launch(WindowManager::kNone);
    session_->StartPlay();
    ASSERT_TRUE(ShowsTheNewBoard());
    game_.Signal(signal);
    ASSERT_NO_FATAL_FAILURE(ExpectEnd(game_, 128 + signal, work_ / "stderr", "",
                                      "the signal did not end the program", 2s));
  }
}

// SDL's drivers that draw nowhere are no display: refused as a missing one is.
TEST(WindowDrivers, ThatDrawNowhereAreRefusedAsNoDisplay) {
  for (const std::string driver : {"dummy", "offscreen"}) {
    SCOPED_TRACE(driver);
    TempDir work("taverin-driver-" + driver);
    Child game;
    ASSERT_TRUE(game.Start({TAVERIN_BINARY}, {"SDL_VIDEODRIVER=" + driver, "DISPLAY=",
                                              "WAYLAND_DISPLAY="},
                           fs::path(work.path()) / "stdout", -1, fs::path(work.path()) / "stderr"));
    ASSERT_NO_FATAL_FAILURE(
        ExpectEnd(game, 1, fs::path(work.path()) / "stderr",
                  "taverin: no display to open a window on (SDL's " + driver +
                      " driver draws nowhere); to run without a window use: " TAVERIN_BINARY
                      " --headless SCRIPT\n"));
  }
}

}  // namespace
}  // namespace taverin::testing
