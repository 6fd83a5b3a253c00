// A recording written as a script of the headless mode.
#include "host/common/recorder.h"

#include <algorithm>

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

constexpr std::string_view kPlain =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_@%+=:,./-";

}  // namespace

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
      quoted += c == '\'' ? std::string_view("'\\''") : std::string_view(&c, 1);
    } else if (byte < 32 || byte == 127) {
      constexpr std::string_view kHex = "0123456789abcdef";
      quoted += "\\x";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 15];
    } else {
      if (c == '\\' || c == '\'') quoted += '\\';
      quoted += c;
    }
  }
  return quoted + "'";
}

ScriptLine& ScriptLine::operator<<(std::string_view text) {
  const std::size_t fits = std::min(text.size(), Left());
  std::copy_n(text.data(), fits, chars_.data() + size_);
  size_ += fits;
  return *this;
}

ScriptLine& ScriptLine::operator<<(char c) { return *this << std::string_view(&c, 1); }

ScriptLine& ScriptLine::Number(std::int64_t number, int digits) {
  char reversed[20];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0 || count < digits);
  while (count > 0) *this << reversed[--count];
  return *this;
}

ScriptRecorder::ScriptRecorder(RecordingOutput& output, std::string_view name, Moment start,
                               std::string_view adapter)
    : output_(output), start_(start) {
  const std::int64_t hundredths = start % kMomentsPerDay / kMomentsPerHundredth;
  line_ << "# taverin --headless ";
  // A long name goes in pieces of the first line, a comment wherever a write cuts it.
  for (; line_.Left() < name.size() + 64; name.remove_prefix(ScriptLine::kRoom / 2)) {
    line_ << name.substr(0, ScriptLine::kRoom / 2);
    Write();
  }
  line_ << name << " --time ";
  line_.Number(hundredths / 360'000, 2) << ':';
  line_.Number(hundredths / 6'000 % 60, 2) << ':';
  line_.Number(hundredths / 100 % 60, 2) << '.';
  line_.Number(hundredths % 100, 2) << " --adapter " << adapter << "\ngap:1\n";
  Write();
}

void ScriptRecorder::Key(Moment at, KeyPress key) {
  const std::string_view token = TokenOfKey(key);
  const bool at_key_before = Begin(at, true);
  line_ << (token.empty() ? kUnnamed : token);
  if (at_key_before) line_ << " gap:1";
  if (token.empty()) {
    line_ << "  # a press of character ";
    line_.Number(key.code) << ", scan code ";
    line_.Number(key.scan) << ", which no token names";
  }
  line_ << '\n';
  Write();
}

void ScriptRecorder::Shot(Moment at, std::string_view path) {
  constexpr std::string_view kNameCharacters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-";
  if (!path.ends_with(".png") || path.size() > ScriptLine::kRoom / 2 ||
      path.find_first_not_of(kNameCharacters) != std::string_view::npos) {
    return;
  }
  const bool at_key_before = Begin(at, false);
  line_ << "shot:" << path << (at_key_before ? " gap:1\n" : "\n");
  Write();
}

void ScriptRecorder::End(Moment at) {
  const std::int64_t ms = (at - start_) / kMomentsPerMillisecond;
  const std::int64_t wait = std::max<std::int64_t>(ms - last_key_ms_ - 1 - waits_ms_, 0);
  Waits(wait);
  if (wait == 0) line_ << "wait:0 ";
  line_ << "# the end of the run\n";
  Write();
}

bool ScriptRecorder::Begin(Moment at, bool key) {
  const std::int64_t ms = (at - start_) / kMomentsPerMillisecond;
  // After the gap of 1 ms in force.
  const std::int64_t wait = ms - last_key_ms_ - waits_ms_ - 1;
  if (wait >= 0) {
    Waits(wait);
    waits_ms_ += wait;
  } else {
    // At the moment of the key before (or of the waits since): without the gap.
    line_ << "gap:0 ";
  }
  if (key) {
    last_key_ms_ += waits_ms_ + (wait >= 0 ? 1 : 0);
    waits_ms_ = 0;
  }
  return wait < 0;
}

void ScriptRecorder::Waits(std::int64_t ms) {
  for (int on_line = 0; ms > kLongestWait; ms -= kLongestWait) {
    line_ << "wait:3600000";
    if (++on_line < 8) {
      line_ << ' ';
      continue;
    }
    line_ << '\n';
    Write();
    on_line = 0;
  }
  if (ms == 0) return;
  line_ << "wait:";
  line_.Number(ms) << ' ';
}

void ScriptRecorder::Write() {
  if (!stopped_) stopped_ = !output_.Append(line_.Text());
  line_.Clear();
}

}  // namespace taverin::host
