// The PC keyboard's codes for the keys of the window.
#include "host/sdl/key_map.h"

#include <array>

namespace taverin::host::sdl {
namespace {

// Scan codes of the PC keyboard (set 1) for the extended keys.
constexpr std::uint8_t kUp = 72, kDown = 80, kLeft = 75, kRight = 77;
constexpr std::uint8_t kHome = 71, kEnd = 79, kPageUp = 73, kPageDown = 81;
constexpr std::uint8_t kInsert = 82, kDelete = 83;

KeyPress Ordinary(std::uint8_t code, std::uint8_t scan) { return KeyPress{code, scan}; }
KeyPress Extended(std::uint8_t scan) { return KeyPress{0, scan}; }

// The PC scan code of a letter key, by its place on the keyboard, or 0.
std::uint8_t LetterScan(SDL_Scancode physical) {
  // A to Z in the order of SDL's scan codes.
  static constexpr std::array<std::uint8_t, 26> kLetters = {
      30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (physical >= SDL_SCANCODE_A && physical <= SDL_SCANCODE_Z) {
    return kLetters[physical - SDL_SCANCODE_A];
  }
  return 0;
}

// The navigation key of the separate block, or of the keypad when it is not typing
// digits, as the PC scan code; 0 for any other key.
std::uint8_t NavigationScan(SDL_Scancode physical, bool keypad_navigates) {
  switch (physical) {
    case SDL_SCANCODE_UP: return kUp;
    case SDL_SCANCODE_DOWN: return kDown;
    case SDL_SCANCODE_LEFT: return kLeft;
    case SDL_SCANCODE_RIGHT: return kRight;
    case SDL_SCANCODE_HOME: return kHome;
    case SDL_SCANCODE_END: return kEnd;
    case SDL_SCANCODE_PAGEUP: return kPageUp;
    case SDL_SCANCODE_PAGEDOWN: return kPageDown;
    case SDL_SCANCODE_INSERT: return kInsert;
    case SDL_SCANCODE_DELETE: return kDelete;
    default: break;
  }
  if (!keypad_navigates) return 0;
  switch (physical) {
    case SDL_SCANCODE_KP_8: return kUp;
    case SDL_SCANCODE_KP_2: return kDown;
    case SDL_SCANCODE_KP_4: return kLeft;
    case SDL_SCANCODE_KP_6: return kRight;
    case SDL_SCANCODE_KP_7: return kHome;
    case SDL_SCANCODE_KP_1: return kEnd;
    case SDL_SCANCODE_KP_9: return kPageUp;
    case SDL_SCANCODE_KP_3: return kPageDown;
    case SDL_SCANCODE_KP_0: return kInsert;
    case SDL_SCANCODE_KP_PERIOD: return kDelete;
    default: return 0;
  }
}

// F1 to F12 as 1 to 12, otherwise 0.
int FunctionNumber(SDL_Scancode physical) {
  if (physical >= SDL_SCANCODE_F1 && physical <= SDL_SCANCODE_F12) {
    return physical - SDL_SCANCODE_F1 + 1;
  }
  return 0;
}

// The scan code of a function key alone or with Shift, Ctrl or Alt.
std::uint8_t FunctionScan(int number, bool shift, bool ctrl, bool alt) {
  if (number <= 10) {
    const int base = alt ? 104 : ctrl ? 94 : shift ? 84 : 59;
    return static_cast<std::uint8_t>(base + number - 1);
  }
  const int base = alt ? 139 : ctrl ? 137 : shift ? 135 : 133;
  return static_cast<std::uint8_t>(base + number - 11);
}

// The Alt combination of a digit-row key, as the PC gave it (Alt+1 is 120, Alt+0 129,
// Alt+- 130, Alt+= 131), or 0.
std::uint8_t AltDigitRowScan(SDL_Scancode physical) {
  if (physical >= SDL_SCANCODE_1 && physical <= SDL_SCANCODE_0) {
    return static_cast<std::uint8_t>(120 + (physical - SDL_SCANCODE_1));
  }
  if (physical == SDL_SCANCODE_MINUS) return 130;
  if (physical == SDL_SCANCODE_EQUALS) return 131;
  return 0;
}

}  // namespace

KeyDecision DecideKeyDown(SDL_Keycode key, SDL_Scancode physical, std::uint16_t modifiers) {
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & KMOD_ALT) != 0;
  // The right Alt is AltGr on many layouts, where it types characters; only the left
  // Alt makes the PC's Alt combinations.
  const bool left_alt = (modifiers & KMOD_LALT) != 0;
  const bool num_lock = (modifiers & KMOD_NUM) != 0;

