// The window host: events in, the picture out, and sleep whenever the program waits.
#include "host/sdl/window_host.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>

#include "host/common/presentation.h"
#include "host/sdl/key_map.h"

namespace taverin::host::sdl {
namespace {

// How long the title tells of a screenshot.
constexpr Moment kNoticeLength = 2 * kMomentsPerSecond;

}  // namespace

WindowHost::WindowHost(SDL_Window* window, ScreenshotReport report)
    : window_(window), report_(std::move(report)), desktop_(window) {}

bool WindowHost::TakeEvents() {
  bool queued = false;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) queued = Handle(event) || queued;
  return queued;
}

bool WindowHost::Sleep(std::optional<Moment> length) {
  int timeout_ms = -1;  // without a length, until the next event
  if (length) {
    const Moment ms = (*length + kMomentsPerMillisecond - 1) / kMomentsPerMillisecond;
    timeout_ms = static_cast<int>(std::min<Moment>(ms, INT_MAX));
  }
  if (desktop_.IsX11()) {
    // Drawing may have read events into Xlib's queue: take them before sleeping, and
    // when they call for the picture again (a resize), show it first.
    if (TakeWaitingEvents(loop_.Now())) return true;
    if (loop_.ShowDue()) return false;
    // No event waits in Xlib or SDL now, and nothing touches the connection until the
    // sleep ends: when nothing came to read before the time was up, the wake-up (a blink
    // of the cursor) has no events to look at.
    return desktop_.AwaitX11(timeout_ms) && TakeEvents();
  }
  SDL_Event event;
  bool queued = false;
  if (SDL_WaitEventTimeout(&event, timeout_ms) != 0) queued = Handle(event);
  return TakeEvents() || queued;
}

bool WindowHost::TakeWaitingEvents(Moment now) {
  if (!desktop_.HasX11Events() && SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_FALSE &&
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
  return desktop_.HoldsX11Events() ||
         SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
}

void WindowHost::Show(const ShownFrame& frame) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  // A new surface (the window was resized or remade) holds nothing of the picture yet.
  const bool fresh = surface != surface_;
  surface_ = surface;
  // The painter paints 0x00RRGGBB words: into the surface itself when it holds them.
  const bool words = surface->format->format == SDL_PIXELFORMAT_RGB888;
  if (!words) staging_.resize(static_cast<std::size_t>(surface->w) * surface->h);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  const OutputPixels out = words ? OutputPixels{static_cast<std::uint32_t*>(surface->pixels),
                                                surface->pitch / 4, surface->w, surface->h}
                                 : OutputPixels{staging_.data(), surface->w, surface->w, surface->h};
  const auto painted = painter_.Paint(frame, out, fresh);
  if (painted && !words) {
    const std::size_t at = static_cast<std::size_t>(painted->y) * surface->w + painted->x;
    SDL_ConvertPixels(painted->width, painted->height, SDL_PIXELFORMAT_RGB888, &staging_[at],
                      surface->w * 4, surface->format->format,
                      static_cast<std::uint8_t*>(surface->pixels) + painted->y * surface->pitch +
                          painted->x * surface->format->BytesPerPixel,
                      surface->pitch);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (!painted) return;
  const SDL_Rect rect{painted->x, painted->y, painted->width, painted->height};
  SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
}

bool WindowHost::Handle(const SDL_Event& event) {
  const Display* display = loop_.Shown();
  switch (event.type) {
    case SDL_QUIT:
      Quit();
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          throw WindowEnd{display != nullptr ? display->ExitStatusOnClose() : 0};
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          loop_.OutputLost();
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
      if (!text_follows_ || loop_.Keys() == nullptr) return false;
      bool queued = false;
      for (const KeyPress press : TypedPresses(event.text.text)) {
        queued = loop_.Keys()->Press(press) || queued;
      }
      return queued;
    }
    default:
      return false;
  }
}

void WindowHost::Quit() const {
  // SDL says the compositor went away only so, and a window's close comes before.
  if (desktop_.WaylandLost()) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    throw WindowEnd{WindowError{std::string("the connection to the Wayland compositor ") +
                                    (name != nullptr ? name : "wayland-0") + " was lost",
                                WindowError::Advice::kNone}};
  }
  const Display* display = loop_.Shown();
  throw WindowEnd{display != nullptr ? display->ExitStatusOnClose() : 0};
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
  if (!decision.press || loop_.Keys() == nullptr) return false;
  return loop_.Keys()->Press(*decision.press);
}

bool WindowHost::HandleButtonDown(const SDL_MouseButtonEvent& button) {
  const Display* display = loop_.Shown();
  if (button.button != SDL_BUTTON_LEFT || display == nullptr) return false;
  // The event counts in window units, the picture is laid out in the surface's pixels.
  int window_width = 0;
  int window_height = 0;
  SDL_GetWindowSize(window_, &window_width, &window_height);
  const SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || window_width <= 0 || window_height <= 0) return false;
  const int picture_width = display->IsGraphics() ? kWidth : display->TextColumns() * 8;
  const auto presentation = PresentationFor(surface->w, surface->h, picture_width);
  if (!presentation) return false;
  const auto pixel = PicturePixelAt(*presentation, picture_width, kHeight,
                                    button.x * surface->w / window_width,
                                    button.y * surface->h / window_height);
  return pixel && loop_.Keys()->Point(pixel->x, pixel->y);
}

void WindowHost::ToggleFullscreen() {
  // Without a window manager SDL would take the screen's size for the window's, and
  // paint for it, while the window stayed as it is.
  if (!desktop_.HasWindowManager()) return;
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  loop_.OutputLost();
}

void WindowHost::TakeScreenshot() {
  if (loop_.Shown() == nullptr) return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const ScreenshotResult result =
      sdl::TakeScreenshot(*loop_.Shown(), PictureFolders::FromEnvironment(), local);
  report_(result);
  // The title tells of it too, for a player who started the game from a menu.
  std::string title = "TAVERIN - ";
  if (const auto* saved = std::get_if<SavedScreenshot>(&result)) {
    title += "screenshot saved: " + saved->path.string();
  } else {
    title += "screenshot not saved: " + std::get<ScreenshotError>(result).reason;
  }
  SDL_SetWindowTitle(window_, title.c_str());
  loop_.WakeAt(loop_.Now() + kNoticeLength);
}

void WindowHost::Woken() { SDL_SetWindowTitle(window_, "TAVERIN"); }

}  // namespace taverin::host::sdl
