// The host of the screen layer in an SDL window: real keys, the real clock, the picture
// on the desktop.
#pragma once

#include <SDL_events.h>
#include <SDL_video.h>

#include <optional>

#include "host/common/live_host.h"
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
  std::optional<int> x11_connection_;
  Presenter presenter_;
  // Whether the text the last key types reaches the game (see KeyDecision).
  bool text_follows_ = true;
};

}  // namespace taverin::host::sdl
