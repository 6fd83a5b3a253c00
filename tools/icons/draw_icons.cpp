// Draws the program's icons, which are committed: runs the game headless on a script
// that shows the starting board, shoots the screen, and scales the board's middle four
// squares to the icon sizes, as PNGs for the desktop and the page and as pixels for
// the window.
#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "game/startup.h"
#include "host/headless/headless_host.h"
#include "host/headless/script.h"
#include "screen/screen.h"

namespace {

namespace fs = std::filesystem;
using namespace taverin;

// The middle four squares of the board with the grid lines around them, in the
// 320 by 200 picture: 41 by 33 pixels, which the screen's tall pixels show square.
constexpr int kCropX = 95;
constexpr int kCropY = 79;
constexpr int kCropWidth = 41;
constexpr int kCropHeight = 33;

// The size X11 window managers show best without scaling again.
constexpr int kWindowIconSize = 64;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

[[noreturn]] void Fail(const std::string& what) {
  std::cerr << "draw_icons: " << what << '\n';
  std::exit(1);
}

// Runs the script with a shot of the screen at its end, the way `taverin --headless`
// runs it, and returns the shot's path.
fs::path ShootScript(const fs::path& script_path, const fs::path& folder) {
  std::ifstream file(script_path, std::ios::binary);
  if (!file) Fail("cannot read " + script_path.string());
  // A shot's path is relative to the shots folder, which is `folder` here.
  std::string text(std::istreambuf_iterator<char>(file), {});
  text += "\nshot:board.png\n";
  const int shots_folder = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (shots_folder < 0) Fail("cannot open " + folder.string());
  auto parsed = host::headless::ParseScript(std::move(text));
  if (const auto* error = std::get_if<host::headless::ScriptError>(&parsed)) {
    Fail(script_path.string() + ":" + std::to_string(error->line) + ": " + error->message);
  }
  const screen::Moment noon = std::int64_t{12 * 60 * 60 * 100} * screen::kMomentsPerHundredth;
  const auto run = host::headless::RunHeadless(
      std::get<host::headless::Script>(std::move(parsed)), noon, [](host::Host& host) {
        return screen::RunProgram(host, screen::Adapter::kVga,
                                  [](screen::Screen& screen) { game::StartUp(screen); });
      },
      shots_folder);
  close(shots_folder);
  if (const auto* error = std::get_if<host::shot::ShotError>(&run)) {
    Fail(error->path + ": " + error->reason);
  }
  const int status = std::get<int>(run);
  if (status != 0) Fail("the icon script ended with status " + std::to_string(status));
  return folder / "board.png";
}

Picture ReadRgba(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) Fail(path.string() + ": " + image.message);
  image.format = PNG_FORMAT_RGBA;
  Picture picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  picture.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
    Fail(path.string() + ": " + image.message);
  }
  return picture;
}

// Each pixel of the result is the mean of the part of the crop it covers, weighted by
// how much of each source pixel falls inside it: smooth when shrinking, and when
// growing every source pixel becomes a block with soft seams at fractional edges.
Picture Resample(const Picture& source, int size) {
  Picture result{size, size, std::vector<std::uint8_t>(std::size_t(size) * size * 4)};
  const double step_x = double(kCropWidth) / size;
  const double step_y = double(kCropHeight) / size;
  for (int oy = 0; oy < size; ++oy) {
    const double y0 = oy * step_y, y1 = y0 + step_y;
    for (int ox = 0; ox < size; ++ox) {
      const double x0 = ox * step_x, x1 = x0 + step_x;
      double sum[4] = {0, 0, 0, 0};
      for (int sy = int(y0); sy < int(std::ceil(y1)); ++sy) {
        const double wy = std::min(y1, sy + 1.0) - std::max(y0, double(sy));
        for (int sx = int(x0); sx < int(std::ceil(x1)); ++sx) {
          const double w = wy * (std::min(x1, sx + 1.0) - std::max(x0, double(sx)));
          const std::size_t at = (std::size_t(kCropY + sy) * source.width + kCropX + sx) * 4;
          for (int c = 0; c < 4; ++c) sum[c] += w * source.rgba[at + c];
        }
      }
      const double area = step_x * step_y;
      for (int c = 0; c < 4; ++c) {
        result.rgba[(std::size_t(oy) * size + ox) * 4 + c] =
            static_cast<std::uint8_t>(std::lround(sum[c] / area));
      }
    }
  }
  return result;
}

void WritePng(const Picture& picture, const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = picture.width;
  image.height = picture.height;
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, path.c_str(), 0, picture.rgba.data(), 0, nullptr)) {
    Fail(path.string() + ": " + image.message);
  }
}

// The window's icon as C++ source the window host compiles in.
void WriteWindowIcon(const Picture& picture, const fs::path& path) {
  std::ofstream out(path);
  out << "// Drawn by draw_icons from the icon script; do not edit.\n"
      << "inline constexpr int kWindowIconSize = " << picture.width << ";\n"
      << "inline constexpr unsigned char kWindowIconRgba[] = {";
  for (std::size_t i = 0; i < picture.rgba.size(); ++i) {
    out << (i % 16 == 0 ? "\n " : " ") << int(picture.rgba[i]) << ',';
  }
  out << "\n};\n";
  if (!out) Fail("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) Fail("usage: draw_icons SCRIPT OUTPUT_FOLDER SIZE...");
  const fs::path script = argv[1];
  const fs::path output = argv[2];
  std::vector<int> sizes;
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 1 || size > 1024) Fail(std::string("not an icon size: ") + argv[i]);
    sizes.push_back(size);
  }
  fs::create_directories(output);
  // The shot goes away once read, so that the output holds only the icons.
  const fs::path shot = ShootScript(script, output);
  const Picture board = ReadRgba(shot);
  fs::remove(shot);
  if (board.width != 320 || board.height != 200) Fail("the icon script ended off the board");
  for (const int size : sizes) {
    WritePng(Resample(board, size), output / ("taverin-" + std::to_string(size) + ".png"));
  }
  WriteWindowIcon(Resample(board, kWindowIconSize), output / "window_icon.inc");
  return 0;
}
