// Reads a headless script into key presses and shots with their moments.
#include "host/headless/script.h"

#include <array>
#include <charconv>
#include <utility>

namespace taverin::host::headless {
namespace {

// Scan codes of the PC keyboard (US layout) for the keys that type the printable
// characters; the layer reads only the character of an ordinary key, but a press
// carries both, as the keyboard delivers them.
constexpr std::array<std::uint8_t, 128> kScanOfCharacter = [] {
  std::array<std::uint8_t, 128> scan{};
  const auto put = [&scan](std::string_view characters, std::uint8_t first) {
    for (const char c : characters) scan[static_cast<unsigned char>(c)] = first++;
  };
  put("1234567890-=", 0x02);
  put("!@#$%^&*()_+", 0x02);
  put("qwertyuiop[]", 0x10);
  put("QWERTYUIOP{}", 0x10);
  put("asdfghjkl;'`", 0x1E);
  put("ASDFGHJKL:\"~", 0x1E);
  put("\\zxcvbnm,./", 0x2B);
  put("|ZXCVBNM<>?", 0x2B);
  scan[' '] = 0x39;
  return scan;
}();

struct NamedKey {
  std::string_view name;
  KeyPress key;
};

constexpr std::array<NamedKey, 28> kNamedKeys{{
    {"Enter", {13, 0x1C}},  {"Esc", {27, 0x01}},       {"Space", {32, 0x39}},
    {"Tab", {9, 0x0F}},     {"Backspace", {8, 0x0E}},  {"Hash", {35, 0x04}},
    {"Up", {0, 72}},        {"Down", {0, 80}},         {"Left", {0, 75}},
    {"Right", {0, 77}},     {"Home", {0, 71}},         {"End", {0, 79}},
    {"PgUp", {0, 73}},      {"PgDn", {0, 81}},         {"Ins", {0, 82}},
    {"Del", {0, 83}},       {"F1", {0, 59}},           {"F2", {0, 60}},
    {"F3", {0, 61}},        {"F4", {0, 62}},           {"F5", {0, 63}},
    {"F6", {0, 64}},        {"F7", {0, 65}},           {"F8", {0, 66}},
    {"F9", {0, 67}},        {"F10", {0, 68}},          {"F11", {0, 133}},
    {"F12", {0, 134}},
}};

bool IsWhiteSpace(unsigned char byte) {
  return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}

// Control bytes other than white space are refused everywhere, comments included.
bool IsBadControl(unsigned char byte) {
  return (byte < 32 && !IsWhiteSpace(byte)) || byte == 127;
}

// Decimal digits only; leading zeros are allowed, so a long run of them is still a
// small number.
std::optional<std::int64_t> ParseNumber(std::string_view digits, std::int64_t max) {
  if (digits.empty()) return std::nullopt;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return 0;
  digits.remove_prefix(first);
  if (digits.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (value > max) return std::nullopt;
  return value;
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The timeline as the tokens build it, in milliseconds after the start.
class Timeline {
 public:
  std::int64_t NextKey() const { return previous_key_ + gap_ + waits_; }

  void AddPresses(Script& script, KeyPress key, std::int64_t count) {
    ScriptEvent event;
    event.kind = ScriptEvent::Kind::kKey;
    event.offset = NextKey() * screen::kMomentsPerMillisecond;
    event.key = key;
    event.count = static_cast<std::int32_t>(count);
    event.interval = gap_ * screen::kMomentsPerMillisecond;
    previous_key_ = NextKey() + (count - 1) * gap_;
    waits_ = 0;
    script.events.push_back(std::move(event));
  }

  void AddShot(Script& script, std::string_view path) {
    ScriptEvent event;
    event.kind = ScriptEvent::Kind::kShot;
    event.offset = NextKey() * screen::kMomentsPerMillisecond;
    event.path = std::string(path);
    script.events.push_back(std::move(event));
  }

  void SetGap(std::int64_t gap) { gap_ = gap; }
  void AddWait(std::int64_t wait) { waits_ += wait; }

 private:
  std::int64_t previous_key_ = 0;
  std::int64_t gap_ = 500;
  std::int64_t waits_ = 0;
};

// Adds one token to the script; the reason when it is not a token.
std::optional<std::string> AddToken(std::string_view token, Timeline& timeline,
                                    Script& script) {
  constexpr std::string_view kShot = "shot:";
  constexpr std::string_view kGap = "gap:";
  constexpr std::string_view kWait = "wait:";

  if (token.starts_with(kShot)) {
    const std::string_view path = token.substr(kShot.size());
    if (path.empty()) return "shot: needs a path";
    if (!EndsWith(path, ".png") && !EndsWith(path, ".txt")) {
      return "a shot's path must end in .png or .txt";
    }
    timeline.AddShot(script, path);
    return std::nullopt;
  }
  if (token.size() > 1) {
    if (const std::size_t star = token.rfind('*'); star != std::string_view::npos) {
      const std::optional<KeyPress> key = KeyOfToken(token.substr(0, star));
      if (!key) return "'" + std::string(token.substr(0, star)) + "' before '*' is not a key";
      const std::optional<std::int64_t> count =
          ParseNumber(token.substr(star + 1), kMaxPresses);
      if (!count || *count < 1) return "the count after '*' must be 1 to 10000";
      timeline.AddPresses(script, *key, *count);
      return std::nullopt;
    }
  }
  if (token.starts_with(kGap)) {
    const std::optional<std::int64_t> gap = ParseNumber(token.substr(kGap.size()), kMaxMilliseconds);
    if (!gap) return "gap: takes 0 to 3600000 milliseconds";
    timeline.SetGap(*gap);
    return std::nullopt;
  }
  if (token.starts_with(kWait)) {
    const std::optional<std::int64_t> wait =
        ParseNumber(token.substr(kWait.size()), kMaxMilliseconds);
    if (!wait) return "wait: takes 0 to 3600000 milliseconds";
    timeline.AddWait(*wait);
    return std::nullopt;
  }
  if (const std::optional<KeyPress> key = KeyOfToken(token)) {
    timeline.AddPresses(script, *key, 1);
    return std::nullopt;
  }
  return "unknown token '" + std::string(token) + "'";
}

}  // namespace

std::optional<KeyPress> KeyOfToken(std::string_view token) {
  if (token.size() == 1) {
    const auto c = static_cast<unsigned char>(token[0]);
    if (c <= ' ' || c >= 127 || c == '#') return std::nullopt;
    return KeyPress{c, kScanOfCharacter[c]};
  }
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == token) return named.key;
  }
  return std::nullopt;
}

std::variant<Script, ScriptError> ParseScript(std::string_view text) {
  Script script;
  Timeline timeline;
  int line = 1;
  int column = 1;
  std::size_t at = 0;

  const auto advance = [&] {
    if (text[at] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
    ++at;
  };

  while (at < text.size()) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (IsWhiteSpace(byte)) {
      advance();
      continue;
    }
    if (byte == '#') {
      while (at < text.size() && text[at] != '\n') {
        if (IsBadControl(static_cast<unsigned char>(text[at]))) {
          return ScriptError{line, column, "control character in a comment"};
        }
        advance();
      }
      continue;
    }

    const int token_line = line;
    const int token_column = column;
    const std::size_t start = at;
    bool bad_byte = false;
    while (at < text.size() && !IsWhiteSpace(static_cast<unsigned char>(text[at])) &&
           text[at] != '#') {
      const auto c = static_cast<unsigned char>(text[at]);
      if (c < 32 || c >= 127) bad_byte = true;
      advance();
    }
    if (bad_byte) {
      return ScriptError{token_line, token_column,
                         "control character or non-ASCII byte outside a comment"};
    }
    if (std::optional<std::string> fault =
            AddToken(text.substr(start, at - start), timeline, script)) {
      return ScriptError{token_line, token_column, std::move(*fault)};
    }
    if (timeline.NextKey() > kMaxScriptMilliseconds) {
      return ScriptError{token_line, token_column,
                         "the script reaches past a million hours after the start"};
    }
  }
  script.end = timeline.NextKey() * screen::kMomentsPerMillisecond;
  return script;
}

}  // namespace taverin::host::headless
