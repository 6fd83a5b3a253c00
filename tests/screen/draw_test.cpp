// Lines, boxes, circles, flood fill and pixel read-back, pixel by pixel.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "fake_host.h"

namespace taverin::screen::testing {
namespace {

using Point = std::pair<int, int>;

// The points of the screen that hold `colour`.
std::set<Point> PixelsOf(const Display& display, int colour) {
  std::set<Point> points;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (display.Pixels()[y * kWidth + x] == colour) points.insert({x, y});
    }
  }
  return points;
}

class DrawTest : public ::testing::Test {
 protected:
  explicit DrawTest(Adapter adapter = Adapter::kVga, int mode = 13)
      : run_(adapter, 0, {{kMomentsPerSecond, {13, 28}}}) {
    screen().SetScreenMode(mode);
  }
  Screen& screen() { return run_.screen; }
  // Makes every pixel `colour`.
  void Paint(int colour) { screen().FloodFill(0, 0, colour, (colour + 1) % 16); }
  void Set(int x, int y, int colour) { screen().DrawLine(x, y, x, y, colour); }

  FakeRun run_;
};

class EgaDrawTest : public DrawTest {
 protected:
  EgaDrawTest() : DrawTest(Adapter::kEga, 7) {}
};

// The r = 7 circle outline, as rows of dx for each dy from -6 to +6.
std::set<Point> CircleOutline(int cx, int cy) {
  const std::vector<std::pair<int, std::vector<int>>> rows = {
      {6, {-2, -1, 0, 1, 2}}, {5, {-4, -3, 3, 4}}, {4, {-5, 5}}, {3, {-6, 6}},
      {2, {-7, -6, 6, 7}},    {1, {-7, 7}},        {0, {-7, 7}}};
  std::set<Point> points;
  for (const auto& [dy, dxs] : rows) {
    for (const int dx : dxs) {
      points.insert({cx + dx, cy + dy});
      points.insert({cx + dx, cy - dy});
    }
  }
  return points;
}

std::set<Point> FilledDisc(int cx, int cy) {
  const std::vector<std::pair<int, int>> half_widths = {{6, 2}, {5, 4}, {4, 5}, {3, 6},
                                                        {2, 7}, {1, 7}, {0, 7}};
  std::set<Point> points;
  for (const auto& [dy, half] : half_widths) {
    for (int dx = -half; dx <= half; ++dx) {
      points.insert({cx + dx, cy + dy});
      points.insert({cx + dx, cy - dy});
    }
  }
  return points;
}

TEST_F(DrawTest, CircleOfRadiusSevenIsTheFortyPixelOutline) {
  Paint(7);
  screen().DrawCircle(105, 87, 7.0f, 9);
  EXPECT_EQ(PixelsOf(screen().Shown(), 9), CircleOutline(105, 87));
  EXPECT_EQ(CircleOutline(105, 87).size(), 40u);
}

TEST_F(DrawTest, DiscFilledWithBorderOmittedIsTheGamesDisc) {
  Paint(7);
  screen().DrawCircle(105, 87, 7.0f, 9);
  screen().FloodFill(105, 87, 9);
  const std::set<Point> disc = PixelsOf(screen().Shown(), 9);
  EXPECT_EQ(disc.size(), 151u);
  EXPECT_EQ(disc, FilledDisc(105, 87));
  EXPECT_EQ(disc.begin()->first, 98);
  EXPECT_EQ(disc.rbegin()->first, 112);
  EXPECT_EQ(screen().ReadPixel(105, 80), 7);
  EXPECT_EQ(screen().ReadPixel(105, 94), 7);
  EXPECT_EQ(screen().ReadPixel(105, 81), 9);
  EXPECT_EQ(screen().ReadPixel(105, 93), 9);

  // A flip: the disc, outline included, stops at the grey around it.
  for (const Point& seed : {Point{105, 87}, Point{99, 85}, Point{107, 81}}) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed.first << "," << seed.second);
    const int colour = screen().ReadPixel(105, 87) == 9 ? 12 : 9;
    screen().FloodFill(seed.first, seed.second, colour, 7);
    EXPECT_EQ(PixelsOf(screen().Shown(), colour), disc);
    EXPECT_EQ(PixelsOf(screen().Shown(), 7).size(),
              static_cast<std::size_t>(kWidth * kHeight) - 151);
  }
}

