// A recording written as a script of the headless mode.
#include "host/common/recorder.h"

#include <unistd.h>

#include <algorithm>
#include <span>

#include "host/common/posix_files.h"
#include "host/keyboard.h"

namespace taverin::host {
namespace {

constexpr std::int64_t kLongestWait = 3'600'000;  // ms, the most one wait: takes

// The key a script writes for a press it has no token for. The program reads an
// extended key it does not know of as it reads any other: it drops it.
constexpr std::string_view kUnnamed = "F12";

// The printable characters but the space, each its own token.
constexpr std::string_view kPrintable =
    "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

// The lines are made by appending to one string, which a page's small program pays for
// least.
void AppendNumber(std::string& line, std::int64_t number) {
  char digits[20];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  while (count > 0) line += digits[--count];
}

void AppendTwoDigits(std::string& line, std::int64_t value) {
  line += static_cast<char>('0' + value / 10);
  line += static_cast<char>('0' + value % 10);
}

void AppendWaits(std::string& line, std::int64_t ms) {
  for (; ms > kLongestWait; ms -= kLongestWait) line += "wait:3600000 ";
  if (ms == 0) return;
  line += "wait:";
  AppendNumber(line, ms);
  line += ' ';
}

void AppendShellWord(std::string& line, std::string_view word) {
  constexpr std::string_view kPlain =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_@%+=:,./-";
  if (!word.empty() && word.find_first_not_of(kPlain) == std::string_view::npos) {
    line += word;
    return;
  }
  bool control = false;
  for (const char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    control = control || byte < 32 || byte == 127;
  }
  line += control ? "$'" : "'";
  for (const char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    if (!control) {
      if (c == '\'') {
        line += "'\\''";
      } else {
        line += c;
      }
    } else if (byte < 32 || byte == 127) {
      constexpr std::string_view kHex = "0123456789abcdef";
      line += "\\x";
      line += kHex[byte >> 4];
      line += kHex[byte & 15];
    } else {
      if (c == '\\' || c == '\'') line += '\\';
      line += c;
    }
  }
  line += '\'';
}

}  // namespace

std::string FileRecordingOutput::Append(std::string_view text) {
  const std::error_code error = WriteAll(
      fd_, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  if (!error) {
    written_ += static_cast<std::int64_t>(text.size());
    return {};
  }
  // A line cut short would be a fault of the whole script: it goes.
  if (ftruncate(fd_, written_) != 0) {
    // The line stays cut; the reason of the write is the one to tell.
  }
  return error.message();
}

std::string_view TokenOfKey(KeyPress key) {
  const bool extended = keyboard::IsExtended(key);
  if (!extended && key.code > ' ' && key.code < 127) {
    // '#' would start a comment.
    if (key.code == '#') return "Hash";
    return kPrintable.substr(key.code - '!', 1);
  }
  for (const keyboard::NamedKey& named : keyboard::kNamedKeys) {
    if (keyboard::IsExtended(named.press) != extended) continue;
    if (extended ? named.press.scan == key.scan : named.press.code == key.code) return named.name;
  }
  return {};
}

std::string ShellWord(std::string_view word) {
  std::string line;
  AppendShellWord(line, word);
  return line;
}

ScriptRecorder::ScriptRecorder(RecordingOutput& output, std::string_view name, Moment start,
                               std::string_view adapter)
    : output_(output), start_(start) {
  const std::int64_t hundredths = start % kMomentsPerDay / kMomentsPerHundredth;
  line_ = "# taverin --headless ";
  AppendShellWord(line_, name);
  line_ += " --time ";
  AppendTwoDigits(line_, hundredths / 360'000);
  line_ += ':';
  AppendTwoDigits(line_, hundredths / 6'000 % 60);
  line_ += ':';
  AppendTwoDigits(line_, hundredths / 100 % 60);
  line_ += '.';
  AppendTwoDigits(line_, hundredths % 100);
  line_ += " --adapter ";
  line_ += adapter;
  line_ += "\ngap:1\n";
  Write();
}

void ScriptRecorder::Key(Moment at, KeyPress key) {
  const std::string_view token = TokenOfKey(key);
  const bool at_key_before = Begin(at, true);
  line_ += token.empty() ? kUnnamed : token;
  if (at_key_before) line_ += " gap:1";
  if (token.empty()) {
    line_ += "  # a press of character ";
    AppendNumber(line_, key.code);
    line_ += ", scan code ";
    AppendNumber(line_, key.scan);
    line_ += ", which no token names";
  }
  line_ += '\n';
  Write();
}

void ScriptRecorder::Shot(Moment at, std::string_view path) {
  const bool at_key_before = Begin(at, false);
  line_ += "shot:";
  line_ += path;
  line_ += at_key_before ? " gap:1\n" : "\n";
  Write();
}

void ScriptRecorder::End(Moment at) {
  const std::int64_t ms = (at - start_) / kMomentsPerMillisecond;
  const std::int64_t wait = std::max<std::int64_t>(ms - last_key_ms_ - 1 - waits_ms_, 0);
  line_.clear();
  AppendWaits(line_, wait);
  if (wait == 0) line_ += "wait:0 ";
  line_ += "# the end of the run\n";
  Write();
}

bool ScriptRecorder::Begin(Moment at, bool key) {
  const std::int64_t ms = (at - start_) / kMomentsPerMillisecond;
  // After the gap of 1 ms in force.
  const std::int64_t wait = ms - last_key_ms_ - waits_ms_ - 1;
  line_.clear();
  if (wait >= 0) {
    AppendWaits(line_, wait);
    waits_ms_ += wait;
  } else {
    // At the moment of the key before (or of the waits since): without the gap.
    line_ += "gap:0 ";
  }
  if (key) {
    last_key_ms_ += waits_ms_ + (wait >= 0 ? 1 : 0);
    waits_ms_ = 0;
  }
  return wait < 0;
}

void ScriptRecorder::Write() {
  if (stopped_.empty()) stopped_ = output_.Append(line_);
}

}  // namespace taverin::host
