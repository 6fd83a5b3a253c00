// Every key a script names, pressed at the real window through the X server, reaches
// the program as the script's token presses it; the presses on other keyboard layouts
// give what the page gives for them; and SDL's fingers press as the page's do. The
// window's module runs a program of the test's own that notes every press, while the
// test types at the window with XTest (and hands SDL fingers, which Xvfb has none of).
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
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
  bool PressPointer(const host::PointerPress&) override { return false; }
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

// A press of tests/host/keys_on_other_layouts.txt, which the page's test presses too.
struct LayoutPress {
  std::string layout;
  std::string held;
  std::string place;
  std::string key;
  std::string outcome;
};

std::vector<LayoutPress> LayoutPresses() {
  std::vector<LayoutPress> presses;
  std::ifstream file(TAVERIN_LAYOUT_PRESSES);
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    LayoutPress press;
    words >> press.layout >> press.held >> press.place >> press.key;
    std::getline(words >> std::ws, press.outcome);
    presses.push_back(press);
  }
  return presses;
}

// The X keysym of the key at a place, on the US layout.
std::string UsKeysymAt(const std::string& place) {
  if (place.size() == 4 && place.starts_with("Key")) return std::string(1, place[3] + ('a' - 'A'));
  if (place == "Semicolon") return "semicolon";
  if (place == "Enter") return "Return";
  ADD_FAILURE() << "no key of the US layout given for " << place;
  return "";
}

// The outcome of a press as the file writes it.
std::string OutcomeOf(KeyPress press) {
  return "press " + std::to_string(press.code) + " " + std::to_string(press.scan);
}

TEST(WindowKeys, PressesOnOtherLayoutsGiveWhatThePageGives) {
  TempDir work("taverin-window-layouts");
  // Screenshots go to a folder of the test's.
  setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
  setenv("XDG_PICTURES_DIR", (work / "pictures").c_str(), 1);
  WindowModule window(work.path());
  ASSERT_EQ(window.fault(), "");
  XSession& session = window.session();
  // The keys by their places, found on the US layout.
  ASSERT_TRUE(session.SetLayout({"us"})) << "setxkbmap failed";
  const std::map<std::string, int> held = {{"Alt", session.CodeOf("Alt_L")},
                                           {"Ctrl", session.CodeOf("Control_L")},
                                           {"AltRight", session.CodeOf("Alt_R")},
                                           {"AltGr", session.CodeOf("Alt_R")}};
  const int marker = session.CodeOf("F1");  // ends each press's outcome
  const std::vector<LayoutPress> presses = LayoutPresses();
  ASSERT_FALSE(presses.empty());
  std::map<std::string, int> places;
  for (const LayoutPress& press : presses) places[press.place] = session.CodeOf(UsKeysymAt(press.place));
  std::vector<std::string> layouts;
  for (const LayoutPress& press : presses) {
    if (std::find(layouts.begin(), layouts.end(), press.layout) == layouts.end()) {
      layouts.push_back(press.layout);
    }
  }
  std::string expected;
  std::string given;
  for (const std::string& layout : layouts) {
    std::vector<LayoutPress> these;
    std::vector<int> codes;
    for (const LayoutPress& press : presses) {
      if (press.layout != layout) continue;
      these.push_back(press);
      codes.push_back(places.at(press.place));
    }
    ASSERT_TRUE(session.SetLayout(layout == "dvorak" ? std::vector<std::string>{"us", "-variant", "dvorak"}
                                                     : std::vector<std::string>{layout}))
        << layout;
    // What the program heard and the screenshots taken, in order.
    std::vector<std::string> heard;
    std::atomic<bool> typed = false;
    std::thread typist([&] {
      if (const auto shown = session.FindTaverin(10s)) {
        session.Focus(*shown);
        for (std::size_t i = 0; i < these.size(); ++i) {
          session.PressCode(held.at(these[i].held));
          session.PressCode(codes[i]);
          session.ReleaseCode(codes[i]);
          session.ReleaseCode(held.at(these[i].held));
          // A key pressed at once after a modifier's release comes from SDL with the
          // modifier still held.
          session.Sync();
          std::this_thread::sleep_for(50ms);
          session.PressCode(marker);
          session.ReleaseCode(marker);
        }
        session.Sync();
      }
      typed = true;
    });
    // The screenshots are counted in their folder as each marker comes: the window writes
    // a screenshot before it takes its next key.
    class Heard : public host::KeySink {
     public:
      Heard(std::vector<std::string>& heard, std::filesystem::path pictures)
          : heard_(heard), pictures_(std::move(pictures)), taken_(Screenshots()) {}
      bool Press(KeyPress key) override {
        const bool marker = key.code == 0 && key.scan == 59;
        if (marker) {
          for (const long now = Screenshots(); taken_ < now; ++taken_) heard_.push_back("screenshot");
        }
        heard_.push_back(marker ? "marker" : OutcomeOf(key));
        return true;
      }
      bool PressPointer(const host::PointerPress&) override { return false; }

     private:
      long Screenshots() const {
        std::error_code error;
        std::filesystem::directory_iterator files(pictures_, error);
        return error ? 0 : std::distance(files, std::filesystem::directory_iterator());
      }
      std::vector<std::string>& heard_;
      std::filesystem::path pictures_;
      long taken_;
    } sink(heard, work / "pictures");
    host::Display display = DisplayInMode(0);
    const auto markers = [&heard] { return std::count(heard.begin(), heard.end(), "marker"); };
    const host::Runner program = [&](host::Host& host) {
      host.Attach(display, sink);
      std::optional<host::Moment> settled;
      while (markers() < static_cast<long>(these.size()) && (!settled || host.Now() < *settled)) {
        host.Wait(host.Now() + host::kMomentsPerSecond / 10);
        if (typed && !settled) settled = host.Now() + host::kMomentsPerSecond;
      }
      return 0;
    };
    const host::sdl::WindowOutcome outcome = window.Run(program);
    typist.join();
    ASSERT_TRUE(std::holds_alternative<int>(outcome)) << layout;
    // Each press's outcome: what came before its marker.
    std::vector<std::string> outcomes(1);
    for (const std::string& event : heard) {
      if (event == "marker") {
        outcomes.emplace_back();
      } else {
        outcomes.back() += (outcomes.back().empty() ? "" : ", ") + event;
      }
    }
    for (std::size_t i = 0; i < these.size(); ++i) {
      const std::string name = layout + " " + these[i].held + "+" + these[i].place + ": ";
      expected += name + these[i].outcome + "\n";
      given += name + (i < outcomes.size() && !outcomes[i].empty() ? outcomes[i] : "nothing") +
               "\n";
    }
  }
  EXPECT_EQ(given, expected);
}

