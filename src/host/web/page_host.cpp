// The page host: events from the page's script in, the picture out, and back to the
// browser whenever the program waits.
#include "host/web/page_host.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <bit>
#include <ctime>
#include <string>

#include "host/common/key_meaning.h"
#include "host/common/presentation.h"
#include "host/common/recorder.h"
#include "host/common/screenshot_picture.h"
#include "host/common/shown_picture.h"
#include "host/web/page_calls.h"
#include "host/web/page_exchange.h"
#include "host/web/page_keys.h"

namespace taverin::host::web {
namespace {

PointerPress::Device DeviceOf(double finger) {
  return finger != 0 ? PointerPress::Device::kTouch : PointerPress::Device::kMouse;
}

// "taverin-2024-05-01-13-45-07" and `ending`, the local time now, as the window names a
// screenshot; the stamp's length.
std::size_t Stamp(std::array<char, 40>& name, std::string_view ending) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  ScriptLine stamp;
  stamp << "taverin";
  for (const int field : {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                          local.tm_min, local.tm_sec}) {
    stamp << '-';
    stamp.Number(field, 2);
  }
  const std::size_t length = stamp.Text().size();
  stamp << ending << '\0';
  std::copy_n(stamp.Text().data(), std::min(stamp.Text().size(), name.size()), name.data());
  return length;
}

}  // namespace

bool PageFrontEnd::TakeEvents() {
  bool queued = false;
  std::array<double, 5> values{};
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
      case PageEvent::kPointerDown:
        queued = loop_.PointerDown(PointerContact{static_cast<std::int64_t>(values[0]),
                                                  DeviceOf(values[1]),
                                                  static_cast<int>(values[2]),
                                                  static_cast<int>(values[3]), values[4]}) ||
                 queued;
        break;
      case PageEvent::kPointerUp:
        queued = loop_.PointerUp(static_cast<std::int64_t>(values[0]), DeviceOf(values[1])) ||
                 queued;
        break;
      case PageEvent::kPointerCancel:
        loop_.PointerCancel(static_cast<std::int64_t>(values[0]), DeviceOf(values[1]));
        break;
      case PageEvent::kPadButton:
        if (const std::optional<PadButton> button = StandardPadButton(static_cast<int>(values[1]))) {
          queued = loop_.Pad(static_cast<std::int64_t>(values[0]), *button, values[2] != 0) || queued;
        }
        break;
      case PageEvent::kPadStick:
        queued = loop_.PadStick(static_cast<std::int64_t>(values[0]), static_cast<float>(values[1]),
                                static_cast<float>(values[2])) ||
                 queued;
        break;
      case PageEvent::kPadGone:
        loop_.PadGone(static_cast<std::int64_t>(values[0]));
        break;
      case PageEvent::kRedraw:
        loop_.OutputLost();
        break;
      case PageEvent::kScreenshot:
        loop_.Screenshot();
        break;
      case PageEvent::kRecord:
        if (loop_.Recording()) {
          EndRecording();
        } else {
          Record();
        }
        break;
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

void PageFrontEnd::Asking(bool asking) { taverin_page_asking(asking ? 1 : 0); }

std::string_view PageFrontEnd::Screenshot() {
  // Names of the same second are told apart as the window's are: "-2", "-3" after.
  Name stamp{};
  const std::size_t length = Stamp(stamp, {});
  stamped_ = stamp == last_stamp_ ? stamped_ + 1 : 1;
  last_stamp_ = stamp;
  ScriptLine& name = screenshot_name_;
  name.Clear();
  name << std::string_view(stamp.data(), length);
  if (stamped_ > 1) {
    name << '-';
    name.Number(stamped_);
  }
  name << ".png" << '\0';
  const Display& display = *loop_.Shown();
  const std::vector<std::uint8_t> picture = ScreenshotPicture(display);
  const std::array<std::uint32_t, 256> colours = RgbWordsOf(display.Palette());
  taverin_page_screenshot(picture.data(), kScreenshotWidth, kScreenshotHeight, colours.data(),
                          static_cast<int>(display.Palette().size()), name.Text().data());
  return name.Text().substr(0, name.Text().size() - 1);
}

bool PageFrontEnd::Recording::Append(std::string_view text) {
  taverin_page_record(text.data(), static_cast<int>(text.size()));
  return true;
}

void PageFrontEnd::Record() {
  const std::size_t length = Stamp(recording_name_, ".txt") + 4;
  taverin_page_recording(
      loop_.Record(recording_, std::string_view(recording_name_.data(), length), "vga") ? 1 : 2);
}

void PageFrontEnd::EndRecording() {
  if (!loop_.Recording()) return;
  loop_.StopRecording();
  taverin_page_recorded(recording_name_.data());
  taverin_page_recording(0);
}

std::optional<Presentation> PageFrontEnd::Show(const ShownFrame& frame) {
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
    // Each colour as the four bytes the canvas takes, made once: a pixel is then one
    // load and one store, which the first frame needs (the whole 640 by 200 text
    // screen; the page's figure of navigation to the first frame).
    static_assert(std::endian::native == std::endian::little);
    std::array<std::uint32_t, 256> rgba_of{};
    for (std::size_t i = 0; i < rgba_of.size(); ++i) {
      const std::uint32_t word = frame.colours[i];  // 0xRRGGBB
      rgba_of[i] = 0xFF000000u | (word & 0xFFu) << 16 | (word & 0xFF00u) | (word >> 16 & 0xFFu);
    }
    rgba_.resize(static_cast<std::size_t>(part.width) * static_cast<std::size_t>(part.height));
    std::uint32_t* out = rgba_.data();
    for (int y = part.y; y < part.y + part.height; ++y) {
      const std::uint8_t* index =
          &shown.indices[static_cast<std::size_t>(y * shown.width + part.x)];
      for (int x = 0; x < part.width; ++x) *out++ = rgba_of[index[x]];
    }
    const PixelRect& rect = presentation->picture;
    taverin_page_present(rgba_.data(), part.x, part.y, part.width, part.height, shown.width,
                         shown.height, rect.x, rect.y, rect.width, rect.height,
                         presentation->scale, everything ? 1 : 0);
  }
  Say();
  return presentation;
}

