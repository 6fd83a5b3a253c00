// Reads a headless script into key presses and shots with their moments.
#include "host/headless/script.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "host/keyboard.h"

namespace taverin::host::headless {
namespace {

bool IsWhiteSpace(unsigned char byte) {
  return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}

// Decimal digits only; leading zeros are allowed, so a long run of them is still a
// small number.
std::optional<std::int64_t> ParseNumber(std::string_view digits, std::int64_t max) {
  if (digits.empty() || digits.front() == '-') return std::nullopt;
  std::int64_t value = 0;
  const char* const end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value);
  if (error != std::errc() || stop != end || value > max) return std::nullopt;
  return value;
}

// A token as written, for an error message: long ones are cut short. (Appended piece by
// piece: GCC 12 at -O3 takes "'" + std::string(...) for an overlapping copy and warns.)
std::string Quoted(std::string_view token) {
  constexpr std::size_t kLongest = 40;
  std::string quoted = "'";
  quoted += token.substr(0, kLongest);
  if (token.size() > kLongest) quoted += "...";
  quoted += '\'';
  return quoted;
}

// Whether one of the path's components, between slashes, is "..".
bool HasParentComponent(std::string_view path) {
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    if (path.substr(start, slash - start) == "..") return true;
    start = slash + 1;
  }
  return false;
}

ScriptEvent AddPresses(Timeline& timeline, KeyPress key, std::int64_t count) {
  ScriptEvent event;
  event.kind = ScriptEvent::Kind::kKey;
  event.offset_ms = timeline.NextKeyMs();
  event.key = key;
  event.count = static_cast<std::int32_t>(count);
  event.interval_ms = timeline.gap_ms;
  timeline.previous_key_ms = timeline.NextKeyMs() + (count - 1) * timeline.gap_ms;
  timeline.waits_ms = 0;
  return event;
}

// What reading a token gives besides moving the timeline: nothing more, the presses or
// the shot it makes, or the reason it is no token.
struct NoEvent {};
struct TokenError {
  std::string message;
};
using TokenRead = std::variant<NoEvent, ScriptEvent, TokenError>;

// Reads one token into the timeline.
TokenRead ReadToken(std::string_view token, Timeline& timeline) {
  constexpr std::string_view kShot = "shot:";
  constexpr std::string_view kGap = "gap:";
  constexpr std::string_view kWait = "wait:";

  if (token.starts_with(kShot)) {
    const std::string_view path = token.substr(kShot.size());
    if (path.empty()) return TokenError{"shot: needs a path"};
    // A script is data that people pass around: it writes only beneath the folder its
    // user gave it.
    if (path.starts_with('/')) {
      return TokenError{"a shot's path must be relative, beneath the shots folder"};
    }
    if (HasParentComponent(path)) {
      return TokenError{"a shot's path must not go up a folder with '..'"};
    }
    if (!path.ends_with(".png") && !path.ends_with(".txt")) {
      return TokenError{"a shot's path must end in .png or .txt"};
    }
    ScriptEvent event;
    event.kind = ScriptEvent::Kind::kShot;
    event.offset_ms = timeline.NextKeyMs();
    event.path = path;
    return event;
  }
  if (token.size() > 1) {
    if (const std::size_t star = token.rfind('*'); star != std::string_view::npos) {
      const std::optional<KeyPress> key = KeyOfToken(token.substr(0, star));
      if (!key) return TokenError{Quoted(token.substr(0, star)) + " before '*' is not a key"};
      const std::optional<std::int64_t> count =
          ParseNumber(token.substr(star + 1), kMaxPresses);
      if (!count || *count < 1) return TokenError{"the count after '*' must be 1 to 10000"};
      return AddPresses(timeline, *key, *count);
    }
  }
  if (token.starts_with(kGap)) {
    const std::optional<std::int64_t> gap = ParseNumber(token.substr(kGap.size()), kMaxMilliseconds);
    if (!gap) return TokenError{"gap: takes 0 to 3600000 milliseconds"};
    timeline.gap_ms = *gap;
    return NoEvent{};
  }
  if (token.starts_with(kWait)) {
    const std::optional<std::int64_t> wait =
        ParseNumber(token.substr(kWait.size()), kMaxMilliseconds);
    if (!wait) return TokenError{"wait: takes 0 to 3600000 milliseconds"};
    timeline.waits_ms += *wait;
    return NoEvent{};
  }
  if (const std::optional<KeyPress> key = KeyOfToken(token)) return AddPresses(timeline, *key, 1);
  return TokenError{"unknown token " + Quoted(token)};
}

