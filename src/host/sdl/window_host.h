// The window as the live loop's front end: SDL's events in, the picture into the
// window's surface, sleeps on the desktop's connection.
#pragma once

#include <SDL_events.h>
#include <SDL_video.h>

#include <optional>
#include <vector>

#include "host/common/live_loop.h"
#include "host/sdl/desktop.h"
#include "host/sdl/screenshot.h"
#include "host/sdl/window.h"
#include "host/sdl/window_painter.h"

namespace taverin::host::sdl {

// Ends a run in the window with its outcome: thrown by the window's front end (the
// window closed, the display lost) and caught in RunWindow, both inside the window's
// module, so that no exception of the module's own crosses its entry.
struct WindowEnd {
  WindowOutcome outcome;
};

class WindowHost final : public LiveFrontEnd {
 public:
  // The window must outlive the host; `report` hears of every screenshot.
  WindowHost(SDL_Window* window, ScreenshotReport report);

  Host& Loop() { return loop_; }

 private:
  bool TakeEvents() override;
  void Show(const ShownFrame& frame) override;
  bool Sleep(std::optional<Moment> length) override;
  // The screenshot's notice in the title has been shown long enough.
  void Woken() override;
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
  // A click or a tap: handed to the layer as the pixel of the picture it fell on.
  bool HandleButtonDown(const SDL_MouseButtonEvent& button);
  void ToggleFullscreen();
  void TakeScreenshot();
  // The end of a run by SDL_QUIT: the desktop's connection lost, or a quit.
  [[noreturn]] void Quit() const;

  SDL_Window* window_;
  ScreenshotReport report_;
  LiveLoop loop_{*this};
  // On X11 the window sleeps on its X connection itself and takes the events with
  // SDL_PollEvent: SDL_WaitEventTimeout answers every event by sending the window a
  // wake-up message from a second connection, which the server may handle after the
  // window is gone when the program ended on that event, and the error it answers ends
  // the program in Xlib as SDL closes its connections.
  Desktop desktop_;
  WindowPainter painter_;
  SDL_Surface* surface_ = nullptr;        // the window surface painted last
  std::vector<std::uint32_t> staging_;    // the frame for a surface of other pixels
  // Whether the text the last key types reaches the game (see KeyDecision).
  bool text_follows_ = true;
  static constexpr Moment kPumpInterval = kMomentsPerSecond;
  // The most times TakeWaitingEvents takes events that handling events made.
  static constexpr int kMostPasses = 8;
  // When TakeWaitingEvents last ran SDL's event pump.
  Moment pumped_ = 0;
};

}  // namespace taverin::host::sdl