TEST_F(DrawTest, CirclesOfOtherRadiiFollowTheMidpointSteps) {
  // r rounds to the nearest integer; the vertical half-width is (213 r + 128) / 256.
  screen().DrawCircle(160, 100, 0.4f, 5);
  EXPECT_EQ(PixelsOf(screen().Shown(), 5), (std::set<Point>{{160, 100}}));
  screen().DrawCircle(160, 100, 20.0f, 6);
  const std::set<Point> ring = PixelsOf(screen().Shown(), 6);
  EXPECT_TRUE(ring.count({180, 100}) && ring.count({140, 100}));
  EXPECT_TRUE(ring.count({160, 83}) && ring.count({160, 117}));  // (213 * 20 + 128) / 256 = 17
  EXPECT_FALSE(ring.count({160, 82}) || ring.count({160, 118}));
  // Off-screen points are skipped, the rest drawn.
  screen().DrawCircle(0, 0, 10.0f, 4);
  EXPECT_EQ(screen().ReadPixel(10, 0), 4);
  EXPECT_EQ(screen().ReadPixel(0, 8), 4);  // (213 * 10 + 128) / 256 = 8
}

TEST_F(DrawTest, BoxIsItsFourEdgeLinesWhicheverCornerComesFirst) {
  std::set<Point> expected;
  for (int x = 95; x <= 115; ++x) expected.insert({x, 79}), expected.insert({x, 95});
  for (int y = 79; y <= 95; ++y) expected.insert({95, y}), expected.insert({115, y});
  const std::vector<std::array<int, 4>> corners = {
      {95, 79, 115, 95}, {115, 95, 95, 79}, {95, 95, 115, 79}, {115, 79, 95, 95}};
  for (const auto& c : corners) {
    screen().ClearScreen();
    screen().DrawBox(c[0], c[1], c[2], c[3], 15);
    EXPECT_EQ(PixelsOf(screen().Shown(), 15), expected) << c[0] << "," << c[1];
  }
}

TEST_F(DrawTest, LinesCoverBothEndsAndAreCutAtTheScreenEdge) {
  screen().DrawLine(10, 20, 30, 20, 1);
  screen().DrawLine(40, 50, 40, 10, 2);
  screen().DrawLine(100, 100, 110, 104, 3);
  screen().DrawLine(-10, 199, 5, 199, 4);
  EXPECT_EQ(PixelsOf(screen().Shown(), 1).size(), 21u);
  EXPECT_EQ(PixelsOf(screen().Shown(), 2).size(), 41u);
  const std::set<Point> slanted = PixelsOf(screen().Shown(), 3);
  EXPECT_EQ(slanted.size(), 11u);
  EXPECT_TRUE(slanted.count({100, 100}) && slanted.count({110, 104}));
  std::set<Point> cut;
  for (int x = 0; x <= 5; ++x) cut.insert({x, 199});
  EXPECT_EQ(PixelsOf(screen().Shown(), 4), cut);
}

// The line as the plain walk draws it: every step from end to end, skipping the steps
// off the screen. The layer walks only the steps on the screen; the pixels must agree.
std::set<Point> WalkedLine(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
  std::set<Point> points;
  const auto plot = [&](std::int64_t x, std::int64_t y) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) {
      points.insert({static_cast<int>(x), static_cast<int>(y)});
    }
  };
  const std::int64_t dx = std::llabs(x2 - x1);
  const std::int64_t dy = std::llabs(y2 - y1);
  const std::int64_t sx = x2 >= x1 ? 1 : -1;
  const std::int64_t sy = y2 >= y1 ? 1 : -1;
  if (dx >= dy) {
    for (std::int64_t i = 0, x = x1, y = y1, e = dx / 2; i <= dx; ++i, x += sx) {
      plot(x, y);
      if ((e -= dy) < 0) y += sy, e += dx;
    }
  } else {
    for (std::int64_t i = 0, x = x1, y = y1, e = dy / 2; i <= dy; ++i, y += sy) {
      plot(x, y);
      if ((e -= dx) < 0) x += sx, e += dy;
    }
  }
  return points;
}

