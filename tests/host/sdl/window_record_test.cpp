// The real window with --record, played through the X server with XTest's keys and
// clicks: a game against the computer (ended by Esc while the computer works, then
// another) and a game of two players, each with screenshots taken on the way. The file
// replayed headless as its first line says must give every screenshot as its shot (the
// 1600 by 1200 screenshot is 5 by 6 of each of the shot's pixels), and the window's last
// picture as the painter paints the replay's last shot. And the errors: a FILE that
// cannot be created is said before any window opens, a write that fails is said in the
// title while the play goes on.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "board_pixels.h"
#include "painted_picture.h"
#include "support/child.h"
#include "support/files.h"
#include "support/png_reader.h"
#include "support/screen_text.h"
#include "support/test_display.h"
#include "x_session.h"

namespace taverin::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kWindowWidth = 960;
constexpr int kWindowHeight = 720;

class WindowRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(work_ / "pictures");
    fs::create_directories(work_ / "replay");
  }
  void TearDown() override {
    game_.Kill();
    session_.reset();
    if (HasFailure()) work_dir_.Keep();
  }

  // Starts taverin on a server of its own with `arguments`, its screenshots going into
  // pictures/, and finds and focuses its window.
  std::optional<Window> Start(const std::vector<std::string>& arguments,
                              const std::string& title = "TAVERIN") {
    session_.emplace(work_, WindowManager::kNone);
    if (!session_->fault().empty()) {
      ADD_FAILURE() << session_->fault();
      return std::nullopt;
    }
    if (!session_->StartTaverin(game_, work_ / "stdout", work_ / "stderr", arguments,
                                {"XDG_PICTURES_DIR=" + (work_ / "pictures").string(),
                                 "XDG_CONFIG_HOME=" + (work_ / "no-config").string()})) {
      ADD_FAILURE() << "taverin did not start";
      return std::nullopt;
    }
    const auto window = session_->FindWindow(title, 10s);
    if (!window) {
      ADD_FAILURE() << "the window was not mapped";
      return std::nullopt;
    }
    session_->Focus(*window);
    return window;
  }

  // Keys one by one, `gap` apart, as a player types them.
  void Type(const std::vector<std::string>& keys, std::chrono::milliseconds gap = 120ms) {
    for (const std::string& key : keys) {
      session_->Tap(key);
      session_->Sync();
      std::this_thread::sleep_for(gap);
    }
  }
  // A click on the centre of the picture's pixel (x, y).
  void Click(Window window, int x, int y) {
    const auto presentation = host::PresentationFor(kWindowWidth, kWindowHeight);
    const OutputPixel at = OutputPixelOf(presentation->picture, x, y);
    session_->Click(window, at.x, at.y);
    session_->Sync();
    std::this_thread::sleep_for(300ms);
  }
  // A screenshot with PrintScreen; the window says so in its title.
  void Screenshot(Window window) {
    session_->Tap("Print");
    session_->Sync();
    WaitForTitle(window, [](const std::string& title) {
      return title.find("screenshot saved") != std::string::npos;
    });
    std::this_thread::sleep_for(100ms);
  }
  // The window's picture once the notice of the last screenshot has gone from it.
  Rgb LastPicture(Window window) {
    WaitForTitle(window, [](const std::string& title) { return title == "TAVERIN"; });
    std::this_thread::sleep_for(100ms);
    return session_->Pixels(window, kWindowWidth, kWindowHeight);
  }
  template <typename Wanted>
  void WaitForTitle(Window window, Wanted wanted) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!wanted(session_->Title(window)) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(20ms);
    }
  }

  // Replays the recording as its first line says, its shots into replay/: the exit
  // status, and the first line's arguments.
  int Replay() {
    const std::string script = ReadFile(work_ / "game.txt");
    std::istringstream first(script.substr(0, script.find('\n')));
    std::vector<std::string> argv;
    std::string word;
    first >> word;  // '#'
    EXPECT_EQ(word, "#");
    first >> word;  // 'taverin'
    EXPECT_EQ(word, "taverin");
    argv.push_back(TAVERIN_BINARY);
    while (first >> word) argv.push_back(word);
    EXPECT_EQ(argv.size(), 7u) << script.substr(0, script.find('\n'));
    EXPECT_EQ(argv[1], "--headless");
    EXPECT_EQ(argv[2], (work_ / "game.txt").string());
    argv.push_back("--shots");
    argv.push_back((work_ / "replay").string());
    Child replay;
    EXPECT_TRUE(replay.Start(argv, {}, work_ / "replay.log"));
    const auto status = replay.WaitExit(30s);
    EXPECT_TRUE(status) << "the replay did not end";
    return status.value_or(-1);
  }

  // Every screenshot in pictures/ against the replay's shot of the same name, which the
  // recording names in the order they were taken: the names in that order.
  std::vector<std::string> CompareScreenshots() {
    std::vector<std::string> names;
    const std::string script = ReadFile(work_ / "game.txt");
    for (std::size_t at = script.find("shot:"); at != std::string::npos;
         at = script.find("shot:", at + 1)) {
      names.push_back(script.substr(at + 5, script.find_first_of(" \n", at) - at - 5));
    }
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(work_ / "pictures")) {
      files.push_back(entry.path().filename().string());
    }
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(sorted, files) << "the shots of the recording are not the screenshots taken";
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      const PngContent screenshot = ReadPng(ReadFile(work_ / "pictures" / name));
      const PngContent shot = ReadPng(ReadFile(work_ / "replay" / name));
      EXPECT_TRUE(screenshot.ok);
      EXPECT_TRUE(shot.ok) << "the replay wrote no shot of it";
      if (!screenshot.ok || !shot.ok) continue;
      EXPECT_EQ(screenshot.width, 1600u);
      EXPECT_EQ(screenshot.height, 1200u);
      EXPECT_EQ(shot.width, 320u);
      EXPECT_EQ(shot.height, 200u);
      EXPECT_EQ(screenshot.palette.size(), shot.palette.size());
      if (screenshot.palette.size() != shot.palette.size()) continue;
      for (std::size_t i = 0; i < shot.palette.size(); ++i) {
        EXPECT_EQ(screenshot.palette[i].red, shot.palette[i].red);
        EXPECT_EQ(screenshot.palette[i].green, shot.palette[i].green);
        EXPECT_EQ(screenshot.palette[i].blue, shot.palette[i].blue);
      }
      int differ = 0;
      for (std::uint32_t y = 0; y < 1200; ++y) {
        for (std::uint32_t x = 0; x < 1600; ++x) {
          differ += screenshot.indices[y * 1600 + x] != shot.indices[y / 6 * 320 + x / 5];
        }
      }
      EXPECT_EQ(differ, 0) << "pixels of the screenshot that are not its shot's";
    }
    return names;
  }

  // The window's last screenshot once the picture has settled, and its picture then; the
  // window closed as its user closes it; the recording replayed to its screenshots and
  // the window's last picture as the last shot: the screenshots' names.
  std::vector<std::string> CloseAndReplay(Window window) {
    Screenshot(window);
    const Rgb last = LastPicture(window);
    session_->Close(window);
    ExpectEnd(game_, 0, work_ / "stderr", std::nullopt);
    EXPECT_EQ(Replay(), 0) << ReadFile(work_ / "replay.log");
    const std::vector<std::string> names = CompareScreenshots();
    if (names.empty()) {
      ADD_FAILURE() << "no screenshot";
    } else {
      ExpectShows(last, names.back());
    }
    return names;
  }

  // The display of the replay's shot `name`.
  host::Display ShotDisplay(const std::string& name) {
    host::Display display = DisplayInMode(13);
    const PngContent shot = ReadPng(ReadFile(work_ / "replay" / name));
    EXPECT_TRUE(shot.ok && shot.indices.size() == display.Pixels().size());
    if (shot.ok && shot.indices.size() == display.Pixels().size()) {
      std::copy(shot.indices.begin(), shot.indices.end(), display.Pixels().begin());
    }
    return display;
  }

  // The window's picture `seen` against the painter's picture of the replay's shot
  // `name`; both kept as PPM files when they differ.
  void ExpectShows(const Rgb& seen, const std::string& name) {
    const Rgb expected = Painted(ShotDisplay(name), false, kWindowWidth, kWindowHeight);
    if (seen == expected) return;
    ADD_FAILURE() << "the window's last picture is not the replay's last shot " << name;
    for (const auto& [file, rgb] : {std::pair{"seen.ppm", &seen}, std::pair{"expected.ppm", &expected}}) {
      std::ofstream ppm(work_ / file, std::ios::binary);
      ppm << "P6 " << kWindowWidth << " " << kWindowHeight << " 255\n";
      ppm.write(reinterpret_cast<const char*>(rgb->data()), static_cast<std::streamsize>(rgb->size()));
    }
  }

  TempDir work_dir_{"taverin-window-record"};
  const fs::path work_ = work_dir_.path();
  std::optional<XSession> session_;
  Child game_;
};

