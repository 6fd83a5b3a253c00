// The screen's text read back as a player reads it: the text mode's cells, the graphics
// modes' glyphs in any colour and nothing of the pictures around them.
#include "game/picture.h"

#include <gtest/gtest.h>

#include <string_view>

#include "support/test_display.h"

namespace taverin::game {
namespace {

using taverin::testing::DisplayInMode;
using taverin::testing::PutCode;
using taverin::testing::PutText;
using taverin::testing::SetPixel;
using screen::Display;
using screen::kWidth;

// Prints `text` into the graphics picture from the cell at `row`, `column` in `colour`,
// as the layer does.
void PrintGlyphs(Display& display, int row, int column, std::string_view text, int colour) {
  for (const char c : text) {
    const auto at = static_cast<std::size_t>((row - 1) * 8 * kWidth + (column - 1) * 8);
    std::uint8_t* cell = &display.Pixels()[at];
    screen::PaintGlyph(cell, kWidth, screen::Glyph(static_cast<std::uint8_t>(c)),
                       static_cast<std::uint8_t>(colour));
    ++column;
  }
}

void Fill(Display& display, int x0, int y0, int width, int height, int colour) {
  for (int y = y0; y < y0 + height; ++y) {
    for (int x = x0; x < x0 + width; ++x) {
      SetPixel(display, x, y, static_cast<std::uint8_t>(colour));
    }
  }
}

TEST(RowText, TheTextModeReadsItsCells) {
  Display display = DisplayInMode(0, 80);
  PutText(display, 1, 1, "TAVERIN - Reversi on a 10 by 10 board");
  PutText(display, 5, 3, "1.   EGA");
  PutCode(display, 5, 20, 200);  // shows blank
  PutText(display, 5, 22, "!");
  PutText(display, 7, 79, "AB");
  EXPECT_EQ(RowText(display, 1), "TAVERIN - Reversi on a 10 by 10 board");
  EXPECT_EQ(RowText(display, 5), "1. EGA !");
  EXPECT_EQ(RowText(display, 7), "AB");
  EXPECT_EQ(RowText(display, 2), "");
  // A 40-column grid has nothing beyond its 40th cell.
  Display narrow = DisplayInMode(0, 40);
  PutText(narrow, 3, 39, "XYZ");
  EXPECT_EQ(RowText(narrow, 3), "XY");
}

TEST(RowText, TheGraphicsModesReadGlyphsOfAnyColourAndNoPictures) {
  for (const int mode : {7, 13}) {
    SCOPED_TRACE(mode);
    Display display = DisplayInMode(mode);
    PrintGlyphs(display, 13, 31, "BLUE:", 9);
    PrintGlyphs(display, 13, 36, " 51 ", 15);
    PrintGlyphs(display, 19, 31, "BLUE WINS!", 14);
    // A board beside the text: grey squares, white lines, a disc, a black box.
    Fill(display, 15, 96, 200, 80, 7);
    Fill(display, 15, 96, 200, 1, 15);
    Fill(display, 35, 96, 1, 80, 15);
    Fill(display, 40, 100, 10, 10, 9);
    Fill(display, 55, 111, 20, 1, 0);
    // A glyph with one pixel of another colour, and a cell lit all over.
    PrintGlyphs(display, 19, 2, "A", 12);
    SetPixel(display, 8, 144, 10);
    Fill(display, 24, 144, 8, 8, 12);
    EXPECT_EQ(RowText(display, 13), "BLUE: 51");
    EXPECT_EQ(RowText(display, 19), "BLUE WINS!");
    for (int row = 12; row <= 22; ++row) {
      if (row != 13 && row != 19) {
        EXPECT_EQ(RowText(display, row), "") << row;
      }
    }
  }
}

}  // namespace
}  // namespace taverin::game
