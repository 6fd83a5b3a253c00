// What the page's script and the program hand each other, written here once: the kinds
// of the events the script queues, the room for a key's texts, and the times of its Esc
// key's question. The script
// reads them from the program (taverin_page_numbers) when the program has loaded.
#pragma once

#include <string_view>

namespace taverin::host::web {

// What the page's script hands over, in the order it happened, with up to five numbers
// each (PageFrontEnd::TakeEvents says which).
enum class PageEvent : int {
  kNone = 0,
  kKey = 1,
  kRedraw = 2,
  kScreenshot = 3,
  kPointerDown = 4,
  kPointerUp = 5,
  kPointerCancel = 6,
  kRecord = 7,  // the Record button or Alt+R: a recording starts or ends
  kPadButton = 8,  // a gamepad's button (the pad, the button, whether it is down)
  kPadStick = 9,   // a gamepad's left stick (the pad, x, y)
  kPadGone = 10,   // a gamepad disconnected (the pad)
};

// The room for each of a keydown's two texts (its key and its code) that the page's
// script writes into the program's memory, the ending 0 included.
inline constexpr int kKeyTextBytes = 64;

// The numbers above and the question's times, as the JSON object the page's script
// reads: {"event":{"key":1,...},"keyTextBytes":64,"guard":{"againMs":3000,"holdMs":600}},
// ended by a 0.
std::string_view PageNumbers();

}  // namespace taverin::host::web
