// Fuzz target: the command line. The input is the arguments after the program name,
// each ended by a NUL byte (a last one may lack it).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/command_line.h"

namespace {

using namespace taverin::cli;

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "command_line_fuzz: %s\n", what);
  std::abort();
}

std::vector<std::string_view> Arguments(std::string_view bytes) {
  std::vector<std::string_view> arguments;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\0');
    arguments.push_back(bytes.substr(0, end));
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return arguments;
}

// A time of day that parses is one written HH:MM:SS.hh, and writing its value the
// same way gives the text back.
void CheckTimeOfDay(std::string_view text) {
  const auto hundredths = ParseTimeOfDay(text);
  if (!hundredths) return;
  Require(*hundredths >= 0 && *hundredths < 24 * 3600 * 100, "a time of day out of range");
  char written[16];
  std::snprintf(written, sizeof written, "%02d:%02d:%02d.%02d",
                static_cast<int>(*hundredths / 360000), static_cast<int>(*hundredths / 6000 % 60),
                static_cast<int>(*hundredths / 100 % 60), static_cast<int>(*hundredths % 100));
  Require(text == written, "a time of day that does not read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> arguments =
      Arguments({reinterpret_cast<const char*>(data), size});
  for (const std::string_view argument : arguments) CheckTimeOfDay(argument);

  const auto parsed = ParseCommandLine(arguments);
  if (const auto* error = std::get_if<CommandLineError>(&parsed)) {
    Require(!error->message.empty(), "an error without a message");
    // An argument is quoted by a short prefix, every byte of it printable.
    Require(error->message.size() <= 400, "an error line that quotes too much");
    for (const char c : error->message) {
      Require(c >= 32 && c < 127, "an error line with a byte that is not printable");
    }
    Require(!arguments.empty(), "no arguments refused");
    return 0;
  }
  const Options& options = std::get<Options>(parsed);
  Require(options.start_hundredths >= 0 && options.start_hundredths < 24 * 3600 * 100,
          "a start time out of range");
  Require(options.headless || options.script.empty(), "a script without --headless");
  Require(options.headless || options.shots.empty(), "a shots folder without --headless");
  Require(!options.headless || !options.script.empty(), "an empty script name");
  return 0;
}
