// The screenshot's notice as the X screen shows it: in full screen, where no title bar
// tells of the screenshot, it stands in the black bar below the picture; in a window of
// exactly 4:3 without a window manager, over the picture's bottom edge; after its two
// seconds the screen is as before. Read from the root window, as a look at the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/common/presentation.h"
#include "host/sdl/window_notice.h"
#include "screen/screen.h"
#include "support/child.h"
#include "support/files.h"
#include "x_session.h"

namespace taverin::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class WindowNotice : public ::testing::Test {
 protected:
  void TearDown() override {
    game_.Kill();
    session_.reset();
    if (HasFailure()) work_dir_.Keep();
  }

  void Launch(WindowManager manager) {
    session_.emplace(work_, manager);
    ASSERT_EQ(session_->fault(), "");
    fs::create_directories(work_ / "pictures");
    ASSERT_TRUE(session_->StartTaverin(
        game_, work_ / "stdout", work_ / "stderr", {},
        {"XDG_PICTURES_DIR=" + (work_ / "pictures").string(),
         "XDG_CONFIG_HOME=" + (work_ / "no-config").string()}));
    const auto window = session_->FindTaverin(10s);
    ASSERT_TRUE(window) << "the window was not mapped";
    window_ = *window;
    session_->Focus(window_);
    session_->StartPlay();
    // The picture before the screenshot is the board's, however long the program takes to
    // start on a busy machine.
    ASSERT_TRUE(session_->ShowsTheNewBoard(window_, 10s)) << "the board was not shown";
  }

  // The whole screen, as the root window holds it.
  std::vector<unsigned char> Screen() {
    Display* display = session_->display();
    return session_->Pixels(DefaultRootWindow(display), DisplayWidth(display, 0),
                            DisplayHeight(display, 0));
  }

  // Keeps the screen in the test's folder as a PPM picture, to look at.
  void Keep(const std::string& name, const std::vector<unsigned char>& rgb) {
    Display* display = session_->display();
    std::ofstream ppm(work_ / name, std::ios::binary);
    ppm << "P6 " << DisplayWidth(display, 0) << " " << DisplayHeight(display, 0) << " 255\n";
    ppm.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  }

  // Takes a screenshot and returns the notice the title tells of it, without "TAVERIN - ".
  std::string TakeScreenshot() {
    session_->TapWith("Alt_L", "s");
    std::string title;
    const auto deadline = Clock::now() + 5s;
    while ((title = session_->Title(window_)) == "TAVERIN" && Clock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(title.starts_with("TAVERIN - screenshot saved: ")) << title;
    // The notice is painted with the next frame.
    std::this_thread::sleep_for(150ms);
    return title.substr(std::string("TAVERIN - ").size());
  }

  // Expects the screen to show `notice` laid out on an output of `width` by `height` at
  // (x, y) of the screen: white glyphs on black in its band. Returns the band.
  host::PixelRect ExpectNotice(const std::vector<unsigned char>& screen, int x, int y, int width,
                               int height, const std::string& notice) {
    const int screen_width = DisplayWidth(session_->display(), 0);
    const auto presentation = host::PresentationFor(width, height);
    const host::sdl::NoticeLayout layout =
        host::sdl::LayOutNotice(width, height, presentation->picture, notice);
    const std::vector<std::uint32_t> expected = host::sdl::NoticePixels(layout, screen::RomFont());
    int wrong = 0, white = 0;
    for (int row = 0; row < layout.area.height; ++row) {
      for (int column = 0; column < layout.area.width; ++column) {
        const std::uint32_t want =
            expected[static_cast<std::size_t>(row * layout.area.width + column)];
        white += want != 0 ? 1 : 0;
        const auto seen = XSession::ColourIn(
            screen, screen_width, {x + layout.area.x + column, y + layout.area.y + row});
        const Colour wanted{static_cast<int>(want >> 16), static_cast<int>(want >> 8 & 0xff),
                            static_cast<int>(want & 0xff)};
        if (seen != wanted && ++wrong <= 5) {
          ADD_FAILURE() << "at " << column << "," << row << " of the notice's band";
        }
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(white, 1000) << "the notice shows no text";
    return {x + layout.area.x, y + layout.area.y, layout.area.width, layout.area.height};
  }

  TempDir work_dir_{"taverin-notice-" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())};
  const fs::path work_ = work_dir_.path();
  std::optional<XSession> session_;
  Child game_;
  Window window_ = 0;
};

// The part of a screen of `width` pixels a row wide in `rect`.
std::vector<unsigned char> Part(const std::vector<unsigned char>& screen, int width,
                                const host::PixelRect& rect) {
  std::vector<unsigned char> part;
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    const auto row = screen.begin() + (static_cast<std::ptrdiff_t>(y) * width + rect.x) * 3;
    part.insert(part.end(), row, row + static_cast<std::ptrdiff_t>(rect.width) * 3);
  }
  return part;
}

TEST_F(WindowNotice, InFullScreenStandsInTheBarBelowThePictureForTwoSeconds) {
  ASSERT_NO_FATAL_FAILURE(Launch(WindowManager::kOpenbox));
  session_->TapWith("Alt_L", "Return");
  const auto deadline = Clock::now() + 5s;
  while (session_->ShapeOf(window_).width != 1280 && Clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_EQ(session_->ShapeOf(window_).height, 1024) << "the window is not in full screen";
  ASSERT_TRUE(session_->ShowsTheNewBoard(window_, 5s)) << "the board was not shown in full screen";
  const auto before = Screen();
  const std::string notice = TakeScreenshot();
  const auto shown = Screen();
  Keep("notice.ppm", shown);
  const host::PixelRect band = ExpectNotice(shown, 0, 0, 1280, 1024, notice);
  // 1280 by 1024 shows the picture 1280 by 960, with a bar of 32 rows below it.
  EXPECT_GE(band.y, 992) << "the notice is not in the bar";
  EXPECT_EQ(Part(shown, 1280, {0, 0, 1280, 992}), Part(before, 1280, {0, 0, 1280, 992}))
      << "the notice touched the picture";
  std::this_thread::sleep_for(2500ms);
  EXPECT_EQ(Screen(), before) << "the notice did not go";
  session_->Tap("q");
  ExpectEnd(game_, 0, work_ / "stderr", std::nullopt, "q did not end the program");
}

TEST_F(WindowNotice, WithoutAWindowManagerStandsOverThePicturesEdgeForTwoSeconds) {
  ASSERT_NO_FATAL_FAILURE(Launch(WindowManager::kNone));
  // A window of 960 by 720 has no bars: the notice stands over the picture's bottom edge.
  const XSession::Shape shape = session_->ShapeOf(window_);
  ASSERT_EQ(shape.width, 960);
  ASSERT_EQ(shape.height, 720);
  const auto before = Screen();
  const std::string notice = TakeScreenshot();
  const auto shown = Screen();
  Keep("notice.ppm", shown);
  // The window stands centred on the screen of 1280 by 1024.
  const host::PixelRect band = ExpectNotice(shown, 160, 152, 960, 720, notice);
  EXPECT_EQ(band.y + band.height, 152 + 720);
  EXPECT_LT(band.height, 720 / 8);
  std::this_thread::sleep_for(2500ms);
  EXPECT_EQ(Screen(), before) << "the picture did not come back whole";
  session_->Tap("q");
  ExpectEnd(game_, 0, work_ / "stderr", std::nullopt, "q did not end the program");
}

}  // namespace
}  // namespace taverin::testing
