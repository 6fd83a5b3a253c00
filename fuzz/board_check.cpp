// The invariants of a live board: an independent model of the picture the game draws,
// built from the position it reads back, compared pixel by pixel.
#include "board_check.h"

#include <array>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "support/board_reading.h"
#include "support/screen_text.h"

namespace taverin::fuzzing {

namespace {

using namespace game;
using testing::PixelAt;

constexpr int kWidth = screen::kWidth;
constexpr int kHeight = screen::kHeight;

// A pixel of a text cell: checked cell by cell as a glyph, not against the model.
constexpr std::int8_t kTextCell = -1;
// A pixel of the VGA board outline away from the grid lines: 31 as the frame drew it,
// or 15 where the cursor box was erased over it in the grid colour.
constexpr std::int8_t kVgaOutlinePixel = -2;

using Picture = std::array<std::int8_t, kWidth * kHeight>;

void Put(Picture& picture, int x, int y, int colour) {
  picture[static_cast<std::size_t>(y) * kWidth + x] = static_cast<std::int8_t>(colour);
}

void Box(Picture& picture, int x1, int y1, int x2, int y2, int colour) {
  for (int x = x1; x <= x2; ++x) {
    Put(picture, x, y1, colour);
    Put(picture, x, y2, colour);
  }
  for (int y = y1; y <= y2; ++y) {
    Put(picture, x1, y, colour);
    Put(picture, x2, y, colour);
  }
}

// A filled disc as the layer draws it.
void Disc(Picture& picture, int x, int y, int colour) {
  for (const auto& [dx, dy] : testing::DiscOffsets()) Put(picture, x + dx, y + dy, colour);
}

// The squares' colours as their probes read them; nothing when a square's probes
// disagree or read anything but empty, Blue or Red.
struct Position {
  std::array<std::array<int, 11>, 11> colour{};  // [column][row], 1 to 10
  int discs = 0;
};

std::variant<Position, std::string> ReadPosition(const screen::Display& display) {
  Position position;
  for (int row = 1; row <= 10; ++row) {
    for (int column = 1; column <= 10; ++column) {
      const std::array<int, 3> probes = testing::SquareProbes(display, column, row);
      const std::optional<int> colour = testing::AgreedColour(probes);
      if (!colour) {
        std::ostringstream out;
        out << "square (" << column << ", " << row << ") probes " << probes[0] << ", "
            << probes[1] << ", " << probes[2];
        return out.str();
      }
      position.colour[column][row] = *colour;
      if (*colour != kEmpty) ++position.discs;
    }
  }
  return position;
}

// The cursor box's square: the one whose top edge and left edge both start black.
std::variant<std::array<int, 2>, std::string> FindCursor(const screen::Display& display) {
  std::vector<std::array<int, 2>> found;
  for (int row = 1; row <= 10; ++row) {
    for (int column = 1; column <= 10; ++column) {
      const int left = LeftEdge(column);
      const int top = TopEdge(row);
      if (PixelAt(display, left + 1, top) == kBlack && PixelAt(display, left, top + 1) == kBlack) {
        found.push_back({column, row});
      }
    }
  }
  if (found.size() != 1) return std::to_string(found.size()) + " cursor boxes on the board";
  return found.front();
}

// What every board of a mode shows before its discs and cursor: the frame, the
// empty squares, the grid, and the text cells (the panel right of the frame and the
// bottom row, but for the cells the turn indicator stands in: columns 34 to 36, rows
// 3 to 5).
Picture EmptyBoard(int mode) {
  Picture picture;
  picture.fill(kBlack);
  if (mode == 13) {
    for (int k = 0; k <= 14; ++k) Box(picture, k, k, 230 - k, 190 - k, kGreyRamp + k);
    Box(picture, kBoardLeft, kBoardTop, kBoardRight, kBoardBottom, kVgaOutlinePixel);
  } else {
    Box(picture, 15, 15, 215, 175, kWhite);
    Box(picture, 14, 14, 216, 176, kEmpty);
    Box(picture, 13, 13, 217, 177, kDarkGrey);
  }
  // The inside, then the grid lines, which run from outline to outline and over it.
  for (int y = kBoardTop + 1; y < kBoardBottom; ++y) {
    for (int x = kBoardLeft + 1; x < kBoardRight; ++x) Put(picture, x, y, kEmpty);
  }
  for (int x = kBoardLeft + kSquareWidth; x < kBoardRight; x += kSquareWidth) {
    for (int y = kBoardTop; y <= kBoardBottom; ++y) Put(picture, x, y, kWhite);
  }
  for (int y = kBoardTop + kSquareHeight; y < kBoardBottom; y += kSquareHeight) {
    for (int x = kBoardLeft; x <= kBoardRight; ++x) Put(picture, x, y, kWhite);
  }
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int column = x / 8 + 1;
      const int row = y / 8 + 1;
      const bool indicator = column >= 34 && column <= 36 && row >= 3 && row <= 5;
      if ((column >= 30 || row == 25) && !indicator) Put(picture, x, y, kTextCell);
    }
  }
  return picture;
}

