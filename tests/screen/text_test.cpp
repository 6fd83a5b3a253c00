// Screen modes, the text grid, printing and the failure path.
#include <gtest/gtest.h>

#include <array>

#include "fake_host.h"
#include "host/common/shown_picture.h"
#include "host/keyboard.h"

namespace taverin::screen::testing {
namespace {

// Drives a screen through its public calls on a scripted host, then reads back mode, cursor, cells
// and pixels. Most tests build a FakeRun, so the screen and the clock it waits on start afresh. A
// call the screen refuses prints a message, waits for a key and throws, and EndStatus turns that
// throw into a status to compare. A test expecting a refusal therefore has to script a later key
// press or close the host, or the run would end with kKeysRanOut instead. Row, column and pixel
// numbers in the checks follow from character cells of 8 by 8 pixels, with rows and columns
// counted from 1 and pixels from 0.
constexpr host::KeyPress kEnter = host::keyboard::PressOf(host::keyboard::Key::kEnter);

TEST(ScreenStart, IsABlankEightyColumnTextScreen) {
  FakeRun run;
  const Screen& screen = run.screen;
  EXPECT_EQ(screen.Shown().Mode(), 0);
  EXPECT_FALSE(screen.Shown().IsGraphics());
  EXPECT_EQ(screen.Shown().TextColumns(), 80);
  EXPECT_EQ(screen.Shown().CursorRow(), 1);
  EXPECT_EQ(screen.Shown().CursorColumn(), 1);
  EXPECT_FALSE(screen.Shown().CursorVisible());
  // A blank row reads back as an empty string because the blanks at a row's end are left out;
  // blanks before a character are kept.
  for (int row = 1; row <= kTextRows; ++row) EXPECT_EQ(CharRow(screen.Shown(), row), "");
  EXPECT_EQ(screen.Shown().Palette().size(), 16u);
}

// Sets the same mode twice. The first call only enters graphics; fill, colour and cursor are then
// changed so that the second call has something to reset, which shows that asking for the mode
// already in force still clears.
TEST(ScreenModes, GraphicsModeClearsAndResetsColourAndCursor) {
  for (const auto& [adapter, mode, colours] :
       {std::tuple{Adapter::kEga, 7, 16u}, std::tuple{Adapter::kVga, 7, 16u},
        std::tuple{Adapter::kVga, 13, 256u}}) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode
                                      << (adapter == Adapter::kEga ? " on EGA" : " on VGA"));
    FakeRun run(adapter);
    Screen& screen = run.screen;
    screen.SetScreenMode(mode);
    screen.FloodFill(0, 0, 5);
    screen.SetTextColor(3);
    screen.MoveTextCursor(10, 10);
    screen.SetScreenMode(mode);
    EXPECT_EQ(screen.Shown().Mode(), mode);
    EXPECT_EQ(screen.Shown().TextColumns(), 40);
    EXPECT_EQ(screen.Shown().Palette().size(), colours);
    EXPECT_EQ(screen.Shown().CursorRow(), 1);
    EXPECT_EQ(screen.Shown().CursorColumn(), 1);
    for (const std::uint8_t pixel : screen.Shown().Pixels()) ASSERT_EQ(pixel, 0);
    // The colour is checked through a printed character: 15 shows that the 3 set above is gone, in
    // the 16-colour and the 256-colour modes alike.
    screen.PrintInline("A");
    EXPECT_TRUE(CellShows(screen.Shown(), 1, 1, 'A', 15));
  }
}

