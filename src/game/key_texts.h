// The key texts the game tests, as PollKey returns them: Enter, Esc and the four arrows
// (those of the keypad and the separate ones alike).
#pragma once

#include <string>

#include "screen/key_text.h"

namespace taverin::game {

inline const std::string kEnterKey = screen::KeyText(screen::Key::kEnter);
inline const std::string kEscKey = screen::KeyText(screen::Key::kEsc);
inline const std::string kUpKey = screen::KeyText(screen::Key::kUp);
inline const std::string kDownKey = screen::KeyText(screen::Key::kDown);
inline const std::string kLeftKey = screen::KeyText(screen::Key::kLeft);
inline const std::string kRightKey = screen::KeyText(screen::Key::kRight);

}  // namespace taverin::game
