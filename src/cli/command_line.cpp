// Parses the command line: options in any order, each at most once, a value in the
// next argument or after an '=' in the same one.
#include "cli/command_line.h"

#include <array>
#include <vector>

#include "host/common/quoting.h"

namespace taverin::cli {
namespace {

using host::QuotedArgument;

// Turns the arguments into a filled Options or the first CommandLineError met, and composes the
// version, usage and help texts. Split pairs each option with its value through Recognise and
// FindOption, judging nothing; ParseCommandLine then walks the items twice, once for help or
// version and once to check and store the rest. Rules that join two options wait until every item
// has been read, because options may stand in any order. Items hold views into the caller's
// arguments, so those must outlive the parse, while Options keeps its own copies.
enum class Name { kHeadless, kTime, kAdapter, kShots, kRecord, kHelp, kVersion };
// Must equal the number of enumerators in Name: it sizes the `seen` array, which is indexed by an
// enumerator's value, so a further name without a higher count here would index past the end.
constexpr std::size_t kNames = 7;

// One accepted spelling. Several spellings may share a Name, and all later decisions go by the
// Name, not by the text.
struct KnownOption {
  std::string_view text;
  Name name;
  // Tells Split whether to consume the following argument, and ParseCommandLine whether a value
  // after '=' is a mistake.
  bool takes_value;
};

// -h and -V are --help and --version, as GNU programs spell them.
constexpr std::array<KnownOption, 9> kOptions{{
    {"--headless", Name::kHeadless, true},
    {"--time", Name::kTime, true},
    {"--adapter", Name::kAdapter, true},
    {"--shots", Name::kShots, true},
    {"--record", Name::kRecord, true},
    {"--help", Name::kHelp, false},
    {"-h", Name::kHelp, false},
    {"--version", Name::kVersion, false},
    {"-V", Name::kVersion, false},
}};

// Matches the whole spelling exactly, so a shortened "--head" finds nothing. The pointer refers to
// the constant table and stays valid for as long as an Item holds it.
const KnownOption* FindOption(std::string_view text) {
  for (const KnownOption& option : kOptions) {
    if (option.text == text) return &option;
  }
  return nullptr;
}

// One argument as the parser sees it: an option with its value (if it takes one and
// one is given), or something that is neither. `attached` marks a value given after
// '=', which an option without a value refuses.
struct Item {
  // The option's spelling without '=' and value, or the whole argument when no option was
  // recognised, so that an error can quote it in full.
  std::string_view text;
  const KnownOption* option = nullptr;
  // Absent when the option was the last argument, present but empty for "--shots=";
  // ParseCommandLine refuses both alike.
  std::optional<std::string_view> value;
  bool attached = false;
};

// "--time=09:30:00.00" is the option --time with its value; "--bogus=1" is no option.
Item Recognise(std::string_view argument) {
  if (const KnownOption* option = FindOption(argument)) return Item{argument, option, std::nullopt};
  // Only the first '=' separates, so a value may contain more of them: "--shots=a=b" gives the
  // option --shots and the value "a=b".
  const std::size_t equals = argument.find('=');
  if (equals == std::string_view::npos) return Item{argument, nullptr, std::nullopt};
  const KnownOption* option = FindOption(argument.substr(0, equals));
  if (option == nullptr) return Item{argument, nullptr, std::nullopt};
  return Item{argument.substr(0, equals), option, argument.substr(equals + 1), true};
}

// Splits the arguments into options and their values without judging anything, so
// that --help and --version are found wherever they stand; an argument taken as a
// value is never an option. "--help=x" counts as no --help: it is only a mistake.
std::vector<Item> Split(std::span<const std::string_view> arguments) {
  std::vector<Item> items;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    Item item = Recognise(arguments[i]);
    // The next argument is taken whatever it looks like: in "--time --help" the text "--help"
    // becomes the value of --time and shows no help. With nothing left to take, the value stays
    // absent and ParseCommandLine reports it.
    if (item.option != nullptr && item.option->takes_value && !item.attached &&
        i + 1 < arguments.size()) {
      item.value = arguments[++i];
    }
    items.push_back(item);
  }
  return items;
}

bool IsHelpOrVersion(const Item& item) {
  return item.option != nullptr && !item.attached &&
         (item.option->name == Name::kHelp || item.option->name == Name::kVersion);
}

// Reads two decimal digits as a number, or gives -1 if either is something else, signs and blanks
// included. The caller must make sure that at + 1 lies within the text.
int TwoDigits(std::string_view text, std::size_t at) {
  const char tens = text[at];
  const char ones = text[at + 1];
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return -1;
  return (tens - '0') * 10 + (ones - '0');
}

}  // namespace