// Mode 0 asked for in text mode clears but keeps 80 columns, while coming from mode 13 it takes
// over the 40 columns of graphics. Only SetTextGrid brings 80 back.
TEST(ScreenModes, TextModeKeepsItsColumnsAndTakesFortyFromGraphics) {
  FakeRun run;
  Screen& screen = run.screen;
  screen.PrintLine("OLD");
  screen.SetScreenMode(0);
  EXPECT_EQ(screen.Shown().TextColumns(), 80);
  EXPECT_EQ(CharRow(screen.Shown(), 1), "");
  screen.SetScreenMode(13);
  screen.SetScreenMode(0, 0, std::nullopt, 0);
  EXPECT_EQ(screen.Shown().Mode(), 0);
  EXPECT_EQ(screen.Shown().TextColumns(), 40);
  EXPECT_EQ(screen.Shown().Palette().size(), 16u);
  // Leaves a character in row 1 and the cursor in column 2, so the checks below can tell that
  // changing the grid clears the text and homes the cursor.
  screen.PrintInline("X");
  screen.SetTextGrid(80, 25);
  EXPECT_EQ(screen.Shown().TextColumns(), 80);
  EXPECT_EQ(CharRow(screen.Shown(), 1), "");
  EXPECT_EQ(screen.Shown().CursorRow(), 1);
  EXPECT_EQ(screen.Shown().CursorColumn(), 1);
  screen.SetTextGrid(40, 25);
  EXPECT_EQ(screen.Shown().TextColumns(), 40);
}

// One call that must be refused. `place` is the name the printed message has to end with, and
// `what` only labels a failed check.
struct RefusedCall {
  const char* what;
  Adapter adapter;
  int mode;  // the mode set before the call
  std::function<void(Screen&)> call;
  const char* place;
};

// Most cases sit just outside a limit: rows 0 and 26 around 1 to 25, column 41 of 40 and 81 of 80,
// colour 16 in mode 7, 256 in mode 13 and 32 in text. Mode 13 is refused on EGA only.
TEST(ScreenModes, RefusedCallsEndTheProgramWithIllegalFunctionCall) {
  const std::vector<RefusedCall> cases = {
      {"mode 13 on EGA", Adapter::kEga, 0, [](Screen& s) { s.SetScreenMode(13); }, "SetScreenMode"},
      {"mode 1", Adapter::kVga, 0, [](Screen& s) { s.SetScreenMode(1); }, "SetScreenMode"},
      {"mode -7", Adapter::kVga, 0, [](Screen& s) { s.SetScreenMode(-7); }, "SetScreenMode"},
      {"active page 1", Adapter::kVga, 0, [](Screen& s) { s.SetScreenMode(7, 1, 1); }, "SetScreenMode"},
      {"visible page 1", Adapter::kVga, 0, [](Screen& s) { s.SetScreenMode(0, 0, 0, 1); }, "SetScreenMode"},
      {"grid in graphics", Adapter::kVga, 13, [](Screen& s) { s.SetTextGrid(80, 25); }, "SetTextGrid"},
      {"grid 60 columns", Adapter::kVga, 0, [](Screen& s) { s.SetTextGrid(60, 25); }, "SetTextGrid"},
      {"grid 43 rows", Adapter::kVga, 0, [](Screen& s) { s.SetTextGrid(80, 43); }, "SetTextGrid"},
      {"row 0", Adapter::kVga, 13, [](Screen& s) { s.MoveTextCursor(0, 1); }, "MoveTextCursor"},
      {"row 26", Adapter::kVga, 13, [](Screen& s) { s.MoveTextCursor(26, 1); }, "MoveTextCursor"},
      {"column 41 in graphics", Adapter::kVga, 13, [](Screen& s) { s.MoveTextCursor(1, 41); }, "MoveTextCursor"},
      {"column 81 in text", Adapter::kVga, 0, [](Screen& s) { s.MoveTextCursor(1, 81); }, "MoveTextCursor"},
      {"colour 16 in EGA", Adapter::kEga, 7, [](Screen& s) { s.SetTextColor(16); }, "SetTextColor"},
      {"colour 256 in VGA", Adapter::kVga, 13, [](Screen& s) { s.SetTextColor(256); }, "SetTextColor"},
      {"colour 32 in text", Adapter::kVga, 0, [](Screen& s) { s.SetTextColor(32); }, "SetTextColor"},
      {"colour -1", Adapter::kVga, 13, [](Screen& s) { s.SetTextColor(-1); }, "SetTextColor"},
  };
  for (const auto& c : cases) {
    // A fresh run for each case, since a refusal writes over the screen. The key comes at one
    // second, after the message is up, and ends its wait.
    FakeRun run(c.adapter, 0, {{kMomentsPerSecond, kEnter}});
    run.screen.SetScreenMode(c.mode);
    EXPECT_EQ(EndStatus([&] { c.call(run.screen); }), kFailureStatus) << c.what;
    const Display& shown = run.screen.Shown();
    // The cursor is still at row 1, column 1 when the call is refused. The failure path ends that
    // line first, so the message lands on row 2, in pixels or in the character grid depending on
    // the mode.
    const std::string row = shown.IsGraphics() ? RowText(shown, 2) : CharRow(shown, 2);
    EXPECT_EQ(row, std::string("Illegal function call in ") + c.place) << c.what;
  }
}

