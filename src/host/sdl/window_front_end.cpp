// The window's front end of the live loop: SDL's events in, the picture into the
// window's surface, sleeps on the desktop's connection, and what the window tells of
// itself (its title, the notice of a screenshot, the lines of its X errors).
#include "host/sdl/window_front_end.h"

#include <poll.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/common/key_meaning.h"
#include "host/common/live_loop.h"
#include "host/common/presentation.h"
#include "host/common/quoting.h"
#include "host/common/recording_file.h"
#include "host/sdl/key_map.h"
#include "host/sdl/window_notice.h"
#include "host/sdl/window_pads.h"
#include "host/sdl/window_painter.h"
#include "host/shot/screenshot.h"
// Last: Xlib's macros (KeyPress, Status) would take the program's names before them.
#include <SDL_syswm.h>
#include <wayland-client-core.h>
#include <wayland-util.h>

namespace taverin::host::sdl {
namespace {

constexpr const char* kDestroyed = "the window was destroyed by another program";
// How long the title tells of a screenshot.
constexpr Moment kNoticeLength = 2 * kMomentsPerSecond;
// What the title says while a press of the "Q"uit legend awaits its confirmation.
constexpr std::string_view kAsking = "\"Q\"uit: press it again, or hold it, to end the game";

// Xlib ends the program on a lost connection or an error it has no handler for with
// lines of its own; these say it in one line of the program's, with the same status.
[[noreturn]] int ConnectionLost(::Display* display) {
  std::fprintf(stderr, "taverin: the display %s was lost (the connection to its X server broke)\n",
               ShownPath(DisplayString(display)).c_str());
  std::_Exit(1);
}

// A window manager that is the desktop's compositor too (XWayland's) destroys its frame,
// and the window in it, as it goes, a moment before the X server goes with it: that is
// a lost display, not a window destroyed by another program. Whether the server closes
// the connection within that moment, told by the socket alone, without a call of Xlib's
// (this runs in its error handler too).
bool ServerGoes(::Display* display) {
  constexpr int kMoment = 300;  // milliseconds
  pollfd closed{ConnectionNumber(display), POLLRDHUP, 0};
  return poll(&closed, 1, kMoment) > 0 && (closed.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

[[noreturn]] int RequestFailed(::Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) {
    if (ServerGoes(display)) ConnectionLost(display);
    std::fprintf(stderr, "taverin: %s\n", kDestroyed);
  } else {
    char text[256] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "taverin: the X server refused a request of the window: %s\n", text);
  }
  std::_Exit(1);
}

class WindowFrontEnd final : public LiveFrontEnd {
 public:
  // The window must outlive the front end.
  WindowFrontEnd(SDL_Window* window, const WindowRecording* recording)
      : window_(window), recording_(recording) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return;
    if (info.subsystem == SDL_SYSWM_X11) x11_ = info.info.x11.display;
    if (info.subsystem == SDL_SYSWM_WAYLAND) wayland_ = info.info.wl.display;
    // SDL's wait sleeps on the Wayland connection alone: a pad plugged in wakes it by an
    // event of the window's own.
    if (x11_ == nullptr) {
      pads_changed_ = SDL_RegisterEvents(1);
      if (pads_changed_ != static_cast<Uint32>(-1)) pads_.WakeSdlWith(pads_changed_);
    }
  }

  // Runs the program, recorded from its start with --record: its exit status, or why
  // it ended without one (a WindowError the front end throws: the display lost, the
  // window destroyed). A close ends it with status 0, but where the program says
  // otherwise (the layer's failure path).
  WindowOutcome Run(const Runner& run) {
    if (recording_ != nullptr) {
      output_.emplace(recording_->file);
      loop_.Record(*output_, ShellWord(recording_->name), recording_->adapter);
    }
    WindowOutcome outcome;
    try {
      outcome = run(loop_);
    } catch (const Closed&) {
      outcome = 0;
    } catch (const WindowError& error) {
      outcome = error;
    }
    // The end of the run goes into the recording.
    if (const std::string_view failed = loop_.StopRecording(); !failed.empty()) {
      SayRecordingStopped(failed);
    }
    return outcome;
  }

