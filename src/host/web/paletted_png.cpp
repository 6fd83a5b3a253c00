// PNG chunks, CRC-32, Adler-32 and stored deflate blocks: all a paletted picture needs.
#include "host/web/paletted_png.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "host/common/shown_picture.h"

namespace taverin::host::web {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The largest stored deflate block.
constexpr std::size_t kStoredBlock = 65535;

// Entry n is what eight single-bit steps make of n, low bit first with the reflected polynomial,
// so Crc32 can take a whole byte with one lookup.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

// PNG's CRC starts from all ones and is inverted at the end; both steps are needed for readers to
// accept a chunk.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  static constexpr std::array<std::uint32_t, 256> kTable = MakeCrcTable();
  std::uint32_t crc = 0xFFFFFFFFU;
  for (const std::uint8_t byte : bytes) crc = kTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFU;
}

// Both sums are reduced at every byte, so neither can overflow 32 bits. A single byte 0 gives a =
// 1 and b = 1, packed as 0x00010001.
std::uint32_t Adler32(std::span<const std::uint8_t> bytes) {
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const std::uint8_t byte : bytes) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

void PutBig32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The length counts the data alone, while the CRC covers the type and the data but not the length;
// `typed` marks where that range begins.
void PutChunk(Bytes& out, std::string_view type, std::span<const std::uint8_t> data) {
  PutBig32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typed = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  PutBig32(out, Crc32(std::span(out).subspan(typed)));
}

// A zlib stream of `raw` in stored blocks.
Bytes StoredZlib(std::span<const std::uint8_t> raw) {
  // The two header bytes read as one big-endian number must divide by 31: 0x7801 is 30721, or 31 *
  // 991.
  Bytes out = {0x78, 0x01};
  std::size_t done = 0;
  // The body runs once even for empty input, since a deflate stream needs a final block.
  do {
    const std::size_t length = std::min(kStoredBlock, raw.size() - done);
    // 70000 bytes make a block of 65535 and a last one of 4465; exactly 65535 bytes make just one,
    // already marked last.
    const bool last = done + length == raw.size();
    out.push_back(last ? 1 : 0);
    // The length goes low byte first, then its complement: 4465 (0x1171) is written 71 11 8E EE.
    out.push_back(static_cast<std::uint8_t>(length));
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.push_back(static_cast<std::uint8_t>(~length));
    out.push_back(static_cast<std::uint8_t>(~length >> 8));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(done),
               raw.begin() + static_cast<std::ptrdiff_t>(done + length));
    done += length;
  } while (done < raw.size());
  // The checksum is of the uncompressed bytes and, unlike the block lengths, goes high byte first.
  PutBig32(out, Adler32(raw));
  return out;
}

}  // namespace

std::vector<std::uint8_t> EncodeStoredPng(int width, int height,
                                          std::span<const std::uint8_t> indices,
                                          std::span<const Rgb> palette) {
  // The signs are tested before the casts, which would turn a negative size into a huge one. An
  // index is one byte, hence at most 256 colours.
  if (width <= 0 || height <= 0 || palette.empty() || palette.size() > 256 ||
      indices.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return {};
  }
  static constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G',
                                                             '\r', '\n', 0x1A, '\n'};
  Bytes png(kSignature.begin(), kSignature.end());

  Bytes header;
  PutBig32(header, static_cast<std::uint32_t>(width));
  PutBig32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 3, 0, 0, 0});  // 8-bit indices, paletted, no interlace
  PutChunk(png, "IHDR", header);

  Bytes colours;
  for (const Rgb& rgb : palette) {
    colours.insert(colours.end(), {EightBitLevel(rgb.red), EightBitLevel(rgb.green),
                                   EightBitLevel(rgb.blue)});
  }
  PutChunk(png, "PLTE", colours);

  // Every row starts with filter type 0: the indices as they are.
  Bytes raw;
  // One byte more per row for the filter type: 320 by 200 pixels take 321 * 200 = 64200 bytes.
  raw.reserve(static_cast<std::size_t>(width + 1) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    const auto row = indices.subspan(static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                                     static_cast<std::size_t>(width));
    raw.insert(raw.end(), row.begin(), row.end());
  }
  PutChunk(png, "IDAT", StoredZlib(raw));
  PutChunk(png, "IEND", {});
  return png;
}

std::vector<std::uint8_t> EncodeScreenshot(const Display& display) {
  if (display.IsGraphics()) {
    return EncodeStoredPng(kWidth, kHeight, display.Pixels(), display.Palette());
  }
  // Character cells are 8 pixels wide, so 80 columns give a width of 640; a picture of any other
  // size than the one passed comes back empty.
  const std::vector<std::uint8_t> picture = TextPictureOf(display);
  return EncodeStoredPng(display.TextColumns() * 8, kHeight, picture, display.Palette());
}

}  // namespace taverin::host::web