// The accepted side of the limits above. No status is caught here: a refusal would throw out of
// the test body and fail it.
TEST(ScreenModes, AcceptedArgumentsAreNoFailure) {
  FakeRun run(Adapter::kEga);
  Screen& screen = run.screen;
  screen.SetScreenMode(7, 1, 0, 0);
  screen.SetTextColor(0);
  screen.SetTextColor(15);
  screen.MoveTextCursor(25, 40);
  screen.SetScreenMode(0);
  screen.SetTextColor(31);
  screen.SetScreenMode(0);
  // Mode 0 after mode 7 left 40 columns, so without this call column 80 below would be refused.
  screen.SetTextGrid(80, 25);
  screen.MoveTextCursor(25, 80);
  EXPECT_EQ(screen.Shown().CursorColumn(), 80);
}

class GraphicsTextTest : public ::testing::Test {
 protected:
  // Runs after the fields are initialised, so `screen` is already bound.
  GraphicsTextTest() { screen.SetScreenMode(13); }
  // Grey everywhere, so every pixel a print writes shows.
  void Grey() { screen.FloodFill(0, 0, 7, 1); }
  FakeRun run;
  // Must stay below `run`, because fields are initialised in order and this one refers into it.
  Screen& screen = run.screen;
};

TEST_F(GraphicsTextTest, ACharacterRepaintsItsWholeCell) {
  Grey();
  screen.SetTextColor(14);
  // Row 2, column 3 covers x 16 to 23 and y 8 to 15, so each of the four grey pixels probed below
  // lies just outside one side of the cell.
  screen.MoveTextCursor(2, 3);
  screen.PrintInline("A");
  EXPECT_TRUE(CellShows(screen.Shown(), 2, 3, 'A', 14));
  EXPECT_EQ(PixelAt(screen.Shown(), 15, 8), 7);  // the cell to the left
  EXPECT_EQ(PixelAt(screen.Shown(), 24, 8), 7);  // the cell to the right
  EXPECT_EQ(PixelAt(screen.Shown(), 16, 7), 7);  // the cell above
  EXPECT_EQ(PixelAt(screen.Shown(), 16, 16), 7);  // the cell below
  EXPECT_EQ(screen.Shown().CursorRow(), 2);
  EXPECT_EQ(screen.Shown().CursorColumn(), 4);
}

TEST(GlyphPainting, EveryRowByteInEveryColourPaintsItsBitsLeftmostFirst) {
  // The font reaches only some of the 256 row bytes; any glyph may hold any of them.
  std::array<std::uint8_t, 8 * 8 * 3> picture{};
  // Steps of 17 give the sixteen colours 0, 17, 34 and so on up to 255, both ends of the byte
  // included.
  for (int colour = 0; colour < 256; colour += 17) {
    for (int bits = 0; bits < 256; ++bits) {
      // 99 is neither 0 nor a multiple of 17, so an untouched pixel cannot pass for a painted one.
      picture.fill(99);
      host::GlyphRows glyph{};
      glyph.fill(static_cast<std::uint8_t>(bits));
      // One row differs from the others, so a painter that repeated a single row down the cell
      // would fail. With bits 0xF0, row 3 holds 0x0F.
      glyph[3] = static_cast<std::uint8_t>(~bits);
      // Into the middle cell of a picture three cells wide.
      screen::PaintGlyph(picture.data() + 8, 24, glyph, static_cast<std::uint8_t>(colour));
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 24; ++x) {
          const int bit = x - 8;
          const int row_bits = glyph[static_cast<std::size_t>(y)];
          // The range test comes first, so the shift count stays within 0 to 7. With row byte
          // 0x81, x 8 tests 0x80 and expects the colour, x 9 tests 0x40 and expects 0, and x 15
          // tests 0x01 and expects the colour again.
          const int expected = bit < 0 || bit >= 8 ? 99 : (row_bits & (0x80 >> bit)) ? colour : 0;
          ASSERT_EQ(picture[static_cast<std::size_t>(y * 24 + x)], expected)
              << "row byte " << bits << ", colour " << colour << ", x " << x << ", y " << y;
        }
      }
    }
  }
}

