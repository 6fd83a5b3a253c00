// The window's frames: a whole frame beside its floor, writing the window's bytes once
// (memset), timed in the same iterations, beside it SDL's own stretches on surfaces, and
// the renderer pipeline the window painter stands for; and the frames a cursor step and a blink of the text cursor cost, which
// paint only what changed.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "beside_floor.h"
#include "host/host.h"
#include "host/common/picture_changes.h"
#include "host/common/presentation.h"
#include "host/common/shown_picture.h"
#include "host/sdl/window_painter.h"
#include "support/renderer_pipeline.h"
#include "host/headless/headless_host.h"
#include "screen/screen.h"

namespace {

using namespace taverin;
using host::PictureChanges;
using host::PixelRect;
using host::sdl::OutputPixels;
using host::sdl::WindowPainter;

// The headless host on an empty script: no keys to press; the frames are only drawn.
struct StillHost : taverin::host::headless::HeadlessHost {
  StillHost() : HeadlessHost({}, 0) {}
};

// A board-like VGA picture: frame boxes, grey fill, grid and a few discs.
void DrawBoard(screen::Screen& screen) {
  screen.SetScreenMode(13);
  for (int k = 0; k < 16; ++k) screen.DrawBox(k, k, 230 - k, 190 - k, 16 + k);
  screen.FloodFill(150, 100, 7, 31);
  for (int x = 35; x <= 195; x += 20) screen.DrawLine(x, 15, x, 175, 15);
  for (int y = 31; y <= 175; y += 16) screen.DrawLine(15, y, 215, y, 15);
  for (int c = 0; c < 4; ++c) {
    screen.DrawCircle(105 + 20 * (c % 2), 87 + 16 * (c / 2), 7, c % 3 == 0 ? 9 : 12);
  }
}

void ThePrompt(screen::Screen& screen) {
  screen.ClearScreen();
  screen.PrintLine("TAVERIN");
  screen.PrintLine("Select Video Type");
  screen.ShowTextCursor();
}

// The window's pixels at one output size, and the painter that paints them with what
// changed.
struct Output {
  explicit Output(const benchmark::State& state)
      : width(static_cast<int>(state.range(0))), height(static_cast<int>(state.range(1))),
        pixels(static_cast<std::size_t>(width) * height) {}
  OutputPixels Pixels() { return {pixels.data(), width, width, height}; }
  void SetBytes(benchmark::State& state) const {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * width * height * 4);
  }
  int width;
  int height;
  std::vector<std::uint32_t> pixels;
  // Paints the display's change since the last frame; everything when `lost`.
  void Paint(const screen::Display& display, bool cursor_on, bool lost) {
    if (lost) changes.Lose();
    painter.Paint(changes.Next(display, cursor_on), Pixels(), false);
  }
  PictureChanges changes;
  WindowPainter painter;
  // The floor of a whole frame: every byte of a window as large written once.
  void WriteFloor() {
    std::memset(floor.data(), ++floor_value, floor.size() * 4);
    benchmark::DoNotOptimize(floor.data());
    benchmark::ClobberMemory();
  }
  std::vector<std::uint32_t> floor = std::vector<std::uint32_t>(pixels.size());
  int floor_value = 0;
};

// The whole window painted, as after a resize or a change of mode, beside its floor:
// every byte of the window written once.
void BM_FullFrame(benchmark::State& state) {
  Output output(state);
  StillHost host;
  screen::Screen screen(host, screen::Adapter::kVga);
  DrawBoard(screen);
  bench::BesideFloor(
      state, bench::Timing::kInTurn,
      [&] {
        output.Paint(screen.Shown(), false, true);
        benchmark::DoNotOptimize(output.pixels.data());
        benchmark::ClobberMemory();
      },
      [&] { output.WriteFloor(); });
  output.SetBytes(state);
}

// The whole frame as the renderer pipeline drew it before, on SDL's software renderer.
void BM_FullFrameRendererPipelineBefore(benchmark::State& state) {
  const Output output(state);
  host::sdl::testing::RendererPipeline pipeline(output.width, output.height);
  if (!pipeline.Ready()) {
    state.SkipWithError("no software renderer");
    return;
  }
  StillHost host;
  screen::Screen screen(host, screen::Adapter::kVga);
  DrawBoard(screen);
  for (auto _ : state) benchmark::DoNotOptimize(&pipeline.Frame(screen.Shown(), false));
  output.SetBytes(state);
}

