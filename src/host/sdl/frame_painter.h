// Paints the shown picture into the window's pixels in one pass, only where it changed,
// with exactly the pixels of the renderer pipeline it replaces.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "host/common/shown_picture.h"
#include "host/display.h"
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

// The offsets of a block of eight output columns' picture columns from its first one's.
using BlockOffsets = std::array<std::int32_t, 8>;

// Whether the painter may use the machine's wide vectors where it has them, or only the
// instructions every machine of its kind has. Both paint the same pixels.
enum class Vectors { kWide, kPortable };

// Whether everything must be painted (the output was resized or lost) or only changes.
enum class Redraw { kChanges, kEverything };

class FramePainter {
 public:
  explicit FramePainter(Vectors vectors = Vectors::kWide);

  // Paints the display, with the text cursor when `cursor_on`: the picture in the 4:3
  // rectangle and, on a full redraw, the black bars around it. Returns the rectangle of
  // the output that changed; none when nothing did.
  std::optional<PixelRect> Paint(const Display& display, bool cursor_on,
                                 const OutputPixels& out, Redraw redraw);

 private:
  // Picture columns [c0, c1) and rows [r0, r1).
  struct Box {
    int c0;
    int c1;
    int r0;
    int r1;
  };

  // Where the output columns of each block of eight take their words from: the words'
  // index for the first, the others' offsets from it; whether all are below eight.
  struct Blocks {
    std::vector<int> bases;
    std::vector<BlockOffsets> offsets;
    bool fit = false;
  };
  static Blocks BlocksOf(const std::vector<int>& sources);
  // Per picture pixel along one axis, the first and the last output pixel whose taps
  // take from it (none when the first is past the last).
  struct Reaches {
    std::vector<int> first;
    std::vector<int> last;
  };
  static Reaches ReachesOf(const std::vector<Tap>& taps, int picture);
  // The output pixels [first, last) whose taps take from picture pixels [from, to).
  static std::pair<int, int> Reach(const Reaches& reaches, int from, int to);
  // Takes the picture size and output size of a full redraw: the taps.
  void Rebuild(const ShownPicture& shown, const Presentation& presentation);
  // Takes the picture and palette of a full redraw, keeping the words of the rows that did
  // not change; `painted_last` when it is the picture painted last.
  void TakePicture(const ShownPicture& shown, const std::array<std::uint32_t, 256>& colours,
                   bool painted_last);
  // The bounding box of the pixels of `shown` that differ from the picture painted last.
  Box ChangedBox(const ShownPicture& shown) const;
  // Notes, from picture row `from` down, the first row of each run of equal rows, after
  // rows `from` to `to` changed.
  void FindRepeatedRows(int from, int to);
  // Paints columns [x0, x1) and rows [y0, y1) of the 4:3 rectangle.
  void PaintRegion(const OutputPixels& out, int x0, int x1, int y0, int y1);
  // One output row from one picture row, or from two in the measure of `row`.
  void PaintPureRow(std::uint32_t* target, int row, int x0, int x1);
  void PaintBlendedRow(std::uint32_t* target, const Tap& row, int x0, int x1);
  // Either, from the row's pairs of words, in the wide vectors.
  void PaintPairedRow(std::uint32_t* target, const Tap& row, int x0, int x1);
  // Output columns [x0, x1) of the row in the measure of `row`: in pairs, or as pure or
  // blended.
  enum class Making { kInPairs, kByKind };
  void MakeRow(std::uint32_t* line, const Tap& row, int x0, int x1, Making making);
  // How a made line goes to the window's row.
  enum class Copy { kPlain, kWide, kAround };
  static void CopyLine(std::uint32_t* target, const std::uint32_t* line, int count, Copy copy);
  // Output columns [x0, x1) of one row, each the word of its first picture column: the
  // whole row but the mixed columns, which the caller paints after.
  void PaintWholeColumns(std::uint32_t* target, const std::uint32_t* words, int x0,
                         int x1) const;
  // Picture row `row` as 0x00RRGGBB words.
  const std::uint32_t* WordsOf(int row);
  // The mixed columns among output columns [x0, x1).
  std::pair<const int*, const int*> MixedColumns(int x0, int x1) const;

  // The shown picture without and with the text cursor, and the display's generation it
  // was made at.
  struct ShownFrame {
    bool made = false;
    std::uint64_t generation = 0;
    ShownPicture picture;
  };
  ShownFrame shown_[2];
  // What was painted last, and where the two cursor phases of that display differ.
  bool painted_ = false;
  std::uint64_t painted_generation_ = 0;
  bool painted_cursor_ = false;
  std::optional<Box> phase_box_;
  std::uint64_t phase_box_generation_ = 0;
  int picture_width_ = 0;
  int out_width_ = 0;
  int out_height_ = 0;
  Presentation presentation_;
  std::array<std::uint32_t, 256> colours_{};
  std::vector<std::uint8_t> indices_;  // the picture painted last
  std::vector<std::uint32_t> rgb_;     // the same as 0x00RRGGBB words, where converted
  std::vector<bool> converted_;        // per picture row
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  Reaches column_reaches_;
  Reaches row_reaches_;
  std::vector<bool> same_as_above_;   // per picture row
  std::vector<int> repeats_;           // per picture row, the first row of its run of equal rows
  std::vector<std::uint64_t> blend_;  // one output row's picture row blend, per column
  std::vector<std::uint32_t> blended_words_;  // the same with 7 bits dropped, as words
  std::vector<int> sources_;  // per output column, its first picture column
  Blocks blocks_;                      // of the words of a picture row
  std::vector<std::int32_t> mix_weights_;  // per picture column, the weights of its mix with
                                           // the next one as two 16-bit halves
  Blocks pair_blocks_;                 // of a row's pairs of words
  std::vector<std::uint32_t> pairs_;   // the pairs of words of the row being made
  Vectors vectors_ = Vectors::kWide;
  std::vector<int> mixed_;            // the output columns that take from two picture columns
  std::vector<std::uint32_t> line_;   // the output row being made
};

}  // namespace taverin::host::sdl
