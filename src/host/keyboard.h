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

// A key's place on the PC keyboard as the keyboard named it to the PC: its scan code
// (set 1), and whether the enhanced keyboard sent E0 before it, as for the separate
// block of arrows and navigation keys beside the keypad's (which share their codes),
// keypad Enter and PrintScreen. A layout changes what a key types, never its place.
struct Place {
  std::uint8_t scan = 0;  // 0: no key the PC keyboard had
  bool e0 = false;
  friend constexpr bool operator==(Place, Place) = default;
};

inline constexpr Place kEnterPlace{0x1C};
inline constexpr Place kKeypadEnterPlace{0x1C, true};
inline constexpr Place kEscPlace{0x01};
inline constexpr Place kBackspacePlace{0x0E};
inline constexpr Place kTabPlace{0x0F};
inline constexpr Place kPrintScreenPlace{0x37, true};
inline constexpr Place kKeypadFivePlace{0x4C};
// The key left of Z on keyboards of 102 keys and more, which the US layout lacks.
inline constexpr Place kExtraKeyPlace{0x56};

// The keys of the US layout that type characters, row by row: what each row types
// unshifted and shifted, and the scan code of its first key.
struct UsRow {
  std::string_view unshifted;
  std::string_view shifted;
  std::uint8_t first;
};
inline constexpr std::array<UsRow, 5> kUsRows = {{
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
    {" ", " ", 0x39},
}};

// The place of the key that types `character` (32 to 126) on the US layout, with or
// without Shift; no place (scan code 0) for every other character.
constexpr Place PlaceOfCharacter(char character) {
  for (const UsRow& row : kUsRows) {
    for (const std::string_view keys : {row.unshifted, row.shifted}) {
      if (const std::size_t at = keys.find(character); at != std::string_view::npos) {
        return Place{static_cast<std::uint8_t>(row.first + at)};
      }
    }
  }
  return Place{};
}
// The press of the key that types `character` (32 to 126): the character and the scan
// code of its key on the US layout.
constexpr KeyPress Typing(char character) {
  return KeyPress{static_cast<std::uint8_t>(character), PlaceOfCharacter(character).scan};
}
// F1 to F12 (`number` 1 to 12).
constexpr Place PlaceOfFunctionKey(int number) {
  return Place{static_cast<std::uint8_t>(number <= 10 ? 0x3B + number - 1 : 0x57 + number - 11)};
}
// The navigation keys, Up to Del: in the separate block, or on the keypad.
constexpr Place PlaceOfNavigation(Key key, bool keypad) {
  return Place{PressOf(key).scan, !keypad};
}

// The character the key at `place` types unshifted on the US layout; 0 for a key that
// types none there.
char CharacterAt(Place place);

// The modifiers the PC's keyboard knew of, and whether Num Lock was on.
struct PcModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool num_lock = false;
};

// What the PC delivered for a press of the key at `place` with `held`: a press of its
// own (Enter, Esc, the extended keys, the Ctrl and Alt combinations), nothing (the PC
// had no code for the combination), or the character the key types, which the user's
// layout makes. With Ctrl, `letter` (a to z, or 0) is the letter the key stands for:
// the PC gave the control codes 1 to 26, with the scan code of the key's place.
struct PcKey {
  enum class Kind { kPress, kNothing, kTypes };
  Kind kind = Kind::kNothing;
  KeyPress press{};
};
PcKey PcKeyAt(Place place, PcModifiers held, char letter);

}  // namespace taverin::host::keyboard
