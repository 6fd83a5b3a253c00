// The script of a headless run: key presses and shots at moments of a virtual clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/host.h"

namespace taverin::host::headless {

struct ScriptEvent {
  enum class Kind { kKey, kShot };
  Kind kind = Kind::kKey;
  // Moments after the start of the run (whole milliseconds, in Moment units). For a
  // run of presses, the moment of its first press.
  Moment offset = 0;
  KeyPress key;      // kKey
  std::string path;  // kShot, as written in the script

  // kKey: KEY*N is one event of N presses, `interval` apart, so that a script of many
  // large counts stays small in memory. A plain key is a run of one.
  std::int32_t count = 1;
  Moment interval = 0;
};

struct Script {
  std::vector<ScriptEvent> events;  // in script order; offsets never decrease
  Moment end = 0;                   // the end of the script, after the start
};

struct ScriptError {
  int line = 0;    // of the first character of the first faulty token, from 1
  int column = 0;  // in bytes, from 1
  std::string message;
};

// The longest count of KEY*N and the longest gap or wait, in milliseconds.
inline constexpr std::int64_t kMaxPresses = 10'000;
inline constexpr std::int64_t kMaxMilliseconds = 3'600'000;
// How far after the start a script may reach: a million hours. Far beyond any real
// run, and it keeps every moment of the run well inside the clock's 64-bit range.
inline constexpr std::int64_t kMaxScriptMilliseconds = 3'600'000'000'000;

// Parses a whole script; nothing of a bad script is kept.
std::variant<Script, ScriptError> ParseScript(std::string_view text);

// The key press a key token stands for ("a", "Enter", "F11"), if it is one.
std::optional<KeyPress> KeyOfToken(std::string_view token);

}  // namespace taverin::host::headless
