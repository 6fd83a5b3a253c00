// The picture a host shows, as every host draws it: colour indices with the blinking
// text cursor, and the palette's levels as 8-bit RGB.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "host/display.h"
#include "host/moment.h"

namespace taverin::host {

// The rows of its cell the text cursor covers, from the top of the cell, and its colour.
inline constexpr int kCursorFirstRow = 6;
inline constexpr int kCursorColour = 7;

// Half a period of the text cursor's blink: it shows about twice a second.
inline constexpr Moment kBlinkHalfPeriod = 250 * kMomentsPerMillisecond;

// Whether the blinking cursor is shown `elapsed` after the host began to blink it: it
// starts shown, then alternates every half period.
constexpr bool CursorOnAfter(Moment elapsed) {
  return (elapsed / kBlinkHalfPeriod) % 2 == 0;
}

// The next change of the blink strictly after `elapsed`, counted from the same start.
constexpr Moment NextBlinkAfter(Moment elapsed) {
  return (elapsed / kBlinkHalfPeriod + 1) * kBlinkHalfPeriod;
}

// The text-mode picture of the display without the cursor: TextColumns() * 8 by 200
// colour indices, each 8 by 8 cell its glyph in kTextModeForeground on 0.
std::vector<std::uint8_t> TextPictureOf(const Display& display);

// The picture of the display in colour indices as a host shows it: the graphics
// picture, or the text-mode picture with the cursor when `cursor_on`.
struct ShownPicture {
  int width = kWidth;
  int height = kHeight;
  std::vector<std::uint8_t> indices;
};
ShownPicture PictureOf(const Display& display, bool cursor_on);

// A level on the 0-63 scale of the colour registers as an 8-bit level: round(L * 255 / 63).
constexpr std::uint8_t EightBitLevel(std::uint8_t level) {
  return static_cast<std::uint8_t>((level * 255 + 31) / 63);
}

// The colours of a palette as 0xRRGGBB words in 8-bit levels, one for every colour
// index; the indices past the palette's end are black.
std::array<std::uint32_t, 256> RgbWordsOf(std::span<const Rgb> palette);

}  // namespace taverin::host
