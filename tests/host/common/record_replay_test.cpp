// Recorded and replayed: the game played on the live loop with a real clock of the
// test's own, a user who presses random keys, clicks, taps and asks for screenshots at
// random real moments (while the program waits, while it is busy drawing, during the
// computer's search and during pauses), recorded; then the recording replayed headless.
// At every look at the keyboard where something had changed, the replay must show the
// same picture, with the same random seed, the same keys waiting and the same clock, and
// every screenshot must be its shot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "game/startup.h"
#include "host/common/live_loop.h"
#include "host/headless/headless_host.h"
#include "host/headless/script.h"
#include "host/keyboard.h"
#include "host/shot/shot.h"
#include "screen/screen.h"
#include "support/files.h"
#include "support/test_clock.h"
#include "support/screen_probe.h"
#include "support/screen_text.h"

namespace taverin::host {
namespace {

using screen::testing::ScreenProbe;
using taverin::testing::ReadFile;
using taverin::testing::TempFolder;
using taverin::testing::TextAt;

constexpr Moment kMs = kMomentsPerMillisecond;

// What the program had come to at one look at the keyboard, once it had taken its key:
// the picture, the random seed, how many keys it has taken in all, and the clock as the
// look began.
struct Look {
  std::uint64_t picture = 0;
  std::uint32_t seed = 0;
  int taken = 0;
  Moment clock = 0;
  bool SameState(const Look& other) const {
    return picture == other.picture && seed == other.seed && taken == other.taken;
  }
  bool operator==(const Look&) const = default;
};

std::uint64_t PictureOf(const Display& display) {
  std::uint64_t hash = 14695981039346656037ULL;
  const auto mix = [&hash](std::uint64_t value) { hash = (hash ^ value) * 1099511628211ULL; };
  for (const std::uint8_t pixel : display.Pixels()) mix(pixel);
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kMaxTextColumns; ++column) mix(display.CharAt(row, column));
  }
  mix(static_cast<std::uint64_t>(display.Mode()));
  mix(static_cast<std::uint64_t>(display.TextColumns()));
  mix(static_cast<std::uint64_t>(display.CursorRow() * 1000 + display.CursorColumn()));
  mix(display.CursorVisible() ? 1 : 0);
  return hash;
}

// A host between the layer and another host that notes the program's state at every
// look at the keyboard once the look has taken its key (as the poll ends, or the wait
// begins), keeping the first of each run of looks that found the same state: idle polls,
// which a live run makes more of than a replay, change nothing. (Where the look began, a
// replay may hold a key in the queue that a live run queues a moment later in the same
// look, before the program reads it: the key a pointer press gives.)
class Watched final : public Host {
 public:
  Watched(Host& inner, std::function<void()> busy) : inner_(inner), busy_(std::move(busy)) {}

  void Attach(const Display& display, KeySink& keys) override {
    display_ = &display;
    counted_.keys = &keys;
    inner_.Attach(display, counted_);
  }
  Moment Now() override { return inner_.Now(); }
  void Deliver() override {
    // The program was busy since its last look: the real time it took.
    if (busy_) busy_();
    inner_.Deliver();
    began_ = inner_.Now();
  }
  bool Wait(std::optional<Moment> until) override {
    Note();
    in_pause = until.has_value();
    const bool queued = inner_.Wait(until);
    in_pause = false;
    return queued;
  }
  void AfterPoll(bool idle) override {
    Note();
    inner_.AfterPoll(idle);
  }
  void AskAgain() override { inner_.AskAgain(); }
  bool PointerKeyNow() override { return inner_.PointerKeyNow(); }
  void Queued(KeyPress key) override {
    ++queued_;
    inner_.Queued(key);
  }

  const screen::Screen* screen = nullptr;
  std::vector<Look> looks;
  bool in_pause = false;
  // Presses the layer's full queue dropped.
  int dropped() const { return counted_.dropped; }
  const Display* display() const { return display_; }

 private:
  void Note() {
    if (screen == nullptr || display_ == nullptr) return;
    if (display_->Generation() != generation_ || looks.empty()) {
      generation_ = display_->Generation();
      picture_ = PictureOf(*display_);
    }
    const Look look{picture_, ScreenProbe::Seed(*screen),
                    queued_ - ScreenProbe::WaitingKeys(*screen), began_};
    if (looks.empty() || !looks.back().SameState(look)) looks.push_back(look);
  }

