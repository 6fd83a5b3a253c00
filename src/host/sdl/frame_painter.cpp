// The frame painter: the renderer pipeline's arithmetic (nearest enlargement by an
// integer, then SDL's linear shrink into the 4:3 rectangle) done straight from the
// picture, row by row and in the machine's wide vectors where it has them, for the
// rectangle that changed.
#include "host/sdl/frame_painter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "host/common/shown_picture.h"

namespace taverin::host::sdl {
namespace {

// The linear stretch keeps 7 bits of every weight.
constexpr int kOne = 128;
// Output columns go in blocks of this many, each from this many picture columns at most.
constexpr int kBlock = 8;

// A 0x00RRGGBB word with each level in a 16-bit lane: blue, green, red from the bottom,
// so that a level times a weight of at most 128 stays in its lane.
constexpr std::uint64_t Lanes(std::uint32_t word) {
  return (word & 0xFFu) | (std::uint64_t{word & 0xFF00u} << 8) |
         (std::uint64_t{word & 0xFF0000u} << 16);
}

// One 16-bit lane of a word's levels spread out, which may alias the 64-bit whole.
using Lane [[gnu::may_alias]] = std::uint16_t;
static_assert(std::endian::native == std::endian::little, "the lanes follow a word's bytes");

// Lanes of at most 8 bits back into a word.
constexpr std::uint32_t Word(std::uint64_t lanes) {
  return static_cast<std::uint32_t>((lanes & 0xFF) | ((lanes >> 8) & 0xFF00) |
                                    ((lanes >> 16) & 0xFF0000));
}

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

// The black bars around the 4:3 rectangle.
void PaintBars(const OutputPixels& out, const PixelRect& rect) {
  for (int y = 0; y < out.height; ++y) {
    std::uint32_t* row = out.pixels + static_cast<std::ptrdiff_t>(y) * out.pitch;
    if (y < rect.y || y >= rect.y + rect.height) {
      std::fill_n(row, out.width, 0u);
      continue;
    }
    std::fill_n(row, rect.x, 0u);
    std::fill_n(row + rect.x + rect.width, out.width - rect.x - rect.width, 0u);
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

FramePainter::Reaches FramePainter::ReachesOf(const std::vector<Tap>& taps, int picture) {
  Reaches reaches{std::vector<int>(static_cast<std::size_t>(picture), static_cast<int>(taps.size())),
                  std::vector<int>(static_cast<std::size_t>(picture), -1)};
  const auto touch = [&](int p, int i) {
    int& first = reaches.first[static_cast<std::size_t>(p)];
    int& last = reaches.last[static_cast<std::size_t>(p)];
    first = std::min(first, i);
    last = std::max(last, i);
  };
  for (int i = 0; i < static_cast<int>(taps.size()); ++i) {
    const Tap& tap = taps[static_cast<std::size_t>(i)];
    touch(tap.first, i);
    if (tap.weight != 0) touch(tap.second, i);
  }
  return reaches;
}

std::pair<int, int> FramePainter::Reach(const Reaches& reaches, int from, int to) {
  int first = std::numeric_limits<int>::max();
  int last = -1;
  for (int p = from; p < to; ++p) {
    first = std::min(first, reaches.first[static_cast<std::size_t>(p)]);
    last = std::max(last, reaches.last[static_cast<std::size_t>(p)]);
  }
  return {first, last + 1};
}

FramePainter::Blocks FramePainter::BlocksOf(const std::vector<int>& sources) {
  // Each block of output columns takes from the words from its first column's on: the
  // offsets of its columns' words from that one, when they are all below a block.
  const int width = static_cast<int>(sources.size());
  const int count = (width + kBlock - 1) / kBlock;
  Blocks blocks;
  blocks.bases.resize(static_cast<std::size_t>(count));
  blocks.offsets.resize(static_cast<std::size_t>(count));
  blocks.fit = true;
  for (int k = 0; k < count; ++k) {
    const int base = sources[static_cast<std::size_t>(k * kBlock)];
    blocks.bases[static_cast<std::size_t>(k)] = base;
    for (int j = 0; j < kBlock; ++j) {
      const int x = std::min(k * kBlock + j, width - 1);
      const int offset = sources[static_cast<std::size_t>(x)] - base;
      blocks.fit = blocks.fit && offset < kBlock;
      blocks.offsets[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)] = offset;
    }
  }
  return blocks;
}

void FramePainter::Rebuild(const ShownPicture& shown, const Presentation& presentation) {
  // A redraw at the same sizes, as after the window was exposed, keeps its taps.
  if (shown.width == picture_width_ && presentation == presentation_ && !columns_.empty()) return;
  const PixelRect& rect = presentation.picture;
  picture_width_ = shown.width;
  presentation_ = presentation;
  columns_ = AxisTaps(shown.width, presentation.target_width, rect.width);
  rows_ = AxisTaps(shown.height, presentation.target_height, rect.height);
  column_reaches_ = ReachesOf(columns_, shown.width);
  row_reaches_ = ReachesOf(rows_, shown.height);
  blend_.resize(static_cast<std::size_t>(shown.width));
  // The words of a row have a block to spare at their end for the permuted blocks.
  blended_words_.resize(static_cast<std::size_t>(shown.width) + kBlock);
  // Each output column's first picture column, and the columns that take from two.
  sources_.resize(columns_.size());
  mixed_.clear();
  for (int x = 0; x < rect.width; ++x) {
    const Tap& tap = columns_[static_cast<std::size_t>(x)];
    sources_[static_cast<std::size_t>(x)] = tap.first;
    if (tap.weight != 0) mixed_.push_back(x);
  }
  blocks_ = BlocksOf(sources_);
  // The same from a row's pairs of words, each picture column's own and its mix with the
  // next column in the measure of the one output column that mixes the two, if any.
  std::vector<int> pair_sources(columns_.size());
  mix_weights_.assign(static_cast<std::size_t>(shown.width) + kBlock, kOne);
  bool pairs_fit = true;
  for (int x = 0; x < rect.width; ++x) {
    const Tap& tap = columns_[static_cast<std::size_t>(x)];
    pair_sources[static_cast<std::size_t>(x)] = 2 * tap.first + (tap.weight != 0 ? 1 : 0);
    if (tap.weight == 0) continue;
    std::int32_t& weight = mix_weights_[static_cast<std::size_t>(tap.first)];
    pairs_fit = pairs_fit && tap.second == tap.first + 1 && weight == kOne;
    weight = tap.weight << 16 | (kOne - tap.weight);
  }
  pair_blocks_ = BlocksOf(pair_sources);
  pair_blocks_.fit = pair_blocks_.fit && pairs_fit;
  pairs_.resize(2 * (static_cast<std::size_t>(shown.width) + kBlock));
  const int blocks = static_cast<int>(blocks_.bases.size());
  line_.resize(static_cast<std::size_t>(blocks) * kBlock);
}

FramePainter::FramePainter(Vectors vectors) : vectors_(vectors) {
#if defined(__x86_64__)
  if (!__builtin_cpu_supports("avx2")) vectors_ = Vectors::kPortable;
#else
  vectors_ = Vectors::kPortable;
#endif
}

FramePainter::Box FramePainter::ChangedBox(const ShownPicture& shown) const {
  Box box{shown.width, 0, shown.height, 0};
  for (int y = 0; y < shown.height; ++y) {
    const std::uint8_t* now = shown.indices.data() + y * shown.width;
    const std::uint8_t* before = indices_.data() + y * shown.width;
    if (std::memcmp(now, before, static_cast<std::size_t>(shown.width)) == 0) continue;
    int first = 0;
    while (now[first] == before[first]) ++first;
    int last = shown.width - 1;
    while (now[last] == before[last]) --last;
    box.c0 = std::min(box.c0, first);
    box.c1 = std::max(box.c1, last + 1);
    box.r0 = std::min(box.r0, y);
    box.r1 = y + 1;
  }
  return box;
}

std::optional<PixelRect> FramePainter::Paint(const Display& display, bool cursor_on,
                                             const OutputPixels& out, Redraw redraw) {
  // The picture of each phase of the cursor is made once per change of the display: a
  // blink only compares two pictures made before.
  const std::uint64_t generation = display.Generation();
  ShownFrame& frame = shown_[cursor_on ? 1 : 0];
  if (!frame.made || frame.generation != generation) {
    frame.picture = PictureOf(display, cursor_on);
    frame.generation = generation;
    frame.made = true;
  }
  const ShownPicture& shown = frame.picture;
  const auto presentation = PresentationFor(out.width, out.height, shown.width, shown.height);
  if (!presentation) return std::nullopt;
  // The palette changes only with the display.
  const bool same_display = painted_ && generation == painted_generation_;
  std::array<std::uint32_t, 256> fresh_colours;
  if (!same_display) fresh_colours = RgbWordsOf(display.Palette());
  const std::array<std::uint32_t, 256>& colours = same_display ? colours_ : fresh_colours;
  const PixelRect& rect = presentation->picture;

  const bool everything = redraw == Redraw::kEverything || shown.width != picture_width_ ||
                          out.width != out_width_ || out.height != out_height_ ||
                          (!same_display && colours != colours_) ||
                          indices_.size() != shown.indices.size();
  Box box{0, shown.width, 0, shown.height};  // the picture's changed columns and rows
  if (everything) {
    out_width_ = out.width;
    out_height_ = out.height;
    Rebuild(shown, *presentation);
    TakePicture(shown, colours, same_display && cursor_on == painted_cursor_);
  } else if (same_display && cursor_on == painted_cursor_) {
    return std::nullopt;
  } else if (same_display) {
    // A blink: the two phases of one display differ where they always do.
    if (!phase_box_ || phase_box_generation_ != generation) {
      phase_box_ = ChangedBox(shown);
      phase_box_generation_ = generation;
    }
    box = *phase_box_;
  } else {
    box = ChangedBox(shown);
  }
  painted_ = true;
  painted_generation_ = generation;
  painted_cursor_ = cursor_on;
  if (box.r0 >= box.r1) return std::nullopt;
  const auto [c0, c1, r0, r1] = box;
  if (!everything) {
    for (int y = r0; y < r1; ++y) {
      const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * shown.width + c0;
      std::memcpy(indices_.data() + at, shown.indices.data() + at,
                  static_cast<std::size_t>(c1 - c0));
      // The words of a row met before change only where its colours did.
      if (!converted_[static_cast<std::size_t>(y)]) continue;
      for (std::ptrdiff_t i = at; i < at + (c1 - c0); ++i) {
        rgb_[static_cast<std::size_t>(i)] = colours_[indices_[static_cast<std::size_t>(i)]];
      }
    }
    FindRepeatedRows(r0, r1);
  }
  // The output pixels that take from the changed picture pixels.
  const auto [x0, x1] = Reach(column_reaches_, c0, c1);
  const auto [y0, y1] = Reach(row_reaches_, r0, r1);
  if (everything) PaintBars(out, rect);
  if (x0 < x1 && y0 < y1) PaintRegion(out, x0, x1, y0, y1);
  if (everything) return PixelRect{0, 0, out.width, out.height};
  if (x0 >= x1 || y0 >= y1) return std::nullopt;
  return PixelRect{rect.x + x0, rect.y + y0, x1 - x0, y1 - y0};
}

void FramePainter::TakePicture(const ShownPicture& shown,
                               const std::array<std::uint32_t, 256>& colours,
                               bool painted_last) {
  const int height = static_cast<int>(shown.indices.size()) / shown.width;
  if (converted_.size() != static_cast<std::size_t>(height) ||
      indices_.size() != shown.indices.size() || colours != colours_) {
    colours_ = colours;
    indices_ = shown.indices;
    // The words have a block to spare past the last row for the permuted blocks.
    rgb_.resize(indices_.size() + kBlock);
    converted_.assign(static_cast<std::size_t>(height), false);
  } else if (painted_last) {
    // The picture painted last again, as after the window was resized: its rows and their
    // words are all known.
    return;
  } else {
    // Only the rows that changed need their words again.
    for (int y = 0; y < height; ++y) {
      const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * shown.width;
      if (std::memcmp(indices_.data() + at, shown.indices.data() + at,
                      static_cast<std::size_t>(shown.width)) == 0) {
        continue;
      }
      std::memcpy(indices_.data() + at, shown.indices.data() + at,
                  static_cast<std::size_t>(shown.width));
      converted_[static_cast<std::size_t>(y)] = false;
    }
  }
  FindRepeatedRows(0, height);
}

void FramePainter::FindRepeatedRows(int from, int to) {
  const int width = picture_width_;
  const int height = static_cast<int>(indices_.size()) / width;
  same_as_above_.resize(static_cast<std::size_t>(height));
  repeats_.resize(static_cast<std::size_t>(height));
  // Only rows from..to can have become equal to the row above them, or no longer be.
  for (int y = std::max(from, 0); y <= std::min(to, height - 1); ++y) {
    const std::uint8_t* row = indices_.data() + static_cast<std::ptrdiff_t>(y) * width;
    same_as_above_[static_cast<std::size_t>(y)] =
        y > 0 && std::memcmp(row, row - width, static_cast<std::size_t>(width)) == 0;
  }
  for (int y = std::max(from, 0); y < height; ++y) {
    repeats_[static_cast<std::size_t>(y)] =
        same_as_above_[static_cast<std::size_t>(y)] ? repeats_[static_cast<std::size_t>(y - 1)] : y;
  }
}

std::pair<const int*, const int*> FramePainter::MixedColumns(int x0, int x1) const {
  const auto first = std::lower_bound(mixed_.begin(), mixed_.end(), x0);
  const auto last = std::lower_bound(first, mixed_.end(), x1);
  return {mixed_.data() + (first - mixed_.begin()), mixed_.data() + (last - mixed_.begin())};
}

const std::uint32_t* FramePainter::WordsOf(int row) {
  std::uint32_t* words = rgb_.data() + static_cast<std::ptrdiff_t>(row) * picture_width_;
  if (converted_[static_cast<std::size_t>(row)]) return words;
  converted_[static_cast<std::size_t>(row)] = true;
  const std::uint8_t* indices = indices_.data() + static_cast<std::ptrdiff_t>(row) * picture_width_;
  for (int x = 0; x < picture_width_; ++x) words[x] = colours_[indices[x]];
  return words;
}

namespace {
#if defined(__x86_64__)
// Blocks [k0, k1) of output columns, each eight words of the picture row from its base
// picture column permuted in one vector.
[[gnu::target("avx2")]] void PermuteBlocks(std::uint32_t* target, const std::uint32_t* words,
                                           const int* bases, const BlockOffsets* offsets,
                                           int k0, int k1) {
  for (int k = k0; k < k1; ++k) {
    const __m256i from = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + bases[k]));
    const __m256i order = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets + k));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + k * kBlock),
                        _mm256_permutevar8x32_epi32(from, order));
  }
}

