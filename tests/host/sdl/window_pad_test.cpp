// The window played with a gamepad alone: SDL's virtual pad, attached by the test through
// the same SDL as the window's module, plays a whole game against the computer from the
// display prompt to the replay prompt, another game, and an Esc by holding back; a pad
// plugged in and pulled out in the middle of a game changes nothing else, and once it
// is gone the window sleeps as it did before it came. Every picture the program showed
// is the one the headless host shows for the same keys.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <sys/syscall.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include "game/startup.h"
#include "host/common/pad_meaning.h"
#include "host/common/pointer_input.h"
#include "host/headless/headless_host.h"
#include "host/headless/script.h"
#include "screen/screen.h"
#include "support/board_reading.h"
#include "support/files.h"
#include "support/game_rig.h"
#include "support/key_press_text.h"
#include "support/screen_text.h"
#include "support/test_display.h"
#include "support/virtual_pad.h"
#include "window_module.h"

// Xlib's name of its key event, which the host interface's key press is named too.
#undef KeyPress

namespace taverin::testing {
namespace {

using namespace std::chrono_literals;
using host::KeyPress;
using host::Moment;
namespace fs = std::filesystem;

constexpr Moment kNoon = 12 * 3600 * host::kMomentsPerSecond;

// The host the test's program runs on, over the window's host or the headless one. Its
// clock moves a second at each look of the program's at it, and only then, so that the
// computer, which seeds its random source from the clock at each square it tries, plays
// the same moves on either host for the same keys, whenever the pad pressed them. It
// keeps the screen the program showed at its last look at an empty keyboard after each
// number of keys, and the keys.
class StillClock final : public host::Host, public host::KeySink {
 public:
  explicit StillClock(host::Host& inner) : inner_(inner) {}

  void Attach(const host::Display& display, host::KeySink& keys) override {
    display_ = &display;
    keys_ = &keys;
    inner_.Attach(display, *this);
  }
  Moment Now() override {
    now_ += host::kMomentsPerSecond;
    return now_;
  }
  void Deliver() override { inner_.Deliver(); }
  // A wait for a key is a look at an empty keyboard; a pause (a message's) is not.
  bool Wait(std::optional<Moment> until) override {
    if (!until) {
      Keep();
      return inner_.Wait(std::nullopt);
    }
    return inner_.Wait(inner_.Now() + std::max<Moment>(*until - now_, 0));
  }
  void AfterPoll(bool idle) override {
    if (idle) Keep();
    inner_.AfterPoll(idle);
  }
  void AskAgain() override { inner_.AskAgain(); }

  bool Press(KeyPress key) override {
    const bool queued = keys_->Press(key);
    if (queued) {
      std::lock_guard lock(mutex_);
      keys.push_back(key);
      idle_ = false;
    }
    return queued;
  }
  bool PressPointer(const host::PointerPress& press) override { return keys_->PressPointer(press); }

  // Waits until the program looked at an empty keyboard after `count` keys, and gives
  // the screen it showed then; none when that did not come within `limit`.
  std::optional<host::Display> ScreenAfter(std::size_t count,
                                           std::chrono::milliseconds limit = 5s) {
    std::unique_lock lock(mutex_);
    if (!looked_.wait_for(lock, limit, [&] { return screens.count(count) != 0 &&
                                                     keys.size() == count && idle_; })) {
      return std::nullopt;
    }
    return screens.at(count);
  }
  std::size_t Count() {
    std::lock_guard lock(mutex_);
    return keys.size();
  }

  std::vector<KeyPress> keys;
  std::map<std::size_t, host::Display> screens;

 private:
  void Keep() {
    {
      std::lock_guard lock(mutex_);
      screens.insert_or_assign(keys.size(), *display_);
      idle_ = true;
    }
    looked_.notify_all();
  }

