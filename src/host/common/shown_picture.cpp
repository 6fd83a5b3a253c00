// The shown picture: the text cursor drawn over the text-mode picture, and RGB words.
#include "host/common/shown_picture.h"

#include <algorithm>

namespace taverin::host {

// Turns a display into one colour index per pixel, and its palette into packed words that those
// indices select. Text is drawn here from the font, one 8 by 8 cell per character; PictureOf calls
// this in text mode and paints the cursor on top, while a graphics picture is copied as it is.
std::vector<std::uint8_t> TextPictureOf(const Display& display) {
  const int width = display.TextColumns() * 8;
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(width) * kHeight, 0);
  for (int y = 0; y < kHeight; ++y) {
    for (int column = 1; column <= display.TextColumns(); ++column) {
      // Rows and columns of text count from 1, glyph rows from 0: y = 17 reads row 3 of the text
      // and row 1 of the glyph.
      const std::uint8_t bits = display.TextFont()[display.CharAt(y / 8 + 1, column)][y % 8];
      std::uint8_t* pixel = &picture[static_cast<std::size_t>(y * width + (column - 1) * 8)];
      for (int bit = 0; bit < 8; ++bit) {
        if (bits & (0x80 >> bit)) pixel[bit] = kTextModeForeground;
      }
    }
  }
  return picture;
}

// In graphics mode cursor_on has no effect and the width keeps its default.
ShownPicture PictureOf(const Display& display, bool cursor_on) {
  ShownPicture shown;
  if (display.IsGraphics()) {
    const auto& pixels = display.Pixels();
    shown.indices.assign(pixels.begin(), pixels.end());
    return shown;
  }
  shown.width = display.TextColumns() * 8;
  shown.indices = TextPictureOf(display);
  if (cursor_on) {
    // Beyond the row's end the cursor waits in the last column.
    const int column = std::min(display.CursorColumn(), display.TextColumns());
    const int x0 = (column - 1) * 8;
    const int y0 = (display.CursorRow() - 1) * 8;
    // The cursor covers the cell from kCursorFirstRow down to its last row, replacing the glyph's
    // pixels there.
    for (int y = y0 + kCursorFirstRow; y < y0 + 8; ++y) {
      for (int x = x0; x < x0 + 8; ++x) {
        shown.indices[static_cast<std::size_t>(y * shown.width + x)] = kCursorColour;
      }
    }
  }
  return shown;
}

// Entries past the palette's end stay 0, and palette entries past 256 are ignored.
std::array<std::uint32_t, 256> RgbWordsOf(std::span<const Rgb> palette) {
  std::array<std::uint32_t, 256> words{};
  for (std::size_t i = 0; i < palette.size() && i < words.size(); ++i) {
    // Red is the high byte of the three: levels 255, 128 and 0 give 0xFF8000.
    words[i] = std::uint32_t{EightBitLevel(palette[i].red)} << 16 |
               std::uint32_t{EightBitLevel(palette[i].green)} << 8 |
               EightBitLevel(palette[i].blue);
  }
  return words;
}

}  // namespace taverin::host
