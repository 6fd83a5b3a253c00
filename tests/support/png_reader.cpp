// Reads PNG bytes with libpng, from memory, row by row.
#include "support/png_reader.h"

#include <cstring>

namespace taverin::testing {
namespace {

// Reads a PNG held in a string in two independent ways: PngChunks walks the chunk headers by hand,
// and ReadPng has libpng decode the image. libpng pulls its input through ReadPngBytes, which
// keeps its place in a PngSource that borrows the string. Any libpng error, a short input
// included, jumps back to the setjmp in ReadPng, which frees the reader and returns with `ok`
// false.
struct PngSource {
  const std::string* bytes;
  std::size_t at;
};

void ReadPngBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  // png_error does not return, so the copy below never reads past the end of the string.
  if (source->at + length > source->bytes->size()) png_error(png, "truncated");
  std::memcpy(data, source->bytes->data() + source->at, length);
  source->at += length;
}

}  // namespace

std::vector<std::string> PngChunks(const std::string& bytes) {
  std::vector<std::string> chunks;
  // The first chunk follows the 8-byte signature.
  std::size_t at = 8;
  while (at + 8 <= bytes.size()) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    const std::uint32_t length = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                                 (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
    chunks.push_back(bytes.substr(at + 4, 4));
    // The 12 bytes are the length, type and checksum fields around the data. An IHDR of 13 data
    // bytes at 8 puts the next chunk at 8 + 12 + 13 = 33.
    at += 12 + length;
  }
  return chunks;
}

PngContent ReadPng(const std::string& bytes) {
  PngContent content;
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8)) {
    return content;
  }
  content.chunks = PngChunks(bytes);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  PngSource source{&bytes, 0};
  // Returns 0 when first called and nonzero when libpng jumps back here after an error, so it must
  // stand before the first read.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    content.ok = false;
    return content;
  }
  png_set_read_fn(png, &source, ReadPngBytes);
  png_read_info(png, info);
  content.width = png_get_image_width(png, info);
  content.height = png_get_image_height(png, info);
  content.bit_depth = png_get_bit_depth(png, info);
  content.colour_type = png_get_color_type(png, info);
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colours, &count) != 0) {
    // The colours belong to `info`, so they are copied before it is destroyed.
    content.palette.assign(colours, colours + count);
  }
  // No transformation is requested, so samples stay packed as stored: 10 pixels of 1 bit take 2
  // bytes a row.
  const std::size_t row_bytes = png_get_rowbytes(png, info);
  content.indices.resize(row_bytes * content.height);
  for (std::uint32_t y = 0; y < content.height; ++y) {
    png_read_row(png, content.indices.data() + y * row_bytes, nullptr);
  }
  // Reads on through IEND, so a file cut off after its last row still fails.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  content.ok = true;
  return content;
}

}  // namespace taverin::testing
