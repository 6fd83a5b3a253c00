// A text cell read back from its pixels: the character a user reads there, in the colour
// it is drawn in, and the glyph its lit pixels form whatever their colours.
#include "screen/cell_text.h"

#include <gtest/gtest.h>

#include "support/test_display.h"

namespace taverin::screen {
namespace {

using taverin::testing::DisplayInMode;
using taverin::testing::SetPixel;

// Paints the glyph of `code` into cell (row, column), each lit pixel in `colour`, or the
// lit pixels of the glyph's left half in `left_colour`.
void Paint(host::Display& display, int row, int column, char code, std::uint8_t colour,
           std::uint8_t left_colour) {
  const host::GlyphRows& glyph = Glyph(static_cast<std::uint8_t>(code));
  for (int line = 0; line < 8; ++line) {
    for (int bit = 0; bit < 8; ++bit) {
      if ((glyph[line] & (0x80 >> bit)) == 0) continue;
      SetPixel(display, (column - 1) * 8 + bit, (row - 1) * 8 + line,
               bit < 4 ? left_colour : colour);
    }
  }
}

TEST(ReadCell, ReadsTheCharacterInOneColourAndTheGlyphInAny) {
  host::Display display = DisplayInMode(13);
  Paint(display, 2, 3, 'A', 14, 14);
  Paint(display, 2, 4, 'B', 14, 9);  // two colours: a picture, not text
  SetPixel(display, 8 * 4 + 3, 8 + 3, 5);  // a dot, which no glyph is

  const ShownCell a = ReadCell(display, 2, 3);
  EXPECT_EQ(a.Character(), 'A');
  EXPECT_EQ(a.colour, 14);
  EXPECT_TRUE(a.Shows('A'));
  EXPECT_FALSE(a.Shows('B'));

  const ShownCell b = ReadCell(display, 2, 4);
  EXPECT_EQ(b.Character(), std::nullopt);
  EXPECT_EQ(b.colour, -1);
  EXPECT_TRUE(b.Shows('B'));

  EXPECT_EQ(ReadCell(display, 2, 5).Character(), std::nullopt);
  const ShownCell blank = ReadCell(display, 2, 6);
  EXPECT_EQ(blank.Character(), ' ');
  EXPECT_EQ(blank.colour, 0);
  EXPECT_TRUE(blank.Shows(' '));

  EXPECT_EQ(RowText(display, 2, '?'), "  A??");  // neither picture is text
  EXPECT_EQ(RowText(display, 1, '?'), "");
}

}  // namespace
}  // namespace taverin::screen
