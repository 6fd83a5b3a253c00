// Screenshots: the pictures folder, collision-free names, the 1600 by 1200 picture as a
// paletted PNG, written under a name no file has.
#include "host/shot/screenshot.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string_view>
#include <system_error>
#include <vector>

#include "host/common/quoting.h"
#include "host/common/screenshot_picture.h"
#include "host/common/whole_files.h"
#include "host/shot/shot.h"

namespace taverin::host::shot {
namespace {

std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

bool IsFolder(const std::filesystem::path& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_directory(path, error);
}

// XDG_PICTURES_DIR from user-dirs.dirs, whose values are "$HOME/Path" or "/Path".
std::optional<std::filesystem::path> UserDirsPictures(const PictureFolders& folders) {
  std::filesystem::path config;
  if (folders.xdg_config_home) {
    config = *folders.xdg_config_home;
  } else if (folders.home) {
    config = std::filesystem::path(*folders.home) / ".config";
  } else {
    return std::nullopt;
  }
  std::ifstream file(config / "user-dirs.dirs");
  std::string line;
  constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
  while (std::getline(file, line)) {
    if (line.rfind(kKey, 0) != 0) continue;
    std::string value = line.substr(kKey.size());
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
    value = value.substr(1, value.size() - 2);
    constexpr std::string_view kHome = "$HOME";
    if (value.rfind(kHome, 0) == 0) {
      if (!folders.home) return std::nullopt;
      return std::filesystem::path(*folders.home + value.substr(kHome.size()));
    }
    if (!value.empty() && value.front() == '/') return std::filesystem::path(value);
    return std::nullopt;
  }
  return std::nullopt;
}

// The home folder of the account, for a process started without HOME.
std::optional<std::string> AccountHome() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || found->pw_dir == nullptr || *found->pw_dir == '\0') {
    return std::nullopt;
  }
  return std::string(found->pw_dir);
}

}  // namespace

PictureFolders PictureFolders::FromEnvironment() {
  PictureFolders folders;
  folders.xdg_pictures_dir = Environment("XDG_PICTURES_DIR");
  folders.xdg_config_home = Environment("XDG_CONFIG_HOME");
  folders.home = Environment("HOME");
  if (!folders.home) folders.home = AccountHome();
  return folders;
}

std::optional<std::filesystem::path> PicturesFolder(const PictureFolders& folders) {
  // xdg-user-dir reads user-dirs.dirs over the environment and answers the folder named
  // there whether it exists or not; when neither names one, the home folder. A relative
  // name would be the working directory's, so it names nothing.
  if (const auto configured = UserDirsPictures(folders)) return *configured;
  if (folders.xdg_pictures_dir &&
      std::filesystem::path(*folders.xdg_pictures_dir).is_absolute()) {
    return *folders.xdg_pictures_dir;
  }
  if (folders.home && IsFolder(*folders.home)) return *folders.home;
  return std::nullopt;
}

std::string ScreenshotName(const std::tm& local, int attempt) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "taverin-%04d-%02d-%02d-%02d-%02d-%02d",
                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                local.tm_min, local.tm_sec);
  std::string name = stamp;
  if (attempt > 1) name += '-' + std::to_string(attempt);
  return name + ".png";
}

std::string ScreenshotNotice(const ScreenshotResult& result) {
  if (const auto* saved = std::get_if<SavedScreenshot>(&result)) {
    return "screenshot saved: " + ShownPath(saved->path.string());
  }
  const auto& error = std::get<ScreenshotError>(result);
  std::string notice = "screenshot not saved: ";
  if (!error.folder.empty()) notice += ShownPath(error.folder.string()) + ": ";
  notice += error.reason;
  return notice;
}

std::vector<std::uint8_t> EncodeScreenshot(const Display& display) {
  return EncodePalettedPng(kScreenshotWidth, kScreenshotHeight, ScreenshotPicture(display),
                           display.Palette());
}

ScreenshotResult SaveScreenshot(const Display& display, const std::filesystem::path& folder,
                                const std::tm& local) {
  // The temporary file of a screenshot is named ".taverin-screenshot-PID-N.tmp".
  constexpr std::string_view kTemporaryPrefix = ".taverin-screenshot-";
  constexpr int kMostAttempts = 1000;
  try {
    const std::vector<std::uint8_t> png = EncodeScreenshot(display);
    // An empty file under a screenshot's name would be no screenshot at all.
    if (png.empty()) return ScreenshotError{folder, "the picture could not be encoded"};
    const FileDescriptor directory(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!directory.IsOpen()) return ScreenshotError{folder, std::strerror(errno)};
    for (int attempt = 1; attempt <= kMostAttempts; ++attempt) {
      const std::string name = ScreenshotName(local, attempt);
      // The name is taken only if no file has it, even one made a moment ago.
      const std::error_code error =
          WriteNewFile(directory.Get(), name, png, 0644, kTemporaryPrefix);
      if (error == std::errc::file_exists) continue;
      if (error) return ScreenshotError{folder, error.message()};
      return SavedScreenshot{folder / name};
    }
    return ScreenshotError{folder, "too many screenshots with the same time"};
  } catch (const std::bad_alloc&) {
    return ScreenshotError{folder, "not enough memory"};
  }
}

ScreenshotResult TakeScreenshot(const Display& display, const PictureFolders& folders,
                                const std::tm& local) {
  try {
    const auto folder = PicturesFolder(folders);
    if (!folder) return ScreenshotError{{}, "no pictures or home folder"};
    // A pictures folder the user names is made when it is not there yet, but not its
    // parents: a folder on a drive that is not mounted stays an error.
    std::error_code error;
    std::filesystem::create_directory(*folder, error);
    if (error) return ScreenshotError{*folder, error.message()};
    return SaveScreenshot(display, *folder, local);
  } catch (const std::bad_alloc&) {
    return ScreenshotError{{}, "not enough memory"};
  }
}

}  // namespace taverin::host::shot
