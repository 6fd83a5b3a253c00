// The window host: events in, the picture out, and sleep whenever the program waits.
#include "host/sdl/window_host.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <utility>

#include "host/common/presentation.h"
#include "host/sdl/event_wait.h"
#include "host/sdl/key_map.h"
#include "host/sdl/screenshot.h"

namespace taverin::host::sdl {

WindowHost::WindowHost(SDL_Window* window, ScreenshotReport report)
    : window_(window),
      report_(std::move(report)),
      x11_connection_(X11Connection::Of(window)),
      presenter_(window) {}

bool WindowHost::TakeEvents() {
  bool queued = false;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) queued = Handle(event) || queued;
  return queued;
}

bool WindowHost::Sleep(std::optional<Moment> until) {
  const Moment now = Now();
  PresentIfDue(now);
  const std::optional<Moment> length = SleepLength(now, until);
  int timeout_ms = -1;  // without a deadline, until the next event
  if (length) {
    const Moment ms = (*length + kMomentsPerMillisecond - 1) / kMomentsPerMillisecond;
    timeout_ms = static_cast<int>(std::min<Moment>(ms, INT_MAX));
  }
  if (x11_connection_) {
    // Drawing may have read events into Xlib's queue: take them before sleeping, and
    // when they call for the picture again (a resize), show it first.
    if (TakeWaitingEvents(now)) return true;
    if (!shown_) return false;
    // No event waits in Xlib or SDL now, and nothing touches the connection until the
    // sleep ends: when nothing came to read before the time was up, the wake-up (a blink
    // of the cursor) has no events to look at.
    if (x11_connection_->Await(timeout_ms) == Woken::kTimedOut) return false;
    return TakeEvents();
  }
  SDL_Event event;
  bool queued = false;
  if (SDL_WaitEventTimeout(&event, timeout_ms) != 0) queued = Handle(event);
  return TakeEvents() || queued;
}

bool WindowHost::TakeWaitingEvents(Moment now) {
  if (!x11_connection_->HasEvents() && SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_FALSE &&
      now - pumped_ < kPumpInterval) {
    return false;
  }
  pumped_ = now;
  bool queued = TakeEvents();
  // Handling them may have made more after SDL's pump (a change to fullscreen waits for
  // the server, reading its events meanwhile): none may wait through the sleep.
  for (int pass = 0; pass < kMostPasses && EventsQueued(); ++pass) {
    queued = TakeEvents() || queued;
  }
  return queued;
}

bool WindowHost::EventsQueued() const {
  return x11_connection_->HoldsReadEvents() ||
         SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
}

void WindowHost::Present(bool cursor_on) { presenter_.Present(*display_, cursor_on); }

bool WindowHost::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      throw ProgramEnd{display_ != nullptr ? display_->StatusIfClosed() : 0};
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          throw ProgramEnd{display_ != nullptr ? display_->StatusIfClosed() : 0};
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          presenter_.Invalidate();
          shown_ = false;
          break;
        default:
          break;
      }
      return false;
    case SDL_KEYDOWN:
      return HandleKeyDown(event.key);
    case SDL_MOUSEBUTTONDOWN:
      return HandleButtonDown(event.button);
    case SDL_TEXTINPUT: {
      if (!text_follows_ || keys_ == nullptr) return false;
      bool queued = false;
      for (const KeyPress press : TypedPresses(event.text.text)) {
        queued = keys_->Press(press) || queued;
      }
      return queued;
    }
    default:
      return false;
  }
}

bool WindowHost::HandleKeyDown(const SDL_KeyboardEvent& key) {
  const KeyDecision decision = DecideKeyDown(key.keysym.sym, key.keysym.scancode, key.keysym.mod);
  text_follows_ = decision.text_follows;
  switch (decision.command) {
    case WindowCommand::kToggleFullscreen:
      if (key.repeat == 0) ToggleFullscreen();
      return false;
    case WindowCommand::kScreenshot:
      if (key.repeat == 0) TakeScreenshot();
      return false;
    case WindowCommand::kNone:
      break;
  }
  if (!decision.press || keys_ == nullptr) return false;
  return keys_->Press(*decision.press);
}

bool WindowHost::HandleButtonDown(const SDL_MouseButtonEvent& button) {
  if (button.button != SDL_BUTTON_LEFT || display_ == nullptr || keys_ == nullptr) return false;
  // The event counts in window units, the picture is laid out in output pixels.
  int window_width = 0;
  int window_height = 0;
  SDL_GetWindowSize(window_, &window_width, &window_height);
  // The presenter paints the window surface: its size is the output's.
  const SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || window_width <= 0 || window_height <= 0) return false;
  const int output_width = surface->w;
  const int output_height = surface->h;
  const int picture_width = display_->IsGraphics() ? kWidth : display_->TextColumns() * 8;
  const auto presentation = PresentationFor(output_width, output_height, picture_width);
  if (!presentation) return false;
  const auto pixel = PicturePixelAt(*presentation, picture_width, kHeight,
                                    button.x * output_width / window_width,
                                    button.y * output_height / window_height);
  if (!pixel) return false;
  keys_->Point(pixel->x, pixel->y);
  return true;
}

void WindowHost::ToggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  presenter_.Invalidate();
  shown_ = false;
}

void WindowHost::TakeScreenshot() {
  if (display_ == nullptr) return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  report_(sdl::TakeScreenshot(*display_, PictureFolders::FromEnvironment(), local));
}

}  // namespace taverin::host::sdl
