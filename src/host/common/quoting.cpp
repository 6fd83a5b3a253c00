// Quoting text from outside the program for the program's own lines.
#include "host/common/quoting.h"

#include <algorithm>
#include <cstdio>

namespace taverin::host {

std::string QuotedArgument(std::string_view argument) {
  constexpr std::size_t kLongest = 60;
  std::string quoted = "'";
  for (const char c : argument.substr(0, kLongest)) {
    // Where char is signed, a byte of 128 or more would be negative and %02x would print it as
    // ffffffHH, cut short by the buffer.
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      quoted += "\\\\";
    } else if (byte >= 32 && byte < 127) {
      quoted += c;
    } else {
      // Room for the backslash, the x, two hex digits and the terminating zero.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      quoted += escaped;
    }
  }
  // The limit counts bytes before escaping: an argument of exactly 60 gets no dots, and 60 line
  // feeds still come out as 240 characters.
  if (argument.size() > kLongest) quoted += "...";
  quoted += '\'';
  return quoted;
}

std::string ShownPath(std::string_view path) {
  const bool has_control = std::any_of(path.begin(), path.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 32 || byte == 127;
  });
  return has_control ? QuotedArgument(path) : std::string(path);
}

}  // namespace taverin::host
