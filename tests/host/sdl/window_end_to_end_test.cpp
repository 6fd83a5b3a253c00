// The real window end to end: an X server of its own, real key presses, a real
// screenshot of the screen, the board's colours, and the exit status.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/common/presentation.h"
#include "support/child.h"
#include "support/files.h"
#include "board_pixels.h"

namespace taverin::host::sdl {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The program under test, set by the build.
constexpr const char* kTaverin = TAVERIN_BINARY;

using taverin::testing::Child;
using taverin::testing::Colour;
using taverin::testing::DiscX;
using taverin::testing::DiscY;
using taverin::testing::FindTool;
using taverin::testing::kBlue;
using taverin::testing::kGrey;
using taverin::testing::kIndicatorX;
using taverin::testing::kIndicatorY;
using taverin::testing::kRed;
using taverin::testing::OutputPixelOf;
using taverin::testing::ReadFile;

// A screenshot in the X window dump format of xwd (ZPixmap, true or direct colour).
class WindowDump {
 public:
  static std::optional<WindowDump> Parse(std::string bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto big32 = [data](std::size_t at) -> std::uint32_t {
      return std::uint32_t{data[at]} << 24 | std::uint32_t{data[at + 1]} << 16 |
             std::uint32_t{data[at + 2]} << 8 | data[at + 3];
    };
    const auto field = [&big32](int index) { return big32(static_cast<std::size_t>(index) * 4); };
    if (bytes.size() < 100) return std::nullopt;
    WindowDump dump;
    const std::uint32_t header_size = field(0);
    const std::uint32_t format = field(2);
    dump.width_ = static_cast<int>(field(4));
    dump.height_ = static_cast<int>(field(5));
    dump.lsb_first_ = field(7) == 0;
    dump.bytes_per_line_ = field(12);
    const std::uint32_t visual_class = field(13);
    dump.masks_[0] = field(14);
    dump.masks_[1] = field(15);
    dump.masks_[2] = field(16);
    const std::uint32_t colours = field(19);
    constexpr std::uint32_t kZPixmap = 2, kTrueColor = 4, kDirectColor = 5;
    if (format != kZPixmap || (visual_class != kTrueColor && visual_class != kDirectColor) ||
        dump.width_ <= 0) {
      return std::nullopt;
    }
    const std::uint32_t bits_per_pixel = field(11);
    if (bits_per_pixel != 24 && bits_per_pixel != 32) return std::nullopt;
    dump.bytes_per_pixel_ = bits_per_pixel / 8;
    dump.offset_ = header_size + colours * 12;
    if (bytes.size() < dump.offset_ + std::size_t{dump.bytes_per_line_} * dump.height_) {
      return std::nullopt;
    }
    if (visual_class == kDirectColor) {
      // Each channel's value is an index into the colour map.
      for (std::uint32_t i = 0; i < colours; ++i) {
        const std::size_t at = header_size + i * 12;
        dump.map_.push_back({data[at + 4], data[at + 6], data[at + 8]});
      }
    }
    dump.bytes_ = std::move(bytes);
    return dump;
  }

  int Width() const { return width_; }
  int Height() const { return height_; }

  Colour At(int x, int y) const {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data()) + offset_ +
                    std::size_t{bytes_per_line_} * y + std::size_t{bytes_per_pixel_} * x;
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < bytes_per_pixel_; ++i) {
      const std::uint32_t byte = lsb_first_ ? bytes_per_pixel_ - 1 - i : i;
      value = value << 8 | p[byte];
    }
    const auto channel = [value](std::uint32_t mask) {
      int shift = 0;
      while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
      }
      return static_cast<int>((value >> shift) & mask);
    };
    Colour colour{channel(masks_[0]), channel(masks_[1]), channel(masks_[2])};
    if (!map_.empty()) {
      const auto level = [this](int index, int part) {
        return index < static_cast<int>(map_.size()) ? map_[static_cast<std::size_t>(index)][part] : 0;
      };
      colour = {level(colour.red, 0), level(colour.green, 1), level(colour.blue, 2)};
    }
    return colour;
  }

 private:
  std::string bytes_;
  std::size_t offset_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::uint32_t bytes_per_line_ = 0;
  std::uint32_t bytes_per_pixel_ = 4;
  bool lsb_first_ = true;
  std::uint32_t masks_[3] = {};
  // Direct colour: the high bytes of red, green and blue of each colour map entry.
  std::vector<std::array<int, 3>> map_;
};