TEST_F(GraphicsTextTest, NineSpacesBlankTheirBlockWhateverWasThere) {
  Grey();
  // Centred inside the block that gets printed, so the spaces have to blank a drawn colour as well
  // as the grey.
  screen.DrawCircle(270, 68, 7.0f, 12);
  screen.MoveTextCursor(9, 31);
  screen.PrintLine("         ");
  for (int y = 62; y <= 73; ++y) {
    for (int x = 238; x <= 313; ++x) {
      // Nine cells from column 31 start at x (31 - 1) * 8 = 240 and end at 240 + 72 - 1 = 311; row
      // 9 covers y 64 to 71. The scan goes two pixels further on each side.
      const bool in_block = x >= 240 && x <= 311 && y >= 64 && y <= 71;
      if (in_block) {
        ASSERT_EQ(PixelAt(screen.Shown(), x, y), 0) << x << "," << y;
      } else {
        // Not compared with grey, because parts of the circle may show here too.
        ASSERT_NE(PixelAt(screen.Shown(), x, y), 0) << x << "," << y;
      }
    }
  }
}

// 31 + 10 - 1 = 40, so the text just fits and stays on its row. The line end then goes to row 6,
// not 7: filling the last column does not move the cursor down by itself.
TEST_F(GraphicsTextTest, TenCharactersFromColumn31FillTheRowThenTheCursorGoesDown) {
  screen.MoveTextCursor(5, 31);
  screen.PrintLine("ABCDEFGHIJ");
  EXPECT_EQ(RowText(screen.Shown(), 5), std::string(30, ' ') + "ABCDEFGHIJ");
  EXPECT_EQ(RowText(screen.Shown(), 6), "");
  EXPECT_EQ(screen.Shown().CursorRow(), 6);
  EXPECT_EQ(screen.Shown().CursorColumn(), 1);
}

TEST_F(GraphicsTextTest, PrintNumberWritesSignDigitsAndOneBlank) {
  struct NumberCase {
    std::int16_t number;
    int column;
    std::string text;  // the cells written from `column` on
  };
  // A number that is not negative gets a blank where the minus would stand. " 50 " from column 36
  // ends at 39 and leaves one cell to check, while " 100 " ends at 40 and " 32767 " from 34 does
  // too. -32768 is the one value whose negation does not fit in 16 bits.
  const std::vector<NumberCase> cases = {
      {50, 36, " 50 "}, {100, 36, " 100 "}, {0, 1, " 0 "}, {-7, 10, "-7 "},
      {-32768, 20, "-32768 "}, {32767, 34, " 32767 "}};
  for (const auto& [number, column, text] : cases) {
    // Repaints before each case, since all of them print on row 13. On grey, a blank that was
    // written can be told from a cell that was not.
    Grey();
    screen.MoveTextCursor(13, column);
    screen.PrintNumber(number);
    for (std::size_t i = 0; i < text.size(); ++i) {
      EXPECT_TRUE(CellShows(screen.Shown(), 13, column + static_cast<int>(i), text[i], 15))
          << number << " cell " << i;
    }
    // The cell after the text, if any, and the next row are untouched.
    const int after = column + static_cast<int>(text.size());
    // For " 50 " the next column is 40, at x 312. For " 100 " it would be 41, at x 320, outside
    // the picture.
    if (after <= 40) {
      EXPECT_EQ(PixelAt(screen.Shown(), (after - 1) * 8, 96), 7) << number;
    }
    // y 104 is the top pixel line of row 14, which the line end enters without painting.
    EXPECT_EQ(PixelAt(screen.Shown(), 0, 104), 7) << number;
    EXPECT_EQ(screen.Shown().CursorRow(), 14) << number;
    EXPECT_EQ(screen.Shown().CursorColumn(), 1) << number;
  }
}