TEST_F(WindowRecord, AGameAgainstTheComputerReplaysToItsScreenshots) {
  SCOPED_TRACE("files in " + work_.string());
  const auto window = Start({"--record", (work_ / "game.txt").string()});
  ASSERT_TRUE(window);
  // VGA, one player; Blue takes column 7, row 5, and Esc at once comes while the
  // computer works on its answer: the game ends with the count. The program is stopped
  // while the two keys are sent, so that it takes both in one read of its connection
  // before the game looks at the keyboard again; else, on a busy machine, the computer's
  // turn could be over before Esc arrives, and Esc in play ends the program.
  Type({"2", "1"}, 300ms);
  Type({"Right", "Right"}, 150ms);
  ASSERT_EQ(kill(game_.pid(), SIGSTOP), 0);
  session_->Tap("Return");
  session_->Tap("Escape");
  session_->Sync();
  ASSERT_EQ(kill(game_.pid(), SIGCONT), 0);
  std::this_thread::sleep_for(1000ms);
  Screenshot(*window);
  // Another game against the computer: Blue's move, the computer's answer.
  Type({"y"}, 400ms);
  Type({"1", "Right", "Right", "Return"}, 200ms);
  std::this_thread::sleep_for(300ms);
  Screenshot(*window);
  // A click on a square walks the cursor there and places Blue's disc, or is refused
  // with a message that stands for a second.
  Click(*window, DiscX(4), DiscY(6));
  std::this_thread::sleep_for(1200ms);
  Screenshot(*window);
  // Another move or its refusal, and once its message has gone the last screenshot.
  Type({"Up", "Left", "Return"}, 100ms);
  std::this_thread::sleep_for(1300ms);
  Screenshot(*window);
  const Rgb last = LastPicture(*window);
  session_->Tap("q");
  ExpectEnd(game_, 0, work_ / "stderr", std::nullopt);

  const std::string script = ReadFile(work_ / "game.txt");
  EXPECT_NE(script.find("Esc"), std::string::npos) << script;
  EXPECT_EQ(Replay(), 0) << ReadFile(work_ / "replay.log");
  const std::vector<std::string> names = CompareScreenshots();
  ASSERT_EQ(names.size(), 4u);
  // The count after Esc: "COMPUTING" stayed where the computer was working.
  EXPECT_EQ(TextAt(ShotDisplay(names[0]), 9, 31, 9, 14), "COMPUTING");
  // The window's last picture, read from the X server before q.
  ExpectShows(last, names[3]);
}

