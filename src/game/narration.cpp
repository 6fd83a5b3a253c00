// Narration: the moves, passes, turns, counts, cursor steps and texts of the picture, in
// words.
#include "game/narration.h"

#include <initializer_list>
#include <cstring>
#include <string_view>

namespace taverin::game {
namespace {

constexpr int kCell = 8;

const char* SideName(int colour) { return colour == kBlue ? "Blue" : "Red"; }

const char* ColourName(int colour) {
  if (colour == kBlue) return "Blue";
  if (colour == kRed) return "Red";
  return "empty";
}

bool IsSide(int colour) { return colour == kBlue || colour == kRed; }

Square SquareOf(int index) { return Square{index % kColumns + 1, index / kColumns + 1}; }

std::size_t CellIndex(int row, int column) {
  return static_cast<std::size_t>((row - 1) * screen::kMaxTextColumns + column - 1);
}

// A part of a sentence: words, or a number (0 or more) by its digits. Sentences are
// written straight into the text said, with no texts made on the way.
struct Part {
  Part(const char* text) : words(text) {}  // NOLINT: words stand as they are
  Part(const std::string& text) : words(text) {}  // NOLINT
  Part(int value) : number(value) {}  // NOLINT
  std::string_view words;
  int number = -1;
};

// Adds a line of `parts` to `said`.
void Line(std::string& said, std::initializer_list<Part> parts) {
  if (!said.empty()) said += '\n';
  for (const Part& part : parts) {
    if (part.number < 0) {
      said.append(part.words);
      continue;
    }
    char digits[12];
    int count = 0;
    int rest = part.number;
    do {
      digits[count++] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    } while (rest != 0);
    while (count > 0) said += digits[--count];
  }
}

}  // namespace

void Narration::Look(const screen::Display& display) {
  if (!display.IsGraphics()) {
    looked_.reset();
    return;
  }
  Board board{};
  for (int index = 0; index < kSquares; ++index) {
    const int colour = SquareColour(display, SquareOf(index));
    // Any other colour at a probe point: no board is drawn (yet).
    if (colour != kEmpty && !IsSide(colour)) {
      looked_.reset();
      return;
    }
    board.squares[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(colour);
  }
  board.side = SideToMove(display);
  // The computer's pass is said as it shows, and not again when the turn goes over.
  if (ComputerPassing(display) && !pass_told_ && IsSide(board.side)) {
    Line(events_, {SideName(board.side), " passes."});
    pass_told_ = true;
  }
  if (looked_) {
    int added = -1;
    int new_discs = 0;
    int cleared = 0;
    int turned = 0;
    for (int index = 0; index < kSquares; ++index) {
      const int before = looked_->squares[static_cast<std::size_t>(index)];
      const int now = board.squares[static_cast<std::size_t>(index)];
      if (before == now) continue;
      if (before == kEmpty) {
        added = index;
        ++new_discs;
      } else if (now == kEmpty) {
        ++cleared;
      } else {
        ++turned;
      }
    }
    if (new_discs == 1 && cleared == 0) {
      // A move: its disc is the mover's, every other change a disc it turned.
      const Square square = SquareOf(added);
      const int mover = board.squares[static_cast<std::size_t>(added)];
      Line(events_, {SideName(mover), " plays row ", square.row, ", column ", square.column,
           " and turns ", turned, turned == 1 ? " disc." : " discs."});
      moved_ = square;
      pass_told_ = false;
    } else if (new_discs == 0 && cleared == 0 && turned == 0 && board.side != looked_->side &&
               IsSide(looked_->side) && IsSide(board.side) && Playing(display)) {
      if (!pass_told_) Line(events_, {SideName(looked_->side), " passes."});
      pass_told_ = false;
    }
    // Any other change is a board drawn anew, which the texts and the counts tell.
  }
  looked_ = board;
}

bool Narration::ReadRows(const screen::Display& display, std::string& said) {
  const bool anew = display.Mode() != read_mode_ || display.TextColumns() != read_columns_;
  read_mode_ = display.Mode();
  read_columns_ = display.TextColumns();
  bool changed = false;
  for (int row = 1; row <= screen::kTextRows; ++row) {
    // Only a row whose pixels (or cells) changed is read again.
    if (!anew) {
      bool same = true;
      if (display.IsGraphics()) {
        const std::size_t at = static_cast<std::size_t>((row - 1) * kCell * screen::kWidth);
        same = std::memcmp(display.Pixels().data() + at, read_pixels_.data() + at,
                           kCell * screen::kWidth) == 0;
      } else {
        for (int column = 1; column <= screen::kMaxTextColumns && same; ++column) {
          same = display.CharAt(row, column) == read_cells_[CellIndex(row, column)];
        }
      }
      if (same) continue;
    }
    std::string& kept = rows_[static_cast<std::size_t>(row - 1)];
    std::string text = RowText(display, row);
    // The computer's "PASS!" is said as its pass.
    if (display.IsGraphics() && row == kComputerCell.row && ComputerPassing(display)) {
      text.clear();
    }
    if (text == kept) continue;
    changed = true;
    if (!text.empty()) Line(said, {text});
    kept.swap(text);
  }
  read_pixels_ = display.Pixels();
  for (int row = 1; row <= screen::kTextRows; ++row) {
    for (int column = 1; column <= screen::kMaxTextColumns; ++column) {
      read_cells_[CellIndex(row, column)] = display.CharAt(row, column);
    }
  }
  return changed;
}

void Narration::TellCursor(const screen::Display& display, screen::Moment now, std::string& said,
                           std::optional<screen::Moment>& again) {
  const std::optional<Square> cursor = CursorSquare(display);
  if (cursor != cursor_seen_) {
    cursor_seen_ = cursor;
    cursor_moved_at_ = now;
  }
  if (!cursor || cursor == cursor_said_) return;
  // The square of a move just told is told with it.
  if (cursor == moved_) {
    cursor_said_ = cursor;
    return;
  }
  const bool after_a_rest = !cursor_said_at_ || now - *cursor_said_at_ >= kCursorRest;
  const bool resting = now - cursor_moved_at_ >= kCursorRest;
  if (!after_a_rest && !resting) {
    again = cursor_moved_at_ + kCursorRest;
    return;
  }
  cursor_said_ = cursor;
  cursor_said_at_ = now;
  Line(said, {"Row ", cursor->row, ", column ", cursor->column, ": ",
       ColourName(SquareColour(display, *cursor)), "."});
}

screen::Narrator::Words Narration::Tell(const screen::Display& display, screen::Moment now) {
  Look(display);
  screen::Narrator::Words words;
  std::string said;
  said.swap(events_);
  const bool rows = ReadRows(display, said);
  if (Playing(display) && looked_) {
    int blue = 0;
    int red = 0;
    for (const std::uint8_t colour : looked_->squares) {
      blue += colour == kBlue;
      red += colour == kRed;
    }
    if (blue != counts_said_[0] || red != counts_said_[1]) {
      Line(said, {"Discs: Blue ", blue, ", Red ", red, "."});
      counts_said_ = {blue, red};
    }
    // The turn when it changed, and after every move, which may leave it as it was (the
    // computer's move comes at once after the player's).
    if ((looked_->side != side_said_ || moved_) && IsSide(looked_->side)) {
      Line(said, {SideName(looked_->side), " to move."});
      side_said_ = looked_->side;
    }
    TellCursor(display, now, said, words.again);
  } else {
    // Between games: the next game's state is said whole when its play begins.
    counts_said_ = {-1, -1};
    side_said_ = 0;
    cursor_said_.reset();
    cursor_seen_.reset();
  }
  moved_.reset();
  events_.clear();
  if (rows || !said.empty()) words.said = std::move(said);
  return words;
}

}  // namespace taverin::game
