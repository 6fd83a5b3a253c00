// Paints the shown picture into the window's pixels as SDL's renderer pipeline drew
// it (nearest enlargement by an integer, then SDL's linear shrink into the 4:3
// rectangle), only where the picture changed.
//
// The window keeps this painter in place of SDL's own stretches for one figure: a whole
// frame at 3840x2160 (a resize, full screen) within 16 ms, one frame at 60 Hz. SDL's
// SDL_SoftStretch into the enlarged target and SDL_SoftStretchLinear into the window's
// surface take 18.9 ms there, the painter 7.1 ms: 9 ms to spare (bench/present_bench,
// BM_FullFrameSdlStretch beside BM_FullFrame). It does no more for speed than make each
// output row once, for the rows below it of the same taps. SDL's clip rectangle would
// also round a changed rectangle's source to whole pixels, so that a part repainted
// would not be the pixels of the whole.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/common/picture_changes.h"
#include "host/common/presentation.h"

namespace taverin::host::sdl {

// 32-bit pixels 0x00RRGGBB, `pitch` pixels from one row to the next.
struct OutputPixels {
  std::uint32_t* pixels = nullptr;
  int pitch = 0;
  int width = 0;
  int height = 0;
};

// Where one output row or column takes its colour from: two picture rows or columns and
// the weight of the second, out of 128.
struct Tap {
  int first = 0;
  int second = 0;
  int weight = 0;
  friend bool operator==(const Tap&, const Tap&) = default;
};

// The taps of the `out` output pixels along one axis of a picture of `picture` pixels
// shown through a target of `target` pixels: SDL's nearest stretch of the picture to the
// target (16.16 steps from the centre of the first pixel), then its linear stretch of
// the target to the output (16.16 steps, 7-bit weights, edges clamped). A tap whose
// two sources are one picture pixel has weight 0.
std::vector<Tap> AxisTaps(int picture, int target, int out);

class WindowPainter {
 public:
  // Paints what `frame.change` says changed, or all of the picture and the black bars
  // around it when `everything` (the output holds nothing yet) or the change is
  // kEverything. Returns the rectangle of the output painted; none when nothing was.
  std::optional<PixelRect> Paint(const ShownFrame& frame, const OutputPixels& out,
                                 bool everything);

 private:
  // Output columns [x0, x1) of the output row of `row` into line_.
  void MakeLine(const ShownFrame& frame, const Tap& row, int x0, int x1);

  int picture_width_ = 0;
  int picture_height_ = 0;
  std::optional<Presentation> presentation_;
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  // Per picture column of the row being made: its levels blended down the rows, kept
  // whole.
  std::vector<std::array<std::uint32_t, 3>> sums_;
  std::vector<std::uint32_t> line_;  // the output row being made
};

}  // namespace taverin::host::sdl