  // The layer's key sink, counting the presses it drops.
  struct Counted final : KeySink {
    bool Press(KeyPress key) override {
      const bool queued = keys->Press(key);
      dropped += queued ? 0 : 1;
      return queued;
    }
    bool PressPointer(const PointerPress& press) override { return keys->PressPointer(press); }
    KeySink* keys = nullptr;
    int dropped = 0;
  };

  Host& inner_;
  std::function<void()> busy_;
  Counted counted_;
  const Display* display_ = nullptr;
  int queued_ = 0;
  Moment began_ = 0;
  std::uint64_t generation_ = 0;
  std::uint64_t picture_ = 0;  // of the display's generation_
};

int RunGame(Watched& host) {
  return screen::RunProgram(host, screen::Adapter::kVga, [&host](screen::Screen& screen) {
    host.screen = &screen;
    game::StartUp(screen);
  });
}

// One thing the user does at a real moment.
struct Planned {
  enum class Kind { kKey, kClick, kTap, kScreenshot };
  Moment at = 0;
  Kind kind = Kind::kKey;
  KeyPress key{};
  int x = 0;  // a pixel of the picture, for a click or a tap
  int y = 0;
};

// The user closed the window: the test's end of a live run.
struct Closed {};

// The output the live loop shows the picture on, in output pixels.
constexpr int kOutputWidth = 960;
constexpr int kOutputHeight = 720;

// A front end whose events are the plan's, on a real clock that passes as the program
// sleeps (to the next planned moment, or as long as asked) and as it is busy.
class PlannedFrontEnd final : public LiveFrontEnd {
  std::vector<Planned> plan_;
  std::size_t next_ = 0;
  Moment end_;
  int picture_width_ = 640;
  int picture_height_ = 200;

 public:
  PlannedFrontEnd(std::vector<Planned> plan, Moment start)
      : plan_(std::move(plan)),
        end_((plan_.empty() ? start : plan_.back().at) + 3 * kMomentsPerSecond),
        real(start) {}

  Moment real;
  testing::TestClock clock{real};
  LiveLoop loop{*this, &clock};
  // Told of every planned input as it is handed over: for the counts of where they fell.
  std::function<void(const Planned&)> handed;
  // Whether the user presses Esc now, asked as the events are taken.
  std::function<bool()> impatient;

  struct Taken {
    std::string name;
    Display display;
  };
  std::vector<Taken> screenshots;

  bool TakeEvents() override {
    bool queued = false;
    while (next_ < plan_.size() && plan_[next_].at <= real) queued = Give(plan_[next_++]) || queued;
    // A user who sees the computer search, now and then ends the game with Esc.
    if (impatient && impatient() && loop.Keys() != nullptr) {
      const Planned esc{real, Planned::Kind::kKey, keyboard::PressOf(keyboard::Key::kEsc)};
      queued = Give(esc) || queued;
    }
    return queued;
  }
  std::optional<Presentation> Show(const ShownFrame& frame) override {
    picture_width_ = frame.picture.width;
    picture_height_ = frame.picture.height;
    return PresentationFor(kOutputWidth, kOutputHeight, frame.picture.width,
                           frame.picture.height);
  }
  bool Sleep(std::optional<Moment> length) override {
    const bool planned = next_ < plan_.size();
    if (!planned && real >= end_) throw Closed{};
    const Moment next = planned ? plan_[next_].at : end_;
    const Moment until = length ? std::min(real + *length, next) : next;
    real = std::max(real, until);
    return TakeEvents();
  }
  void Asking(bool) override {}
  std::string_view Screenshot() override {
    screenshots.push_back({"shot-" + std::to_string(screenshots.size() + 1) + ".png",
                           *loop.Shown()});
    return screenshots.back().name;
  }

