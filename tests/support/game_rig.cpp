// The game rig: a game on the headless host, positions laid out, drawn and judged.
#include "support/game_rig.h"

#include <sstream>

#include "game/new_game.h"

namespace taverin::game::testing {

int Discs(const Position& position) {
  int count = 0;
  for (const std::string& row : position) {
    // The comparison adds 0 or 1, so every character other than '.' counts as a disc, not just 'B'
    // and 'R'.
    for (const char square : row) count += square != '.';
  }
  return count;
}

// The members are built in the order the struct declares them, host, screen, game, because each
// later one takes the one before it.
GameRig::GameRig(bool vga)
    : screen(host, vga ? screen::Adapter::kVga : screen::Adapter::kEga), game(screen) {
  host.Attach(screen.Shown(), screen.KeyInput());
  screen.SetScreenMode(vga ? 13 : 7);
  game.VideoChoice = vga ? "2" : "1";
}

void StartGame(GameRig& rig, int players) {
  // The answer is typed ahead of NewGame, so that it is there when the prompt asks for it.
  rig.host.TypeText(std::to_string(players));
  NewGame(rig.game);
}

// Expects the starting board already drawn, as StartGame leaves it. Only the four middle squares
// are emptied, so a disc drawn elsewhere by an earlier call would stay.
void LayOut(GameRig& rig, const Position& position, int to_move) {
  for (const int x : {105, 125}) {
    for (const int y : {87, 103}) {
      // Bounded by the grey ring, a grey fill takes the disc off its square.
      rig.screen.FloodFill(x, y, kEmpty, kEmpty);
    }
  }
  for (int row = 1; row <= 10; ++row) {
    for (int column = 1; column <= 10; ++column) {
      const char square = position[row - 1][column - 1];
      if (square == '.') continue;
      // Any character other than '.' and 'B' is drawn red.
      DrawDisc(rig.game, LeftEdge(column) + kProbeDx, TopEdge(row) + kCentreProbeDy,
               square == 'B' ? kBlue : kRed);
    }
  }
  // SwapTurn passes the turn on rather than setting it, so it must be skipped when the side is
  // already right.
  if (rig.game.CurrentColor != to_move) SwapTurn(rig.game);
}

// Paints the expected picture in layers, squares, then discs, then the cursor box, each
// overwriting the one before, and compares it with the display afterwards.
std::string CheckBoardInside(const screen::Display& display, const Position& position,
                             int cursor_column, int cursor_row) {
  std::array<int, screen::kWidth * screen::kHeight> expected{};
  for (int row = 1; row <= 10; ++row) {
    for (int column = 1; column <= 10; ++column) {
      const int left = LeftEdge(column);
      const int top = TopEdge(row);
      // Both bounds are inclusive because neighbouring squares share their grid line: the right
      // edge of one is the left edge of the next.
      for (int y = top; y <= top + kSquareHeight; ++y) {
        for (int x = left; x <= left + kSquareWidth; ++x) {
          const bool edge = x == left || x == left + kSquareWidth || y == top ||
                            y == top + kSquareHeight;
          expected[y * screen::kWidth + x] = edge ? kWhite : kEmpty;
        }
      }
      const char square = position[row - 1][column - 1];
      if (square == '.') continue;
      for (const auto& [dx, dy] : DiscOffsets()) {
        // The disc offsets count from the square's centre, 10 right and 8 down of its top left
        // corner; a square at (95, 79) has its centre at (105, 87), one of the points LayOut fills
        // from.
        expected[(top + 8 + dy) * screen::kWidth + left + 10 + dx] =
            square == 'B' ? kBlue : kRed;
      }
    }
  }
  // The box goes on last because it replaces white grid lines, also those that belong to
  // neighbouring squares.
  const int cursor_left = LeftEdge(cursor_column);
  const int cursor_top = TopEdge(cursor_row);
  for (int x = cursor_left; x <= cursor_left + kSquareWidth; ++x) {
    expected[cursor_top * screen::kWidth + x] = kBlack;
    expected[(cursor_top + kSquareHeight) * screen::kWidth + x] = kBlack;
  }
  for (int y = cursor_top; y <= cursor_top + kSquareHeight; ++y) {
    expected[y * screen::kWidth + cursor_left] = kBlack;
    expected[y * screen::kWidth + cursor_left + kSquareWidth] = kBlack;
  }
  // Strict bounds leave out the outline itself, so a side of the cursor box that falls on it is
  // not compared.
  for (int y = kBoardTop + 1; y < kBoardBottom; ++y) {
    for (int x = kBoardLeft + 1; x < kBoardRight; ++x) {
      const int want = expected[y * screen::kWidth + x];
      const int got = PixelAt(display, x, y);
      if (got != want) {
        std::ostringstream out;
        out << "pixel (" << x << ", " << y << ") is " << got << ", expected " << want;
        return out.str();
      }
    }
  }
  return {};
}

// Looks in all eight directions for a run of the other colour that ends at a disc of the mover. On
// kStartPosition, 'B' at column 7, row 5 passes the 'R' in column 6 and meets the 'B' in column 5,
// so one disc turns. The column and row must be 1 to 10, as the first lookup is unchecked.
std::optional<Position> ReferenceMove(const Position& position, int column, int row,
                                      char mover) {
  auto at = [](const Position& p, int c, int r) { return p[r - 1][c - 1]; };
  if (at(position, column, row) != '.') return std::nullopt;
  // Runs are read from `position` and turned in `after`, so a flip in one direction cannot change
  // what another finds.
  Position after = position;
  bool flipped = false;
  for (int dc = -1; dc <= 1; ++dc) {
    for (int dr = -1; dr <= 1; ++dr) {
      if (dc == 0 && dr == 0) continue;
      int c = column + dc;
      int r = row + dr;
      int run = 0;
      while (c >= 1 && c <= 10 && r >= 1 && r <= 10 && at(position, c, r) != '.' &&
             at(position, c, r) != mover) {
        ++run;
        c += dc;
        r += dr;
      }
      // The bounds come before the lookup, since the walk may have stepped off the board.
      if (run == 0 || c < 1 || c > 10 || r < 1 || r > 10 || at(position, c, r) != mover) {
        continue;
      }
      flipped = true;
      for (int i = 1; i <= run; ++i) after[row + i * dr - 1][column + i * dc - 1] = mover;
    }
  }
  if (!flipped) return std::nullopt;
  after[row - 1][column - 1] = mover;
  return after;
}

// At most one loop of each pair runs, columns before rows: (5, 5) to (7, 4) gives right, right,
// up, and equal squares give no keys.
std::vector<KeyPress> CursorPath(int from_column, int from_row, int column, int row) {
  std::vector<KeyPress> keys;
  for (int c = from_column; c < column; ++c) keys.push_back(kRight);
  for (int c = from_column; c > column; --c) keys.push_back(kLeft);
  for (int r = from_row; r < row; ++r) keys.push_back(kDown);
  for (int r = from_row; r > row; --r) keys.push_back(kUp);
  return keys;
}

}  // namespace taverin::game::testing