// The whole frame through SDL's own software stretches on surfaces, the cheapest way
// SDL paints the window's look: the picture's words enlarged k times by SDL_SoftStretch
// (nearest) into the target, the target shrunk into the 4:3 rectangle of the window's
// surface by SDL_SoftStretchLinear, the bars filled black.
void BM_FullFrameSdlStretch(benchmark::State& state) {
  Output output(state);
  StillHost host;
  screen::Screen screen(host, screen::Adapter::kVga);
  DrawBoard(screen);
  const auto presentation = host::PresentationFor(output.width, output.height);
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, screen::kWidth, screen::kHeight, 32,
                                                        SDL_PIXELFORMAT_RGB888);
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(
      0, presentation->target_width, presentation->target_height, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, output.width, output.height, 32,
                                                       SDL_PIXELFORMAT_RGB888);
  if (picture == nullptr || target == nullptr || window == nullptr) {
    state.SkipWithError("no surfaces");
    return;
  }
  const auto colours = host::RgbWordsOf(screen.Shown().Palette());
  const auto& indices = screen.Shown().Pixels();
  auto* words = static_cast<std::uint32_t*>(picture->pixels);
  for (std::size_t i = 0; i < indices.size(); ++i) words[i] = colours[indices[i]];
  const PixelRect& rect = presentation->picture;
  const SDL_Rect shown{rect.x, rect.y, rect.width, rect.height};
  const SDL_Rect bars[] = {{0, 0, output.width, rect.y},
                           {0, rect.y + rect.height, output.width, output.height - rect.y - rect.height},
                           {0, rect.y, rect.x, rect.height},
                           {rect.x + rect.width, rect.y, output.width - rect.x - rect.width, rect.height}};
  bench::BesideFloor(
      state, bench::Timing::kInTurn,
      [&] {
        SDL_SoftStretch(picture, nullptr, target, nullptr);
        SDL_SoftStretchLinear(target, nullptr, window, &shown);
        SDL_FillRects(window, bars, 4, 0);
        benchmark::DoNotOptimize(window->pixels);
        benchmark::ClobberMemory();
      },
      [&] { output.WriteFloor(); });
  output.SetBytes(state);
  SDL_FreeSurface(window);
  SDL_FreeSurface(target);
  SDL_FreeSurface(picture);
}

// Frames after a change: `setup` draws the screen, `change` changes it (or the cursor)
// before each frame, which paints only what changed.
void ChangedFrames(benchmark::State& state, const std::function<void(screen::Screen&)>& setup,
                   const std::function<bool(screen::Screen&, bool)>& change) {
  Output output(state);
  StillHost host;
  screen::Screen screen(host, screen::Adapter::kVga);
  setup(screen);
  output.Paint(screen.Shown(), false, true);
  bool phase = false;
  for (auto _ : state) {
    phase = !phase;
    const bool cursor = change(screen, phase);
    output.Paint(screen.Shown(), cursor, false);
    benchmark::DoNotOptimize(output.pixels.data());
  }
}

// A step of the board's square cursor: the box drawn and taken away again.
void BM_CursorStepFrame(benchmark::State& state) {
  ChangedFrames(state, DrawBoard, [](screen::Screen& screen, bool phase) {
    screen.DrawBox(95, 79, 115, 95, phase ? 0 : 15);
    return false;
  });
}

// One blink of the text cursor at the video prompt.
void BM_TextCursorBlinkFrame(benchmark::State& state) {
  ChangedFrames(state, ThePrompt, [](screen::Screen&, bool phase) { return phase; });
}

#define TAVERIN_OUTPUTS \
  ->Args({960, 720})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)

BENCHMARK(BM_FullFrame) TAVERIN_OUTPUTS->UseManualTime();
BENCHMARK(BM_FullFrameSdlStretch) TAVERIN_OUTPUTS->UseManualTime();
BENCHMARK(BM_FullFrameRendererPipelineBefore) TAVERIN_OUTPUTS;
BENCHMARK(BM_CursorStepFrame) TAVERIN_OUTPUTS;
BENCHMARK(BM_TextCursorBlinkFrame) TAVERIN_OUTPUTS;

}  // namespace

BENCHMARK_MAIN();