TEST_F(DrawTest, LinesFarOffTheScreenKeepEveryPixelOfTheFullWalk) {
  std::vector<std::array<int, 4>> lines = {
      {-32768, -32768, 32767, 32767}, {32767, -32768, -32768, 32767},
      {-32768, 100, 32767, 101},      {-32768, 0, 32767, 199},
      {160, -32768, 161, 32767},      {0, -32768, 319, 32767},
      {-20000, 5, 400, 190},          {319, 199, -32768, -3},
      {-5, -7, 330, 210},             {12, 34, 12, 34},
      {-1, -1, -1, -1},               {320, 50, -1, 50}};
  // A fixed pseudo-random spread: ends near the screen and ends anywhere in 16 bits.
  std::uint32_t state = 12345;
  const auto next = [&](int low, int high) {
    state = state * 1103515245u + 12345u;
    return low + static_cast<int>((state >> 8) % static_cast<std::uint32_t>(high - low + 1));
  };
  for (int i = 0; i < 400; ++i) {
    lines.push_back({next(-400, 720), next(-300, 500), next(-400, 720), next(-300, 500)});
  }
  for (int i = 0; i < 100; ++i) {
    lines.push_back({next(-32768, 32767), next(-32768, 32767), next(-400, 720), next(-32768, 32767)});
  }
  for (const auto& [x1, y1, x2, y2] : lines) {
    screen().ClearScreen();
    screen().DrawLine(x1, y1, x2, y2, 5);
    ASSERT_EQ(PixelsOf(screen().Shown(), 5), WalkedLine(x1, y1, x2, y2))
        << x1 << "," << y1 << " to " << x2 << "," << y2;
  }
}

// Every short line that enters the screen across one of its edges: the walk must take
// up its error term exactly at the first step on the screen, whatever it is there.
TEST_F(DrawTest, LinesEnteringAcrossAnEdgeStartOnTheSamePixelAsTheFullWalk) {
  const auto check = [&](int x1, int y1, int x2, int y2) {
    screen().DrawLine(x1, y1, x2, y2, 5);
    std::set<Point> drawn;
    for (int y = std::max(0, std::min(y1, y2)); y <= std::min(kHeight - 1, std::max(y1, y2)); ++y) {
      for (int x = std::max(0, std::min(x1, x2)); x <= std::min(kWidth - 1, std::max(x1, x2)); ++x) {
        if (screen().ReadPixel(x, y) == 5) drawn.insert({x, y});
      }
    }
    screen().DrawLine(x1, y1, x2, y2, 0);
    return drawn == WalkedLine(x1, y1, x2, y2);
  };
  for (int outside = 1; outside <= 9; ++outside) {
    for (int inside = 0; inside <= 9; ++inside) {
      for (int a = 0; a <= 9; ++a) {
        for (int b = 0; b <= 9; ++b) {
          // Across the left, right, top and bottom edges, the cut axis the longer or not.
          ASSERT_TRUE(check(-outside, 100 + a, inside, 100 + b)) << outside << inside << a << b;
          ASSERT_TRUE(check(kWidth - 1 + outside, 100 + a, kWidth - 1 - inside, 100 - b))
              << outside << inside << a << b;
          ASSERT_TRUE(check(150 + a, -outside, 150 - b, inside)) << outside << inside << a << b;
          ASSERT_TRUE(check(150 - a, kHeight - 1 + outside, 150 + b, kHeight - 1 - inside))
              << outside << inside << a << b;
        }
      }
    }
  }
}

TEST_F(DrawTest, LinesBetweenTheLargestCoordinatesAreCutAtTheScreen) {
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  std::set<Point> row, column, diagonal;
  for (int x = 0; x < kWidth; ++x) row.insert({x, 100});
  for (int y = 0; y < kHeight; ++y) column.insert({7, y});
  for (int i = 0; i < kHeight; ++i) diagonal.insert({i, i});
  const std::vector<std::pair<std::array<int, 4>, std::set<Point>>> cases = {
      {{kMin, 100, kMax, 100}, row},
      {{kMax, 100, kMin, 100}, row},
      {{7, kMax, 7, kMin}, column},
      {{kMin, kMin, kMax, kMax}, diagonal},
      {{kMin, kMin, kMin, kMax}, {}},
      {{kMax, kMin, kMax, kMax}, {}}};
  for (const auto& [line, expected] : cases) {
    screen().ClearScreen();
    screen().DrawLine(line[0], line[1], line[2], line[3], 5);
    EXPECT_EQ(PixelsOf(screen().Shown(), 5), expected) << line[0] << "," << line[1];
  }
}

TEST_F(DrawTest, ColoursAreTakenModuloTheModesColours) {
  screen().DrawLine(1, 1, 1, 1, 300);
  EXPECT_EQ(screen().ReadPixel(1, 1), 300 % 256);
}

