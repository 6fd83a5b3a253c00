// The PC keyboard's codes for the keys of the window.
#include "host/sdl/key_map.h"

#include "host/keyboard.h"

namespace taverin::host::sdl {
namespace {

using keyboard::Key;
using keyboard::PressOf;

// The character the key at `physical` types unshifted on the US layout, for the keys
// that type characters there; 0 for every other key. SDL names a key by its place on
// the US layout, as the PC's scan codes do.
char UsCharacterAt(SDL_Scancode physical) {
  if (physical >= SDL_SCANCODE_A && physical <= SDL_SCANCODE_Z) {
    return static_cast<char>('a' + (physical - SDL_SCANCODE_A));
  }
  if (physical >= SDL_SCANCODE_1 && physical <= SDL_SCANCODE_0) {
    return "1234567890"[physical - SDL_SCANCODE_1];
  }
  switch (physical) {
    case SDL_SCANCODE_MINUS: return '-';
    case SDL_SCANCODE_EQUALS: return '=';
    case SDL_SCANCODE_LEFTBRACKET: return '[';
    case SDL_SCANCODE_RIGHTBRACKET: return ']';
    case SDL_SCANCODE_SEMICOLON: return ';';
    case SDL_SCANCODE_APOSTROPHE: return '\'';
    case SDL_SCANCODE_GRAVE: return '`';
    case SDL_SCANCODE_BACKSLASH: return '\\';
    case SDL_SCANCODE_COMMA: return ',';
    case SDL_SCANCODE_PERIOD: return '.';
    case SDL_SCANCODE_SLASH: return '/';
    case SDL_SCANCODE_SPACE: return ' ';
    default: return 0;
  }
}

// The navigation keys of the separate block, each with its keypad key.
struct Navigation {
  SDL_Scancode key;
  SDL_Scancode keypad;
  Key named;
};
constexpr Navigation kNavigation[] = {
    {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, Key::kUp},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, Key::kDown},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, Key::kLeft},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, Key::kRight},
    {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, Key::kHome},
    {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, Key::kEnd},
    {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, Key::kPgUp},
    {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, Key::kPgDn},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, Key::kIns},
    {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, Key::kDel},
};

// The navigation key of the separate block, or of the keypad when it is not typing
// digits; none for any other key.
std::optional<Key> NavigationKey(SDL_Scancode physical, bool keypad_navigates) {
  for (const Navigation& navigation : kNavigation) {
    if (physical == navigation.key || (keypad_navigates && physical == navigation.keypad)) {
      return navigation.named;
    }
  }
  return std::nullopt;
}

// F1 to F12 as 1 to 12, otherwise 0.
int FunctionNumber(SDL_Scancode physical) {
  if (physical >= SDL_SCANCODE_F1 && physical <= SDL_SCANCODE_F12) {
    return physical - SDL_SCANCODE_F1 + 1;
  }
  return 0;
}

// The one modifier a function key is given with: Alt before Ctrl before Shift.
keyboard::Modifier FunctionModifier(bool shift, bool ctrl, bool alt) {
  if (alt) return keyboard::Modifier::kAlt;
  if (ctrl) return keyboard::Modifier::kCtrl;
  if (shift) return keyboard::Modifier::kShift;
  return keyboard::Modifier::kNone;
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

  if (enter) return press(ctrl ? keyboard::kCtrlEnter : PressOf(Key::kEnter));
  if (key == SDLK_ESCAPE) {
    if (ctrl || left_alt) return decision;
    return press(PressOf(Key::kEsc));
  }
  if (key == SDLK_BACKSPACE) {
    if (left_alt) return decision;
    return press(ctrl ? keyboard::kCtrlBackspace : PressOf(Key::kBackspace));
  }
  if (key == SDLK_TAB) {
    if (ctrl || left_alt) return decision;
    return press(shift ? keyboard::kShiftTab : PressOf(Key::kTab));
  }

  if (const int number = FunctionNumber(physical); number != 0) {
    return press(keyboard::FunctionKey(number, FunctionModifier(shift, ctrl, left_alt)));
  }

  // Num Lock makes the keypad type digits; Shift turns it back for the key it holds.
  const bool keypad_navigates = num_lock == shift;
  if (const std::optional<Key> navigation = NavigationKey(physical, keypad_navigates)) {
    if (left_alt) return decision;
    if (ctrl) {
      if (const std::optional<KeyPress> combination = keyboard::WithCtrl(*navigation)) {
        return press(*combination);
      }
      return decision;
    }
    return press(PressOf(*navigation));
  }
  if (physical == SDL_SCANCODE_KP_5 && keypad_navigates) return decision;

  if (ctrl) {
    // Ctrl with a letter (as the layout names the key) gives the control codes 1 to 26,
    // with the scan code of the key's place.
    if (key >= SDLK_a && key <= SDLK_z) {
      const char letter = static_cast<char>('a' + (key - SDLK_a));
      return press(KeyPress{keyboard::ControlCode(letter),
                            keyboard::ScanOfCharacter(UsCharacterAt(physical))});
    }
    return decision;
  }
  if (left_alt) {
    // Alt goes by the key's place: the PC gave Alt combinations no character.
    if (const std::optional<KeyPress> combination = keyboard::WithAlt(UsCharacterAt(physical))) {
      return press(*combination);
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
    if (code >= 32 && code <= 126) presses.push_back(keyboard::Typing(byte));
  }
  return presses;
}

}  // namespace taverin::host::sdl
