// The browser's keydown events as the neutral key event: each key's place on the PC
// keyboard, what the layout types on it, and the modifiers held; the text a key types
// as presses; and the numbers of the page's exchange as its script reads them.
#include "host/web/page_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "host/common/pointer_input.h"
#include "host/web/page_exchange.h"
#include "support/key_event_text.h"
#include "support/key_press_text.h"

namespace taverin::host::web {
namespace {

using keyboard::Key;
using keyboard::Place;
using taverin::testing::Show;

// Checks both halves of the translation at once: the place must follow the code, while the typed
// character must follow the key. The rows for "o" at KeyS and "s" at Semicolon hold the two apart,
// since mixing up the arguments would still pass on a layout where both agree.
TEST(PageKeys, PutEveryKeyAtItsPlace) {
  struct Case {
    const char* key;
    const char* code;
    // Place{} stands for a key that gets no place of its own, as in the Shift row.
    Place place;
    // Zero where the key is not one ASCII character: a name such as "Enter", "Dead", or a letter
    // of two UTF-8 bytes. Letters are expected in lower case, so "Z" gives 'z'.
    char typed;
  };
  const Case cases[] = {
      {"a", "KeyA", keyboard::PlaceOfCharacter('a'), 'a'},
      {"Z", "KeyZ", keyboard::PlaceOfCharacter('z'), 'z'},  // shifted: the letter all the same
      {"1", "Digit1", keyboard::PlaceOfCharacter('1'), '1'},
      {"0", "Digit0", keyboard::PlaceOfCharacter('0'), '0'},
      {"-", "Minus", keyboard::PlaceOfCharacter('-'), '-'},
      {"=", "Equal", keyboard::PlaceOfCharacter('='), '='},
      {"[", "BracketLeft", keyboard::PlaceOfCharacter('['), '['},
      {"]", "BracketRight", keyboard::PlaceOfCharacter(']'), ']'},
      {";", "Semicolon", keyboard::PlaceOfCharacter(';'), ';'},
      {"'", "Quote", keyboard::PlaceOfCharacter('\''), '\''},
      {"`", "Backquote", keyboard::PlaceOfCharacter('`'), '`'},
      {"\\", "Backslash", keyboard::PlaceOfCharacter('\\'), '\\'},
      {",", "Comma", keyboard::PlaceOfCharacter(','), ','},
      {".", "Period", keyboard::PlaceOfCharacter('.'), '.'},
      {"/", "Slash", keyboard::PlaceOfCharacter('/'), '/'},
      {" ", "Space", keyboard::PlaceOfCharacter(' '), ' '},
      {"<", "IntlBackslash", keyboard::kExtraKeyPlace, '<'},
      // A layout's letters stand where its keys are.
      {"o", "KeyS", keyboard::PlaceOfCharacter('s'), 'o'},
      {"s", "Semicolon", keyboard::PlaceOfCharacter(';'), 's'},
      {"\xd1\x81", "KeyC", keyboard::PlaceOfCharacter('c'), 0},  // Cyrillic es
      {"Dead", "BracketLeft", keyboard::PlaceOfCharacter('['), 0},
      {"Enter", "Enter", keyboard::kEnterPlace, 0},
      {"Enter", "NumpadEnter", keyboard::kKeypadEnterPlace, 0},
      {"Escape", "Escape", keyboard::kEscPlace, 0},
      {"Backspace", "Backspace", keyboard::kBackspacePlace, 0},
      {"Tab", "Tab", keyboard::kTabPlace, 0},
      {"PrintScreen", "PrintScreen", keyboard::kPrintScreenPlace, 0},
      {"F1", "F1", keyboard::PlaceOfFunctionKey(1), 0},
      {"F10", "F10", keyboard::PlaceOfFunctionKey(10), 0},
      {"F11", "F11", keyboard::PlaceOfFunctionKey(11), 0},
      {"F12", "F12", keyboard::PlaceOfFunctionKey(12), 0},
      {"ArrowUp", "ArrowUp", keyboard::PlaceOfNavigation(Key::kUp, false), 0},
      {"ArrowDown", "ArrowDown", keyboard::PlaceOfNavigation(Key::kDown, false), 0},
      {"ArrowLeft", "ArrowLeft", keyboard::PlaceOfNavigation(Key::kLeft, false), 0},
      {"ArrowRight", "ArrowRight", keyboard::PlaceOfNavigation(Key::kRight, false), 0},
      {"Home", "Home", keyboard::PlaceOfNavigation(Key::kHome, false), 0},
      {"End", "End", keyboard::PlaceOfNavigation(Key::kEnd, false), 0},
      {"PageUp", "PageUp", keyboard::PlaceOfNavigation(Key::kPgUp, false), 0},
      {"PageDown", "PageDown", keyboard::PlaceOfNavigation(Key::kPgDn, false), 0},
      {"Insert", "Insert", keyboard::PlaceOfNavigation(Key::kIns, false), 0},
      {"Delete", "Delete", keyboard::PlaceOfNavigation(Key::kDel, false), 0},
      {"Shift", "ShiftLeft", Place{}, 0},
  };
  for (const Case& c : cases) {
    // Both events go through Show, so a mismatch in place, character or modifiers fails alike and
    // prints as readable text. No modifiers are held here; the tests below cover those.
    EXPECT_EQ(Show(KeyEventOf(c.key, c.code, {})), Show(KeyEvent{c.place, c.typed, {}})) << c.code;
  }
}

// The browser has applied Num Lock, and Shift, to the keypad: its key says which.
TEST(PageKeys, TellTheKeypadsDigitsFromItsNavigation) {
  // An expected event reads as the place number, the typed character in quotes if there is one,
  // then the modifiers. Num Lock has to be worked out: "4" at Numpad4 without Shift means it is
  // on, "ArrowLeft" there without Shift would mean off, and "ArrowLeft" with Shift means on again,
  // because Shift reverses the keypad.
  const struct {
    const char* key;
    const char* code;
    bool shift;
    const char* event;
  } cases[] = {
      {"ArrowUp", "Numpad8", false, "72"},  {"4", "Numpad4", false, "75 '4' numlock"},
      {"ArrowLeft", "Numpad4", true, "75 shift numlock"}, {".", "NumpadDecimal", false, "83 '.' numlock"},
      {"Delete", "NumpadDecimal", false, "83"}, {"Clear", "Numpad5", false, "76"},
      {"Home", "Numpad7", false, "71"},     {"PageDown", "Numpad3", false, "81"},
      {"Insert", "Numpad0", false, "82"},   {"End", "Numpad1", false, "79"},
      {"ArrowDown", "Numpad2", false, "80"}, {"ArrowRight", "Numpad6", false, "77"},
      {"PageUp", "Numpad9", false, "73"},
  };
  for (const auto& c : cases) {
    // Only Shift is passed in, so a "numlock" in the result can come only from the key, the code
    // and Shift taken together.
    EXPECT_EQ(Show(KeyEventOf(c.key, c.code, {.shift = c.shift})), c.event) << c.code;
  }
}

// The right Alt is AltGr, as the browser reports it on layouts with AltGr and, on those
// without, as the page sees which Alt is held.
TEST(PageKeys, TellTheLeftAltFromAltGr) {
  // The two signs of AltGr act differently on a plain Alt. With right_alt the alt flag is
  // absorbed, so alt and right_alt give "altgr" alone; with alt_graph the other flags stay, so
  // ctrl, alt and alt_graph give all three. The character 's' is kept whatever is held.
  const struct {
    PageModifiers held;
    const char* event;
  } cases[] = {
      {{.shift = true}, "31 's' shift"},
      {{.ctrl = true}, "31 's' ctrl"},
      {{.alt = true}, "31 's' alt"},
      {{.alt = true, .right_alt = true}, "31 's' altgr"},
      {{.right_alt = true}, "31 's' altgr"},
      {{.alt_graph = true}, "31 's' altgr"},
      {{.ctrl = true, .alt = true, .alt_graph = true}, "31 's' ctrl alt altgr"},
      {{.meta = true}, "31 's' meta"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Show(KeyEventOf("s", "KeyS", c.held)), c.event) << c.event;
  }
}

TEST(PageKeys, TypeTheTextOfAKeyButNotItsName) {
  // A press shows as its character code and scan code. "@" is 64 with scan code 3, the key of the
  // digit 2, so the scan code comes from the PC keyboard's US layout and not from the user's own.
  EXPECT_EQ(Show(KeyTextPress("a")), "(97, 30)");
  EXPECT_EQ(Show(KeyTextPress("@")), "(64, 3)");
  EXPECT_EQ(Show(KeyTextPress(" ")), "(32, 57)");
  for (const std::string_view named : {"Shift", "ArrowUp", "\xc3\xa9", "\x7f", ""}) {
    EXPECT_EQ(Show(KeyTextPress(named)), "none") << named;  // é, DEL
  }
}

// The script reads these numbers by name: each as the program writes it.
TEST(PageNumbers, NameEveryNumberOfTheExchange) {
  const std::string numbers(PageNumbers());
  EXPECT_EQ(numbers.front(), '{');
  EXPECT_EQ(numbers.back(), '}');
  EXPECT_EQ(numbers.data()[numbers.size()], '\0');  // ended for the script
  // The quotes and colon belong to the name searched for, so "key" cannot be found inside
  // "keyTextBytes". The values come from the program's own constants, with the two times divided
  // down from moments to whole milliseconds.
  const std::pair<const char*, long long> named[] = {
      {"\"key\":", static_cast<int>(PageEvent::kKey)},
      {"\"redraw\":", static_cast<int>(PageEvent::kRedraw)},
      {"\"screenshot\":", static_cast<int>(PageEvent::kScreenshot)},
      {"\"pointerDown\":", static_cast<int>(PageEvent::kPointerDown)},
      {"\"pointerUp\":", static_cast<int>(PageEvent::kPointerUp)},
      {"\"pointerCancel\":", static_cast<int>(PageEvent::kPointerCancel)},
      {"\"keyTextBytes\":", kKeyTextBytes},
      {"\"againMs\":", kAgainWithin / kMomentsPerMillisecond},
      {"\"holdMs\":", kHoldFor / kMomentsPerMillisecond},
  };
  for (const auto& [name, value] : named) {
    // Name and value are sought as one piece, so a space after the colon would fail the test.
    EXPECT_NE(numbers.find(name + std::to_string(value)), std::string::npos) << name << numbers;
  }
  // A literal pins the unit: the table above would follow the constant to whatever value it took,
  // while this holds it at three seconds.
  EXPECT_NE(numbers.find("\"againMs\":3000"), std::string::npos);
}

// The browser's standard layout of a gamepad's buttons, by their place.
TEST(PageKeys, TheStandardPadsButtonsAreTheirPlaces) {
  // The position in this array is the browser's button number: 0 is kSouth, 12 is kUp, 16 is
  // kGuide. Numbers 6 and 7, the triggers in the standard layout, give no button, and the last
  // entry, 17, checks the first number past the layout's end.
  const std::optional<PadButton> expected[] = {
      PadButton::kSouth, PadButton::kEast, PadButton::kWest, PadButton::kNorth,
      PadButton::kLeftShoulder, PadButton::kRightShoulder, std::nullopt, std::nullopt,
      PadButton::kBack, PadButton::kStart, PadButton::kLeftStick, PadButton::kRightStick,
      PadButton::kUp, PadButton::kDown, PadButton::kLeft, PadButton::kRight, PadButton::kGuide,
      std::nullopt};
  for (int index = 0; index < static_cast<int>(std::size(expected)); ++index) {
    EXPECT_EQ(StandardPadButton(index), expected[index]) << index;
  }
  // A number below the range must also give no button.
  EXPECT_EQ(StandardPadButton(-1), std::nullopt);
  const std::string numbers(PageNumbers());
  // The three entries are matched as one string, so their order and their literal numbers are both
  // fixed; an entry put between them fails here.
  EXPECT_NE(numbers.find("\"padButton\":8,\"padStick\":9,\"padGone\":10"), std::string::npos);
}

}  // namespace
}  // namespace taverin::host::web
