// Every key a script names, pressed at the real window through the X server, reaches
// the program as the script's token presses it: the window's module runs a program of
// the test's own that notes every press, while the test types at the window with XTest.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "host/headless/script.h"
#include "host/keyboard.h"
#include "support/files.h"
#include "support/key_press_text.h"
#include "support/key_tokens.h"
#include "support/test_display.h"
#include "window_module.h"

// Xlib's name of its key event, which the host interface's key press is named too.
#undef KeyPress

namespace taverin::testing {
namespace {

using namespace std::chrono_literals;
using host::KeyPress;

// A key the test presses: a script's token, with the X keysym of the key that gives it
// (none for a token that names a printable character, which is typed as it is).
struct TypedKey {
  std::string token;
  std::string keysym;
};

// The X keysyms of the keys that press a named key: the navigation keys from both
// blocks (the keypad's with Num Lock off, as the X server starts); the function keys
// are named alike. Space is typed as its character.
const std::map<std::string_view, std::vector<std::string>> kKeysymsOfNamedKeys = {
    {"Enter", {"Return", "KP_Enter"}}, {"Esc", {"Escape"}},          {"Space", {}},
    {"Tab", {"Tab"}},                  {"Backspace", {"BackSpace"}}, {"Up", {"Up", "KP_Up"}},
    {"Down", {"Down", "KP_Down"}},     {"Left", {"Left", "KP_Left"}},
    {"Right", {"Right", "KP_Right"}},  {"Home", {"Home", "KP_Home"}},
    {"End", {"End", "KP_End"}},        {"PgUp", {"Prior", "KP_Prior"}},
    {"PgDn", {"Next", "KP_Next"}},     {"Ins", {"Insert", "KP_Insert"}},
    {"Del", {"Delete", "KP_Delete"}},
};

// Every token that names a key: the printable characters, "Hash", and every key the
// PC keyboard names, each from every key of the keyboard that presses it.
std::vector<TypedKey> KeysOfEveryToken() {
  std::vector<TypedKey> keys;
  for (const KeyToken& token : KeyTokens()) {
    const std::string& name = token.text;
    if (token.named == nullptr) {
      keys.push_back({name, ""});
      continue;
    }
    if (token.named->key >= host::keyboard::Key::kF1) {
      keys.push_back({name, name});
      continue;
    }
    const auto keysyms = kKeysymsOfNamedKeys.find(token.named->name);
    if (keysyms == kKeysymsOfNamedKeys.end()) {
      ADD_FAILURE() << "no key of the X server's keyboard given for " << name;
      continue;
    }
    if (keysyms->second.empty()) keys.push_back({name, ""});
    for (const std::string& keysym : keysyms->second) keys.push_back({name, keysym});
  }
  return keys;
}

// The character a printable token types.
std::optional<char> CharacterOf(const std::string& token) {
  if (token.size() == 1) return token[0];
  if (token == "Space") return ' ';
  if (token == "Hash") return '#';
  return std::nullopt;
}

// What the program heard: every press, in order.
class NotedKeys : public host::KeySink {
 public:
  bool Press(KeyPress key) override {
    presses.push_back(key);
    return true;
  }
  bool Point(const host::PointerPress&) override { return false; }
  std::vector<KeyPress> presses;
};

TEST(WindowKeys, EveryKeyAScriptNamesReachesTheProgramAsTheScriptPressesIt) {
  TempDir work("taverin-window-keys");
  WindowModule window(work.path());
  ASSERT_EQ(window.fault(), "");
  XSession& session = window.session();
  const std::vector<TypedKey> keys = KeysOfEveryToken();
  // Linux's number of the key that typed each printable token: the PC's scan code.
  std::vector<int> typed_with(keys.size(), 0);
  std::atomic<bool> typed = false;
  std::thread typist([&] {
    if (const auto shown = session.FindTaverin(10s)) {
      session.Focus(*shown);
      for (std::size_t i = 0; i < keys.size(); ++i) {
        if (const auto character = CharacterOf(keys[i].token)) {
          typed_with[i] = session.TypeCharacter(*character);
        } else {
          session.Tap(keys[i].keysym);
        }
      }
      session.Sync();
    }
    typed = true;
  });
  NotedKeys noted;
  host::Display display = DisplayInMode(0);
  // The program: notes presses until every key has come, or a second after the X server
  // took the last one.
  const host::Runner program = [&](host::Host& host) {
    host.Attach(display, noted);
    std::optional<host::Moment> settled;
    while (noted.presses.size() < keys.size() && (!settled || host.Now() < *settled)) {
      host.Wait(host.Now() + host::kMomentsPerSecond / 10);
      if (typed && !settled) settled = host.Now() + host::kMomentsPerSecond;
    }
    return 0;
  };
  const host::sdl::WindowOutcome outcome = window.Run(program);
  typist.join();
  ASSERT_TRUE(std::holds_alternative<int>(outcome));

  // Token by token, what the script presses and what the window gave the program.
  std::string script_presses;
  std::string window_presses;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const TypedKey& key = keys[i];
    const std::string name = key.token + (key.keysym.empty() ? "" : " (" + key.keysym + ")");
    const std::optional<KeyPress> script = host::headless::KeyOfToken(key.token);
    ASSERT_TRUE(script.has_value()) << name;
    script_presses += name + " " + Show(*script) + "\n";
    window_presses += name + " " +
                      (i < noted.presses.size() ? Show(noted.presses[i]) : "nothing") + "\n";
    // A typed character carries the scan code of the key the X server pressed.
    if (const auto character = CharacterOf(key.token)) {
      EXPECT_NE(typed_with[i], 0) << name << ": no key of the main block types it";
      EXPECT_EQ(Show(*script), Show(KeyPress{static_cast<std::uint8_t>(*character),
                                             static_cast<std::uint8_t>(typed_with[i])}))
          << name;
    }
  }
  EXPECT_EQ(window_presses, script_presses);
  EXPECT_EQ(noted.presses.size(), keys.size());
}

}  // namespace
}  // namespace taverin::testing
