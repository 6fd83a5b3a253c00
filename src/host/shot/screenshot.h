// Screenshots of the window: where they go, their names, and writing them.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "host/display.h"

namespace taverin::host::shot {

// The parts of the environment that say where the user keeps pictures.
struct PictureFolders {
  std::optional<std::string> xdg_pictures_dir;  // $XDG_PICTURES_DIR
  std::optional<std::string> xdg_config_home;   // $XDG_CONFIG_HOME
  std::optional<std::string> home;              // $HOME, else the account's home

  // Read from the process's environment.
  static PictureFolders FromEnvironment();
};

// The user's pictures folder as `xdg-user-dir PICTURES` answers it: the XDG_PICTURES_DIR
// of user-dirs.dirs in the XDG configuration folder, else an absolute $XDG_PICTURES_DIR,
// whether that folder exists or not; else the home folder if it is one. Never the
// working directory: a screenshot does not land in whatever folder the game was started
// from. Nothing when there is no such folder.
std::optional<std::filesystem::path> PicturesFolder(const PictureFolders& folders);

// The file name of a screenshot taken at `local` time: "taverin-2024-05-01-13-45-07.png"
// for the first `attempt`, "taverin-2024-05-01-13-45-07-2.png" for the second, and so on.
std::string ScreenshotName(const std::tm& local, int attempt);

struct SavedScreenshot {
  std::filesystem::path path;
};
struct ScreenshotError {
  std::filesystem::path folder;  // empty when there was no folder to write to
  std::string reason;
};
using ScreenshotResult = std::variant<SavedScreenshot, ScreenshotError>;
// What the window shows of a screenshot: "screenshot saved: PATH", or "screenshot not
// saved: FOLDER: REASON" (the reason alone when there was no folder), the path and
// folder shown as the program's lines show them (ShownPath).
std::string ScreenshotNotice(const ScreenshotResult& result);

// The display's screenshot as the bytes of its PNG file: what a headless .png shot
// holds, enlarged to 1600 by 1200 (ScreenshotPicture), the 4:3 the player saw, with
// crisp pixels, still an 8-bit paletted PNG in the mode's colours. Empty when it
// cannot be encoded.
std::vector<std::uint8_t> EncodeScreenshot(const Display& display);

// Writes the display's screenshot (EncodeScreenshot) into `folder`, under the first name
// for `local` that no file has yet, as a shot is written: through a temporary file in
// the folder, renamed once complete, so a screenshot that fails (a full disk, a limit
// of the file size, a signal) leaves no file behind, and an existing file is never
// replaced. Memory that runs out is such a failure ("not enough memory"): the game goes
// on without its screenshot.
ScreenshotResult SaveScreenshot(const Display& display, const std::filesystem::path& folder,
                                const std::tm& local);

// A screenshot of the display taken at `local` time into the user's pictures folder
// (PicturesFolder), which is made if it is missing and its parent is there; an error
// without a folder when there is no such folder.
ScreenshotResult TakeScreenshot(const Display& display, const PictureFolders& folders,
                                const std::tm& local);

}  // namespace taverin::host::shot
