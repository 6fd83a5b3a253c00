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
  // Text changes only where the picture did: only the rows the change touches are read.
  constexpr int kCell = 8;
  const PixelRect& changed = frame.change.region;
  const std::optional<std::string> said =
      spoken_.Update(*loop_.Shown(), changed.y / kCell + 1, (changed.y + changed.height - 1) / kCell + 1);
  if (said) taverin_page_say(said->data(), static_cast<int>(said->size()));
  // The text screen keeps a finished frame of each phase of the cursor, so a blink
  // costs a copy, not the whole pipeline.
  const ShownPicture& shown = frame.picture;
  const int slot = loop_.Shown()->IsGraphics() ? -1 : static_cast<int>(frame.cursor_on);
  const auto generation = static_cast<double>(frame.generation);
  std::array<int, 2> size{};
  taverin_page_output_size(size.data());
  if (slot >= 0 && taverin_page_show_finished(slot, generation) != 0) return;
  rgba_.resize(shown.indices.size() * 4);
  for (std::size_t i = 0; i < shown.indices.size(); ++i) {
    const std::uint32_t word = frame.colours[shown.indices[i]];
    rgba_[i * 4] = static_cast<std::uint8_t>(word >> 16);
    rgba_[i * 4 + 1] = static_cast<std::uint8_t>(word >> 8);
    rgba_[i * 4 + 2] = static_cast<std::uint8_t>(word);
    rgba_[i * 4 + 3] = 255;
  }
  const auto presentation = PresentationFor(size[0], size[1], shown.width, shown.height);
  if (!presentation) return;
  const PixelRect& rect = presentation->picture;
  taverin_page_present(rgba_.data(), shown.width, shown.height, rect.x, rect.y, rect.width,
                       rect.height, presentation->scale, slot, generation);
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
