// A script and the page make the same press of every named key: each script token
// against the page's decision on the keydown of the same key (every key a script names,
// pressed at the page in Chromium, is page_typing_test.py's).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace taverin::host::web
