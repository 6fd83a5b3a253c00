// SDL's virtual gamepad, for the tests and benchmarks that run the window's module in
// their own process (a machine needs no pad for them), and the count of a thread's
// sleeps there.
#pragma once

#include <SDL.h>
#include <sys/types.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace taverin::testing {

// Sleeps of the thread `task` of this process so far.
inline long SleepsOfThread(pid_t task) {
  std::ifstream status("/proc/self/task/" + std::to_string(task) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    std::istringstream fields(line);
    std::string name;
    long count = 0;
    if (fields >> name >> count && name == "voluntary_ctxt_switches:") return count;
  }
  return 0;
}

// SDL's virtual pad, with every button and axis of SDL's game controllers.
class VirtualPad {
 public:
  // SDL's joysticks must have been started.
  bool Attach() {
    SDL_VirtualJoystickDesc desc;
    std::memset(&desc, 0, sizeof desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "a virtual pad";
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    if (index_ < 0) return false;
    joystick_ = SDL_JoystickOpen(index_);
    return joystick_ != nullptr;
  }
  void Detach() {
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    SDL_JoystickDetachVirtual(index_);
  }
  // Holds `button` down or lets it go; the window reads it within a frame.
  void Set(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }
  void Stick(float x, float y) {
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x * 32767));
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y * 32767));
  }

 private:
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

}  // namespace taverin::testing
