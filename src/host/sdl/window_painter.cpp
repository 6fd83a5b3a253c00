// The window painter: the renderer pipeline's arithmetic done straight from the picture,
// an output row made once and copied to the rows below it of the same taps.
#include "host/sdl/window_painter.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace taverin::host::sdl {
namespace {

// The linear stretch keeps 7 bits of every weight.
constexpr int kOne = 128;

// The first source pixel of every target pixel of SDL's nearest stretch.
std::vector<int> NearestSources(int source, int target) {
  const std::uint64_t step = (std::uint64_t(source) << 16) / std::uint64_t(target);
  std::vector<int> sources(static_cast<std::size_t>(target));
  std::uint64_t position = step / 2;
  for (int& s : sources) {
    s = static_cast<int>(position >> 16);
    position += step;
  }
  return sources;
}

// The output pixels [first, last) whose taps take from picture pixels [from, to).
std::pair<int, int> Reach(const std::vector<Tap>& taps, int from, int to) {
  int first = static_cast<int>(taps.size());
  int last = 0;
  for (int i = 0; i < static_cast<int>(taps.size()); ++i) {
    const Tap& tap = taps[static_cast<std::size_t>(i)];
    if ((tap.first >= from && tap.first < to) ||
        (tap.weight != 0 && tap.second >= from && tap.second < to)) {
      first = std::min(first, i);
      last = i + 1;
    }
  }
  return {first, last};
}

void FillBlack(const OutputPixels& out, int x, int y, int width, int height) {
  for (int row = y; row < y + height; ++row) {
    std::fill_n(out.pixels + static_cast<std::ptrdiff_t>(row) * out.pitch + x, width, 0u);
  }
}

}  // namespace

std::vector<Tap> AxisTaps(int picture, int target, int out) {
  const std::vector<int> nearest = NearestSources(picture, target);
  // SDL's linear stretch: the first output pixel's centre in source coordinates, rounded
  // as SDL rounds it, then one step per pixel; the pixels before the source's first
  // centre or past its last one take the edge pixel.
  const int step = static_cast<int>((std::uint32_t(target) << 16) / std::uint32_t(out));
  const std::int64_t half = (std::int64_t{step} * 0x8000 + 0x8000) >> 16;
  std::int64_t position = half - 0x8000;
  std::vector<Tap> taps(static_cast<std::size_t>(out));
  for (Tap& tap : taps) {
    int first = 0;
    int weight = 0;
    if (position >= 0) {
      first = static_cast<int>(static_cast<std::uint32_t>(position) >> 16);
      weight = static_cast<int>(static_cast<std::uint32_t>(position >> 9) & (kOne - 1));
      if (first > target - 2) {
        first = target - 2;
        weight = kOne;
      }
    }
    position += step;
    tap = {nearest[static_cast<std::size_t>(first)], nearest[static_cast<std::size_t>(first + 1)],
           weight};
    if (tap.weight == kOne) tap = {tap.second, tap.second, 0};
    if (tap.first == tap.second) tap.weight = 0;
  }
  return taps;
}

std::optional<PixelRect> WindowPainter::Paint(const ShownFrame& frame, const OutputPixels& out,
                                              bool everything) {
  const ShownPicture& picture = frame.picture;
  const auto presentation = PresentationFor(out.width, out.height, picture.width, picture.height);
  if (!presentation) return std::nullopt;
  if (presentation != presentation_ || picture.width != picture_width_ ||
      picture.height != picture_height_) {
    presentation_ = presentation;
    picture_width_ = picture.width;
    picture_height_ = picture.height;
    columns_ = AxisTaps(picture.width, presentation->target_width, presentation->picture.width);
    rows_ = AxisTaps(picture.height, presentation->target_height, presentation->picture.height);
    sums_.resize(static_cast<std::size_t>(picture.width));
    line_.resize(columns_.size());
    everything = true;
  }
  everything = everything || frame.change.kind == PictureChange::Kind::kEverything;
  const PixelRect& rect = presentation->picture;
  const PixelRect region =
      everything ? PixelRect{0, 0, picture.width, picture.height} : frame.change.region;
  const auto [x0, x1] = Reach(columns_, region.x, region.x + region.width);
  const auto [y0, y1] = Reach(rows_, region.y, region.y + region.height);
  if (everything) {
    FillBlack(out, 0, 0, out.width, rect.y);
    FillBlack(out, 0, rect.y + rect.height, out.width, out.height - rect.y - rect.height);
    FillBlack(out, 0, rect.y, rect.x, rect.height);
    FillBlack(out, rect.x + rect.width, rect.y, out.width - rect.x - rect.width, rect.height);
  }
  if (x0 < x1 && y0 < y1) {
    Tap made;
    for (int y = y0; y < y1; ++y) {
      const Tap& row = rows_[static_cast<std::size_t>(y)];
      if (y == y0 || row != made) MakeLine(frame, row, x0, x1);
      made = row;
      std::memcpy(out.pixels + static_cast<std::ptrdiff_t>(rect.y + y) * out.pitch + rect.x + x0,
                  line_.data() + x0, static_cast<std::size_t>(x1 - x0) * 4);
    }
  }
  if (everything) return PixelRect{0, 0, out.width, out.height};
  if (x0 >= x1 || y0 >= y1) return std::nullopt;
  return PixelRect{rect.x + x0, rect.y + y0, x1 - x0, y1 - y0};
}

void WindowPainter::MakeLine(const ShownFrame& frame, const Tap& row, int x0, int x1) {
  // The vertical step first, as SDL does it: each level of the upper row times
  // 128 - weight plus the lower row's times the weight, kept whole. Then across: the
  // two sums of a column weighed again, 14 bits dropped (a column of one picture column
  // has weight 0: its sum with 7 bits dropped).
  const ShownPicture& picture = frame.picture;
  const int c0 = columns_[static_cast<std::size_t>(x0)].first;
  const int c1 = columns_[static_cast<std::size_t>(x1 - 1)].second + 1;
  const std::uint8_t* upper =
      picture.indices.data() + static_cast<std::ptrdiff_t>(row.first) * picture.width;
  const std::uint8_t* lower =
      picture.indices.data() + static_cast<std::ptrdiff_t>(row.second) * picture.width;
  const auto w0 = static_cast<std::uint32_t>(kOne - row.weight);
  const auto w1 = static_cast<std::uint32_t>(row.weight);
  for (int c = c0; c < c1; ++c) {
    const std::uint32_t a = frame.colours[upper[c]];
    const std::uint32_t b = frame.colours[lower[c]];
    std::array<std::uint32_t, 3>& sums = sums_[static_cast<std::size_t>(c)];
    for (int level = 0; level < 3; ++level) {
      const int shift = 8 * level;
      sums[level] = ((a >> shift) & 0xFF) * w0 + ((b >> shift) & 0xFF) * w1;
    }
  }
  for (int x = x0; x < x1; ++x) {
    const Tap& column = columns_[static_cast<std::size_t>(x)];
    const auto& left = sums_[static_cast<std::size_t>(column.first)];
    const auto& right = sums_[static_cast<std::size_t>(column.second)];
    const auto c0_weight = static_cast<std::uint32_t>(kOne - column.weight);
    const auto c1_weight = static_cast<std::uint32_t>(column.weight);
    std::uint32_t word = 0;
    for (int level = 0; level < 3; ++level) {
      word |= ((left[level] * c0_weight + right[level] * c1_weight) >> 14) << (8 * level);
    }
    line_[static_cast<std::size_t>(x)] = word;
  }
}

}  // namespace taverin::host::sdl