 private:
  bool Give(const Planned& planned) {
    if (handed) handed(planned);
    const auto presentation =
        PresentationFor(kOutputWidth, kOutputHeight, picture_width_, picture_height_);
    const auto at = [&] {
      const PixelRect& rect = presentation->picture;
      return std::pair{rect.x + (2 * planned.x + 1) * rect.width / (2 * picture_width_),
                       rect.y + (2 * planned.y + 1) * rect.height / (2 * picture_height_)};
    };
    switch (planned.kind) {
      case Planned::Kind::kKey:
        return loop.Keys() != nullptr && loop.Keys()->Press(planned.key);
      case Planned::Kind::kClick: {
        const auto [x, y] = at();
        const bool queued = loop.PointerDown({0, PointerPress::Device::kMouse, x, y, 1});
        return loop.PointerUp(0, PointerPress::Device::kMouse) || queued;
      }
      case Planned::Kind::kTap: {
        const auto [x, y] = at();
        loop.PointerDown({7, PointerPress::Device::kTouch, x, y, 1});
        return loop.PointerUp(7, PointerPress::Device::kTouch);
      }
      case Planned::Kind::kScreenshot:
        loop.Screenshot();
        return false;
    }
    return false;
  }
};

// What the user may press, and how often.
struct Choice {
  KeyPress key;
  int weight;
};
const std::vector<Choice>& Keys() {
  using keyboard::Key;
  using keyboard::PressOf;
  static const std::vector<Choice> keys = {
      {PressOf(Key::kEnter), 24},       {PressOf(Key::kUp), 8},
      {PressOf(Key::kDown), 8},         {PressOf(Key::kLeft), 8},
      {PressOf(Key::kRight), 8},        {keyboard::Typing('p'), 4},
      {keyboard::Typing('1'), 2},       {keyboard::Typing('2'), 3},
      {keyboard::Typing('y'), 2},       {keyboard::Typing('N'), 1},
      {PressOf(Key::kEsc), 1},          {keyboard::Typing('x'), 1},
      {PressOf(Key::kSpace), 1},        {PressOf(Key::kF5), 1},
      // Ctrl+A and Alt+R, which no script token names.
      {KeyPress{1, 0x1E}, 1},           {KeyPress{0, 0x13}, 1},
  };
  return keys;
}

// The plan of one run: into a game (mostly against the computer), then random inputs.
std::vector<Planned> PlanOf(std::mt19937_64& random, Moment start) {
  std::vector<Planned> plan;
  Moment at = start;
  const auto gap = [&random] {
    const int kind = static_cast<int>(random() % 100);
    if (kind < 10) return Moment{0};                                     // a burst
    if (kind < 30) return static_cast<Moment>(random() % (30 * kMs));    // quickly
    if (kind < 70) return static_cast<Moment>(random() % (400 * kMs));   // playing on
    return static_cast<Moment>(random() % (2500 * kMs));                 // thinking
  };
  const auto key = [&](KeyPress press) {
    at += gap();
    plan.push_back({at, Planned::Kind::kKey, press});
  };
  key(keyboard::Typing(random() % 5 == 0 ? '1' : '2'));
  key(keyboard::Typing(random() % 5 == 0 ? '2' : '1'));
  const std::vector<Choice>& keys = Keys();
  int total = 0;
  for (const Choice& choice : keys) total += choice.weight;
  const int count = 20 + static_cast<int>(random() % 130);
  for (int i = 0; i < count; ++i) {
    const int what = static_cast<int>(random() % 100);
    at += gap();
    if (what < 8) {
      // A board square, a legend or a choice of a prompt.
      const int column = 1 + static_cast<int>(random() % 10);
      const int row = 1 + static_cast<int>(random() % 10);
      const bool legend = random() % 6 == 0;
      const int x = legend ? 252 : 20 * column + 5;
      const int y = legend ? (random() % 2 == 0 ? 156 : 172) : 16 * row + 7;
      plan.push_back({at, what < 5 ? Planned::Kind::kClick : Planned::Kind::kTap, {}, x, y});
    } else if (what < 12) {
      plan.push_back({at, Planned::Kind::kScreenshot});
    } else if (what < 13) {
      // A key held down, or a hand on the keyboard: more keys at once than the queue holds.
      for (int key = 0; key < 20; ++key) plan.push_back({at, Planned::Kind::kKey, keyboard::Typing('x')});
    } else {
      int pick = static_cast<int>(random() % static_cast<std::uint64_t>(total));
      std::size_t chosen = 0;
      while (pick >= keys[chosen].weight) pick -= keys[chosen++].weight;
      plan.push_back({at, Planned::Kind::kKey, keys[chosen].key});
    }
  }
  return plan;
}

