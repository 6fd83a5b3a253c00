// Fuzz target: a whole headless run of the game from a fuzzed script, on the real
// layer and the real headless host, with the invariants of a live board checked at the
// start of every keyboard operation and the memory in use held to a bound.
#include <sanitizer/allocator_interface.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "fuzz/board_check.h"
#include "game/board.h"
#include "game/startup.h"
#include "host/headless/headless_host.h"
#include "host/headless/script.h"
#include "host/host.h"
#include "screen/screen.h"

namespace {

using namespace taverin;
using host::headless::HeadlessHost;
using host::headless::Script;

// Every input ends: at most this many presses and this long a run of the clock. A
// game takes some 400 presses; the computer's turn polls once a millisecond.
constexpr std::int64_t kMaxPresses = 2000;
constexpr std::int64_t kMaxRunMs = 600'000;
// What a run may allocate beyond what it held when the game began.
constexpr std::size_t kMaxGrowthBytes = std::size_t{1} << 20;
constexpr screen::Moment kNoon = 12 * 3600 * screen::kMomentsPerSecond;

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "game_fuzz: %s\n", what.c_str());
  std::abort();
}

// Shots are written to a folder of this process, whatever path a script names, so
// that a fuzzed script writes no file anywhere else.
std::string ScratchFolder() {
  static const std::string folder = [] {
    std::string name = "/tmp/taverin-fuzz-XXXXXX";
    if (mkdtemp(name.data()) == nullptr) Finding("no scratch folder for shots");
    return name;
  }();
  return folder;
}

void RemoveScratch() {
  const std::string folder = ScratchFolder();
  for (const char* file : {"/shot.png", "/shot.txt"}) unlink((folder + file).c_str());
  rmdir(folder.c_str());
}

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The script with the path of every shot token replaced by one in the scratch folder
// of the same kind; the rest is kept byte for byte.
std::string WithScratchShots(std::string_view text) {
  constexpr std::string_view kShot = "shot:";
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const bool token_start = at == 0 || IsWhiteSpace(text[at - 1]);
    if (!token_start || !text.substr(at).starts_with(kShot)) {
      out += text[at++];
      continue;
    }
    std::size_t end = at + kShot.size();
    while (end < text.size() && !IsWhiteSpace(text[end]) && text[end] != '#') ++end;
    const std::string_view path = text.substr(at + kShot.size(), end - at - kShot.size());
    out += kShot;
    if (path.ends_with(".png")) {
      out += ScratchFolder() + "/shot.png";
    } else if (path.ends_with(".txt")) {
      out += ScratchFolder() + "/shot.txt";
    } else {
      out += path;
    }
    at = end;
  }
  return out;
}

bool WithinBounds(const Script& script) {
  if (script.end_ms() > kMaxRunMs) return false;
  std::int64_t presses = 0;
  for (host::headless::ScriptCursor cursor(script); cursor.Current() != nullptr; cursor.Next()) {
    if (cursor.Current()->kind == host::headless::ScriptEvent::Kind::kKey) {
      presses += cursor.Current()->count;
    }
    if (presses > kMaxPresses) return false;
  }
  return true;
}

// The headless host, with the checks run at the start of every keyboard operation
// (every Deliver) while a game is watched.
class WatchingHost : public host::Host {
 public:
  explicit WatchingHost(Script script) : inner_(std::move(script), kNoon) {}

  void Watch(const game::Game& game) {
    game_ = &game;
    baseline_bytes_ = __sanitizer_get_current_allocated_bytes();
  }

  void Attach(const screen::Display& display, host::KeySink& keys) override {
    display_ = &display;
    inner_.Attach(display, keys);
  }
  screen::Moment Now() override { return inner_.Now(); }
  void Deliver() override {
    Check();
    inner_.Deliver();
  }
  bool Wait(std::optional<screen::Moment> until) override { return inner_.Wait(until); }
  void AfterPoll(bool idle) override { inner_.AfterPoll(idle); }

 private:
  // What the last check saw; the same again needs no new check.
  struct Seen {
    std::uint64_t generation = 0;
    int current = 0;
    int discs = 0;
    int cursor_x = 0;
    int cursor_y = 0;
    bool operator==(const Seen&) const = default;
  };

  void Check() {
    if (game_ == nullptr) return;
    const std::size_t bytes = __sanitizer_get_current_allocated_bytes();
    if (bytes > baseline_bytes_ + kMaxGrowthBytes) {
      Finding("memory in use grew by " + std::to_string(bytes - baseline_bytes_) + " bytes");
    }
    if (!display_->IsGraphics()) return;
    if (display_->ExitStatusOnClose() != 0) Finding("the layer failed in a graphics mode");
    const Seen now{display_->Generation(), game_->CurrentColor, game_->DiscCount,
                   game_->CursorX1, game_->CursorY1};
    if (checked_ && now == seen_) return;
    if (const std::string fault = fuzzing::CheckLiveBoard(*display_, *game_); !fault.empty()) {
      Finding(fault);
    }
    seen_ = now;
    checked_ = true;
  }

  HeadlessHost inner_;
  const screen::Display* display_ = nullptr;
  const game::Game* game_ = nullptr;
  std::size_t baseline_bytes_ = 0;
  Seen seen_;
  bool checked_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ScratchFolder();
  std::atexit(RemoveScratch);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parsed = host::headless::ParseScript(
      WithScratchShots({reinterpret_cast<const char*>(data), size}));
  // Refused scripts are the script reader's target; here they only crowd the corpus.
  if (std::holds_alternative<host::headless::ScriptError>(parsed)) return -1;
  Script& script = std::get<Script>(parsed);
  if (!WithinBounds(script)) return -1;

  WatchingHost host(std::move(script));
  const int status = screen::RunProgram(host, screen::Adapter::kVga, [&host](screen::Screen& screen) {
    game::Game game(screen);
    host.Watch(game);
    game::StartUp(game);
  });
  // 0: the game or the script ended the run; 1: a shot could not be written (a .txt
  // shot of a graphics mode). The layer's failure status would be a fault of the game.
  if (status != 0 && status != 1) Finding("the run ended with status " + std::to_string(status));
  return 0;
}
