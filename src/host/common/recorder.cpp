// A recording written as a script of the headless mode.
#include "host/common/recorder.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <span>

#include "host/common/posix_files.h"
#include "host/keyboard.h"

namespace taverin::host {
namespace {

constexpr std::int64_t kLongestWait = 3'600'000;  // ms, the most one wait: takes

// The key a script writes for a press it has no token for. The program reads an
// extended key it does not know of as it reads any other: it drops it.
constexpr std::string_view kUnnamed = "F12";

std::string WaitTokens(std::int64_t ms) {
  std::string tokens;
  for (; ms > kLongestWait; ms -= kLongestWait) tokens += "wait:3600000 ";
  if (ms > 0) tokens += "wait:" + std::to_string(ms) + ' ';
  return tokens;
}

}  // namespace

std::optional<std::string> FileRecordingOutput::Append(std::string_view text) {
  const std::error_code error = WriteAll(
      fd_, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  if (!error) {
    written_ += static_cast<std::int64_t>(text.size());
    return std::nullopt;
  }
  // A line cut short would be a fault of the whole script: it goes.
  if (ftruncate(fd_, written_) != 0) {
    // The line stays cut; the reason of the write is the one to tell.
  }
  return error.message();
}

std::optional<std::string> TokenOfKey(KeyPress key) {
  const bool extended = keyboard::IsExtended(key);
  if (!extended && key.code > ' ' && key.code < 127) {
    // '#' would start a comment.
    if (key.code == '#') return std::string("Hash");
    return std::string(1, static_cast<char>(key.code));
  }
  for (const keyboard::NamedKey& named : keyboard::kNamedKeys) {
    if (keyboard::IsExtended(named.press) != extended) continue;
    if (extended ? named.press.scan == key.scan : named.press.code == key.code) {
      return std::string(named.name);
    }
  }
  return std::nullopt;
}

std::string ShellWord(std::string_view word) {
  constexpr std::string_view kPlain =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_@%+=:,./-";
  if (!word.empty() && word.find_first_not_of(kPlain) == std::string_view::npos) {
    return std::string(word);
  }
  bool control = false;
  for (const char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    control = control || byte < 32 || byte == 127;
  }
  std::string quoted = control ? "$'" : "'";
  for (const char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    if (!control) {
      quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    } else if (byte < 32 || byte == 127) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      quoted += escaped;
    } else {
      if (c == '\\' || c == '\'') quoted += '\\';
      quoted += c;
    }
  }
  return quoted + "'";
}

ScriptRecorder::ScriptRecorder(RecordingOutput& output, std::string_view name, Moment start,
                               std::string_view adapter)
    : output_(output), start_(start) {
  const std::int64_t hundredths = start % kMomentsPerDay / kMomentsPerHundredth;
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d.%02d", static_cast<int>(hundredths / 360'000),
                static_cast<int>(hundredths / 6'000 % 60), static_cast<int>(hundredths / 100 % 60),
                static_cast<int>(hundredths % 100));
  Write("# taverin --headless " + ShellWord(name) + " --time " + time + " --adapter " +
        std::string(adapter) + "\ngap:1\n");
}

void ScriptRecorder::Key(Moment at, KeyPress key) {
  const std::optional<std::string> token = TokenOfKey(key);
  if (token) {
    Event(at, *token, true);
    return;
  }
  char comment[80];
  std::snprintf(comment, sizeof comment,
                "  # a press of character %d, scan code %d, which no token names", key.code,
                key.scan);
  Event(at, kUnnamed, true, comment);
}

void ScriptRecorder::Shot(Moment at, std::string_view path) {
  Event(at, "shot:" + std::string(path), false);
}

void ScriptRecorder::End(Moment at) {
  const std::int64_t ms = (at - start_) / kMomentsPerMillisecond;
  const std::int64_t wait = std::max<std::int64_t>(ms - last_key_ms_ - 1 - waits_ms_, 0);
  Write((wait > 0 ? WaitTokens(wait) : std::string("wait:0 ")) + "# the end of the run\n");
}

void ScriptRecorder::Event(Moment at, std::string_view token, bool key, std::string_view comment) {
  const std::int64_t ms = (at - start_) / kMomentsPerMillisecond;
  // After the gap of 1 ms in force.
  const std::int64_t wait = ms - last_key_ms_ - waits_ms_ - 1;
  std::string line;
  if (wait >= 0) {
    line = WaitTokens(wait) + std::string(token);
    waits_ms_ += wait;
  } else {
    // At the moment of the key before (or of the waits since): without the gap.
    line = "gap:0 " + std::string(token) + " gap:1";
  }
  if (key) {
    last_key_ms_ += waits_ms_ + (wait >= 0 ? 1 : 0);
    waits_ms_ = 0;
  }
  Write(line + std::string(comment) + '\n');
}

void ScriptRecorder::Write(const std::string& line) {
  if (stopped_) return;
  stopped_ = output_.Append(line);
}

}  // namespace taverin::host
