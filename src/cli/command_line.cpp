// Parses the command line: options in any order, each at most once, values in the
// next argument.
#include "cli/command_line.h"

#include <array>
#include <vector>

namespace taverin::cli {
namespace {

enum class Name { kHeadless, kTime, kAdapter, kHelp, kVersion };

struct KnownOption {
  std::string_view text;
  Name name;
  bool takes_value;
};

constexpr std::array<KnownOption, 5> kOptions{{
    {"--headless", Name::kHeadless, true},
    {"--time", Name::kTime, true},
    {"--adapter", Name::kAdapter, true},
    {"--help", Name::kHelp, false},
    {"--version", Name::kVersion, false},
}};

const KnownOption* FindOption(std::string_view text) {
  for (const KnownOption& option : kOptions) {
    if (option.text == text) return &option;
  }
  return nullptr;
}

// One argument as the parser sees it: an option with its value (if it takes one and
// an argument follows), or something that is neither.
struct Item {
  std::string_view text;
  const KnownOption* option = nullptr;
  std::optional<std::string_view> value;
};

// Splits the arguments into options and their values without judging anything, so
// that --help and --version are found wherever they stand; an argument taken as a
// value is never an option.
std::vector<Item> Split(std::span<const std::string_view> arguments) {
  std::vector<Item> items;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    Item item{arguments[i], FindOption(arguments[i]), std::nullopt};
    if (item.option != nullptr && item.option->takes_value && i + 1 < arguments.size()) {
      item.value = arguments[++i];
    }
    items.push_back(item);
  }
  return items;
}

int TwoDigits(std::string_view text, std::size_t at) {
  const char tens = text[at];
  const char ones = text[at + 1];
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return -1;
  return (tens - '0') * 10 + (ones - '0');
}

}  // namespace

std::optional<std::int64_t> ParseTimeOfDay(std::string_view text) {
  if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.') {
    return std::nullopt;
  }
  const int hours = TwoDigits(text, 0);
  const int minutes = TwoDigits(text, 3);
  const int seconds = TwoDigits(text, 6);
  const int hundredths = TwoDigits(text, 9);
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 ||
      seconds > 59 || hundredths < 0) {
    return std::nullopt;
  }
  return ((static_cast<std::int64_t>(hours) * 60 + minutes) * 60 + seconds) * 100 + hundredths;
}

std::variant<Options, CommandLineError> ParseCommandLine(
    std::span<const std::string_view> arguments) {
  const std::vector<Item> items = Split(arguments);

  for (const Item& item : items) {
    if (item.option == nullptr) continue;
    if (item.option->name == Name::kHelp || item.option->name == Name::kVersion) {
      Options options;
      options.action = item.option->name == Name::kHelp ? Options::Action::kHelp
                                                          : Options::Action::kVersion;
      return options;
    }
  }

  Options options;
  std::array<bool, kOptions.size()> seen{};
  bool time_given = false;
  for (const Item& item : items) {
    const std::string text(item.text);
    if (item.option == nullptr) {
      if (const std::size_t equals = text.find('=');
          equals != std::string::npos && FindOption(item.text.substr(0, equals)) != nullptr) {
        return CommandLineError{text.substr(0, equals) +
                                " takes its value as the next argument, not after '='"};
      }
      if (text.starts_with("-") && text != "-") {
        return CommandLineError{"unknown option '" + text + "'"};
      }
      return CommandLineError{"unexpected argument '" + text + "'"};
    }
    bool& was_seen = seen[static_cast<std::size_t>(item.option->name)];
    if (was_seen) return CommandLineError{text + " given more than once"};
    was_seen = true;
    if (!item.value) {
      return CommandLineError{text + (item.option->name == Name::kHeadless
                                          ? " needs a SCRIPT (a path, or - for standard input)"
                                          : " needs a value")};
    }
    const std::string_view value = *item.value;
    switch (item.option->name) {
      case Name::kHeadless:
        options.headless = true;
        options.script = std::string(value);
        break;
      case Name::kTime: {
        const std::optional<std::int64_t> hundredths = ParseTimeOfDay(value);
        if (!hundredths) {
          return CommandLineError{"--time takes HH:MM:SS.hh (00:00:00.00 to 23:59:59.99), not '" +
                                  std::string(value) + "'"};
        }
        options.start_hundredths = *hundredths;
        time_given = true;
        break;
      }
      case Name::kAdapter:
        if (value == "vga") {
          options.adapter = screen::Adapter::kVga;
        } else if (value == "ega") {
          options.adapter = screen::Adapter::kEga;
        } else {
          return CommandLineError{"--adapter takes vga or ega, not '" + std::string(value) + "'"};
        }
        break;
      case Name::kHelp:
      case Name::kVersion:
        break;
    }
  }
  if (time_given && !options.headless) {
    return CommandLineError{"--time is only for a --headless run"};
  }
  return options;
}

std::string_view VersionText() { return "taverin " TAVERIN_VERSION "\n"; }

std::string_view UsageText() {
  return "usage: taverin [--adapter vga|ega]\n"
         "       taverin --headless SCRIPT [--time HH:MM:SS.hh] [--adapter vga|ega]\n"
         "       taverin --help | --version\n";
}

std::string_view HelpText() {
  // The help begins with the usage lines an error is followed by.
  static const std::string text = std::string(UsageText()) +
      "\n"
      "Reversi on a 10 by 10 board, in a window or driven by a script.\n"
      "\n"
      "  --adapter vga|ega   the display adapter to stand for (default vga)\n"
      "  --headless SCRIPT   run without a window: SCRIPT (a path, or - for standard\n"
      "                      input) presses the keys and writes shots\n"
      "  --time HH:MM:SS.hh  the time of day the virtual clock starts at, with\n"
      "                      --headless only (default 12:00:00.00)\n"
      "  --help              show this text\n"
      "  --version           show the version\n";
  return text;
}

}  // namespace taverin::cli