struct Probe {
  const char* what;
  int x;  // board pixel
  int y;
  Colour colour;
};

class WindowEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(work_ / "pictures"); }
  void TearDown() override {
    game_.Kill();
    server_.Kill();
    if (HasFailure()) work_dir_.Keep();
  }

  // Runs a tool to its end and returns its standard output, or empty on failure.
  std::optional<std::string> Run(const std::vector<std::string>& argv,
                                 std::chrono::milliseconds limit = 20s) {
    const fs::path out = work_ / "tool-output";
    Child tool;
    if (!tool.Start(argv, {"DISPLAY=" + display_}, out)) return std::nullopt;
    const auto status = tool.WaitExit(limit);
    if (!status || *status != 0) return std::nullopt;
    return ReadFile(out);
  }

  std::optional<WindowDump> Screenshot() {
    const fs::path dump = work_ / "screen.xwd";
    const auto out = Run({xwd_.string(), "-root", "-silent", "-out", dump.string()});
    if (!out) return std::nullopt;
    return WindowDump::Parse(ReadFile(dump));
  }

  // Removed after the test, kept after a failure; the children end before it goes.
  taverin::testing::TempDir work_dir_{"taverin-window-e2e"};
  const fs::path work_ = work_dir_.path();
  std::string display_;
  fs::path xwd_;
  Child server_;
  Child game_;
};

