// The game in words, for a player who cannot see the picture: the page reads them out.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "game/picture.h"
#include "screen/screen.h"

namespace taverin::game {

// The narration the game gives the layer (Screen::SetNarration). Like the pointer's
// keys it knows only the picture, read back as the player sees it: the board at its
// probe points, the turn indicator, the cursor box, the texts of the screen. Nothing of
// the rules reads what it keeps.
//
// It says, in short sentences one a line:
// - each move, by comparing the board at one look at the keyboard with the board at
//   the one before: the side whose disc is new, its square and how many discs turned
//   ("Blue plays row 3, column 7 and turns 2 discs."); a pass, when the indicator
//   changes with no disc ("Red passes.");
// - the rows of text that changed (a prompt, "OCCUPIED!", the final count), as the
//   screen shows them, one a line; the computer's "PASS!" is its pass said in words;
// - while a game is played, the counts of the discs when they change ("Discs: Blue 4,
//   Red 3."), whose turn it is when that changes ("Blue to move."), and the square the
//   cursor box stands on and what stands there when it moves ("Row 5, column 6:
//   empty."). A step that comes sooner than kCursorRest after the square said last is
//   held back until the box rests that long, so a held arrow key says only the square
//   where it stops.
class Narration final : public screen::Narration {
 public:
  static constexpr screen::Moment kCursorRest = 300 * screen::kMomentsPerMillisecond;

  void Look(const screen::Display& display) override;
  screen::Narrator::Words Tell(const screen::Display& display,
                                     screen::Moment now) override;

 private:
  // The board at a look: each square's colour (kEmpty, kBlue, kRed), row by row, and
  // the side to move.
  struct Board {
    std::array<std::uint8_t, kSquares> squares;
    int side;
  };
  // Adds to `said` the texts of the rows that changed since they were read last, one a
  // line; true when a row changed.
  bool ReadRows(const screen::Display& display, std::string& said);
  // Adds the cursor's square to `said` if it is to be said now; `again` is when it is
  // due otherwise.
  void TellCursor(const screen::Display& display, screen::Moment now, std::string& said,
                  std::optional<screen::Moment>& again);

  std::optional<Board> looked_;      // the board at the last look; none where none is drawn
  std::string events_;               // moves and passes since the last Tell, one a line
  std::optional<Square> moved_;      // the square of the last move among them
  bool pass_told_ = false;           // the computer's "PASS!" was said as its pass

  // The picture as the rows were last read, and their texts.
  int read_mode_ = -1;
  int read_columns_ = 0;
  screen::Display::PixelArray read_pixels_{};
  screen::Display::CellArray read_cells_{};
  std::array<std::string, screen::kTextRows> rows_;

  // What was said last of the game being played.
  std::array<int, 2> counts_said_{-1, -1};  // Blue's and Red's
  int side_said_ = 0;
  std::optional<Square> cursor_said_;
  std::optional<screen::Moment> cursor_said_at_;
  std::optional<Square> cursor_seen_;
  screen::Moment cursor_moved_at_ = 0;
};

}  // namespace taverin::game
