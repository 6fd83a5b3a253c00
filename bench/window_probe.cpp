// Measures the window from outside, as an X client: start to mapped window, key press
// to damage (XTest and Damage), CPU while the program waits for a key, and memory; or
// the same of the program as a client of a compositor nested in the X server.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child.h"
#include "support/x_window_title.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

[[noreturn]] void Die(const std::string& message) {
  std::fprintf(stderr, "window_probe: %s\n", message.c_str());
  std::exit(1);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One run of taverin with its window; the program is killed if it still runs when the
// run is dropped.
struct Run {
  std::unique_ptr<taverin::testing::Child> program = std::make_unique<taverin::testing::Child>();
  Window window = 0;
  Clock::time_point started;
  Clock::time_point mapped;

  pid_t pid() const { return program->pid(); }
};

class Probe {
 public:
  // Runs `program` with `arguments` and finds its window by the name `title`.
  Probe(std::string program, std::vector<std::string> environment,
        std::vector<std::string> arguments = {}, std::string title = "TAVERIN")
      : program_(std::move(program)), environment_(std::move(environment)),
        arguments_(std::move(arguments)), title_(std::move(title)) {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) Die("cannot open the X display (is DISPLAY set?)");
    // A window that went away between finding it and using it is not an error here.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    int error_base = 0;
    int major = 0, minor = 0;
    if (!XTestQueryExtension(display_, &event_base_, &error_base, &major, &minor)) {
      Die("the X server has no XTEST extension");
    }
    if (!XDamageQueryExtension(display_, &damage_event_base_, &error_base)) {
      Die("the X server has no DAMAGE extension");
    }
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
  }
  ~Probe() { XCloseDisplay(display_); }

  // Starts the program and waits until its window named TAVERIN is mapped.
  Run Start() {
    Run run = Spawn();
    const auto deadline = run.started + 10s;
    while (run.window == 0) {
      XEvent event;
      if (!NextEvent(event, deadline)) {
        Stop(run);
        Die("the window was not mapped within 10 s");
      }
      if (event.type == MapNotify && IsTaverin(event.xmap.window)) {
        run.mapped = Clock::now();
        run.window = event.xmap.window;
      }
    }
    return run;
  }

  // Starts the program as a client of a compositor whose output is the window named
  // by the title, already shown: the window the program's picture reaches.
  Run StartInCompositor() {
    Run run = Spawn();
    Refind(run);
    if (run.window == 0) Die("no window of the compositor");
    return run;
  }

  Run Spawn() {
    Drain();
    taverin::testing::Command command;
    command.argv = {program_};
    command.argv.insert(command.argv.end(), arguments_.begin(), arguments_.end());
    // The extra NAME=VALUE words replace the variables of their names.
    command.environment = environment_;
    Run run;
    run.started = Clock::now();
    if (!run.program->Start(command)) Die("cannot start " + program_);
    return run;
  }

  // The window named TAVERIN now: SDL may replace the first window it mapped by another,
  // as when a GL renderer needs a window of its own kind.
  void Refind(Run& run) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) == 0) {
      return;
    }
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display_, children[i], &attributes) != 0 &&
          attributes.map_state == IsViewable && IsTaverin(children[i])) {
        run.window = children[i];
      }
    }
    if (children != nullptr) XFree(children);
  }

  // Closes the window as a window manager's close button does; returns the exit status.
  int Close(Run& run) {
    const Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
    const Atom delete_window = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    for (int attempt = 0; attempt < 3; ++attempt) {
      Refind(run);
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = run.window;
      event.xclient.message_type = protocols;
      event.xclient.format = 32;
      event.xclient.data.l[0] = static_cast<long>(delete_window);
      event.xclient.data.l[1] = CurrentTime;
      XSendEvent(display_, run.window, False, NoEventMask, &event);
      XFlush(display_);
      if (const int status = Wait(run, 2s, false); status >= 0) return status;
    }
    Stop(run);
    return -1;
  }

  // The exit status, or -1 if the program still runs after `limit` (then it is stopped
  // when `stop`).
  int Wait(Run& run, std::chrono::milliseconds limit, bool stop = true) {
    if (const auto status = run.program->WaitExit(limit)) return *status;
    if (stop) Stop(run);
    return -1;
  }

  void Stop(Run& run) { run.program->Kill(); }

  void Focus(Run& run) {
    Refind(run);
    XSetInputFocus(display_, run.window, RevertToParent, CurrentTime);
    XSync(display_, False);
  }

  void Tap(KeySym key) {
    const KeyCode code = XKeysymToKeycode(display_, key);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XFlush(display_);
  }

  // Key press to damage of the window, for `count` presses alternating Right and Left.
  std::vector<double> KeyToDamage(Run& run, int count) {
    Refind(run);
    const Damage damage = XDamageCreate(display_, run.window, XDamageReportNonEmpty);
    std::vector<double> latencies;
    for (int i = 0; i < count; ++i) {
      Settle(damage);
      const KeyCode code = XKeysymToKeycode(display_, i % 2 == 0 ? XK_Right : XK_Left);
      const auto pressed = Clock::now();
      XTestFakeKeyEvent(display_, code, True, CurrentTime);
      XFlush(display_);
      const auto deadline = pressed + 2s;
      bool damaged = false;
      while (!damaged) {
        XEvent event;
        if (!NextEvent(event, deadline)) Die("no damage within 2 s of a key press");
        if (event.type == damage_event_base_ + XDamageNotify) damaged = true;
      }
      latencies.push_back(Milliseconds(Clock::now() - pressed));
      XTestFakeKeyEvent(display_, code, False, CurrentTime);
      XFlush(display_);
    }
    XDamageDestroy(display_, damage);
    return latencies;
  }

 private:
  // Waits for quiet, then clears the damage so the next report is the key's.
  void Settle(Damage damage) {
    std::this_thread::sleep_for(60ms);
    Drain();
    XDamageSubtract(display_, damage, None, None);
    XSync(display_, False);
    Drain();
  }

  void Drain() {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
    }
  }

  bool NextEvent(XEvent& event, Clock::time_point deadline) {
    while (XPending(display_) == 0) {
      const auto left = deadline - Clock::now();
      if (left <= 0s) return false;
      const int fd = ConnectionNumber(display_);
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(fd, &readable);
      const auto us = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
      timeval timeout{static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
      select(fd + 1, &readable, nullptr, nullptr, &timeout);
    }
    XNextEvent(display_, &event);
    return true;
  }

  // Whether the window has the title looked for.
  bool IsTaverin(Window window) {
    return taverin::testing::WindowTitle(display_, window) == title_;
  }

  std::string program_;
  std::vector<std::string> environment_;
  std::vector<std::string> arguments_;
  std::string title_;
  Display* display_ = nullptr;
  int event_base_ = 0;
  int damage_event_base_ = 0;
};