 private:
  bool TakeEvents() override {
    bool queued = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) queued = Handle(event) || queued;
    return queued;
  }
  std::optional<Presentation> Show(const ShownFrame& frame) override {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return std::nullopt;
    // A new surface (the window was resized or remade) holds nothing of the picture yet.
    const bool fresh = surface != surface_;
    surface_ = surface;
    // The painter paints 0x00RRGGBB words: into the surface itself when it holds them.
    const bool words = surface->format->format == SDL_PIXELFORMAT_RGB888;
    if (!words) staging_.resize(static_cast<std::size_t>(surface->w) * surface->h);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return std::nullopt;
    const OutputPixels out =
        words ? OutputPixels{static_cast<std::uint32_t*>(surface->pixels), surface->pitch / 4,
                             surface->w, surface->h}
              : OutputPixels{staging_.data(), surface->w, surface->w, surface->h};
    const auto painted = painter_.Paint(frame, out, fresh);
    if (painted && !words) {
      SDL_ConvertPixels(painted->width, painted->height, SDL_PIXELFORMAT_RGB888,
                        &staging_[static_cast<std::size_t>(painted->y) * surface->w + painted->x],
                        surface->w * 4, surface->format->format,
                        static_cast<std::uint8_t*>(surface->pixels) + painted->y * surface->pitch +
                            painted->x * surface->format->BytesPerPixel,
                        surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_Rect rects[2];
    int count = 0;
    if (painted) rects[count++] = {painted->x, painted->y, painted->width, painted->height};
    if (const auto notice = ShowNotice(surface, frame, fresh ? std::nullopt : painted, !fresh)) {
      rects[count++] = {notice->x, notice->y, notice->width, notice->height};
    }
    if (count > 0) SDL_UpdateWindowSurfaceRects(window_, rects, count);
    return PresentationFor(surface->w, surface->h, frame.picture.width, frame.picture.height);
  }
  // Draws the screenshot's notice, while it lasts, onto the surface the picture was just
  // painted in: all of it when the surface is new (`kept` false) or has not shown it
  // yet, and again when the painting reached it (`painted`); returns where it went, if
  // it was drawn. It is laid out for the surface's size and the picture there.
  std::optional<PixelRect> ShowNotice(SDL_Surface* surface, const ShownFrame& frame,
                                      std::optional<PixelRect> painted, bool kept) {
    if (notice_.empty()) return std::nullopt;
    const auto overlaps = [](const PixelRect& a, const PixelRect& b) {
      return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
             b.y < a.y + a.height;
    };
    if (kept && notice_drawn_ && !(painted && overlaps(*painted, notice_drawn_->area))) {
      return std::nullopt;
    }
    const auto presentation =
        PresentationFor(surface->w, surface->h, frame.picture.width, frame.picture.height);
    if (!presentation || loop_.Shown() == nullptr) return std::nullopt;
    try {
      NoticeLayout layout = LayOutNotice(surface->w, surface->h, presentation->picture, notice_);
      std::vector<std::uint32_t> pixels = NoticePixels(layout, loop_.Shown()->TextFont());
      const PixelRect& area = layout.area;
      SDL_Surface* band = SDL_CreateRGBSurfaceWithFormatFrom(
          pixels.data(), area.width, area.height, 32, area.width * 4, SDL_PIXELFORMAT_RGB888);
      if (band == nullptr) return std::nullopt;
      SDL_Rect at{area.x, area.y, area.width, area.height};
      SDL_BlitSurface(band, nullptr, surface, &at);
      SDL_FreeSurface(band);
      notice_drawn_ = std::move(layout);
      return area;
    } catch (const std::bad_alloc&) {
      return std::nullopt;  // the title tells of it all the same
    }
  }
  bool Sleep(std::optional<Moment> length) override {
    int timeout_ms = -1;  // without a length, until the next event
    if (length) {
      const Moment ms = (*length + kMomentsPerMillisecond - 1) / kMomentsPerMillisecond;
      timeout_ms = static_cast<int>(std::min<Moment>(ms, INT_MAX));
    }
    // Once the window has been shown, its pads: read at their rate while one is
    // connected, and looked for when an input device came.
    const Moment now = loop_.RealNow();
    pads_.Look(now, false);
    if (ReadPads(now)) return true;
    // Whether the sleep ends at the pads' next read, which has no other events to look at.
    bool for_pads = false;
    if (const std::optional<Moment> read = pads_.ReadBy()) {
      const Moment ms = std::max<Moment>(*read - now, 0) / kMomentsPerMillisecond + 1;
      for_pads = timeout_ms < 0 || ms < timeout_ms;
      if (for_pads) timeout_ms = static_cast<int>(ms);
    }
    if (x11_ != nullptr) {
      // Drawing may have read events into Xlib's queue: take them before sleeping, and
      // when they call for the picture again (a resize), show it first.
      if (TakeWaitingEvents(now)) return true;
      if (loop_.ShowDue()) return false;
      // No event waits in Xlib or SDL now, and nothing touches the connection until the
      // sleep ends: when nothing came to read before the time was up, the wake-up (a blink
      // of the cursor, a read of the pads) has no events to look at.
      pollfd ready[2] = {{ConnectionNumber(x11_), POLLIN, 0}, {pads_.Watch(), POLLIN, 0}};
      const int count = poll(ready, pads_.Watch() >= 0 ? 2 : 1, timeout_ms);
      if (count > 0 && ready[1].revents != 0) pads_.Look(loop_.RealNow(), true);
      bool queued = ReadPads(loop_.RealNow());
      if (count < 0 || ready[0].revents != 0) queued = TakeEvents() || queued;
      return queued;
    }
    SDL_Event event;
    bool queued = false;
    const bool woken = SDL_WaitEventTimeout(&event, timeout_ms) != 0;
    if (woken) queued = Handle(event);
    queued = ReadPads(loop_.RealNow()) || queued;
    if (!woken && for_pads) return queued;
    return TakeEvents() || queued;
  }
  // Reads the pads when they are due and hands the loop what they did; true when that
  // queued a key.
  bool ReadPads(Moment now) {
    if (!pads_.Read(now)) return false;
    bool queued = false;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_JOYAXISMOTION,
                          SDL_CONTROLLERSENSORUPDATE) > 0) {
      queued = Handle(event) || queued;
    }
    for (const SDL_JoystickID id : pads_.TakeGone()) loop_.PadGone(id);
    return queued;
  }
  // The screenshot's notice has been shown long enough: the title and the picture come
  // back without it.
  void Woken() override {
    notice_.clear();
    notice_drawn_.reset();
    ShowTitle();
    loop_.OutputLost();
  }
  void Asking(bool asking) override {
    asking_ = asking;
    ShowTitle();
  }
  // The title: what the program asks, else the screenshot's notice, else the name.
  void ShowTitle() {
    const std::string_view told = asking_ ? kAsking : std::string_view(notice_);
    std::string title = "TAVERIN";
    if (!told.empty()) title += " - " + std::string(told);
    SDL_SetWindowTitle(window_, title.c_str());
  }
  // On X11, before a sleep: takes the events when Xlib reads some from the connection
  // or SDL holds some, until none is left. Else it leaves SDL's event pump alone for up
  // to kPumpInterval after its last run; the pump's other work (keeping the screen
  // saver off, a change of focus that waits a moment) is done at the next sleep after.
  bool TakeWaitingEvents(Moment now) {
    // XPending sends the requests Xlib holds and reads what the server sent, waiting for
    // nothing; QueuedAlready counts Xlib's queue and reads nothing.
    const auto queued_already = [this] {
      return XEventsQueued(x11_, QueuedAlready) != 0 ||
             SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    };
    if (XPending(x11_) == 0 && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) &&
        now - pumped_ < kPumpInterval) {
      return false;
    }
    pumped_ = now;
    bool queued = TakeEvents();
    // Handling them may have made more after SDL's pump (a change to fullscreen waits for
    // the server, reading its events meanwhile): none may wait through the sleep.
    for (int pass = 0; pass < kMostPasses && queued_already(); ++pass) {
      queued = TakeEvents() || queued;
    }
    return queued;
  }
  bool Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        // A window's close comes before its quit; so a quit alone is a lost connection.
        if (wayland_ != nullptr && wl_display_get_error(wayland_) != 0) {
          const char* name = std::getenv("WAYLAND_DISPLAY");
          throw WindowError{std::string("the connection to the Wayland compositor ") +
                                (name != nullptr ? name : "wayland-0") + " was lost",
                            WindowError::Advice::kNone};
        }
        throw Closed{};
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            throw Closed{};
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
      case SDL_SYSWMEVENT:
        // SDL leaves a window that another program destroyed unsaid.
        if (event.syswm.msg->subsystem == SDL_SYSWM_X11 &&
            event.syswm.msg->msg.x11.event.type == DestroyNotify) {
          if (ServerGoes(x11_)) ConnectionLost(x11_);
          throw WindowError{kDestroyed, WindowError::Advice::kNone};
        }
        return false;
      case SDL_KEYDOWN:
        return HandleKeyDown(event.key);
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        const std::optional<PadButton> button = PadButtonOf(event.cbutton.button);
        return button &&
               loop_.Pad(event.cbutton.which, *button, event.type == SDL_CONTROLLERBUTTONDOWN);
      }
      case SDL_CONTROLLERAXISMOTION: {
        if (event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX &&
            event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) {
          return false;
        }
        const auto [x, y] = pads_.LeftStick(event.caxis.which);
        return loop_.PadStick(event.caxis.which, x, y);
      }
      case SDL_CONTROLLERDEVICEREMOVED:
        loop_.PadGone(event.cdevice.which);
        return false;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        return HandlePointerButton(event.button);
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
        return HandleFinger(event.tfinger);
      case SDL_TEXTINPUT: {
        if (!text_follows_ || loop_.Keys() == nullptr) return false;
        bool queued = false;
        for (const auto press : TypedPresses(event.text.text)) {
          queued = loop_.Keys()->Press(press) || queued;
        }
        return queued;
      }
      default:
        if (event.type == pads_changed_ && pads_changed_ != 0) pads_.Look(loop_.RealNow(), true);
        return false;
    }
  }
  bool HandleKeyDown(const SDL_KeyboardEvent& key) {
    const KeyEvent event = KeyEventOf(key.keysym);
    const KeyMeaning meaning = DecideKey(event);
    text_follows_ = meaning.kind == KeyMeaning::Kind::kText;
    if (meaning.kind == KeyMeaning::Kind::kPress) {
      return loop_.Keys() != nullptr && loop_.Keys()->Press(meaning.press);
    }
    // A held command key repeats; the command is carried out once.
    if (meaning.kind != KeyMeaning::Kind::kCommand || key.repeat != 0) return false;
    switch (meaning.command) {
      case LiveCommand::kToggleFullscreen:
        ToggleFullscreen();
        break;
      case LiveCommand::kScreenshot:
        loop_.Screenshot();
        break;
      case LiveCommand::kRecord:
        // The window records a whole run, from its start: the command line says so.
        Tell(recording_ != nullptr ? "recording to " + recording_->name
                                   : "to record a game, start taverin --record FILE");
        break;
      case LiveCommand::kNone:
        break;
    }
    return false;
  }
  // The mouse's button; SDL makes mouse events of touches too, which come as fingers.
  bool HandlePointerButton(const SDL_MouseButtonEvent& button) {
    if (button.button != SDL_BUTTON_LEFT || button.which == SDL_TOUCH_MOUSEID) return false;
    constexpr auto kMouse = PointerPress::Device::kMouse;
    if (button.type == SDL_MOUSEBUTTONUP) return loop_.PointerUp(0, kMouse);
    const std::optional<PointerContact> contact = ContactAt(button.x, button.y, 0, kMouse);
    return contact && loop_.PointerDown(*contact);
  }
  bool HandleFinger(const SDL_TouchFingerEvent& finger) {
    constexpr auto kTouch = PointerPress::Device::kTouch;
    if (finger.type == SDL_FINGERUP) return loop_.PointerUp(finger.fingerId, kTouch);
    const std::optional<PointerContact> contact =
        ContactAt(finger.x, finger.y, finger.fingerId, kTouch);
    return contact && loop_.PointerDown(*contact);
  }
  // A contact at (x, y) on the window's surface: in window units, or for a finger in
  // fractions of the window's size, as SDL tells of them.
  std::optional<PointerContact> ContactAt(double x, double y, std::int64_t id,
                                          PointerPress::Device device) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    const SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return std::nullopt;
    const bool finger = device == PointerPress::Device::kTouch;
    return ContactOnSurface({id, device}, finger ? x * width : x, finger ? y * height : y,
                            {0, 0, width, height}, surface->w, surface->h);
  }
  void ToggleFullscreen() {
    // Without a window manager (none owns the X screen) SDL would take the screen's size
    // for the window's, and paint for it, while the window stayed as it is.
    if (x11_ != nullptr && XGetSelectionOwner(x11_, XInternAtom(x11_, "WM_S0", False)) == None) {
      return;
    }
    const Uint32 flags = SDL_GetWindowFlags(window_);
    const bool fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    // Back from full screen, libdecor sizes the first frame as if its title bar were still
    // hidden: a size weston refuses for a maximised window by ending the connection. So a
    // maximised window leaves that state on the way in (left while full screen, weston
    // refuses the next frame too) and takes it again on the way out.
    if (wayland_ != nullptr && !fullscreen) {
      maximise_after_fullscreen_ = (flags & SDL_WINDOW_MAXIMIZED) != 0;
      if (maximise_after_fullscreen_) SDL_RestoreWindow(window_);
    }
    SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // SDL has had the floating size back by then (it waits for the compositor's answer).
    if (fullscreen && std::exchange(maximise_after_fullscreen_, false)) SDL_MaximizeWindow(window_);
    loop_.OutputLost();
  }
  // The screenshot's file name, for a recording's shot.
  std::string_view Screenshot() override {
    if (loop_.Shown() == nullptr) return {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // A screenshot that finds no memory is a screenshot not saved, and the game goes on.
    screenshot_name_.clear();
    std::string notice;
    try {
      const shot::ScreenshotResult result =
          shot::TakeScreenshot(*loop_.Shown(), shot::PictureFolders::FromEnvironment(), local);
      SayScreenshot(result);
      // The window tells of it too, for a player who started the game from a menu: in
      // its title, and on the output itself, which shows in full screen and on a desktop
      // without title bars too.
      notice = shot::ScreenshotNotice(result);
      if (const auto* saved = std::get_if<shot::SavedScreenshot>(&result)) {
        screenshot_name_ = saved->path.filename().string();
      }
    } catch (const std::bad_alloc&) {
      notice = "screenshot not saved: not enough memory";
    }
    Tell(notice);
    return screenshot_name_;
  }
  // The title and the output tell of it for a while.
  void Tell(const std::string& notice) {
    notice_drawn_.reset();
    notice_ = notice;
    ShowTitle();
    loop_.OutputLost();
    loop_.WakeAt(loop_.RealNow() + kNoticeLength);
  }
  // Says on standard error where a screenshot went, or why it was not saved.
  static void SayScreenshot(const shot::ScreenshotResult& result) {
    try {
      if (const auto* saved = std::get_if<shot::SavedScreenshot>(&result)) {
        std::cerr << "taverin: screenshot saved to " << ShownPath(saved->path.string()) << '\n';
        return;
      }
      const auto& error = std::get<shot::ScreenshotError>(result);
      std::cerr << "taverin: could not save the screenshot"
                << (error.folder.empty() ? "" : " in " + ShownPath(error.folder.string())) << ": "
                << error.reason << '\n';
    } catch (const std::bad_alloc&) {
      // The window tells of the screenshot all the same.
      std::cerr << "taverin: not enough memory to say where the screenshot went\n";
    }
  }
  void RecordingStopped(std::string_view reason) override {
    Tell("recording stopped: " + std::string(reason));
    SayRecordingStopped(reason);
  }
  void SayRecordingStopped(std::string_view reason) const {
    std::cerr << "taverin: the recording to " << QuotedArgument(recording_->name)
              << " stopped: " << reason << '\n';
  }

  SDL_Window* window_;
  const WindowRecording* recording_;  // none without --record
  std::optional<FileRecordingOutput> output_;
  LiveLoop loop_{*this};
  // On X11 the window sleeps on its X connection itself and takes the events with
  // SDL_PollEvent: SDL_WaitEventTimeout answers every event by sending the window a
  // wake-up message from a second connection, which the server may handle after the
  // window is gone when the program ended on that event, and the error it answers ends
  // the program in Xlib as SDL closes its connections.
  ::Display* x11_ = nullptr;
  // On Wayland SDL tells a broken connection as a quit; the connection tells it apart.
  wl_display* wayland_ = nullptr;
  WindowPainter painter_;
  WindowPads pads_;
  // On Wayland, the event that tells of an input device that came or went.
  Uint32 pads_changed_ = 0;
  SDL_Surface* surface_ = nullptr;      // the window surface painted last
  std::vector<std::uint32_t> staging_;  // the frame, for a surface of other pixels
  // Whether the text the last key types reaches the game (KeyMeaning::Kind::kText).
  bool text_follows_ = true;
  // The last screenshot's notice while the window tells of it, and its layout as drawn
  // last on the output.
  std::string notice_;
  std::string screenshot_name_;  // the file of the last screenshot, for a recording
  std::optional<NoticeLayout> notice_drawn_;
  bool asking_ = false;  // whether a pointer press awaits its confirmation
  bool maximise_after_fullscreen_ = false;  // on Wayland: see ToggleFullscreen
  static constexpr Moment kPumpInterval = kMomentsPerSecond;
  // The most times TakeWaitingEvents takes events that handling events made.
  static constexpr int kMostPasses = 8;
  // When TakeWaitingEvents last ran SDL's event pump.
  Moment pumped_ = 0;
};

}  // namespace

std::optional<PointerContact> ContactOnSurface(PointerContact contact, double x, double y,
                                              const PixelRect& window, int surface_width,
                                              int surface_height) {
  if (window.width <= 0 || window.height <= 0 || surface_width <= 0) return std::nullopt;
  contact.x = static_cast<int>(x * surface_width / window.width);
  contact.y = static_cast<int>(y * surface_height / window.height);
  contact.units_per_pixel = static_cast<double>(window.width) / surface_width;
  return contact;
}

void TakeOverXlibErrors() {
  XSetIOErrorHandler(ConnectionLost);
  XSetErrorHandler(RequestFailed);
}

WindowOutcome RunInWindow(SDL_Window* window, const Runner& run,
                          const WindowRecording* recording) {
  WindowFrontEnd front_end(window, recording);
  return front_end.Run(run);
}

}  // namespace taverin::host::sdl