// The sums of four picture columns from `at` on: each level of the upper row times w0
// plus the lower row's times w1, in 16-bit lanes.
[[gnu::target("avx2")]] inline __m256i SumsAt(const std::uint32_t* upper, const std::uint32_t* lower,
                                              __m256i w0, __m256i w1, int at) {
  const __m256i up = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + at)));
  const __m256i down =
      _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + at)));
  return _mm256_add_epi16(_mm256_mullo_epi16(up, w0), _mm256_mullo_epi16(down, w1));
}

// Picture columns [c0, c1), rounded up to fours, as pairs of words: the column's sums
// with 7 bits dropped, and its sums and the next column's weighed again by the pair of
// 16-bit weights `weights` has for it, 14 bits dropped. Four columns are eight words.
[[gnu::target("avx2")]] void MixPairs(std::uint32_t* pairs, const std::uint32_t* upper,
                                      const std::uint32_t* lower, int w0, int w1,
                                      const std::int32_t* weights, int c0, int c1) {
  const __m256i up_weight = _mm256_set1_epi16(static_cast<std::int16_t>(w0));
  const __m256i down_weight = _mm256_set1_epi16(static_cast<std::int16_t>(w1));
  // The weights of the first and third column in their lanes, and of the second and fourth.
  const __m256i first_third = _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2);
  const __m256i second_fourth = _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3);
  for (int c = c0; c < c1; c += 4) {
    const __m256i left = SumsAt(upper, lower, up_weight, down_weight, c);
    const __m256i right = SumsAt(upper, lower, up_weight, down_weight, c + 1);
    const __m256i four = _mm256_castsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + c)));
    // Each 128-bit half holds two columns: the unpacking interleaves the levels of the
    // first (and third) column with the next's, then of the second (and fourth).
    const __m256i firsts = _mm256_srli_epi32(
        _mm256_madd_epi16(_mm256_unpacklo_epi16(left, right),
                          _mm256_permutevar8x32_epi32(four, first_third)), 14);
    const __m256i seconds = _mm256_srli_epi32(
        _mm256_madd_epi16(_mm256_unpackhi_epi16(left, right),
                          _mm256_permutevar8x32_epi32(four, second_fourth)), 14);
    const __m256i mixes = _mm256_packs_epi32(firsts, seconds);
    const __m256i owns = _mm256_srli_epi16(left, 7);
    const __m256i words = _mm256_packus_epi16(_mm256_unpacklo_epi64(owns, mixes),
                                              _mm256_unpackhi_epi64(owns, mixes));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pairs + 2 * c), words);
  }
}