// CPU time of a process in seconds (user and system), from /proc.
double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Time on the CPU in seconds from the scheduler's statistics, nanosecond exact, or the
// tick count of /proc/PID/stat where the kernel keeps no such statistics.
double PreciseCpuSeconds(pid_t pid) {
  // Summed over the threads: SDL may start some of its own.
  double total = 0;
  bool found = false;
  std::error_code error;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream schedstat(task.path() / "schedstat");
    double ns = 0;
    if (schedstat >> ns) {
      total += ns / 1e9;
      found = true;
    }
  }
  return found ? total : CpuSeconds(pid);
}

// A line of /proc/PID/status in megabytes (VmRSS, VmHWM).
double StatusMegabytes(pid_t pid, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) {
      return std::stod(line.substr(key.size() + 1)) / 1024.0;
    }
  }
  return 0;
}

// The CPU of each process over the same `span`, in percent of one core.
std::vector<double> CpuPercentsOver(const std::vector<pid_t>& pids, std::chrono::seconds span) {
  std::vector<double> before;
  for (const pid_t pid : pids) before.push_back(PreciseCpuSeconds(pid));
  const auto start = Clock::now();
  std::this_thread::sleep_for(span);
  std::vector<double> percents;
  for (std::size_t i = 0; i < pids.size(); ++i) percents.push_back(PreciseCpuSeconds(pids[i]) - before[i]);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (double& percent : percents) percent *= 100.0 / seconds;
  return percents;
}

double CpuPercentOver(pid_t pid, std::chrono::seconds span) {
  return CpuPercentsOver({pid}, span)[0];
}

// This program, which also plays the floors' minimal clients.
std::string SelfProgram() {
  std::error_code error;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
  if (error) Die("cannot find the probe's own program");
  return self;
}

// A floor's minimal client: a black window of taverin's size, named, that a window
// manager's close button ends, with a graphics context to fill rectangles white or black.
struct FloorWindow {
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  Atom delete_window = 0;
  unsigned long black = 0;
  unsigned long white = 0;