  host::Host& inner_;
  Moment now_ = kNoon;
  const host::Display* display_ = nullptr;
  host::KeySink* keys_ = nullptr;
  std::mutex mutex_;
  std::condition_variable looked_;
  bool idle_ = false;
};

int PlayOn(host::Host& host) {
  return screen::RunProgram(host, screen::Adapter::kVga, [](screen::Screen& s) { game::StartUp(s); });
}

// The headless host on a script of `keys`, each well after the one before (past any
// message's pause), on the still clock: its screens, by the number of keys.
std::map<std::size_t, host::Display> HeadlessScreens(const std::vector<KeyPress>& keys) {
  std::string script = "gap:3000\n";
  for (const KeyPress key : keys) {
    // Every key a pad presses is one a script names.
    if (key.code == 13) script += "Enter\n";
    else if (key.code == 27) script += "Esc\n";
    else if (key.code == 0 && key.scan == 72) script += "Up\n";
    else if (key.code == 0 && key.scan == 80) script += "Down\n";
    else if (key.code == 0 && key.scan == 75) script += "Left\n";
    else if (key.code == 0 && key.scan == 77) script += "Right\n";
    else script += std::string(1, static_cast<char>(key.code)) + "\n";
  }
  auto parsed = host::headless::ParseScript(script);
  EXPECT_TRUE(std::holds_alternative<host::headless::Script>(parsed));
  if (!std::holds_alternative<host::headless::Script>(parsed)) return {};
  host::headless::HeadlessHost headless(std::get<host::headless::Script>(std::move(parsed)), kNoon);
  StillClock still(headless);
  PlayOn(still);
  return still.screens;
}

// Every screen the window showed is the headless host's for the same keys.
void ExpectTheHeadlessScreens(StillClock& window) {
  const std::map<std::size_t, host::Display> headless = HeadlessScreens(window.keys);
  for (const auto& [count, shown] : window.screens) {
    SCOPED_TRACE("after " + std::to_string(count) + " keys");
    const auto expected = headless.find(count);
    ASSERT_NE(expected, headless.end());
    const host::Display& other = expected->second;
    ASSERT_EQ(shown.Mode(), other.Mode());
    if (shown.IsGraphics()) {
      EXPECT_TRUE(shown.Pixels() == other.Pixels()) << RowText(shown, 25);
    } else {
      for (int row = 1; row <= host::kTextRows; ++row) {
        EXPECT_EQ(CharRow(shown, row), CharRow(other, row)) << "row " << row;
      }
    }
  }
}

// Long enough for the window to read a change of the pad: a few of its reads.
constexpr auto kRead = 80ms;

class WindowPad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(window_.fault(), "");
    // The test's pad is SDL's, in this process: SDL's joysticks are started for it, and
    // the window reads the pads of an SDL that has them started.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  }
  void TearDown() override {
    if (HasFailure()) work_.Keep();
  }

  // Notes the first fault and ends the run: the window is closed.
  void Fail(std::string& fault, const std::string& what) {
    if (fault.empty()) fault = what;
    if (shown_ != 0) window_.session().Close(shown_);
  }

  // Focuses the window, for SDL hands a pad's presses only to a program with the focus.
  bool FocusTheWindow() {
    const auto shown = window_.session().FindTaverin(10s);
    if (!shown) return false;
    shown_ = *shown;
    window_.session().Focus(*shown);
    window_.session().Sync();
    std::this_thread::sleep_for(kRead);
    return true;
  }

  // Presses and lets go `button`; true when the program took `keys` more keys by then
  // and looked at an empty keyboard after them.
  bool Tap(SDL_GameControllerButton button, std::size_t keys = 1) {
    const std::size_t count = still_->Count();
    pad_.Set(button, true);
    std::this_thread::sleep_for(kRead);
    pad_.Set(button, false);
    // SDL's virtual pad has no events of its own, only states, which the window reads:
    // a press let go and pressed again before the next read would be no press.
    std::this_thread::sleep_for(kRead);
    if (keys == 0) return still_->Count() == count;
    return still_->ScreenAfter(count + keys).has_value();
  }