// `count` words from a line in the nearest cache to a row of the window, 32 bytes at a
// time, four of them in a round: nearly as fast as a memset, where the C library's copy
// of rows of a few kilobytes takes half as long again.
[[gnu::target("avx2")]] void CopyWide(std::uint32_t* target, const std::uint32_t* line,
                                      int count) {
  constexpr int kWords = 8;
  int x = 0;
  for (; x + 4 * kWords <= count; x += 4 * kWords) {
    __m256i words[4];
    for (int i = 0; i < 4; ++i) {
      words[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + x + i * kWords));
    }
    for (int i = 0; i < 4; ++i) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + x + i * kWords), words[i]);
    }
  }
  for (; x + kWords <= count; x += kWords) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + x),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + x)));
  }
  std::memcpy(target + x, line + x, static_cast<std::size_t>(count - x) * 4);
}

// The same around the caches, for frames far bigger than them, whose first rows would be
// gone from the caches by the last: the writes need not read the lines they fill. The
// caller fences the writes when the frame is done.
[[gnu::target("avx2")]] void CopyAround(std::uint32_t* target, const std::uint32_t* line,
                                        int count) {
  constexpr int kWords = 8;
  int x = 0;
  for (; x < count && reinterpret_cast<std::uintptr_t>(target + x) % 32 != 0; ++x) {
    target[x] = line[x];
  }
  for (; x + kWords <= count; x += kWords) {
    _mm256_stream_si256(reinterpret_cast<__m256i*>(target + x),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + x)));
  }
  for (; x < count; ++x) target[x] = line[x];
}