TEST_F(EgaDrawTest, ColoursAreTakenModuloSixteen) {
  screen().DrawLine(1, 1, 1, 1, 20);
  screen().FloodFill(5, 5, 31, 4);
  EXPECT_EQ(screen().ReadPixel(1, 1), 4);
  EXPECT_EQ(screen().ReadPixel(5, 5), 15);
  EXPECT_EQ(screen().ReadPixel(1, 2), 15);
}

TEST_F(DrawTest, ReadPixelReportsOffScreenPointsAndZeroAfterAModeSet) {
  for (const Point& p : {Point{-1, 0}, Point{320, 0}, Point{0, -1}, Point{0, 200},
                        Point{-32768, 5}, Point{5, 32767}}) {
    EXPECT_EQ(screen().ReadPixel(p.first, p.second), -1) << p.first << "," << p.second;
  }
  Paint(3);
  screen().SetScreenMode(13);
  EXPECT_EQ(PixelsOf(screen().Shown(), 0).size(), static_cast<std::size_t>(kWidth * kHeight));
  EXPECT_EQ(screen().ReadPixel(0, 0), 0);
  EXPECT_EQ(screen().ReadPixel(319, 199), 0);
}

TEST_F(DrawTest, FillDoesNotPassACornerContact) {
  Paint(1);
  Set(10, 10, 0);
  Set(11, 11, 0);
  screen().FloodFill(10, 10, 2, 1);
  EXPECT_EQ(screen().ReadPixel(10, 10), 2);
  EXPECT_EQ(screen().ReadPixel(11, 11), 0);
}

TEST_F(DrawTest, FillReachesTheRightScreenEdge) {
  screen().DrawBox(300, 50, 330, 60, 1);
  screen().FloodFill(310, 55, 2, 1);
  std::set<Point> inside;
  for (int y = 51; y <= 59; ++y) {
    for (int x = 301; x <= 319; ++x) inside.insert({x, y});
  }
  EXPECT_EQ(PixelsOf(screen().Shown(), 2), inside);
}

TEST_F(DrawTest, FillSeededOnTheBorderOrOffTheScreenPaintsNothing) {
  screen().DrawBox(10, 10, 50, 50, 1);
  const auto before = screen().Shown().Pixels();
  for (const Point& seed : {Point{10, 30}, Point{-1, 30}, Point{320, 30}, Point{30, -1},
                           Point{30, 200}}) {
    screen().FloodFill(seed.first, seed.second, 2, 1);
    EXPECT_EQ(screen().Shown().Pixels(), before) << seed.first << "," << seed.second;
  }
  // Border omitted: the seed pixel already has the paint colour, which is the border.
  screen().FloodFill(10, 30, 1);
  EXPECT_EQ(screen().Shown().Pixels(), before);
}

TEST_F(DrawTest, FillPassesThroughPixelsThatAlreadyHaveThePaintColour) {
  screen().DrawBox(10, 10, 50, 50, 1);
  // Walls of the paint colour inside: they are not the border, so the fill goes on past
  // them and the whole inside ends up painted.
  screen().DrawLine(30, 11, 30, 49, 2);
  screen().DrawLine(11, 40, 29, 40, 2);
  screen().DrawBox(35, 15, 45, 25, 2);
  screen().FloodFill(20, 20, 2, 1);
  std::set<Point> inside;
  for (int y = 11; y <= 49; ++y) {
    for (int x = 11; x <= 49; ++x) inside.insert({x, y});
  }
  EXPECT_EQ(PixelsOf(screen().Shown(), 2), inside);
  EXPECT_EQ(PixelsOf(screen().Shown(), 1).size(), 160u);
}

TEST_F(DrawTest, FillReachesEveryPartOfAWindingRegion) {
  // A spiral-like maze: the fill has to turn back up and down through the runs that
  // reach past the run they were found from.
  Paint(1);
  for (int y = 20; y <= 180; y += 4) screen().DrawLine(20, y, 300, y, 0);
  for (int y = 20; y < 180; y += 8) {
    screen().DrawLine(300, y, 300, y + 4, 0);
    screen().DrawLine(20, y + 4, 20, y + 8, 0);
  }
  const std::set<Point> open = PixelsOf(screen().Shown(), 0);
  screen().FloodFill(160, 100, 5, 1);
  EXPECT_EQ(PixelsOf(screen().Shown(), 5), open);
}

