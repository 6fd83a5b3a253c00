// The shown picture: the text cursor over the text screen, the blink, and RGB levels.
#include "host/common/shown_picture.h"

#include <gtest/gtest.h>

#include <optional>

#include "host/headless/headless_host.h"
#include "screen/screen.h"

namespace taverin::host {
namespace {

// The headless host on an empty script: no keys to press; these tests only draw.
struct StillHost : taverin::host::headless::HeadlessHost {
  // The script is empty and the virtual clock starts at moment 0, so a test gets the same screen
  // on every run.
  StillHost() : HeadlessHost({}, 0) {}
};

// The text picture of a screen `width` pixels wide with the cursor's bar, its cell's two
// lowest pixel rows, painted over the cell at `row`, `column`.
std::vector<std::uint8_t> WithCursorBar(std::vector<std::uint8_t> picture, int width, int row,
                                        int column) {
  // Rows and columns count from 1 and a cell is 8 by 8 pixels: row 2, column 3 gives y 14 to 15
  // and x 16 to 23.
  for (int y = (row - 1) * 8 + 6; y < row * 8; ++y) {
    for (int x = (column - 1) * 8; x < column * 8; ++x) {
      picture[static_cast<std::size_t>(y * width + x)] = 7;
    }
  }
  return picture;
}

TEST(ShownPicture, GraphicsPictureIsThePixelsWithNoCursor) {
  StillHost host;
  screen::Screen screen(host, screen::Adapter::kVga);
  screen.SetScreenMode(13);
  // The cursor is asked for below, so a bar drawn over the graphics picture would make the
  // comparison fail.
  screen.DrawLine(0, 0, 319, 199, 200);
  const ShownPicture shown = PictureOf(screen.Shown(), true);
  EXPECT_EQ(shown.width, screen::kWidth);
  EXPECT_EQ(shown.height, screen::kHeight);
  const auto& pixels = screen.Shown().Pixels();
  // With both ends given, the comparison also fails when the two pictures differ in length.
  EXPECT_TRUE(std::equal(shown.indices.begin(), shown.indices.end(), pixels.begin(), pixels.end()));
}

TEST(ShownPicture, CursorCoversTheLowRowsOfItsCellOnlyWhenOn) {
  struct Case {
    int columns;
    int row;
    int column;
  };
  // The cells include two corners: 25,40 in 40 columns puts the bar at y 198 to 199 and x 312 to
  // 319, the last pixels of the picture.
  for (const Case c : {Case{80, 1, 1}, Case{80, 2, 3}, Case{80, 12, 34}, Case{40, 25, 40}, Case{40, 3, 7}}) {
    SCOPED_TRACE(::testing::Message() << c.columns << " columns, cell " << c.row << "," << c.column);
    StillHost host;
    screen::Screen screen(host, screen::Adapter::kVga);
    screen.SetTextGrid(c.columns, 25);
    screen.PrintLine("TAVERIN");
    screen.PrintLine("Select Video Type");
    screen.MoveTextCursor(c.row, c.column);
    // Taken after the cursor has moved, as the cursorless picture that both results below are
    // measured against.
    const std::vector<std::uint8_t> picture = TextPictureOf(screen.Shown());
    const int width = c.columns * 8;

    const ShownPicture off = PictureOf(screen.Shown(), false);
    EXPECT_EQ(off.width, width);
    EXPECT_EQ(off.indices, picture);

    const ShownPicture on = PictureOf(screen.Shown(), true);
    EXPECT_EQ(on.width, width);
    EXPECT_EQ(on.indices, WithCursorBar(picture, width, c.row, c.column));
  }
}

TEST(ShownPicture, CursorBeyondTheRowsEndWaitsInTheLastColumn) {
  StillHost host;
  screen::Screen screen(host, screen::Adapter::kVga);
  screen.SetTextGrid(40, 25);
  // Forty characters fill row 1 and leave the cursor at column 41, still on that row. The bar is
  // then expected at column 40, x 312 to 319, not at the start of row 2.
  screen.PrintInline(std::string(40, ' '));
  ASSERT_EQ(screen.Shown().CursorColumn(), 41);
  const ShownPicture on = PictureOf(screen.Shown(), true);
  EXPECT_EQ(on.indices, WithCursorBar(TextPictureOf(screen.Shown()), 320, 1, 40));
}

TEST(ShownPicture, CursorBlinksEveryQuarterSecondStartingShown) {
  // Each half period includes its first moment and excludes its last: the cursor goes off exactly
  // at one half period and comes back exactly at two.
  EXPECT_TRUE(CursorOnAfter(0));
  EXPECT_TRUE(CursorOnAfter(kBlinkHalfPeriod - 1));
  EXPECT_FALSE(CursorOnAfter(kBlinkHalfPeriod));
  EXPECT_FALSE(CursorOnAfter(2 * kBlinkHalfPeriod - 1));
  EXPECT_TRUE(CursorOnAfter(2 * kBlinkHalfPeriod));
  EXPECT_EQ(kBlinkHalfPeriod, 250 * screen::kMomentsPerMillisecond);
  // The answer is strictly later than the moment asked about: on a change itself it is the
  // following change.
  EXPECT_EQ(NextBlinkAfter(0), kBlinkHalfPeriod);
  EXPECT_EQ(NextBlinkAfter(kBlinkHalfPeriod - 1), kBlinkHalfPeriod);
  EXPECT_EQ(NextBlinkAfter(kBlinkHalfPeriod), 2 * kBlinkHalfPeriod);
}

TEST(ShownPicture, EachLevelIsRoundedFromTheSixBitScale) {
  for (int level = 0; level <= 63; ++level) {
    const double exact = level * 255.0 / 63.0;
    // Adding a half and cutting the fraction rounds to nearest: 32 gives 129.52, so 130. No level
    // falls on an exact half, since level * 85 / 21 has an odd divisor.
    EXPECT_EQ(EightBitLevel(static_cast<std::uint8_t>(level)), static_cast<int>(exact + 0.5))
        << level;
  }
  EXPECT_EQ(EightBitLevel(21), 85);
  EXPECT_EQ(EightBitLevel(42), 170);
  EXPECT_EQ(EightBitLevel(63), 255);
  EXPECT_EQ(EightBitLevel(32), 130);
}

TEST(ShownPicture, RgbWordsHoldTheLevelsOfEveryEntryAndBlackPastTheEnd) {
  const auto ega = RgbWordsOf(screen::EgaPalette());
  // A word is 0xRRGGBB. Entry 6 shows the order: red 170 (AA), green 85 (55), blue 0.
  EXPECT_EQ(ega[0], 0x000000u);
  EXPECT_EQ(ega[1], 0x0000AAu);   // blue
  EXPECT_EQ(ega[6], 0xAA5500u);   // brown
  EXPECT_EQ(ega[15], 0xFFFFFFu);  // bright white
  for (std::size_t i = 16; i < ega.size(); ++i) EXPECT_EQ(ega[i], 0u) << i;

  const auto vga = RgbWordsOf(screen::VgaPalette());
  for (std::size_t i = 0; i < vga.size(); ++i) {
    const screen::Rgb& rgb = screen::VgaPalette()[i];
    // Red and green are widened to 32 bits before the shift, and the three levels occupy separate
    // bytes, so the ORs cannot mix them.
    EXPECT_EQ(vga[i], std::uint32_t{EightBitLevel(rgb.red)} << 16 |
                          std::uint32_t{EightBitLevel(rgb.green)} << 8 | EightBitLevel(rgb.blue))
        << i;
  }
}

}  // namespace
}  // namespace taverin::host
