// The browser's keys at their places on the PC keyboard.
#include "host/web/page_keys.h"

#include <array>
#include <string_view>
#include <tuple>
#include <utility>

namespace taverin::host::web {
namespace {

using keyboard::Key;
using keyboard::Place;

struct Named {
  std::string_view code;
  Place place;
};

// The place of every key the browser names that the PC keyboard had.
constexpr std::array<Named, 88> kPlaces = [] {
  std::array<Named, 88> places{};
  std::size_t next = 0;
  const auto put = [&places, &next](std::string_view code, Place place) {
    places[next++] = {code, place};
  };
  constexpr std::string_view kLetters[] = {
      "KeyA", "KeyB", "KeyC", "KeyD", "KeyE", "KeyF", "KeyG", "KeyH", "KeyI",
      "KeyJ", "KeyK", "KeyL", "KeyM", "KeyN", "KeyO", "KeyP", "KeyQ", "KeyR",
      "KeyS", "KeyT", "KeyU", "KeyV", "KeyW", "KeyX", "KeyY", "KeyZ"};
  for (int letter = 0; letter < 26; ++letter) {
    put(kLetters[letter], keyboard::PlaceOfCharacter(static_cast<char>('a' + letter)));
  }
  constexpr std::string_view kDigits[] = {"Digit0", "Digit1", "Digit2", "Digit3", "Digit4",
                                          "Digit5", "Digit6", "Digit7", "Digit8", "Digit9"};
  for (int digit = 0; digit < 10; ++digit) {
    put(kDigits[digit], keyboard::PlaceOfCharacter(static_cast<char>('0' + digit)));
  }
  // The other keys that type characters on the US layout.
  constexpr std::pair<std::string_view, char> kPunctuation[] = {
      {"Minus", '-'},     {"Equal", '='},  {"BracketLeft", '['}, {"BracketRight", ']'},
      {"Semicolon", ';'}, {"Quote", '\''}, {"Backquote", '`'},  {"Backslash", '\\'},
      {"Comma", ','},     {"Period", '.'}, {"Slash", '/'},      {"Space", ' '}};
  for (const auto& [code, character] : kPunctuation) put(code, keyboard::PlaceOfCharacter(character));
  put("IntlBackslash", keyboard::kExtraKeyPlace);
  put("Enter", keyboard::kEnterPlace);
  put("NumpadEnter", keyboard::kKeypadEnterPlace);
  put("Escape", keyboard::kEscPlace);
  put("Backspace", keyboard::kBackspacePlace);
  put("Tab", keyboard::kTabPlace);
  put("PrintScreen", keyboard::kPrintScreenPlace);
  constexpr std::string_view kFunctionKeys[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                "F7", "F8", "F9", "F10", "F11", "F12"};
  for (int number = 1; number <= 12; ++number) {
    put(kFunctionKeys[number - 1], keyboard::PlaceOfFunctionKey(number));
  }
  // The navigation keys of the separate block, each with its keypad key.
  constexpr std::tuple<std::string_view, std::string_view, Key> kNavigation[] = {
      {"ArrowUp", "Numpad8", Key::kUp},     {"ArrowDown", "Numpad2", Key::kDown},
      {"ArrowLeft", "Numpad4", Key::kLeft}, {"ArrowRight", "Numpad6", Key::kRight},
      {"Home", "Numpad7", Key::kHome},      {"End", "Numpad1", Key::kEnd},
      {"PageUp", "Numpad9", Key::kPgUp},    {"PageDown", "Numpad3", Key::kPgDn},
      {"Insert", "Numpad0", Key::kIns},     {"Delete", "NumpadDecimal", Key::kDel}};
  for (const auto& [code, keypad, named] : kNavigation) {
    put(code, keyboard::PlaceOfNavigation(named, false));
    put(keypad, keyboard::PlaceOfNavigation(named, true));
  }
  put("Numpad5", keyboard::kKeypadFivePlace);
  return places;
}();

Place PlaceOf(std::string_view code) {
  for (const Named& named : kPlaces) {
    if (named.code == code) return named.place;
  }
  return Place{};
}

// The keypad's keys that type digits with Num Lock.
bool OnTheKeypad(std::string_view code) { return code.starts_with("Numpad") && code != "NumpadEnter"; }

}  // namespace

KeyEvent KeyEventOf(std::string_view key, std::string_view code, PageModifiers held) {
  KeyEvent event;
  event.place = PlaceOf(code);
  if (key.size() == 1 && key[0] >= 32 && key[0] <= 126) {
    event.typed = key[0] >= 'A' && key[0] <= 'Z' ? static_cast<char>(key[0] - 'A' + 'a') : key[0];
  }
  // The browser reports the right Alt of a layout without AltGr as Alt.
  event.held = KeyModifiers{.shift = held.shift,
                            .ctrl = held.ctrl,
                            .alt = held.alt && !held.right_alt,
                            .alt_gr = held.alt_graph || held.right_alt,
                            .meta = held.meta};
  // The browser has made the keypad's key of Num Lock and Shift already, and tells which
  // by its key: a digit (or the decimal sign) is typed, a name navigates.
  if (OnTheKeypad(code)) {
    const bool types = key.size() == 1;
    event.held.num_lock = types != held.shift;
  }
  return event;
}

std::optional<KeyPress> KeyTextPress(std::string_view key) {
  // A key's name is longer than one character, and so is a character beyond ASCII,
  // which the game never gets.
  if (key.size() != 1 || key[0] < 32 || key[0] > 126) return std::nullopt;
  return keyboard::Typing(key[0]);
}

std::optional<PadButton> StandardPadButton(int index) {
  // In the order of the browser's standard layout; the triggers (6, 7) press nothing.
  constexpr std::array<std::optional<PadButton>, 17> kStandard = {
      PadButton::kSouth,        PadButton::kEast,          PadButton::kWest,
      PadButton::kNorth,        PadButton::kLeftShoulder,  PadButton::kRightShoulder,
      std::nullopt,             std::nullopt,              PadButton::kBack,
      PadButton::kStart,        PadButton::kLeftStick,     PadButton::kRightStick,
      PadButton::kUp,           PadButton::kDown,          PadButton::kLeft,
      PadButton::kRight,        PadButton::kGuide,
  };
  if (index < 0 || index >= static_cast<int>(kStandard.size())) return std::nullopt;
  return kStandard[static_cast<std::size_t>(index)];
}

}  // namespace taverin::host::web
