// UpperCase: a to z only, whatever the locale, as the PC's letters were.
#include "game/upper_case.h"

namespace taverin::game {

std::string UpperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace taverin::game
