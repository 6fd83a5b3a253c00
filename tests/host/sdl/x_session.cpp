// An X server of a test's own and the taverin window on it.

// gtest comes before Xlib, whose macros (None, Bool) name things of gtest's.
#include <gtest/gtest.h>

#include "x_session.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "host/common/presentation.h"
#include "support/files.h"
#include "support/x_window_title.h"

namespace taverin::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Waits up to `limit` for the program to end, then checks its exit status. If it has not ended,
// the ASSERT leaves this function only, so the calling test goes on. An `error` of nullopt leaves
// the log unread, as a test needs whose standard error is closed.
void ExpectEnd(Child& program, int status, const fs::path& error_log,
               const std::optional<std::string>& error, const std::string& unended,
               std::chrono::milliseconds limit, const char* caller_file, int caller_line) {
  // Failures below also name the caller's file and line; without the trace every one of them would
  // point only here.
  const ::testing::ScopedTrace trace(caller_file, caller_line, "the end checked here");
  const auto ended = program.WaitExit(limit);
  ASSERT_TRUE(ended) << unended;
  EXPECT_EQ(*ended, status);
  if (error) {
    // Read after the exit, when the program can add nothing more to it.
    EXPECT_EQ(ReadFile(error_log), *error);
  }
}

// Brings up the server, the connection, the XTEST check and then the manager, each needing the one
// before. The first that fails puts its reason in `fault_` and returns; nothing is thrown, so a
// test looks at the fault before it uses the session.
XSession::XSession(const fs::path& work, WindowManager manager, const XServer& server) {
  if (!StartServer(work, server)) return;
  display_ = XOpenDisplay(display_name_.c_str());
  if (display_ == nullptr) {
    fault_ = "cannot connect to the X server " + display_name_;
    return;
  }
  // A window that went away between finding it and using it is no fault of the test.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display_, &event_base, &error_base, &major, &minor)) {
    fault_ = "the X server has no XTEST extension";
    return;
  }
  if (manager == WindowManager::kOpenbox) {
    const auto openbox = FindTool("openbox");
    if (!openbox) {
      fault_ = "openbox is missing: install the packages of scripts/packages-test.txt";
      return;
    }
    if (!manager_.Start({openbox->string(), "--sm-disable", "--config-file", "/dev/null"},
                        {"DISPLAY=" + display_name_}, work / "openbox.log")) {
      fault_ = "cannot start openbox";
      return;
    }
    // The manager is up once it owns the screen's manager selection.
    const Atom selection = XInternAtom(display_, "WM_S0", False);
    const auto deadline = Clock::now() + 10s;
    while (XGetSelectionOwner(display_, selection) == None) {
      if (Clock::now() > deadline) {
        fault_ = "openbox did not take the screen";
        return;
      }
      std::this_thread::sleep_for(10ms);
    }
  }
}

// The connection is closed while its server still runs, since Xlib ends the process when it finds
// a connection broken. After KillServer `display_` is null and is not closed a second time.
XSession::~XSession() {
  if (display_ != nullptr) XCloseDisplay(display_);
  manager_.Kill();
  server_.Kill();
}

