// The window's module and its one entry: finds the desktop, opens the window on it, runs
// the program in it (RunInWindow) and closes it, saying in the program's words what
// failed on the way.
#include <SDL.h>
#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "host/common/presentation.h"
#include "host/common/quoting.h"
#include "host/sdl/window_front_end.h"
#include "host/sdl/window_loader.h"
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


// libwayland says on standard error itself why it could not connect ("error:
// XDG_RUNTIME_DIR is invalid or not set in the environment."); the program says it in
// its own line.
void IgnoreWaylandLog(const char*, va_list) {}

// From before the first call that can reach a display server, the program's handlers
// take the place of the libraries' own lines: a server lost at any moment of the start
// (while SDL looks for it, opens the window, paints it) ends the program in one line of
// its own. SDL's X11 driver loads the same Xlib and libwayland as this module links.
void TakeOverTheLibrariesLines() {
  TakeOverXlibErrors();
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

// The desktops to try, in SDL's order. Without either variable there is no desktop to
// open a window on; SDL would fall back to a driver that draws nowhere.
std::string DesktopDrivers() {
  std::string drivers = Environment("DISPLAY").empty() ? "" : "x11";
  if (!Environment("WAYLAND_DISPLAY").empty()) drivers += drivers.empty() ? "wayland" : ",wayland";
  return drivers;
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

// Opens the window titled "TAVERIN" and runs the program in it: its exit status, or why
// no window opened (no display, no window, no way to draw in it) or the run ended
// without one (the display lost). With `recording`, what is played is recorded.
WindowOutcome RunWindow(const Runner& run, const WindowRecording* recording) {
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
    TakeOverXlibErrors();
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  }
  // Nothing of the mouse and of fingers matters but their presses and releases, nor
  // key releases: such events would only wake the program from its sleep.
  for (const Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEWHEEL, SDL_FINGERMOTION, SDL_MULTIGESTURE,
                            SDL_DOLLARGESTURE, SDL_KEYUP, SDL_TEXTEDITING, SDL_KEYMAPCHANGED}) {
    SDL_EventState(type, SDL_IGNORE);
  }
  SDL_StartTextInput();
  return RunInWindow(session.window, run, recording);
}

}  // namespace
}  // namespace taverin::host::sdl

// The entry, which OpenWindow looks up by name. Nothing thrown crosses it: the module's
// types are its own (hidden, its libraries excluded), so the program could not catch
// them as its own.
extern "C" __attribute__((visibility("default"))) void taverin_window_run(
    const taverin::host::Runner* run, const taverin::host::sdl::WindowRecording* recording,
    taverin::host::sdl::WindowOutcome* outcome) {
  using taverin::host::sdl::WindowError;
  try {
    *outcome = taverin::host::sdl::RunWindow(*run, recording);
  } catch (const taverin::host::ProgramEnd& end) {
    *outcome = end.status;
  } catch (const std::bad_alloc&) {
    // Said as memory that runs out anywhere else in a run.
    *outcome = WindowError{"not enough memory", WindowError::Advice::kNone};
  } catch (...) {
    *outcome = WindowError{"the window ended on an unexpected error", WindowError::Advice::kNone};
  }
}
static_assert(std::is_same_v<decltype(&taverin_window_run), taverin::host::sdl::WindowEntry>);
