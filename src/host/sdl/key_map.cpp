// SDL's keys at their places on the PC keyboard.
#include "host/sdl/key_map.h"

#include <array>
#include <string_view>

namespace taverin::host::sdl {
namespace {

using keyboard::Key;
using keyboard::Place;

// The keys that type characters on the US layout, by SDL's name of their place, beyond
// the letters and the digit row.
struct Punctuation {
  SDL_Scancode physical;
  char character;
};
constexpr Punctuation kPunctuation[] = {
    {SDL_SCANCODE_MINUS, '-'},        {SDL_SCANCODE_EQUALS, '='},
    {SDL_SCANCODE_LEFTBRACKET, '['},  {SDL_SCANCODE_RIGHTBRACKET, ']'},
    {SDL_SCANCODE_SEMICOLON, ';'},    {SDL_SCANCODE_APOSTROPHE, '\''},
    {SDL_SCANCODE_GRAVE, '`'},        {SDL_SCANCODE_BACKSLASH, '\\'},
    {SDL_SCANCODE_NONUSHASH, '\\'},   {SDL_SCANCODE_COMMA, ','},
    {SDL_SCANCODE_PERIOD, '.'},       {SDL_SCANCODE_SLASH, '/'},
    {SDL_SCANCODE_SPACE, ' '},
};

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

// The place of every key SDL names; no place for the keys the PC keyboard did not have.
constexpr std::array<Place, SDL_NUM_SCANCODES> kPlaces = [] {
  std::array<Place, SDL_NUM_SCANCODES> places{};
  for (int letter = 0; letter < 26; ++letter) {
    places[SDL_SCANCODE_A + letter] = keyboard::PlaceOfCharacter(static_cast<char>('a' + letter));
  }
  constexpr std::string_view kDigits = "1234567890";
  for (std::size_t digit = 0; digit < kDigits.size(); ++digit) {
    places[SDL_SCANCODE_1 + digit] = keyboard::PlaceOfCharacter(kDigits[digit]);
  }
  for (const Punctuation& typing : kPunctuation) {
    places[typing.physical] = keyboard::PlaceOfCharacter(typing.character);
  }
  places[SDL_SCANCODE_NONUSBACKSLASH] = keyboard::kExtraKeyPlace;
  places[SDL_SCANCODE_RETURN] = keyboard::kEnterPlace;
  places[SDL_SCANCODE_RETURN2] = keyboard::kEnterPlace;
  places[SDL_SCANCODE_KP_ENTER] = keyboard::kKeypadEnterPlace;
  places[SDL_SCANCODE_ESCAPE] = keyboard::kEscPlace;
  places[SDL_SCANCODE_BACKSPACE] = keyboard::kBackspacePlace;
  places[SDL_SCANCODE_TAB] = keyboard::kTabPlace;
  places[SDL_SCANCODE_PRINTSCREEN] = keyboard::kPrintScreenPlace;
  for (int number = 1; number <= 12; ++number) {
    places[SDL_SCANCODE_F1 + number - 1] = keyboard::PlaceOfFunctionKey(number);
  }
  for (const Navigation& navigation : kNavigation) {
    places[navigation.key] = keyboard::PlaceOfNavigation(navigation.named, false);
    places[navigation.keypad] = keyboard::PlaceOfNavigation(navigation.named, true);
  }
  places[SDL_SCANCODE_KP_5] = keyboard::kKeypadFivePlace;
  return places;
}();

}  // namespace

KeyEvent KeyEventOf(const SDL_Keysym& key) {
  KeyEvent event;
  if (key.scancode >= 0 && key.scancode < SDL_NUM_SCANCODES) event.place = kPlaces[key.scancode];
  // A key code of 32 to 126 is the character (a letter in lower case); the others are
  // Unicode's beyond ASCII, or keys that type none.
  if (key.sym >= 32 && key.sym <= 126) event.typed = static_cast<char>(key.sym);
  const std::uint16_t held = key.mod;
  event.held = KeyModifiers{.shift = (held & KMOD_SHIFT) != 0,
                            .ctrl = (held & KMOD_CTRL) != 0,
                            .alt = (held & KMOD_LALT) != 0,
                            .alt_gr = (held & (KMOD_RALT | KMOD_MODE)) != 0,
                            .meta = (held & KMOD_GUI) != 0,
                            .num_lock = (held & KMOD_NUM) != 0};
  return event;
}

}  // namespace taverin::host::sdl
