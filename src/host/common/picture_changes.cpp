// What changed since the picture was last shown: its bounding box of differing pixels.
#include "host/common/picture_changes.h"

#include <algorithm>
#include <cstring>

namespace taverin::host {
namespace {

// The bounding box of the pixels where two pictures of one size differ; empty if none.
PixelRect ChangedBox(const ShownPicture& now, const ShownPicture& before) {
  // The box starts inside out, so the first differing row sets every edge; c1 and r1 lie one past
  // the last difference. Differences in columns 8 to 15 of rows 14 and 15 give {8, 14, 8, 2}.
  int c0 = now.width, c1 = 0, r0 = now.height, r1 = 0;
  for (int y = 0; y < now.height; ++y) {
    const std::uint8_t* a = now.indices.data() + static_cast<std::ptrdiff_t>(y) * now.width;
    const std::uint8_t* b = before.indices.data() + static_cast<std::ptrdiff_t>(y) * now.width;
    // Equal rows must be skipped here: the two scans below have no bounds check and stop only
    // because the row holds a difference.
    if (std::memcmp(a, b, static_cast<std::size_t>(now.width)) == 0) continue;
    int first = 0;
    while (a[first] == b[first]) ++first;
    int last = now.width - 1;
    while (a[last] == b[last]) --last;
    c0 = std::min(c0, first);
    c1 = std::max(c1, last + 1);
    r0 = std::min(r0, y);
    r1 = y + 1;
  }
  if (r1 == 0) return {};
  return {c0, r0, c1 - c0, r1 - r0};
}

}  // namespace

// The frame returned refers to shown_ and colours_, so a later call changes what an earlier frame
// shows.
ShownFrame PictureChanges::Next(const Display& display, bool cursor_on) {
  const std::uint64_t generation = display.Generation();
  const bool same_display = shown_generation_ == generation && !shown_.indices.empty();
  if (!lost_ && same_display && cursor_on == shown_cursor_) {
    return {shown_, colours_, generation, cursor_on, {}};
  }
  Phase& phase = phases_[cursor_on ? 1 : 0];
  if (!phase.made || phase.generation != generation) {
    phase.picture = PictureOf(display, cursor_on);
    phase.generation = generation;
    phase.made = true;
  }
  const ShownPicture& now = phase.picture;
  // The palette changes only with the display.
  std::array<std::uint32_t, 256> colours = colours_;
  if (!same_display) colours = RgbWordsOf(display.Palette());
  PictureChange change{PictureChange::Kind::kEverything, {0, 0, now.width, now.height}};
  // The pictures need one width to be compared row by row, and new colours alter pixels whose
  // indices stay equal, so either difference leaves kEverything. lost_ starts true, which keeps
  // the empty first shown_ out of ChangedBox.
  if (!lost_ && now.width == shown_.width && colours == colours_) {
    change.region = ChangedBox(now, shown_);
    change.kind = change.region.width == 0 ? PictureChange::Kind::kNothing
                                           : PictureChange::Kind::kRegion;
  }
  lost_ = false;
  shown_generation_ = generation;
  shown_cursor_ = cursor_on;
  colours_ = colours;
  shown_ = now;
  return {shown_, colours_, generation, cursor_on, change};
}

}  // namespace taverin::host
