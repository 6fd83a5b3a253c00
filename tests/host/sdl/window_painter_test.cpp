// The window painter against the renderer pipeline it stands for: the same pixels on
// random pictures and on every screen of a game, at window sizes of each distinct case
// of the arithmetic, whether it paints the whole frame or only what changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <ostream>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "game/startup.h"
#include "host/headless/headless_host.h"
#include "host/headless/script.h"
#include "host/common/picture_changes.h"
#include "host/sdl/window_painter.h"
#include "support/renderer_pipeline.h"
#include "screen/screen.h"
#include "support/files.h"

namespace taverin::host::sdl {
namespace {

// The headless host on an empty script: no keys to press; these tests only draw.
struct StillHost : taverin::host::headless::HeadlessHost {
  StillHost() : HeadlessHost({}, 0) {}
};


struct Size {
  int width;
  int height;
};

// Window sizes of each case of the arithmetic: the start-up size (a shrink from three
// times the picture), the smallest window (from twice), one pixel past it, odd sizes,
// one pixel off a multiple of the picture, far wider or taller than 4:3 (bars on the
// sides, above and below), and the largest.
const Size kSizes[] = {{960, 720},  {320, 240},  {321, 241},   {333, 251},
                       {959, 721},  {1000, 400}, {400, 1000}, {3840, 2160}};

// Compares the output of the painter with the pipeline's frame of the same display and
// returns the number of differing pixels.
class Comparison {
 public:
  explicit Comparison(Size size)
      : size_(size), reference_(size.width, size.height),
        pixels_(static_cast<std::size_t>(size.width) * size.height, 0xDEADBEEF) {}

  bool Ready() const { return reference_.Ready(); }

  // `lost`: the output lost what it showed, as after a resize.
  int Differences(const screen::Display& display, bool cursor_on, bool lost = false) {
    const SDL_Surface& frame = reference_.Frame(display, cursor_on);
    if (lost) changes_.Lose();
    const OutputPixels out{pixels_.data(), size_.width, size_.width, size_.height};
    painter_.Paint(changes_.Next(display, cursor_on), out, false);
    int differing = 0;
    for (int y = 0; y < size_.height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(
          static_cast<const std::uint8_t*>(frame.pixels) + y * frame.pitch);
      for (int x = 0; x < size_.width; ++x) {
        differing += row[x] != pixels_[static_cast<std::size_t>(y * size_.width + x)];
      }
    }
    return differing;
  }

 private:
  Size size_;
  testing::RendererPipeline reference_;
  PictureChanges changes_;
  WindowPainter painter_;
  std::vector<std::uint32_t> pixels_;
};

std::string Name(Size size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}
void PrintTo(Size size, std::ostream* out) { *out << Name(size); }

class WindowPainterTest : public ::testing::TestWithParam<Size> {};

// A small random source of the test's own, so that every run draws the same pictures.
struct Random {
  std::uint32_t state;
  int Below(int n) {
    state = state * 1'103'515'245u + 12'345u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
  }
};

TEST_P(WindowPainterTest, MatchesThePipelineOnRandomPictures) {
  Comparison comparison(GetParam());
  ASSERT_TRUE(comparison.Ready()) << SDL_GetError();
  StillHost host;
  screen::Screen screen(host, screen::Adapter::kVga);
  Random random{static_cast<std::uint32_t>(GetParam().width * 7919 + GetParam().height)};
  screen.SetScreenMode(13);
  // Every pixel its own colour of the 256, then whole frames and changes: single
  // pixels, lines and boxes anywhere, the edges and corners included.
  for (int y = 0; y < screen::kHeight; ++y) {
    for (int x = 0; x < screen::kWidth; ++x) screen.DrawLine(x, y, x, y, random.Below(256));
  }
  EXPECT_EQ(comparison.Differences(screen.Shown(), false, true), 0);
  for (int change = 0; change < 12; ++change) {
    const int x = random.Below(screen::kWidth);
    const int y = random.Below(screen::kHeight);
    switch (change % 4) {
      case 0:
        screen.DrawLine(x, y, x, y, random.Below(256));
        break;
      case 1:
        screen.DrawLine(x, y, random.Below(screen::kWidth), random.Below(screen::kHeight),
                        random.Below(256));
        break;
      case 2:
        screen.DrawBox(x, y, x + random.Below(40), y + random.Below(30), random.Below(256));
        break;
      default:
        screen.DrawLine(change % 8 < 4 ? 0 : 319, 0, change % 8 < 4 ? 0 : 319, 199,
                        random.Below(256));
        screen.DrawLine(0, change % 8 < 4 ? 0 : 199, 319, change % 8 < 4 ? 0 : 199,
                        random.Below(256));
        break;
    }
    // Some changes come with a full redraw, as when the window was resized meanwhile.
    EXPECT_EQ(comparison.Differences(screen.Shown(), false, change % 3 == 2), 0)
        << "change " << change;
  }
  // The same picture again in full, as after the window was exposed.
  EXPECT_EQ(comparison.Differences(screen.Shown(), false, true), 0);
  // The 80-column text screen with random characters, its cursor blinking.
  screen.SetScreenMode(0);
  screen.SetTextGrid(80, 25);
  for (int row = 1; row <= 24; ++row) {
    std::string line;
    for (int i = 0; i < 79; ++i) line += static_cast<char>(32 + random.Below(95));
    screen.PrintLine(line);
  }
  screen.ShowTextCursor();
  for (const bool cursor : {true, false, true}) {
    EXPECT_EQ(comparison.Differences(screen.Shown(), cursor), 0) << cursor;
  }
}

// The keys of a committed two-player game to a full board, without its shots.
std::string GameKeys() {
  std::string keys;
  if (const auto words = taverin::testing::FixtureKeys(TAVERIN_GAME_KEYS)) {
    for (const std::string& word : *words) keys += word + '\n';
  }
  return keys;
}

// The headless host on the game's keys, comparing the painter with the pipeline each
// time the game looks at the keyboard after a change of the picture.
class ComparingHost : public Host {
 public:
  ComparingHost(headless::Script script, Size size)
      : inner_(std::move(script), 12 * 3600 * screen::kMomentsPerSecond), comparison_(size) {}

