// The host of the screen layer in a web page: the page's keys, the browser's clock, the
// picture in a canvas. Every wait returns to the browser's event loop.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "host/common/day_clock.h"
#include "host/host.h"

namespace taverin::host::web {

// What the page's script hands over, in the order it happened.
enum class PageEvent : int { kNone = 0, kKey = 1, kRedraw = 2, kScreenshot = 3, kPointer = 4 };

class PageHost : public Host {
 public:
  PageHost();

  void Attach(const Display& display, KeySink& keys) override;
  Moment Now() override;
  void Deliver() override;
  bool Wait(std::optional<Moment> until) override;
  void AfterPoll(bool idle) override;

 private:
  // Takes every event the page holds; true when a key or pointer press was queued.
  bool TakeEvents();
  // Shows the picture if it changed, then returns to the browser until an event
  // arrives, `until` passes or the cursor's next blink falls due; true when a key or
  // pointer press was queued.
  bool Sleep(std::optional<Moment> until);
  void PresentIfDue(Moment now);
  void Present(bool cursor_on);
  bool CursorBlinks() const;
  bool CursorOn(Moment now) const;

  DayClock clock_;
  Moment start_;
  const Display* display_ = nullptr;
  KeySink* keys_ = nullptr;
  std::vector<std::uint8_t> rgba_;
  bool shown_ = false;
  std::uint64_t shown_generation_ = 0;
  bool shown_cursor_ = false;
};

// Runs the program in the page and returns its exit status once it ends.
int RunPage(const Runner& run);

}  // namespace taverin::host::web
