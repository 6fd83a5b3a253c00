// The picture and state of a new game in both graphics modes, and the player-count
// prompt.
#include <gtest/gtest.h>

#include "game/new_game.h"
#include "support/game_rig.h"

namespace taverin::game::testing {
namespace {

class NewGamePicture : public ::testing::TestWithParam<bool> {};

TEST_P(NewGamePicture, BoardDiscsCursorAndState) {
  GameRig rig(GetParam());
  StartGame(rig, 2);
  const screen::Display& display = rig.screen.Shown();

  EXPECT_EQ(ReadPosition(display), kStartPosition);
  EXPECT_EQ(CheckBoardInside(display, kStartPosition, 5, 5), "");

  EXPECT_EQ(rig.game.CurrentColor, kBlue);
  EXPECT_EQ(rig.game.OtherColor, kRed);
  EXPECT_EQ(rig.game.CursorX1, 95);
  EXPECT_EQ(rig.game.CursorY1, 79);
  EXPECT_EQ(rig.game.CursorX2, 115);
  EXPECT_EQ(rig.game.CursorY2, 95);
  EXPECT_EQ(rig.game.PlayerCount, 2);
  EXPECT_EQ(rig.game.DiscCount, 4);

  // The turn indicator: a Blue disc of 151 pixels at (275, 30) on black.
  int indicator = 0;
  for (int y = 20; y <= 40; ++y) {
    for (int x = 260; x <= 290; ++x) {
      const int pixel = PixelAt(display, x, y);
      EXPECT_TRUE(pixel == kBlue || pixel == kBlack) << x << "," << y;
      if (pixel == kBlue) ++indicator;
    }
  }
  EXPECT_EQ(indicator, 151);
  for (const auto& [dx, dy] : DiscOffsets()) {
    EXPECT_EQ(PixelAt(display, 275 + dx, 30 + dy), kBlue);
  }

  EXPECT_EQ(TextAt(display, 2, 32, 7, kWhite), "TAVERIN");
  // The player-count prompt was erased once answered.
  EXPECT_TRUE(CellsBlank(display, 9, 31, 10));
  EXPECT_TRUE(CellsBlank(display, 11, 31, 10));
  EXPECT_TRUE(CellsBlank(display, 13, 31, 10));
  // The legend: white quotes and words, the key letter green.
  for (const auto& [row, letter, rest] :
       {std::tuple{20, "P", "ass"}, std::tuple{22, "Q", "uit"}}) {
    SCOPED_TRACE(::testing::Message() << "legend row " << row);
    EXPECT_TRUE(CellsBlank(display, row, 31, 1));
    EXPECT_EQ(TextAt(display, row, 32, 1, kWhite), "\"");
    EXPECT_EQ(TextAt(display, row, 33, 1, kGreen), letter);
    EXPECT_EQ(TextAt(display, row, 34, 1, kWhite), "\"");
    EXPECT_EQ(TextAt(display, row, 35, 3, kWhite), rest);
    EXPECT_TRUE(CellsBlank(display, row, 38, 3));
  }
}

TEST_P(NewGamePicture, OutlineAndFrame) {
  const bool vga = GetParam();
  GameRig rig(vga);
  StartGame(rig, 1);
  const screen::Display& display = rig.screen.Shown();

  // The board outline: where a grid line ends on it, and along the bottom edge that
  // the tenth horizontal line draws over, it is the grid's white; in VGA it is 31
  // everywhere else.
  const int outline = vga ? kVgaOutline : kWhite;
  for (int x = kBoardLeft; x <= kBoardRight; ++x) {
    const bool line_end = x > kBoardLeft && x < kBoardRight && (x - kBoardLeft) % 20 == 0;
    EXPECT_EQ(PixelAt(display, x, kBoardTop), line_end ? kWhite : outline) << "x " << x;
    EXPECT_EQ(PixelAt(display, x, kBoardBottom), kWhite) << "x " << x;
  }
  for (int y = kBoardTop; y < kBoardBottom; ++y) {
    const bool line_end = y > kBoardTop && (y - kBoardTop) % 16 == 0;
    EXPECT_EQ(PixelAt(display, kBoardLeft, y), line_end ? kWhite : outline) << "y " << y;
    EXPECT_EQ(PixelAt(display, kBoardRight, y), line_end ? kWhite : outline) << "y " << y;
  }

  // The frame boxes outside the outline, as (inset, colour), outermost first.
  std::vector<std::pair<int, int>> boxes;
  if (vga) {
    for (int k = 0; k < 15; ++k) boxes.emplace_back(k, kGreyRamp + k);
  } else {
    boxes = {{13, kDarkGrey}, {14, kEmpty}};
  }
  for (const auto& [inset, colour] : boxes) {
    const int x2 = 230 - inset;
    const int y2 = 190 - inset;
    for (int x = inset; x <= x2; ++x) {
      EXPECT_EQ(PixelAt(display, x, inset), colour) << "inset " << inset << " x " << x;
      EXPECT_EQ(PixelAt(display, x, y2), colour) << "inset " << inset << " x " << x;
    }
    for (int y = inset; y <= y2; ++y) {
      EXPECT_EQ(PixelAt(display, inset, y), colour) << "inset " << inset << " y " << y;
      EXPECT_EQ(PixelAt(display, x2, y), colour) << "inset " << inset << " y " << y;
    }
  }
  // Nothing else is drawn left of or above the frame, nor between frame and text.
  const int frame_right = vga ? 230 : 217;
  const int frame_bottom = vga ? 190 : 177;
  for (int y = 0; y < screen::kHeight; ++y) {
    for (int x = 0; x < 240; ++x) {
      const bool inside = x <= frame_right && y <= frame_bottom &&
                          x >= (vga ? 0 : 13) && y >= (vga ? 0 : 13);
      if (!inside) {
        EXPECT_EQ(PixelAt(display, x, y), kBlack) << x << "," << y;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothModes, NewGamePicture, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Vga" : "Ega"; });

// Only "1" and "2" answer the player-count prompt; every other key is read and
// dropped without a trace.
TEST(PlayerCountPrompt, OnlyOneOrTwoAnswer) {
  for (const int players : {1, 2}) {
    SCOPED_TRACE(::testing::Message() << players << " players");
    GameRig plain;
    StartGame(plain, players);

    GameRig rig;
    rig.host.Type({kUp, kDown, kLeft, kRight, kEnter, Char('P'), Char('q'), kEsc, kF1,
                   Char('3'), Char('0')});
    StartGame(rig, players);
    EXPECT_EQ(rig.game.PlayerCount, players);
    EXPECT_EQ(ScreenProbe::WaitingKeys(rig.screen), 0);
    EXPECT_EQ(rig.screen.Shown().Pixels(), plain.screen.Shown().Pixels());
    EXPECT_EQ(rig.game.CursorX1, 95);
    EXPECT_EQ(rig.game.CurrentColor, kBlue);
  }
}

// The prompt itself, as it stands while the game waits for the answer.
TEST(PlayerCountPrompt, ShowsPlayersOneTwo) {
  GameRig rig;
  rig.host.OnKeyWait([&rig] {
    const screen::Display& display = rig.screen.Shown();
    EXPECT_EQ(TextAt(display, 9, 32, 7, kWhite), "PLAYERS");
    EXPECT_EQ(TextAt(display, 11, 31, 6, kWhite), "1. ONE");
    EXPECT_EQ(TextAt(display, 13, 31, 6, kWhite), "2. TWO");
    // The legend comes only after the answer.
    EXPECT_TRUE(CellsBlank(display, 20, 31, 10));
  });
  StartGame(rig, 2);
  EXPECT_EQ(rig.host.Waits(), 1);
}

}  // namespace
}  // namespace taverin::game::testing
