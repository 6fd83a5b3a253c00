// The PC codes of the window's keys: a table of key-down events and what they give.
#include "host/sdl/key_map.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace taverin::host::sdl {
namespace {

// Checks how a key-down event becomes a PC key press, a window command or a key left to text
// input, and how typed text becomes presses. Each table row holds one event and the whole decision
// expected for it; the parameterised test feeds the event to DecideKeyDown and compares press,
// command and text flag. Characters take the other path, through TypedPresses, which the last two
// tests call directly with UTF-8 text. No state passes between cases, so rows can be added in any
// order as long as their names stay distinct.
struct KeyCase {
  const char* name;
  // The key by the keyboard layout, which need not match its place. Ctrl with a letter takes its
  // code from here: q at the place of A gives 17, the 17th letter, with scan 30 from the place.
  SDL_Keycode key;
  // The key by its place on the keyboard. Alt with a letter goes by this alone: the layout's a at
  // the place of Q gives scan 16.
  SDL_Scancode physical;
  // SDL's modifier bits, combined with |. On the keypad Num Lock and Shift cancel each other:
  // exactly one of them leaves the digit to text input, while both or neither give the arrow or
  // editing key.
  std::uint16_t modifiers;
  // Expected: a press (code, scan), or none; the command; whether typed text follows.
  int code;  // -1: no press
  // Compared only when a press is expected; rows without one carry 0 here as filler.
  int scan;
  WindowCommand command;
  // True whenever the decision leaves the key to text input, even for a key that types nothing by
  // itself, such as Shift alone.
  bool text_follows;
};

// Zero can't mean "no press", since arrows, function keys and Alt combinations are real presses
// with code 0, told apart by their scan.
constexpr int kNone = -1;
constexpr auto kNoCommand = WindowCommand::kNone;

// With code 0 the scan depends on the modifier too: F1 is 59 plain and 84 with Shift, and Right is
// 77 plain and 116 with Ctrl. Ctrl with a letter gives the letter's position in the alphabet, so a
// is 1 and z is 26. Right Alt with q leaves the key to text input, yet right Alt with s or keypad
// Enter is still a window command, so a change to the Alt handling has to keep both.
const KeyCase kKeyCases[] = {
    // Keys that type characters leave them to the text input.
    {"letter", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, kNone, 0, kNoCommand, true},
    {"shifted letter", SDLK_q, SDL_SCANCODE_Q, KMOD_LSHIFT, kNone, 0, kNoCommand, true},
    {"caps lock letter", SDLK_q, SDL_SCANCODE_Q, KMOD_CAPS, kNone, 0, kNoCommand, true},
    {"digit", SDLK_2, SDL_SCANCODE_2, KMOD_NONE, kNone, 0, kNoCommand, true},
    {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, kNone, 0, kNoCommand, true},
    {"AltGr types", SDLK_q, SDL_SCANCODE_Q, KMOD_RALT, kNone, 0, kNoCommand, true},
    {"keypad digit, Num Lock on", SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NUM, kNone, 0, kNoCommand,
     true},
    {"keypad digit, Num Lock off and Shift", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_LSHIFT, kNone, 0,
     kNoCommand, true},
    {"shift alone", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, kNone, 0, kNoCommand, true},

    // Enter, Esc, Backspace and Tab.
    {"enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, 13, 28, kNoCommand, false},
    {"keypad enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, 13, 28, kNoCommand, false},
    {"ctrl enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LCTRL, 10, 28, kNoCommand, false},
    {"esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, 27, 1, kNoCommand, false},
    {"backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, 8, 14, kNoCommand, false},
    {"ctrl backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_RCTRL, 127, 14, kNoCommand,
     false},
    {"tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, 9, 15, kNoCommand, false},
    {"shift tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_RSHIFT, 0, 15, kNoCommand, false},

    // The arrows of the separate block, and of the keypad with Num Lock off.
    {"up", SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, 0, 72, kNoCommand, false},
    {"down", SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, 0, 80, kNoCommand, false},
    {"left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, 0, 75, kNoCommand, false},
    {"right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, 0, 77, kNoCommand, false},
    {"up with Num Lock on", SDLK_UP, SDL_SCANCODE_UP, KMOD_NUM, 0, 72, kNoCommand, false},
    {"shifted right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_LSHIFT, 0, 77, kNoCommand, false},
    {"keypad up", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, 0, 72, kNoCommand, false},
    {"keypad down", SDLK_KP_2, SDL_SCANCODE_KP_2, KMOD_NONE, 0, 80, kNoCommand, false},
    {"keypad left", SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NONE, 0, 75, kNoCommand, false},
    {"keypad right", SDLK_KP_6, SDL_SCANCODE_KP_6, KMOD_NONE, 0, 77, kNoCommand, false},
    {"keypad left, Num Lock on and Shift", SDLK_KP_4, SDL_SCANCODE_KP_4,
     KMOD_NUM | KMOD_LSHIFT, 0, 75, kNoCommand, false},
    {"keypad centre, Num Lock off", SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NONE, kNone, 0,
     kNoCommand, false},

    // The other extended keys.
    {"home", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, 0, 71, kNoCommand, false},
    {"end", SDLK_END, SDL_SCANCODE_END, KMOD_NONE, 0, 79, kNoCommand, false},
    {"page up", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE, 0, 73, kNoCommand, false},
    {"page down", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, 0, 81, kNoCommand, false},
    {"insert", SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_NONE, 0, 82, kNoCommand, false},
    {"delete", SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, 0, 83, kNoCommand, false},
    {"keypad home", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE, 0, 71, kNoCommand, false},
    {"keypad delete", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, 0, 83, kNoCommand,
     false},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, 0, 59, kNoCommand, false},
    {"F10", SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, 0, 68, kNoCommand, false},
    {"F11", SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, 0, 133, kNoCommand, false},
    {"F12", SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, 0, 134, kNoCommand, false},
    {"shift F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_LSHIFT, 0, 84, kNoCommand, false},
    {"ctrl F10", SDLK_F10, SDL_SCANCODE_F10, KMOD_LCTRL, 0, 103, kNoCommand, false},
    {"alt F2", SDLK_F2, SDL_SCANCODE_F2, KMOD_LALT, 0, 105, kNoCommand, false},
    {"alt F12", SDLK_F12, SDL_SCANCODE_F12, KMOD_LALT, 0, 140, kNoCommand, false},

    // Ctrl and Alt combinations.
    {"ctrl a", SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL, 1, 30, kNoCommand, false},
    {"ctrl z", SDLK_z, SDL_SCANCODE_Z, KMOD_RCTRL, 26, 44, kNoCommand, false},
    {"ctrl q on a layout with q elsewhere", SDLK_q, SDL_SCANCODE_A, KMOD_LCTRL, 17, 30,
     kNoCommand, false},
    {"ctrl s on a layout with s on the semicolon key", SDLK_s, SDL_SCANCODE_SEMICOLON,
     KMOD_LCTRL, 19, 39, kNoCommand, false},
    {"ctrl shift c", SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL | KMOD_LSHIFT, 3, 46, kNoCommand, false},
    {"ctrl left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LCTRL, 0, 115, kNoCommand, false},
    {"ctrl right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_LCTRL, 0, 116, kNoCommand, false},
    {"ctrl keypad right", SDLK_KP_6, SDL_SCANCODE_KP_6, KMOD_LCTRL, 0, 116, kNoCommand, false},
    {"ctrl home", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_LCTRL, 0, 119, kNoCommand, false},
    {"ctrl up has no code", SDLK_UP, SDL_SCANCODE_UP, KMOD_LCTRL, kNone, 0, kNoCommand, false},
    {"ctrl digit has no code", SDLK_1, SDL_SCANCODE_1, KMOD_LCTRL, kNone, 0, kNoCommand, false},
    {"alt letter", SDLK_q, SDL_SCANCODE_Q, KMOD_LALT, 0, 16, kNoCommand, false},
    {"alt digit", SDLK_1, SDL_SCANCODE_1, KMOD_LALT, 0, 120, kNoCommand, false},
    {"alt zero", SDLK_0, SDL_SCANCODE_0, KMOD_LALT, 0, 129, kNoCommand, false},
    {"alt equals", SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_LALT, 0, 131, kNoCommand, false},
    {"alt letter goes by the key's place", SDLK_a, SDL_SCANCODE_Q, KMOD_LALT, 0, 16, kNoCommand,
     false},
    {"alt comma has no code", SDLK_COMMA, SDL_SCANCODE_COMMA, KMOD_LALT, kNone, 0, kNoCommand,
     false},
    {"alt arrow has no code", SDLK_UP, SDL_SCANCODE_UP, KMOD_LALT, kNone, 0, kNoCommand, false},
    {"ctrl alt letter", SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL | KMOD_LALT, kNone, 0, kNoCommand,
     false},

    // The window's own keys.
    {"alt enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, kNone, 0,
     WindowCommand::kToggleFullscreen, false},
    {"right alt keypad enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_RALT, kNone, 0,
     WindowCommand::kToggleFullscreen, false},
    {"print screen", SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, KMOD_NONE, kNone, 0,
     WindowCommand::kScreenshot, false},
    {"alt s", SDLK_s, SDL_SCANCODE_S, KMOD_LALT, kNone, 0, WindowCommand::kScreenshot, false},
    {"right alt s", SDLK_s, SDL_SCANCODE_S, KMOD_RALT, kNone, 0, WindowCommand::kScreenshot,
     false},

    // Keys the PC had no code for.
    {"scroll lock", SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, KMOD_NONE, kNone, 0, kNoCommand,
     true},
};

class KeyMapTable : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyMapTable, GivesThePcCode) {
  const KeyCase& c = GetParam();
  const KeyDecision decision = DecideKeyDown(c.key, c.physical, c.modifiers);
  // A row without a press demands an empty optional, so a press with code 0 and scan 0 would fail
  // it.
  if (c.code == kNone) {
    EXPECT_FALSE(decision.press.has_value());
  } else {
    // ASSERT rather than EXPECT, because the next lines dereference the optional and must not run
    // when it is empty.
    ASSERT_TRUE(decision.press.has_value());
    EXPECT_EQ(decision.press->code, c.code);
    EXPECT_EQ(decision.press->scan, c.scan);
  }
  // Checked for every row, with or without a press, so a key that gives a press must not also
  // trigger a command or announce text.
  EXPECT_EQ(decision.command, c.command);
  EXPECT_EQ(decision.text_follows, c.text_follows);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyMapTable, testing::ValuesIn(kKeyCases),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and wants each one unique. "ctrl a" becomes "ctrl_a", so two
                           // rows differing only in punctuation would clash.
                           std::string name;
                           for (const char* p = info.param.name; *p != '\0'; ++p) {
                             // The cast matters because std::isalnum is undefined for negative
                             // values, which a plain char can hold.
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

TEST(TypedPresses, KeepsPrintableAsciiInOrderWithTheirScanCodesAndDropsTheRest) {
  // The hex escapes end where they should only because ~, Z's neighbour, and ! are not hex digits;
  // a letter from a to f straight after one would be read as part of it.
  const auto presses = TypedPresses("a \x7f~Z\xc3\xa9!");  // a, space, DEL, ~, Z, é, !
  std::string shown;
  for (const KeyPress press : presses) {
    // Each press is shown as its character, its scan and a space, so order, codes and scans are
    // all compared in one string.
    shown += std::string(1, static_cast<char>(press.code)) + std::to_string(press.scan) + " ";
  }
  // The double space is the space character's own press, " 57 ", after "a30 ". DEL and both bytes
  // of é leave nothing behind. Z has scan 44, the same as Ctrl with z in the table.
  EXPECT_EQ(shown, "a30  57 ~41 Z44 !2 ");
}

TEST(TypedPresses, DropsCharactersBeyondAscii) {
  // All three UTF-8 bytes lie above 127, and none may come through as a press of its own.
  EXPECT_TRUE(TypedPresses("\xe2\x82\xac").empty());  // the euro sign
  EXPECT_TRUE(TypedPresses("").empty());
}

}  // namespace
}  // namespace taverin::host::sdl
