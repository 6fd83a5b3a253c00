// An X server of a test's own (Xvfb, with a window manager when one is asked for), a
// client connection to it, and the real taverin's window on it: found, focused, typed
// at with XTest, resized, minimised, closed as a window manager closes it; and the end
// of a run checked.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "board_pixels.h"
#include "support/child.h"

namespace taverin::testing {

enum class WindowManager { kNone, kOpenbox };

// Waits up to `limit` for `program` to end (failing with `unended` if it does not), and
// expects it ended with `status` having written `error` to its standard error (kept in
// `error_log`); no `error`, no look at the log. A failure names the caller's line.
void ExpectEnd(Child& program, int status, const std::filesystem::path& error_log,
               const std::optional<std::string>& error,
               const std::string& unended = "the program did not end",
               std::chrono::milliseconds limit = std::chrono::seconds(5),
               const char* caller_file = __builtin_FILE(), int caller_line = __builtin_LINE());

// The X server's screen and what else it is started with.
struct XServer {
  std::string screen = "1280x1024x24";  // WIDTHxHEIGHTxDEPTH
  std::vector<std::string> arguments{};  // more of Xvfb's, as "-extension", "RANDR"
};

class XSession {
 public:
  // Starts the server (and the window manager) with its logs in `work`; check ok().
  XSession(const std::filesystem::path& work, WindowManager manager, const XServer& server = {});
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  // Empty when all is ready, else what went wrong.
  const std::string& fault() const { return fault_; }
  const std::string& display_name() const { return display_name_; }
  Display* display() { return display_; }

  // Starts taverin on this server with `arguments` and `environment` (NAME=VALUE); its
  // standard error goes to `error_log`, its standard output to `output_log`.
  bool StartTaverin(Child& game, const std::filesystem::path& output_log,
                    const std::filesystem::path& error_log,
                    const std::vector<std::string>& arguments = {},
                    std::vector<std::string> environment = {});
  // The viewable top-level window named TAVERIN, or `name`, waiting for it up to `limit`.
  std::optional<Window> FindTaverin(std::chrono::milliseconds limit) {
    return FindWindow("TAVERIN", limit);
  }
  std::optional<Window> FindWindow(const std::string& name, std::chrono::milliseconds limit);
  void Focus(Window window);
  // Gives the keyboard focus to a window of another program (made by the session).
  void FocusElsewhere();
  void Press(const std::string& key);  // an X keysym name: "2", "Right", "Return", "q"
  void Release(const std::string& key);
  // The same by the key's code, which names its place whatever the layout.
  void PressCode(int code);
  void ReleaseCode(int code);
  // The code of the key that gives `key` (an X keysym name) on the layout now; 0 for none.
  int CodeOf(const std::string& key);
  // Sets the server's keyboard layout as setxkbmap does ("de", "us -variant dvorak"
  // split into its words); false when it could not be set.
  bool SetLayout(const std::vector<std::string>& layout);
  void Tap(const std::string& key) {
    Press(key);
    Release(key);
  }
  // Taps `key` with `modifier` held: TapWith("Alt_L", "Return").
  void TapWith(const std::string& modifier, const std::string& key) {
    Press(modifier);
    Tap(key);
    Release(modifier);
  }
  // Answers the game's first two prompts at the focused window with VGA and two
  // players: the board, Blue to move.
  void StartPlay();
  // Whether `window` shows the board at the start of a game (square (1, 1) empty, Blue to
  // move), waiting up to `limit` for it: what StartPlay leads to, once the program has
  // taken its keys and painted.
  bool ShowsTheNewBoard(Window window, std::chrono::milliseconds limit);
  // Types the printable character `c` (32 to 126) with the key of the keyboard's main
  // block that gives it, holding Shift where that key gives it shifted, and returns the
  // key's number as Linux counts keys (the X key code less 8): for the main block, the
  // PC's scan code of the key. 0, and nothing typed, when no key of the block gives it.
  int TypeCharacter(char c);
  // Sends what a window manager's close button sends.
  void Close(Window window);
  // Destroys the window as another client may (xdotool windowclose does so).
  void Destroy(Window window);
  // A press and release of the pointer's first button at (x, y) of the window, the
  // button held down `held` between them.
  void Click(Window window, int x, int y,
             std::chrono::milliseconds held = std::chrono::milliseconds(0));
  void MovePointer(Window window, int x, int y);
  // The window's name (its title) now.
  std::string Title(Window window);
  void Resize(Window window, int width, int height);
  void Minimise(Window window);
  void Restore(Window window);
  // The window's size now, and whether it is shown (not minimised).
  struct Shape {
    int width = 0;
    int height = 0;
    bool viewable = false;
  };
  Shape ShapeOf(Window window);
  // The window's pixels now, 8-bit red, green and blue each, row by row; empty when it
  // cannot be read (as while it is minimised).
  std::vector<unsigned char> Pixels(Window window, int width, int height);
  // The colour at `at` of `rgb`, the pixels of a window `width` wide as Pixels reads
  // them; empty outside them.
  static std::optional<Colour> ColourIn(const std::vector<unsigned char>& rgb, int width,
                                        OutputPixel at);
  // Waits until the server has taken every request sent so far.
  void Sync();
  // Has the server close the connection of the client that made the window (xkill).
  void KillClient(Window window);
  // Ends the X server at once, as a desktop session that goes away.
  void KillServer();

 private:
  bool StartServer(const std::filesystem::path& work, const XServer& server);
  std::optional<Window> FindNamed(const std::string& wanted, Window parent, int depth);
  // Sends window `to` a client message of `type` about window `about`, with `first` and
  // the current time as its data.
  void SendMessage(Window to, Window about, const char* type, long first, long mask);

  Child server_;
  Child manager_;
  Display* display_ = nullptr;
  Window elsewhere_ = 0;
  std::string display_name_;
  std::string fault_;
};

}  // namespace taverin::testing
