// Tests of the headless host on the real screen layer: the virtual clock of PollKey,
// WaitKey and Pause, the full key queue, the end of the script and shots in a run.
#include "host/headless/headless_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "host/shot/shot.h"
#include "support/files.h"
#include "screen/screen.h"
#include "support/png_reader.h"
#include "support/screen_probe.h"

namespace taverin::host::headless {
namespace {

using screen::kMomentsPerMillisecond;
using screen::Moment;
using screen::NthTickAfter;
using screen::Screen;
using screen::testing::ScreenProbe;
using taverin::testing::ReadFile;
using taverin::testing::TempFolder;

constexpr Moment kMs = kMomentsPerMillisecond;
constexpr Moment kNoon = 12 * 3600 * screen::kMomentsPerSecond;

Script Parse(const std::string& text) {
  auto parsed = ParseScript(text);
  if (auto* error = std::get_if<ScriptError>(&parsed)) {
    ADD_FAILURE() << error->line << ":" << error->column << ": " << error->message;
    return {};
  }
  return std::get<Script>(std::move(parsed));
}

// Runs `program` on the layer over a headless host and returns the exit status.
int RunScript(const std::string& script, const std::function<void(Screen&, HeadlessHost&)>& program,
        Moment start = kNoon, screen::Adapter adapter = screen::Adapter::kVga) {
  HeadlessHost host(Parse(script), start);
  return screen::RunProgram(host, adapter, [&](Screen& screen) { program(screen, host); });
}

// The same with the shots written beneath `folder`.
int RunScriptIn(const TempFolder& folder, const std::string& script,
                const std::function<void(Screen&, HeadlessHost&)>& program) {
  HeadlessHost host(Parse(script), kNoon, folder.fd());
  return screen::RunProgram(host, screen::Adapter::kVga,
                            [&](Screen& screen) { program(screen, host); });
}

const std::string kUp = std::string{'\0', 'H'};

// --- PollKey ---

TEST(VirtualClock, PollKeyStepsOneMillisecondWithOrWithoutAKey) {
  std::vector<Moment> moments;
  std::vector<std::string> keys;
  const int status = RunScript("gap:0 a gap:5 Up wait:5000", [&](Screen& screen, HeadlessHost& host) {
    for (int i = 0; i < 7; ++i) {
      keys.push_back(screen.PollKey());
      moments.push_back(host.Now() - kNoon);
      screen.ClockSeconds();  // something between the looks: no idle skip
    }
    screen.Terminate();
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "", "", "", "", kUp, ""}));
  EXPECT_EQ(moments, (std::vector<Moment>{1 * kMs, 2 * kMs, 3 * kMs, 4 * kMs, 5 * kMs,
                                          6 * kMs, 7 * kMs}));
}

// Polls until `count` keys have come, noting the clock after each poll that found one.
std::vector<Moment> PollForKeys(Screen& screen, HeadlessHost& host, int count, bool step) {
  std::vector<Moment> found;
  while (static_cast<int>(found.size()) < count) {
    if (!screen.PollKey().empty()) found.push_back(host.Now());
    if (step) screen.ClockSeconds();
  }
  return found;
}

TEST(VirtualClock, SkippingIdlePollsGivesTheMomentsOfPollingOneMillisecondAtATime) {
  // After a pause the clock stands on a tick, between the milliseconds of the script.
  const std::string script = "wait:1500 a gap:3 b c gap:0 d gap:4000 e wait:1 f wait:9000";
  for (const Moment start : {kNoon, Moment{0}, 12'345 * screen::kMomentsPerHundredth}) {
    SCOPED_TRACE(::testing::Message() << "start at moment " << start);
    std::vector<Moment> stepped, skipped;
    std::vector<float> clock_stepped, clock_skipped;
    for (const bool step : {true, false}) {
      SCOPED_TRACE(step ? "polls one at a time" : "idle polls skipped");
      const int status = RunScript(script, [&](Screen& screen, HeadlessHost& host) {
        screen.Pause(1);
        EXPECT_NE((host.Now() - start) % kMs, 0);
        (step ? stepped : skipped) = PollForKeys(screen, host, 6, step);
        (step ? clock_stepped : clock_skipped).push_back(screen.ClockSeconds());
        screen.Terminate();
      }, start);
      EXPECT_EQ(status, 0);
    }
    EXPECT_EQ(stepped, skipped);
    EXPECT_EQ(clock_stepped, clock_skipped);
    ASSERT_EQ(stepped.size(), 6u);
    const Moment tick = NthTickAfter(start, 18);
    // The first poll at or after the press at 2000 ms finds it one step later.
    const Moment step_to_a = (start + 2000 * kMs - tick + kMs - 1) / kMs;
    EXPECT_EQ(stepped[0], tick + (step_to_a + 1) * kMs);
  }
}

TEST(VirtualClock, IdlePollingRunsToTheEndOfTheScript) {
  int polls = 0;
  const int status = RunScript("gap:3600000 wait:3600000", [&](Screen& screen, HeadlessHost&) {
    for (;;) {
      screen.PollKey();
      ++polls;
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_LT(polls, 10);
}

// --- WaitKey ---

TEST(VirtualClock, WaitKeyJumpsToTheNextPress) {
  std::vector<std::pair<std::string, Moment>> got;
  const int status = RunScript("gap:250 a Up wait:5000", [&](Screen& screen, HeadlessHost& host) {
    for (;;) {
      const std::string key = screen.WaitKey();
      got.emplace_back(key, host.Now() - kNoon);
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, Moment>>{{"a", 250 * kMs},
                                                              {std::string(1, '\0'), 500 * kMs}}));
}

TEST(VirtualClock, WaitKeyWithAKeyWaitingTakesItAndTheClockStays) {
  std::vector<Moment> moments;
  const int status = RunScript("gap:0 a b gap:100", [&](Screen& screen, HeadlessHost& host) {
    EXPECT_EQ(screen.WaitKey(), "a");
    moments.push_back(host.Now() - kNoon);
    EXPECT_EQ(screen.WaitKey(), "b");
    moments.push_back(host.Now() - kNoon);
    screen.WaitKey();
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(moments, (std::vector<Moment>{0, 0}));
}

// --- Pause ---

TEST(VirtualClock, PauseOfASecondEndsOnTheEighteenthTickExactly) {
  for (const Moment start : {kNoon, Moment{0}, 8'639'999 * screen::kMomentsPerHundredth}) {
    SCOPED_TRACE(::testing::Message() << "start at moment " << start);
    Moment ended = 0;
    const int status = RunScript("wait:5000", [&](Screen& screen, HeadlessHost& host) {
      screen.Pause(1);
      ended = host.Now();
      screen.PollKey();
      EXPECT_EQ(host.Now(), ended + kMs);
      screen.Terminate();
    }, start);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ended, NthTickAfter(start, 18));
    if (start == 0) {
      EXPECT_EQ(ended, 18 * screen::kMomentsPerTick);
    }
    if (start == kNoon) {
      EXPECT_NE((ended - start) % kMs, 0);
    }
  }
}

TEST(VirtualClock, APressDuringAPauseEndsItAtOnceAndStaysWaiting) {
  Moment ended = 0;
  const int status = RunScript("gap:300 a wait:5000", [&](Screen& screen, HeadlessHost& host) {
    screen.Pause(1);
    ended = host.Now() - kNoon;
    EXPECT_EQ(ScreenProbe::WaitingKeys(screen), 1);
    EXPECT_EQ(screen.PollKey(), "a");
    screen.Terminate();
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ended, 300 * kMs);
}

TEST(VirtualClock, APressAtTheVeryStartOfAPauseIsAlreadyWaitingAndDoesNotEndIt) {
  Moment ended = 0;
  const int status = RunScript("gap:0 a gap:5000", [&](Screen& screen, HeadlessHost& host) {
    screen.Pause(1);
    ended = host.Now();
    EXPECT_EQ(screen.PollKey(), "a");
    screen.Terminate();
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ended, NthTickAfter(kNoon, 18));
}

TEST(VirtualClock, APressDroppedByAFullQueueDoesNotEndAPause) {
  Moment ended = 0;
  std::string polled;
  const int status = RunScript("gap:0 a*15 gap:100 b wait:2000", [&](Screen& screen, HeadlessHost& host) {
    EXPECT_EQ(ScreenProbe::WaitingKeys(screen), 0);
    screen.Pause(1);
    ended = host.Now();
    EXPECT_EQ(ScreenProbe::WaitingKeys(screen), 15);
    for (int i = 0; i < 16; ++i) polled += screen.PollKey();
    screen.Terminate();
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ended, NthTickAfter(kNoon, 18));
  EXPECT_EQ(polled, std::string(15, 'a'));
}

TEST(VirtualClock, OnlyThePressesThatFindTheQueueFullAreDropped) {
  // b is pressed every millisecond from 1 to 2000 ms: those during the pause find the
  // queue full; from the end of the pause on, each poll takes a key and leaves room.
  std::string polled;
  Moment ended = 0;
  const int status = RunScript("gap:0 a*15 gap:1 b*2000 wait:100", [&](Screen& screen,
                                                                      HeadlessHost& host) {
    screen.Pause(1);
    ended = host.Now() - kNoon;
    for (;;) {
      const std::string key = screen.PollKey();
      if (key.empty()) break;
      polled += key;
    }
    screen.Terminate();
  });
  EXPECT_EQ(status, 0);
  const std::int64_t dropped = ended / kMs;  // the presses at 1 ms to the pause's end
  EXPECT_EQ(polled, std::string(15, 'a') + std::string(2000 - dropped, 'b'));
}

TEST(VirtualClock, APauseForAKeyOnlyWithTheQueueFullRunsToTheEnd) {
  // Every b finds the queue full; the shot after them is still written, then the run
  // ends with the pause still waiting.
  const TempFolder dir;
  bool returned = false;
  const int status = RunScriptIn(dir, "gap:0 a*15 gap:1 b*10000 b*10000 shot:late.png",
                               [&](Screen& screen, HeadlessHost&) {
                                 screen.SetScreenMode(13);
                                 screen.Pause(0);
                                 returned = true;
                               });
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(returned);
  EXPECT_TRUE(taverin::testing::FileExists(dir / "late.png"));
}

// --- Events written out of the order of their moments ---
// A shot's moment can lie after the presses written after it (a smaller gap follows
// it): those presses come at their own moments, not held back behind the shot.

TEST(EventOrder, PressesAfterALaterShotComeAtTheirOwnMomentsForEveryKeyboardOperation) {
  // The shot is due at 1000 ms, the a written after it at 10 ms, the b at 2020 ms.
  const std::string script_tail = ".txt gap:10 a wait:2000 b";
  struct Case {
    const char* name;
    std::function<void(Screen&)> take_a;  // returns once a was taken or is waiting
  };
  const Case cases[] = {
      {"WaitKey", [](Screen& screen) { EXPECT_EQ(screen.WaitKey(), "a"); }},
      {"Pause", [](Screen& screen) {
         screen.Pause(0);
         EXPECT_EQ(screen.PollKey(), "a");
       }},
      {"idle PollKey", [](Screen& screen) {
         while (screen.PollKey().empty()) {
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempFolder dir;
    Moment took_a = 0;
    Moment took_b = 0;
    const int status = RunScriptIn(dir, "gap:1000 shot:s" + script_tail,
                                 [&](Screen& screen, HeadlessHost& host) {
                                   screen.PrintLine("start");
                                   c.take_a(screen);
                                   took_a = host.Now() - kNoon;
                                   screen.PrintLine("took a");
                                   EXPECT_EQ(screen.WaitKey(), "b");
                                   took_b = host.Now() - kNoon;
                                   screen.Terminate();
                                 });
    EXPECT_EQ(status, 0);
    EXPECT_LE(took_a, 11 * kMs);
    EXPECT_GE(took_a, 10 * kMs);
    EXPECT_EQ(took_b, 2020 * kMs);
    EXPECT_EQ(ReadFile(dir / "s.txt"), "start\ntook a\n" + std::string(23, '\n'));
  }
}

// --- The end of the script ---

TEST(ScriptEnd, ARunEndsWhenTheScriptRunsOut) {
  std::vector<std::pair<std::string, Moment>> got;
  const int status = RunScript("a b", [&](Screen& screen, HeadlessHost& host) {
    for (;;) {
      std::string key = screen.WaitKey();
      got.emplace_back(key, host.Now() - kNoon);
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, Moment>>{{"a", 500 * kMs},
                                                              {"b", 1000 * kMs}}));
}

TEST(ScriptEnd, APressAtTheEndMomentIsNotRead) {
  std::string got;
  const int status = RunScript("a gap:0 b", [&](Screen& screen, HeadlessHost&) {
    for (;;) got += screen.WaitKey();
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(got, "");
}

TEST(ScriptEnd, AnEmptyScriptEnds500MillisecondsAfterTheStart) {
  Moment last = 0;
  const int status = RunScript("", [&](Screen& screen, HeadlessHost& host) {
    for (;;) {
      last = host.Now() - kNoon;
      screen.PollKey();
      screen.ClockSeconds();
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(last, 499 * kMs);
}

TEST(ScriptEnd, TheProgramEndingFirstLeavesTheRestOfTheScriptUndone) {
  const TempFolder dir;
  const int status = RunScriptIn(dir, "a shot:late.txt", [&](Screen& screen, HeadlessHost&) {
    screen.WaitKey();
    screen.Terminate();
  });
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(taverin::testing::FileExists(dir / "late.txt"));
}

TEST(ScriptEnd, AShotDueAtTheEndIsWrittenThoughAnEarlierOneIsNotDue) {
  // The end is the start itself (gap:0 after no key): b.txt is due there, a.txt at 500 ms.
  const TempFolder dir;
  const int status = RunScriptIn(dir, "shot:a.txt gap:0 shot:b.txt",
                               [&](Screen& screen, HeadlessHost&) {
                                 screen.PrintLine("start");
                                 screen.PollKey();
                                 ADD_FAILURE() << "the script did not end at its start";
                               });
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(taverin::testing::FileExists(dir / "a.txt"));
  EXPECT_EQ(ReadFile(dir / "b.txt"), "start\n" + std::string(24, '\n'));
}

TEST(ScriptEnd, AShotDueAfterTheEndIsNotWritten) {
  // a at 500 ms, the shot at 700 ms, the end at 600 ms.
  for (const bool polling : {false, true}) {
    SCOPED_TRACE(polling ? "PollKey" : "WaitKey");
    const TempFolder dir;
    const int status = RunScriptIn(dir, "a gap:200 shot:x.txt gap:100",
                                 [&](Screen& screen, HeadlessHost&) {
                                   for (;;) polling ? (void)screen.PollKey() : (void)screen.WaitKey();
                                 });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(taverin::testing::FileExists(dir / "x.txt"));
  }
}

// --- Shots in a run ---

TEST(RunShots, NothingHappensBeforeTheFirstKeyboardOperation) {
  const TempFolder dir;
  const int status = RunScriptIn(dir, "gap:0 shot:first.txt", [&](Screen& screen, HeadlessHost&) {
    screen.PrintLine("drawn before the first look at the keyboard");
    screen.PollKey();
    ADD_FAILURE() << "the script ended at its start";
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(dir / "first.txt"),
            "drawn before the first look at the keyboard\n" + std::string(24, '\n'));
}

TEST(RunShots, AShotShowsThePictureAsTheProgramLeftItBeforeTheOperation) {
  const TempFolder dir;
  const int status = RunScriptIn(dir, "shot:1.txt a wait:10 shot:2.txt",
                         [&](Screen& screen, HeadlessHost&) {
                           screen.PrintLine("one");
                           EXPECT_EQ(screen.WaitKey(), "a");
                           screen.PrintLine("two");
                           screen.WaitKey();
                         });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(dir / "1.txt"), "one\n" + std::string(24, '\n'));
  EXPECT_EQ(ReadFile(dir / "2.txt"), "one\ntwo\n" + std::string(23, '\n'));
}

TEST(RunShots, APngOfAGraphicsModeGivesBackWhatReadPixelReads) {
  const TempFolder dir;
  for (const int mode : {7, 13}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    const std::string name = "mode" + std::to_string(mode) + ".png";
    std::vector<std::uint8_t> read_back;
    const int status = RunScriptIn(dir, "shot:" + name, [&](Screen& screen, HeadlessHost&) {
      screen.SetScreenMode(mode);
      for (int i = 0; i < 40; ++i) screen.DrawLine(i * 8, 0, 319 - i * 3, 199, i * 7);
      screen.DrawCircle(160, 100, 60.0f, 9);
      screen.FloodFill(160, 100, 12, 9);
      screen.PrintLine("TAVERIN");
      for (int y = 0; y < screen::kHeight; ++y) {
        for (int x = 0; x < screen::kWidth; ++x) {
          read_back.push_back(static_cast<std::uint8_t>(screen.ReadPixel(x, y)));
        }
      }
      screen.WaitKey();
    });
    EXPECT_EQ(status, 0);
    const auto png = taverin::testing::ReadPng(ReadFile(dir / name));
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.palette.size(), mode == 7 ? 16u : 256u);
    EXPECT_EQ(png.indices, read_back);
  }
}

// Runs `program` headless as the program's entry does: the exit status, or the shot
// that could not be written.
std::variant<int, shot::ShotError> RunHeadlessProgram(const TempFolder& folder,
                                                      const std::string& script,
                                                      const std::function<void(Screen&)>& program) {
  return RunHeadless(
      Parse(script), kNoon,
      [&](Host& host) { return screen::RunProgram(host, screen::Adapter::kVga, program); },
      folder.fd());
}

TEST(RunShots, ATextShotInAGraphicsModeEndsTheRunWithTheShotsError) {
  const TempFolder dir;
  const std::string path = "g.txt";
  bool went_on = false;
  const auto run = RunHeadlessProgram(dir, "shot:" + path + " a", [&](Screen& screen) {
    screen.SetScreenMode(13);
    screen.WaitKey();
    went_on = true;
  });
  const auto* error = std::get_if<shot::ShotError>(&run);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->path, path);
  EXPECT_EQ(error->reason,
            "a .txt shot needs the text mode, but the screen is in graphics mode 13");
  EXPECT_FALSE(went_on);
  EXPECT_FALSE(taverin::testing::FileExists(dir / path));
}

TEST(RunShots, AnUnwritableShotEndsTheRunWithItsPathAndReason) {
  const TempFolder dir;
  const std::string path = "no/such/dir/x.png";
  const auto run = RunHeadlessProgram(dir, "a shot:" + path + " b", [&](Screen& screen) {
    for (;;) screen.WaitKey();
  });
  const auto* error = std::get_if<shot::ShotError>(&run);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->path, path);
  EXPECT_EQ(error->reason, "No such file or directory");
}

TEST(RunShots, ARunWithoutAFaultyShotEndsWithTheProgramsStatus) {
  const TempFolder dir;
  const auto run = RunHeadlessProgram(dir, "a", [&](Screen& screen) {
    screen.WaitKey();
    screen.Terminate();
  });
  ASSERT_TRUE(std::holds_alternative<int>(run));
  EXPECT_EQ(std::get<int>(run), 0);
}

// --- The layer's failure path and the clock of the time of day ---

TEST(VirtualClock, TheFailurePathTakesTheKeysDueFirstAndWaitsForANewOne) {
  // x and y are due when the failure begins: they are emptied from the queue, and the
  // run ends only with z.
  HeadlessHost host(Parse("gap:0 x y gap:500 z wait:1000"), kNoon);
  const int status = screen::RunProgram(host, screen::Adapter::kEga, [&](Screen& screen) {
    screen.SetScreenMode(13);
  });
  EXPECT_EQ(status, screen::kFailureStatus);
  EXPECT_EQ(host.Now(), kNoon + 500 * kMs);
}

TEST(VirtualClock, ClockSecondsReadsTheVirtualTimeOfDayAcrossMidnight) {
  std::vector<float> seconds;
  const int status = RunScript("gap:25 a wait:10000", [&](Screen& screen, HeadlessHost&) {
    seconds.push_back(screen.ClockSeconds());
    screen.WaitKey();
    seconds.push_back(screen.ClockSeconds());
    screen.Terminate();
  }, 8'639'998 * screen::kMomentsPerHundredth);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(seconds, (std::vector<float>{8'639'998 / 100.0f, 0.0f}));
}

// A script may reach past what 64 bits of moments count: the layer's clock steps back
// by whole days then, so the time of day and the ticks go on as if it had not.
TEST(VirtualClock, APauseAcrossTheClocksWrapKeepsTheTickGrid) {
  constexpr std::int64_t kHour = 3'600'000;
  constexpr Moment kWrap = HeadlessHost::kWrapDays * screen::kMomentsPerDay;
  // z every hour up to an hour before the wrap, p half a second before it, q 1.5 s after.
  std::string script = "gap:" + std::to_string(kHour);
  const std::int64_t hours = HeadlessHost::kWrapDays * 24 - 1;
  for (std::int64_t i = 0; i < hours / 10000; ++i) script += " z*10000";
  script += " z*" + std::to_string(hours % 10000);
  script += " gap:" + std::to_string(kHour - 500) + " p gap:2000 q wait:1000";

  Moment before_pause = 0, after_pause = 0, at_q = 0;
  float clock_at_q = 0;
  const int status = RunScript(script, [&](Screen& screen, HeadlessHost& host) {
    while (screen.WaitKey() != "p") {}
    before_pause = host.Now();
    screen.Pause(1);
    after_pause = host.Now();
    EXPECT_EQ(screen.WaitKey(), "q");
    at_q = host.Now();
    clock_at_q = screen.ClockSeconds();
    screen.Terminate();
  }, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(before_pause, kWrap - 500 * kMs);
  EXPECT_EQ(after_pause, NthTickAfter(before_pause, 18) - kWrap);
  EXPECT_EQ(at_q, 1500 * kMs);
  EXPECT_EQ(clock_at_q, 1.5f);
}

}  // namespace
}  // namespace taverin::host::headless
