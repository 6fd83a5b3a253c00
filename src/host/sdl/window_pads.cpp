// The window's gamepads, read through SDL's game controllers.
#include "host/sdl/window_pads.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace taverin::host::sdl {
namespace {

constexpr const char* kInputFolder = "/dev/input";
// What the watch of the input devices' folder hears: a device came, went or changed.
constexpr std::uint32_t kDevices = IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO;

static_assert(SDL_CONTROLLER_BUTTON_A == static_cast<int>(PadButton::kSouth));
static_assert(SDL_CONTROLLER_BUTTON_BACK == static_cast<int>(PadButton::kBack));
static_assert(SDL_CONTROLLER_BUTTON_LEFTSHOULDER == static_cast<int>(PadButton::kLeftShoulder));
static_assert(SDL_CONTROLLER_BUTTON_DPAD_RIGHT == static_cast<int>(PadButton::kRight));

// Whether the input device `path` has a pad's buttons (or a joystick's): what the
// kernel's input layer says of it, without SDL. A device the user may not read (a
// keyboard, as a rule) is none the program could play with.
bool IsPad(const std::string& path) {
  const int device = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (device < 0) return false;
  std::array<unsigned long, (KEY_MAX + 1) / (8 * sizeof(unsigned long)) + 1> keys{};
  const bool read = ioctl(device, EVIOCGBIT(EV_KEY, sizeof keys), keys.data()) >= 0;
  ::close(device);
  if (!read) return false;
  const auto has = [&keys](int key) {
    return (keys[key / (8 * sizeof(unsigned long))] >> (key % (8 * sizeof(unsigned long))) & 1) != 0;
  };
  for (int key = BTN_JOYSTICK; key <= BTN_THUMBR; ++key) {
    if (has(key)) return true;
  }
  return false;
}

// Whether a pad is among the system's input devices now.
bool PadThere() {
  DIR* folder = opendir(kInputFolder);
  if (folder == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name.starts_with("js") || (name.starts_with("event") && IsPad(std::string(kInputFolder) + "/" + name))) {
      found = true;
      break;
    }
  }
  closedir(folder);
  return found;
}

}  // namespace

std::optional<PadButton> PadButtonOf(int button) {
  if (button < 0 || button >= kPadButtons) return std::nullopt;
  return static_cast<PadButton>(button);
}

WindowPads::WindowPads() {
  watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch_ < 0) return;
  watched_input_ = inotify_add_watch(watch_, kInputFolder, kDevices);
  // A system without input devices yet makes their folder when the first comes.
  if (watched_input_ < 0 && inotify_add_watch(watch_, "/dev", IN_CREATE | IN_MOVED_TO) < 0) {
    ::close(watch_);
    watch_ = -1;
  }
}

WindowPads::~WindowPads() {
  if (waker_.joinable()) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(stop_, &one, sizeof one);
    {
      std::lock_guard lock(mutex_);
      waiting_ = false;
    }
    taken_.notify_one();
    waker_.join();
  }
  if (stop_ >= 0) ::close(stop_);
  for (SDL_GameController* pad : open_) SDL_GameControllerClose(pad);
  if (watch_ >= 0) ::close(watch_);
}

void WindowPads::WakeSdlWith(Uint32 wake) {
  if (watch_ < 0 || waker_.joinable()) return;
  stop_ = eventfd(0, EFD_CLOEXEC);
  if (stop_ < 0) return;
  waker_ = std::thread([this, wake] {
    for (;;) {
      pollfd ready[2] = {{watch_, POLLIN, 0}, {stop_, POLLIN, 0}};
      if (poll(ready, 2, -1) < 0) continue;
      if (ready[1].revents != 0) return;
      std::unique_lock lock(mutex_);
      waiting_ = true;
      SDL_Event event{};
      event.type = wake;
      SDL_PushEvent(&event);
      // The window takes what the watch read, then the thread sleeps on it again.
      taken_.wait(lock, [this] { return !waiting_; });
    }
  });
}

bool WindowPads::TakeWatch() {
  bool changed = false;
  alignas(inotify_event) char events[4096];
  for (;;) {
    const ssize_t size = ::read(watch_, events, sizeof events);
    if (size <= 0) break;
    for (ssize_t at = 0; at < size;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->wd != watched_input_ && event->len > 0 && std::strcmp(event->name, "input") == 0) {
        watched_input_ = inotify_add_watch(watch_, kInputFolder, kDevices);
      }
      changed = true;
    }
  }
  {
    std::lock_guard lock(mutex_);
    waiting_ = false;
  }
  taken_.notify_one();
  return changed;
}

void WindowPads::Start() {
  // Buttons by their place, also on the pads whose labels stand elsewhere (Nintendo's).
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
  // SDL's pump, and its wait for events, leave the pads alone: Read looks at them.
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  started_ = true;
}

void WindowPads::Look(Moment now, bool changed) {
  const bool first = !looked_;
  looked_ = true;
  if (changed && watch_ >= 0 && TakeWatch()) {
    settling_until_ = now + kPadSettling;
    if (!started_ && PadThere()) Start();
  }
  if (first && !started_ && (SDL_WasInit(SDL_INIT_JOYSTICK) != 0 || PadThere())) Start();
}

bool WindowPads::Reading(Moment now) const {
  if (!started_) return false;
  return !open_.empty() || SDL_NumJoysticks() > 0 || (settling_until_ && now < *settling_until_);
}

std::optional<Moment> WindowPads::ReadBy() const {
  // A moment in the past reads at the next wake-up.
  if (!Reading(last_read_ + kPadReadEvery)) return std::nullopt;
  return last_read_ + kPadReadEvery;
}

bool WindowPads::Read(Moment now) {
  if (!Reading(now) || now < last_read_ + kPadReadEvery) return false;
  last_read_ = now;
  // The events of what changed since the last read: SDL's joysticks', from which SDL
  // makes those of its game controllers.
  SDL_GameControllerUpdate();
  for (auto pad = open_.begin(); pad != open_.end();) {
    if (SDL_GameControllerGetAttached(*pad) == SDL_TRUE) {
      ++pad;
      continue;
    }
    gone_.push_back(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*pad)));
    SDL_GameControllerClose(*pad);
    pad = open_.erase(pad);
  }
  for (int index = 0; index < SDL_NumJoysticks(); ++index) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    const bool open = std::any_of(open_.begin(), open_.end(), [id](SDL_GameController* pad) {
      return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id;
    });
    if (open || SDL_IsGameController(index) != SDL_TRUE) continue;
    if (SDL_GameController* pad = SDL_GameControllerOpen(index)) open_.push_back(pad);
  }
  return true;
}

std::pair<float, float> WindowPads::LeftStick(SDL_JoystickID id) const {
  SDL_GameController* pad = SDL_GameControllerFromInstanceID(id);
  if (pad == nullptr) return {0, 0};
  const auto unit = [pad](SDL_GameControllerAxis axis) {
    return std::clamp(SDL_GameControllerGetAxis(pad, axis) / 32767.0F, -1.0F, 1.0F);
  };
  return {unit(SDL_CONTROLLER_AXIS_LEFTX), unit(SDL_CONTROLLER_AXIS_LEFTY)};
}

}  // namespace taverin::host::sdl