// A finger presses where it went down as it lifts, a touch of two fingers presses
// nothing, and SDL's mouse events made of touches are no clicks of their own.
TEST(WindowTouch, FingersPressAsTheyLiftAndAPinchPressesNothing) {
  TempDir work("taverin-window-touch");
  WindowModule window(work.path());
  ASSERT_EQ(window.fault(), "");
  XSession& session = window.session();
  std::atomic<bool> touched = false;
  std::thread fingers([&] {
    if (session.FindTaverin(10s)) {
      std::this_thread::sleep_for(200ms);  // the picture shown
      const auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event event{};
        event.tfinger.type = type;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        SDL_PushEvent(&event);
      };
      finger(SDL_FINGERDOWN, 1, 0.5F, 0.5F);
      finger(SDL_FINGERUP, 1, 0.5F, 0.5F);
      finger(SDL_FINGERDOWN, 2, 0.2F, 0.2F);
      finger(SDL_FINGERDOWN, 3, 0.3F, 0.3F);
      finger(SDL_FINGERUP, 2, 0.2F, 0.2F);
      finger(SDL_FINGERUP, 3, 0.3F, 0.3F);
      SDL_Event mouse{};
      mouse.button.type = SDL_MOUSEBUTTONDOWN;
      mouse.button.which = SDL_TOUCH_MOUSEID;
      mouse.button.button = SDL_BUTTON_LEFT;
      mouse.button.x = 480;
      mouse.button.y = 360;
      SDL_PushEvent(&mouse);
      finger(SDL_FINGERDOWN, 4, 0.25F, 0.75F);
      finger(SDL_FINGERUP, 4, 0.25F, 0.75F);
    }
    touched = true;
  });
  class Points : public host::KeySink {
   public:
    bool Press(KeyPress) override { return false; }
    bool PressPointer(const host::PointerPress& press) override {
      char text[64];
      std::snprintf(text, sizeof text, "%d,%d %s %.1fx%.1f", press.x, press.y,
                    press.device == host::PointerPress::Device::kTouch ? "touch" : "mouse",
                    press.pixel_width, press.pixel_height);
      presses.push_back(text);
      return true;
    }
    std::vector<std::string> presses;
  } points;
  host::Display display = DisplayInMode(13);
  const host::Runner program = [&](host::Host& host) {
    host.Attach(display, points);
    std::optional<host::Moment> settled;
    while (!settled || host.Now() < *settled) {
      host.Wait(host.Now() + host::kMomentsPerSecond / 10);
      if (touched && !settled) settled = host.Now() + host::kMomentsPerSecond / 2;
    }
    return 0;
  };
  ASSERT_TRUE(std::holds_alternative<int>(window.Run(program)));
  fingers.join();
  // The window of 960 by 720 shows the picture whole: a pixel is 3 by 3.6 window units.
  EXPECT_EQ(points.presses, (std::vector<std::string>{"160,100 touch 3.0x3.6",
                                                      "80,150 touch 3.0x3.6"}));
}

}  // namespace
}  // namespace taverin::testing
