// The window: opens it, runs the program in it and closes it.
#include "host/sdl/window.h"

#include <SDL.h>
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/sdl/window_host.h"
#include "window_icon.inc"

namespace taverin::host::sdl {
namespace {

inline constexpr int kDefaultWidth = 960;
inline constexpr int kDefaultHeight = 720;
constexpr std::string_view kNoDisplay = "no display to open a window on";

// Owns SDL's video subsystem and the window for one run.
class Session {
 public:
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
  const char* reason = SDL_GetError();
  return WindowError{std::string(what) + " (" + (*reason != '\0' ? reason : std::string(tried)) + ")"};
}

// The desktops to try, in SDL's order. Without either variable there is no desktop to
// open a window on; SDL would fall back to a driver that draws nowhere. SDL_VIDEODRIVER
// in the environment still chooses any driver but those.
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

// The window's class (X11's WM_CLASS, Wayland's app id) is the desktop entry's id, so a
// desktop shows the window under the launcher's name and icon. A class the user chose
// in SDL's variables stays.
void NameTheWindowsClass() {
  setenv("SDL_VIDEO_X11_WMCLASS", TAVERIN_APP_ID, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", TAVERIN_APP_ID, 0);
}

// The same picture as the desktop icons, for window managers and task bars.
void SetWindowIcon(SDL_Window* window) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<unsigned char*>(kWindowIconRgba), kWindowIconSize, kWindowIconSize, 32,
      kWindowIconSize * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return;  // a window without an icon still plays
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

// How the window's surface reaches the screen. On X11 it is SDL's own image of the
// window, which keeps the process at a tenth of the memory a GL driver takes. SDL's
// Wayland driver has no such surface: it draws the surface as a texture of a renderer
// (OpenGL ES here, on Mesa's software rasteriser where there is no GPU, in one thread
// when nothing else is asked). These are defaults: SDL's and Mesa's environment
// variables of the same names still choose otherwise.
void ChooseSurfacePath(std::string_view driver) {
  if (driver == "x11") {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  } else if (driver == "wayland") {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "opengles2");
    setenv("LP_NUM_THREADS", "0", 0);
  }
}

}  // namespace

WindowOutcome RunWindow(const Runner& run, const ScreenshotReport& report) {
#ifdef M_MMAP_THRESHOLD
  // The frame buffers are megabytes each and change with the window's size and the
  // screen mode: mapped apart from the heap, they go back to the system when freed.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
  // Ctrl+C in the terminal ends the program as it ends any other.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (chosen == nullptr || *chosen == '\0') {
    const std::string drivers = DesktopDrivers();
    if (drivers.empty()) {
      return WindowError{std::string(kNoDisplay) +
                         " (neither DISPLAY nor WAYLAND_DISPLAY is set)"};
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }

  NameTheWindowsClass();
  Session session;
  SDL_ClearError();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    return WithReason(kNoDisplay, "SDL could start none of its video drivers");
  }
  session.started = true;
  const std::string driver = SDL_GetCurrentVideoDriver();
  // A driver that draws nowhere would run the program unseen until a signal ends it.
  if (driver == "dummy" || driver == "evdev" || driver == "offscreen") {
    return WindowError{std::string(kNoDisplay) + " (SDL's " + driver + " driver draws nowhere)"};
  }
  ChooseSurfacePath(driver);
  SDL_ClearError();
  session.window = SDL_CreateWindow("TAVERIN", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    kDefaultWidth, kDefaultHeight,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (session.window == nullptr) {
    return WithReason("cannot open a window", "SDL's " + driver + " driver made none");
  }
  SDL_SetWindowMinimumSize(session.window, kWidth, kHeight * 6 / 5);
  SetWindowIcon(session.window);
  SDL_ClearError();
  if (SDL_GetWindowSurface(session.window) == nullptr) {
    return WithReason("cannot draw in the window",
                      "SDL's " + driver + " driver gave the window no surface");
  }
  if (driver == "x11") {
    Desktop::SayX11Faults();
  }

  // Nothing of the mouse matters but a press of its button (SDL makes one of a tap too),
  // nor key releases: such events would only wake the program from its sleep.
  for (const Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP,
                            SDL_MOUSEWHEEL, SDL_KEYUP, SDL_TEXTEDITING, SDL_KEYMAPCHANGED}) {
    SDL_EventState(type, SDL_IGNORE);
  }
  SDL_StartTextInput();

  WindowHost host(session.window, report);
  try {
    return run(host.Loop());
  } catch (const WindowEnd& end) {
    return end.outcome;
  }
}

}  // namespace taverin::host::sdl
