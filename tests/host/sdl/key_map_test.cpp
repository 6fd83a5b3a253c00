// SDL's key events as the neutral key event: each key's place on the PC keyboard, what
// the layout types on it, and the modifiers held.
#include "host/sdl/key_map.h"

#include <gtest/gtest.h>

#include <string>

#include "support/key_event_text.h"

namespace taverin::host::sdl {
namespace {

using keyboard::Key;
using keyboard::Place;
using taverin::testing::Show;

// Builds the keysym SDL would put in a key event and converts it. The physical key and the
// layout's symbol are separate arguments, so a test can pair them as any layout might; with no
// modifiers given, none are held.
KeyEvent Of(SDL_Scancode physical, SDL_Keycode key, std::uint16_t modifiers = KMOD_NONE) {
  // The braces zero the fields that are not set below.
  SDL_Keysym keysym{};
  keysym.scancode = physical;
  keysym.sym = key;
  keysym.mod = modifiers;
  return KeyEventOf(keysym);
}

// The place must follow the scancode and the typed character the keycode. The row with
// SDL_SCANCODE_S and SDLK_o shows the two apart: the place stays that of 's' while the character
// is 'o'.
TEST(KeyMap, PutsEveryKeyAtItsPlace) {
  struct Case {
    // Where the key sits, whatever the layout.
    SDL_Scancode physical;
    // What the layout puts on that key.
    SDL_Keycode key;
    // An empty Place stands for a key that has none on the PC keyboard.
    Place place;
    // 0 for a key that types no ASCII character, which here includes Enter, Tab and the keypad's
    // digits.
    char typed;
  };
  // The expected places come from the keyboard module itself, so this table checks only the
  // mapping from SDL; a wrong scan code for a character would show in keyboard_test.cpp instead.
  // The navigation keys come in pairs: the flag of PlaceOfNavigation is false for the separate
  // block and true for the keypad, and the two must not be swapped. Both SDL_SCANCODE_RETURN and
  // SDL_SCANCODE_RETURN2 share the main Enter's place, while the keypad's Enter has its own.
  const Case cases[] = {
      {SDL_SCANCODE_A, SDLK_a, keyboard::PlaceOfCharacter('a'), 'a'},
      {SDL_SCANCODE_Z, SDLK_z, keyboard::PlaceOfCharacter('z'), 'z'},
      {SDL_SCANCODE_1, SDLK_1, keyboard::PlaceOfCharacter('1'), '1'},
      {SDL_SCANCODE_0, SDLK_0, keyboard::PlaceOfCharacter('0'), '0'},
      {SDL_SCANCODE_MINUS, SDLK_MINUS, keyboard::PlaceOfCharacter('-'), '-'},
      {SDL_SCANCODE_EQUALS, SDLK_EQUALS, keyboard::PlaceOfCharacter('='), '='},
      {SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, keyboard::PlaceOfCharacter('['), '['},
      {SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, keyboard::PlaceOfCharacter(']'), ']'},
      {SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, keyboard::PlaceOfCharacter(';'), ';'},
      {SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, keyboard::PlaceOfCharacter('\''), '\''},
      {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, keyboard::PlaceOfCharacter('`'), '`'},
      {SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, keyboard::PlaceOfCharacter('\\'), '\\'},
      {SDL_SCANCODE_COMMA, SDLK_COMMA, keyboard::PlaceOfCharacter(','), ','},
      {SDL_SCANCODE_PERIOD, SDLK_PERIOD, keyboard::PlaceOfCharacter('.'), '.'},
      {SDL_SCANCODE_SLASH, SDLK_SLASH, keyboard::PlaceOfCharacter('/'), '/'},
      {SDL_SCANCODE_SPACE, SDLK_SPACE, keyboard::PlaceOfCharacter(' '), ' '},
      {SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, keyboard::kExtraKeyPlace, '<'},
      // A layout's letters stand where its keys are.
      {SDL_SCANCODE_S, SDLK_o, keyboard::PlaceOfCharacter('s'), 'o'},
      {SDL_SCANCODE_SEMICOLON, SDLK_s, keyboard::PlaceOfCharacter(';'), 's'},
      // A letter beyond ASCII (Cyrillic es) types nothing of ASCII.
      {SDL_SCANCODE_C, 0x441, keyboard::PlaceOfCharacter('c'), 0},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, keyboard::kEnterPlace, 0},
      {SDL_SCANCODE_RETURN2, SDLK_RETURN2, keyboard::kEnterPlace, 0},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, keyboard::kKeypadEnterPlace, 0},
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, keyboard::kEscPlace, 0},
      {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, keyboard::kBackspacePlace, 0},
      {SDL_SCANCODE_TAB, SDLK_TAB, keyboard::kTabPlace, 0},
      {SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, keyboard::kPrintScreenPlace, 0},
      {SDL_SCANCODE_F1, SDLK_F1, keyboard::PlaceOfFunctionKey(1), 0},
      {SDL_SCANCODE_F10, SDLK_F10, keyboard::PlaceOfFunctionKey(10), 0},
      {SDL_SCANCODE_F11, SDLK_F11, keyboard::PlaceOfFunctionKey(11), 0},
      {SDL_SCANCODE_F12, SDLK_F12, keyboard::PlaceOfFunctionKey(12), 0},
      {SDL_SCANCODE_UP, SDLK_UP, keyboard::PlaceOfNavigation(Key::kUp, false), 0},
      {SDL_SCANCODE_KP_8, SDLK_KP_8, keyboard::PlaceOfNavigation(Key::kUp, true), 0},
      {SDL_SCANCODE_DOWN, SDLK_DOWN, keyboard::PlaceOfNavigation(Key::kDown, false), 0},
      {SDL_SCANCODE_KP_2, SDLK_KP_2, keyboard::PlaceOfNavigation(Key::kDown, true), 0},
      {SDL_SCANCODE_LEFT, SDLK_LEFT, keyboard::PlaceOfNavigation(Key::kLeft, false), 0},
      {SDL_SCANCODE_KP_4, SDLK_KP_4, keyboard::PlaceOfNavigation(Key::kLeft, true), 0},
      {SDL_SCANCODE_RIGHT, SDLK_RIGHT, keyboard::PlaceOfNavigation(Key::kRight, false), 0},
      {SDL_SCANCODE_KP_6, SDLK_KP_6, keyboard::PlaceOfNavigation(Key::kRight, true), 0},
      {SDL_SCANCODE_HOME, SDLK_HOME, keyboard::PlaceOfNavigation(Key::kHome, false), 0},
      {SDL_SCANCODE_KP_7, SDLK_KP_7, keyboard::PlaceOfNavigation(Key::kHome, true), 0},
      {SDL_SCANCODE_END, SDLK_END, keyboard::PlaceOfNavigation(Key::kEnd, false), 0},
      {SDL_SCANCODE_KP_1, SDLK_KP_1, keyboard::PlaceOfNavigation(Key::kEnd, true), 0},
      {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, keyboard::PlaceOfNavigation(Key::kPgUp, false), 0},
      {SDL_SCANCODE_KP_9, SDLK_KP_9, keyboard::PlaceOfNavigation(Key::kPgUp, true), 0},
      {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, keyboard::PlaceOfNavigation(Key::kPgDn, false), 0},
      {SDL_SCANCODE_KP_3, SDLK_KP_3, keyboard::PlaceOfNavigation(Key::kPgDn, true), 0},
      {SDL_SCANCODE_INSERT, SDLK_INSERT, keyboard::PlaceOfNavigation(Key::kIns, false), 0},
      {SDL_SCANCODE_KP_0, SDLK_KP_0, keyboard::PlaceOfNavigation(Key::kIns, true), 0},
      {SDL_SCANCODE_DELETE, SDLK_DELETE, keyboard::PlaceOfNavigation(Key::kDel, false), 0},
      {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, keyboard::PlaceOfNavigation(Key::kDel, true), 0},
      {SDL_SCANCODE_KP_5, SDLK_KP_5, keyboard::kKeypadFivePlace, 0},
      // Keys the PC keyboard did not have.
      {SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, Place{}, 0},
      {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, Place{}, 0},
  };
  for (const Case& c : cases) {
    // The empty braces are the held modifiers: Of passes KMOD_NONE here, so a modifier reported
    // without being held fails the row. Comparing the texts makes a failure readable, and the
    // scancode's name tells which row it was.
    EXPECT_EQ(Show(Of(c.physical, c.key)), Show(KeyEvent{c.place, c.typed, {}}))
        << SDL_GetScancodeName(c.physical);
  }
}

