// The real window where failures meet it: a limit of the file size and memory that
// runs out while a screenshot is taken (the game goes on), the X server lost at any
// moment of the start, and servers that lack an extension or have small or shallow
// screens. Each test has an X server of its own.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/common/presentation.h"
#include "support/child.h"
#include "support/files.h"
#include "support/sanitized.h"
#include "x_session.h"
// Last: Xlib's macros (None, Status) would take gtest's names before them.
#include <X11/Xutil.h>

namespace taverin::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class WindowFailures : public ::testing::Test {
 protected:
  void TearDown() override {
    game_.Kill();
    session_.reset();
    if (HasFailure()) work_dir_.Keep();
  }

  // Starts the X server, and taverin on it with its pictures folder in the test's folder
  // (started through `wrapper`, as prlimit and its limit, when there is one).
  void Start(WindowManager manager, const std::vector<std::string>& wrapper = {},
             const XServer& server = {}) {
    session_.emplace(work_, manager, server);
    ASSERT_EQ(session_->fault(), "");
    fs::create_directories(pictures_);
    Command command;
    command.argv = wrapper;
    command.argv.push_back(TAVERIN_BINARY);
    command.environment = {"DISPLAY=" + session_->display_name(),
                           "XDG_PICTURES_DIR=" + pictures_.string(),
                           "XDG_CONFIG_HOME=" + (work_ / "no-config").string()};
    command.output = work_ / "stdout";
    command.error = work_ / "stderr";
    ASSERT_TRUE(game_.Start(command));
  }

  void FindWindow() {
    const auto window = session_->FindTaverin(10s);
    ASSERT_TRUE(window) << "the window was not mapped";
    window_ = *window;
    session_->Focus(window_);
  }

  // The title once it is no longer "TAVERIN", waiting up to 5 s.
  std::string NoticeInTitle() {
    std::string title;
    const auto deadline = Clock::now() + 5s;
    while ((title = session_->Title(window_)) == "TAVERIN" && Clock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
    }
    return title;
  }

  // Play goes on: the board comes at the prompts' answers and q ends the program with 0.
  void ExpectPlayGoesOn() {
    session_->StartPlay();
    std::this_thread::sleep_for(100ms);
    session_->Tap("q");
    ExpectEnd(game_, 0, work_ / "stderr", std::nullopt, "q did not end the program");
  }

  // Named after the test, without the slash of a parameterised one.
  static std::string FolderName() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    return "taverin-failures-" + name;
  }

  TempDir work_dir_{FolderName()};
  const fs::path work_ = work_dir_.path();
  const fs::path pictures_ = work_ / "pictures";
  std::optional<XSession> session_;
  Child game_;
  Window window_ = 0;
};

TEST_F(WindowFailures, AScreenshotOverTheFileSizeLimitIsNotSavedAndPlayGoesOn) {
  const auto prlimit = FindTool("prlimit");
  if (!prlimit) GTEST_SKIP() << "prlimit (util-linux) is missing";
  // A screenshot's file is some 12 KB, well over the limit.
  ASSERT_NO_FATAL_FAILURE(Start(WindowManager::kNone, {prlimit->string(), "--fsize=4000", "--"}));
  ASSERT_NO_FATAL_FAILURE(FindWindow());
  session_->TapWith("Alt_L", "s");
  EXPECT_EQ(NoticeInTitle(),
            "TAVERIN - screenshot not saved: " + pictures_.string() + ": File too large");
  ASSERT_NO_FATAL_FAILURE(ExpectPlayGoesOn());
  // Neither a truncated screenshot nor its temporary file is left.
  EXPECT_EQ(ListDirectory(pictures_), "");
  EXPECT_EQ(ReadFile(work_ / "stderr"),
            "taverin: could not save the screenshot in " + pictures_.string() +
                ": File too large\n");
}

// The address space the process `pid` has mapped, in bytes (VmSize); 0 when unknown.
std::size_t MappedBytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmSize:")) return std::stoul(line.substr(7)) * 1024;
  }
  return 0;
}