TEST_F(GraphicsTextTest, LastColumnLeavesTheCursorBeyondTheRowEnd) {
  screen.MoveTextCursor(3, 1);
  screen.PrintInline(std::string(40, 'a'));
  EXPECT_EQ(screen.Shown().CursorRow(), 3);
  // Column 41 is a resting place past the row: the move down waits for the next character.
  EXPECT_EQ(screen.Shown().CursorColumn(), 41);
  screen.PrintInline("b");  // goes to the next row
  EXPECT_EQ(RowText(screen.Shown(), 4), "b");
  EXPECT_EQ(screen.Shown().CursorColumn(), 2);

  screen.MoveTextCursor(6, 40);
  screen.PrintLine("c");  // the line end moves one row down only
  EXPECT_EQ(screen.Shown().CursorRow(), 7);
  EXPECT_EQ(screen.Shown().CursorColumn(), 1);
}

// Ten characters from column 35 would reach column 44, so the whole text moves down and row 5
// stays blank. From column 1 a new row would give no more room, so 42 characters split into 40 and
// 2.
TEST_F(GraphicsTextTest, ATextThatDoesNotFitStartsOnTheNextRow) {
  screen.MoveTextCursor(5, 35);
  screen.PrintLine("ABCDEFGHIJ");
  EXPECT_EQ(RowText(screen.Shown(), 5), "");
  EXPECT_EQ(RowText(screen.Shown(), 6), "ABCDEFGHIJ");
  EXPECT_EQ(screen.Shown().CursorRow(), 7);
  // From column 1 a long text wraps character by character instead.
  screen.MoveTextCursor(10, 1);
  screen.PrintInline(std::string(40, 'x') + "yz");
  EXPECT_EQ(RowText(screen.Shown(), 10), std::string(40, 'x'));
  EXPECT_EQ(RowText(screen.Shown(), 11), "yz");
  EXPECT_EQ(screen.Shown().CursorRow(), 11);
  EXPECT_EQ(screen.Shown().CursorColumn(), 3);
}

TEST_F(GraphicsTextTest, LineEndsOnRows24And25ScrollTheTextArea) {
  screen.MoveTextCursor(1, 1);
  screen.PrintInline("TOP");
  screen.MoveTextCursor(2, 1);
  screen.PrintInline("SECOND");
  screen.MoveTextCursor(25, 1);
  // Printed without a line end, which on row 25 would already scroll TOP away.
  screen.PrintInline("BOTTOM");
  screen.MoveTextCursor(24, 1);
  // The line end on row 24 moves rows 1 to 24 up by one: TOP is lost, LAST goes to row 23 and row
  // 25 stays put.
  screen.PrintLine("LAST");
  EXPECT_EQ(RowText(screen.Shown(), 1), "SECOND");
  EXPECT_EQ(RowText(screen.Shown(), 23), "LAST");
  EXPECT_EQ(RowText(screen.Shown(), 24), "");
  EXPECT_EQ(RowText(screen.Shown(), 25), "BOTTOM");
  EXPECT_EQ(screen.Shown().CursorRow(), 24);
  EXPECT_EQ(screen.Shown().CursorColumn(), 1);

  screen.MoveTextCursor(25, 10);
  // Leaving row 25 scrolls the same area and puts the cursor on row 24, so LAST rises again, to
  // row 22, while AGAIN stays beside BOTTOM.
  screen.PrintLine("AGAIN");
  EXPECT_EQ(RowText(screen.Shown(), 25), "BOTTOM   AGAIN");
  EXPECT_EQ(RowText(screen.Shown(), 22), "LAST");
  EXPECT_EQ(screen.Shown().CursorRow(), 24);

  // A text wrapping past row 24 scrolls too.
  screen.MoveTextCursor(24, 1);
  // Forty characters fill row 24; the 41st scrolls them to row 23 and starts the emptied row.
  screen.PrintInline(std::string(41, 'w'));
  EXPECT_EQ(RowText(screen.Shown(), 23), std::string(40, 'w'));
  EXPECT_EQ(RowText(screen.Shown(), 24), "w");
}