// The recording kept in memory.
class Memory final : public RecordingOutput {
 public:
  bool Append(std::string_view text) override {
    script += text;
    return true;
  }
  std::string script;
};

// The time of day in the first line of a script, as a moment.
std::optional<Moment> StartOf(const std::string& script) {
  const std::size_t at = script.find("--time ");
  if (at == std::string::npos || script.size() < at + 18) return std::nullopt;
  const std::string time = script.substr(at + 7, 11);
  const auto field = [&time](std::size_t from) { return std::stoll(time.substr(from, 2)); };
  return (((field(0) * 60 + field(3)) * 60 + field(6)) * 100 + field(9)) * kMomentsPerHundredth;
}

// Where the inputs of all runs fell, and what the program took.
struct Counts {
  int runs = 0;
  int inputs = 0;
  int during_search = 0;
  int esc_during_search = 0;
  int during_pause = 0;
  int screenshots = 0;
  int keys_taken = 0;
  int dropped = 0;  // by a full key queue, and not recorded
};

// Plays one planned run live with a recording, replays it, and says what differed.
std::string RecordAndReplay(std::uint64_t seed, Counts& counts) {
  std::mt19937_64 random(seed);
  // Any time of day; now and then just before midnight, which the clock passes.
  const Moment start = random() % 4 == 0
                           ? kMomentsPerDay - static_cast<Moment>(random() % (20 * kMomentsPerSecond))
                           : static_cast<Moment>(random() % kMomentsPerDay);
  PlannedFrontEnd front(PlanOf(random, start), start);
  Memory memory;
  // The program's busy time at each look at the keyboard: on a fast machine mostly
  // little, now and then more than the millisecond the recorded clock gives a look (the
  // computer's search runs ahead of the real clock); on a slow one always more (it runs
  // behind).
  const bool slow = random() % 3 == 0;
  Watched live(front.loop, [&front, &random, slow] {
    front.real += slow || random() % 4 == 0 ? static_cast<Moment>(random() % (3 * kMs))
                                            : static_cast<Moment>(random() % (kMs / 5));
  });
  front.impatient = [&] {
    const Display* display = live.display();
    return display != nullptr && display->IsGraphics() && random() % 2000 == 0 &&
           TextAt(*display, 9, 31, 9, 14) == "COMPUTING";
  };
  front.handed = [&](const Planned& planned) {
    ++counts.inputs;
    if (live.in_pause) ++counts.during_pause;
    const Display* display = live.display();
    if (display != nullptr && display->IsGraphics() &&
        TextAt(*display, 9, 31, 9, 14) == "COMPUTING") {
      ++counts.during_search;
      if (planned.kind == Planned::Kind::kKey && planned.key.code == 27) ++counts.esc_during_search;
    }
  };
  if (!front.loop.Record(memory, "game.txt", "vga")) return "the recording did not start";
  int live_status = 0;
  try {
    live_status = RunGame(live);
  } catch (const Closed&) {
    live_status = 0;
  }
  if (!front.loop.StopRecording().empty()) return "the recording failed";
  ++counts.runs;
  counts.screenshots += static_cast<int>(front.screenshots.size());
  counts.keys_taken += live.looks.empty() ? 0 : live.looks.back().taken;
  counts.dropped += live.dropped();

  const std::string& text = memory.script;
  // The script and every look, when asked for: the first difference is seldom enough.
  const bool dump = std::getenv("TAVERIN_RECORD_DUMP") != nullptr;
  std::ostringstream report;
  report << "the run of seed " << seed;
  if (dump) report << ", recorded as:\n" << text;
  report << "\n";
  const std::optional<Moment> replay_start = StartOf(text);
  if (!replay_start) return report.str() + "no --time in the first line";
  auto parsed = headless::ParseScript(text);
  if (const auto* error = std::get_if<headless::ScriptError>(&parsed)) {
    report << "the script is refused at " << error->line << ":" << error->column << ": "
           << error->message;
    return report.str();
  }
  const TempFolder folder("taverin-record-replay");
  headless::HeadlessHost headless(std::get<headless::Script>(std::move(parsed)), *replay_start,
                                  folder.fd());
  Watched replay(headless, {});
  const int replay_status = RunGame(replay);
  if (headless.FailedShot()) return report.str() + "a shot failed: " + headless.FailedShot()->reason;

  if (replay.dropped() != 0) {
    report << "the replay's queue dropped " << replay.dropped() << " presses the live run's took";
    return report.str();
  }
  if (replay_status != live_status) {
    report << "the replay ended with " << replay_status << ", the live run with " << live_status;
    return report.str();
  }
  // The clocks are compared by their time of day: the replay's starts on its day.
  const auto of_day = [](std::vector<Look> looks) {
    for (Look& look : looks) look.clock %= kMomentsPerDay;
    return looks;
  };
  const std::vector<Look> live_looks = of_day(live.looks);
  const std::vector<Look> replay_looks = of_day(replay.looks);
  const std::size_t common = std::min(live_looks.size(), replay_looks.size());
  if (dump) {
    for (std::size_t i = 0; i < std::max(live_looks.size(), replay_looks.size()); ++i) {
      const auto show = [&report](const std::vector<Look>& looks, std::size_t at) {
        if (at >= looks.size()) return;
        report << " " << looks[at].picture % 1000 << "/" << looks[at].seed << "/"
               << looks[at].taken << "/" << looks[at].clock / kMs % 100000;
      };
      report << i << ":";
      show(live_looks, i);
      report << "  |";
      show(replay_looks, i);
      report << "\n";
    }
  }
  for (std::size_t i = 0; i < common; ++i) {
    if (!(live_looks[i] == replay_looks[i])) {
      report << "look " << i << " of " << live_looks.size() << " differs: live seed "
             << live_looks[i].seed << " taken " << live_looks[i].taken << " clock "
             << live_looks[i].clock << ", replay seed " << replay_looks[i].seed << " taken "
             << replay_looks[i].taken << " clock " << replay_looks[i].clock
             << (live_looks[i].picture == replay_looks[i].picture ? "" : ", another picture");
      return report.str();
    }
  }
  if (live_looks.size() != replay_looks.size()) {
    report << "the live run made " << live_looks.size() << " looks, the replay "
           << replay_looks.size();
    return report.str();
  }
  for (const auto& taken : front.screenshots) {
    const TempFolder mine("taverin-record-screenshot");
    shot::WriteShot(taken.display, mine.fd(), taken.name);
    if (ReadFile(mine / taken.name) != ReadFile(folder / taken.name)) {
      return report.str() + "the screenshot " + taken.name + " is not its shot";
    }
  }
  return {};
}

