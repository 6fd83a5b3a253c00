// The page host: events from the page's script in, the picture out, and back to the
// browser whenever the program waits.
#include "host/web/page_host.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>

#include "host/common/presentation.h"
#include "host/common/screenshot_picture.h"
#include "host/common/shown_picture.h"
#include "host/web/page_calls.h"
#include "host/web/page_keys.h"

namespace taverin::host::web {

bool PageFrontEnd::TakeEvents() {
  bool queued = false;
  std::array<int, 2> values{};
  KeySink* keys = loop_.Keys();
  for (;;) {
    switch (static_cast<PageEvent>(taverin_page_take_event(values.data()))) {
      case PageEvent::kNone:
        return queued;
      case PageEvent::kKey:
        queued = keys->Press(KeyPress{static_cast<std::uint8_t>(values[0]),
                                      static_cast<std::uint8_t>(values[1])}) ||
                 queued;
        break;
      case PageEvent::kPointer:
        queued = keys->Point(values[0], values[1]) || queued;
        break;
      case PageEvent::kRedraw:
        loop_.OutputLost();
        break;
      case PageEvent::kScreenshot: {
        // The window's screenshot of the same moment; the page compresses it.
        const Display& display = *loop_.Shown();
        const std::vector<std::uint8_t> picture = ScreenshotPicture(display);
        const std::array<std::uint32_t, 256> colours = RgbWordsOf(display.Palette());
        taverin_page_screenshot(picture.data(), kScreenshotWidth, kScreenshotHeight,
                                colours.data(), static_cast<int>(display.Palette().size()));
        break;
      }
    }
  }
}

bool PageFrontEnd::Sleep(std::optional<Moment> length) {
  double milliseconds = -1;  // without a length, until the next event
  if (length) {
    milliseconds = static_cast<double>(*length) / static_cast<double>(kMomentsPerMillisecond);
  }
  taverin_page_sleep(milliseconds);
  return TakeEvents();
}

void PageFrontEnd::Show(const ShownFrame& frame) {
  const ShownPicture& shown = frame.picture;
  std::array<int, 2> size{};
  taverin_page_output_size(size.data());
  const auto presentation = PresentationFor(size[0], size[1], shown.width, shown.height);
  // Only the part that changed is painted, which keeps a cursor step or a blink cheap
  // at any canvas size (the page's per-step figure); a canvas of a new size is blank,
  // and one that got no picture stays to be painted whole.
  const bool everything =
      frame.change.kind == PictureChange::Kind::kEverything || size != canvas_size_;
  canvas_size_ = presentation ? size : std::array<int, 2>{};
  if (presentation) {
    const PixelRect part =
        everything ? PixelRect{0, 0, shown.width, shown.height} : frame.change.region;
    rgba_.resize(static_cast<std::size_t>(part.width) * static_cast<std::size_t>(part.height) * 4);
    std::uint8_t* out = rgba_.data();
    for (int y = part.y; y < part.y + part.height; ++y) {
      const std::uint8_t* index =
          &shown.indices[static_cast<std::size_t>(y * shown.width + part.x)];
      for (int x = 0; x < part.width; ++x) {
        const std::uint32_t word = frame.colours[index[x]];
        *out++ = static_cast<std::uint8_t>(word >> 16);
        *out++ = static_cast<std::uint8_t>(word >> 8);
        *out++ = static_cast<std::uint8_t>(word);
        *out++ = 255;
      }
    }
    const PixelRect& rect = presentation->picture;
    taverin_page_present(rgba_.data(), part.x, part.y, part.width, part.height, shown.width,
                         shown.height, rect.x, rect.y, rect.width, rect.height,
                         presentation->scale, everything ? 1 : 0);
  }
  // Text changes only where the picture did: only the rows the change touches are read.
  constexpr int kCell = 8;
  const PixelRect& changed = frame.change.region;
  const std::optional<std::string> said = spoken_.Update(
      *loop_.Shown(), changed.y / kCell + 1, (changed.y + changed.height - 1) / kCell + 1);
  if (said) taverin_page_say(said->data(), static_cast<int>(said->size()));
}

int RunPage(const Runner& run) {
  PageFrontEnd page;
  return run(page.Loop());
}

}  // namespace taverin::host::web

namespace {

// Where the page's script writes a keydown's `key` and `code` texts, each ended by a 0
// within its half: writing there needs no allocation while the program is suspended.
char key_texts[2 * 64];

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE char* taverin_key_texts() { return key_texts; }

// Called by the page's script on every keydown, also while the program is suspended:
// decides the key whose texts stand in key_texts, packed as PackDecision says.
extern "C" EMSCRIPTEN_KEEPALIVE std::uint32_t taverin_decide_key(int modifiers) {
  using namespace taverin::host::web;
  key_texts[63] = key_texts[127] = '\0';
  return PackDecision(
      DecidePageKey(key_texts, key_texts + 64, static_cast<std::uint8_t>(modifiers)));
}