// The levels of two words or of two columns' sums side by side in 16-bit lanes, weighed
// in pairs into 32-bit lanes, `shift` bits dropped and back into a word.
std::uint32_t Mixed(__m128i left, __m128i right, int weight, int shift) {
  const __m128i weights = _mm_set1_epi32(weight << 16 | (kOne - weight));
  const __m128i sums = _mm_madd_epi16(_mm_unpacklo_epi16(left, right), weights);
  const __m128i levels = _mm_srl_epi32(sums, _mm_cvtsi32_si128(shift));
  const __m128i words = _mm_packs_epi32(levels, levels);
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}
#endif
}  // namespace

void FramePainter::PaintWholeColumns(std::uint32_t* target, const std::uint32_t* words, int x0,
                                     int x1) const {
#if defined(__x86_64__)
  // Whole blocks, which may paint columns on either side of [x0, x1) in the line; the
  // words reach a block past the picture's row, which the words' spare end holds.
  if (vectors_ == Vectors::kWide && blocks_.fit) {
    PermuteBlocks(target, words, blocks_.bases.data(), blocks_.offsets.data(), x0 / kBlock,
                  (x1 + kBlock - 1) / kBlock);
    return;
  }
#endif
  const int* sources = sources_.data();
  for (int x = x0; x < x1; ++x) target[x] = words[sources[x]];
}

