// The window's gamepads: SDL's game controllers, with SDL's database of how each make of
// pad is laid out (its own mappings, and SDL_GAMECONTROLLERCONFIG and
// SDL_GAMECONTROLLERCONFIG_FILE as SDL reads them), plugged in and out at any moment,
// any number at once.
//
// A window without a pad must cost what it did: no more memory, no wake-up in play, no
// later start. So SDL's game controllers start only once a pad may be there (one among
// the system's input devices when the window has been shown, or one plugged in later,
// which a watch of the input devices' folder tells), and the pads are read at a bounded
// rate only while one is connected: SDL's own wait for events would look at them every
// millisecond. Between two reads SDL leaves them alone (it updates no joystick on its
// own), and a read takes every change since the last one, as SDL's events of the pads.
#pragma once

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "host/common/pad_meaning.h"
#include "host/moment.h"

namespace taverin::host::sdl {

// How often the pads are read while one is connected: a press waits at most this long,
// little more than a frame at 60 Hz, and the window's CPU in play with a pad connected
// stays well below half a percent of a core, which a wake-up costs most of
// (bench/pad_probe).
inline constexpr Moment kPadReadEvery = 20 * kMomentsPerMillisecond;
// How long the pads are looked for after an input device came or went: the system sets
// a new device up (its permissions, SDL's word of it from udev) a moment after it appears.
inline constexpr Moment kPadSettling = 3 * kMomentsPerSecond;

// SDL's button `button` (an SDL_GameControllerButton) by its place; none for the buttons
// the pads have beyond those (paddles, a touchpad's click).
std::optional<PadButton> PadButtonOf(int button);

class WindowPads {
 public:
  WindowPads();
  ~WindowPads();
  WindowPads(const WindowPads&) = delete;
  WindowPads& operator=(const WindowPads&) = delete;

  // A descriptor that is readable when an input device came or went, for the window to
  // sleep on beside its display's connection; -1 when the system has none to watch.
  int Watch() const { return watch_; }
  // For a window that sleeps in SDL's wait (on Wayland): a thread sleeps on the watch
  // and pushes an SDL event of type `wake` when it is readable.
  void WakeSdlWith(Uint32 wake);

  // Looks whether there are pads to read, at `now`: the first time, whether one is
  // among the system's input devices, or SDL's joysticks were started already in this
  // process (by one that attached a virtual pad); after the watch was readable
  // (`changed`), whether one came. Starts SDL's game controllers when there may be one.
  void Look(Moment now, bool changed);
  // When the pads are to be read next; none while no pad is connected nor looked for.
  std::optional<Moment> ReadBy() const;
  // Reads the pads when due by `now`: SDL queues the events of what changed since the
  // last read, and opens the pads that came. True when it read.
  bool Read(Moment now);
  // The left stick of pad `id` as it stands now: x and y, each from -1 to 1.
  std::pair<float, float> LeftStick(SDL_JoystickID id) const;
  // The pads that went away since the last call.
  std::vector<SDL_JoystickID> TakeGone() { return std::exchange(gone_, {}); }

 private:
  void Start();
  // Takes what the watch read; true when an input device came or went.
  bool TakeWatch();
  bool Reading(Moment now) const;

  int watch_ = -1;
  int watched_input_ = -1;  // the watch of the input devices' folder, once it exists
  bool looked_ = false;
  bool started_ = false;
  std::optional<Moment> settling_until_;
  Moment last_read_ = 0;
  std::vector<SDL_GameController*> open_;
  std::vector<SDL_JoystickID> gone_;

  // The thread of WakeSdlWith, and what it waits on between two changes.
  std::thread waker_;
  int stop_ = -1;  // an eventfd that ends the thread
  std::mutex mutex_;
  std::condition_variable taken_;
  bool waiting_ = false;  // the thread has pushed its event and waits for the look
};

}  // namespace taverin::host::sdl