// How many runs, and the seed of the first: a bounded number in the suite, more (or
// others) when asked for.
int RunCount() {
  const char* asked = std::getenv("TAVERIN_RECORD_RUNS");
  return asked != nullptr ? std::atoi(asked) : 400;
}
std::uint64_t FirstSeed() {
  const char* asked = std::getenv("TAVERIN_RECORD_SEED");
  return asked != nullptr ? std::strtoull(asked, nullptr, 0) : 0x7A5E'0000ULL;
}

TEST(RecordAndReplay, RandomRunsReplayToTheSamePicturesAtEveryLook) {
  Counts counts;
  const int runs = RunCount();
  for (int run = 0; run < runs; ++run) {
    const std::string fault = RecordAndReplay(FirstSeed() + static_cast<std::uint64_t>(run), counts);
    ASSERT_EQ(fault, "") << "(TAVERIN_RECORD_DUMP=1 shows the script and the looks)";
  }
  std::printf(
      "%d runs, %d inputs (%d during the computer's search, %d of them Esc; %d during "
      "pauses), %d keys taken, %d presses dropped by a full queue, %d screenshots\n",
      counts.runs, counts.inputs, counts.during_search, counts.esc_during_search,
      counts.during_pause, counts.keys_taken, counts.dropped, counts.screenshots);
  // The runs reach where the rules differ most from plain real time.
  EXPECT_GT(counts.during_search, runs / 2);
  EXPECT_GT(counts.esc_during_search, runs / 40);
  EXPECT_GT(counts.during_pause, runs / 2);
  EXPECT_GT(counts.dropped, runs / 4);
}

}  // namespace
}  // namespace taverin::host
