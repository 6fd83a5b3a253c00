// Keys of the page: the browser's keydown events as the neutral key event that
// DecideKey decides; and the buttons of the browser's gamepads by their place.
#pragma once

#include <optional>
#include <string_view>

#include "host/common/key_meaning.h"
#include "host/common/pad_meaning.h"

namespace taverin::host::web {

// The modifiers of a keydown as the page's script reads them: the browser's own, and
// whether the Alt held is the right one (the page follows the Alt keys' presses), which
// types characters as AltGr does on many layouts.
struct PageModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
  bool alt_graph = false;
  bool right_alt = false;
};

// The keydown of `key` (what the layout makes of it: a character, or a name such as
// "ArrowUp") at `code` (the key's place by the browser's name, such as "KeyA", which
// names it by the US layout as the PC's scan codes do).
KeyEvent KeyEventOf(std::string_view key, std::string_view code, PageModifiers held);

// The press of the character `key` types, when it is a character the game may get (32
// to 126, with the scan code of the key that types it on the US layout, as a script's
// character presses carry) and not the name of a key.
std::optional<KeyPress> KeyTextPress(std::string_view key);

// The button at `index` of a gamepad in the browser's standard layout ("standard"
// mapping: the face buttons south, east, west, north, the shoulders and triggers, back,
// start, the sticks' clicks, the D-pad, the guide button); none for the triggers and
// the buttons beyond.
std::optional<PadButton> StandardPadButton(int index);

}  // namespace taverin::host::web
