// A script and the page make every press they both can with the same character and
// scan code: each script token against the page's mapping of the same key.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/keyboard.h"
#include "host/headless/script.h"
#include "host/web/page_keys.h"
#include "support/key_press_text.h"

namespace taverin::host::web {
namespace {

using taverin::testing::Show;

// Every key a script names, as the browser reports it: some keys twice, from the
// separate block and from the keypad (Num Lock off).
struct PageKey {
  std::string token;
  std::string key;
  std::string code;
  std::uint8_t modifiers = 0;
};

std::vector<PageKey> PageKeys() {
  std::vector<PageKey> keys = {
      {"Enter", "Enter", "Enter"},         {"Enter", "Enter", "NumpadEnter"},
      {"Esc", "Escape", "Escape"},         {"Space", " ", "Space"},
      {"Tab", "Tab", "Tab"},               {"Backspace", "Backspace", "Backspace"},
      {"Hash", "#", "Digit3", kShift},     {"Up", "ArrowUp", "ArrowUp"},
      {"Up", "ArrowUp", "Numpad8"},        {"Down", "ArrowDown", "ArrowDown"},
      {"Down", "ArrowDown", "Numpad2"},    {"Left", "ArrowLeft", "ArrowLeft"},
      {"Left", "ArrowLeft", "Numpad4"},    {"Right", "ArrowRight", "ArrowRight"},
      {"Right", "ArrowRight", "Numpad6"},  {"Home", "Home", "Home"},
      {"Home", "Home", "Numpad7"},         {"End", "End", "End"},
      {"End", "End", "Numpad1"},           {"PgUp", "PageUp", "PageUp"},
      {"PgUp", "PageUp", "Numpad9"},       {"PgDn", "PageDown", "PageDown"},
      {"PgDn", "PageDown", "Numpad3"},     {"Ins", "Insert", "Insert"},
      {"Ins", "Insert", "Numpad0"},        {"Del", "Delete", "Delete"},
      {"Del", "Delete", "NumpadDecimal"},
  };
  for (int number = 1; number <= 12; ++number) {
    const std::string name = "F" + std::to_string(number);
    keys.push_back({name, name, name});
  }
  return keys;
}

TEST(PageAgrees, OnEveryNamedKey) {
  for (const PageKey& page : PageKeys()) {
    const std::optional<KeyPress> script = headless::KeyOfToken(page.token);
    ASSERT_TRUE(script.has_value()) << page.token;
    EXPECT_EQ(Show(DecidePageKey(page.key, page.code, page.modifiers).press), Show(script))
        << page.token << " (page key " << page.key << " at " << page.code << ")";
  }
}

TEST(PageAgrees, ThePageHasEveryKeyAScriptNames) {
  std::vector<std::string_view> names = {"Hash"};
  for (const keyboard::NamedKey& named : keyboard::kNamedKeys) names.push_back(named.name);
  const std::vector<PageKey> keys = PageKeys();
  for (const std::string_view name : names) {
    bool found = false;
    for (const PageKey& page : keys) found = found || page.token == name;
    EXPECT_TRUE(found) << name;
  }
}

TEST(PageAgrees, OnEveryTypedCharacter) {
  // Whatever the layout, the page goes by the character a key types.
  for (int c = 33; c <= 126; ++c) {
    if (c == '#') continue;
    const std::string character(1, static_cast<char>(c));
    const std::optional<KeyPress> script = headless::KeyOfToken(character);
    ASSERT_TRUE(script.has_value()) << character;
    EXPECT_EQ(Show(DecidePageKey(character, "KeyQ", kShift).press), Show(script)) << character;
  }
}

}  // namespace
}  // namespace taverin::host::web