// Gives true with `display_name_` set, or false with the reason in `fault_`.
bool XSession::StartServer(const fs::path& work, const XServer& server) {
  const auto xvfb = FindTool("Xvfb");
  if (!xvfb) {
    fault_ = "Xvfb is missing: install the packages of scripts/packages-test.txt";
    return false;
  }
  // The X server picks a free display number itself and writes it to the pipe.
  int display_pipe[2];
  if (::pipe(display_pipe) != 0) {
    fault_ = "no pipe";
    return false;
  }
  // The server is told to write its number to descriptor 3, so Child::Start must hand the pipe's
  // write end to it under that number. With -noreset it keeps its state when its last client
  // leaves.
  std::vector<std::string> argv{xvfb->string(), "-displayfd", "3", "-screen", "0", server.screen,
                                "-nolisten", "tcp", "-noreset"};
  argv.insert(argv.end(), server.arguments.begin(), server.arguments.end());
  // This process closes its own copy of the write end straight after the start. If the server
  // dies, the read below then meets the end of the pipe at once; with the copy open it would wait
  // out the poll's ten seconds.
  const bool started = server_.Start(argv, {}, work / "xvfb.log", display_pipe[1]);
  ::close(display_pipe[1]);
  std::string number;
  pollfd ready{display_pipe[0], POLLIN, 0};
  // One byte at a time up to the newline: "12\n" gives the number 12 and the display ":12". The
  // ten seconds count anew for each byte. A server that was not started skips the loop and leaves
  // the number empty.
  while (started && ::poll(&ready, 1, 10000) == 1) {
    char c = 0;
    if (::read(display_pipe[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  ::close(display_pipe[0]);
  if (number.empty()) {
    fault_ = "Xvfb did not start:\n" + ReadFile(work / "xvfb.log");
    return false;
  }
  display_name_ = ":" + number;
  return true;
}

// The child belongs to the caller: the session's destructor stops the manager and the server, not
// the game.
bool XSession::StartTaverin(Child& game, const fs::path& output_log, const fs::path& error_log,
                            const std::vector<std::string>& arguments,
                            std::vector<std::string> environment) {
  std::vector<std::string> argv{TAVERIN_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  environment.push_back("DISPLAY=" + display_name_);
  return game.Start(argv, environment, output_log, -1, error_log);
}

// Searches depth first for a mapped window with exactly this title. `depth` is how many levels
// below the parent's children are searched too: FindWindow's 2 reaches three levels under the
// root.
std::optional<Window> XSession::FindNamed(const std::string& wanted, Window parent, int depth) {
  Window root = 0, up = 0;
  Window* children = nullptr;
  unsigned count = 0;
  // Zero also when the parent has gone since it was listed; the search then goes on with its
  // siblings.
  if (XQueryTree(display_, parent, &root, &up, &children, &count) == 0) return std::nullopt;
  std::optional<Window> found;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes{};
    // A window with the right title that is not viewable yet is passed over, so FindWindow keeps
    // polling until it is shown.
    if (Title(children[i]) == wanted &&
        XGetWindowAttributes(display_, children[i], &attributes) != 0 &&
        attributes.map_state == IsViewable) {
      found = children[i];
    }
    // A window manager puts each window in a frame of its own.
    if (!found && depth > 0) found = FindNamed(wanted, children[i], depth - 1);
  }
  if (children != nullptr) XFree(children);
  return found;
}

// Looks before it checks the time, so even a limit of zero gives one search.
std::optional<Window> XSession::FindWindow(const std::string& name,
                                          std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    if (auto window = FindNamed(name, DefaultRootWindow(display_), 2)) return window;
    if (Clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(2ms);
  }
}

// XTest's keys go to the window with the focus. The Sync makes the server set it before any later
// key is sent.
void XSession::Focus(Window window) {
  XSetInputFocus(display_, window, RevertToParent, CurrentTime);
  Sync();
}

void XSession::FocusElsewhere() {
  if (elsewhere_ == 0) {
    // Made once and used again by later calls. With no window manager the Sync after the mapping
    // leaves it viewable, which the server requires of a window that takes the focus.
    elsewhere_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 40, 40, 0, 0, 0);
    XMapWindow(display_, elsewhere_);
    Sync();
  }
  Focus(elsewhere_);
}

// `key` is a keysym's name, such as "Return" or "Alt_L". Only its key is pressed, with no Shift
// added, and it stays down until it is released.
void XSession::Press(const std::string& key) {
  XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XStringToKeysym(key.c_str())), True,
                    CurrentTime);
  XFlush(display_);
}

// The name is looked up again here, so if the layout changed since Press, another key may be
// released. PressCode and ReleaseCode keep to one key.
void XSession::Release(const std::string& key) {
  XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XStringToKeysym(key.c_str())), False,
                    CurrentTime);
  XFlush(display_);
}

// Takes an X keycode, as CodeOf gives it, and not the Linux number that TypeCharacter returns,
// which is 8 less.
void XSession::PressCode(int code) {
  XTestFakeKeyEvent(display_, static_cast<unsigned>(code), True, CurrentTime);
  XFlush(display_);
}

