// Measures the window's CPU in play with a gamepad connected, beside the same without
// one: the window's module loaded by dlopen as the program loads it, with SDL's virtual
// pad attached through the same SDL (a pad the machine need not have), the game brought
// to its play loop and left there; the CPU the process took and the times it slept,
// over 10 s.
//   pad_probe [--no-pad] MODULE      (under a desktop: DISPLAY or WAYLAND_DISPLAY)
#include <SDL.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <variant>

#include "game/startup.h"
#include "host/sdl/window_loader.h"
#include "screen/screen.h"
#include "support/virtual_pad.h"

namespace {

using namespace std::chrono_literals;
using taverin::host::KeyPress;

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The window's host, with the two start-up prompts answered (VGA, two players) as the
// program attaches: the game goes straight to its play loop.
class Answered final : public taverin::host::Host {
 public:
  explicit Answered(taverin::host::Host& inner) : inner_(inner) {}
  void Attach(const taverin::host::Display& display, taverin::host::KeySink& keys) override {
    inner_.Attach(display, keys);
    keys.Press(KeyPress{'2', 0x03});
    keys.Press(KeyPress{'2', 0x03});
  }
  taverin::host::Moment Now() override { return inner_.Now(); }
  void Deliver() override { inner_.Deliver(); }
  bool Wait(std::optional<taverin::host::Moment> until) override { return inner_.Wait(until); }
  void AfterPoll(bool idle) override { inner_.AfterPoll(idle); }
  void AskAgain() override { inner_.AskAgain(); }

 private:
  taverin::host::Host& inner_;
};

}  // namespace

int main(int argc, char** argv) {
  const bool pad = !(argc == 3 && std::strcmp(argv[1], "--no-pad") == 0);
  if (argc != (pad ? 2 : 3)) {
    std::fprintf(stderr, "usage: pad_probe [--no-pad] MODULE\n");
    return 2;
  }
  taverin::testing::VirtualPad pad_attached;
  if (pad) {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
      std::fprintf(stderr, "pad_probe: %s\n", SDL_GetError());
      return 1;
    }
    if (!pad_attached.Attach()) {
      std::fprintf(stderr, "pad_probe: %s\n", SDL_GetError());
      return 1;
    }
  }
  void* module = dlopen(argv[pad ? 1 : 2], RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    std::fprintf(stderr, "pad_probe: %s\n", dlerror());
    return 1;
  }
  const auto entry = reinterpret_cast<taverin::host::sdl::WindowEntry>(
      dlsym(module, taverin::host::sdl::kWindowEntryName));
  if (entry == nullptr) {
    std::fprintf(stderr, "pad_probe: the module has no entry\n");
    return 1;
  }
  const pid_t game = static_cast<pid_t>(syscall(SYS_gettid));
  std::thread measure([pad, game] {
    std::this_thread::sleep_for(3s);  // the window shown, the game in its play loop
    const double cpu = CpuSeconds();
    const long sleeps = taverin::testing::SleepsOfThread(game);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(10s);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("CPU in play %s: %.3f%% of one core over %.0f s, %ld sleeps of the window's thread\n",
                pad ? "with a pad connected" : "without a pad", 100 * (CpuSeconds() - cpu) / seconds,
                seconds, taverin::testing::SleepsOfThread(game) - sleeps);
    std::fflush(stdout);
    std::_Exit(0);
  });
  const taverin::host::Runner program = [](taverin::host::Host& host) {
    Answered answered(host);
    return taverin::screen::RunProgram(answered, taverin::screen::Adapter::kVga,
                                       [](taverin::screen::Screen& s) { taverin::game::StartUp(s); });
  };
  taverin::host::sdl::WindowOutcome outcome;
  entry(&program, nullptr, &outcome);
  // The run ended before the figures.
  if (const auto* error = std::get_if<taverin::host::sdl::WindowError>(&outcome)) {
    std::fprintf(stderr, "pad_probe: %s\n", error->reason.c_str());
  }
  std::_Exit(1);
}