TEST(TextModeText, PrintsIntoTheCharacterGrid) {
  FakeRun run;
  Screen& screen = run.screen;
  screen.PrintLine("HELLO");
  screen.PrintInline("abc");
  EXPECT_EQ(CharRow(screen.Shown(), 1), "HELLO");
  EXPECT_EQ(CharRow(screen.Shown(), 2), "abc");
  EXPECT_EQ(screen.Shown().CursorRow(), 2);
  EXPECT_EQ(screen.Shown().CursorColumn(), 4);
  // In text mode characters live in the grid alone and the pixels stay 0; TextPictureOf makes the
  // picture from the grid.
  for (const std::uint8_t pixel : screen.Shown().Pixels()) ASSERT_EQ(pixel, 0);

  const std::vector<std::uint8_t> picture = host::TextPictureOf(screen.Shown());
  // Stops the test on a wrong size before the loops below index into the picture.
  ASSERT_EQ(picture.size(), 640u * 200u);
  const auto& h = Glyph('H');
  for (int line = 0; line < 8; ++line) {
    for (int bit = 0; bit < 8; ++bit) {
      // The H of HELLO is in the first cell, so its pixels start at offset 0 of each line. Text
      // starts in colour 7 here, not in 15 as in graphics.
      EXPECT_EQ(picture[line * 640 + bit], (h[line] & (0x80 >> bit)) ? 7 : 0);
    }
  }

  screen.MoveTextCursor(24, 80);
  // Column 80 takes the character without scrolling; the cursor rests past the row end until the
  // next one.
  screen.PrintInline("z");
  screen.PrintInline("y");  // beyond the end of row 24: the text area scrolls
  EXPECT_EQ(CharRow(screen.Shown(), 23), std::string(79, ' ') + "z");
  EXPECT_EQ(CharRow(screen.Shown(), 24), "y");

  screen.ShowTextCursor();
  EXPECT_TRUE(screen.Shown().CursorVisible());
  EXPECT_EQ(screen.Shown().CursorRow(), 24);
  // Clearing homes the cursor but leaves it visible.
  screen.ClearScreen();
  EXPECT_EQ(CharRow(screen.Shown(), 23), "");
  EXPECT_EQ(screen.Shown().CursorRow(), 1);
  EXPECT_EQ(screen.Shown().CursorColumn(), 1);
  EXPECT_TRUE(screen.Shown().CursorVisible());
}

TEST(TextModeText, FortyColumnPictureIsThreeHundredTwentyWide) {
  FakeRun run;
  run.screen.SetTextGrid(40, 25);
  EXPECT_EQ(host::TextPictureOf(run.screen.Shown()).size(), 320u * 200u);
}

TEST(Generation, GrowsWithEveryVisibleChange) {
  FakeRun run;
  Screen& screen = run.screen;
  // The steps share one screen and run in this order, so those after mode 13 draw into graphics.
  // Each must change something that shows, as the fill does inside the circle just drawn.
  const std::vector<std::function<void()>> changes = {
      [&] { screen.PrintInline("A"); },
      [&] { screen.MoveTextCursor(3, 3); },
      [&] { screen.ShowTextCursor(); },
      [&] { screen.ClearScreen(); },
      [&] { screen.SetScreenMode(13); },
      [&] { screen.DrawLine(0, 0, 3, 0, 4); },
      [&] { screen.DrawBox(0, 0, 3, 3, 4); },
      [&] { screen.DrawCircle(50, 50, 5.0f, 4); },
      [&] { screen.FloodFill(50, 50, 4); },
      [&] { screen.PrintNumber(7); },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const std::uint64_t before = screen.Shown().Generation();
    changes[i]();
    // Asks only for growth, since one call may raise the number more than once.
    EXPECT_GT(screen.Shown().Generation(), before) << "change " << i;
  }
}