TEST_F(WindowRecord, AGameOfTwoPlayersClosedByItsUserReplaysToItsScreenshots) {
  SCOPED_TRACE("files in " + work_.string());
  const auto window = Start({"--record=" + (work_ / "game.txt").string()});
  ASSERT_TRUE(window);
  Type({"2", "2"}, 250ms);
  // Blue at column 4, row 6; Red at column 4, row 7; a screenshot; Blue by a click.
  Type({"Down", "Left", "Return", "Down", "Return"}, 90ms);
  Screenshot(*window);
  Click(*window, DiscX(6), DiscY(4));
  // Keys in a burst, and an illegal move whose message stands for a second.
  Type({"Up", "Up", "Up", "Return"}, 0ms);
  std::this_thread::sleep_for(300ms);
  Screenshot(*window);
  std::this_thread::sleep_for(1200ms);
  EXPECT_EQ(CloseAndReplay(*window).size(), 3u);
}

// A few random runs on top of the live loop's many in-process ones: keys, clicks and
// screenshots at random gaps through the X server, some while the computer works and
// some in the pauses of its messages, each recording replayed to its screenshots.
TEST_F(WindowRecord, RandomPlayReplaysToItsScreenshots) {
  constexpr int kRuns = 3;
  const std::vector<std::string> keys = {"Up", "Down", "Left", "Right", "Return", "Return",
                                         "Return", "p", "x", "Print", "click"};
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run) + ", files in " + work_.string());
    for (const char* folder : {"pictures", "replay"}) {
      fs::remove_all(work_ / folder);
      fs::create_directories(work_ / folder);
    }
    std::mt19937 random(0x2800 + run);
    const auto window = Start({"--record", (work_ / "game.txt").string()});
    ASSERT_TRUE(window);
    Type({"2", run == 1 ? "2" : "1"}, 250ms);
    bool ended = false;
    for (int press = 0; press < 40 && !ended; ++press) {
      const std::string& key = keys[random() % keys.size()];
      if (key == "click") {
        const auto presentation = host::PresentationFor(kWindowWidth, kWindowHeight);
        const OutputPixel at = OutputPixelOf(presentation->picture, DiscX(1 + random() % 10),
                                             DiscY(1 + random() % 10));
        session_->Click(*window, at.x, at.y);
      } else {
        session_->Tap(key);
      }
      session_->Sync();
      std::this_thread::sleep_for(std::chrono::milliseconds(random() % 3 == 0 ? 0 : random() % 250));
      ended = game_.WaitExit(0ms).has_value();
    }
    ASSERT_FALSE(ended) << "no key of these ends the program";
    // The last screenshot once every message has gone.
    std::this_thread::sleep_for(1300ms);
    CloseAndReplay(*window);
  }
}