TEST_F(WindowFailures, AScreenshotWithoutMemoryIsNotSavedAndPlayGoesOn) {
#ifdef TAVERIN_SANITIZED
  GTEST_SKIP() << "a sanitizer build cannot run under a limit of its address space";
#endif
  ASSERT_NO_FATAL_FAILURE(Start(WindowManager::kNone));
  ASSERT_NO_FATAL_FAILURE(FindWindow());
  session_->StartPlay();
  // The limit is measured once the board's frames are made, however long the program
  // takes to start on a busy machine.
  ASSERT_TRUE(session_->ShowsTheNewBoard(window_, 10s)) << "the board was not shown";
  // Room for the game to go on, but not for the screenshot's picture of 1600 by 1200.
  const std::size_t mapped = MappedBytes(game_.pid());
  ASSERT_GT(mapped, 0u);
  const rlimit limit{mapped + (1u << 20), mapped + (1u << 20)};
  ASSERT_EQ(::prlimit(game_.pid(), RLIMIT_AS, &limit, nullptr), 0);
  session_->TapWith("Alt_L", "s");
  EXPECT_EQ(NoticeInTitle(),
            "TAVERIN - screenshot not saved: " + pictures_.string() + ": not enough memory");
  session_->Tap("q");
  ExpectEnd(game_, 0, work_ / "stderr",
            "taverin: could not save the screenshot in " + pictures_.string() +
                ": not enough memory\n",
            "q did not end the program");
  EXPECT_EQ(ListDirectory(pictures_), "");
}

// The X server killed at moments spread over the program's first 100 ms: whether it
// finds no server, or loses it while SDL starts, opens the window or paints it, the
// program says so in one line of its own and ends with status 1, never with Xlib's lines.
TEST(WindowStart, AnXServerLostAtAnyMomentOfTheStartGivesTheProgramsOneLine) {
  constexpr int kRuns = 40;
  std::map<std::string, int> outcomes;  // what the runs said, for a failure
  int clean = 0;
  for (int run = 0; run < kRuns; ++run) {
    TempDir work("taverin-start-" + std::to_string(run));
    XSession session(work.path(), WindowManager::kNone);
    ASSERT_EQ(session.fault(), "");
    const std::string display = session.display_name();
    const fs::path error_log = fs::path(work.path()) / "stderr";
    Child game;
    ASSERT_TRUE(session.StartTaverin(game, fs::path(work.path()) / "stdout", error_log));
    std::this_thread::sleep_for(std::chrono::microseconds(run * 2500));
    session.KillServer();
    const auto status = game.WaitExit(10s);
    ASSERT_TRUE(status) << "the program did not end without its X server";
    const std::string said = ReadFile(error_log);
    const bool no_display =
        said.starts_with("taverin: no display to open a window on (cannot connect to the X "
                         "server " + display + ")") &&
        said.find('\n') == said.size() - 1;
    const bool lost = said == "taverin: the display " + display +
                                  " was lost (the connection to its X server broke)\n";
    if (*status == 1 && (no_display || lost)) ++clean;
    std::string shown = said;
    for (std::size_t at = 0; (at = shown.find(display, at)) != std::string::npos;) {
      shown.replace(at, display.size(), ":N");
    }
    ++outcomes["status " + std::to_string(*status) + ": " + shown];
  }
  std::string tally;
  for (const auto& [outcome, count] : outcomes) tally += std::to_string(count) + " x " + outcome;
  EXPECT_EQ(clean, kRuns) << tally;
}

