// Screenshots: the pictures folder, the names, files that are never replaced, and the
// 1600 by 1200 picture.
#include "host/shot/screenshot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/shot/shot.h"
#include "palette_check.h"
#include "support/png_reader.h"
#include "support/files.h"
#include "support/test_display.h"

namespace taverin::host::shot {
namespace {

namespace fs = std::filesystem;
using taverin::testing::ReadFile;

// Checks how a pictures folder is chosen from a PictureFolders value, how a screenshot is named
// and written there, and how the outcome is worded for the player. The fixture builds a fresh
// temporary tree with a home and a work folder, and gives folders_ a home alone, so a test adds
// just the setting it is about. Saved files are read back with the PNG reader and compared with
// the shot encoder's picture of the same display. Every screenshot is taken at the one fixed time
// of SomeTime, so the expected names are known beforehand.
class ScreenshotFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "home");
    fs::create_directories(root_ / "work");
    folders_.home = (root_ / "home").string();
  }

  // The temporary stream closes at the end of its statement, so the file is complete before
  // PicturesFolder reads it. A second call for the same folder replaces the earlier line. The
  // comment written first is one that the reader has to skip.
  void WriteUserDirs(const fs::path& config, const std::string& line) {
    fs::create_directories(config);
    std::ofstream(config / "user-dirs.dirs") << "# written by a test\n" << line << "\n";
  }

  // Must stay declared before root_, which is initialised from its path.
  taverin::testing::TempDir root_dir_{"taverin-screenshot-test"};
  const fs::path root_ = root_dir_.path();
  PictureFolders folders_;
};

TEST_F(ScreenshotFolders, FallsBackToTheHomeFolderAndNeverToTheWorkingDirectory) {
  // A Pictures folder that user-dirs.dirs does not name is not the pictures folder, as
  // for xdg-user-dir.
  fs::create_directories(root_ / "home" / "Pictures");
  EXPECT_EQ(PicturesFolder(folders_), root_ / "home");
  // A home that is set but does not exist gives no folder at all, the same answer as a home that
  // is not set.
  folders_.home = (root_ / "no-such-home").string();
  EXPECT_EQ(PicturesFolder(folders_), std::nullopt);
  folders_.home.reset();
  EXPECT_EQ(PicturesFolder(folders_), std::nullopt);
}

TEST_F(ScreenshotFolders, FollowsUserDirsRelativeToHomeOrAbsolute) {
  fs::create_directories(root_ / "home" / "Bilder");
  WriteUserDirs(root_ / "home" / ".config", "XDG_PICTURES_DIR=\"$HOME/Bilder\"");
  EXPECT_EQ(PicturesFolder(folders_), root_ / "home" / "Bilder");

  fs::create_directories(root_ / "elsewhere");
  // With no xdg_config_home the file was found in home/.config. That file still names Bilder here,
  // so the answer below shows that the one in xdg_config_home is taken instead.
  folders_.xdg_config_home = (root_ / "config").string();
  WriteUserDirs(root_ / "config", "XDG_PICTURES_DIR=\"" + (root_ / "elsewhere").string() + "\"");
  EXPECT_EQ(PicturesFolder(folders_), root_ / "elsewhere");
}

// A named folder is answered without a look at whether it exists, which is what lets
// TakeScreenshot make it later. The second half leaves the variable set, so a missing folder in
// user-dirs.dirs does not fall through to the variable either.
TEST_F(ScreenshotFolders, AnswersANamedFolderThatDoesNotExistAsXdgUserDirDoes) {
  folders_.xdg_pictures_dir = (root_ / "missing").string();
  EXPECT_EQ(PicturesFolder(folders_), root_ / "missing");
  WriteUserDirs(root_ / "home" / ".config", "XDG_PICTURES_DIR=\"$HOME/Gone\"");
  EXPECT_EQ(PicturesFolder(folders_), root_ / "home" / "Gone");
}

TEST_F(ScreenshotFolders, ARelativeFolderInTheEnvironmentNamesNothing) {
  fs::create_directories(root_ / "work" / "Pictures");
  const fs::path before = fs::current_path();
  // From here a relative "Pictures" would lead to a folder that does exist, so only a refusal of
  // relative names gives the home folder. The working directory belongs to the whole process; it
  // is put back before the check so that no later test starts inside this temporary tree.
  fs::current_path(root_ / "work");
  folders_.xdg_pictures_dir = "Pictures";
  const auto folder = PicturesFolder(folders_);
  fs::current_path(before);
  EXPECT_EQ(folder, root_ / "home");
}

TEST_F(ScreenshotFolders, UserDirsComeBeforeTheEnvironmentVariable) {
  fs::create_directories(root_ / "shots");
  folders_.xdg_pictures_dir = (root_ / "shots").string();
  // The variable counts while there is no user-dirs.dirs. Both folders exist in the second check,
  // so it is the order of the two sources that decides there.
  EXPECT_EQ(PicturesFolder(folders_), root_ / "shots");
  fs::create_directories(root_ / "home" / "Bilder");
  WriteUserDirs(root_ / "home" / ".config", "XDG_PICTURES_DIR=\"$HOME/Bilder\"");
  EXPECT_EQ(PicturesFolder(folders_), root_ / "home" / "Bilder");
}

