// Keys of the window: SDL's key events as the neutral key event that DecideKey decides.
#pragma once

#include <SDL_keyboard.h>

#include "host/common/key_meaning.h"

namespace taverin::host::sdl {

// The key-down event of `key`: SDL names a key's place by the US layout, as the PC's
// scan codes do, and its key code is what the layout types on it unshifted. The right
// Alt, and the mode switch that stands for AltGr on some layouts, are AltGr.
KeyEvent KeyEventOf(const SDL_Keysym& key);

}  // namespace taverin::host::sdl
