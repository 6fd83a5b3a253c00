// The window: opens it, runs the program in it and closes it.
#include "host/sdl/window.h"

#include <SDL.h>
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/sdl/window_host.h"
#include "host/sdl/window_icon.h"

namespace taverin::host::sdl {
namespace {

inline constexpr int kDefaultWidth = 960;
inline constexpr int kDefaultHeight = 720;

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

// The error of a window that could not be opened, with SDL's word on it.
WindowError WithReason(const char* what) {
  return WindowError{std::string(what) + " (" + SDL_GetError() + ")"};
}

// The desktops to try, in SDL's order. Without either variable there is no desktop to
// open a window on; SDL would fall back to a driver that draws nowhere. SDL_VIDEODRIVER
// in the environment still chooses any driver.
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
  const WindowIconPixels icon = WindowIcon();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(icon.rgba.data()), icon.size, icon.size, 32, icon.size * 4,
      SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return;  // a window without an icon still plays
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace

WindowOutcome RunWindow(const Runner& run, const ScreenshotReport& report) {
  // A 320 by 200 picture needs no GPU: the presenter paints the window's own pixels,
  // which keeps the process at a tenth of the memory a GL driver takes. This is a
  // default; SDL's environment variable of the same name still chooses otherwise.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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
      return WindowError{
          "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)"};
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }

  NameTheWindowsClass();
  Session session;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    return WithReason("no display to open a window on");
  }
  session.started = true;
  session.window = SDL_CreateWindow("TAVERIN", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    kDefaultWidth, kDefaultHeight,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (session.window == nullptr) {
    return WithReason("cannot open a window");
  }
  SDL_SetWindowMinimumSize(session.window, kWidth, kHeight * 6 / 5);
  SetWindowIcon(session.window);
  if (SDL_GetWindowSurface(session.window) == nullptr) {
    return WithReason("cannot draw in the window");
  }

  // Nothing of the mouse matters but a press of its button (SDL makes one of a tap too),
  // nor key releases: such events would only wake the program from its sleep.
  for (const Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP,
                            SDL_MOUSEWHEEL, SDL_KEYUP, SDL_TEXTEDITING, SDL_KEYMAPCHANGED}) {
    SDL_EventState(type, SDL_IGNORE);
  }
  SDL_StartTextInput();

  WindowHost host(session.window, report);
  return run(host);
}

}  // namespace taverin::host::sdl