// tm_year counts from 1900 and tm_mon from 0, so this is 2024-01-05 09:03:07. Month, day, hour,
// minute and second are single digits, to show the zero padding in the name.
std::tm SomeTime() {
  std::tm local{};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 0;
  local.tm_mday = 5;
  local.tm_hour = 9;
  local.tm_min = 3;
  local.tm_sec = 7;
  return local;
}

// The first attempt has no number; the second and later ones add theirs before the extension.
TEST(ScreenshotName, CarriesDateTimeAndTheAttempt) {
  EXPECT_EQ(ScreenshotName(SomeTime(), 1), "taverin-2024-01-05-09-03-07.png");
  EXPECT_EQ(ScreenshotName(SomeTime(), 2), "taverin-2024-01-05-09-03-07-2.png");
  EXPECT_EQ(ScreenshotName(SomeTime(), 3), "taverin-2024-01-05-09-03-07-3.png");
}

TEST_F(ScreenshotFolders, WritesTheShotPngAndNeverReplacesAFile) {
  const Display display = taverin::testing::DisplayInMode(0);  // the empty 80 by 25 text screen
  const fs::path folder = root_ / "work";
  // Takes the name of attempt 1, so the first save has to move on to attempt 2 and the next one,
  // finding that taken as well, to attempt 3.
  std::ofstream(folder / ScreenshotName(SomeTime(), 1)) << "an older file";

  const auto second = SaveScreenshot(display, folder, SomeTime());
  ASSERT_TRUE(std::holds_alternative<SavedScreenshot>(second));
  EXPECT_EQ(std::get<SavedScreenshot>(second).path, folder / ScreenshotName(SomeTime(), 2));
  const auto third = SaveScreenshot(display, folder, SomeTime());
  ASSERT_TRUE(std::holds_alternative<SavedScreenshot>(third));
  EXPECT_EQ(std::get<SavedScreenshot>(third).path, folder / ScreenshotName(SomeTime(), 3));

  EXPECT_EQ(ReadFile(folder / ScreenshotName(SomeTime(), 1)), "an older file");
  EXPECT_EQ(ReadFile(folder / ScreenshotName(SomeTime(), 2)).substr(0, 8),
            std::string("\x89PNG\r\n\x1a\n", 8));
}

// Displays of every kind a screenshot is taken of, their pixels all different where
// the mode allows.
struct ShownScreen {
  const char* name;
  Display display;
};
std::vector<ShownScreen> ShownScreens() {
  std::vector<ShownScreen> screens;
  for (const int mode : {13, 7}) {
    Display display = taverin::testing::DisplayInMode(mode);
    const int colours = static_cast<int>(display.Palette().size());
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // Steps of 7 across and 13 down give neighbouring pixels different colours even with 16 of
        // them: (0, 0) is 0, (1, 0) is 7, (0, 1) is 13 and (3, 0) is 21 % 16 = 5. A picture
        // shifted by one pixel either way would therefore show.
        const auto colour = static_cast<std::uint8_t>((x * 7 + y * 13) % colours);
        taverin::testing::SetPixel(display, x, y, colour);
      }
    }
    screens.push_back({mode == 13 ? "VGA graphics" : "EGA graphics", display});
  }
  for (const int columns : {40, 80}) {
    Display display = taverin::testing::DisplayInMode(0, columns);
    for (int row = 1; row <= kTextRows; ++row) {
      for (int column = 1; column <= columns; ++column) {
        // The code wraps at 256: row 1, column 1 gives 81, and row 3, column 16 gives 256, which
        // becomes 0. So the cells run through all the codes, blank ones included.
        const auto code = static_cast<std::uint8_t>(row * 80 + column);
        taverin::testing::PutCode(display, row, column, code);
      }
    }
    // The blinking cursor is not part of the picture.
    display.SetCursor(3, 3);
    display.ShowCursor();
    screens.push_back({columns == 40 ? "40-column text" : "80-column text", display});
  }
  return screens;
}

