// What the screen shows: the picture a host presents or writes to a file.
//
// The screen layer keeps one Display up to date and hands it to its host as a const
// reference; a host only reads it. It holds everything a host needs and nothing of the
// layer's rules, so a host knows this header and never the layer's.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace taverin::host {

inline constexpr int kWidth = 320;
inline constexpr int kHeight = 200;
inline constexpr int kTextRows = 25;
inline constexpr int kMaxTextColumns = 80;

// A palette entry as levels of red, green and blue on the 0 to 63 scale.
struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// The 8 by 8 glyph of a character: one byte per pixel row from the top, the most
// significant bit leftmost. A font has the glyph of every character code.
using GlyphRows = std::array<std::uint8_t, 8>;
using Font = std::array<GlyphRows, 256>;

// The colour of the text-mode picture's glyphs, on colour 0.
inline constexpr std::uint8_t kTextModeForeground = 7;

class Display {
 public:
  using PixelArray = std::array<std::uint8_t, kWidth * kHeight>;
  using CellArray = std::array<std::uint8_t, kTextRows * kMaxTextColumns>;

  // A blank text screen of 80 columns, drawn in `font` (which outlives the display),
  // in the colours of `palette`.
  Display(const Font& font, std::span<const Rgb> palette) : font_(&font), palette_(palette) {
    cells_.fill(' ');
  }

  // What a host reads.

  // 0 (text), 7 (EGA graphics) or 13 (VGA graphics).
  int Mode() const { return mode_; }
  bool IsGraphics() const { return mode_ != 0; }
  // Columns of the text grid: 40 or 80 in the text mode, 40 in the graphics modes.
  int TextColumns() const { return columns_; }

  // Graphics modes: the colour index of every pixel, row by row from the top.
  const PixelArray& Pixels() const { return pixels_; }
  // The palette of the current graphics mode (16 or 256 entries); in the text mode the
  // 16 EGA colours.
  std::span<const Rgb> Palette() const { return palette_; }

  // Text mode: the character in a cell, row 1 to 25, column 1 to TextColumns(). A blank
  // cell holds a space (32).
  std::uint8_t CharAt(int row, int column) const {
    return cells_[static_cast<std::size_t>((row - 1) * kMaxTextColumns + (column - 1))];
  }
  // The font the text mode's characters are drawn in.
  const Font& TextFont() const { return *font_; }

  // The text cursor: its cell (a column one past the last means "beyond the row's
  // end") and whether the blinking cursor is to be shown in the text mode.
  int CursorRow() const { return cursor_row_; }
  int CursorColumn() const { return cursor_column_; }
  bool CursorVisible() const { return cursor_visible_; }

  // Grows with every change of what the screen shows, so a host can tell whether the
  // picture needs presenting again.
  std::uint64_t Generation() const { return generation_; }

  // What the layer writes. None of these counts as a change for Generation(): the
  // writer calls MarkChanged once its change is complete.

  void SetMode(int mode, int columns, std::span<const Rgb> palette) {
    mode_ = mode;
    columns_ = columns;
    palette_ = palette;
  }
  PixelArray& Pixels() { return pixels_; }
  // The characters of the 25 rows of 80 cells, row by row; in a 40-column grid the
  // second half of each row lies beyond the screen.
  CellArray& TextCells() { return cells_; }
  void SetCursor(int row, int column) {
    cursor_row_ = row;
    cursor_column_ = column;
  }
  void ShowCursor() { cursor_visible_ = true; }
  void MarkChanged() { ++generation_; }

 private:
  const Font* font_;
  std::span<const Rgb> palette_;
  int mode_ = 0;
  int columns_ = 80;
  PixelArray pixels_{};
  CellArray cells_{};
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  bool cursor_visible_ = false;
  std::uint64_t generation_ = 0;
};

}  // namespace taverin::host