  TempDir work_{"taverin-window-pad"};
  WindowModule window_{work_.path()};
  VirtualPad pad_;
  std::optional<StillClock> still_;
  Window shown_ = 0;  // the window, once focused
};

// The square the walk of the cursor goes to next: the legal square for Blue nearest
// the cursor box; none when Blue has none.
std::optional<std::pair<int, int>> NearestMove(const Position& position, int column, int row) {
  std::optional<std::pair<int, int>> best;
  int best_steps = 1000;
  for (int r = 1; r <= 10; ++r) {
    for (int c = 1; c <= 10; ++c) {
      if (!game::testing::ReferenceMove(position, c, r, 'B')) continue;
      const int steps = std::abs(c - column) + std::abs(r - row);
      if (steps < best_steps) {
        best = std::pair{c, r};
        best_steps = steps;
      }
    }
  }
  return best;
}

TEST_F(WindowPad, PlaysAWholeGameFromThePadAloneAndEndsByAHeldBack) {
  ASSERT_TRUE(pad_.Attach()) << SDL_GetError();
  std::string fault;
  std::string title_asked;
  std::thread player([&] {
    const auto fail = [&](const std::string& what) { Fail(fault, what); };
    if (!FocusTheWindow()) return fail("the window was not mapped");
    if (!still_->ScreenAfter(0, 10s)) return fail("no display prompt");
    std::this_thread::sleep_for(2s);
    // VGA, one player: the board, Blue to move.
    if (!Tap(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)) return fail("2 at the display prompt");
    if (!Tap(SDL_CONTROLLER_BUTTON_LEFTSHOULDER)) return fail("1 at the player prompt");
    int column = 5;
    int row = 5;
    bool held_once = false;
    bool stick_once = false;
    std::optional<Position> passed;
    for (int move = 0; move < 200; ++move) {
      const std::optional<host::Display> shown = still_->ScreenAfter(still_->Count());
      if (!shown) return fail("the game did not come back to the keyboard");
      if (RowText(*shown, 25).starts_with("ANOTHER GAME [Y/N]")) break;
      const Position position = ReadPosition(*shown);
      const auto target = NearestMove(position, column, row);
      if (!target) {
        // Blue passes; a board where neither side can move would never end.
        if (passed && *passed == position) return fail("neither side can move");
        passed = position;
        if (!Tap(SDL_CONTROLLER_BUTTON_X)) return fail("P");
        continue;
      }
      // A walk of three steps or more in a row is made by holding the D-pad: the first
      // step at once, the next after the repeat delay, then at the repeat's rate.
      const int across = target->first - column;
      if (std::abs(across) >= 3 && !held_once) {
        held_once = true;
        const auto button = across > 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT;
        const std::size_t count = still_->Count();
        pad_.Set(button, true);
        const auto repeats = host::kPadRepeatAfter / host::kMomentsPerMillisecond +
                             host::kPadRepeatEvery / host::kMomentsPerMillisecond / 2;
        std::this_thread::sleep_for(std::chrono::milliseconds(repeats));
        pad_.Set(button, false);
        std::this_thread::sleep_for(kRead);
        if (!still_->ScreenAfter(count + 2)) return fail("a held D-pad did not repeat once");
        std::this_thread::sleep_for(host::kPadRepeatEvery / host::kMomentsPerMillisecond * 1ms);
        if (still_->Count() != count + 2) return fail("the repeat went on after the D-pad was let go");
        column += across > 0 ? 2 : -2;
      }
      while (column != target->first) {
        const bool right = target->first > column;
        if (!Tap(right ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT)) {
          return fail("a step across");
        }
        column += right ? 1 : -1;
      }
      while (row != target->second) {
        const bool down = target->second > row;
        if (!stick_once) {
          // The left stick walks as the D-pad does.
          stick_once = true;
          const std::size_t count = still_->Count();
          pad_.Stick(0.1F, down ? 0.9F : -0.9F);
          std::this_thread::sleep_for(kRead);
          pad_.Stick(0, 0);
          std::this_thread::sleep_for(kRead);
          if (!still_->ScreenAfter(count + 1)) return fail("the stick");
        } else if (!Tap(down ? SDL_CONTROLLER_BUTTON_DPAD_DOWN : SDL_CONTROLLER_BUTTON_DPAD_UP)) {
          return fail("a step up or down");
        }
        row += down ? 1 : -1;
      }
      if (!Tap(SDL_CONTROLLER_BUTTON_A)) return fail("Enter");
    }
    const std::optional<host::Display> end = still_->ScreenAfter(still_->Count());
    if (!end || !RowText(*end, 25).starts_with("ANOTHER GAME [Y/N]")) {
      return fail("the game did not reach the replay prompt");
    }
    // Another game, one player again.
    if (!Tap(SDL_CONTROLLER_BUTTON_Y)) return fail("Y at the replay prompt");
    if (!Tap(SDL_CONTROLLER_BUTTON_LEFTSHOULDER)) return fail("1 at the player prompt");
    // A tap of back only asks, and the title says so.
    if (!Tap(SDL_CONTROLLER_BUTTON_BACK, 0)) return fail("a tap of back pressed a key");
    title_asked = window_.session().Title(shown_);
    // Held, it presses Esc, which ends the program.
    pad_.Set(SDL_CONTROLLER_BUTTON_BACK, true);
    std::this_thread::sleep_for(host::kHoldFor / host::kMomentsPerMillisecond * 1ms + 4 * kRead);
  });
  const host::Runner program = [&](host::Host& host) {
    still_.emplace(host);
    return PlayOn(*still_);
  };
  const host::sdl::WindowOutcome outcome = window_.Run(program);
  player.join();
  ASSERT_EQ(fault, "");
  ASSERT_TRUE(std::holds_alternative<int>(outcome));
  EXPECT_EQ(std::get<int>(outcome), 0);
  EXPECT_EQ(title_asked,
            "TAVERIN - \"Q\"uit: press it again, or hold it, to end the game");
  ASSERT_FALSE(still_->keys.empty());
  EXPECT_EQ(Show(still_->keys.back()), Show(*host::headless::KeyOfToken("Esc")));
  ExpectTheHeadlessScreens(*still_);
}

TEST_F(WindowPad, APadPluggedInAndPulledOutMidGameChangesNothingElse) {
  const pid_t game_thread = static_cast<pid_t>(syscall(SYS_gettid));
  std::string fault;
  long sleeps_before = -1;
  long sleeps_with_pad = -1;
  long sleeps_after = -1;
  std::thread player([&] {
    const auto fail = [&](const std::string& what) { Fail(fault, what); };
    if (!FocusTheWindow()) return fail("the window was not mapped");
    XSession& session = window_.session();
    session.StartPlay();  // VGA, two players, from the keyboard
    if (!still_->ScreenAfter(2)) return fail("no board");
    session.Tap("Right");
    if (!still_->ScreenAfter(3)) return fail("the keyboard's Right");
    std::this_thread::sleep_for(1s);
    long before = SleepsOfThread(game_thread);
    std::this_thread::sleep_for(2s);
    sleeps_before = SleepsOfThread(game_thread) - before;
    // Plugged in. SDL's virtual pad wakes nobody (a real one is told by the watch of the
    // input devices): a move of the pointer wakes the window, which finds it.
    if (!pad_.Attach()) return fail(SDL_GetError());
    session.MovePointer(shown_, 10, 10);
    std::this_thread::sleep_for(4 * kRead);
    if (!Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) return fail("the pad's Down");
    before = SleepsOfThread(game_thread);
    std::this_thread::sleep_for(1s);
    sleeps_with_pad = SleepsOfThread(game_thread) - before;
    // Pulled out while its Right is held: nothing more of it.
    pad_.Set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    if (!still_->ScreenAfter(5)) return fail("the pad's Right");
    pad_.Detach();
    std::this_thread::sleep_for(host::kPadRepeatAfter / host::kMomentsPerMillisecond * 2ms);
    if (still_->Count() != 5) return fail("a pad pulled out went on pressing");
    session.Tap("Down");
    if (!still_->ScreenAfter(6)) return fail("the keyboard's Down");
    std::this_thread::sleep_for(1s);
    before = SleepsOfThread(game_thread);
    std::this_thread::sleep_for(2s);
    sleeps_after = SleepsOfThread(game_thread) - before;
    session.Tap("Escape");
  });
  const host::Runner program = [&](host::Host& host) {
    still_.emplace(host);
    return PlayOn(*still_);
  };
  const host::sdl::WindowOutcome outcome = window_.Run(program);
  player.join();
  ASSERT_EQ(fault, "");
  ASSERT_TRUE(std::holds_alternative<int>(outcome));
  EXPECT_EQ(std::get<int>(outcome), 0);
  // Without a pad the window sleeps until an event comes; with one it reads it at its
  // rate, about 60 times a second.
  EXPECT_LE(sleeps_before, 2);
  EXPECT_GE(sleeps_with_pad, 20);
  EXPECT_LE(sleeps_with_pad, 100);
  EXPECT_LE(sleeps_after, 2);
  std::string keys;
  for (const KeyPress key : still_->keys) keys += Show(key);
  std::string expected;
  for (const char* token : {"2", "2", "Right", "Down", "Right", "Down", "Esc"}) {
    expected += Show(*host::headless::KeyOfToken(token));
  }
  EXPECT_EQ(keys, expected);
  ExpectTheHeadlessScreens(*still_);
}

// Every press, in order.
class NotedKeys : public host::KeySink {
 public:
  bool Press(KeyPress key) override {
    std::lock_guard lock(mutex);
    presses.push_back(key);
    return true;
  }
  bool PressPointer(const host::PointerPress&) override { return false; }
  std::size_t Count() {
    std::lock_guard lock(mutex);
    return presses.size();
  }
  std::mutex mutex;
  std::vector<KeyPress> presses;
};

// On Wayland the window sleeps in SDL's wait, which would look at a pad every
// millisecond; there the window reads it at its own rate too, and its presses come.
TEST(WindowPadOnWayland, ItsPressesComeAndWithoutAPadTheWindowSleepsUntilAnEvent) {
  const std::string weston = TAVERIN_WESTON;
  if (weston.empty()) GTEST_SKIP() << "weston is missing: install the packages of scripts/packages-test.txt";
  // What SDL's Wayland driver, libdecor and Mesa's GL driver keep to the end lies outside
  // the program (see the Wayland window's tests), and this run is in the test's process.
  if (std::getenv("ASAN_OPTIONS") != nullptr) GTEST_SKIP() << "not in the sanitizer build";
  TempDir work_dir("taverin-window-pad-wayland");
  const fs::path work = work_dir.path();
  XSession session(work, WindowManager::kNone);
  ASSERT_EQ(session.fault(), "");
  const fs::path runtime = work / "runtime";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  Child compositor;
  ASSERT_TRUE(compositor.Start({weston, "--backend=x11-backend.so", "--use-pixman",
                                "--shell=kiosk-shell.so", "--socket=taverin-pad-test",
                                "--width=1280", "--height=1024", "--idle-time=0"},
                               {"DISPLAY=" + session.display_name(),
                                "XDG_RUNTIME_DIR=" + runtime.string()},
                               work / "weston.log"));
  const auto output = session.FindWindow("Weston Compositor - screen0", 10s);
  ASSERT_TRUE(output) << ReadFile(work / "weston.log");
  for (int i = 0; i < 500 && !fs::exists(runtime / "taverin-pad-test"); ++i) {
    std::this_thread::sleep_for(10ms);
  }
  session.Focus(*output);
  session.Sync();
  unsetenv("DISPLAY");
  setenv("WAYLAND_DISPLAY", "taverin-pad-test", 1);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  void* module = dlopen(TAVERIN_WINDOW_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  const auto entry =
      reinterpret_cast<host::sdl::WindowEntry>(dlsym(module, host::sdl::kWindowEntryName));
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  VirtualPad pad;
  ASSERT_TRUE(pad.Attach()) << SDL_GetError();

  NotedKeys noted;
  host::Display display = DisplayInMode(13);
  std::atomic<bool> done = false;
  const pid_t game_thread = static_cast<pid_t>(syscall(SYS_gettid));
  long idle_sleeps = -1;
  long woken = -1;
  std::thread player([&] {
    std::this_thread::sleep_for(1s);  // the window shown and focused by weston
    for (const auto button : {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_A,
                              SDL_CONTROLLER_BUTTON_DPAD_UP}) {
      pad.Set(button, true);
      std::this_thread::sleep_for(kRead);
      pad.Set(button, false);
      std::this_thread::sleep_for(kRead);
    }
    // Pulled out, the pad is read no more and the window sleeps until an event. A pad
    // plugged in is told by the watch of the input devices, whose thread pushes an SDL
    // event into SDL's wait: such an event wakes it.
    pad.Detach();
    std::this_thread::sleep_for(500ms);
    const long before = SleepsOfThread(game_thread);
    std::this_thread::sleep_for(500ms);
    idle_sleeps = SleepsOfThread(game_thread) - before;
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    SDL_PushEvent(&event);
    std::this_thread::sleep_for(200ms);
    woken = SleepsOfThread(game_thread) - before - idle_sleeps;
    done = true;
  });
  const host::Runner program = [&](host::Host& host) {
    host.Attach(display, noted);
    const host::Moment end = host.Now() + 10 * host::kMomentsPerSecond;
    while (noted.Count() < 3 && host.Now() < end) host.Wait(host.Now() + host::kMomentsPerSecond / 10);
    host.Wait(host.Now() + 2 * host::kMomentsPerSecond);
    while (!done) std::this_thread::sleep_for(10ms);
    return 0;
  };
  host::sdl::WindowOutcome outcome;
  entry(&program, nullptr, &outcome);
  player.join();
  ASSERT_TRUE(std::holds_alternative<int>(outcome))
      << std::get<host::sdl::WindowError>(outcome).reason;
  std::string keys;
  for (const KeyPress key : noted.presses) keys += Show(key);
  std::string expected;
  for (const char* token : {"2", "Enter", "Up"}) expected += Show(*host::headless::KeyOfToken(token));
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(idle_sleeps, 0);
  EXPECT_GE(woken, 1);
  setenv("DISPLAY", session.display_name().c_str(), 1);
}

}  // namespace
}  // namespace taverin::testing