TEST_F(WindowFailures, AWindowDestroyedAsItsXServerGoesIsALostDisplay) {
  // At the prompt the blinking cursor paints into the window gone; in play nothing does.
  for (const bool play : {false, true}) {
    SCOPED_TRACE(play ? "in play" : "at the prompt");
    ASSERT_NO_FATAL_FAILURE(Start(WindowManager::kNone));
    ASSERT_NO_FATAL_FAILURE(FindWindow());
    if (play) session_->StartPlay();
    std::this_thread::sleep_for(200ms);
    // As a compositor that is the window manager too goes (XWayland's, as mutter's or
    // weston's): its frame, with the window in it, is destroyed, and its X server ends
    // a moment later.
    Display* display = session_->display();
    const Window frame =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1000, 800, 0, 0, 0);
    XReparentWindow(display, window_, frame, 0, 0);
    session_->Sync();
    std::this_thread::sleep_for(100ms);
    XDestroyWindow(display, frame);
    session_->Sync();
    std::this_thread::sleep_for(50ms);
    const std::string name = session_->display_name();
    session_->KillServer();
    ExpectEnd(game_, 1, work_ / "stderr",
              "taverin: the display " + name +
                  " was lost (the connection to its X server broke)\n",
              "the program did not end without its X server");
  }
}

// Runs taverin with `environment` over the test's and no X server to reach, and expects
// it to end with status 1 and `line` alone on standard error.
void ExpectNoDisplay(const std::vector<std::string>& environment, const std::string& line) {
  TempDir work("taverin-no-display");
  Child game;
  ASSERT_TRUE(game.Start({TAVERIN_BINARY}, environment, fs::path(work.path()) / "stdout", -1,
                         fs::path(work.path()) / "stderr"));
  ExpectEnd(game, 1, fs::path(work.path()) / "stderr",
            "taverin: no display to open a window on (" + line +
                "); to run without a window use: " TAVERIN_BINARY " --headless SCRIPT\n");
}

TEST(WindowStart, NamesTheDisplayItCannotReachInALineOfItsOwn) {
  // No X server answers at a display of so high a number.
  ExpectNoDisplay({"DISPLAY=:4321", "WAYLAND_DISPLAY="},
                  "cannot connect to the X server :4321");
  // libwayland's own line ("error: XDG_RUNTIME_DIR is invalid ...") is not said; the
  // program's names the compositor and where it was looked for.
  ExpectNoDisplay({"DISPLAY=", "WAYLAND_DISPLAY=wayland-0", "XDG_RUNTIME_DIR="},
                  "cannot connect to the Wayland compositor wayland-0: XDG_RUNTIME_DIR, where "
                  "it is looked for, is not set");
  ExpectNoDisplay({"DISPLAY=", "WAYLAND_DISPLAY=wayland-0", "XDG_RUNTIME_DIR=run\nuser"},
                  "cannot connect to the Wayland compositor wayland-0: XDG_RUNTIME_DIR, where "
                  "it is looked for, is not an absolute path: 'run\\x0auser'");
  ExpectNoDisplay({"DISPLAY=:4321", "WAYLAND_DISPLAY=/nowhere/wayland-9"},
                  "cannot connect to the X server :4321; cannot connect to the Wayland "
                  "compositor /nowhere/wayland-9");
}

TEST_F(WindowFailures, AnXServerWithoutRandRGetsNoLineOfXlibs) {
  ASSERT_NO_FATAL_FAILURE(Start(WindowManager::kNone, {}, {.arguments = {"-extension", "RANDR"}}));
  ASSERT_NO_FATAL_FAILURE(FindWindow());
  session_->StartPlay();
  std::this_thread::sleep_for(200ms);
  session_->Tap("q");
  ExpectEnd(game_, 0, work_ / "stderr", "", "q did not end the program");
}

// The window and whatever frames it (a window manager's), as the root window holds it.
struct Outline {
  int x = 0, y = 0, width = 0, height = 0;
};
Outline OutlineOf(Display* display, Window window) {
  // The window's top-level ancestor: itself without a window manager, else its frame.
  for (;;) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return {};
    if (children != nullptr) XFree(children);
    if (parent == root) break;
    window = parent;
  }
  Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth);
  return {x, y, static_cast<int>(width + 2 * border), static_cast<int>(height + 2 * border)};
}

struct SmallScreen {
  const char* name;
  int width;
  int height;
  WindowManager manager;
};

void PrintTo(const SmallScreen& c, std::ostream* out) { *out << c.name; }

class WindowOnASmallScreen : public WindowFailures,
                             public ::testing::WithParamInterface<SmallScreen> {};