// Where the lexer stands in the text; lines and columns count from 1.
struct Place {
  std::size_t at = 0;
  int line = 1;
  int column = 1;
};

struct Token {
  std::string_view text;
  int line = 0;
  int column = 0;
};

struct EndOfText {};

// The next token after `place`, skipping white space and comments. A bad byte is
// reported at the byte itself in a comment, and at the start of its token elsewhere.
std::variant<Token, EndOfText, ScriptError> NextToken(std::string_view text, Place& place) {
  const auto advance = [&] {
    if (text[place.at] == '\n') {
      ++place.line;
      place.column = 1;
    } else {
      ++place.column;
    }
    ++place.at;
  };

  while (place.at < text.size()) {
    const auto byte = static_cast<unsigned char>(text[place.at]);
    if (IsWhiteSpace(byte)) {
      advance();
      continue;
    }
    if (byte == '#') {
      while (place.at < text.size() && text[place.at] != '\n') {
        if (IsBadControl(static_cast<unsigned char>(text[place.at]))) {
          return ScriptError{place.line, place.column, "control character in a comment"};
        }
        advance();
      }
      continue;
    }

    const Token token_start{{}, place.line, place.column};
    const std::size_t start = place.at;
    bool bad_byte = false;
    while (place.at < text.size() && !IsWhiteSpace(static_cast<unsigned char>(text[place.at])) &&
           text[place.at] != '#') {
      const auto c = static_cast<unsigned char>(text[place.at]);
      if (c < 32 || c >= 127) bad_byte = true;
      advance();
    }
    if (bad_byte) {
      return ScriptError{token_start.line, token_start.column,
                         "control character or non-ASCII byte outside a comment"};
    }
    return Token{text.substr(start, place.at - start), token_start.line, token_start.column};
  }
  return EndOfText{};
}

}  // namespace

// Control bytes other than white space are refused everywhere, comments included.
bool IsBadControl(unsigned char byte) {
  return (byte < 32 && !IsWhiteSpace(byte)) || byte == 127;
}

std::optional<KeyPress> KeyOfToken(std::string_view token) {
  if (token.size() == 1) {
    const auto c = static_cast<unsigned char>(token[0]);
    if (c <= ' ' || c >= 127 || c == '#') return std::nullopt;
    return keyboard::Typing(token[0]);
  }
  // '#' starts a comment, so its key has a name of its own.
  if (token == "Hash") return keyboard::Typing('#');
  return keyboard::PressNamed(token);
}

std::variant<Script, ScriptError> ParseScript(std::string text) {
  if (text.size() > kMaxParsedBytes) return ScriptError{1, 1, "the script is longer than 4 GiB"};
  Timeline timeline;
  Place place;
  for (;;) {
    auto next = NextToken(text, place);
    if (auto* error = std::get_if<ScriptError>(&next)) return std::move(*error);
    if (std::holds_alternative<EndOfText>(next)) break;
    const Token& token = std::get<Token>(next);
    TokenRead read = ReadToken(token.text, timeline);
    if (auto* error = std::get_if<TokenError>(&read)) {
      return ScriptError{token.line, token.column, std::move(error->message)};
    }
    if (timeline.NextKeyMs() > kMaxScriptMilliseconds) {
      return ScriptError{token.line, token.column,
                         "the script reaches too far after the start"};
    }
  }
  Script script;
  script.end_ms_ = timeline.NextKeyMs();
  script.text_ = std::move(text);
  return script;
}

std::string_view NextShotPath(const Script& script, std::size_t& at) {
  constexpr std::string_view kShot = "shot:";
  Place place{at, 1, 1};
  for (;;) {
    const auto next = NextToken(script.text(), place);
    const Token* token = std::get_if<Token>(&next);
    if (token == nullptr) break;
    if (token->text.starts_with(kShot)) {
      at = place.at;
      return token->text.substr(kShot.size());
    }
  }
  at = place.at;
  return {};
}

ScriptCursor::ScriptCursor(const Script& script) : text_(script.text()) { Next(); }

void ScriptCursor::Next() {
  has_event_ = false;
  Place place{at_, 1, 1};
  for (;;) {
    const auto next = NextToken(text_, place);
    // The script was accepted whole, so there are no errors left to meet.
    const Token* token = std::get_if<Token>(&next);
    if (token == nullptr) break;
    const TokenRead read = ReadToken(token->text, timeline_);
    if (const auto* event = std::get_if<ScriptEvent>(&read)) {
      event_ = *event;
      has_event_ = true;
      break;
    }
  }
  at_ = place.at;
}

}  // namespace taverin::host::headless