// The picture a fill from `seed` must leave: every pixel not of the border colour that
// a path of such pixels, stepping across and down, joins to the seed, painted.
std::array<std::uint8_t, kWidth * kHeight> FilledPicture(const Display& display, Point seed,
                                                         int paint, int border) {
  auto pixels = display.Pixels();
  std::vector<bool> reached(pixels.size(), false);
  std::vector<Point> todo{seed};
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) continue;
    const int index = y * kWidth + x;
    if (display.Pixels()[index] == border || reached[index]) continue;
    reached[index] = true;
    pixels[index] = static_cast<std::uint8_t>(paint);
    todo.insert(todo.end(), {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}});
  }
  return pixels;
}

TEST_F(DrawTest, FillsOneAfterAnotherPaintEachTheirWholeRegion) {
  // Random boxes and lines in three colours, then fills from random seeds on the same
  // screen: what one fill left behind must not steer the next, even where a pixel had
  // the paint colour before.
  std::uint32_t state = 20'241'129;
  const auto next = [&](int below) {
    state = state * 1'103'515'245u + 12'345u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(below));
  };
  for (int round = 0; round < 60; ++round) {
    for (int i = 0; i < 30; ++i) {
      const int x = next(kWidth);
      const int y = next(kHeight);
      if (i % 2 == 0) {
        screen().DrawBox(x, y, x + next(60), y + next(40), 1 + next(3));
      } else {
        screen().DrawLine(x, y, next(kWidth), next(kHeight), 1 + next(3));
      }
    }
    const Point seed{next(kWidth), next(kHeight)};
    const int paint = 1 + next(3);
    const int border = 1 + next(3);
    const auto expected = FilledPicture(screen().Shown(), seed, paint, border);
    screen().FloodFill(seed.first, seed.second, paint, border);
    ASSERT_EQ(screen().Shown().Pixels(), expected) << "round " << round;
  }
}

TEST_F(DrawTest, FillsOverTheirOwnPaintColourStayWhole) {
  // Boxes each filled once, in order, then filled again in the reverse order over
  // pixels of the paint colour: between the two fills of one box lie a different number
  // of fills for every box, and nothing a fill before left behind may stop the second
  // fill of a box from painting the whole box.
  constexpr int kBoxes = 320;
  const auto corner = [](int box) { return Point{(box % 64) * 5, (box / 64) * 5}; };
  for (int box = 0; box < kBoxes; ++box) {
    const auto [x, y] = corner(box);
    screen().DrawBox(x, y, x + 4, y + 4, 1);
    screen().FloodFill(x + 2, y + 2, 2, 1);
  }
  for (int box = kBoxes - 1; box >= 0; --box) {
    const auto [x, y] = corner(box);
    screen().DrawLine(x + 1, y + 2, x + 3, y + 2, 3);
    screen().FloodFill(x + 2, y + 1, 3, 1);
    int painted = 0;
    for (int dy = 1; dy <= 3; ++dy) {
      for (int dx = 1; dx <= 3; ++dx) painted += screen().ReadPixel(x + dx, y + dy) == 3;
    }
    ASSERT_EQ(painted, 9) << "box " << box;
  }
}

// Combs of one-pixel channels hanging from two rows that the seed reaches at the same
// moment: every channel waits in the queue at once.
void DrawDoubleComb(Screen& screen) {
  for (int y = 0; y < kHeight; ++y) screen.DrawLine(0, y, kWidth - 1, y, 1);
  screen.DrawLine(0, 0, 0, kHeight - 1, 0);
  for (int x = 3; x < kWidth; x += 2) screen.DrawLine(x, 0, x, kHeight - 1, 0);
  screen.DrawLine(1, 50, kWidth - 1, 50, 0);
  screen.DrawLine(1, 150, kWidth - 1, 150, 0);
  screen.DrawLine(1, 100, kWidth - 1, 100, 1);
}

