// Writes shots: paletted PNG pictures with libpng and text files, replaced atomically.
#include "host/shot/shot.h"

#include <png.h>

#include <cstdlib>
#include <new>
#include <span>
#include <string_view>
#include <system_error>

#include "host/common/shown_picture.h"
#include "host/common/whole_files.h"

namespace taverin::host::shot {
namespace {

// What an encoding gathers: the bytes, and whether memory ran out on the way (libpng's
// own allocations or the bytes' growth), which a shot reports apart from other faults.
struct PngOutput {
  std::vector<std::uint8_t> bytes;
  bool out_of_memory = false;
};

void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
  auto& output = *static_cast<PngOutput*>(png_get_io_ptr(png));
  try {
    output.bytes.insert(output.bytes.end(), data, data + length);
    return;
  } catch (const std::bad_alloc&) {
    output.out_of_memory = true;
  }
  // No exception may cross libpng's C frames: its own error path leaves them, by a jump
  // from outside the handler.
  png_error(png, "not enough memory");
}

void FlushNothing(png_structp) {}

png_voidp AllocateFor(png_structp png, png_alloc_size_t size) {
  void* memory = std::malloc(size);
  if (memory == nullptr) static_cast<PngOutput*>(png_get_mem_ptr(png))->out_of_memory = true;
  return memory;
}

void FreeFor(png_structp, png_voidp memory) { std::free(memory); }

// libpng's messages would go to standard error, where a run says only its own errors;
// the caller says what went wrong.
void JumpOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp; this function holds nothing that needs
// destroying between the setjmp and the calls that may jump.
bool EncodeInto(PngOutput& output, int width, int height, const std::uint8_t* indices,
                const png_color* colours, int colour_count) {
  png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError,
                                              IgnoreWarning, &output, AllocateFor, FreeFor);
  if (png == nullptr) {
    output.out_of_memory = true;  // the one failure a matching libpng has here
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    output.out_of_memory = true;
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
  if (error == FileFault::kLeadsOut) {
    return ShotError{path, "a symbolic link on the way leads out of the shots folder"};
  }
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
    // Memory that ran out on the way is said as allocation says it, apart from a
    // picture that cannot be encoded.
    if (output.out_of_memory) throw std::bad_alloc();
    output.bytes.clear();
  }
  return std::move(output.bytes);
}

std::vector<std::uint8_t> EncodePng(const Display& display) {
  const ShownPicture picture = PictureOf(display, /*cursor_on=*/false);
  return EncodePalettedPng(picture.width, picture.height, picture.indices, display.Palette());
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

ShotResult WriteShot(const Display& display, int folder, const std::string& path) {
  if (path.ends_with(".txt")) {
    if (display.IsGraphics()) {
      return ShotError{path,
                       "a .txt shot needs the text mode, but the screen is in graphics mode " +
                           std::to_string(display.Mode())};
    }
    return Written(path, ReplaceFileBeneath(folder, path, BytesOf(TextOf(display)),
                                            kTemporaryPrefix));
  }
  if (path.ends_with(".png")) {
    const std::vector<std::uint8_t> png = EncodePng(display);
    if (png.empty()) return ShotError{path, "the picture could not be encoded"};
    return Written(path, ReplaceFileBeneath(folder, path, png, kTemporaryPrefix));
  }
  return ShotError{path, "a shot's name must end in .png or .txt"};
}

}  // namespace taverin::host::shot
