// What a key press means, for every live host: a table of neutral key events, alone and
// with every modifier, and what they are; and every key a script names, at each of its
// places, as the script presses it.
#include "host/common/key_meaning.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "host/headless/script.h"
#include "support/key_press_text.h"

namespace taverin::host {
namespace {

using keyboard::Key;
using keyboard::Place;
using keyboard::PlaceOfCharacter;
using taverin::testing::Show;

// What a meaning reads as in the table.
std::string Said(const KeyMeaning& meaning) {
  switch (meaning.kind) {
    case KeyMeaning::Kind::kNothing:
      return "nothing";
    case KeyMeaning::Kind::kText:
      return "text";
    case KeyMeaning::Kind::kPress:
      return Show(meaning.press);
    case KeyMeaning::Kind::kCommand:
      switch (meaning.command) {
        case LiveCommand::kScreenshot:
          return "screenshot";
        case LiveCommand::kRecord:
          return "record";
        case LiveCommand::kToggleFullscreen:
          return "full screen";
        case LiveCommand::kNone:
          break;
      }
      return "no command";
  }
  return "?";
}

constexpr KeyModifiers kNone{};
constexpr KeyModifiers kShift{.shift = true};
constexpr KeyModifiers kCtrl{.ctrl = true};
constexpr KeyModifiers kAlt{.alt = true};
constexpr KeyModifiers kAltGr{.alt_gr = true};
constexpr KeyModifiers kMeta{.meta = true};
constexpr KeyModifiers kNumLock{.num_lock = true};
// AltGr as Windows reports it, and as SDL does there.
constexpr KeyModifiers kAltGrWithCtrlAlt{.ctrl = true, .alt = true, .alt_gr = true};

const Place kS = PlaceOfCharacter('s');
const Place kSemicolon = PlaceOfCharacter(';');
const Place kUp = keyboard::PlaceOfNavigation(Key::kUp, false);
const Place kKeypadUp = keyboard::PlaceOfNavigation(Key::kUp, true);
const Place kKeypadLeft = keyboard::PlaceOfNavigation(Key::kLeft, true);

struct Case {
  const char* name;
  Place place;
  char typed;
  KeyModifiers held;
  const char* meaning;
};

const Case kCases[] = {
    // Keys that type characters leave them to the text the host gets.
    {"letter", PlaceOfCharacter('a'), 'a', kNone, "text"},
    {"shifted letter", PlaceOfCharacter('q'), 'q', kShift, "text"},
    {"digit", PlaceOfCharacter('2'), '2', kNone, "text"},
    {"space", PlaceOfCharacter(' '), ' ', kNone, "text"},
    {"a key the US layout lacks", keyboard::kExtraKeyPlace, '<', kNone, "text"},
    {"a key of no place", Place{}, 0, kNone, "text"},
    {"keypad digit, Num Lock on", kKeypadLeft, 0, kNumLock, "text"},
    {"keypad digit, Num Lock off and Shift", kKeypadLeft, 0, kShift, "text"},
    // Enter, Esc, Backspace, Tab.
    {"Enter", keyboard::kEnterPlace, 0, kNone, "(13, 28)"},
    {"keypad Enter", keyboard::kKeypadEnterPlace, 0, kNumLock, "(13, 28)"},
    {"Ctrl+Enter", keyboard::kEnterPlace, 0, kCtrl, "(10, 28)"},
    {"Ctrl+Esc has no code", keyboard::kEscPlace, 0, kCtrl, "nothing"},
    {"Alt+Esc has no code", keyboard::kEscPlace, 0, kAlt, "nothing"},
    {"Ctrl+Backspace", keyboard::kBackspacePlace, 0, kCtrl, "(127, 14)"},
    {"Alt+Backspace has no code", keyboard::kBackspacePlace, 0, kAlt, "nothing"},
    {"Shift+Tab", keyboard::kTabPlace, 0, kShift, "(0, 15)"},
    {"Ctrl+Tab has no code", keyboard::kTabPlace, 0, kCtrl, "nothing"},
    // The navigation keys of both blocks.
    {"Up", kUp, 0, kNone, "(0, 72)"},
    {"Up with Num Lock on", kUp, 0, kNumLock, "(0, 72)"},
    {"shifted Up", kUp, 0, kShift, "(0, 72)"},
    {"keypad Up", kKeypadUp, 0, kNone, "(0, 72)"},
    {"keypad Left, Num Lock on and Shift", kKeypadLeft, 0, {.shift = true, .num_lock = true},
     "(0, 75)"},
    {"keypad centre without Num Lock", keyboard::kKeypadFivePlace, 0, kNone, "nothing"},
    {"keypad centre with Num Lock", keyboard::kKeypadFivePlace, 0, kNumLock, "text"},
    {"Ctrl+Left", keyboard::PlaceOfNavigation(Key::kLeft, false), 0, kCtrl, "(0, 115)"},
    {"Ctrl+keypad Right", keyboard::PlaceOfNavigation(Key::kRight, true), 0, kCtrl, "(0, 116)"},
    {"Ctrl+Up has no code", kUp, 0, kCtrl, "nothing"},
    {"Alt+Up has no code", kUp, 0, kAlt, "nothing"},
    // The function keys take one modifier: Alt before Ctrl before Shift.
    {"F1", keyboard::PlaceOfFunctionKey(1), 0, kNone, "(0, 59)"},
    {"F11", keyboard::PlaceOfFunctionKey(11), 0, kNone, "(0, 133)"},
    {"Shift+F1", keyboard::PlaceOfFunctionKey(1), 0, kShift, "(0, 84)"},
    {"Ctrl+F10", keyboard::PlaceOfFunctionKey(10), 0, kCtrl, "(0, 103)"},
    {"Alt+F12", keyboard::PlaceOfFunctionKey(12), 0, kAlt, "(0, 140)"},
    {"Ctrl+Shift+F2", keyboard::PlaceOfFunctionKey(2), 0, {.shift = true, .ctrl = true},
     "(0, 95)"},
    // Ctrl with a letter follows the layout's letter, with the scan code of its place.
    {"Ctrl+A", PlaceOfCharacter('a'), 'a', kCtrl, "(1, 30)"},
    {"Ctrl+Shift+C", PlaceOfCharacter('c'), 'c', {.shift = true, .ctrl = true}, "(3, 46)"},
    {"Ctrl+Q of AZERTY, at the place of A", PlaceOfCharacter('a'), 'q', kCtrl, "(17, 30)"},
    {"Ctrl+S of Dvorak, at the place of ;", kSemicolon, 's', kCtrl, "(19, 39)"},
    {"Ctrl with a Cyrillic letter goes by the place", kS, 0, kCtrl, "(19, 31)"},
    {"Ctrl with Dvorak's ' at the place of Q has no code", PlaceOfCharacter('q'), '\'', kCtrl,
     "nothing"},
    {"Ctrl+1 has no code", PlaceOfCharacter('1'), '1', kCtrl, "nothing"},
    // Alt goes by the key's place: the PC gave Alt combinations no character.
    {"Alt+Q", PlaceOfCharacter('q'), 'q', kAlt, "(0, 16)"},
    {"Alt with AZERTY's A, at the place of Q", PlaceOfCharacter('q'), 'a', kAlt, "(0, 16)"},
    {"Alt+1", PlaceOfCharacter('1'), '1', kAlt, "(0, 120)"},
    {"Alt+=", PlaceOfCharacter('='), '=', kAlt, "(0, 131)"},
    {"Alt+, has no code", PlaceOfCharacter(','), ',', kAlt, "nothing"},
    {"Ctrl+Alt+A is no code, nor typed", PlaceOfCharacter('a'), 'a', {.ctrl = true, .alt = true},
     "nothing"},
    // The host's commands.
    {"Alt+Enter", keyboard::kEnterPlace, 0, kAlt, "full screen"},
    {"Alt+keypad Enter", keyboard::kKeypadEnterPlace, 0, kAlt, "full screen"},
    {"PrintScreen", keyboard::kPrintScreenPlace, 0, kNone, "screenshot"},
    {"Alt+S", kS, 's', kAlt, "screenshot"},
    {"Ctrl+Alt+S", kS, 's', {.ctrl = true, .alt = true}, "screenshot"},
    {"Dvorak, Alt at the place of S (types o) is the PC's Alt+S", kS, 'o', kAlt, "(0, 31)"},
    {"Dvorak, Alt at the place of ; (types s) takes a screenshot", kSemicolon, 's', kAlt,
     "screenshot"},
    {"Cyrillic, Alt at the place of S takes a screenshot", kS, 0, kAlt, "screenshot"},
    {"Alt+R", PlaceOfCharacter('r'), 'r', kAlt, "record"},
    {"Alt+R with Shift", PlaceOfCharacter('r'), 'r', {.shift = true, .alt = true}, "record"},
    {"Dvorak, Alt at the place of O (types r) records", PlaceOfCharacter('o'), 'r', kAlt,
     "record"},
    {"Cyrillic, Alt at the place of R records", PlaceOfCharacter('r'), 0, kAlt, "record"},
    {"AltGr+R types what the layout types", PlaceOfCharacter('r'), 'r', kAltGr, "text"},
    // AltGr is never Alt.
    {"AltGr+S types what the layout types", kS, 's', kAltGr, "text"},
    {"AltGr+Q (an @ on many layouts)", PlaceOfCharacter('q'), 'q', kAltGr, "text"},
    {"AltGr+Q as Windows reports it", PlaceOfCharacter('q'), 'q', kAltGrWithCtrlAlt, "text"},
    {"AltGr+Enter is Enter", keyboard::kEnterPlace, 0, kAltGr, "(13, 28)"},
    {"AltGr+Enter as Windows reports it", keyboard::kEnterPlace, 0, kAltGrWithCtrlAlt,
     "(13, 28)"},
    {"AltGr+F1 is F1", keyboard::PlaceOfFunctionKey(1), 0, kAltGr, "(0, 59)"},
    // Meta keeps the system's shortcuts.
    {"Meta+R", PlaceOfCharacter('r'), 'r', kMeta, "nothing"},
    {"Meta+Enter", keyboard::kEnterPlace, 0, kMeta, "nothing"},
    {"Meta+Alt+S", kS, 's', {.alt = true, .meta = true}, "nothing"},
    {"Meta+Up", kUp, 0, kMeta, "nothing"},
};

class KeyMeanings : public ::testing::TestWithParam<Case> {};

TEST_P(KeyMeanings, AreDecidedOnce) {
  const Case& c = GetParam();
  EXPECT_EQ(Said(DecideKey(KeyEvent{c.place, c.typed, c.held})), c.meaning);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyMeanings, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p != '\0'; ++p) {
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

// The places of every key a script names by its name: some keys twice, from the main or
// separate block and from the keypad. Space is typed, as the table says.
std::vector<Place> PlacesOf(Key key) {
  if (key >= Key::kUp && key <= Key::kDel) {
    return {keyboard::PlaceOfNavigation(key, false), keyboard::PlaceOfNavigation(key, true)};
  }
  if (key >= Key::kF1) {
    return {keyboard::PlaceOfFunctionKey(static_cast<int>(key) - static_cast<int>(Key::kF1) + 1)};
  }
  switch (key) {
    case Key::kEnter: return {keyboard::kEnterPlace, keyboard::kKeypadEnterPlace};
    case Key::kEsc: return {keyboard::kEscPlace};
    case Key::kTab: return {keyboard::kTabPlace};
    case Key::kBackspace: return {keyboard::kBackspacePlace};
    default: return {};
  }
}

// Each gives the press of the script's token, so every host makes the presses a script
// makes from the keys it puts at their places.
TEST(KeyMeanings, EveryNamedKeyIsTheScriptsPress) {
  for (const keyboard::NamedKey& named : keyboard::kNamedKeys) {
    for (const Place place : PlacesOf(named.key)) {
      EXPECT_EQ(Said(DecideKey(KeyEvent{place, 0, {}})), Show(headless::KeyOfToken(named.name)))
          << named.name << " at scan " << int{place.scan} << (place.e0 ? " (E0)" : "");
    }
  }
}

TEST(TypedPresses, KeepsPrintableAsciiInOrderWithTheirScanCodesAndDropsTheRest) {
  const auto presses = TypedPresses("a \x7f~Z\xc3\xa9!");  // a, space, DEL, ~, Z, é, !
  std::string shown;
  for (const KeyPress press : presses) {
    shown += std::string(1, static_cast<char>(press.code)) + std::to_string(press.scan) + " ";
  }
  EXPECT_EQ(shown, "a30  57 ~41 Z44 !2 ");
  EXPECT_TRUE(TypedPresses("\xe2\x82\xac").empty());  // the euro sign
  EXPECT_TRUE(TypedPresses("").empty());
}

}  // namespace
}  // namespace taverin::host
