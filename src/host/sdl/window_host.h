// The host of the screen layer in an SDL window: real keys, the real clock, the picture
// on the desktop.
#pragma once

#include <SDL_events.h>
#include <SDL_video.h>

#include <cstdint>
#include <optional>

#include "host/common/day_clock.h"
#include "host/host.h"
#include "host/sdl/presenter.h"
#include "host/sdl/screenshot.h"

namespace taverin::host::sdl {

class WindowHost : public Host {
 public:
  // The window must outlive the host; `report` hears of every screenshot.
  WindowHost(SDL_Window* window, ScreenshotReport report);

  void Attach(const Display& display, KeySink& keys) override;
  Moment Now() override;
  void Deliver() override;
  bool Wait(std::optional<Moment> until) override;
  void AfterPoll(bool idle) override;

 private:
  // Takes every waiting event; true when a key or pointer press was queued.
  bool TakeEvents();
  // Shows the picture if it changed or the window needs it, then sleeps until the next
  // event, `until` or the cursor's next blink, and takes the events; true when a key
  // press was queued.
  bool Sleep(std::optional<Moment> until);
  bool Handle(const SDL_Event& event);
  bool HandleKeyDown(const SDL_KeyboardEvent& key);
  // A click or a tap: reported to the layer as the pixel of the picture it fell on.
  bool HandleButtonDown(const SDL_MouseButtonEvent& button);
  void PresentIfDue(Moment now);
  bool CursorBlinks() const;
  bool CursorOn(Moment now) const;
  void ToggleFullscreen();
  void TakeScreenshot();

  SDL_Window* window_;
  ScreenshotReport report_;
  // The X connection to sleep on, on X11 (see event_wait.h).
  std::optional<int> x11_connection_;
  Presenter presenter_;
  DayClock clock_;
  Moment start_;
  const Display* display_ = nullptr;
  KeySink* keys_ = nullptr;
  // Whether the text the last key types reaches the game (see KeyDecision).
  bool text_follows_ = true;
  // What the window shows now, to tell whether it must be drawn again.
  bool shown_ = false;
  std::uint64_t shown_generation_ = 0;
  bool shown_cursor_ = false;
};

}  // namespace taverin::host::sdl