void XSession::ReleaseCode(int code) {
  XTestFakeKeyEvent(display_, static_cast<unsigned>(code), False, CurrentTime);
  XFlush(display_);
}

int XSession::CodeOf(const std::string& key) {
  return XKeysymToKeycode(display_, XStringToKeysym(key.c_str()));
}

// `layout` is passed on as setxkbmap's own arguments. False when the tool is missing, fails or
// takes over ten seconds.
bool XSession::SetLayout(const std::vector<std::string>& layout) {
  const std::optional<std::filesystem::path> setxkbmap = FindTool("setxkbmap");
  if (!setxkbmap) return false;
  Command command;
  command.argv = {setxkbmap->string(), "-display", display_name_};
  command.argv.insert(command.argv.end(), layout.begin(), layout.end());
  const bool set = RunToEnd(command, 10s) == 0;
  // The layout's keys as this connection sees them from now on.
  XSync(display_, False);
  return set;
}

// Answers the two prompts: VGA, then two players. The window must already have the focus.
void XSession::StartPlay() {
  Tap("2");
  // The screen changes its mode between the two prompts.
  std::this_thread::sleep_for(50ms);
  Tap("2");
}

// Polls until the first square is grey and the indicator is blue in the same picture. The points
// are worked out from the window's present size, so it may be resized meanwhile. A point without a
// colour is nullopt, which equals neither colour and means another try.
bool XSession::ShowsTheNewBoard(Window window, std::chrono::milliseconds limit) {
  const auto colour_at = [&](const Shape& shape, const std::vector<unsigned char>& rgb, int x,
                             int y) -> std::optional<Colour> {
    const auto presentation = host::PresentationFor(shape.width, shape.height);
    if (!presentation) return std::nullopt;
    return ColourIn(rgb, shape.width, OutputPixelOf(presentation->picture, x, y));
  };
  const auto deadline = Clock::now() + limit;
  for (;;) {
    const Shape shape = ShapeOf(window);
    if (shape.viewable) {
      const std::vector<unsigned char> rgb = Pixels(window, shape.width, shape.height);
      if (colour_at(shape, rgb, DiscX(1), DiscY(1)) == kGrey &&
          colour_at(shape, rgb, kIndicatorX, kIndicatorY) == kBlue) {
        return true;
      }
    }
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
}

// Finds a key that gives `c` in the present layout, types it and returns its Linux number, or 0
// with nothing typed. In the US layout 'A' is keycode 38 with Shift, so 30 is returned.
int XSession::TypeCharacter(char c) {
  // The keys of the main block are Linux's numbers 1 to 57; a keyboard of 105 keys has
  // one more beside the left Shift (86), which the US layout gives '<' and '>' too.
  constexpr int kLastOfTheMainBlock = 57;
  constexpr int kLinuxToX = 8;
  const auto wanted = static_cast<KeySym>(static_cast<unsigned char>(c));  // Latin-1 keysyms
  int first = 0, last = 0;
  XDisplayKeycodes(display_, &first, &last);
  for (int code = first; code <= std::min(last, kLastOfTheMainBlock + kLinuxToX); ++code) {
    // The plain level comes first, so a character found on both, such as the space, is typed
    // without Shift.
    for (const int level : {0, 1}) {
      const auto key = static_cast<KeyCode>(code);
      if (XkbKeycodeToKeysym(display_, key, 0, level) != wanted) continue;
      const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
      if (level == 1) XTestFakeKeyEvent(display_, shift, True, CurrentTime);
      XTestFakeKeyEvent(display_, key, True, CurrentTime);
      XTestFakeKeyEvent(display_, key, False, CurrentTime);
      if (level == 1) XTestFakeKeyEvent(display_, shift, False, CurrentTime);
      XFlush(display_);
      return code - kLinuxToX;
    }
  }
  return 0;
}

// Only asks, as a title bar's button does: the program gets the message and ends by itself.
// Destroy and KillClient do not ask it.
void XSession::Close(Window window) {
  SendMessage(window, window, "WM_PROTOCOLS",
              static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False)), NoEventMask);
}

