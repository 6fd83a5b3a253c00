// The real window's pixels, read back from the X server, are exactly the frame
// painter's picture of the same screen: at the video prompt through many blinks of the
// text cursor and on the board after steps of its cursor, each of which reaches the
// window as a small rectangle of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "game/startup.h"
#include "host/headless/headless_host.h"
#include "host/headless/script.h"
#include "screen/screen.h"
#include "support/child.h"
#include "painted_picture.h"
#include "support/files.h"
#include "x_session.h"

namespace taverin::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The window's size at the start, which the test keeps.
constexpr int kWidth = 960;
constexpr int kHeight = 720;

// What the painter paints for `display` at the window's size, as the X server is read.
Rgb Painted(const host::Display& display, bool cursor_on) {
  return taverin::testing::Painted(display, cursor_on, kWidth, kHeight);
}

// The headless host on a script, painting the screen in both phases of the text
// cursor each time the program looks at the keyboard after a change: when the keys run
// out, the pictures of the screen they lead to.
class PaintingHost : public host::Host {
 public:
  explicit PaintingHost(host::headless::Script script)
      : inner_(std::move(script), 12 * 3600 * screen::kMomentsPerSecond) {}

  void Attach(const host::Display& display, host::KeySink& keys) override {
    display_ = &display;
    inner_.Attach(display, keys);
  }
  host::Moment Now() override { return inner_.Now(); }
  void Deliver() override {
    Capture();
    inner_.Deliver();
  }
  bool Wait(std::optional<host::Moment> until) override {
    Capture();
    return inner_.Wait(until);
  }
  void AfterPoll(bool idle) override { inner_.AfterPoll(idle); }

  Rgb off;
  Rgb on;

 private:
  void Capture() {
    if (display_->Generation() == generation_) return;
    generation_ = display_->Generation();
    off = Painted(*display_, false);
    on = Painted(*display_, !display_->IsGraphics() && display_->CursorVisible());
  }

  host::headless::HeadlessHost inner_;
  const host::Display* display_ = nullptr;
  std::uint64_t generation_ = ~std::uint64_t{0};
};

struct PictureCase {
  const char* name;
  // The keys by their names in a headless script and as X keysyms.
  std::vector<std::pair<std::string, std::string>> keys;
  bool blinks;  // the text cursor blinks on the screen the keys lead to
};

void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }

const PictureCase kCases[] = {
    {"VideoPrompt", {}, true},
    {"BoardAfterCursorSteps",
     {{"2", "2"}, {"2", "2"}, {"Right", "Right"}, {"Right", "Right"}, {"Down", "Down"},
      {"Left", "Left"}, {"Down", "Down"}},
     false},
};

class WindowPicture : public ::testing::TestWithParam<PictureCase> {
 protected:
  void TearDown() override {
    game_.Kill();
    session_.reset();
    if (HasFailure()) work_dir_.Keep();
  }

  void SavePicture(const std::string& name, const Rgb& rgb) {
    std::ofstream ppm(work_ / name, std::ios::binary);
    ppm << "P6 " << kWidth << " " << kHeight << " 255\n";
    ppm.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  }

  TempDir work_dir_{"taverin-picture-" + std::string(GetParam().name)};
  const fs::path work_ = work_dir_.path();
  std::optional<XSession> session_;
  Child game_;
};

TEST_P(WindowPicture, IsExactlyThePaintedPicture) {
  SCOPED_TRACE("files in " + work_.string());
  const PictureCase& c = GetParam();
  std::string script;
  for (const auto& [name, keysym] : c.keys) script += name + "\n";
  auto parsed = host::headless::ParseScript(script);
  ASSERT_TRUE(std::holds_alternative<host::headless::Script>(parsed));
  PaintingHost host(std::get<host::headless::Script>(std::move(parsed)));
  screen::RunProgram(host, screen::Adapter::kVga, [](screen::Screen& s) { game::StartUp(s); });
  ASSERT_FALSE(host.off.empty());
  ASSERT_EQ(host.off != host.on, c.blinks);

  session_.emplace(work_, WindowManager::kNone);
  ASSERT_EQ(session_->fault(), "");
  ASSERT_TRUE(session_->StartTaverin(game_, work_ / "stdout", work_ / "stderr"));
  const auto window = session_->FindTaverin(10s);
  ASSERT_TRUE(window) << "the window was not mapped";
  session_->Focus(*window);
  // The keys come after a few blinks at the video prompt, which the next screens must
  // paint over as exactly.
  std::this_thread::sleep_for(700ms);
  for (const auto& [name, keysym] : c.keys) {
    session_->Tap(keysym);
    std::this_thread::sleep_for(60ms);
  }
  const XSession::Shape shape = session_->ShapeOf(*window);
  ASSERT_EQ(shape.width, kWidth);
  ASSERT_EQ(shape.height, kHeight);

  // Looks every 70 ms for 3 s: a dozen blinks, each look at a moment of its own in the
  // cursor's phase. Every look, once the keys are through, shows one of the pictures;
  // a blinking cursor shows both in turn.
  bool seen_off = false;
  bool seen_on = false;
  int other = 0;
  Rgb last_other;
  const auto end = Clock::now() + 3s;
  while (Clock::now() < end) {
    const Rgb seen = session_->Pixels(*window, kWidth, kHeight);
    if (seen == host.off) {
      seen_off = true;
    } else if (seen == host.on) {
      seen_on = true;
    } else if (seen_off || seen_on) {
      ++other;
      last_other = seen;
    }
    std::this_thread::sleep_for(70ms);
  }
  if (other > 0 || !seen_off || (c.blinks && !seen_on)) {
    SavePicture("expected-off.ppm", host.off);
    SavePicture("expected-on.ppm", host.on);
    SavePicture("seen.ppm", last_other.empty() ? session_->Pixels(*window, kWidth, kHeight)
                                               : last_other);
  }
  EXPECT_TRUE(seen_off) << "the window never showed the painted picture";
  if (c.blinks) {
    EXPECT_TRUE(seen_on) << "the window never showed the cursor's other phase";
  }
  EXPECT_EQ(other, 0) << "looks at the window that showed neither picture";
}

INSTANTIATE_TEST_SUITE_P(, WindowPicture, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace taverin::testing