#if defined(__x86_64__)
void FramePainter::PaintPairedRow(std::uint32_t* target, const Tap& row, int x0, int x1) {
  // A pure row is a blend of the row with itself, weighed whole.
  const int p0 = columns_[static_cast<std::size_t>(x0)].first;
  const int p1 = columns_[static_cast<std::size_t>(x1 - 1)].first + 1;
  const std::uint32_t* upper = WordsOf(row.first);
  const std::uint32_t* lower = row.weight != 0 ? WordsOf(row.second) : upper;
  MixPairs(pairs_.data(), upper, lower, kOne - row.weight, row.weight, mix_weights_.data(), p0,
           p1);
  PermuteBlocks(target, pairs_.data(), pair_blocks_.bases.data(), pair_blocks_.offsets.data(),
                x0 / kBlock, (x1 + kBlock - 1) / kBlock);
}
#endif

void FramePainter::PaintPureRow(std::uint32_t* target, int row, int x0, int x1) {
  // One picture row weighed whole: SDL's sums are 128 times the levels, so each output
  // pixel is the column blend of two levels with 7 bits dropped, and a column of one
  // picture column is that column's colour.
  const std::uint32_t* source = WordsOf(row);
  PaintWholeColumns(target, source, x0, x1);
  const auto [first, last] = MixedColumns(x0, x1);
#if defined(__x86_64__)
  if (vectors_ == Vectors::kWide) {
    const __m128i zero = _mm_setzero_si128();
    for (const int* x = first; x != last; ++x) {
      const Tap& column = columns_[static_cast<std::size_t>(*x)];
      const auto level = [&](int c) {
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(source[c])), zero);
      };
      target[*x] = Mixed(level(column.first), level(column.second), column.weight, 7);
    }
    return;
  }
