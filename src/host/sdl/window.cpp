// The window: opens it, runs the program in it as the live loop's front end (SDL's
// events in, the picture into the window's surface, sleeps on the desktop's
// connection) and closes it.
#include "host/sdl/window.h"

#include <SDL.h>
#include <malloc.h>
#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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
#include "window_icon.inc"
// Last: Xlib's macros (KeyPress, Status) would take the program's names before them.
#include <SDL_syswm.h>
#include <wayland-client-core.h>
#include <wayland-util.h>

namespace taverin::host::sdl {
namespace {

constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 720;
constexpr std::string_view kNoDisplay = "no display to open a window on";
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

// Ends a run in the window with its outcome: thrown by the front end (the window
// closed, the display lost) and caught in RunWindow, both inside the window's module,
// so that no type of the module's own crosses its entry.
struct WindowEnd {
  WindowOutcome outcome;
};

class WindowHost final : public LiveFrontEnd {
 public:
  // The window must outlive the host; `report` hears of every screenshot.
  WindowHost(SDL_Window* window, shot::ScreenshotReport report, const WindowRecording* recording)
      : window_(window), report_(std::move(report)), recording_(recording) {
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
  Host& Loop() { return loop_; }

  // Records the run from its start (--record).
  void Record() {
    if (recording_ == nullptr) return;
    output_.emplace(recording_->file);
    loop_.Record(*output_, ShellWord(recording_->name), recording_->adapter);
  }
  // Writes the end of the run into the recording.
  void EndRecording() {
    const std::string_view failed = loop_.StopRecording();
    if (!failed.empty() && recording_->stopped) recording_->stopped(std::string(failed));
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
          throw WindowEnd{WindowError{std::string("the connection to the Wayland compositor ") +
                                          (name != nullptr ? name : "wayland-0") + " was lost",
                                      WindowError::Advice::kNone}};
        }
        throw WindowEnd{ExitStatusOnClose()};
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            throw WindowEnd{ExitStatusOnClose()};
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
          throw WindowEnd{WindowError{kDestroyed, WindowError::Advice::kNone}};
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
    // A finger's place is a fraction of the window's size.
    int window_width = 0;
    int window_height = 0;
    SDL_GetWindowSize(window_, &window_width, &window_height);
    const std::optional<PointerContact> contact =
        ContactAt(finger.x * window_width, finger.y * window_height, finger.fingerId, kTouch);
    return contact && loop_.PointerDown(*contact);
  }
  // A contact at (x, y) in window units, in the surface's pixels that the picture is laid
  // out in (they differ on high-DPI displays).
  std::optional<PointerContact> ContactAt(double x, double y, std::int64_t id,
                                          PointerPress::Device device) {
    int window_width = 0;
    int window_height = 0;
    SDL_GetWindowSize(window_, &window_width, &window_height);
    const SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || window_width <= 0 || window_height <= 0) return std::nullopt;
    return PointerContact{id, device, static_cast<int>(x * surface->w / window_width),
                          static_cast<int>(y * surface->h / window_height),
                          static_cast<double>(window_width) / surface->w};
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
      report_(result);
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
  void RecordingStopped(std::string_view reason) override {
    Tell("recording stopped: " + std::string(reason));
    if (recording_ != nullptr && recording_->stopped) recording_->stopped(std::string(reason));
  }
  int ExitStatusOnClose() const {
    return loop_.Shown() != nullptr ? loop_.Shown()->ExitStatusOnClose() : 0;
  }