TEST_P(WindowOnASmallScreen, OpensWhollyOnIt4By3) {
  const SmallScreen& screen = GetParam();
  const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height);
  ASSERT_NO_FATAL_FAILURE(Start(screen.manager, {}, {.screen = size + "x24"}));
  ASSERT_NO_FATAL_FAILURE(FindWindow());
  // The window manager has framed and placed it.
  std::this_thread::sleep_for(300ms);
  const Outline outline = OutlineOf(session_->display(), window_);
  EXPECT_GE(outline.x, 0);
  EXPECT_GE(outline.y, 0);
  EXPECT_LE(outline.x + outline.width, screen.width);
  EXPECT_LE(outline.y + outline.height, screen.height);
  const XSession::Shape shape = session_->ShapeOf(window_);
  EXPECT_EQ(shape.width * 3, shape.height * 4) << shape.width << " by " << shape.height;
  EXPECT_GE(shape.width, screen.width * 3 / 4) << "the window is smaller than it need be";
  session_->StartPlay();
  std::this_thread::sleep_for(100ms);
  session_->Tap("q");
  ExpectEnd(game_, 0, work_ / "stderr", "", "q did not end the program");
}

INSTANTIATE_TEST_SUITE_P(
    , WindowOnASmallScreen,
    ::testing::Values(SmallScreen{"Vga", 640, 480, WindowManager::kNone},
                      SmallScreen{"VgaWithAWindowManager", 640, 480, WindowManager::kOpenbox},
                      SmallScreen{"Svga", 800, 600, WindowManager::kNone},
                      SmallScreen{"SvgaWithAWindowManager", 800, 600, WindowManager::kOpenbox}),
    [](const ::testing::TestParamInfo<SmallScreen>& info) { return std::string(info.param.name); });

// The colour a pixel of the window shows, as its colormap turns the pixel's value into
// light (not the value itself, which a DirectColor visual would send through a ramp).
std::optional<Colour> ShownColour(Display* display, Window window, OutputPixel at) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return std::nullopt;
  XImage* image = XGetImage(display, window, at.x, at.y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return std::nullopt;
  XColor colour{};
  colour.pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  XQueryColor(display, attributes.colormap, &colour);
  return Colour{colour.red >> 8, colour.green >> 8, colour.blue >> 8};
}

TEST_F(WindowFailures, OnASixteenBitScreenShowsThePalettesColoursInTheDefaultVisual) {
  ASSERT_NO_FATAL_FAILURE(Start(WindowManager::kNone, {}, {.screen = "1280x1024x16"}));
  ASSERT_NO_FATAL_FAILURE(FindWindow());
  Display* display = session_->display();
  XWindowAttributes attributes{};
  ASSERT_NE(XGetWindowAttributes(display, window_, &attributes), 0);
  EXPECT_EQ(XVisualIDFromVisual(attributes.visual),
            XVisualIDFromVisual(DefaultVisual(display, DefaultScreen(display))));
  session_->StartPlay();
  std::this_thread::sleep_for(300ms);
  const XSession::Shape shape = session_->ShapeOf(window_);
  const auto presentation = host::PresentationFor(shape.width, shape.height);
  ASSERT_TRUE(presentation);
  // An empty square is grey 170, within the 5 and 6 bits of the screen's levels; the
  // ground far right below the board is black, exactly.
  const auto grey = ShownColour(display, window_,
                                OutputPixelOf(presentation->picture, DiscX(1), DiscY(1)));
  ASSERT_TRUE(grey);
  EXPECT_NEAR(grey->red, 170, 8) << *grey;
  EXPECT_NEAR(grey->green, 170, 4) << *grey;
  EXPECT_NEAR(grey->blue, 170, 8) << *grey;
  EXPECT_EQ(ShownColour(display, window_, OutputPixelOf(presentation->picture, 300, 190)),
            (Colour{0, 0, 0}));
  session_->Tap("q");
  ExpectEnd(game_, 0, work_ / "stderr", "", "q did not end the program");
}

}  // namespace
}  // namespace taverin::testing
