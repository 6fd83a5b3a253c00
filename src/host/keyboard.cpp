// The tables of the PC keyboard: scan codes of the US layout, the function keys with
// their modifiers, and the combinations with Ctrl and Alt.
#include "host/keyboard.h"

namespace taverin::host::keyboard {
namespace {

// The keys of the US layout row by row, each with the scan code of its first key; a
// row unshifted and shifted are the same keys.
constexpr std::array<std::uint8_t, 128> kScanOfCharacter = [] {
  std::array<std::uint8_t, 128> scan{};
  const auto put = [&scan](std::string_view characters, std::uint8_t first) {
    for (const char c : characters) scan[static_cast<unsigned char>(c)] = first++;
  };
  put("1234567890-=", 0x02);
  put("!@#$%^&*()_+", 0x02);
  put("qwertyuiop[]", 0x10);
  put("QWERTYUIOP{}", 0x10);
  put("asdfghjkl;'`", 0x1E);
  put("ASDFGHJKL:\"~", 0x1E);
  put("\\zxcvbnm,./", 0x2B);
  put("|ZXCVBNM<>?", 0x2B);
  scan[' '] = 0x39;
  return scan;
}();

}  // namespace

std::optional<KeyPress> PressNamed(std::string_view name) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == name) return named.press;
  }
  return std::nullopt;
}

std::uint8_t ScanOfCharacter(unsigned char character) {
  return character < kScanOfCharacter.size() ? kScanOfCharacter[character] : 0;
}

KeyPress Typing(char character) {
  const auto code = static_cast<unsigned char>(character);
  return KeyPress{code, ScanOfCharacter(code)};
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
  if (character >= 'a' && character <= 'z') return Extended(ScanOfCharacter(character));
  // The digit row gave 120 (Alt+1) to 131 (Alt+=), in the order of its keys.
  constexpr std::string_view kDigitRow = "1234567890-=";
  if (const std::size_t place = kDigitRow.find(character); place != std::string_view::npos) {
    return Extended(static_cast<std::uint8_t>(120 + place));
  }
  return std::nullopt;
}

}  // namespace taverin::host::keyboard
