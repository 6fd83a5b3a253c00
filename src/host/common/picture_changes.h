// The one place that decides what of the picture a live host must show again: nothing,
// a rectangle of picture pixels, or all of it after the output lost what it showed.
#pragma once

#include <array>
#include <cstdint>

#include "host/common/presentation.h"
#include "host/common/shown_picture.h"
#include "host/display.h"

namespace taverin::host {

struct PictureChange {
  enum class Kind { kNothing, kRegion, kEverything };
  Kind kind = Kind::kNothing;
  PixelRect region;  // in picture pixels; the whole picture for kEverything
};

// What an output shows: the picture with its colours, the display's generation and
// the cursor's phase it was made at, and how it differs from what was shown before.
struct ShownFrame {
  const ShownPicture& picture;
  const std::array<std::uint32_t, 256>& colours;  // RgbWordsOf the display's palette
  std::uint64_t generation;
  bool cursor_on;
  PictureChange change;
};

class PictureChanges {
 public:
  // The output lost what it showed (new, exposed, resized): the next change is all of it.
  void Lose() { lost_ = true; }
  bool Lost() const { return lost_; }

  // The frame of `display` with the text cursor on or off, which counts as shown from
  // now on, and what of it differs from the frame shown last.
  ShownFrame Next(const Display& display, bool cursor_on);

 private:
  // The picture of each phase of the cursor, made once per generation of the display,
  // so that a blink only compares two pictures made before.
  struct Phase {
    bool made = false;
    std::uint64_t generation = 0;
    ShownPicture picture;
  };
  std::array<Phase, 2> phases_;
  bool lost_ = true;
  std::uint64_t shown_generation_ = 0;
  bool shown_cursor_ = false;
  ShownPicture shown_;
  std::array<std::uint32_t, 256> colours_{};
};

}  // namespace taverin::host