  KeyDecision decision;
  const auto press = [&decision](KeyPress key_press) {
    decision.press = key_press;
    return decision;
  };

  // The window's own keys come first.
  if (physical == SDL_SCANCODE_PRINTSCREEN || (alt && key == SDLK_s)) {
    decision.command = WindowCommand::kScreenshot;
    return decision;
  }
  const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_RETURN2;
  if (enter && alt) {
    decision.command = WindowCommand::kToggleFullscreen;
    return decision;
  }
  if (ctrl && left_alt) return decision;  // no PC code; and never typed text

  if (enter) return press(Ordinary(ctrl ? 10 : 13, 28));
  if (key == SDLK_ESCAPE) {
    if (ctrl || left_alt) return decision;
    return press(Ordinary(27, 1));
  }
  if (key == SDLK_BACKSPACE) {
    if (left_alt) return decision;
    return press(Ordinary(ctrl ? 127 : 8, 14));
  }
  if (key == SDLK_TAB) {
    if (ctrl || left_alt) return decision;
    return press(shift ? Extended(15) : Ordinary(9, 15));
  }

  if (const int number = FunctionNumber(physical); number != 0) {
    return press(Extended(FunctionScan(number, shift, ctrl, left_alt)));
  }

  // Num Lock makes the keypad type digits; Shift turns it back for the key it holds.
  const bool keypad_navigates = num_lock == shift;
  if (const std::uint8_t scan = NavigationScan(physical, keypad_navigates); scan != 0) {
    if (left_alt) return decision;
    if (ctrl) {
      switch (scan) {
        case kLeft: return press(Extended(115));
        case kRight: return press(Extended(116));
        case kHome: return press(Extended(119));
        case kEnd: return press(Extended(117));
        case kPageUp: return press(Extended(132));
        case kPageDown: return press(Extended(118));
        default: return decision;
      }
    }
    return press(Extended(scan));
  }
  if (physical == SDL_SCANCODE_KP_5 && keypad_navigates) return decision;

  if (ctrl) {
    // Ctrl with a letter (as the layout names the key) gives the control codes 1 to 26.
    if (key >= SDLK_a && key <= SDLK_z) {
      return press(Ordinary(static_cast<std::uint8_t>(key - SDLK_a + 1), LetterScan(physical)));
    }
    return decision;
  }
  if (left_alt) {
    if (const std::uint8_t scan = LetterScan(physical); scan != 0) return press(Extended(scan));
    if (const std::uint8_t scan = AltDigitRowScan(physical); scan != 0) {
      return press(Extended(scan));
    }
    return decision;
  }

  // Everything else is typed text (or nothing at all, as for Shift or Caps Lock alone).
  decision.text_follows = true;
  return decision;
}

std::vector<KeyPress> TypedPresses(std::string_view utf8) {
  std::vector<KeyPress> presses;
  for (const char byte : utf8) {
    const auto code = static_cast<unsigned char>(byte);
    // Every byte of a character beyond ASCII is 128 or more, so the whole character is
    // dropped along with its bytes.
    if (code >= 32 && code <= 126) presses.push_back(KeyPress{code, 0});
  }
  return presses;
}

}  // namespace taverin::host::sdl
