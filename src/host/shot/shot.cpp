// Writes shots: paletted PNG pictures with libpng and text files, replaced atomically.
#include "host/shot/shot.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "host/common/shown_picture.h"

namespace taverin::host::shot {
namespace {

struct PngOutput {
  std::vector<std::uint8_t> bytes;
};

void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
  output->bytes.insert(output->bytes.end(), data, data + length);
}

void FlushNothing(png_structp) {}

// libpng reports errors by longjmp; this function holds nothing that needs
// destroying between the setjmp and the calls that may jump.
bool EncodeInto(PngOutput& output, int width, int height, const std::uint8_t* indices,
                const png_color* colours, int colour_count) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &output, AppendPngBytes, FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
               8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, colour_count);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, indices + static_cast<std::size_t>(y) * static_cast<std::size_t>(width));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

std::string ErrnoText(int error) { return std::strerror(error); }

// Opens the directory a path's file is in, or gives AT_FDCWD for a bare name.
int OpenDirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return AT_FDCWD;
  const std::string directory = slash == 0 ? "/" : path.substr(0, slash);
  return open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Writes `bytes` to the file `name` in `directory` through a temporary file beside
// it, which is renamed over `name` once complete.
std::optional<std::string> ReplaceFileIn(int directory, const std::string& name,
                                         std::string_view bytes) {
  static std::atomic<unsigned> serial{0};
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = ".taverin-shot-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".tmp";
    fd = openat(directory, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return ErrnoText(errno);
  }
  if (fd < 0) return "no free temporary name beside it";

  const auto fail = [&](int error) {
    unlinkat(directory, temporary.c_str(), 0);
    return ErrnoText(error);
  };
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      close(fd);
      return fail(error);
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  if (close(fd) != 0) return fail(errno);
  if (renameat(directory, temporary.c_str(), directory, name.c_str()) != 0) return fail(errno);
  return std::nullopt;
}

// Writes `bytes` to `path` through a temporary file in the same directory. The files
// are named relative to the directory, so the temporary name only has to fit in a
// directory entry: any path that can be created at all can be written, however close
// to PATH_MAX it is.
std::optional<std::string> ReplaceFile(const std::string& path, std::string_view bytes) {
  const int directory = OpenDirectoryOf(path);
  if (directory == -1) return ErrnoText(errno);
  const std::optional<std::string> fault =
      ReplaceFileIn(directory, path.substr(path.rfind('/') + 1), bytes);
  if (directory != AT_FDCWD) close(directory);
  return fault;
}

}  // namespace

std::vector<std::uint8_t> EncodePalettedPng(int width, int height,
                                            std::span<const std::uint8_t> indices,
                                            std::span<const screen::Rgb> palette) {
  std::vector<png_color> colours;
  colours.reserve(palette.size());
  for (const screen::Rgb& rgb : palette) {
    colours.push_back(
        {EightBitLevel(rgb.red), EightBitLevel(rgb.green), EightBitLevel(rgb.blue)});
  }
  PngOutput output;
  if (indices.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) ||
      !EncodeInto(output, width, height, indices.data(), colours.data(),
                  static_cast<int>(colours.size()))) {
    return {};
  }
  return std::move(output.bytes);
}

std::vector<std::uint8_t> EncodePng(const screen::Display& display) {
  if (display.IsGraphics()) {
    return EncodePalettedPng(screen::kWidth, screen::kHeight, display.Pixels(),
                             display.Palette());
  }
  const std::vector<std::uint8_t> picture = display.TextPicture();
  return EncodePalettedPng(display.TextColumns() * 8, screen::kHeight, picture,
                           screen::EgaPalette());
}

std::string TextOf(const screen::Display& display) {
  std::string text;
  for (int row = 1; row <= screen::kTextRows; ++row) {
    std::string line;
    for (int column = 1; column <= display.TextColumns(); ++column) {
      const std::uint8_t code = display.CharAt(row, column);
      line.push_back(code >= 32 && code <= 126 ? static_cast<char>(code) : ' ');
    }
    line.erase(line.find_last_not_of(' ') + 1);
    text += line;
    text += '\n';
  }
  return text;
}

std::optional<std::string> WriteShot(const screen::Display& display, const std::string& path) {
  if (path.ends_with(".txt")) {
    if (display.IsGraphics()) {
      return "a .txt shot needs the text mode, but the screen is in graphics mode " +
             std::to_string(display.Mode());
    }
    return ReplaceFile(path, TextOf(display));
  }
  if (path.ends_with(".png")) {
    const std::vector<std::uint8_t> png = EncodePng(display);
    if (png.empty()) return "the picture could not be encoded";
    return ReplaceFile(path,
                       std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  }
  return "a shot's name must end in .png or .txt";
}

}  // namespace taverin::host::shot
