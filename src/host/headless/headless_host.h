// The headless host: a script presses the keys, a virtual clock stands in for the real
// one and shots write the screen to files. The run is exactly repeatable.
#pragma once

#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "host/headless/script.h"
#include "host/host.h"
#include "host/shot/shot.h"

namespace taverin::host::headless {

class HeadlessHost : public Host {
 public:
  // `start` is the moment the virtual clock starts at (the time of day of --time);
  // shots are written beneath `shots_folder` (a descriptor that outlives the host, or
  // AT_FDCWD for the working directory).
  HeadlessHost(Script script, Moment start, int shots_folder = AT_FDCWD);
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  void Attach(const Display& display, KeySink& keys) override;
  // The clock as the layer sees it. A script may reach further than 64 bits of moments
  // can count, so kWrapDays after the midnight before the start the moment steps back
  // by exactly that many days: the time of day and the ticks stay as they were, and the
  // layer keeps no moment across a host call but the end of a pause, which Wait takes
  // relative to the moment it is called at.
  Moment Now() override;
  void Deliver() override;
  bool Wait(std::optional<Moment> until) override;
  void AfterPoll(bool idle) override;

  static constexpr std::int64_t kWrapDays = 40'000;

  // The shot that could not be written, once one has ended the run.
  const std::optional<shot::ShotError>& FailedShot() const { return failed_shot_; }

 private:
  // A moment of the run that does not wrap: whole milliseconds since the midnight
  // before the start, and the part of a millisecond after them (a tick falls between
  // two milliseconds).
  struct Instant {
    std::int64_t ms = 0;
    Moment part = 0;  // 0 to kMomentsPerMillisecond - 1
    auto operator<=>(const Instant&) const = default;
  };

  // Shots passed by the cursor before their moment. A shot's moment may lie after the
  // presses written after it (a smaller gap follows it), so it waits while the cursor
  // goes on to them; every shot waiting comes before the cursor in script order. A
  // script may hold millions of such shots, so they are held as runs of shots that
  // follow each other in the script with no press between them and fall on one moment,
  // each found again in the script's text by the offset of its first token: a run
  // takes 16 bytes, and a script needs at least as many to write one.
  struct WaitingShots {
    std::int64_t due_ms = 0;  // after the start
    std::uint32_t at = 0;     // the first shot token's offset in the script's text
    std::uint32_t count = 0;
  };
  // The order of a heap whose first run is the earliest, and among runs of one moment
  // the first in script order.
  static bool Later(const WaitingShots& a, const WaitingShots& b) {
    return std::tie(a.due_ms, a.at) > std::tie(b.due_ms, b.at);
  }

  // The instant of a press or shot `offset_ms` after the start.
  Instant AfterStart(std::int64_t offset_ms) const { return {start_.ms + offset_ms, start_.part}; }
  // The earliest instant of a press or shot still to come, or of the end of the
  // script when that is earlier.
  Instant NextInstant() const;
  // Writes the shots and queues the presses due by the clock, in script order, and
  // ends the run when the clock has reached the end. True when a press was queued.
  bool DeliverDue();
  // Writes the waiting shots due by `limit`, in script order.
  void ShootWaitingBy(Instant limit);
  // While the key queue is full nothing takes from it until the call returns, so the
  // presses of the current run before `limit` would all be dropped: skip them at once.
  void DropPressesBefore(Instant limit);
  void Shoot(std::string_view path);
  // Moves the cursor to the next run of presses, setting the shots it passes aside.
  void NextEvent();
  void SetShotsAside();
  void SetAside(const WaitingShots& shots);

  Script script_;
  int shots_folder_;
  ScriptCursor cursor_;            // the next run of presses of the script, or its end
  std::int32_t presses_done_ = 0;  // of the cursor's run of presses
  // A heap (Later) in a deque, which grows a block at a time and never copies itself
  // whole as a vector would.
  std::deque<WaitingShots> waiting_shots_;
  Instant start_;
  Instant end_;
  Instant now_;
  // The key queue refused a press during the current host call.
  bool queue_full_ = false;
  const Display* display_ = nullptr;
  KeySink* keys_ = nullptr;
  // The shot that could not be written, which ended the run.
  std::optional<shot::ShotError> failed_shot_;
};

// Runs the program headless with its shots beneath `shots_folder`: the exit status of
// the run, or the shot that could not be written, which ended the run (with exit
// status 1). A shot for which memory runs out is such a shot ("not enough memory");
// memory that runs out elsewhere throws std::bad_alloc out of the run.
std::variant<int, shot::ShotError> RunHeadless(Script script, Moment start, const Runner& run,
                                               int shots_folder = AT_FDCWD);

// A script file read whole; "-" is standard input. Reading stops after the first
// control byte that no script may hold (the script is refused at or before it anyway),
// so an endless stream of such bytes is no trouble; a longer script than
// kMaxScriptBytes is refused.
struct ReadError {
  std::string reason;
};
std::variant<std::string, ReadError> ReadScriptText(const std::string& name);

// The longest script read, in bytes.
inline constexpr std::size_t kMaxScriptBytes = std::size_t{256} << 20;

}  // namespace taverin::host::headless
