// The tables of the PC keyboard: scan codes of the US layout, the function keys with
// their modifiers, the combinations with Ctrl and Alt, and what a key at a place gave.
#include "host/keyboard.h"

namespace taverin::host::keyboard {
namespace {

// The navigation keys in the order of their scan codes 71 to 83 (the keypad's rows);
// the keypad's 5 and its - and + stand between them.
constexpr std::array<std::optional<Key>, 13> kNavigationAtScan = {
    Key::kHome, Key::kUp,    Key::kPgUp, std::nullopt, Key::kLeft, std::nullopt, Key::kRight,
    std::nullopt, Key::kEnd, Key::kDown, Key::kPgDn,  Key::kIns,  Key::kDel,
};

std::optional<Key> NavigationAt(Place place) {
  if (place.scan < 71 || place.scan > 83) return std::nullopt;
  return kNavigationAtScan[place.scan - 71];
}

// The one modifier a function key is given with: Alt before Ctrl before Shift.
Modifier FunctionModifier(PcModifiers held) {
  if (held.alt) return Modifier::kAlt;
  if (held.ctrl) return Modifier::kCtrl;
  if (held.shift) return Modifier::kShift;
  return Modifier::kNone;
}

PcKey Press(KeyPress press) { return PcKey{PcKey::Kind::kPress, press}; }
PcKey Press(std::optional<KeyPress> press) { return press ? Press(*press) : PcKey{}; }

}  // namespace

std::optional<KeyPress> PressNamed(std::string_view name) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == name) return named.press;
  }
  return std::nullopt;
}

KeyPress FunctionKey(int number, Modifier held) {
  // F1 to F10 came first, in four runs of ten codes; F11 and F12 were added later, in
  // four runs of two.
  if (number <= 10) {
    constexpr std::array<int, 4> kFirst = {59, 84, 94, 104};
    return Extended(static_cast<std::uint8_t>(kFirst[static_cast<int>(held)] + number - 1));
  }
  constexpr std::array<int, 4> kFirst = {133, 135, 137, 139};
  return Extended(static_cast<std::uint8_t>(kFirst[static_cast<int>(held)] + number - 11));
}

std::optional<KeyPress> WithCtrl(Key key) {
  switch (key) {
    case Key::kLeft: return Extended(115);
    case Key::kRight: return Extended(116);
    case Key::kEnd: return Extended(117);
    case Key::kPgDn: return Extended(118);
    case Key::kHome: return Extended(119);
    case Key::kPgUp: return Extended(132);
    default: return std::nullopt;
  }
}

std::uint8_t ControlCode(char letter) {
  const char lower = letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
  return static_cast<std::uint8_t>(lower - 'a' + 1);
}

std::optional<KeyPress> WithAlt(char character) {
  if (character >= 'a' && character <= 'z') return Extended(PlaceOfCharacter(character).scan);
  // The digit row gave 120 (Alt+1) to 131 (Alt+=), in the order of its keys.
  constexpr std::string_view kDigitRow = "1234567890-=";
  if (const std::size_t place = kDigitRow.find(character); place != std::string_view::npos) {
    return Extended(static_cast<std::uint8_t>(120 + place));
  }
  return std::nullopt;
}

char CharacterAt(Place place) {
  for (const UsRow& row : kUsRows) {
    if (!place.e0 && place.scan >= row.first && place.scan < row.first + row.unshifted.size()) {
      return row.unshifted[place.scan - row.first];
    }
  }
  return 0;
}

PcKey PcKeyAt(Place place, PcModifiers held, char letter) {
  const PcKey nothing;
  const PcKey types{PcKey::Kind::kTypes, {}};
  // Enter, Esc, Backspace and Tab, alone and in the combinations the PC gave codes.
  if (place.scan == kEnterPlace.scan) {
    if (held.alt) return nothing;
    return Press(held.ctrl ? kCtrlEnter : PressOf(Key::kEnter));
  }
  if (place == kEscPlace) return held.ctrl || held.alt ? nothing : Press(PressOf(Key::kEsc));
  if (place == kBackspacePlace) {
    if (held.alt) return nothing;
    return Press(held.ctrl ? kCtrlBackspace : PressOf(Key::kBackspace));
  }
  if (place == kTabPlace) {
    if (held.ctrl || held.alt) return nothing;
    return Press(held.shift ? kShiftTab : PressOf(Key::kTab));
  }
  for (int number = 1; number <= 12; ++number) {
    if (place == PlaceOfFunctionKey(number)) {
      return Press(FunctionKey(number, FunctionModifier(held)));
    }
  }
  // Num Lock makes the keypad type digits; Shift turns it back for the key it holds.
  const bool keypad_navigates = place.e0 || held.num_lock == held.shift;
  if (const std::optional<Key> navigation = NavigationAt(place); navigation && keypad_navigates) {
    if (held.alt) return nothing;
    return Press(held.ctrl ? WithCtrl(*navigation) : PressOf(*navigation));
  }
  if (place == kKeypadFivePlace && keypad_navigates) return nothing;
  if (held.ctrl) {
    if (letter < 'a' || letter > 'z') return nothing;
    return Press(KeyPress{ControlCode(letter), place.scan});
  }
  // Alt goes by the key's place: the PC gave Alt combinations no character.
  if (held.alt) return Press(WithAlt(CharacterAt(place)));
  return types;
}

}  // namespace taverin::host::keyboard
