// The PC keyboard's codes for the keys of the page.
#include "host/web/page_keys.h"

#include <array>
#include <string_view>

#include "host/keyboard.h"

namespace taverin::host::web {
namespace {

using keyboard::Key;
using keyboard::PressOf;

struct NamedCode {
  std::string_view name;
  char character;
};

// The keys that type characters on the US layout, by the browser's name of their
// place, beyond the letters and the digit row.
constexpr std::array<NamedCode, 12> kPunctuation = {{
    {"Minus", '-'},
    {"Equal", '='},
    {"BracketLeft", '['},
    {"BracketRight", ']'},
    {"Semicolon", ';'},
    {"Quote", '\''},
    {"Backquote", '`'},
    {"Backslash", '\\'},
    {"Comma", ','},
    {"Period", '.'},
    {"Slash", '/'},
    {"Space", ' '},
}};

// The character the key at `code` types unshifted on the US layout, for the keys that
// type characters there; 0 for every other key. The browser names a key by its place
// on the US layout, as the PC's scan codes do.
char UsCharacterAt(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
    return static_cast<char>(code[3] - 'A' + 'a');
  }
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') {
    return code[5];
  }
  for (const NamedCode& named : kPunctuation) {
    if (named.name == code) return named.character;
  }
  return 0;
}

struct NamedKey {
  std::string_view name;
  Key key;
};

// The navigation keys of both blocks; the browser names the keypad's the same when
// Num Lock is off.
constexpr std::array<NamedKey, 10> kNavigation = {{
    {"ArrowUp", Key::kUp},
    {"ArrowDown", Key::kDown},
    {"ArrowLeft", Key::kLeft},
    {"ArrowRight", Key::kRight},
    {"Home", Key::kHome},
    {"End", Key::kEnd},
    {"PageUp", Key::kPgUp},
    {"PageDown", Key::kPgDn},
    {"Insert", Key::kIns},
    {"Delete", Key::kDel},
}};

std::optional<Key> NavigationKey(std::string_view key) {
  for (const NamedKey& named : kNavigation) {
    if (named.name == key) return named.key;
  }
  return std::nullopt;
}

// F1 to F12 as 1 to 12, otherwise 0.
int FunctionNumber(std::string_view code) {
  if (code.size() < 2 || code.size() > 3 || code[0] != 'F') return 0;
  int number = 0;
  for (const char digit : code.substr(1)) {
    if (digit < '0' || digit > '9') return 0;
    number = number * 10 + (digit - '0');
  }
  return number >= 1 && number <= 12 ? number : 0;
}

// The one modifier a function key is given with: Alt before Ctrl before Shift.
keyboard::Modifier FunctionModifier(bool shift, bool ctrl, bool alt) {
  if (alt) return keyboard::Modifier::kAlt;
  if (ctrl) return keyboard::Modifier::kCtrl;
  if (shift) return keyboard::Modifier::kShift;
  return keyboard::Modifier::kNone;
}

bool IsTyped(std::string_view key) { return key.size() == 1 && key[0] >= 32 && key[0] <= 126; }

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

PageKeyDecision Press(KeyPress press) { return PageKeyDecision{press, PageCommand::kNone}; }
PageKeyDecision Press(std::optional<KeyPress> press) {
  return PageKeyDecision{press, PageCommand::kNone};
}
PageKeyDecision Nothing() { return PageKeyDecision{}; }

// Enter, Esc, Backspace and Tab, alone and in the combinations the PC gave codes.
std::optional<PageKeyDecision> DecideControlKey(std::string_view key, bool shift, bool ctrl,
                                                bool alt) {
  if (key == "Enter") return Press(ctrl ? keyboard::kCtrlEnter : PressOf(Key::kEnter));
  if (key == "Escape") return ctrl || alt ? Nothing() : Press(PressOf(Key::kEsc));
  if (key == "Backspace") {
    return alt ? Nothing() : Press(ctrl ? keyboard::kCtrlBackspace : PressOf(Key::kBackspace));
  }
  if (key == "Tab") {
    if (ctrl || alt) return Nothing();
    return Press(shift ? keyboard::kShiftTab : PressOf(Key::kTab));
  }
  return std::nullopt;
}

}  // namespace

PageKeyDecision DecidePageKey(std::string_view key, std::string_view code,
                              std::uint8_t modifiers) {
  const bool shift = (modifiers & kShift) != 0;
  // AltGr types characters on many layouts; some systems report it as Ctrl+Alt too.
  const bool alt_graph = (modifiers & kAltGraph) != 0;
  const bool ctrl = !alt_graph && (modifiers & kCtrl) != 0;
  const bool alt = !alt_graph && (modifiers & kAlt) != 0;

  // The page's own keys come first.
  if (code == "PrintScreen" || (alt && code == "KeyS")) {
    return PageKeyDecision{std::nullopt, PageCommand::kScreenshot};
  }
  if (alt && key == "Enter") return PageKeyDecision{std::nullopt, PageCommand::kToggleFullscreen};
  // The system's and the browser's shortcuts stay theirs.
  if ((modifiers & kMeta) != 0 || (ctrl && alt)) return Nothing();

  if (auto control = DecideControlKey(key, shift, ctrl, alt)) return *control;
  if (const int number = FunctionNumber(code); number != 0) {
    return Press(keyboard::FunctionKey(number, FunctionModifier(shift, ctrl, alt)));
  }
  if (const std::optional<Key> navigation = NavigationKey(key)) {
    if (alt) return Nothing();
    return Press(ctrl ? keyboard::WithCtrl(*navigation) : PressOf(*navigation));
  }
  if (ctrl) {
    // Ctrl with a letter (as the layout names the key) gives the control codes 1 to 26,
    // with the scan code of the key's place.
    if (!IsTyped(key) || !IsLetter(key[0])) return Nothing();
    return Press(KeyPress{keyboard::ControlCode(key[0]),
                          keyboard::ScanOfCharacter(UsCharacterAt(code))});
  }
  // Alt goes by the key's place: the PC gave Alt combinations no character.
  if (alt) return Press(keyboard::WithAlt(UsCharacterAt(code)));
  if (IsTyped(key)) return Press(keyboard::Typing(key[0]));
  return Nothing();
}

std::uint32_t PackDecision(const PageKeyDecision& decision) {
  std::uint32_t packed = static_cast<std::uint32_t>(decision.command) << 17;
  if (decision.press) {
    packed |= decision.press->code | (decision.press->scan << 8) | (1U << 16);
  }
  return packed;
}

}  // namespace taverin::host::web
