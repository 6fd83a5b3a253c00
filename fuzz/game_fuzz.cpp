// Fuzz target: a whole headless run of the game from a fuzzed script, on the real
// layer and the real headless host, with the invariants of a live board checked at the
// start of every keyboard operation, the memory in use held to a bound, and every shot
// kept beneath its folder, however the script names it.
#include <dirent.h>
#include <fcntl.h>
#include <sanitizer/allocator_interface.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "board_check.h"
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

// Shots are written beneath a scratch folder of this process, the shots folder of every
// run, as the script names them. Beside it lies a folder no shot may reach, which
// links in the shots folder point to: "up" through "..", "abs" by its absolute path;
// "in" points back into the shots folder itself. After every run the folder outside
// must still be empty, and the shots written are removed.
struct Scratch {
  struct Link {
    std::string name;
    std::string target;
  };
  std::string top;
  std::string shots;
  std::string outside;
  std::vector<Link> links;  // in the shots folder
  int shots_folder = -1;
};

const Scratch& ScratchFolders() {
  static const Scratch scratch = [] {
    Scratch made;
    std::string name = "/tmp/taverin-fuzz-XXXXXX";
    if (mkdtemp(name.data()) == nullptr) Finding("no scratch folder for shots");
    made.top = name;
    made.shots = name + "/shots";
    made.outside = name + "/outside";
    made.links = {{"up", "../outside"}, {"abs", made.outside}, {"in", "."}};
    if (mkdir(made.shots.c_str(), 0700) != 0 || mkdir(made.outside.c_str(), 0700) != 0) {
      Finding("cannot make the scratch folders");
    }
    for (const Scratch::Link& link : made.links) {
      if (symlink(link.target.c_str(), (made.shots + "/" + link.name).c_str()) != 0) {
        Finding("cannot make the scratch folders");
      }
    }
    made.shots_folder = open(made.shots.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (made.shots_folder < 0) Finding("cannot open the shots folder");
    return made;
  }();
  return scratch;
}

bool IsScratchLink(const std::string& name) {
  const std::vector<Scratch::Link>& links = ScratchFolders().links;
  return std::any_of(links.begin(), links.end(),
                     [&name](const Scratch::Link& link) { return link.name == name; });
}

// The names in `folder` but "." and "..".
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) Finding("cannot list " + folder);
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      names.emplace_back(entry->d_name);
    }
  }
  closedir(dir);
  return names;
}

// Every shot stays beneath the shots folder; the shots of one run go before the next.
void CheckAndClearShots() {
  const Scratch& scratch = ScratchFolders();
  const std::vector<std::string> outside = Entries(scratch.outside);
  if (!outside.empty()) Finding("a shot was written outside the shots folder: " + outside[0]);
  for (const std::string& name : Entries(scratch.shots)) {
    if (!IsScratchLink(name)) unlink((scratch.shots + "/" + name).c_str());
  }
}

void RemoveScratch() {
  const Scratch& scratch = ScratchFolders();
  CheckAndClearShots();
  for (const Scratch::Link& link : scratch.links) unlink((scratch.shots + "/" + link.name).c_str());
  rmdir(scratch.shots.c_str());
  rmdir(scratch.outside.c_str());
  rmdir(scratch.top.c_str());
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

// Carries out a call of the headless host, its end of the script thrown as a close.
template <typename Call>
auto Closing(const Call& call) {
  try {
    return call();
  } catch (const host::ProgramEnd& end) {
    if (end.status != 0) throw;
    throw host::Closed{};
  }
}

// The headless host, with the checks run at the start of every keyboard operation
// (every Deliver) while a game is watched. The end of the script closes the program as
// a user closes the window: a failure of the layer that waits for its key then ends the
// run with the layer's failure status, in whatever mode it came.
class WatchingHost : public host::Host {
 public:
  explicit WatchingHost(Script script)
      : inner_(std::move(script), kNoon, ScratchFolders().shots_folder) {}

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
    Closing([this] { inner_.Deliver(); });
  }
  bool Wait(std::optional<screen::Moment> until) override {
    return Closing([this, until] { return inner_.Wait(until); });
  }
  void AfterPoll(bool idle) override {
    Closing([this, idle] { inner_.AfterPoll(idle); });
  }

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
  ScratchFolders();
  std::atexit(RemoveScratch);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parsed = host::headless::ParseScript(std::string(reinterpret_cast<const char*>(data), size));
  // Refused scripts are the script reader's target; here they only crowd the corpus.
  if (std::holds_alternative<host::headless::ScriptError>(parsed)) return -1;
  Script& script = std::get<Script>(parsed);
  if (!WithinBounds(script)) return -1;

  WatchingHost host(std::move(script));
  int status = 0;
  try {
    status = screen::RunProgram(host, screen::Adapter::kVga, [&host](screen::Screen& screen) {
      game::Game game(screen);
      host.Watch(game);
      game::StartUp(game);
    });
  } catch (const host::Closed&) {
    // The script ran out.
  }
  // 0: the game or the script ended the run; 1: a shot could not be written (a .txt
  // shot of a graphics mode, a missing folder, a link that leads out). The layer's
  // failure status would be a fault of the game.
  if (status != 0 && status != 1) Finding("the run ended with status " + std::to_string(status));
  CheckAndClearShots();
  return 0;
}
