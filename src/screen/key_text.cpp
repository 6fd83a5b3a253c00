// The key texts of PollKey, made from the presses of the PC keyboard.
#include "screen/key_text.h"

namespace taverin::screen {

std::string KeyText(host::KeyPress press) {
  if (host::keyboard::IsExtended(press)) return std::string{'\0', static_cast<char>(press.scan)};
  return std::string(1, static_cast<char>(press.code));
}

std::string KeyText(Key key) { return KeyText(host::keyboard::PressOf(key)); }

}  // namespace taverin::screen
