// The decision of what a key press means, on the PC keyboard's tables.
#include "host/common/key_meaning.h"

namespace taverin::host {

KeyMeaning DecideKey(const KeyEvent& event) {
  using Kind = KeyMeaning::Kind;
  const KeyModifiers& held = event.held;
  // The system's shortcuts stay the system's.
  if (held.meta) return KeyMeaning{};
  // AltGr makes the layout's characters; where a system reports Ctrl and Alt with it
  // (as Windows does), they are part of it.
  const bool ctrl = held.ctrl && !held.alt_gr;
  const bool alt = held.alt && !held.alt_gr;
  const char character =
      event.typed != 0 ? event.typed : keyboard::CharacterAt(event.place);
  const char letter = character >= 'a' && character <= 'z' ? character : '\0';

  // The host's own keys come first.
  if (event.place == keyboard::kPrintScreenPlace || (alt && letter == 's')) {
    return KeyMeaning{Kind::kCommand, {}, LiveCommand::kScreenshot};
  }
  if (alt && letter == 'r') return KeyMeaning{Kind::kCommand, {}, LiveCommand::kRecord};
  if (alt && event.place.scan == keyboard::kEnterPlace.scan) {
    return KeyMeaning{Kind::kCommand, {}, LiveCommand::kToggleFullscreen};
  }
  // The PC had no codes for these; and they are never typed text.
  if (ctrl && alt) return KeyMeaning{};

  const keyboard::PcKey pc = keyboard::PcKeyAt(
      event.place, {.shift = held.shift, .ctrl = ctrl, .alt = alt, .num_lock = held.num_lock},
      letter);
  switch (pc.kind) {
    case keyboard::PcKey::Kind::kPress:
      return KeyMeaning{Kind::kPress, pc.press};
    case keyboard::PcKey::Kind::kTypes:
      return KeyMeaning{Kind::kText};
    case keyboard::PcKey::Kind::kNothing:
      break;
  }
  return KeyMeaning{};
}

std::vector<KeyPress> TypedPresses(std::string_view utf8) {
  std::vector<KeyPress> presses;
  for (const char byte : utf8) {
    const auto code = static_cast<unsigned char>(byte);
    // Every byte of a character beyond ASCII is 128 or more, so the whole character is
    // dropped along with its bytes.
    if (code >= 32 && code <= 126) presses.push_back(keyboard::Typing(byte));
  }
  return presses;
}

}  // namespace taverin::host