  FloorWindow(const char* title, long event_mask) {
    display = XOpenDisplay(nullptr);
    if (display == nullptr) Die(std::string(title) + " cannot open the X display");
    const int screen = DefaultScreen(display);
    black = BlackPixel(display, screen);
    white = WhitePixel(display, screen);
    window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 960, 720, 0, black,
                                 black);
    XStoreName(display, window, title);
    delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &delete_window, 1);
    XSelectInput(display, window, event_mask);
    XMapWindow(display, window);
    gc = XCreateGC(display, window, 0, nullptr);
  }
  ~FloorWindow() { XCloseDisplay(display); }

  bool Closes(const XEvent& event) const {
    return event.type == ClientMessage &&
           static_cast<Atom>(event.xclient.data.l[0]) == delete_window;
  }
  void Fill(bool on, int x, int y, int width, int height) {
    XSetForeground(display, gc, on ? white : black);
    XFillRectangle(display, window, gc, x, y, static_cast<unsigned>(width),
                   static_cast<unsigned>(height));
    XFlush(display);
  }
};

// The floor of key press to damage: the least an X client can do, a window that fills a
// rectangle of the size of the board's cursor on each key press and nothing else.
constexpr const char* kMinimalTitle = "TAVERIN-FLOOR";

int MinimalClient() {
  FloorWindow floor(kMinimalTitle, KeyPressMask);
  bool on = false;
  for (;;) {
    XEvent event;
    XNextEvent(floor.display, &event);
    if (event.type == KeyPress) {
      on = !on;
      floor.Fill(on, 300, 240, 63, 51);
    } else if (floor.Closes(event)) {
      return 0;
    }
  }
}

// The floor of the CPU at the blinking prompt: the least an X client can do to blink a
// cursor, a window that fills a rectangle of the text cursor's size in turn white and
// black every 250 ms (as often as the prompt's cursor changes) and takes its events.
constexpr const char* kBlinkerTitle = "TAVERIN-BLINK-FLOOR";

int MinimalBlinker() {
  FloorWindow floor(kBlinkerTitle, NoEventMask);
  bool on = false;
  auto blink = Clock::now() + 250ms;
  for (;;) {
    while (XPending(floor.display) > 0) {
      XEvent event;
      XNextEvent(floor.display, &event);
      if (floor.Closes(event)) return 0;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(blink - Clock::now());
    pollfd readable{ConnectionNumber(floor.display), POLLIN, 0};
    if (left.count() > 0 && poll(&readable, 1, static_cast<int>(left.count())) != 0) continue;
    on = !on;
    floor.Fill(on, 474, 360, 12, 7);
    blink += 250ms;
  }
}

// Key press to damage of the minimal client, measured as taverin's is.
std::vector<double> MinimalClientKeyToDamage(int count) {
  Probe probe(SelfProgram(), {}, {"--minimal-client"}, kMinimalTitle);
  Run run = probe.Start();
  probe.Focus(run);
  std::this_thread::sleep_for(200ms);
  std::vector<double> latencies = probe.KeyToDamage(run, count);
  probe.Close(run);
  return latencies;
}

}  // namespace

