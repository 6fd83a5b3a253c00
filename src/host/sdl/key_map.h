// Keys of the window as the PC keyboard delivered them: SDL key events to key presses.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace taverin::host::sdl {

// What the window itself does with a key; such keys never reach the game.
enum class WindowCommand { kNone, kToggleFullscreen, kScreenshot };

// The outcome of one key-down event (a first press or a repeat).
struct KeyDecision {
  // The press the game receives for the key itself: Enter, Esc, the extended keys and
  // the Ctrl and Alt combinations.
  std::optional<KeyPress> press;
  WindowCommand command = WindowCommand::kNone;
  // Whether the characters this key types (SDL text input, which follows the key-down
  // event) reach the game. The typed characters carry the user's keyboard layout, Shift
  // and Caps Lock; with Ctrl or the left Alt held they are not typed characters.
  bool text_follows = false;
};

// Decides a key-down event from its key (layout), its physical key and the modifiers
// held (SDL_Keymod bits, Num Lock included).
KeyDecision DecideKeyDown(SDL_Keycode key, SDL_Scancode physical, std::uint16_t modifiers);

// The presses for the characters of an SDL text input event (UTF-8): one per character
// 32 to 126, in order, each with the scan code of the key that types it on the US
// layout, as a script's character presses carry (a text input does not say which key
// typed it); every other character is dropped.
std::vector<KeyPress> TypedPresses(std::string_view utf8);

}  // namespace taverin::host::sdl
