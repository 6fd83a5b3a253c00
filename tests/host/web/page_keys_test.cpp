// The PC codes of the page's keys: a table of keydown events and what they give.
#include "host/web/page_keys.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace taverin::host::web {
namespace {

// Checks the page's key decisions against a table of keydown events. Each row holds the browser's
// key, code and modifiers, followed by the press and command that DecidePageKey must give for
// them. GoogleTest runs PageKeyTable once per row, under a name that CaseName makes from the row's
// text. PackDecision is tested separately, on decisions that DecidePageKey makes, so a fault there
// can show in both tests.
struct KeyCase {
  const char* name;
  const char* key;
  const char* code;
  std::uint8_t modifiers;
  int press_code;  // -1: no press
  int scan;
  PageCommand command;
};

// Zero can't stand for a missing press, since arrows, function keys and Alt combinations are real
// presses with code 0.
constexpr int kNone = -1;
constexpr auto kNoCommand = PageCommand::kNone;

// Without Alt, a typed character sets the scan: 'z' at KeyY gives 44, and '4' from Numpad4 gives
// 5. With Alt alone the key's place counts, so the same KeyY gives 21. AltGr arrives with Ctrl and
// Alt also set, yet still types its '@'. Rows with kNone carry scan 0 as filler, which is not
// compared.
const KeyCase kKeyCases[] = {
    {"letter", "a", "KeyA", 0, 'a', 30, kNoCommand},
    {"shifted letter", "Q", "KeyQ", kShift, 'Q', 16, kNoCommand},
    {"digit", "2", "Digit2", 0, '2', 3, kNoCommand},
    {"space", " ", "Space", 0, ' ', 57, kNoCommand},
    {"keypad digit with Num Lock", "4", "Numpad4", 0, '4', 5, kNoCommand},
    {"AltGr types its character", "@", "KeyQ", kAltGraph | kCtrl | kAlt, '@', 3, kNoCommand},
    {"Enter", "Enter", "Enter", 0, 13, 28, kNoCommand},
    {"keypad Enter", "Enter", "NumpadEnter", 0, 13, 28, kNoCommand},
    {"Ctrl+Enter", "Enter", "Enter", kCtrl, 10, 28, kNoCommand},
    {"Esc", "Escape", "Escape", 0, 27, 1, kNoCommand},
    {"Backspace", "Backspace", "Backspace", 0, 8, 14, kNoCommand},
    {"Ctrl+Backspace", "Backspace", "Backspace", kCtrl, 127, 14, kNoCommand},
    {"Tab", "Tab", "Tab", 0, 9, 15, kNoCommand},
    {"Shift+Tab", "Tab", "Tab", kShift, 0, 15, kNoCommand},
    {"Up", "ArrowUp", "ArrowUp", 0, 0, 72, kNoCommand},
    {"Down", "ArrowDown", "ArrowDown", 0, 0, 80, kNoCommand},
    {"Left", "ArrowLeft", "ArrowLeft", 0, 0, 75, kNoCommand},
    {"Right", "ArrowRight", "ArrowRight", 0, 0, 77, kNoCommand},
    {"keypad Up without Num Lock", "ArrowUp", "Numpad8", 0, 0, 72, kNoCommand},
    {"Home", "Home", "Home", 0, 0, 71, kNoCommand},
    {"End", "End", "End", 0, 0, 79, kNoCommand},
    {"PageUp", "PageUp", "PageUp", 0, 0, 73, kNoCommand},
    {"PageDown", "PageDown", "PageDown", 0, 0, 81, kNoCommand},
    {"Insert", "Insert", "Insert", 0, 0, 82, kNoCommand},
    {"Delete", "Delete", "Delete", 0, 0, 83, kNoCommand},
    {"Ctrl+Left", "ArrowLeft", "ArrowLeft", kCtrl, 0, 115, kNoCommand},
    {"Ctrl+Up has no code", "ArrowUp", "ArrowUp", kCtrl, kNone, 0, kNoCommand},
    {"F1", "F1", "F1", 0, 0, 59, kNoCommand},
    {"F10", "F10", "F10", 0, 0, 68, kNoCommand},
    {"F12", "F12", "F12", 0, 0, 134, kNoCommand},
    {"Shift+F1", "F1", "F1", kShift, 0, 84, kNoCommand},
    {"Alt+F12", "F12", "F12", kAlt, 0, 140, kNoCommand},
    {"Ctrl+C", "c", "KeyC", kCtrl, 3, 46, kNoCommand},
    {"Alt+X", "x", "KeyX", kAlt, 0, 45, kNoCommand},
    {"Alt+1", "1", "Digit1", kAlt, 0, 120, kNoCommand},
    {"Alt+0", "0", "Digit0", kAlt, 0, 129, kNoCommand},
    {"Alt+=", "=", "Equal", kAlt, 0, 131, kNoCommand},
    {"a layout's letter goes by its character", "z", "KeyY", 0, 'z', 44, kNoCommand},
    {"Alt goes by the key's place", "z", "KeyY", kAlt, 0, 21, kNoCommand},
    // The page's own keys.
    {"Alt+Enter toggles full screen", "Enter", "Enter", kAlt, kNone, 0,
     PageCommand::kToggleFullscreen},
    {"Alt+S takes a screenshot", "s", "KeyS", kAlt, kNone, 0, PageCommand::kScreenshot},
    {"PrintScreen takes a screenshot", "PrintScreen", "PrintScreen", 0, kNone, 0,
     PageCommand::kScreenshot},
    // The browser's and the system's.
    {"Meta+R stays the browser's", "r", "KeyR", kMeta, kNone, 0, kNoCommand},
    {"Ctrl+Alt+Del stays the system's", "Delete", "Delete", kCtrl | kAlt, kNone, 0, kNoCommand},
    {"Ctrl+1 has no code", "1", "Digit1", kCtrl, kNone, 0, kNoCommand},
    {"Shift alone", "Shift", "ShiftLeft", kShift, kNone, 0, kNoCommand},
    {"a character beyond ASCII", "\xC3\xA9", "Digit2", 0, kNone, 0, kNoCommand},
    {"keypad 5 without Num Lock", "Clear", "Numpad5", 0, kNone, 0, kNoCommand},
};

class PageKeyTable : public testing::TestWithParam<KeyCase> {};

TEST_P(PageKeyTable, GivesThePcCode) {
  const KeyCase& c = GetParam();
  const PageKeyDecision decision = DecidePageKey(c.key, c.code, c.modifiers);
  EXPECT_EQ(decision.command, c.command);
  // Stops the case when a press is missing or unexpected; code and scan are compared only when
  // there is one.
  ASSERT_EQ(decision.press.has_value(), c.press_code != kNone);
  if (decision.press) {
    EXPECT_EQ(decision.press->code, c.press_code);
    EXPECT_EQ(decision.press->scan, c.scan);
  }
}

// GoogleTest accepts only letters, digits and underscores here and needs each name to be unique,
// so "Ctrl+C" becomes Ctrl_C. Two rows whose names differ only in punctuation would clash.
std::string CaseName(const testing::TestParamInfo<KeyCase>& info) {
  std::string name;
  for (const char* p = info.param.name; *p != '\0'; ++p) {
    // The cast matters because std::isalnum is undefined for a negative char other than EOF.
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Keys, PageKeyTable, testing::ValuesIn(kKeyCases), CaseName);

TEST(PackDecision, CarriesPressAndCommandApart) {
  EXPECT_EQ(PackDecision(DecidePageKey("Shift", "ShiftLeft", kShift)), 0U);
  // The code fills the low byte, the scan the next one, and bit 16 marks a press: Up has code 0
  // and scan 72, so 72 * 256 + 65536 = 83968.
  EXPECT_EQ(PackDecision(DecidePageKey("ArrowUp", "ArrowUp", 0)), (72U << 8) | (1U << 16));
  EXPECT_EQ(PackDecision(DecidePageKey("Escape", "Escape", 0)), 27U | (1U << 8) | (1U << 16));
  // The command starts at bit 17. Bit 16 stays clear, because Alt+S gives a command and no press.
  EXPECT_EQ(PackDecision(DecidePageKey("s", "KeyS", kAlt)), 2U << 17);
}

}  // namespace
}  // namespace taverin::host::web
