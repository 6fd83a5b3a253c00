// PointerKeys: where a pointer press falls, and the next key toward it.
#include "game/pointer.h"

#include <optional>
#include <string_view>

#include "game/board.h"
#include "game/panel.h"
#include "game/picture.h"
#include "screen/key_text.h"

namespace taverin::game {
namespace {

using screen::Key;
using screen::KeyPress;
using screen::PressOf;
using screen::Typing;
using screen::PointerKey;

constexpr int kCell = 8;
// A legend line, "P"ass or "Q"uit, is six cells wide.
constexpr int kLegendWidth = 6;
// The answers of the replay prompt "ANOTHER GAME [Y/N] ", which starts at kReplayCell.
constexpr std::string_view kReplayChoices = "[Y/N]";
constexpr int kReplayChoicesColumn = kReplayCell.column + 13;

PointerKey Press(KeyPress press) { return PointerKey{PointerKey::Kind::kPress, press}; }
PointerKey LastPress(KeyPress press) { return PointerKey{PointerKey::Kind::kLastPress, press}; }
PointerKey Hold() { return PointerKey{PointerKey::Kind::kHold, {}}; }
PointerKey Ask(KeyPress press) { return PointerKey{PointerKey::Kind::kAsk, press}; }
PointerKey Done() { return PointerKey{}; }

// Whether (x, y) falls in the text cells of `cell` from its column on, `width` cells.
bool InCells(int x, int y, const TextCell& cell, int width) {
  const int row = y / kCell + 1;
  const int column = x / kCell + 1;
  return row == cell.row && column >= cell.column && column < cell.column + width;
}

std::optional<Square> SquareAt(int x, int y) {
  if (x < kBoardLeft || x >= kBoardRight || y < kBoardTop || y >= kBoardBottom) {
    return std::nullopt;
  }
  return Square{(x - kBoardLeft) / kSquareWidth + 1, (y - kBoardTop) / kSquareHeight + 1};
}

// "[Y" answers the replay prompt with Y and "N]" with N, while the prompt shows.
std::optional<char> ReplayAnswerAt(const screen::Display& display, int x, int y) {
  const TextCell choices{.row = kReplayCell.row, .column = kReplayChoicesColumn};
  const bool yes = InCells(x, y, choices, 2);
  const bool no = InCells(x, y, {.row = choices.row, .column = choices.column + 3}, 2);
  if (!yes && !no) return std::nullopt;
  for (std::size_t i = 0; i < kReplayChoices.size(); ++i) {
    if (!CellShows(display, choices.row, choices.column + static_cast<int>(i),
                   kReplayChoices[i])) {
      return std::nullopt;
    }
  }
  return yes ? 'y' : 'n';
}

// Whether the square shows a disc at the probe point the move rules read.
bool HoldsDisc(const screen::Display& display, Square square) {
  return SquareColour(display, square) != kEmpty;
}

int DiscsOnBoard(const screen::Display& display) {
  int discs = 0;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) discs += HoldsDisc(display, {column, row});
  }
  return discs;
}

// The start-up screen's choices, "1. EGA" and "2. VGA": a row that begins with a digit
// and a full stop types the digit.
PointerKey TextScreenKey(const screen::Display& display, int y) {
  const int row = y / kCell + 1;
  if (row < 1 || row > screen::kTextRows) return Done();
  const std::uint8_t first = display.CharAt(row, 1);
  if ((first == '1' || first == '2') && display.CharAt(row, 2) == '.') {
    return LastPress(Typing(static_cast<char>(first)));
  }
  return Done();
}

// Whether a finger surely hits a square of the board where `press` fell.
bool FingerHitsASquare(const screen::PointerPress& press) {
  return press.device != screen::PointerPress::Device::kTouch ||
         (kSquareWidth * press.pixel_width >= PointerKeys::kFingerTarget &&
          kSquareHeight * press.pixel_height >= PointerKeys::kFingerTarget);
}

}  // namespace

PointerKey PointerKeys::operator()(const screen::Display& display,
                                   const screen::PointerPress& press, int given) {
  const int x = press.x;
  const int y = press.y;
  const std::optional<Square> target =
      display.IsGraphics() ? SquareAt(x, y) : std::optional<Square>{};
  // A press anywhere else ends what the last Enter means for the next one, and a walk
  // toward another square.
  if (entered_ && target != Square{entered_->column, entered_->row}) entered_.reset();
  if (walking_to_ && target != walking_to_) walking_to_.reset();

  if (!display.IsGraphics()) return TextScreenKey(display, y);
  if (x < 0 || y < 0 || x >= screen::kWidth || y >= screen::kHeight) return Done();

  // The player-count prompt of a new game.
  if (InCells(x, y, kChoiceOneCell, kChoiceOneCell.erase_width) &&
      CellShows(display, kChoiceOneCell.row, kChoiceOneCell.column, '1')) {
    return LastPress(Typing('1'));
  }
  if (InCells(x, y, kChoiceTwoCell, kChoiceTwoCell.erase_width) &&
      CellShows(display, kChoiceTwoCell.row, kChoiceTwoCell.column, '2')) {
    return LastPress(Typing('2'));
  }
  // The replay prompt after the final score: "[Y" and "N]" answer it.
  if (const std::optional<char> answer = ReplayAnswerAt(display, x, y)) {
    return LastPress(Typing(*answer));
  }
  // The legend stands while a game is played; the final score takes it away.
  if (!Playing(display)) return Done();
  // The computer's field, "COMPUTING" or "  PASS!  ": its turn drops the keys.
  if (ComputerWorking(display) || ComputerPassing(display)) return Hold();
  if (InCells(x, y, kPassLegendCell, kLegendWidth)) return LastPress(Typing('p'));
  if (InCells(x, y, kQuitLegendCell, kLegendWidth)) {
    return press.confirmed ? LastPress(Typing('q')) : Ask(Typing('q'));
  }
  if (!target) return Done();

  const std::optional<Square> cursor = CursorSquare(display);
  if (!cursor) return Done();
  if (given == 0) {
    // Decided where the box stands when the press comes: a tap that the finger may have
    // meant for a neighbour only walks, unless it is the second tap on its square.
    places_ = FingerHitsASquare(press) || *cursor == *target || walking_to_ == target;
    walking_to_ = places_ ? std::nullopt : target;
  }
  if (cursor->column < target->column) return Press(PressOf(Key::kRight));
  if (cursor->column > target->column) return Press(PressOf(Key::kLeft));
  if (cursor->row < target->row) return Press(PressOf(Key::kDown));
  if (cursor->row > target->row) return Press(PressOf(Key::kUp));
  if (!places_) {
    walking_to_.reset();
    return Done();
  }
  const int side = SideToMove(display);
  const int discs = DiscsOnBoard(display);
  if (entered_ && (HoldsDisc(display, *target) ||
                   (entered_->side == side && entered_->discs == discs))) {
    return Done();
  }
  entered_ = Entered{target->column, target->row, side, discs};
  return LastPress(PressOf(Key::kEnter));
}

}  // namespace taverin::game
