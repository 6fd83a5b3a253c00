// The PC keyboard's codes for the keys of the page.
#include "host/web/page_keys.h"

#include <array>
#include <string_view>

namespace taverin::host::web {
namespace {

KeyPress Ordinary(std::uint8_t code, std::uint8_t scan) { return KeyPress{code, scan}; }
KeyPress Extended(std::uint8_t scan) { return KeyPress{0, scan}; }

struct NamedScan {
  std::string_view key;
  std::uint8_t scan;
  std::uint8_t ctrl_scan;  // 0: no PC code with Ctrl
};

// The navigation keys of both blocks and of the keypad (the browser names the keypad's
// keys so when Num Lock is off) with their PC scan codes alone and with Ctrl.
constexpr std::array<NamedScan, 10> kNavigation = {{
    {"ArrowUp", 72, 0},
    {"ArrowDown", 80, 0},
    {"ArrowLeft", 75, 115},
    {"ArrowRight", 77, 116},
    {"Home", 71, 119},
    {"End", 79, 117},
    {"PageUp", 73, 132},
    {"PageDown", 81, 118},
    {"Insert", 82, 0},
    {"Delete", 83, 0},
}};

// The PC scan codes of the letters A to Z.
constexpr std::array<std::uint8_t, 26> kLetterScans = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                       36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                       31, 20, 22, 47, 17, 45, 21, 44};

// The scan code of the letter key at `code` ("KeyA" to "KeyZ"), or 0.
std::uint8_t LetterScan(std::string_view code) {
  if (code.size() != 4 || !code.starts_with("Key") || code[3] < 'A' || code[3] > 'Z') return 0;
  return kLetterScans[static_cast<std::size_t>(code[3] - 'A')];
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

std::uint8_t FunctionScan(int number, bool shift, bool ctrl, bool alt) {
  if (number <= 10) {
    const int base = alt ? 104 : ctrl ? 94 : shift ? 84 : 59;
    return static_cast<std::uint8_t>(base + number - 1);
  }
  const int base = alt ? 139 : ctrl ? 137 : shift ? 135 : 133;
  return static_cast<std::uint8_t>(base + number - 11);
}

// Alt with a key of the digit row: Alt+1 is 120 ... Alt+0 129, Alt+- 130, Alt+= 131.
std::uint8_t AltDigitRowScan(std::string_view code) {
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') {
    return static_cast<std::uint8_t>(code[5] == '0' ? 129 : 120 + (code[5] - '1'));
  }
  if (code == "Minus") return 130;
  if (code == "Equal") return 131;
  return 0;
}

bool IsTyped(std::string_view key) {
  return key.size() == 1 && key[0] >= 32 && key[0] <= 126;
}

PageKeyDecision Press(KeyPress press) { return PageKeyDecision{press, PageCommand::kNone}; }

PageKeyDecision Nothing() { return PageKeyDecision{}; }

// The named keys that are neither navigation nor function keys.
std::optional<PageKeyDecision> DecideControlKey(std::string_view key, bool shift, bool ctrl,
                                                bool alt) {
  if (key == "Enter") return Press(Ordinary(ctrl ? 10 : 13, 28));
  if (key == "Escape") return ctrl || alt ? Nothing() : Press(Ordinary(27, 1));
  if (key == "Backspace") return alt ? Nothing() : Press(Ordinary(ctrl ? 127 : 8, 14));
  if (key == "Tab") {
    if (ctrl || alt) return Nothing();
    return Press(shift ? Extended(15) : Ordinary(9, 15));
  }
  return std::nullopt;
}

std::optional<PageKeyDecision> DecideNavigation(std::string_view key, bool ctrl, bool alt) {
  for (const NamedScan& named : kNavigation) {
    if (named.key != key) continue;
    if (alt) return Nothing();
    if (ctrl) return named.ctrl_scan == 0 ? Nothing() : Press(Extended(named.ctrl_scan));
    return Press(Extended(named.scan));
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
    return Press(Extended(FunctionScan(number, shift, ctrl, alt)));
  }
  if (auto navigation = DecideNavigation(key, ctrl, alt)) return *navigation;

  if (ctrl) {
    // Ctrl with a letter (as the layout names the key) gives the control codes 1 to 26.
    if (IsTyped(key) && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z'))) {
      const int letter = (key[0] | 0x20) - 'a';
      return Press(Ordinary(static_cast<std::uint8_t>(letter + 1), LetterScan(code)));
    }
    return Nothing();
  }
  if (alt) {
    if (const std::uint8_t scan = LetterScan(code); scan != 0) return Press(Extended(scan));
    if (const std::uint8_t scan = AltDigitRowScan(code); scan != 0) return Press(Extended(scan));
    return Nothing();
  }
  if (IsTyped(key)) return Press(Ordinary(static_cast<std::uint8_t>(key[0]), 0));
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
