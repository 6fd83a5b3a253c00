// The recording of a live run: the script's lines (tokens of keys, waits, shots, the
// first line's command), a file cut at its last whole line, and the rules of the
// recorded clock as small programs on the real layer meet them: a key in a wait, one
// that comes while the program is busy before a pause, one during the pause, the
// computer's search and a pause after it, and Esc in the search.
#include <fcntl.h>
#include <sys/resource.h>
#include <csignal>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/common/live_loop.h"
#include "host/common/recorded_clock.h"
#include "host/common/recorder.h"
#include "host/common/recording_file.h"
#include "host/keyboard.h"
#include "screen/screen.h"
#include "support/files.h"
#include "support/test_clock.h"

namespace taverin::host {
namespace {

using keyboard::Key;
using keyboard::PressOf;
using keyboard::Typing;

constexpr Moment kMs = kMomentsPerMillisecond;
// 09:30:00.00, a whole hundredth, and a real moment a little after it.
constexpr Moment kStart = 9 * 3600 * kMomentsPerSecond + 30 * 60 * kMomentsPerSecond;

class Memory final : public RecordingOutput {
 public:
  bool Append(std::string_view text) override {
    text_ += text;
    return true;
  }
  // The script without its first line and the gap after it.
  std::string Events() const { return text_.substr(text_.find("\ngap:1\n") + 7); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

TEST(Recorder, TokensOfKeysAsTheProgramReadsThem) {
  EXPECT_EQ(TokenOfKey(Typing('a')), "a");
  EXPECT_EQ(TokenOfKey(Typing('?')), "?");
  EXPECT_EQ(TokenOfKey(Typing('#')), "Hash");
  EXPECT_EQ(TokenOfKey(PressOf(Key::kSpace)), "Space");
  EXPECT_EQ(TokenOfKey(PressOf(Key::kEnter)), "Enter");
  EXPECT_EQ(TokenOfKey(PressOf(Key::kF11)), "F11");
  // The program reads an ordinary key's character only: any scan code, any layout.
  EXPECT_EQ(TokenOfKey(KeyPress{'z', 0x15}), "z");
  EXPECT_EQ(TokenOfKey(KeyPress{13, 0x32}), "Enter");  // Ctrl+M
  // And an extended key's scan code only, whatever marks it so.
  EXPECT_EQ(TokenOfKey(KeyPress{0xE0, 72}), "Up");
  // No token for Ctrl+A, Alt+R or Shift+F1.
  EXPECT_EQ(TokenOfKey(KeyPress{1, 0x1E}), "");
  EXPECT_EQ(TokenOfKey(KeyPress{0, 0x13}), "");
  EXPECT_EQ(TokenOfKey(keyboard::FunctionKey(1, keyboard::Modifier::kShift)), "");
}

TEST(Recorder, ShellWordsReadBackAsWritten) {
  EXPECT_EQ(ShellWord("game.txt"), "game.txt");
  EXPECT_EQ(ShellWord("/tmp/a-b_c/1,2:3@4%5+6=7"), "/tmp/a-b_c/1,2:3@4%5+6=7");
  EXPECT_EQ(ShellWord("my game.txt"), "'my game.txt'");
  EXPECT_EQ(ShellWord("it's"), "'it'\\''s'");
  EXPECT_EQ(ShellWord("$HOME`x`"), "'$HOME`x`'");
  EXPECT_EQ(ShellWord(""), "''");
  EXPECT_EQ(ShellWord("a\nb'\\"), "$'a\\x0ab\\'\\\\'");
  EXPECT_EQ(ShellWord("\xc3\xa9t\xc3\xa9.txt"), "'\xc3\xa9t\xc3\xa9.txt'");
}

TEST(Recorder, WritesTheReplayCommandAndEveryEventAtItsMillisecond) {
  Memory memory;
  // 23:59:59.99, and the events past midnight.
  const Moment start = 8'639'999 * kMomentsPerHundredth;
  ScriptRecorder script(memory, ShellWord("my game.txt"), start, "ega");
  script.Key(start + 500 * kMs, Typing('1'));
  script.Key(start + 501 * kMs, PressOf(Key::kRight));
  script.Key(start + 501 * kMs, Typing('#'));  // at the same moment
  script.Shot(start + 501 * kMs, "a.png");
  script.Shot(start + 900 * kMs, "b.png");
  script.Key(start + 900 * kMs, KeyPress{1, 0x1E});
  script.Key(start + 7'200'950 * kMs, PressOf(Key::kEsc));  // two hours later
  script.End(start + 7'200'951 * kMs);
  EXPECT_EQ(memory.Text(),
            "# taverin --headless 'my game.txt' --time 23:59:59.99 --adapter ega\n"
            "gap:1\n"
            "wait:499 1\n"
            "Right\n"
            "gap:0 Hash gap:1\n"
            "gap:0 shot:a.png gap:1\n"
            "wait:398 shot:b.png\n"
            "F12  # a press of character 1, scan code 30, which no token names\n"
            "wait:3600000 wait:3600000 wait:49 Esc\n"
            "wait:0 # the end of the run\n");
  EXPECT_EQ(script.Stopped(), "");
}

TEST(Recorder, AWaitOfManyHoursTakesLinesOfItsOwnAndAShotNoTokenCouldNameIsLeftOut) {
  Memory memory;
  ScriptRecorder script(memory, "r.txt", kStart, "vga");
  script.Shot(kStart + 5 * kMs, "a b.png");
  script.Shot(kStart + 5 * kMs, "../a.png");
  script.Shot(kStart + 5 * kMs, "a.txt");
  script.Key(kStart + (9 * 3'600'000 + 7) * kMs, Typing('x'));
  std::string hours;
  for (int hour = 0; hour < 8; ++hour) hours += "wait:3600000 ";
  hours.back() = '\n';
  EXPECT_EQ(memory.Events(), hours + "wait:3600000 wait:6 x\n");
}

// Where the real clock is the test's, and the inputs come at moments of the test's.
class Front final : public LiveFrontEnd {
 public:
  Moment real = kStart + 3 * kMs + kMs / 3;
  testing::TestClock clock{real};
  LiveLoop loop{*this, &clock};
  struct Planned {
    Moment at;
    KeyPress key;
    // A pad's button going down or up in place of the key.
    std::optional<PadButton> button{};
    bool down = true;
  };
  std::vector<Planned> plan;
  std::vector<std::optional<Moment>> sleeps;
  int screenshots = 0;

  bool TakeEvents() override {
    bool queued = false;
    while (next_ < plan.size() && plan[next_].at <= real) {
      const Planned& input = plan[next_++];
      queued = (input.button ? loop.Pad(1, *input.button, input.down)
                             : loop.Keys()->Press(input.key)) ||
               queued;
    }
    return queued;
  }
  std::optional<Presentation> Show(const ShownFrame&) override { return std::nullopt; }
  bool Sleep(std::optional<Moment> length) override {
    sleeps.push_back(length);
    if (next_ == plan.size() && !length) throw ProgramEnd{9};
    const Moment next = next_ < plan.size() ? plan[next_].at : real + *length;
    real = std::max(real, length ? std::min(next, real + *length) : next);
    return TakeEvents();
  }
  void Asking(bool) override {}
  std::string_view Screenshot() override {
    name_ = "s" + std::to_string(++screenshots) + ".png";
    return name_;
  }

 private:
  std::size_t next_ = 0;
  std::string name_;
};

// Runs `program` on the layer over the front end's loop, recording.
std::string Recorded(Front& front, const std::function<void(screen::Screen&)>& program) {
  Memory memory;
  EXPECT_TRUE(front.loop.Record(memory, "r.txt", "vga"));
  screen::RunProgram(front.loop, screen::Adapter::kVga, program);
  front.loop.StopRecording();
  EXPECT_EQ(memory.Text().substr(0, memory.Text().find('\n')),
            "# taverin --headless r.txt --time 09:30:00.00 --adapter vga");
  return memory.Events();
}

TEST(RecordedClock, StartsAtTheHundredthAndRoundsArrivalsUpToTheMillisecond) {
  RecordedClock clock(kStart + 7 * kMs + 5);
  EXPECT_EQ(clock.Start(), kStart);
  EXPECT_EQ(clock.Now(), kStart);
  EXPECT_EQ(clock.Arrival(kStart + 1500 * kMs + 1), kStart + 1501 * kMs);
  // Never at or before what the program was given: at least a millisecond later.
  EXPECT_EQ(clock.Arrival(kStart - kMs), kStart + kMs);
  clock.MoveTo(kStart + kMomentsPerTick);  // a pause's end: no whole millisecond
  EXPECT_EQ(clock.Written(), kStart + 54 * kMs);
  EXPECT_EQ(clock.Soonest(), kStart + 55 * kMs);
  clock.Poll();
  EXPECT_EQ(clock.Now(), kStart + kMomentsPerTick + kMs);
  // An idle keyboard, 1 ms a look, up to the look that reaches the next input.
  clock.PollUpTo(kStart + 60 * kMs);
  EXPECT_EQ(clock.Now(), kStart + kMomentsPerTick + 6 * kMs);
  clock.MoveTo(kStart);  // never backwards
  EXPECT_EQ(clock.Now(), kStart + kMomentsPerTick + 6 * kMs);
}

TEST(RecordedClock, APadsPressesAreRecordedAsTheKeysTheyPress) {
  Front front;
  front.plan = {{kStart + 1000 * kMs, {}, PadButton::kSouth, true},
                {kStart + 1100 * kMs, {}, PadButton::kSouth, false},
                {kStart + 2000 * kMs, {}, PadButton::kBack, true},  // asks
                {kStart + 2100 * kMs, {}, PadButton::kBack, false},
                {kStart + 2500 * kMs, {}, PadButton::kBack, true}};  // answers: Esc
  const std::string script = Recorded(front, [&](screen::Screen& screen) {
    screen.WaitKey();
    screen.WaitKey();
    throw ProgramEnd{0};
  });
  // Enter as south went down, Esc at the second press of back, nothing of the first.
  EXPECT_EQ(script, "wait:999 Enter\nwait:1499 Esc\nwait:0 # the end of the run\n");
}

TEST(RecordedClock, AKeyInAWaitComesAtItsRealMillisecondAndAfterTheOneBefore) {
  Front front;
  front.plan = {{kStart + 1234 * kMs + 17, Typing('a')}, {kStart + 1234 * kMs + 90, Typing('b')}};
  Moment after_a = 0;
  const std::string script = Recorded(front, [&](screen::Screen& screen) {
    screen.WaitKey();
    after_a = front.loop.Now();
    screen.WaitKey();
    throw ProgramEnd{0};
  });
  EXPECT_EQ(after_a, kStart + 1235 * kMs);
  // 'b' came in the same real millisecond, and is given 1 ms after 'a'.
  EXPECT_EQ(script,
            "wait:1234 a\n"
            "b\n"
            "wait:0 # the end of the run\n");
}

TEST(RecordedClock, AKeyWaitingAsAPauseBeginsLeavesItAKeyDuringItEndsIt) {
  Front front;
  // 'b' is waiting when the pause begins, at the moment the program was given 'a'; 'c'
  // comes during the pause.
  front.plan = {{kStart + 100 * kMs, Typing('a')},
                {kStart + 100 * kMs, Typing('b')},
                {kStart + 400 * kMs + 5, Typing('c')},
                {kStart + 2000 * kMs, Typing('d')}};
  Moment paused = 0;
  Moment after_first = 0;
  Moment after_second = 0;
  Recorded(front, [&](screen::Screen& screen) {
    screen.WaitKey();
    paused = front.loop.Now();
    screen.Pause(1);
    after_first = front.loop.Now();
    screen.WaitKey();  // 'b'
    screen.WaitKey();  // 'c'
    screen.Pause(1);
    after_second = front.loop.Now();
    throw ProgramEnd{0};
  });
  EXPECT_EQ(paused, kStart + 100 * kMs);
  // 'c', at 400 ms rounded up to the millisecond, ended the first pause.
  EXPECT_EQ(after_first, kStart + 401 * kMs);
  // The second ran to its 18th tick: nothing came before 'd'.
  EXPECT_EQ(after_second, NthTickAfter(kStart + 401 * kMs, 18));
}

TEST(RecordedClock, RunsAheadInTheSearchAndThePauseAfterItWaitsForTheRealClock) {
  Front front;
  front.plan = {{kStart + 10 * kMs, Typing('a')}};
  Moment searched = 0;
  Recorded(front, [&](screen::Screen& screen) {
    screen.WaitKey();
    // 250 looks at the keyboard between other calls, in no real time at all.
    for (int attempt = 0; attempt < 250; ++attempt) {
      screen.PollKey();
      screen.ClockSeconds();
    }
    searched = front.loop.Now();
    screen.Pause(1);
    throw ProgramEnd{0};
  });
  EXPECT_EQ(searched, kStart + 260 * kMs);
  // The pause ends at its 18th tick on the recorded clock, which the real clock reaches
  // a quarter of a second after the pause's second of real time.
  EXPECT_EQ(front.real, NthTickAfter(searched, 18));
  Moment slept = 0;
  for (const auto& length : front.sleeps) slept += length.value_or(0);
  EXPECT_EQ(slept, NthTickAfter(searched, 18) - (kStart + 10 * kMs));
}

TEST(RecordedClock, EscInTheSearchIsTakenByTheLookItComesAt) {
  Front front;
  front.plan = {{kStart + 10 * kMs, Typing('a')}};
  int attempts = 0;
  const std::string script = Recorded(front, [&](screen::Screen& screen) {
    screen.WaitKey();
    for (; attempts < 250; ++attempts) {
      // The real clock passes 2 ms an attempt, Esc comes at the 40th.
      front.real += 2 * kMs;
      if (attempts == 40) front.plan.push_back({front.real, PressOf(Key::kEsc)});
      if (screen.PollKey() == "\x1b") break;
      screen.ClockSeconds();
    }
    throw ProgramEnd{0};
  });
  EXPECT_EQ(attempts, 40);
  // At the clock's millisecond when the 41st look began, 40 looks after 'a'; the end
  // of the run a millisecond after the clock once that look was over.
  EXPECT_EQ(script,
            "wait:9 a\n"
            "wait:39 Esc\n"
            "wait:1 # the end of the run\n");
}

// Fails from its `fails`th write on.
class Failing final : public RecordingOutput {
 public:
  explicit Failing(int fails) : fails_(fails) {}
  bool Append(std::string_view) override { return --fails_ > 0; }
  std::string_view Why() const override { return "No space left on device"; }

 private:
  int fails_;
};

class Told final : public LiveFrontEnd {
 public:
  Moment real = kStart;
  testing::TestClock clock{real};
  LiveLoop loop{*this, &clock};
  std::vector<std::string> stopped;
  bool TakeEvents() override { return false; }
  std::optional<Presentation> Show(const ShownFrame&) override { return std::nullopt; }
  bool Sleep(std::optional<Moment>) override {
    real += 100 * kMs;
    return loop.Keys()->Press(Typing('k'));
  }
  void Asking(bool) override {}
  void RecordingStopped(std::string_view reason) override { stopped.emplace_back(reason); }
};

TEST(RecordingToAFile, AWriteThatFailsIsToldOnceAndThePlayGoesOn) {
  Told front;
  Failing output(3);  // the first line, then one key
  ASSERT_TRUE(front.loop.Record(output, "r.txt", "vga"));
  int keys = 0;
  const int status = screen::RunProgram(front.loop, screen::Adapter::kVga, [&](screen::Screen& screen) {
    for (; keys < 5; ++keys) screen.WaitKey();
    throw ProgramEnd{4};
  });
  EXPECT_EQ(status, 4);
  EXPECT_EQ(keys, 5);
  EXPECT_EQ(front.stopped, (std::vector<std::string>{"No space left on device"}));
  // The end is not written, and not told again.
  EXPECT_EQ(front.loop.StopRecording(), "");
}

TEST(RecordingToAFile, ACutWriteLeavesTheLastWholeLineAndSaysWhy) {
  const testing::TempDir folder("taverin-recording");
  const std::string path = folder / "r.txt";
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  FileRecordingOutput file(fd);
  EXPECT_TRUE(file.Append("gap:1\n"));
  // A file-size limit just past the first line: the second is cut, and taken back.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 10;
  const sighandler_t was = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = file.Append("wait:123 Enter\n");
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, was);
  close(fd);
  EXPECT_FALSE(written);
  EXPECT_EQ(file.Why(), "File too large");
  EXPECT_EQ(testing::ReadFile(path), "gap:1\n");
}

}  // namespace
}  // namespace taverin::host
