// A whole headless game beside its floor: the same game's single-pixel writes done as
// scattered byte stores.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "beside_floor.h"
#include "game/startup.h"
#include "host/headless/headless_host.h"
#include "host/headless/script.h"
#include "screen/screen.h"
#include "support/files.h"

namespace {

using namespace taverin;

// The keys of a committed two-player game to a full board, without its shots: what the
// game itself costs.
std::string GameKeys() {
  std::string keys;
  if (const auto words = testing::FixtureKeys(TAVERIN_BENCH_GAME_KEYS)) {
    for (const std::string& word : *words) keys += word + ' ';
  }
  return keys;
}

// The pixels that game writes one by one (every pixel of every line, circle and fill),
// each stored to a scattered place of a 320 by 200 picture: the least the game's
// drawing can cost.
constexpr int kGamePixelWrites = 312'000;

void ScatteredStores() {
  static std::array<std::uint8_t, screen::kWidth * screen::kHeight> picture{};
  std::uint32_t place = 12345;
  for (int i = 0; i < kGamePixelWrites; ++i) {
    // A step that lands far from the last store, as line and fill pixels of a game do
    // between draws, yet is cheap beside the store itself.
    place += 40'503;
    if (place >= screen::kWidth * screen::kHeight) place -= screen::kWidth * screen::kHeight;
    picture[place] = static_cast<std::uint8_t>(i);
  }
  benchmark::DoNotOptimize(picture.data());
  benchmark::ClobberMemory();
}

// The whole game run headless, beside the scattered stores of its pixel writes.
void BM_HeadlessTwoPlayerGame(benchmark::State& state) {
  const std::string keys = GameKeys();
  if (keys.find("Enter") == std::string::npos) {
    state.SkipWithError("the game's keys cannot be read");
    return;
  }
  bench::BesideFloor(
      state, bench::Timing::kAlternately,
      [&] {
        auto parsed = host::headless::ParseScript(keys);
        const auto status = host::headless::RunHeadless(
            std::get<host::headless::Script>(std::move(parsed)),
            12 * 3600 * screen::kMomentsPerSecond, [](host::Host& host) {
              return screen::RunProgram(host, screen::Adapter::kVga,
                                        [](screen::Screen& s) { game::StartUp(s); });
            });
        benchmark::DoNotOptimize(status);
      },
      ScatteredStores);
}

BENCHMARK(BM_HeadlessTwoPlayerGame)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