TEST_F(WindowRecord, AFileThatCannotBeCreatedIsSaidBeforeAnyWindow) {
  // No server at all: the program must not get as far as looking for one.
  Child game;
  const std::string path = (work_ / "no such folder" / "game.txt").string();
  ASSERT_TRUE(game.Start({TAVERIN_BINARY, "--record", path}, {"DISPLAY=:nothing-here"},
                         work_ / "stdout", -1, work_ / "stderr"));
  ExpectEnd(game, 1, work_ / "stderr",
            "taverin: cannot create the recording '" + path + "': No such file or directory\n");
  EXPECT_EQ(ReadFile(work_ / "stdout"), "");
}

TEST_F(WindowRecord, AWriteThatFailsIsSaidInTheTitleAndThePlayGoesOn) {
  SCOPED_TRACE("files in " + work_.string());
  // The first line could not be written: the window opens saying so.
  const auto window = Start({"--record", "/dev/full"},
                            "TAVERIN - recording stopped: No space left on device");
  ASSERT_TRUE(window);
  // The game goes on: a move shows on the board.
  Type({"2", "2", "Down", "Left", "Return"}, 150ms);
  std::this_thread::sleep_for(300ms);
  const auto presentation = host::PresentationFor(kWindowWidth, kWindowHeight);
  const std::vector<unsigned char> rgb = session_->Pixels(*window, kWindowWidth, kWindowHeight);
  EXPECT_EQ(XSession::ColourIn(rgb, kWindowWidth,
                               OutputPixelOf(presentation->picture, DiscX(4), DiscY(6))),
            kBlue);
  session_->Tap("q");
  ExpectEnd(game_, 0, work_ / "stderr",
            "taverin: the recording to '/dev/full' stopped: No space left on device\n");
}

}  // namespace
}  // namespace taverin::testing
