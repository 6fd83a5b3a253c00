// Lines, boxes, circles, flood fill and pixel read-back on the graphics modes' picture.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "screen/screen.h"

namespace taverin::screen {
void Screen::RequireGraphics(std::string_view place) {
  if (display_.Mode() == 0) Fail(kIllegalFunctionCall, place);
}

int Screen::MaskColour(int colour) const {
  // Two's complement: the low bits are the colour modulo the number of colours.
  return colour & (display_.Mode() == 13 ? 0xFF : 0x0F);
}

void Screen::Plot(std::int64_t x, std::int64_t y, int colour) {
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return;
  display_.Pixels()[static_cast<std::size_t>(y * kWidth + x)] = static_cast<std::uint8_t>(colour);
}

void Screen::PlotLine(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                      int colour) {
  if (y1 == y2) {
    // A row: the walk below would plot every pixel from one end to the other.
    if (y1 < 0 || y1 >= kHeight) return;
    const std::int64_t from = std::max<std::int64_t>(std::min(x1, x2), 0);
    const std::int64_t to = std::min<std::int64_t>(std::max(x1, x2), kWidth - 1);
    if (from > to) return;
    std::uint8_t* const row = display_.Pixels().data() + y1 * kWidth;
    std::fill(row + from, row + to + 1, static_cast<std::uint8_t>(colour));
    return;
  }
  if (x1 == x2) {
    // A column, likewise.
    if (x1 < 0 || x1 >= kWidth) return;
    const std::int64_t from = std::max<std::int64_t>(std::min(y1, y2), 0);
    const std::int64_t to = std::min<std::int64_t>(std::max(y1, y2), kHeight - 1);
    std::uint8_t* const pixels = display_.Pixels().data();
    for (std::int64_t y = from; y <= to; ++y) pixels[y * kWidth + x1] = static_cast<std::uint8_t>(colour);
    return;
  }
  // One pixel per step along the longer ("major") axis; the other follows by Bresenham.
  const bool x_major = std::llabs(x2 - x1) >= std::llabs(y2 - y1);
  const std::int64_t major_from = x_major ? x1 : y1;
  const std::int64_t major_to = x_major ? x2 : y2;
  const std::int64_t minor_from = x_major ? y1 : x1;
  const std::int64_t minor_to = x_major ? y2 : x2;
  const std::int64_t major_size = x_major ? kWidth : kHeight;
  const std::int64_t major_step = major_to >= major_from ? 1 : -1;
  const std::int64_t minor_step = minor_to >= minor_from ? 1 : -1;
  const auto steps = static_cast<std::uint64_t>(std::llabs(major_to - major_from));
  const auto rise = static_cast<std::uint64_t>(std::llabs(minor_to - minor_from));
  const std::uint64_t half = steps / 2;

  // Only the steps whose major coordinate lies on the screen can plot a pixel, so a
  // line reaching far off the screen walks just those: at most one screen's width.
  const std::int64_t first = std::max<std::int64_t>(
      0, major_step > 0 ? -major_from : major_from - (major_size - 1));
  const std::int64_t last = std::min<std::int64_t>(
      static_cast<std::int64_t>(steps), major_step > 0 ? major_size - 1 - major_from : major_from);
  if (first > last) return;

  // The walk's state after `first` steps: the minor axis has moved ceil((i * rise -
  // half) / steps) times, and the error term keeps what is left. With coordinates of
  // 32 bits every product stays below 2^64.
  std::uint64_t moved = 0;
  std::uint64_t error = half;
  if (first > 0) {
    const auto done = static_cast<std::uint64_t>(first);
    moved = (done * rise + steps - 1 - half) / steps;
    error = half + moved * steps - done * rise;
  }
  std::int64_t minor = minor_from + minor_step * static_cast<std::int64_t>(moved);
  for (std::int64_t i = first; i <= last; ++i) {
    const std::int64_t major = major_from + major_step * i;
    if (x_major) {
      Plot(major, minor, colour);
    } else {
      Plot(minor, major, colour);
    }
    if (error < rise) {
      error += steps - rise;
      minor += minor_step;
    } else {
      error -= rise;
    }
  }
}

void Screen::DrawLine(int x1, int y1, int x2, int y2, int colour) {
  BeginCall();
  RequireGraphics("DrawLine");
  PlotLine(x1, y1, x2, y2, MaskColour(colour));
  MarkChanged();
}

void Screen::DrawBox(int x1, int y1, int x2, int y2, int colour) {
  BeginCall();
  RequireGraphics("DrawBox");
  const int c = MaskColour(colour);
  PlotLine(x1, y1, x2, y1, c);
  PlotLine(x1, y2, x2, y2, c);
  PlotLine(x1, y1, x1, y2, c);
  PlotLine(x2, y1, x2, y2, c);
  MarkChanged();
}

void Screen::DrawCircle(int x, int y, float radius, int colour) {
  BeginCall();
  constexpr std::string_view kPlace = "DrawCircle";
  RequireGraphics(kPlace);
  // A radius that is no number at all cannot be drawn either.
  if (!(radius >= 0.0f)) Fail(kIllegalFunctionCall, kPlace);
  const float rounded = std::nearbyint(radius);
  // The radius becomes a 16-bit integer, like every coordinate.
  if (rounded > 32767.0f) Fail("Overflow", kPlace);
  const int c = MaskColour(colour);
  const std::int64_t cx = x;
  const std::int64_t cy = y;
  // The midpoint method on a circle flattened vertically by the aspect 213/256.
  std::int64_t px = 0;
  std::int64_t py = static_cast<std::int64_t>(rounded);
  std::int64_t d = 1 - py;
  for (;;) {
    const std::int64_t xa = (213 * px + 128) / 256;
    const std::int64_t ya = (213 * py + 128) / 256;
    Plot(cx + px, cy - ya, c);
    Plot(cx - px, cy - ya, c);
    Plot(cx + px, cy + ya, c);
    Plot(cx - px, cy + ya, c);
    Plot(cx + py, cy - xa, c);
    Plot(cx - py, cy - xa, c);
    Plot(cx + py, cy + xa, c);
    Plot(cx - py, cy + xa, c);
    if (px >= py) break;
    if (d >= 0) {
      d = d - 2 * py + 2;
      --py;
    }
    d = d + 2 * px + 3;
    ++px;
  }
  MarkChanged();
}

void Screen::FloodFill(int x, int y, int paint, std::optional<int> border) {
  BeginCall();
  RequireGraphics("FloodFill");
  fill_peak_runs_ = 0;
  const auto paint_colour = static_cast<std::uint8_t>(MaskColour(paint));
  const auto border_colour = static_cast<std::uint8_t>(MaskColour(border.value_or(paint)));
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return;
  std::uint8_t* const pixels = display_.Pixels().data();
  if (pixels[y * kWidth + x] == border_colour) return;

  // The region is painted in the border colour first: a pixel the fill has reached then
  // stops it as the border does, while a pixel that had the paint colour before is still
  // passed through, once. So one look at a pixel tells whether the fill goes on there,
  // and nothing beside the picture needs clearing. The runs painted get the paint colour
  // once the region is complete, or when the fill fails: the picture then shows the fill
  // as far as it came.
  fill_painted_.clear();
  const auto give_paint_colour = [&] {
    for (const PaintedRun& run : fill_painted_) {
      std::fill(pixels + run.row * kWidth + run.first, pixels + run.row * kWidth + run.last + 1,
                paint_colour);
    }
  };
  // Paints the run of `row` through the open pixel `through`, from the border pixel or
  // the screen's edge on its left to the one on its right; returns its ends.
  const auto paint_run = [&](int row, int through) {
    std::uint8_t* const line = pixels + row * kWidth;
    int first = through;
    while (first > 0 && line[first - 1] != border_colour) --first;
    const std::uint8_t* const stop = std::find(line + through, line + kWidth, border_colour);
    const int last = static_cast<int>(stop - line) - 1;
    std::fill(line + first, line + last + 1, border_colour);
    fill_painted_.push_back({static_cast<std::int16_t>(row), static_cast<std::int16_t>(first),
                             static_cast<std::int16_t>(last)});
    return std::pair{first, last};
  };

  // The runs still to be continued, first in first out, in a ring of kFillQueueRuns.
  std::size_t head = 0;
  std::size_t count = 0;
  const auto queue = [&](int row, int first, int last, int direction) {
    if (count == kFillQueueRuns) {
      give_paint_colour();
      Fail("Out of memory", "FloodFill");
    }
    fill_queue_[(head + count) % kFillQueueRuns] = {
        static_cast<std::int16_t>(row), static_cast<std::int16_t>(first),
        static_cast<std::int16_t>(last), static_cast<std::int8_t>(direction)};
    ++count;
    fill_peak_runs_ = std::max(fill_peak_runs_, static_cast<int>(count));
  };

  const auto [first, last] = paint_run(y, x);
  queue(y, first, last, -1);
  queue(y, first, last, +1);
  while (count > 0) {
    const FillRun run = fill_queue_[head];
    head = (head + 1) % kFillQueueRuns;
    --count;
    const int row = run.row + run.direction;
    if (row < 0 || row >= kHeight) continue;
    for (int px = run.first; px <= run.last; ++px) {
      if (pixels[row * kWidth + px] == border_colour) continue;
      const auto [found_first, found_last] = paint_run(row, px);
      queue(row, found_first, found_last, run.direction);
      // The parts reaching past the run it was found from may touch more of the region
      // in the row that run lies in.
      if (found_first < run.first) queue(row, found_first, run.first - 1, -run.direction);
      if (found_last > run.last) queue(row, run.last + 1, found_last, -run.direction);
      px = found_last;
    }
  }
  give_paint_colour();
  MarkChanged();
}

int Screen::ReadPixel(int x, int y) {
  BeginCall();
  RequireGraphics("ReadPixel");
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return -1;
  return display_.Pixels()[y * kWidth + x];
}

}  // namespace taverin::screen