void XSession::Destroy(Window window) {
  XDestroyWindow(display_, window);
  XFlush(display_);
}

void XSession::MovePointer(Window window, int x, int y) {
  XWarpPointer(display_, None, window, 0, 0, 0, 0, x, y);
  XFlush(display_);
}

void XSession::Click(Window window, int x, int y, std::chrono::milliseconds held) {
  MovePointer(window, x, y);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  // The press must be flushed before the sleep, or it would wait in Xlib's buffer and reach the
  // server together with the release.
  if (held > 0ms) {
    XFlush(display_);
    std::this_thread::sleep_for(held);
  }
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XFlush(display_);
}

std::string XSession::Title(Window window) { return WindowTitle(display_, window); }

void XSession::Resize(Window window, int width, int height) {
  XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XFlush(display_);
}

// This is a request to the window manager; with none running nothing acts on it.
void XSession::Minimise(Window window) {
  XIconifyWindow(display_, window, DefaultScreen(display_));
  XFlush(display_);
}

void XSession::Restore(Window window) {
  // As a task bar asks the window manager to bring a window back.
  const long from_a_pager = 2;
  // Sent to the root with these masks because that is where a window manager listens for such
  // requests.
  SendMessage(DefaultRootWindow(display_), window, "_NET_ACTIVE_WINDOW", from_a_pager,
              SubstructureRedirectMask | SubstructureNotifyMask);
}

// `to` receives the event and `about` is the window it names. With NoEventMask it goes to the
// client that created `to`; with a mask, to the clients that selected those events on it.
void XSession::SendMessage(Window to, Window about, const char* type, long first,
                           long mask) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = about;
  event.xclient.message_type = XInternAtom(display_, type, False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = first;
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, to, False, mask, &event);
  XFlush(display_);
}

XSession::Shape XSession::ShapeOf(Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display_, window, &attributes) == 0) return {};
  return {attributes.width, attributes.height, attributes.map_state == IsViewable};
}

// Three bytes a pixel, row by row from the top: 960 by 720 gives 2,073,600 bytes. Empty when the
// server refuses the image, as for a window that is unmapped or smaller than asked.
std::vector<unsigned char> XSession::Pixels(Window window, int width, int height) {
  XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  std::vector<unsigned char> rgb;
  rgb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      // The shifts need red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0xAA5500 gives
      // AA, 55, 00.
      rgb.push_back(static_cast<unsigned char>((pixel & image->red_mask) >> 16));
      rgb.push_back(static_cast<unsigned char>((pixel & image->green_mask) >> 8));
      rgb.push_back(static_cast<unsigned char>(pixel & image->blue_mask));
    }
  }
  XDestroyImage(image);
  return rgb;
}

std::optional<Colour> XSession::ColourIn(const std::vector<unsigned char>& rgb, int width,
                                         OutputPixel at) {
  // An x past the width would otherwise read from the next row. The height is not known here, so a
  // y too large is caught by the size below. At width 960 the point (2, 1) starts at byte (960 +
  // 2) * 3 = 2886.
  if (at.x < 0 || at.x >= width || at.y < 0) return std::nullopt;
  const std::size_t i = (static_cast<std::size_t>(at.y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(at.x)) * 3;
  if (i + 2 >= rgb.size()) return std::nullopt;
  return Colour{rgb[i], rgb[i + 1], rgb[i + 2]};
}

// Waits until the server has handled every request sent so far, where XFlush only sends them. It
// does not wait for taverin to react.
void XSession::Sync() { XSync(display_, False); }

void XSession::KillClient(Window window) {
  XKillClient(display_, window);
  XFlush(display_);
}

void XSession::KillServer() {
  // The test's own connection goes first: Xlib would end the test at its next call.
  if (display_ != nullptr) XCloseDisplay(display_);
  // Keeps the destructor from closing it again. No other call that uses the connection may follow.
  display_ = nullptr;
  manager_.Kill();
  server_.Kill();
}

}  // namespace taverin::testing