TEST_F(WindowEndToEnd, PlaysATwoPlayerGameAndQuits) {
  // On a failure the logs and the last screenshot stay in this folder.
  SCOPED_TRACE("files in " + work_.string());
  // The tools are part of the test's requirements: a missing one is a failure.
  const auto xvfb = FindTool("Xvfb");
  const auto xdotool = FindTool("xdotool");
  const auto xwd = FindTool("xwd");
  ASSERT_TRUE(xvfb) << "Xvfb is missing: install the packages of scripts/packages-test.txt";
  ASSERT_TRUE(xdotool) << "xdotool is missing: install the packages of scripts/packages-test.txt";
  ASSERT_TRUE(xwd) << "xwd is missing: install the packages of scripts/packages-test.txt";
  xwd_ = *xwd;

  // The X server picks a free display number itself and writes it to the pipe.
  int display_pipe[2];
  ASSERT_EQ(::pipe(display_pipe), 0);
  ASSERT_TRUE(server_.Start({xvfb->string(), "-displayfd", "3", "-screen", "0", "1280x1024x24", "-cc", "4",
                             "-nolisten", "tcp", "-noreset"},
                            {}, work_ / "xvfb.log", display_pipe[1]));
  ::close(display_pipe[1]);
  std::string number;
  pollfd ready{display_pipe[0], POLLIN, 0};
  while (::poll(&ready, 1, 10000) == 1) {
    char c = 0;
    if (::read(display_pipe[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  ::close(display_pipe[0]);
  ASSERT_FALSE(number.empty()) << "Xvfb did not start:\n" << ReadFile(work_ / "xvfb.log");
  display_ = ":" + number;

  ASSERT_TRUE(game_.Start({kTaverin},
                          {"DISPLAY=" + display_, "XDG_PICTURES_DIR=" + (work_ / "pictures").string(),
                           // No user-dirs.dirs of the machine's user comes first.
                           "XDG_CONFIG_HOME=" + (work_ / "no-config").string()},
                          work_ / "taverin.log"));
  const auto window = Run({xdotool->string(), "search", "--sync", "--onlyvisible", "--name", "^TAVERIN$"});
  ASSERT_TRUE(window && !window->empty()) << "the window was not mapped";
  const std::string id = window->substr(0, window->find('\n'));
  // Without a window manager the keyboard goes where the focus is set.
  ASSERT_TRUE(Run({xdotool->string(), "windowfocus", id}));

  const auto geometry = Run({xdotool->string(), "getwindowgeometry", "--shell", id});
  ASSERT_TRUE(geometry);
  int x = 0, y = 0, width = 0, height = 0;
  {
    std::stringstream lines(*geometry);
    std::string line;
    while (std::getline(lines, line)) {
      const auto value = [&line](const char* key) -> std::optional<int> {
        const std::string prefix = std::string(key) + "=";
        if (line.rfind(prefix, 0) != 0) return std::nullopt;
        return std::stoi(line.substr(prefix.size()));
      };
      if (auto v = value("X")) x = *v;
      if (auto v = value("Y")) y = *v;
      if (auto v = value("WIDTH")) width = *v;
      if (auto v = value("HEIGHT")) height = *v;
    }
  }
  ASSERT_EQ(width, 960);
  ASSERT_EQ(height, 720);

  // VGA, two players; Blue takes column 4, row 6 (turning 5, 6 blue); Red answers on
  // column 4, row 7 (turning 5, 6 red again); then a screenshot with PrintScreen.
  ASSERT_TRUE(Run({xdotool->string(), "key", "--delay", "60", "2", "2", "Down", "Left", "Return",
                   "Down", "Return", "Print"}));

  const Probe probes[] = {
      {"5,5 Blue from the start", DiscX(5), DiscY(5), kBlue},
      {"6,5 Red from the start", DiscX(6), DiscY(5), kRed},
      {"6,6 Blue from the start", DiscX(6), DiscY(6), kBlue},
      {"4,6 Blue's move", DiscX(4), DiscY(6), kBlue},
      {"5,6 flipped by Blue, then by Red", DiscX(5), DiscY(6), kRed},
      {"4,7 Red's move", DiscX(4), DiscY(7), kRed},
      {"1,1 empty", DiscX(1), DiscY(1), kGrey},
      {"10,10 empty", DiscX(10), DiscY(10), kGrey},
      {"6,4 empty", DiscX(6), DiscY(4), kGrey},
      {"the turn indicator: Blue to move", kIndicatorX, kIndicatorY, kBlue},
  };
  const auto presentation = PresentationFor(width, height);
  ASSERT_TRUE(presentation);
  const auto window_pixel = [&](int board_x, int board_y) {
    const auto at = OutputPixelOf(presentation->picture, board_x, board_y);
    return std::pair{x + at.x, y + at.y};
  };

  // The keys take a moment to pass through: look until the board shows the position.
  const auto look = [&](std::span<const Probe> expected) {
    std::string mismatches;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    do {
      mismatches.clear();
      const auto dump = Screenshot();
      if (!dump) return std::string("xwd gave no readable screenshot");
      for (const Probe& probe : expected) {
        const auto [px, py] = window_pixel(probe.x, probe.y);
        if (px >= dump->Width() || py >= dump->Height()) return std::string("outside the screen");
        const Colour seen = dump->At(px, py);
        if (!(seen == probe.colour)) {
          std::stringstream text;
          text << probe.what << ": expected " << probe.colour << " at " << px << "," << py
               << ", saw " << seen << "\n";
          mismatches += text.str();
        }
      }
      if (mismatches.empty()) break;
      std::this_thread::sleep_for(100ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return mismatches;
  };
  EXPECT_EQ(look(probes), "");

  // The screenshot key wrote a PNG into the pictures folder and said where.
  std::vector<fs::path> pictures;
  for (const auto& entry : fs::directory_iterator(work_ / "pictures")) pictures.push_back(entry.path());
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(ReadFile(pictures[0]).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

  // A click on column 6, row 4 walks the cursor there and places Blue's disc, turning
  // 6, 5 blue.
  const auto [click_x, click_y] = window_pixel(DiscX(6), DiscY(4));
  ASSERT_TRUE(Run({xdotool->string(), "mousemove", std::to_string(click_x), std::to_string(click_y),
                   "click", "1"}));
  const Probe after_click[] = {
      {"6,4 Blue's move by the click", DiscX(6), DiscY(4), kBlue},
      {"6,5 flipped by the click", DiscX(6), DiscY(5), kBlue},
      {"the turn indicator: Red to move", kIndicatorX, kIndicatorY, kRed},
  };
  EXPECT_EQ(look(after_click), "");

  ASSERT_TRUE(Run({xdotool->string(), "key", "q"}));
  const auto status = game_.WaitExit(10s);
  ASSERT_TRUE(status) << "taverin did not end after q";
  EXPECT_EQ(*status, 0);
  const std::string log = ReadFile(work_ / "taverin.log");
  EXPECT_NE(log.find("screenshot saved to " + pictures[0].string()), std::string::npos) << log;
}

}  // namespace
}  // namespace taverin::host::sdl
