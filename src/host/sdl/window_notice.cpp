// The window's notice: laid out beside or over the edge of the picture, drawn in the
// display's font.
#include "host/sdl/window_notice.h"

#include <algorithm>

namespace taverin::host::sdl {
namespace {

constexpr int kGlyph = 8;  // pixels of the font's glyphs, each way
constexpr std::uint32_t kWhite = 0x00ffffff;

// `text` in lines of at most `columns` characters, each broken after the last '/' or
// space of its second half where it has one (a path breaks between its folders).
std::vector<std::string> Wrap(std::string_view text, int columns) {
  const auto width = static_cast<std::size_t>(std::max(columns, 1));
  std::vector<std::string> lines;
  while (text.size() > width) {
    std::size_t end = width;
    for (std::size_t at = width; at > width / 2; --at) {
      if (text[at - 1] == '/' || text[at - 1] == ' ') {
        end = at;
        break;
      }
    }
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  lines.emplace_back(text);
  return lines;
}

std::size_t Longest(const std::vector<std::string>& lines) {
  std::size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  return longest;
}

// The notice in a band of `width` pixels at (x, bottom - its height) with glyphs of
// `scale`, if its lines fit within `height` pixels.
bool Fit(std::string_view text, int x, int width, int bottom, int height, int scale,
         NoticeLayout& layout) {
  const int pad = 2 * scale;
  const int cell = kGlyph * scale;
  const int columns = (width - 2 * pad) / cell;
  if (columns < 1) return false;
  std::vector<std::string> lines = Wrap(text, columns);
  const int text_height = static_cast<int>(lines.size()) * cell;
  if (text_height + 2 * pad > height) return false;
  const int text_width = static_cast<int>(Longest(lines)) * cell;
  layout.scale = scale;
  layout.area = {x, bottom - (text_height + 2 * pad), width, text_height + 2 * pad};
  layout.text = {x + (width - text_width) / 2, layout.area.y + pad, text_width, text_height};
  layout.lines = std::move(lines);
  return true;
}

}  // namespace

NoticeLayout LayOutNotice(int output_width, int output_height, const PixelRect& picture,
                          std::string_view text) {
  // Glyphs of up to a forty-fifth of the output's height: 16 pixels at 720.
  const int largest = std::max(1, output_height / (45 * kGlyph));
  NoticeLayout layout;
  const int below = output_height - (picture.y + picture.height);
  for (int scale = largest; scale >= 1; --scale) {
    if (Fit(text, 0, output_width, output_height, below, scale, layout)) return layout;
  }
  // A bar left of the picture, if it is wide enough for words rather than letters.
  constexpr int kNarrowest = 12;  // characters
  for (int scale = largest; scale >= 1; --scale) {
    if (picture.x >= kNarrowest * kGlyph * scale &&
        Fit(text, 0, picture.x, output_height, output_height, scale, layout)) {
      return layout;
    }
  }
  // Over the picture's bottom edge, across the output, as high as its lines need.
  if (!Fit(text, 0, output_width, output_height, output_height, largest, layout)) {
    Fit(text, 0, output_width, output_height, output_height, 1, layout);
  }
  return layout;
}

std::vector<std::uint32_t> NoticePixels(const NoticeLayout& layout, const Font& font) {
  const PixelRect& area = layout.area;
  if (area.width <= 0 || area.height <= 0) return {};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(area.width) *
                                    static_cast<std::size_t>(area.height));
  const int s = layout.scale;
  for (std::size_t line = 0; line < layout.lines.size(); ++line) {
    const std::string& characters = layout.lines[line];
    for (std::size_t column = 0; column < characters.size(); ++column) {
      const auto code = static_cast<unsigned char>(characters[column]);
      if (code < 32 || code > 126) continue;
      const GlyphRows& glyph = font[code];
      for (int row = 0; row < kGlyph; ++row) {
        for (int bit = 0; bit < kGlyph; ++bit) {
          if ((glyph[static_cast<std::size_t>(row)] & (0x80 >> bit)) == 0) continue;
          const int x0 = layout.text.x - area.x + (static_cast<int>(column) * kGlyph + bit) * s;
          const int y0 = layout.text.y - area.y + (static_cast<int>(line) * kGlyph + row) * s;
          for (int y = std::max(y0, 0); y < std::min(y0 + s, area.height); ++y) {
            for (int x = std::max(x0, 0); x < std::min(x0 + s, area.width); ++x) {
              pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(area.width) +
                     static_cast<std::size_t>(x)] = kWhite;
            }
          }
        }
      }
    }
  }
  return pixels;
}

}  // namespace taverin::host::sdl
