// The headless host: script presses and shots on a virtual clock that moves only while
// the program looks at or waits for the keyboard.
#include "host/headless/headless_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/common/file_descriptor.h"
#include "host/shot/shot.h"

namespace taverin::host::headless {

HeadlessHost::HeadlessHost(Script script, Moment start, int shots_folder)
    : script_(std::move(script)),
      shots_folder_(shots_folder),
      cursor_(script_),
      start_{start / kMomentsPerMillisecond, start % kMomentsPerMillisecond},
      end_(AfterStart(script_.end_ms())),
      now_(start_) {
  SetShotsAside();
}

void HeadlessHost::Attach(const Display& display, KeySink& keys) {
  display_ = &display;
  keys_ = &keys;
}

Moment HeadlessHost::Now() {
  constexpr std::int64_t kMsPerDay = kMomentsPerDay / kMomentsPerMillisecond;
  return now_.ms % (kWrapDays * kMsPerDay) * kMomentsPerMillisecond + now_.part;
}

void HeadlessHost::Deliver() {
  queue_full_ = false;
  DeliverDue();
}

void HeadlessHost::AfterPoll(bool idle) {
  queue_full_ = false;
  ++now_.ms;
  if (idle) {
    // Polling an empty keyboard 1 ms at a time finds nothing until the first step that
    // reaches the next event, so go straight to that step.
    const Instant target = NextInstant();
    if (target > now_) now_.ms = target.ms + (now_.part >= target.part ? 0 : 1);
  }
  DeliverDue();
}

bool HeadlessHost::Wait(std::optional<Moment> until_moment) {
  queue_full_ = false;
  // The end of a pause, as far after now as the layer asked.
  std::optional<Instant> until;
  if (until_moment) {
    const Moment later = std::max<Moment>(0, *until_moment - Now()) + now_.part;
    until = Instant{now_.ms + later / kMomentsPerMillisecond, later % kMomentsPerMillisecond};
  }
  for (;;) {
    if (queue_full_) DropPressesBefore(until ? std::min(*until, end_) : end_);
    const Instant next = NextInstant();
    if (until && *until <= next) {
      now_ = std::max(now_, *until);
      DeliverDue();
      return false;
    }
    now_ = std::max(now_, next);
    if (DeliverDue()) return true;
  }
}

HeadlessHost::Instant HeadlessHost::NextInstant() const {
  Instant next = end_;
  if (!waiting_shots_.empty()) next = std::min(next, AfterStart(waiting_shots_.front().due_ms));
  // The presses come in the order of their moments, and a shot written after a press
  // is due no earlier than it: the cursor's press is the earliest of the rest.
  if (const ScriptEvent* event = cursor_.Current()) {
    next = std::min(next, AfterStart(event->offset_ms + presses_done_ * event->interval_ms));
  }
  return next;
}

void HeadlessHost::NextEvent() {
  cursor_.Next();
  presses_done_ = 0;
  SetShotsAside();
}

void HeadlessHost::SetShotsAside() {
  constexpr std::size_t kShotPrefix = 5;  // "shot:" before the path
  std::optional<WaitingShots> run;
  while (const ScriptEvent* event = cursor_.Current()) {
    if (event->kind != ScriptEvent::Kind::kShot) break;
    if (run && run->due_ms == event->offset_ms) {
      ++run->count;
    } else {
      if (run) SetAside(*run);
      const auto at = static_cast<std::size_t>(event->path.data() - script_.text().data());
      run = WaitingShots{event->offset_ms, static_cast<std::uint32_t>(at - kShotPrefix), 1};
    }
    cursor_.Next();
  }
  if (run) SetAside(*run);
}

void HeadlessHost::SetAside(const WaitingShots& shots) {
  waiting_shots_.push_back(shots);
  std::push_heap(waiting_shots_.begin(), waiting_shots_.end(), Later);
}

void HeadlessHost::DropPressesBefore(Instant limit) {
  const ScriptEvent* event = cursor_.Current();
  if (event == nullptr) return;
  const std::int64_t first = event->offset_ms + presses_done_ * event->interval_ms;
  // The presses fall on whole milliseconds after the start: those before `limit` are
  // the ones before this many milliseconds after the start.
  const std::int64_t bound = limit.ms - start_.ms + (limit.part > start_.part ? 1 : 0);
  if (first >= bound) return;
  const std::int64_t left = event->count - presses_done_;
  const std::int64_t before =
      event->interval_ms == 0 ? left : std::min(left, (bound - 1 - first) / event->interval_ms + 1);
  presses_done_ += static_cast<std::int32_t>(before);
  if (presses_done_ == event->count) NextEvent();
}

void HeadlessHost::ShootWaitingBy(Instant limit) {
  std::vector<WaitingShots> due;
  while (!waiting_shots_.empty() && AfterStart(waiting_shots_.front().due_ms) <= limit) {
    std::pop_heap(waiting_shots_.begin(), waiting_shots_.end(), Later);
    due.push_back(waiting_shots_.back());
    waiting_shots_.pop_back();
  }
  std::sort(due.begin(), due.end(),
            [](const WaitingShots& a, const WaitingShots& b) { return a.at < b.at; });
  for (const WaitingShots& shots : due) {
    std::size_t at = shots.at;
    for (std::uint32_t shot = 0; shot < shots.count; ++shot) Shoot(NextShotPath(script_, at));
  }
}

bool HeadlessHost::DeliverDue() {
  // At the end only what is due by the end happens, though the clock may have passed it.
  const bool ending = now_ >= end_;
  const Instant limit = ending ? end_ : now_;
  bool queued = false;
  for (;;) {
    // The shots waiting come before the cursor's presses in script order. Nearly every
    // look at the keyboard finds none due, which takes no more than this test.
    if (!waiting_shots_.empty() && AfterStart(waiting_shots_.front().due_ms) <= limit) {
      ShootWaitingBy(limit);
    }
    const ScriptEvent* event = cursor_.Current();
    if (event == nullptr ||
        AfterStart(event->offset_ms + presses_done_ * event->interval_ms) > limit) {
      break;
    }
    if (ending || queue_full_) {
      // Presses that nobody will read, or that a full queue would drop: all of this
      // run's presses due by now go at once.
      DropPressesBefore({limit.ms, limit.part + 1});
      continue;
    }
    if (keys_ != nullptr && keys_->Press(event->key)) {
      queued = true;
    } else {
      queue_full_ = true;
    }
    if (++presses_done_ == event->count) NextEvent();
  }
  if (ending) throw ProgramEnd{0};
  return queued;
}

void HeadlessHost::Shoot(std::string_view path) {
  shot::ShotResult result;
  if (display_ == nullptr) {
    result = shot::ShotError{std::string(path), "there is no screen to write"};
  } else {
    try {
      result = shot::WriteShot(*display_, shots_folder_, std::string(path));
    } catch (const std::bad_alloc&) {
      result = shot::ShotError{std::string(path), "not enough memory"};
    }
  }
  if (auto* error = std::get_if<shot::ShotError>(&result)) {
    failed_shot_ = std::move(*error);
    throw ProgramEnd{1};
  }
}

std::variant<int, shot::ShotError> RunHeadless(Script script, Moment start, const Runner& run,
                                               int shots_folder) {
  HeadlessHost host(std::move(script), start, shots_folder);
  const int status = run(host);
  if (host.FailedShot()) return *host.FailedShot();
  return status;
}

std::variant<std::string, ReadError> ReadScriptText(const std::string& name) {
  // Standard input stays open; a named file is closed on every way out.
  FileDescriptor file;
  int fd = STDIN_FILENO;
  if (name != "-") {
    file = FileDescriptor(open(name.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.IsOpen()) return ReadError{std::strerror(errno)};
    fd = file.Get();
  }
  std::string text;
  // A file's text is read into exactly its size, not into a string that doubles as it
  // grows: a script of hundreds of megabytes needs only as much memory.
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
      static_cast<std::uintmax_t>(info.st_size) <= kMaxScriptBytes) {
    text.reserve(static_cast<std::size_t>(info.st_size));
  }
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return ReadError{std::strerror(errno)};
    }
    const char* const begin = buffer;
    const char* const end = buffer + got;
    const char* const bad = std::find_if(begin, end, [](char byte) {
      return IsBadControl(static_cast<unsigned char>(byte));
    });
    const char* const last = bad == end ? end : bad + 1;
    if (text.size() + static_cast<std::size_t>(last - begin) > kMaxScriptBytes) {
      return ReadError{"longer than " + std::to_string(kMaxScriptBytes >> 20) + " MiB"};
    }
    text.append(begin, last);
    if (bad != end) break;
  }
  return text;
}

}  // namespace taverin::host::headless
