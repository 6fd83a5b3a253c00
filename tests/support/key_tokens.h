// Every token a script names a key by, for the tests that press each one at a host.
#pragma once

#include <string>
#include <vector>

#include "host/keyboard.h"

namespace taverin::testing {

struct KeyToken {
  std::string text;
  // The PC keyboard's key the token names; none for a printable character and "Hash".
  const host::keyboard::NamedKey* named = nullptr;
};

// The printable characters but '#' (a script's comment), "Hash", and the PC keyboard's
// named keys, in that order.
inline std::vector<KeyToken> KeyTokens() {
  std::vector<KeyToken> tokens;
  for (int c = 33; c <= 126; ++c) {
    if (c != '#') tokens.push_back({std::string(1, static_cast<char>(c))});
  }
  tokens.push_back({"Hash"});
  for (const host::keyboard::NamedKey& named : host::keyboard::kNamedKeys) {
    tokens.push_back({std::string(named.name), &named});
  }
  return tokens;
}

}  // namespace taverin::testing