  SDL_Window* window_;
  shot::ScreenshotReport report_;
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

// Owns SDL's video subsystem and the window for one run.
struct Session {
  ~Session() {
    if (window != nullptr) SDL_DestroyWindow(window);
    if (started) SDL_Quit();
  }
  bool started = false;
  SDL_Window* window = nullptr;
};

// The error of a window that could not be opened, with SDL's word on it, or with what
// was tried when SDL gives none.
WindowError WithReason(std::string_view what, std::string_view tried) {
  const std::string reason = SDL_GetError();
  return WindowError{std::string(what) + " (" + (reason.empty() ? std::string(tried) : reason) +
                     ")"};
}

// The desktops to try, in SDL's order. Without either variable there is no desktop to
// open a window on; SDL would fall back to a driver that draws nowhere.
std::string DesktopDrivers() {
  std::string drivers;
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  if (set("DISPLAY")) drivers = "x11";
  if (set("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
  return drivers;
}


// libwayland says on standard error itself why it could not connect ("error:
// XDG_RUNTIME_DIR is invalid or not set in the environment."); the program says it in
// its own line.
void IgnoreWaylandLog(const char*, va_list) {}

// From before the first call that can reach a display server, the program's handlers
// take the place of the libraries' own lines: a server lost at any moment of the start
// (while SDL looks for it, opens the window, paints it) ends the program in one line of
// its own. SDL's X11 driver loads the same Xlib and libwayland as this module links.
void TakeOverTheLibrariesLines() {
  XSetIOErrorHandler(ConnectionLost);
  XSetErrorHandler(RequestFailed);
  wl_log_set_handler_client(IgnoreWaylandLog);
}

// What SDL's X11 driver gets wrong on some X servers, learnt from a connection of the
// program's own before SDL opens its own: on a server without RandR SDL asks for it all
// the same (and Xlib says so on standard error), and it passes the screen's default
// TrueColor visual over for a DirectColor one whose colour ramp is off on 16-bit screens
// (black shows as (8,0,8)). Settings the user made in SDL's variables stay. Nothing is
// changed when no server answers: SDL finds none either.
void SuitTheXServer() {
  ::Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return;
  int opcode = 0, first_event = 0, first_error = 0;
  if (XQueryExtension(display, "RANDR", &opcode, &first_event, &first_error) == False) {
    SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
  }
  Visual* visual = DefaultVisual(display, DefaultScreen(display));
  if (visual->c_class == TrueColor) {
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", XVisualIDFromVisual(visual));
    setenv("SDL_VIDEO_X11_VISUALID", id, 0);
  }
  XCloseDisplay(display);
}

// A value of the environment, empty when it is not set.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Why the Wayland compositor could not be reached, as libwayland looks for it: an
// absolute WAYLAND_DISPLAY is its socket, a name one of XDG_RUNTIME_DIR.
std::string WaylandUnreachable() {
  std::string name = Environment("WAYLAND_DISPLAY");
  if (name.empty()) name = "wayland-0";
  const std::string reason = "cannot connect to the Wayland compositor " + ShownPath(name);
  if (name.front() == '/') return reason;
  const std::string runtime = Environment("XDG_RUNTIME_DIR");
  constexpr std::string_view kWhere = ": XDG_RUNTIME_DIR, where it is looked for, ";
  if (runtime.empty()) return reason + std::string(kWhere) + "is not set";
  if (runtime.front() != '/') {
    return reason + std::string(kWhere) + "is not an absolute path: " + QuotedArgument(runtime);
  }
  struct stat info {};
  if (::stat(runtime.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return reason + std::string(kWhere) + "is not a folder: " + QuotedArgument(runtime);
  }
  return reason;
}

// Why SDL could start none of the video drivers in `drivers` (SDL's names, comma by
// comma), in the program's words, naming the display it looked for; SDL's own word when
// it is not that a driver found no desktop ("x11,wayland not available").
std::string NoDesktopReason(std::string_view drivers) {
  const std::string sdl = SDL_GetError();
  if (!sdl.ends_with(" not available")) {
    return sdl.empty() ? "SDL could start none of its video drivers" : sdl;
  }
  std::string reasons;
  while (!drivers.empty()) {
    const std::size_t comma = std::min(drivers.find(','), drivers.size());
    const std::string_view driver = drivers.substr(0, comma);
    drivers.remove_prefix(std::min(comma + 1, drivers.size()));
    if (driver.empty()) continue;
    reasons += reasons.empty() ? "" : "; ";
    if (driver == "x11") {
      reasons += "cannot connect to the X server " + ShownPath(Environment("DISPLAY"));
    } else if (driver == "wayland") {
      reasons += WaylandUnreachable();
    } else {
      reasons += "SDL's " + ShownPath(driver) + " driver is not available";
    }
  }
  return reasons.empty() ? sdl : reasons;
}

// Where the window opens: within the usable area of the first screen (OpeningWindow),
// so that all of it, its title bar too, is on a small screen; centred on the screen
// where SDL cannot tell that area.
PixelRect OpeningPlace() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
    return {static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED),
            kDefaultWidth, kDefaultHeight};
  }
  return OpeningWindow({usable.x, usable.y, usable.w, usable.h});
}

// How the window's surface reaches the screen. On X11 it is SDL's own image of the
// window, which keeps the process at a tenth of the memory a GL driver takes. SDL's
// Wayland driver has no such surface: it draws the surface as a texture of a renderer,
// OpenGL's, the cheapest at the blinking prompt on Mesa's software rasteriser (2.1% of
// a core against OpenGL ES's 2.5%, bench/window-figures.sh --wayland), which rasterises
// in the program's own thread (a thread per core costs 3.0%). These are defaults: SDL's
// and Mesa's environment variables of the same names still choose otherwise.
void ChooseSurfacePath(std::string_view driver) {
  if (driver == "x11") {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  } else if (driver == "wayland") {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "opengl");
    setenv("LP_NUM_THREADS", "0", 0);
  }
}

}  // namespace

WindowOutcome RunWindow(const Runner& run, const shot::ScreenshotReport& report,
                        const WindowRecording* recording) {
#ifdef M_MMAP_THRESHOLD
  // The frame buffers are megabytes each and change with the window's size and the
  // screen mode: mapped apart from the heap, they go back to the system when freed.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
  // Ctrl+C in the terminal ends the program as it ends any other.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  std::string drivers = Environment("SDL_VIDEODRIVER");
  if (drivers.empty()) {
    drivers = DesktopDrivers();
    if (drivers.empty()) {
      return WindowError{std::string(kNoDisplay) + " (neither DISPLAY nor WAYLAND_DISPLAY is set)"};
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  TakeOverTheLibrariesLines();
  if (drivers.find("x11") != std::string::npos && !Environment("DISPLAY").empty()) {
    SuitTheXServer();
  }
  // The window's class (X11's WM_CLASS, Wayland's app id) is the desktop entry's id, so
  // a desktop shows the window under the launcher's name and icon; a class the user
  // chose in SDL's variables stays.
  setenv("SDL_VIDEO_X11_WMCLASS", TAVERIN_APP_ID, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", TAVERIN_APP_ID, 0);

  Session session;
  SDL_ClearError();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    return WindowError{std::string(kNoDisplay) + " (" + NoDesktopReason(drivers) + ")"};
  }
  session.started = true;
  const std::string driver = SDL_GetCurrentVideoDriver();
  // A driver that draws nowhere would run the program unseen until a signal ends it.
  if (driver == "dummy" || driver == "evdev" || driver == "offscreen") {
    return WindowError{std::string(kNoDisplay) + " (SDL's " + driver + " driver draws nowhere)"};
  }
  ChooseSurfacePath(driver);
  const PixelRect place = OpeningPlace();
  session.window = SDL_CreateWindow("TAVERIN", place.x, place.y, place.width, place.height,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (session.window == nullptr) {
    return WithReason("cannot open a window", "SDL's " + driver + " driver made none");
  }
  SDL_SetWindowMinimumSize(session.window, kWidth, kHeight * 6 / 5);
  // The same picture as the desktop icons, for window managers and task bars; a window
  // without an icon still plays.
  if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
          const_cast<unsigned char*>(kWindowIconRgba), kWindowIconSize, kWindowIconSize, 32,
          kWindowIconSize * 4, SDL_PIXELFORMAT_RGBA32)) {
    SDL_SetWindowIcon(session.window, icon);
    SDL_FreeSurface(icon);
  }
  SDL_ClearError();
  if (SDL_GetWindowSurface(session.window) == nullptr) {
    return WithReason("cannot draw in the window",
                      "SDL's " + driver + " driver gave the window no surface");
  }
  if (driver == "x11") {
    XSetIOErrorHandler(ConnectionLost);
    XSetErrorHandler(RequestFailed);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  }
  // Nothing of the mouse and of fingers matters but their presses and releases, nor
  // key releases: such events would only wake the program from its sleep.
  for (const Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEWHEEL, SDL_FINGERMOTION, SDL_MULTIGESTURE,
                            SDL_DOLLARGESTURE, SDL_KEYUP, SDL_TEXTEDITING, SDL_KEYMAPCHANGED}) {
    SDL_EventState(type, SDL_IGNORE);
  }
  SDL_StartTextInput();

  WindowHost host(session.window, report, recording);
  host.Record();
  WindowOutcome outcome;
  try {
    outcome = run(host.Loop());
  } catch (const WindowEnd& end) {
    outcome = end.outcome;
  }
  host.EndRecording();
  return outcome;
}

}  // namespace taverin::host::sdl