std::optional<std::int64_t> ParseTimeOfDay(std::string_view text) {
  // The length is tested first, so the indexing here and in TwoDigits stays within the text.
  if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.') {
    return std::nullopt;
  }
  const int hours = TwoDigits(text, 0);
  const int minutes = TwoDigits(text, 3);
  const int seconds = TwoDigits(text, 6);
  const int hundredths = TwoDigits(text, 9);
  // A negative field is one TwoDigits refused. Hundredths need no upper limit, since two digits
  // cannot exceed 99.
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 ||
      seconds > 59 || hundredths < 0) {
    return std::nullopt;
  }
  // For 09:30:00.00: 9 * 60 + 30 = 570 minutes, 34200 seconds, 3420000 hundredths. The largest
  // result, for 23:59:59.99, is 8639999.
  return ((static_cast<std::int64_t>(hours) * 60 + minutes) * 60 + seconds) * 100 + hundredths;
}

std::variant<Options, CommandLineError> ParseCommandLine(
    std::span<const std::string_view> arguments) {
  const std::vector<Item> items = Split(arguments);

  // Goes over all items before any is checked, so "--bogus --help" still shows the help. If both
  // help and version are asked for, the one given first wins.
  for (const Item& item : items) {
    if (IsHelpOrVersion(item)) {
      Options options;
      options.action = item.option->name == Name::kHelp ? Options::Action::kHelp
                                                          : Options::Action::kVersion;
      return options;
    }
  }

  Options options;
  std::array<bool, kNames> seen{};
  // The stored time cannot show whether --time was given: "--time 12:00:00.00" yields 4320000, the
  // same as the default.
  bool time_given = false;
  bool shots_given = false;
  for (const Item& item : items) {
    const std::string text(item.text);
    if (item.option == nullptr) {
      // A lone "-" is reported as an unexpected argument, not an option. As the value of
      // --headless it never gets here, because Split has already consumed it.
      if (text.starts_with("-") && text != "-") {
        return CommandLineError{"unknown option " + QuotedArgument(text)};
      }
      return CommandLineError{"unexpected argument " + QuotedArgument(text)};
    }
    if (item.attached && !item.option->takes_value) {
      return CommandLineError{text + " takes no value"};
    }
    bool& was_seen = seen[static_cast<std::size_t>(item.option->name)];
    // Tested before the value is looked at, so a repeat is refused even when both values agree.
    if (was_seen) return CommandLineError{text + " given more than once"};
    was_seen = true;
    // An empty value ("--headless=", "--time ''") is no value at all.
    if (!item.value || item.value->empty()) {
      return CommandLineError{text + (item.option->name == Name::kHeadless
                                          ? " needs a SCRIPT (a path, or - for standard input)"
                                      : item.option->name == Name::kRecord ? " needs a FILE"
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
          return CommandLineError{"--time takes HH:MM:SS.hh (00:00:00.00 to 23:59:59.99), not " +
                                  QuotedArgument(value)};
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
          return CommandLineError{"--adapter takes vga or ega, not " + QuotedArgument(value)};
        }
        break;
      case Name::kShots:
        options.shots = std::string(value);
        shots_given = true;
        break;
      case Name::kRecord:
        options.record = std::string(value);
        break;
      case Name::kHelp:
      // Not reached: a plain help or version returned in the first pass, and one with an attached
      // value was refused above. The labels keep the switch complete over Name.
      case Name::kVersion:
        break;
    }
  }
  // Checked after the loop because --time may stand before the --headless that permits it.
  if (time_given && !options.headless) {
    return CommandLineError{"--time is only for a --headless run"};
  }
  if (shots_given && !options.headless) {
    return CommandLineError{"--shots is only for a --headless run"};
  }
  // A non-empty name is proof enough that --record was given, since empty values were refused in
  // the loop.
  if (!options.record.empty() && options.headless) {
    return CommandLineError{"--record is only for a run in the window, not a --headless run"};
  }
  return options;
}

// The pieces join at compile time, which requires both macros to be string literals; the view
// therefore refers to static storage and never dangles.
std::string_view VersionText() {
  return "taverin " TAVERIN_VERSION "\n"
         "Copyright (C) " TAVERIN_COPYRIGHT "\n"
         "License GPL-2.0-or-later: GNU GPL version 2 or later\n"
         "<https://www.gnu.org/licenses/old-licenses/gpl-2.0.html>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

std::string_view UsageText() {
  return "usage: taverin [--adapter vga|ega] [--record FILE]\n"
         "       taverin --headless SCRIPT [--time HH:MM:SS.hh] [--adapter vga|ega]\n"
         "                                 [--shots DIR]\n"
         "       taverin --help | --version\n";
}

std::string Documents::Command() const {
  return program.empty() ? "taverin" : host::ShownPath(program.string());
}

// Builds the fixed text, then an ending chosen by which document paths are set; the default
// argument, with none set, gives the ending for an installed program.
std::string HelpText(const Documents& documents) {
  // The help begins with the usage lines an error is followed by.
  std::string text = std::string(UsageText()) +
      "\n"
      "Reversi on a 10 by 10 board, in a window or driven by a script.\n"
      "\n"
      "A value follows its option as the next argument or after '=' (--adapter=ega).\n"
      "\n"
      "  --adapter vga|ega   the display adapter to stand for (default vga)\n"
      "  --record FILE       write what is played in the window to FILE, as a script\n"
      "                      whose first line is the --headless command that replays\n"
      "                      it to the same pictures\n"
      "  --headless SCRIPT   run without a window: SCRIPT (a path, or - for standard\n"
      "                      input) presses the keys and writes shots\n"
      "  --time HH:MM:SS.hh  the time of day the virtual clock starts at, with\n"
      "                      --headless only (default 12:00:00.00)\n"
      "  --shots DIR         the folder every shot is written beneath, with --headless\n"
      "                      only (default the working directory)\n"
      "  -h, --help          show this text\n"
      "  -V, --version       show the version\n"
      "\n"
      "Keys: 1 or 2 answer the two start-up prompts. In play the arrow keys move the\n"
      "cursor, Enter places a disc, P passes, Q or Esc end the program; after a game\n"
      "Y plays another and N ends. In the window Alt+Enter toggles full screen, and\n"
      "Alt+S or PrintScreen saves a screenshot in your pictures folder. In the page\n"
      "Alt+R, or its Record button, records from the next display prompt and\n"
      "downloads the script when the program ends or Alt+R is pressed again.\n"
      "\n"
      "Mouse and touch: a click or tap on a square walks the cursor there and presses\n"
      "Enter; on the \"P\"ass or \"Q\"uit legend it presses P or Q; on a choice of a\n"
      "start-up prompt it types the choice's digit; on the [Y or N] of the replay\n"
      "prompt it answers Y or N. Where a square is smaller than a fingertip (44 CSS\n"
      "pixels, as on a phone), a tap on it only walks the cursor there and a second\n"
      "tap on the square under the cursor places the disc. Quit asks again: a second\n"
      "click or tap on it within three seconds, or holding it, ends the program.\n"
      "\n"
      "Gamepad (in the window and the page, buttons by their place): the D-pad or the\n"
      "left stick move the cursor, held they repeat after 0.4 s every 0.1 s; south\n"
      "presses Enter, west P, the left and right shoulders 1 and 2, north or start Y;\n"
      "east (N) and back (Esc) ask first, as Quit does: a second press within three\n"
      "seconds, or holding it, presses them.\n"
      "\n"
      "A script presses keys and writes shots beneath the shots folder; it cannot\n"
      "write anywhere else, read files or run anything.\n"
      "\n";
  // Where to read on: what the program at hand has.
  if (documents.manual.empty() && documents.readme.empty()) {
    return text + "More in 'man taverin' and in the README, installed in\n" TAVERIN_DOC_DIR ".\n";
  }
  text += "More in this build's ";
  // At least one path is set from here on, so an empty manual means there is a README, and the
  // last case means both.
  text += documents.manual.empty()   ? "README:\n"
          : documents.readme.empty() ? "manual page:\n"
                                     : "manual page and README:\n";
  if (!documents.manual.empty()) text += "  man -l " + host::ShownPath(documents.manual.string()) + "\n";
  if (!documents.readme.empty()) text += "  " + host::ShownPath(documents.readme.string()) + "\n";
  return text;
}

}  // namespace taverin::cli
