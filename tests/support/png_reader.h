// Reads a PNG back for the tests: its chunks, its palette and its raw pixel values.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace taverin::testing {

struct PngContent {
  bool ok = false;                   // a whole PNG that libpng read without an error
  std::vector<std::string> chunks;   // chunk types in file order
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bit_depth = 0;
  int colour_type = -1;
  std::vector<png_color> palette;
  std::vector<std::uint8_t> indices;  // row by row, as stored
};

// The chunk types of the PNG in `bytes`, walked by their lengths after the signature.
std::vector<std::string> PngChunks(const std::string& bytes);

// Reads the PNG in `bytes`; `ok` is false when they hold none.
PngContent ReadPng(const std::string& bytes);

}  // namespace taverin::testing