#endif
  for (const int* x = first; x != last; ++x) {
    const Tap& column = columns_[static_cast<std::size_t>(*x)];
    target[*x] = Word((Lanes(source[column.first]) * static_cast<std::uint64_t>(kOne - column.weight) +
                       Lanes(source[column.second]) * static_cast<std::uint64_t>(column.weight)) >>
                      7);
  }
}

void FramePainter::PaintBlendedRow(std::uint32_t* target, const Tap& row, int x0, int x1) {
  const int p0 = columns_[static_cast<std::size_t>(x0)].first;
  const int p1 = std::max(columns_[static_cast<std::size_t>(x1 - 1)].first,
                          columns_[static_cast<std::size_t>(x1 - 1)].second) + 1;
  // The vertical step first, as SDL does it: each level of the upper row times
  // 128 - weight plus the lower row's times the weight, kept whole.
  // The sums are 16-bit lanes of blue, green, red and the empty top byte, in that order
  // in memory as in a word: byte by byte they are a loop the compiler does in vectors.
  // A column of one picture column weighs its sum by 128 and drops 14 bits: the sum with
  // 7 bits dropped, a word of the row's own.
  const auto* upper = reinterpret_cast<const std::uint8_t*>(WordsOf(row.first) + p0);
  const auto* lower = reinterpret_cast<const std::uint8_t*>(WordsOf(row.second) + p0);
  auto* sums = reinterpret_cast<Lane*>(blend_.data() + p0);
  auto* levels = reinterpret_cast<std::uint8_t*>(blended_words_.data() + p0);
  const auto w0 = static_cast<std::uint16_t>(kOne - row.weight);
  const auto w1 = static_cast<std::uint16_t>(row.weight);
  const auto [first, last] = MixedColumns(x0, x1);
  if (first != last) {
    for (int b = 0; b < 4 * (p1 - p0); ++b) {
      sums[b] = static_cast<std::uint16_t>(upper[b] * w0 + lower[b] * w1);
    }
  }
  for (int b = 0; b < 4 * (p1 - p0); ++b) {
    levels[b] = static_cast<std::uint8_t>((upper[b] * w0 + lower[b] * w1) >> 7);
  }
  PaintWholeColumns(target, blended_words_.data(), x0, x1);
  // Then across where a column takes from two: the two columns' sums weighed again, and
  // 14 bits of weights dropped. The sums need 22 bits, so blue and red go in 32-bit
  // lanes and green alone.
#if defined(__x86_64__)
  if (vectors_ == Vectors::kWide) {
    for (const int* x = first; x != last; ++x) {
      const Tap& column = columns_[static_cast<std::size_t>(*x)];
      const auto sums = [&](int c) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(blend_.data() + c));
      };
      target[*x] = Mixed(sums(column.first), sums(column.second), column.weight, 14);
    }
    return;
  }
