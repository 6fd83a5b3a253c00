// The headless host: script presses and shots on a virtual clock that moves only while
// the program looks at or waits for the keyboard.
#include "host/headless/headless_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <utility>

#include "host/shot/shot.h"

namespace taverin::host::headless {

using screen::kMomentsPerMillisecond;

HeadlessHost::HeadlessHost(Script script, Moment start)
    : script_(std::move(script)), now_(start), end_(start + script_.end) {
  // Offsets become moments of the clock once, here.
  for (ScriptEvent& event : script_.events) event.offset += start;
}

void HeadlessHost::Attach(const screen::Display& display, KeySink& keys) {
  display_ = &display;
  keys_ = &keys;
}

Moment HeadlessHost::Now() { return now_; }

void HeadlessHost::Deliver() {
  queue_full_ = false;
  DeliverDue();
}

void HeadlessHost::AfterPoll(bool idle) {
  queue_full_ = false;
  now_ += kMomentsPerMillisecond;
  if (idle) {
    // Polling an empty keyboard 1 ms at a time finds nothing until the first step that
    // reaches the next event, so go straight to that step.
    const Moment target = NextMoment();
    if (target > now_) {
      const Moment steps = (target - now_ + kMomentsPerMillisecond - 1) / kMomentsPerMillisecond;
      now_ += steps * kMomentsPerMillisecond;
    }
  }
  DeliverDue();
}

bool HeadlessHost::Wait(std::optional<Moment> until) {
  queue_full_ = false;
  for (;;) {
    if (queue_full_) DropPressesBefore(until ? std::min(*until, end_) : end_);
    const Moment next = NextMoment();
    if (until && *until <= next) {
      now_ = std::max(now_, *until);
      DeliverDue();
      return false;
    }
    now_ = std::max(now_, next);
    if (DeliverDue()) return true;
  }
}

Moment HeadlessHost::NextMoment() const {
  if (next_ >= script_.events.size()) return end_;
  const ScriptEvent& event = script_.events[next_];
  return event.offset + presses_done_ * event.interval;
}

void HeadlessHost::NextEvent() {
  ++next_;
  presses_done_ = 0;
}

void HeadlessHost::DropPressesBefore(Moment limit) {
  if (next_ >= script_.events.size()) return;
  const ScriptEvent& event = script_.events[next_];
  if (event.kind != ScriptEvent::Kind::kKey) return;
  const Moment first = event.offset + presses_done_ * event.interval;
  if (first >= limit) return;
  const std::int64_t left = event.count - presses_done_;
  const std::int64_t before =
      event.interval == 0 ? left : std::min(left, (limit - 1 - first) / event.interval + 1);
  presses_done_ += static_cast<std::int32_t>(before);
  if (presses_done_ == event.count) NextEvent();
}

bool HeadlessHost::DeliverDue() {
  const bool ending = now_ >= end_;
  bool queued = false;
  while (next_ < script_.events.size()) {
    const ScriptEvent& event = script_.events[next_];
    const Moment moment = event.offset + presses_done_ * event.interval;
    if (moment > now_) break;
    if (event.kind == ScriptEvent::Kind::kShot) {
      Shoot(event);
      NextEvent();
      continue;
    }
    if (ending || queue_full_) {
      // Presses that nobody will read, or that a full queue would drop: all of this
      // run's presses due by now go at once.
      DropPressesBefore(now_ + 1);
      continue;
    }
    if (keys_ != nullptr && keys_->Press(event.key)) {
      queued = true;
    } else {
      queue_full_ = true;
    }
    if (++presses_done_ == event.count) NextEvent();
  }
  if (ending) throw screen::ProgramEnd{0};
  return queued;
}

void HeadlessHost::Shoot(const ScriptEvent& shot) {
  std::optional<std::string> fault;
  if (display_ == nullptr) {
    fault = "there is no screen to write";
  } else {
    fault = shot::WriteShot(*display_, shot.path);
  }
  if (fault) {
    std::cerr << shot.path << ": " << *fault << std::endl;
    throw screen::ProgramEnd{1};
  }
}

int RunHeadless(Script script, Moment start, screen::Adapter adapter,
                const std::function<void(screen::Screen&)>& program) {
  HeadlessHost host(std::move(script), start);
  return screen::RunProgram(host, adapter, program);
}

std::variant<std::string, ReadError> ReadScriptText(const std::string& name) {
  int fd = STDIN_FILENO;
  if (name != "-") {
    fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ReadError{std::strerror(errno)};
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      if (fd != STDIN_FILENO) close(fd);
      return ReadError{std::strerror(error)};
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  if (fd != STDIN_FILENO) close(fd);
  return text;
}

}  // namespace taverin::host::headless