// The program as a Wayland client of a compositor whose output is an X window (weston's
// X11 backend): its CPU at the blinking prompt and in play, its memory, and key press
// to the damage of the compositor's output, which the compositor paints after the
// program's frame.
int UnderCompositor(const std::string& program, const std::string& output_title) {
  // DISPLAY empty: the program finds the compositor alone.
  Probe probe(program, {"DISPLAY="}, {}, output_title);
  Run run = probe.StartInCompositor();
  probe.Focus(run);
  std::this_thread::sleep_for(1500ms);
  const double prompt_rss = StatusMegabytes(run.pid(), "VmRSS");
  const double prompt_cpu = CpuPercentOver(run.pid(), 10s);
  std::printf("CPU waiting at the video prompt (cursor blinking): %.3f%% of one core over 10 s\n",
              prompt_cpu);
  probe.Tap(XK_2);
  std::this_thread::sleep_for(200ms);
  probe.Tap(XK_2);
  std::this_thread::sleep_for(500ms);
  std::printf("CPU waiting in the play loop: %.3f%% of one core over 5 s\n",
              CpuPercentOver(run.pid(), 5s));
  const std::vector<double> latencies = probe.KeyToDamage(run, 20);
  std::printf("key press to damage of the compositor's output: median %.3f ms (min %.3f, max %.3f, of %zu)\n",
              Median(latencies), *std::min_element(latencies.begin(), latencies.end()),
              *std::max_element(latencies.begin(), latencies.end()), latencies.size());
  std::printf("resident memory: %.1f MB at the prompt, %.1f MB in play, peak %.1f MB (goal: at most 20)\n",
              prompt_rss, StatusMegabytes(run.pid(), "VmRSS"), StatusMegabytes(run.pid(), "VmHWM"));
  probe.Tap(XK_q);
  const int status = probe.Wait(run, 5s);
  if (status != 0) Die("q ended the program with status " + std::to_string(status));
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--minimal-client") == 0) return MinimalClient();
  if (argc == 4 && std::strcmp(argv[1], "--in-compositor") == 0) {
    return UnderCompositor(argv[2], argv[3]);
  }
  if (argc == 2 && std::strcmp(argv[1], "--minimal-blinker") == 0) return MinimalBlinker();
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: window_probe TAVERIN [NAME=VALUE ...]\n"
                 "       window_probe --in-compositor TAVERIN OUTPUT_WINDOW_TITLE\n");
    return 2;
  }
  std::vector<std::string> environment(argv + 2, argv + argc);
  Probe probe(argv[1], environment);

  // Start to mapped window, ten times; each run is closed as by the close button.
  std::vector<double> startups;
  for (int i = 0; i < 10; ++i) {
    Run run = probe.Start();
    startups.push_back(Milliseconds(run.mapped - run.started));
    std::this_thread::sleep_for(100ms);
    const int status = probe.Close(run);
    if (status != 0) Die("closing the window ended with status " + std::to_string(status));
  }
  std::printf("start to mapped window: median %.1f ms (min %.1f, max %.1f, of %zu; target < 150)\n",
              Median(startups), *std::min_element(startups.begin(), startups.end()),
              *std::max_element(startups.begin(), startups.end()), startups.size());

  Run run = probe.Start();
  probe.Focus(run);
  std::this_thread::sleep_for(500ms);
  const double prompt_rss = StatusMegabytes(run.pid(), "VmRSS");
  const std::string self = SelfProgram();
  Probe blinker_probe(self, {}, {"--minimal-blinker"}, kBlinkerTitle);
  Run blinker = blinker_probe.Start();
  std::this_thread::sleep_for(500ms);
  const std::vector<double> prompt_cpu = CpuPercentsOver({run.pid(), blinker.pid()}, 10s);
  blinker_probe.Close(blinker);
  std::printf("CPU waiting at the video prompt (cursor blinking): %.3f%% of one core over 10 s; floor, a minimal X client blinking a rectangle as often, over the same 10 s: %.3f%%; %.1fx the floor (goal <= 3)\n",
              prompt_cpu[0], prompt_cpu[1], prompt_cpu[0] / prompt_cpu[1]);

  probe.Tap(XK_2);  // VGA
  std::this_thread::sleep_for(200ms);
  probe.Tap(XK_2);  // two players
  std::this_thread::sleep_for(500ms);
  const double play_cpu = CpuPercentOver(run.pid(), 5s);
  std::printf("CPU waiting in the play loop: %.3f%% of one core over 5 s (floor 0; target < 1)\n", play_cpu);

  const std::vector<double> latencies = probe.KeyToDamage(run, 20);
  const std::vector<double> floor = MinimalClientKeyToDamage(20);
  std::printf("key press to window damage: median %.3f ms (min %.3f, max %.3f, of %zu); floor, a minimal X client filling a rectangle: median %.3f ms; %.1fx the floor (goal <= 3)\n",
              Median(latencies), *std::min_element(latencies.begin(), latencies.end()),
              *std::max_element(latencies.begin(), latencies.end()), latencies.size(),
              Median(floor), Median(latencies) / Median(floor));

  const double play_rss = StatusMegabytes(run.pid(), "VmRSS");
  const double peak_rss = StatusMegabytes(run.pid(), "VmHWM");
  std::printf("resident memory: %.1f MB at the prompt, %.1f MB in play, peak %.1f MB (goal: at most 20)\n",
              prompt_rss, play_rss, peak_rss);

  probe.Focus(run);
  probe.Tap(XK_q);
  const int status = probe.Wait(run, 5s);
  if (status != 0) Die("q ended the program with status " + std::to_string(status));
  return 0;
}
