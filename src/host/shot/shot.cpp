// Writes shots: paletted PNG pictures with libpng and text files, replaced atomically.
#include "host/shot/shot.h"

#include <png.h>

#include <span>
#include <string_view>
#include <system_error>

#include "host/common/posix_files.h"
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

// The temporary file of a shot is named ".taverin-shot-PID-N.tmp" beside it.
constexpr std::string_view kTemporaryPrefix = ".taverin-shot-";

// The shot written, or why it was not.
ShotResult Written(const std::string& path, std::error_code error) {
  if (error) return ShotError{path, error.message()};
  return WrittenShot{path};
}

std::span<const std::uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::vector<std::uint8_t> EncodePalettedPng(int width, int height,
                                            std::span<const std::uint8_t> indices,
                                            std::span<const Rgb> palette) {
  std::vector<png_color> colours;
  colours.reserve(palette.size());
  for (const Rgb& rgb : palette) {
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

std::vector<std::uint8_t> EncodePng(const Display& display) {
  if (display.IsGraphics()) {
    return EncodePalettedPng(kWidth, kHeight, display.Pixels(),
                             display.Palette());
  }
  const std::vector<std::uint8_t> picture = TextPictureOf(display);
  return EncodePalettedPng(display.TextColumns() * 8, kHeight, picture,
                           display.Palette());
}

std::string TextOf(const Display& display) {
  std::string text;
  for (int row = 1; row <= kTextRows; ++row) {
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

ShotResult WriteShot(const Display& display, const std::string& path) {
  if (path.ends_with(".txt")) {
    if (display.IsGraphics()) {
      return ShotError{path,
                       "a .txt shot needs the text mode, but the screen is in graphics mode " +
                           std::to_string(display.Mode())};
    }
    return Written(path, ReplaceFile(path, BytesOf(TextOf(display)), kTemporaryPrefix));
  }
  if (path.ends_with(".png")) {
    const std::vector<std::uint8_t> png = EncodePng(display);
    if (png.empty()) return ShotError{path, "the picture could not be encoded"};
    return Written(path, ReplaceFile(path, png, kTemporaryPrefix));
  }
  return ShotError{path, "a shot's name must end in .png or .txt"};
}

}  // namespace taverin::host::shot
