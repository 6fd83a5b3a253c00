// The PC keyboard's codes: the US layout's scan codes, the named keys and the
// combinations with Shift, Ctrl and Alt, against the codes a PC delivered.
#include "host/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/key_press_text.h"

namespace taverin::host::keyboard {
namespace {

using taverin::testing::Show;

// A place names a key, not what it types, so both characters of a key share one scan code: '1' and
// '!' give 2.
TEST(PlaceOfCharacter, IsTheScanCodeOfTheUsKeyShiftedOrNot) {
  // The first and last key of every row, unshifted and shifted, and some between.
  const std::vector<std::pair<char, int>> codes = {
      {'1', 2},   {'!', 2},   {'=', 13},  {'+', 13},  {'q', 16},  {'Q', 16}, {']', 27},
      {'}', 27},  {'a', 30},  {'A', 30},  {';', 39},  {'"', 40},  {'`', 41}, {'~', 41},
      {'\\', 43}, {'|', 43},  {'z', 44},  {'M', 50},  {'/', 53},  {'?', 53}, {' ', 57},
  };
  for (const auto& [character, scan] : codes) {
    // The table holds plain ints; without the cast, putting one into Place's braces would be a
    // narrowing conversion and not compile.
    EXPECT_EQ(PlaceOfCharacter(character), Place{static_cast<std::uint8_t>(scan)}) << character;
  }
  // Every printable character has its key.
  for (int c = 32; c <= 126; ++c) {
    // Scan code 0 means no key, so this loop over 32 to 126, both ends included, finds any gap the
    // table above leaves.
    EXPECT_NE(PlaceOfCharacter(static_cast<char>(c)).scan, 0) << c;
  }
}

TEST(PlaceOfCharacter, IsNoPlaceForCharactersNoKeyTypes) {
  // 31 and 127 sit just outside the printable range. 128, 200 and 255 turn negative where char is
  // signed (200 becomes -56), so the lookup has to cope with negative values. 9, 13 and 27 belong
  // to Tab, Enter and Esc, which have presses as named keys but no place here.
  for (const int c : {0, 9, 13, 27, 31, 127, 128, 200, 255}) {
    EXPECT_EQ(PlaceOfCharacter(static_cast<char>(c)), Place{}) << c;
  }
}

// Show writes a press as (character, scan code). Shift changes only the first number: 'a' is (97,
// 30) and 'A' is (65, 30). '#' is Shift with 3, hence scan code 4.
TEST(Typing, CarriesTheCharacterAndItsKeysScanCode) {
  EXPECT_EQ(Show(Typing('a')), "(97, 30)");
  EXPECT_EQ(Show(Typing('A')), "(65, 30)");
  EXPECT_EQ(Show(Typing('#')), "(35, 4)");
  EXPECT_EQ(Show(Typing(' ')), "(32, 57)");
  EXPECT_FALSE(IsExtended(Typing('~')));
}

// Every name a script may write, with the code a PC delivered for its key, and the key
// the game names it by.
TEST(NamedKeys, EveryNameGivesItsKeysPress) {
  struct Case {
    std::string_view name;
    Key key;
    const char* press;
  };
  const std::vector<Case> cases = {
      {"Enter", Key::kEnter, "(13, 28)"},   {"Esc", Key::kEsc, "(27, 1)"},
      {"Space", Key::kSpace, "(32, 57)"},   {"Tab", Key::kTab, "(9, 15)"},
      {"Backspace", Key::kBackspace, "(8, 14)"}, {"Up", Key::kUp, "(0, 72)"},
      {"Down", Key::kDown, "(0, 80)"},      {"Left", Key::kLeft, "(0, 75)"},
      {"Right", Key::kRight, "(0, 77)"},    {"Home", Key::kHome, "(0, 71)"},
      {"End", Key::kEnd, "(0, 79)"},        {"PgUp", Key::kPgUp, "(0, 73)"},
      {"PgDn", Key::kPgDn, "(0, 81)"},      {"Ins", Key::kIns, "(0, 82)"},
      {"Del", Key::kDel, "(0, 83)"},        {"F1", Key::kF1, "(0, 59)"},
      {"F2", Key::kF2, "(0, 60)"},          {"F3", Key::kF3, "(0, 61)"},
      {"F4", Key::kF4, "(0, 62)"},          {"F5", Key::kF5, "(0, 63)"},
      {"F6", Key::kF6, "(0, 64)"},          {"F7", Key::kF7, "(0, 65)"},
      {"F8", Key::kF8, "(0, 66)"},          {"F9", Key::kF9, "(0, 67)"},
      {"F10", Key::kF10, "(0, 68)"},        {"F11", Key::kF11, "(0, 133)"},
      {"F12", Key::kF12, "(0, 134)"},
  };
  // A name added to kNamedKeys without a row here changes the count and stops the test before the
  // loop.
  ASSERT_EQ(cases.size(), kNamedKeys.size());
  for (const Case& c : cases) {
    // The lookup by name and the one by Key must both reach the same code.
    EXPECT_EQ(Show(PressNamed(c.name)), c.press) << c.name;
    EXPECT_EQ(Show(PressOf(c.key)), c.press) << c.name;
  }
}

TEST(NamedKeys, NamesAreExactAndCaseCounts) {
  // Near misses: wrong case, numbers just outside F1 to F12, a trailing blank, a longer spelling.
  // "Hash" is a token scripts accept, but it is not a named key.
  for (const std::string_view name : {"", "enter", "ESC", "F0", "F13", "Up ", "PageUp", "Hash"}) {
    EXPECT_FALSE(PressNamed(name).has_value()) << "'" << name << "'";
  }
}

TEST(IsExtended, MarksCharacterZeroAndTheEnhancedKeyboardsMarkers) {
  EXPECT_TRUE(IsExtended({0, 72}));
  EXPECT_TRUE(IsExtended({0xE0, 75}));
  EXPECT_TRUE(IsExtended({0xF0, 80}));
  EXPECT_FALSE(IsExtended({13, 28}));
  // 0xE1 lies between the two markers, so a range check from 0xE0 to 0xF0 would fail here.
  EXPECT_FALSE(IsExtended({0xE1, 0}));
  EXPECT_FALSE(IsExtended(kCtrlBackspace));
  EXPECT_TRUE(IsExtended(kShiftTab));
}

TEST(FunctionKey, GivesOneCodePerKeyAndModifier) {
  struct Case {
    int number;
    Modifier held;
    int scan;
  };
  // F1 to F10 run on from a base for each modifier: 59 alone, 84 with Shift, 94 with Ctrl, 104
  // with Alt, so Alt with F2 is 104 + 1 = 105. F11 and F12 stand apart, in pairs from 133 to 140.
  const std::vector<Case> cases = {
      {1, Modifier::kNone, 59},   {10, Modifier::kNone, 68},  {11, Modifier::kNone, 133},
      {12, Modifier::kNone, 134}, {1, Modifier::kShift, 84},  {10, Modifier::kShift, 93},
      {11, Modifier::kShift, 135}, {12, Modifier::kShift, 136}, {1, Modifier::kCtrl, 94},
      {10, Modifier::kCtrl, 103}, {11, Modifier::kCtrl, 137}, {12, Modifier::kCtrl, 138},
      {1, Modifier::kAlt, 104},   {2, Modifier::kAlt, 105},   {10, Modifier::kAlt, 113},
      {11, Modifier::kAlt, 139},  {12, Modifier::kAlt, 140},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(FunctionKey(c.number, c.held)), Show(Extended(static_cast<std::uint8_t>(c.scan))))
        << "F" << c.number << " modifier " << static_cast<int>(c.held);
  }
  // Alone, each is the named key.
  for (int number = 1; number <= 12; ++number) {
    // The cast counts on from kF1, so the Key values kF1 to kF12 must stay consecutive and in
    // order.
    EXPECT_EQ(Show(FunctionKey(number)),
              Show(PressOf(static_cast<Key>(static_cast<int>(Key::kF1) + number - 1))))
        << "F" << number;
  }
}

TEST(Combinations, CtrlWithANavigationKey) {
  EXPECT_EQ(Show(WithCtrl(Key::kLeft)), "(0, 115)");
  EXPECT_EQ(Show(WithCtrl(Key::kRight)), "(0, 116)");
  EXPECT_EQ(Show(WithCtrl(Key::kEnd)), "(0, 117)");
  EXPECT_EQ(Show(WithCtrl(Key::kPgDn)), "(0, 118)");
  EXPECT_EQ(Show(WithCtrl(Key::kHome)), "(0, 119)");
  EXPECT_EQ(Show(WithCtrl(Key::kPgUp)), "(0, 132)");
  // Keys for which WithCtrl has no code give an empty result. Enter is among them, although Ctrl
  // with Enter exists as the constant kCtrlEnter.
  for (const Key key : {Key::kUp, Key::kDown, Key::kIns, Key::kDel, Key::kEnter, Key::kF1}) {
    // The message takes the Key's value as an index, so kNamedKeys must keep the order of the
    // enum.
    EXPECT_FALSE(WithCtrl(key).has_value()) << kNamedKeys[static_cast<int>(key)].name;
  }
}

// The code is the letter's position in the alphabet, whatever its case: 'm' is 13. Ctrl with Enter
// or Backspace changes the character but keeps the key's own scan code, 28 or 14.
TEST(Combinations, CtrlWithALetterIsItsControlCode) {
  EXPECT_EQ(ControlCode('a'), 1);
  EXPECT_EQ(ControlCode('A'), 1);
  EXPECT_EQ(ControlCode('m'), 13);
  EXPECT_EQ(ControlCode('Z'), 26);
  EXPECT_EQ(Show(kCtrlEnter), "(10, 28)");
  EXPECT_EQ(Show(kCtrlBackspace), "(127, 14)");
}

// A letter keeps its key's scan code and loses its character: 'q' is (0, 16). The digit row moves
// up by 118 instead: '1' goes from 2 to 120 and '=' from 13 to 131.
TEST(Combinations, AltWithALetterOrADigitRowKey) {
  EXPECT_EQ(Show(WithAlt('q')), "(0, 16)");
  EXPECT_EQ(Show(WithAlt('m')), "(0, 50)");
  EXPECT_EQ(Show(WithAlt('1')), "(0, 120)");
  EXPECT_EQ(Show(WithAlt('9')), "(0, 128)");
  EXPECT_EQ(Show(WithAlt('0')), "(0, 129)");
  EXPECT_EQ(Show(WithAlt('-')), "(0, 130)");
  EXPECT_EQ(Show(WithAlt('=')), "(0, 131)");
  // 'Q' and '!' are refused although their keys have Alt codes under 'q' and '1': the unshifted
  // character is what WithAlt takes.
  for (const char c : {',', '[', '`', ' ', '\0', 'Q', '!'}) {
    EXPECT_FALSE(WithAlt(c).has_value()) << static_cast<int>(c);
  }
}

}  // namespace
}  // namespace taverin::host::keyboard
