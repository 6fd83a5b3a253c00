// Keys of the page as the PC keyboard delivered them: browser key events to key presses.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "host/host.h"

namespace taverin::host::web {

// What the page itself does with a key; such keys never reach the game.
enum class PageCommand { kNone, kToggleFullscreen, kScreenshot };

// The modifier state of a browser key event, as bits.
enum PageModifier : std::uint8_t {
  kShift = 1,
  kCtrl = 2,
  kAlt = 4,
  kMeta = 8,
  kAltGraph = 16,
};

struct PageKeyDecision {
  std::optional<KeyPress> press;
  PageCommand command = PageCommand::kNone;
};

// Decides a keydown event from its `key` (what the layout makes of it: a character or
// a name such as "ArrowUp"), its `code` (the physical key, such as "KeyA") and the
// modifiers held. Keys with neither a press nor a command stay the browser's.
PageKeyDecision DecidePageKey(std::string_view key, std::string_view code,
                              std::uint8_t modifiers);

// A decision packed into one number for the page's script: the character code in bits
// 0-7, the scan code in bits 8-15, bit 16 set when there is a press, the command from
// bit 17. 0 for a key the page leaves to the browser.
std::uint32_t PackDecision(const PageKeyDecision& decision);

}  // namespace taverin::host::web