// Each mask goes through the same key, so only the modifiers can change the result. Left and right
// count as one for Shift, but not for Alt: KMOD_LALT gives alt, while KMOD_RALT and KMOD_MODE both
// give altgr.
TEST(KeyMap, TellsTheLeftAltFromAltGr) {
  const struct {
    // Bits may be combined. Caps Lock leaves no trace in the result, so KMOD_RSHIFT with KMOD_CAPS
    // is just shift, and Ctrl with the right Alt reports both.
    std::uint16_t modifiers;
    // The end of the text Show gives, each name led by a blank so that it can be appended as it
    // is; empty when nothing is held. With several held the order matters, as the whole text is
    // compared: ctrl comes before altgr.
    const char* held;
  } cases[] = {
      {KMOD_LSHIFT, " shift"},
      {KMOD_RSHIFT | KMOD_CAPS, " shift"},
      {KMOD_RCTRL, " ctrl"},
      {KMOD_LALT, " alt"},
      {KMOD_RALT, " altgr"},   // the right Alt
      {KMOD_MODE, " altgr"},   // AltGr where the layout makes it a mode switch
      {KMOD_LCTRL | KMOD_RALT, " ctrl altgr"},
      {KMOD_LGUI, " meta"},
      {KMOD_NUM, " numlock"},
      {KMOD_NONE, ""},
  };
  for (const auto& c : cases) {
    // 31 is the scan code of the S key, so the left Alt must give "31 's' alt". The typed
    // character stays 's' in every row, even with Shift, because it comes from the keycode, which
    // is the same throughout. The std::string is needed for the +, since two C strings cannot be
    // added.
    EXPECT_EQ(Show(Of(SDL_SCANCODE_S, SDLK_s, c.modifiers)), std::string("31 's'") + c.held)
        << c.modifiers;
  }
}

}  // namespace
}  // namespace taverin::host::sdl
