// Prints every token a script names a key by, with the press the script makes of it
// ("TOKEN CODE SCAN", a line each): the printable characters but '#', "Hash" and the
// PC keyboard's named keys. For the page's typing test, which presses each at the page.
#include <cstdio>
#include <string>

#include "host/headless/script.h"
#include "support/key_tokens.h"

namespace {

void Print(const std::string& token) {
  const auto press = taverin::host::headless::KeyOfToken(token);
  if (!press) {
    std::fprintf(stderr, "script_keys: the script names no key %s\n", token.c_str());
    return;
  }
  std::printf("%s %d %d\n", token.c_str(), press->code, press->scan);
}

}  // namespace

int main() {
  for (const auto& token : taverin::testing::KeyTokens()) Print(token.text);
  return std::ferror(stdout) ? 1 : 0;
}
