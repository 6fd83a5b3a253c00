// Screenshots: the pictures folder, the names, and files that are never replaced.
#include "host/sdl/screenshot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "host/shot/shot.h"
#include "support/files.h"
#include "support/test_display.h"

namespace taverin::host::sdl {
namespace {

namespace fs = std::filesystem;
using taverin::testing::ReadFile;

class ScreenshotFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "home");
    fs::create_directories(root_ / "work");
    folders_.home = (root_ / "home").string();
  }

  // Creates the config folder first, because an ofstream does not make missing folders. The
  // leading comment line makes the lookup get past a line that is not a setting.
  void WriteUserDirs(const fs::path& config, const std::string& line) {
    fs::create_directories(config);
    std::ofstream(config / "user-dirs.dirs") << "# written by a test\n" << line << "\n";
  }

  taverin::testing::TempDir root_dir_{"taverin-screenshot-test"};
  // Declared after root_dir_ because members are initialised in declaration order and this one
  // reads its path.
  const fs::path root_ = root_dir_.path();
  PictureFolders folders_;
};

TEST_F(ScreenshotFolders, FallsBackToTheHomeFolderAndNeverToTheWorkingDirectory) {
  // A Pictures folder that user-dirs.dirs does not name is not the pictures folder, as
  // for xdg-user-dir.
  fs::create_directories(root_ / "home" / "Pictures");
  EXPECT_EQ(PicturesFolder(folders_), root_ / "home");
  // A home that is set but missing on disk gives nothing, the same result as no home at all.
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
  // The file under home/.config still names Bilder, so the new result shows that xdg_config_home
  // takes the place of that default.
  folders_.xdg_config_home = (root_ / "config").string();
  WriteUserDirs(root_ / "config", "XDG_PICTURES_DIR=\"" + (root_ / "elsewhere").string() + "\"");
  EXPECT_EQ(PicturesFolder(folders_), root_ / "elsewhere");
}

// Both sources name a missing folder here, so the lookup must pass over each of them and end at
// home.
TEST_F(ScreenshotFolders, SkipsConfiguredFoldersThatDoNotExist) {
  WriteUserDirs(root_ / "home" / ".config", "XDG_PICTURES_DIR=\"$HOME/Gone\"");
  folders_.xdg_pictures_dir = (root_ / "missing").string();
  EXPECT_EQ(PicturesFolder(folders_), root_ / "home");
}

TEST_F(ScreenshotFolders, UserDirsComeBeforeTheEnvironmentVariable) {
  fs::create_directories(root_ / "shots");
  folders_.xdg_pictures_dir = (root_ / "shots").string();
  // With no user-dirs.dirs written yet, the variable decides; once the file exists, the same call
  // must give Bilder instead.
  EXPECT_EQ(PicturesFolder(folders_), root_ / "shots");
  fs::create_directories(root_ / "home" / "Bilder");
  WriteUserDirs(root_ / "home" / ".config", "XDG_PICTURES_DIR=\"$HOME/Bilder\"");
  EXPECT_EQ(PicturesFolder(folders_), root_ / "home" / "Bilder");
}

std::tm SomeTime() {
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from 0, so these values mean 5 January 2024. The single
  // digits show whether names are padded with zeros.
  local.tm_year = 2024 - 1900;
  local.tm_mon = 0;
  local.tm_mday = 5;
  local.tm_hour = 9;
  local.tm_min = 3;
  local.tm_sec = 7;
  return local;
}

TEST(ScreenshotName, CarriesDateTimeAndTheAttempt) {
  EXPECT_EQ(ScreenshotName(SomeTime(), 1), "taverin-2024-01-05-09-03-07.png");
  // The first attempt has no suffix, and later ones append their number.
  EXPECT_EQ(ScreenshotName(SomeTime(), 2), "taverin-2024-01-05-09-03-07-2.png");
  EXPECT_EQ(ScreenshotName(SomeTime(), 3), "taverin-2024-01-05-09-03-07-3.png");
}

TEST_F(ScreenshotFolders, WritesTheShotPngAndNeverReplacesAFile) {
  const Display display = taverin::testing::DisplayInMode(0);  // the empty 80 by 25 text screen
  const fs::path folder = root_ / "work";
  // Takes the name of attempt 1 beforehand, so the two saves below must move on to attempts 2 and
  // 3.
  std::ofstream(folder / ScreenshotName(SomeTime(), 1)) << "an older file";

  const auto second = SaveScreenshot(display, folder, SomeTime());
  ASSERT_TRUE(std::holds_alternative<SavedScreenshot>(second));
  EXPECT_EQ(std::get<SavedScreenshot>(second).path, folder / ScreenshotName(SomeTime(), 2));
  const auto third = SaveScreenshot(display, folder, SomeTime());
  ASSERT_TRUE(std::holds_alternative<SavedScreenshot>(third));
  EXPECT_EQ(std::get<SavedScreenshot>(third).path, folder / ScreenshotName(SomeTime(), 3));

  EXPECT_EQ(ReadFile(folder / ScreenshotName(SomeTime(), 1)), "an older file");
  // Encoding the same display again must give the same bytes for this comparison to hold.
  const auto png = shot::EncodePng(display);
  EXPECT_EQ(ReadFile(folder / ScreenshotName(SomeTime(), 2)),
            std::string(png.begin(), png.end()));
}

TEST_F(ScreenshotFolders, ReportsAFolderItCannotWriteTo) {
  const Display display = taverin::testing::DisplayInMode(0);
  const auto result = SaveScreenshot(display, root_ / "no such folder", SomeTime());
  ASSERT_TRUE(std::holds_alternative<ScreenshotError>(result));
  const auto& error = std::get<ScreenshotError>(result);
  // The reported path carries the name of attempt 1: a missing folder is an error at once, not a
  // name to retry.
  EXPECT_EQ(error.path, root_ / "no such folder" / ScreenshotName(SomeTime(), 1));
  EXPECT_FALSE(error.reason.empty());
}

}  // namespace
}  // namespace taverin::host::sdl
