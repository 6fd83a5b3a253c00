// One frame of the window's presentation on SDL's software renderer, at several output
// sizes: what a key press or a cursor blink costs the process.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <optional>

#include "host/host.h"
#include "host/sdl/presenter.h"
#include "screen/screen.h"

namespace {

using namespace taverin;

// A host that never waits: the benchmark only draws.
class StillHost : public host::Host {
 public:
  void Attach(const screen::Display&, host::KeySink&) override {}
  host::Moment Now() override { return 0; }
  void Deliver() override {}
  bool Wait(std::optional<host::Moment>) override { return false; }
  void AfterPoll(bool) override {}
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

void Frame(benchmark::State& state, bool text_mode, bool picture_changes) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (renderer == nullptr) {
    SDL_FreeSurface(surface);
    state.SkipWithError("no software renderer");
    return;
  }
  StillHost host;
  screen::Screen screen(host, screen::Adapter::kVga);
  if (text_mode) {
    screen.ClearScreen();
    screen.PrintLine("TAVERIN");
    screen.PrintLine("Select Video Type");
    screen.ShowTextCursor();
  } else {
    DrawBoard(screen);
  }
  host::sdl::Presenter presenter(renderer);
  bool cursor = false;
  for (auto _ : state) {
    if (picture_changes) {
      // A cursor blink in the text mode; a cursor box step in the graphics mode.
      cursor = !cursor;
      if (!text_mode) screen.DrawBox(95, 79, 115, 95, cursor ? 0 : 15);
    }
    presenter.Present(screen, cursor);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

void BM_GraphicsFrameAfterAChange(benchmark::State& state) { Frame(state, false, true); }
void BM_GraphicsFrameRedrawOnly(benchmark::State& state) { Frame(state, false, false); }
void BM_TextFrameCursorBlink(benchmark::State& state) { Frame(state, true, true); }

#define TAVERIN_OUTPUTS ->Args({960, 720})->Args({1920, 1080})->Args({1280, 1024})->Args({640, 480})->Unit(benchmark::kMillisecond)

BENCHMARK(BM_GraphicsFrameAfterAChange) TAVERIN_OUTPUTS;
BENCHMARK(BM_GraphicsFrameRedrawOnly) TAVERIN_OUTPUTS;
BENCHMARK(BM_TextFrameCursorBlink) TAVERIN_OUTPUTS;

}  // namespace

BENCHMARK_MAIN();
