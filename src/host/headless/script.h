// The script of a headless run: key presses and shots at moments of a virtual clock.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/host.h"

namespace taverin::host::headless {

struct ScriptEvent {
  enum class Kind { kKey, kShot };
  Kind kind = Kind::kKey;
  // Moments after the start of the run (whole milliseconds, in Moment units).
  Moment offset = 0;
  KeyPress key;      // kKey
  std::string path;  // kShot, as written in the script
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

// Parses a whole script; nothing of a bad script is kept.
std::variant<Script, ScriptError> ParseScript(std::string_view text);

}  // namespace taverin::host::headless