  void Attach(const screen::Display& display, KeySink& keys) override {
    display_ = &display;
    inner_.Attach(display, keys);
  }
  Moment Now() override { return inner_.Now(); }
  void Deliver() override {
    Compare();
    inner_.Deliver();
  }
  bool Wait(std::optional<Moment> until) override { return inner_.Wait(until); }
  void AfterPoll(bool idle) override { inner_.AfterPoll(idle); }

  int screens = 0;
  int differing = 0;

 private:
  void Compare() {
    if (display_->Generation() == generation_) return;
    generation_ = display_->Generation();
    // The text screens with their cursor shown, as a blink shows it.
    const bool cursor = !display_->IsGraphics() && display_->CursorVisible();
    differing += comparison_.Differences(*display_, cursor);
    ++screens;
  }

  headless::HeadlessHost inner_;
  Comparison comparison_;
  const screen::Display* display_ = nullptr;
  std::uint64_t generation_ = ~std::uint64_t{0};
};

// A game takes some hundreds of frames: at the start-up size, an odd one and a wide
// one.
class GameFramesTest : public WindowPainterTest {};

TEST_P(GameFramesTest, MatchesThePipelineOnEveryScreenOfAGame) {
  auto parsed = headless::ParseScript(GameKeys());
  ASSERT_TRUE(std::holds_alternative<headless::Script>(parsed));
  ComparingHost host(std::get<headless::Script>(std::move(parsed)), GetParam());
  screen::RunProgram(host, screen::Adapter::kVga, [](screen::Screen& s) { game::StartUp(s); });
  // The game shows its prompt, the board, some hundreds of moves and the final count.
  EXPECT_GT(host.screens, 200);
  EXPECT_EQ(host.differing, 0) << "over " << host.screens << " screens";
}

const auto kSizeName = [](const ::testing::TestParamInfo<Size>& info) { return Name(info.param); };
INSTANTIATE_TEST_SUITE_P(WindowSizes, WindowPainterTest, ::testing::ValuesIn(kSizes), kSizeName);
const Size kGameSizes[] = {{960, 720}, {333, 251}, {1000, 400}};
INSTANTIATE_TEST_SUITE_P(WindowSizes, GameFramesTest, ::testing::ValuesIn(kGameSizes), kSizeName);

TEST(AxisTaps, ASourceTwiceAsLargeAsTheOutputPairsItsPixels) {
  // 320 columns, doubled to 640 and shrunk to 320 again: each output pixel lies midway
  // between the two copies of one picture pixel, the first taken whole.
  const std::vector<Tap> taps = AxisTaps(320, 640, 320);
  for (int x = 0; x < 320; ++x) {
    EXPECT_EQ(taps[static_cast<std::size_t>(x)], (Tap{x, x, 0})) << x;
  }
}

}  // namespace
}  // namespace taverin::host::sdl