TEST_F(DrawTest, OrdinaryFillsStayWellWithinTheQueue) {
  // The board inside, then painted over its grid, a disc, and a screen full of text.
  for (int k = 0; k < 16; ++k) screen().DrawBox(k, k, 230 - k, 190 - k, 16 + k);
  screen().FloodFill(150, 100, 7, 31);
  EXPECT_LE(ScreenProbe::LastFillPeakRuns(screen()), 4);
  for (int x = 35; x <= 195; x += 20) screen().DrawLine(x, 15, x, 175, 15);
  for (int y = 31; y <= 175; y += 16) screen().DrawLine(15, y, 215, y, 15);
  screen().FloodFill(150, 100, 7, 31);
  EXPECT_LE(ScreenProbe::LastFillPeakRuns(screen()), 32);
  screen().DrawCircle(105, 87, 7.0f, 9);
  screen().FloodFill(105, 87, 9);
  EXPECT_LE(ScreenProbe::LastFillPeakRuns(screen()), 4);

  screen().ClearScreen();
  for (int row = 1; row <= 24; ++row) {
    std::string line;
    for (int i = 0; i < 40; ++i) line += static_cast<char>(33 + (row * 41 + i * 7) % 94);
    screen().MoveTextCursor(row, 1);
    screen().PrintInline(line);
  }
  screen().FloodFill(0, 199, 3, 15);
  EXPECT_LE(ScreenProbe::LastFillPeakRuns(screen()), Screen::kFillQueueRuns / 4);
}

TEST_F(DrawTest, OneCombFitsTheQueue) {
  for (int x = 0; x < kWidth; x += 2) screen().DrawLine(x, 0, x, kHeight - 1, 1);
  screen().DrawLine(0, 100, kWidth - 1, 100, 0);
  screen().FloodFill(1, 100, 2, 1);
  EXPECT_EQ(PixelsOf(screen().Shown(), 0).size(), 0u);
}

TEST_F(DrawTest, FillWhoseQueueOverflowsFailsOutOfMemory) {
  DrawDoubleComb(screen());
  const auto before = screen().Shown().Pixels();
  screen().MoveTextCursor(20, 1);
  EXPECT_EQ(EndStatus([&] { screen().FloodFill(0, 100, 2, 1); }), kFailureStatus);
  // Above the message the fill shows as far as it came, in its paint colour: the
  // border is as it was and every other pixel kept its colour or took the paint.
  constexpr int kAboveMessage = 20 * 8 * kWidth;
  int painted = 0;
  for (int i = 0; i < kAboveMessage; ++i) {
    const std::uint8_t now = screen().Shown().Pixels()[i];
    painted += now == 2 && before[i] != 2;
    ASSERT_TRUE(now == before[i] || (before[i] != 1 && now == 2)) << "pixel " << i;
  }
  EXPECT_GT(painted, 0);
  // The message goes over the picture from the next row on; the comb shows beyond it.
  EXPECT_TRUE(RowText(screen().Shown(), 21).starts_with("Out of memory in FloodFill?"))
      << RowText(screen().Shown(), 21);
  EXPECT_TRUE(RowText(screen().Shown(), 23).starts_with("Hit any key to return to system?"))
      << RowText(screen().Shown(), 23);
}

struct TextModeCall {
  const char* place;
  std::function<void(Screen&)> call;
};

TEST(DrawInTextMode, EveryDrawingOperationFails) {
  const std::vector<TextModeCall> calls = {
      {"DrawLine", [](Screen& s) { s.DrawLine(0, 0, 5, 5, 1); }},
      {"DrawBox", [](Screen& s) { s.DrawBox(0, 0, 5, 5, 1); }},
      {"DrawCircle", [](Screen& s) { s.DrawCircle(50, 50, 7.0f, 1); }},
      {"FloodFill", [](Screen& s) { s.FloodFill(5, 5, 1); }},
      {"ReadPixel", [](Screen& s) { s.ReadPixel(5, 5); }},
  };
  // A plain loop variable, not a structured binding: clang 14 cannot capture one in a
  // lambda (C++20 allows it, clang from version 16).
  for (const TextModeCall& entry : calls) {
    FakeRun run(Adapter::kVga, 0, {{kMomentsPerSecond, {13, 28}}});
    EXPECT_EQ(EndStatus([&] { entry.call(run.screen); }), kFailureStatus) << entry.place;
    EXPECT_EQ(CharRow(run.screen.Shown(), 2),
              std::string("Illegal function call in ") + entry.place);
  }
}

TEST_F(DrawTest, CircleWithANegativeRadiusFails) {
  for (const float radius : {-1.0f, -0.25f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(::testing::Message() << "radius " << radius);
    FakeRun run(Adapter::kVga, 0, {{kMomentsPerSecond, {13, 28}}});
    run.screen.SetScreenMode(13);
    EXPECT_EQ(EndStatus([&] { run.screen.DrawCircle(50, 50, radius, 1); }), kFailureStatus);
    EXPECT_EQ(RowText(run.screen.Shown(), 2), "Illegal function call in DrawCircle");
  }
}

}  // namespace
}  // namespace taverin::screen::testing