#endif
  for (const int* x = first; x != last; ++x) {
    const Tap& column = columns_[static_cast<std::size_t>(*x)];
    const std::uint64_t left = blend_[static_cast<std::size_t>(column.first)];
    const std::uint64_t right = blend_[static_cast<std::size_t>(column.second)];
    constexpr std::uint64_t kBlueRed = 0x0000FFFF0000FFFFull;
    const auto c0 = static_cast<std::uint64_t>(kOne - column.weight);
    const auto c1 = static_cast<std::uint64_t>(column.weight);
    const std::uint64_t blue_red = ((left & kBlueRed) * c0 + (right & kBlueRed) * c1) >> 14;
    const std::uint64_t green = (((left >> 16) & 0xFFFF) * c0 + ((right >> 16) & 0xFFFF) * c1) >> 14;
    target[*x] = static_cast<std::uint32_t>((blue_red & 0xFF) | (green << 8) |
                                            (((blue_red >> 32) & 0xFF) << 16));
  }
}

void FramePainter::MakeRow(std::uint32_t* line, const Tap& row, int x0, int x1,
                           [[maybe_unused]] Making making) {
#if defined(__x86_64__)
  if (making == Making::kInPairs) {
    PaintPairedRow(line, row, x0, x1);
    return;
  }
#endif
  if (row.weight == 0) {
    PaintPureRow(line, row.first, x0, x1);
  } else {
    PaintBlendedRow(line, row, x0, x1);
  }
}

void FramePainter::PaintRegion(const OutputPixels& out, int x0, int x1, int y0, int y1) {
  const PixelRect& rect = presentation_.picture;
  const auto row_at = [&](int y) {
    return out.pixels + static_cast<std::ptrdiff_t>(rect.y + y) * out.pitch + rect.x;
  };
  // Each row is made in a line of its own, which stays in the nearest cache while the
  // window's rows, far bigger than it, take it in wide copies; those of a region of more
  // than 16 MiB, more than the last cache of most machines holds, go around the caches.
  // Where columns mix, the rows are made as pairs of words per picture column, which
  // the wide vectors permute into place whole.
  Copy copy = Copy::kPlain;
  Making making = Making::kByKind;
#if defined(__x86_64__)
  if (vectors_ == Vectors::kWide) {
    copy = std::int64_t{x1 - x0} * (y1 - y0) * 4 > std::int64_t{16} << 20 ? Copy::kAround
                                                                           : Copy::kWide;
    const auto [first, last] = MixedColumns(x0, x1);
    if (pair_blocks_.fit && first != last) making = Making::kInPairs;
  }
#endif
  Tap last;
  for (int y = y0; y < y1; ++y) {
    // Picture rows equal to the rows above them count as those rows, so that every run
    // of output rows from the same picture content is made once.
    const Tap& taps = rows_[static_cast<std::size_t>(y)];
    Tap row{repeats_[static_cast<std::size_t>(taps.first)],
            repeats_[static_cast<std::size_t>(taps.second)], taps.weight};
    if (row.first == row.second) row.weight = 0;
    if (row.weight == 0) row.second = row.first;
    if (y == y0 || row != last) MakeRow(line_.data(), row, x0, x1, making);
    last = row;
    CopyLine(row_at(y) + x0, line_.data() + x0, x1 - x0, copy);
  }
#if defined(__x86_64__)
  if (copy == Copy::kAround) _mm_sfence();
#endif
}

void FramePainter::CopyLine(std::uint32_t* target, const std::uint32_t* line, int count,
                            [[maybe_unused]] Copy copy) {
#if defined(__x86_64__)
  if (copy == Copy::kAround) {
    CopyAround(target, line, count);
    return;
  }
  if (copy == Copy::kWide) {
    CopyWide(target, line, count);
    return;
  }
#endif
  std::memcpy(target, line, static_cast<std::size_t>(count) * 4);
}

}  // namespace taverin::host::sdl