TEST_F(ScreenshotFolders, IsTheShotsPicture1600By1200WithCrispPixelsInTheModesPalette) {
  for (const ShownScreen& screen : ShownScreens()) {
    SCOPED_TRACE(screen.name);
    const auto saved = SaveScreenshot(screen.display, root_ / "work", SomeTime());
    ASSERT_TRUE(std::holds_alternative<SavedScreenshot>(saved));
    const fs::path path = std::get<SavedScreenshot>(saved).path;
    const auto picture = taverin::testing::ReadPng(ReadFile(path));
    // Frees the name again, so that each screen is saved as attempt 1. The bytes have been read by
    // now.
    fs::remove(path);
    // The shot of the same display is the reference, so this test covers the enlargement and
    // leaves the shot's own pixels to the shot tests.
    const auto png = shot::EncodePng(screen.display);
    const auto shot = taverin::testing::ReadPng(std::string(png.begin(), png.end()));
    ASSERT_TRUE(picture.ok && shot.ok);

    EXPECT_EQ(picture.width, 1600u);
    EXPECT_EQ(picture.height, 1200u);
    EXPECT_EQ(picture.bit_depth, 8);
    EXPECT_EQ(picture.colour_type, PNG_COLOR_TYPE_PALETTE);
    // A fatal failure inside ExpectPalette leaves only that function; the macro makes it end this
    // test too.
    ASSERT_NO_FATAL_FAILURE(ExpectPalette(picture.palette, screen.display.Palette()));
    // Output pixel (X, Y) shows the shot's pixel (X * W / 1600, Y * 200 / 1200): 5 by 6
    // output pixels each at 320 wide, 2 or 3 by 6 at 640.
    const std::uint32_t width = shot.width;
    // Five wrong pixels end both loops, since a picture that is wrong throughout would otherwise
    // report up to 1,920,000 failures.
    int wrong = 0;
    for (std::uint32_t y = 0; y < 1200 && wrong < 5; ++y) {
      for (std::uint32_t x = 0; x < 1600 && wrong < 5; ++x) {
        const auto seen = picture.indices[y * 1600 + x];
        // Multiplying before dividing keeps the fraction until the end. At 320 wide, output pixel
        // (1599, 1199) maps to 511680 / 1600 = 319 and 239800 / 1200 = 199, the last shot pixel.
        // At 640 wide, x of 0 to 2 gives 0 and x of 3 and 4 gives 1, hence the uneven widths.
        const auto wanted = shot.indices[(y * 200 / 1200) * width + x * width / 1600];
        if (seen != wanted) {
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << int{seen} << ", not "
                        << int{wanted};
          ++wrong;
        }
      }
    }
  }
}

TEST_F(ScreenshotFolders, MakesAMissingPicturesFolderButNotItsParents) {
  const Display display = taverin::testing::DisplayInMode(13);
  folders_.xdg_pictures_dir = (root_ / "home" / "Pictures").string();
  const auto saved = TakeScreenshot(display, folders_, SomeTime());
  ASSERT_TRUE(std::holds_alternative<SavedScreenshot>(saved));
  EXPECT_EQ(std::get<SavedScreenshot>(saved).path,
            root_ / "home" / "Pictures" / ScreenshotName(SomeTime(), 1));

  // The parent is missing here, as when a disk is not mounted. The shot must fail and must not
  // make the parent, or pictures would land beneath the empty mount point.
  folders_.xdg_pictures_dir = (root_ / "unmounted" / "Pictures").string();
  const auto failed = TakeScreenshot(display, folders_, SomeTime());
  ASSERT_TRUE(std::holds_alternative<ScreenshotError>(failed));
  EXPECT_EQ(std::get<ScreenshotError>(failed).folder, root_ / "unmounted" / "Pictures");
  EXPECT_FALSE(fs::exists(root_ / "unmounted"));
}

// SaveScreenshot does not make the folder it is given, even where the parent exists; that step
// belongs to TakeScreenshot. The reason is the system's own error text.
TEST_F(ScreenshotFolders, ReportsAFolderItCannotWriteTo) {
  const Display display = taverin::testing::DisplayInMode(0);
  const auto result = SaveScreenshot(display, root_ / "no such folder", SomeTime());
  ASSERT_TRUE(std::holds_alternative<ScreenshotError>(result));
  const auto& error = std::get<ScreenshotError>(result);
  EXPECT_EQ(error.folder, root_ / "no such folder");
  EXPECT_EQ(error.reason, "No such file or directory");
}

TEST(ScreenshotNotice, NamesTheFileOrTheFolderAndTheReasonInOneLine) {
  struct Case {
    ScreenshotResult result;
    std::string notice;
  };
  // An empty folder drops out of the notice together with its colon. A path with a control
  // character is put in quotes and the character written as \x and two hex digits, so a line feed
  // cannot split the notice and an escape sequence cannot reach the terminal.
  for (const Case& c : std::vector<Case>{
           {SavedScreenshot{"/home/me/Bilder/taverin-1.png"},
            "screenshot saved: /home/me/Bilder/taverin-1.png"},
           {ScreenshotError{"/home/me/Bilder", "File too large"},
            "screenshot not saved: /home/me/Bilder: File too large"},
           {ScreenshotError{{}, "no pictures or home folder"},
            "screenshot not saved: no pictures or home folder"},
           // A name in another script stays; a control character would break the line.
           {SavedScreenshot{"/home/me/Изображения/taverin-1.png"},
            "screenshot saved: /home/me/Изображения/taverin-1.png"},
           {SavedScreenshot{"/home/me/Pic\ntures/a.png"},
            "screenshot saved: '/home/me/Pic\\x0atures/a.png'"},
           {ScreenshotError{"/home/me/\x1b[2J", "Permission denied"},
            "screenshot not saved: '/home/me/\\x1b[2J': Permission denied"}}) {
    EXPECT_EQ(ScreenshotNotice(c.result), c.notice);
  }
}

}  // namespace
}  // namespace taverin::host::shot
