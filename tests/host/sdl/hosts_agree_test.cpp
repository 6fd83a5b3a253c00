// A script and the window make the same press of every named key: each script token
// against the window's decision on the key-down events of the same key (every key a
// script names, typed at the real window, is window_keys_test.cpp's).
#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "host/headless/script.h"
#include "host/sdl/key_map.h"
#include "support/key_press_text.h"

namespace taverin::host {
namespace {

using taverin::testing::Show;

// What the window delivers for one key-down event: its own press, or the press of the
// character its text input types when the text follows.
std::optional<KeyPress> WindowPress(SDL_Keycode key, SDL_Scancode physical,
                                    std::uint16_t modifiers, std::string_view typed) {
  const sdl::KeyDecision decision = sdl::DecideKeyDown(key, physical, modifiers);
  if (decision.press) return decision.press;
  if (!decision.text_follows) return std::nullopt;
  const std::vector<KeyPress> presses = sdl::TypedPresses(typed);
  if (presses.size() != 1) return std::nullopt;
  return presses.front();
}

// Every key a script names, as the window gets it: some keys twice, from the separate
// block and from the keypad.
struct WindowKey {
  std::string_view token;
  SDL_Keycode key;
  SDL_Scancode physical;
  std::uint16_t modifiers;
  std::string_view typed;  // the text input that follows, for a key that types
};

const WindowKey kWindowKeys[] = {
    {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, ""},
    {"Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, ""},
    {"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, ""},
    {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, " "},
    {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, ""},
    {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, ""},
    {"Hash", SDLK_3, SDL_SCANCODE_3, KMOD_LSHIFT, "#"},
    {"Up", SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, ""},
    {"Up", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, ""},
    {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, ""},
    {"Down", SDLK_KP_2, SDL_SCANCODE_KP_2, KMOD_NONE, ""},
    {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, ""},
    {"Left", SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NONE, ""},
    {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, ""},
    {"Right", SDLK_KP_6, SDL_SCANCODE_KP_6, KMOD_NONE, ""},
    {"Home", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, ""},
    {"Home", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE, ""},
    {"End", SDLK_END, SDL_SCANCODE_END, KMOD_NONE, ""},
    {"End", SDLK_KP_1, SDL_SCANCODE_KP_1, KMOD_NONE, ""},
    {"PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE, ""},
    {"PgUp", SDLK_KP_9, SDL_SCANCODE_KP_9, KMOD_NONE, ""},
    {"PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, ""},
    {"PgDn", SDLK_KP_3, SDL_SCANCODE_KP_3, KMOD_NONE, ""},
    {"Ins", SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_NONE, ""},
    {"Ins", SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NONE, ""},
    {"Del", SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, ""},
    {"Del", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, ""},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, ""},
    {"F2", SDLK_F2, SDL_SCANCODE_F2, KMOD_NONE, ""},
    {"F3", SDLK_F3, SDL_SCANCODE_F3, KMOD_NONE, ""},
    {"F4", SDLK_F4, SDL_SCANCODE_F4, KMOD_NONE, ""},
    {"F5", SDLK_F5, SDL_SCANCODE_F5, KMOD_NONE, ""},
    {"F6", SDLK_F6, SDL_SCANCODE_F6, KMOD_NONE, ""},
    {"F7", SDLK_F7, SDL_SCANCODE_F7, KMOD_NONE, ""},
    {"F8", SDLK_F8, SDL_SCANCODE_F8, KMOD_NONE, ""},
    {"F9", SDLK_F9, SDL_SCANCODE_F9, KMOD_NONE, ""},
    {"F10", SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, ""},
    {"F11", SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, ""},
    {"F12", SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, ""},
};

TEST(HostsAgree, OnEveryNamedKey) {
  for (const WindowKey& window : kWindowKeys) {
    const std::optional<KeyPress> script = headless::KeyOfToken(window.token);
    ASSERT_TRUE(script.has_value()) << window.token;
    EXPECT_EQ(Show(WindowPress(window.key, window.physical, window.modifiers, window.typed)),
              Show(script))
        << window.token << " (window key " << SDL_GetScancodeName(window.physical) << ")";
  }
}

}  // namespace
}  // namespace taverin::host
