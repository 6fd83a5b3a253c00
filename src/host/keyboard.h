// The PC keyboard as it delivered key presses: the character code and scan code (set 1)
// of every key of the US layout, the named keys, and the Ctrl, Alt and Shift
// combinations the PC gave codes for. Every host makes its presses from these.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "host/host.h"

namespace taverin::host::keyboard {

// An extended key is known by its scan code: its character code is 0, or one of the
// markers E0h and F0h that enhanced keyboards give for some keys (the separate arrows).
constexpr bool IsExtended(KeyPress press) {
  return press.code == 0 || press.code == 0xE0 || press.code == 0xF0;
}

constexpr KeyPress Extended(std::uint8_t scan) { return KeyPress{0, scan}; }

// The keys known by name, ordinary ones first, then the extended keys.
enum class Key {
  kEnter, kEsc, kSpace, kTab, kBackspace,
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
};

struct NamedKey {
  Key key;
  std::string_view name;  // as a headless script writes it
  KeyPress press;
};

// In the order of Key, so that a Key indexes it.
inline constexpr std::array<NamedKey, 27> kNamedKeys{{
    {Key::kEnter, "Enter", {13, 0x1C}},
    {Key::kEsc, "Esc", {27, 0x01}},
    {Key::kSpace, "Space", {32, 0x39}},
    {Key::kTab, "Tab", {9, 0x0F}},
    {Key::kBackspace, "Backspace", {8, 0x0E}},
    {Key::kUp, "Up", Extended(72)},
    {Key::kDown, "Down", Extended(80)},
    {Key::kLeft, "Left", Extended(75)},
    {Key::kRight, "Right", Extended(77)},
    {Key::kHome, "Home", Extended(71)},
    {Key::kEnd, "End", Extended(79)},
    {Key::kPgUp, "PgUp", Extended(73)},
    {Key::kPgDn, "PgDn", Extended(81)},
    {Key::kIns, "Ins", Extended(82)},
    {Key::kDel, "Del", Extended(83)},
    {Key::kF1, "F1", Extended(59)},
    {Key::kF2, "F2", Extended(60)},
    {Key::kF3, "F3", Extended(61)},
    {Key::kF4, "F4", Extended(62)},
    {Key::kF5, "F5", Extended(63)},
    {Key::kF6, "F6", Extended(64)},
    {Key::kF7, "F7", Extended(65)},
    {Key::kF8, "F8", Extended(66)},
    {Key::kF9, "F9", Extended(67)},
    {Key::kF10, "F10", Extended(68)},
    {Key::kF11, "F11", Extended(133)},
    {Key::kF12, "F12", Extended(134)},
}};

constexpr bool NamedKeysInKeyOrder() {
  for (std::size_t i = 0; i < kNamedKeys.size(); ++i) {
    if (static_cast<std::size_t>(kNamedKeys[i].key) != i) return false;
  }
  return true;
}
static_assert(NamedKeysInKeyOrder());

// The press of a named key, alone.
constexpr KeyPress PressOf(Key key) { return kNamedKeys[static_cast<std::size_t>(key)].press; }

// The press of the key a script names ("Enter", "PgUp", "F11"), if it names one.
std::optional<KeyPress> PressNamed(std::string_view name);

// The scan code of the key that types `character` on the US layout, with or without
// Shift: for the printable characters 32 to 126; 0 for every other character.
std::uint8_t ScanOfCharacter(unsigned char character);

// The press of the key that types `character` (32 to 126): the character and the scan
// code of its key on the US layout.
KeyPress Typing(char character);

// The modifier held with a function key; the PC gave one code per key and modifier,
// Alt before Ctrl before Shift when several are held.
enum class Modifier { kNone, kShift, kCtrl, kAlt };

// F1 to F12 (`number` 1 to 12) with `held`.
KeyPress FunctionKey(int number, Modifier held = Modifier::kNone);

// The combinations of the ordinary keys that the PC gave a code of their own.
inline constexpr KeyPress kCtrlEnter{10, 0x1C};
inline constexpr KeyPress kCtrlBackspace{127, 0x0E};
inline constexpr KeyPress kShiftTab = Extended(0x0F);

// Ctrl with a navigation key: Left, Right, Home, End, PgUp and PgDn have codes; the
// other keys have none with Ctrl.
std::optional<KeyPress> WithCtrl(Key key);

// The control code Ctrl gives with a letter (a to z, either case): 1 to 26.
std::uint8_t ControlCode(char letter);

// Alt with the key that types `character` unshifted on the US layout: the letters, and
// the digit row from 1 to 0 with - and =; the other keys have no code with Alt.
std::optional<KeyPress> WithAlt(char character);

}  // namespace taverin::host::keyboard