TEST(FailurePath, RefusedModeOnTextScreenShowsTheMessageAndWaitsForOneKey) {
  // One key is already waiting when the failure comes, one arrives while its message
  // stands, and one later.
  FakeRun run(Adapter::kEga, 0,
              {{0, host::keyboard::Typing('1')}, {2 * kMomentsPerSecond, kEnter}, {3 * kMomentsPerSecond, kEnter}});
  Screen& screen = run.screen;
  screen.PrintLine("VIDEO TYPE");
  screen.PrintInline("1 EGA  2 VGA ");
  screen.PrintLine("?");
  // The cursor stands on row 3, column 1. The refusal ends that line, prints its message on row 4,
  // skips row 5, prompts on row 6 and leaves the cursor on row 7. Mode and earlier text remain.
  EXPECT_EQ(EndStatus([&] { screen.SetScreenMode(13); }), kFailureStatus);
  EXPECT_EQ(screen.Shown().Mode(), 0);
  EXPECT_EQ(CharRow(screen.Shown(), 1), "VIDEO TYPE");
  EXPECT_EQ(CharRow(screen.Shown(), 2), "1 EGA  2 VGA ?");
  EXPECT_EQ(CharRow(screen.Shown(), 3), "");
  EXPECT_EQ(CharRow(screen.Shown(), 4), "Illegal function call in SetScreenMode");
  EXPECT_EQ(CharRow(screen.Shown(), 5), "");
  EXPECT_EQ(CharRow(screen.Shown(), 6), "Hit any key to return to system");
  EXPECT_EQ(screen.Shown().CursorRow(), 7);
  EXPECT_EQ(screen.Shown().CursorColumn(), 1);
  // The waiting key was emptied out; the one pressed at 2 s ended the wait.
  EXPECT_EQ(run.host.Now(), 2 * kMomentsPerSecond);
  // The key at 2 s was taken by the wait, and the one at 3 s is not yet due on the host's clock.
  EXPECT_EQ(ScreenProbe::WaitingKeys(screen), 0);
}

// Closed while the message waits for its key, the program ends as the key would end it.
TEST(FailurePath, AHostClosedWhileTheMessageWaitsEndsWithTheFailureStatus) {
  FakeRun run(Adapter::kEga);
  run.host.CloseAtNextWait();
  // The host throws Closed here, which EndStatus does not catch, so a status comes back only if
  // the screen turns it into a ProgramEnd.
  EXPECT_EQ(EndStatus([&] { run.screen.SetScreenMode(13); }), kFailureStatus);
  EXPECT_EQ(CharRow(run.screen.Shown(), 4), "Hit any key to return to system");
}

TEST(FailurePath, PrintsInTheTextColourInForceOverTheGraphics) {
  FakeRun run(Adapter::kVga, 0, {{kMomentsPerSecond, kEnter}});
  Screen& screen = run.screen;
  screen.SetScreenMode(13);
  screen.SetTextColor(14);
  screen.MoveTextCursor(5, 10);
  screen.PrintInline("X");
  // The refused 300 leaves 14 in force, and the message uses it. The X left row 5 unfinished, so
  // the message starts on row 6.
  EXPECT_EQ(EndStatus([&] { screen.SetTextColor(300); }), kFailureStatus);
  EXPECT_EQ(RowText(screen.Shown(), 6), "Illegal function call in SetTextColor");
  EXPECT_TRUE(CellShows(screen.Shown(), 6, 1, 'I', 14));
  EXPECT_EQ(RowText(screen.Shown(), 8), "Hit any key to return to system");
}

TEST(RunProgram, ReturnsTheStatusTheProgramEndsWith) {
  struct Case {
    const char* what;
    std::function<void(Screen&)> program;
    int status;
  };
  // Returning and Terminate both give 0. The failing program uses up the one key for its message;
  // the last one takes it with the first WaitKey and finds none for the second.
  const std::vector<Case> cases = {
      {"returns", [](Screen& s) { s.PrintLine("HI"); }, 0},
      {"terminates", [](Screen& s) { s.Terminate(); }, 0},
      {"fails", [](Screen& s) { s.MoveTextCursor(0, 0); }, kFailureStatus},
      {"host ends it", [](Screen& s) { s.WaitKey(); s.WaitKey(); }, FakeHost::kKeysRanOut},
  };
  for (const auto& c : cases) {
    // Not attached here, unlike in FakeRun: RunProgram makes the screen and attaches it to the
    // host.
    FakeHost host(0, {{kMomentsPerSecond, kEnter}});
    EXPECT_EQ(RunProgram(host, Adapter::kVga, c.program), c.status) << c.what;
  }
}

}  // namespace
}  // namespace taverin::screen::testing