bool PageFrontEnd::Listen(Narrator& narrator) {
  narrator_ = &narrator;
  return true;
}

void PageFrontEnd::Say() {
  if (narrator_ == nullptr) return;
  const Narrator::Words words = narrator_->Tell(loop_.RealNow());
  if (words.said) taverin_page_say(words.said->data(), static_cast<int>(words.said->size()));
  if (words.again) loop_.WakeAt(*words.again);
}

int RunPage(const Runner& run, bool record) {
  PageFrontEnd page;
  if (record) page.Record();
  const int status = run(page.Loop());
  page.EndRecording();
  return status;
}

}  // namespace taverin::host::web

namespace {

using namespace taverin::host;

// Where the page's script writes a keydown's `key` and `code` texts, each ended by a 0
// within its half: writing there needs no allocation while the program is suspended.
char key_texts[2 * web::kKeyTextBytes];

void Queue(KeyPress press) {
  taverin_page_queue(static_cast<int>(web::PageEvent::kKey), press.code, press.scan);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE char* taverin_key_texts() { return key_texts; }

// Called by the page's script on every keydown, also while the program is suspended:
// decides the key whose texts stand in key_texts, queues its presses and carries out its
// command. 1 when the page took the key, 0 when it is the browser's.
extern "C" EMSCRIPTEN_KEEPALIVE int taverin_decide_key(int shift, int ctrl, int alt, int meta,
                                                       int alt_graph, int right_alt) {
  char* const code = key_texts + web::kKeyTextBytes;
  key_texts[web::kKeyTextBytes - 1] = code[web::kKeyTextBytes - 1] = '\0';
  const std::string_view key = key_texts;
  const KeyEvent event = web::KeyEventOf(
      key, code,
      {.shift = shift != 0, .ctrl = ctrl != 0, .alt = alt != 0, .meta = meta != 0,
       .alt_graph = alt_graph != 0, .right_alt = right_alt != 0});
  const KeyMeaning meaning = DecideKey(event);
  switch (meaning.kind) {
    case KeyMeaning::Kind::kPress:
      Queue(meaning.press);
      return 1;
    case KeyMeaning::Kind::kText:
      if (const std::optional<KeyPress> typed = web::KeyTextPress(key)) {
        Queue(*typed);
        return 1;
      }
      return 0;
    case KeyMeaning::Kind::kCommand:
      if (meaning.command == LiveCommand::kToggleFullscreen) taverin_page_toggle_fullscreen();
      if (meaning.command == LiveCommand::kScreenshot) {
        taverin_page_queue(static_cast<int>(web::PageEvent::kScreenshot), 0, 0);
      }
      if (meaning.command == LiveCommand::kRecord) {
        taverin_page_queue(static_cast<int>(web::PageEvent::kRecord), 0, 0);
      }
      return 1;
    case KeyMeaning::Kind::kNothing:
      break;
  }
  return 0;
}

// The numbers of the exchange (page_exchange.h), as JSON text, for the page's script.
extern "C" EMSCRIPTEN_KEEPALIVE const char* taverin_page_numbers() {
  return web::PageNumbers().data();
}
