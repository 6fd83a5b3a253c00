// The script of a headless run: key presses and shots at moments of a virtual clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "host/host.h"

namespace taverin::host::headless {

struct ScriptEvent {
  enum class Kind { kKey, kShot };
  Kind kind = Kind::kKey;
  // Milliseconds after the start of the run. For a run of presses, its first press.
  std::int64_t offset_ms = 0;
  KeyPress key;           // kKey
  // kShot, as written in the script (a view into its text): relative, without a ".."
  // component, ending in ".png" or ".txt".
  std::string_view path;

  // kKey: KEY*N is one event of N presses, `interval_ms` apart, so that a run walks
  // large counts at once. A plain key is a run of one.
  std::int32_t count = 1;
  std::int64_t interval_ms = 0;
};

struct ScriptError {
  int line = 0;    // of the first character of the first faulty token, from 1
  int column = 0;  // in bytes, from 1
  std::string message;
};

// A script that ParseScript accepted: its text, walked again by a ScriptCursor as the
// run goes, so that a run holds no more of the script than its text.
class Script {
 public:
  Script() = default;

  // The end of the script, in milliseconds after the start.
  std::int64_t end_ms() const { return end_ms_; }
  const std::string& text() const { return text_; }

 private:
  friend std::variant<Script, ScriptError> ParseScript(std::string text);
  std::string text_;
  std::int64_t end_ms_ = 0;
};

// The moments the tokens read so far have reached, in milliseconds after the start.
struct Timeline {
  std::int64_t previous_key_ms = 0;  // the start, before the first key
  std::int64_t gap_ms = 500;
  std::int64_t waits_ms = 0;  // written since the previous key

  // The moment of a key (or a shot) written next.
  std::int64_t NextKeyMs() const { return previous_key_ms + gap_ms + waits_ms; }
};

// The longest count of KEY*N and the longest gap or wait, in milliseconds.
inline constexpr std::int64_t kMaxPresses = 10'000;
inline constexpr std::int64_t kMaxMilliseconds = 3'600'000;
// How far after the start a script may reach: some thirty million years, beyond what
// any script short of hundreds of megabytes can write, and well inside 64 bits.
inline constexpr std::int64_t kMaxScriptMilliseconds = 1'000'000'000'000'000'000;

// The longest text ParseScript takes, in bytes: every byte offset of it fits in 32 bits
// (far beyond the longest script read, kMaxScriptBytes).
inline constexpr std::size_t kMaxParsedBytes = 0xffff'ffff;

// Parses a whole script; nothing of a bad script is kept.
std::variant<Script, ScriptError> ParseScript(std::string text);

// The path of the first shot token at or after the byte offset `at` of an accepted
// script's text, with `at` moved past it; empty when there is none. A shot set aside is
// found again so, by the offset of its token, without holding its path.
std::string_view NextShotPath(const Script& script, std::size_t& at);

// A control byte that no script may hold, not even in a comment.
bool IsBadControl(unsigned char byte);

// The key press a key token stands for ("a", "Enter", "F11"), if it is one.
std::optional<KeyPress> KeyOfToken(std::string_view token);

// Walks the presses and shots of an accepted script in script order.
class ScriptCursor {
 public:
  // `script` must outlive the cursor.
  explicit ScriptCursor(const Script& script);

  // The current event, or nullptr after the last one.
  const ScriptEvent* Current() const { return has_event_ ? &event_ : nullptr; }
  void Next();

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  Timeline timeline_;
  ScriptEvent event_;
  bool has_event_ = false;
};

}  // namespace taverin::host::headless
