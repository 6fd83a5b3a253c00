// The host of the screen layer in an SDL window: real keys, the real clock, the picture
// on the desktop.
#pragma once

#include <SDL_events.h>
#include <SDL_video.h>

#include <optional>

#include "host/common/live_host.h"
#include "host/sdl/event_wait.h"
#include "host/sdl/presenter.h"
#include "host/sdl/screenshot.h"

namespace taverin::host::sdl {

class WindowHost final : public LiveHost {
 public:
  // The window must outlive the host; `report` hears of every screenshot.
  WindowHost(SDL_Window* window, ScreenshotReport report);

 private:
  bool TakeEvents() override;
  // Also shows the picture when the window needs it drawn again.
  bool Sleep(std::optional<Moment> until) override;
  // On X11, before a sleep: takes the events when Xlib reads some from the connection
  // or SDL holds some, until none is left. Else it leaves SDL's event pump alone for up
  // to kPumpInterval after its last run; the pump's other work (keeping the screen
  // saver off, a change of focus that waits a moment) is done at the next sleep after.
  bool TakeWaitingEvents(Moment now);
  // Whether Xlib or SDL holds events already read from the X connection or made
  // without it; asks nothing of the server.
  bool EventsQueued() const;
  bool Handle(const SDL_Event& event);
  bool HandleKeyDown(const SDL_KeyboardEvent& key);
  // A click or a tap: reported to the layer as the pixel of the picture it fell on.
  bool HandleButtonDown(const SDL_MouseButtonEvent& button);
  void Present(bool cursor_on) override;
  void ToggleFullscreen();
  void TakeScreenshot();

  SDL_Window* window_;
  ScreenshotReport report_;
  // The X connection to sleep on, on X11 (see event_wait.h).
  std::optional<X11Connection> x11_connection_;
  Presenter presenter_;
  // Whether the text the last key types reaches the game (see KeyDecision).
  bool text_follows_ = true;
  static constexpr Moment kPumpInterval = kMomentsPerSecond;
  // The most times TakeWaitingEvents takes events that handling events made.
  static constexpr int kMostPasses = 8;
  // When TakeWaitingEvents last ran SDL's event pump.
  Moment pumped_ = 0;
};

}  // namespace taverin::host::sdl