// The picture the game draws for a position, a cursor square and a side to move.
void Model(Picture& picture, int mode, const Position& position, std::array<int, 2> cursor,
           int to_move) {
  static const Picture ega = EmptyBoard(7);
  static const Picture vga = EmptyBoard(13);
  picture = mode == 13 ? vga : ega;
  for (int row = 1; row <= 10; ++row) {
    for (int column = 1; column <= 10; ++column) {
      const int colour = position.colour[column][row];
      if (colour == kEmpty) continue;
      Disc(picture, LeftEdge(column) + kProbeDx, TopEdge(row) + kCentreProbeDy, colour);
    }
  }
  const int left = LeftEdge(cursor[0]);
  const int top = TopEdge(cursor[1]);
  Box(picture, left, top, left + kSquareWidth, top + kSquareHeight, kBlack);
  Disc(picture, kIndicatorX, kIndicatorY, to_move);
}

// The character a text cell shows, or nothing when it is no glyph in one text colour.
std::optional<char> ReadCell(const screen::Display& display, int row, int column) {
  const std::optional<testing::Cell> cell = testing::ReadCell(display, row, column);
  if (!cell) return std::nullopt;
  if (cell->character == ' ') return ' ';
  switch (cell->colour) {
    case kBlue: case kGreen: case kCyan: case kRed: case kYellow: case kWhite:
      return cell->character;
    default:
      return std::nullopt;
  }
}

std::string TextAt(const screen::Display& display, int row, int column, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += ReadCell(display, row, column + i).value_or('?');
  return text;
}

Phase PhaseOf(const screen::Display& display) {
  if (TextAt(display, 9, 32, 7) == "PLAYERS") return Phase::kPlayersPrompt;
  if (TextAt(display, 8, 33, 5) == "FINAL") return Phase::kFinalScore;
  return Phase::kPlay;
}

std::string ComparePicture(const screen::Display& display, const Picture& model) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int want = model[static_cast<std::size_t>(y) * kWidth + x];
      if (want == kTextCell) continue;
      const int got = PixelAt(display, x, y);
      if (want == kVgaOutlinePixel && (got == kVgaOutline || got == kWhite)) continue;
      if (got != want) {
        std::ostringstream out;
        out << "pixel (" << x << ", " << y << ") is " << got << ", the board draws " << want;
        return out.str();
      }
    }
  }
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 40; ++column) {
      if (model[static_cast<std::size_t>((row - 1) * 8) * kWidth + (column - 1) * 8] != kTextCell) {
        continue;
      }
      if (!ReadCell(display, row, column)) {
        return "text cell (" + std::to_string(row) + ", " + std::to_string(column) +
               ") is no glyph in one text colour";
      }
    }
  }
  return {};
}

// The game's variables against what the picture shows.
std::string CompareState(const game::Game& game, Phase phase, const Position& position,
                         std::array<int, 2> cursor) {
  std::ostringstream out;
  if (!((game.CurrentColor == kBlue && game.OtherColor == kRed) ||
        (game.CurrentColor == kRed && game.OtherColor == kBlue))) {
    out << "CurrentColor " << game.CurrentColor << ", OtherColor " << game.OtherColor;
    return out.str();
  }
  if (phase == Phase::kPlayersPrompt) {
    const bool start = position.discs == 4 && position.colour[5][5] == kBlue &&
                       position.colour[6][5] == kRed && position.colour[5][6] == kRed &&
                       position.colour[6][6] == kBlue;
    if (!start) return "the players prompt shows no starting position";
    if (cursor != std::array<int, 2>{5, 5}) return "the players prompt's cursor is not on (5, 5)";
    return {};
  }
  if (position.discs != game.DiscCount) {
    out << position.discs << " discs on the board, DiscCount " << game.DiscCount;
    return out.str();
  }
  if (phase == Phase::kPlay && !IsComputersTurn(game)) {
    const bool same = game.CursorX1 == LeftEdge(cursor[0]) && game.CursorY1 == TopEdge(cursor[1]) &&
                      game.CursorX2 == game.CursorX1 + kSquareWidth &&
                      game.CursorY2 == game.CursorY1 + kSquareHeight;
    if (!same) {
      out << "the cursor box is on (" << cursor[0] << ", " << cursor[1] << "), the cursor variables say ("
          << game.CursorX1 << ", " << game.CursorY1 << ")-(" << game.CursorX2 << ", "
          << game.CursorY2 << ")";
      return out.str();
    }
  }
  return {};
}

const char* NameOf(Phase phase) {
  switch (phase) {
    case Phase::kPlayersPrompt:
      return "players prompt";
    case Phase::kPlay:
      return "play";
    case Phase::kFinalScore:
      return "final score";
  }
  return "?";
}

}  // namespace

std::string CheckLiveBoard(const screen::Display& display, const game::Game& game) {
  const Phase phase = PhaseOf(display);
  const auto within = [phase](const std::string& fault) {
    return fault.empty() ? fault : std::string(NameOf(phase)) + ": " + fault;
  };
  auto position = ReadPosition(display);
  if (const auto* fault = std::get_if<std::string>(&position)) return within(*fault);
  auto cursor = FindCursor(display);
  if (const auto* fault = std::get_if<std::string>(&cursor)) return within(*fault);
  if (const int shown = PixelAt(display, kIndicatorX, kIndicatorY); shown != game.CurrentColor) {
    return within("the turn indicator shows " + std::to_string(shown) + ", CurrentColor is " +
                  std::to_string(game.CurrentColor));
  }
  const auto& board = std::get<Position>(position);
  const auto square = std::get<std::array<int, 2>>(cursor);
  if (std::string fault = CompareState(game, phase, board, square); !fault.empty()) {
    return within(fault);
  }
  static Picture model;
  Model(model, display.Mode(), board, square, game.CurrentColor);
  return within(ComparePicture(display, model));
}

}  // namespace taverin::fuzzing
