// Tests of the command line: the accepted forms (values apart or after '='), --help and
// --version anywhere, and every kind of mistake.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace taverin::cli {
namespace {

// Checks how a list of arguments becomes either Options or a CommandLineError, and what the help,
// version and usage texts say. Parse hands the list to ParseCommandLine, without a program name in
// front. Tests of good lines go through Accepted, which unpacks the Options, while the table of
// BadLine cases goes through the parameterised test, which compares the whole error message.
// ParseTimeOfDay and the texts are called directly. The lists hold string views, so the characters
// behind them must outlive the parse; here they belong to literals or to the test parameters.
std::variant<Options, CommandLineError> Parse(std::vector<std::string_view> arguments) {
  return ParseCommandLine(arguments);
}

// Unwraps a parse that is expected to succeed. A refusal is reported with its message and default
// Options come back, so the caller's own checks still run and may add failures that merely follow
// from the first one.
Options Accepted(std::vector<std::string_view> arguments) {
  auto parsed = Parse(arguments);
  if (auto* error = std::get_if<CommandLineError>(&parsed)) {
    // ADD_FAILURE records the failure and carries on. The ASSERT macros return without a value, so
    // they cannot be used in a function that returns Options.
    ADD_FAILURE() << "refused: " << error->message;
    return {};
  }
  return std::get<Options>(parsed);
}

// Pins the defaults that an empty command line leaves in place.
TEST(CommandLine, NothingRunsTheWindowOnVga) {
  const Options options = Accepted({});
  EXPECT_EQ(options.action, Options::Action::kRun);
  EXPECT_FALSE(options.headless);
  EXPECT_EQ(options.adapter, screen::Adapter::kVga);
}

TEST(CommandLine, OptionsInAnyOrder) {
  const Options a = Accepted({"--headless", "s.txt", "--time", "23:59:59.99", "--adapter", "ega"});
  const Options b = Accepted({"--adapter", "ega", "--time", "23:59:59.99", "--headless", "s.txt"});
  // The pairs hold copies of the parsed options, and the list lives as long as the loop, so the
  // references bound here stay valid.
  for (const auto& [options, order] :
       {std::pair{a, "headless, time, adapter"}, std::pair{b, "adapter, time, headless"}}) {
    // Adds the order to every failure message of this pass, since both passes run the same checks.
    SCOPED_TRACE(order);
    EXPECT_EQ(options.action, Options::Action::kRun);
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.script, "s.txt");
    // The last hundredth of the day: ((23 * 60 + 59) * 60 + 59) * 100 + 99 = 8,639,999, one short
    // of the 8,640,000 in a full day.
    EXPECT_EQ(options.start_hundredths, 8'639'999);
    EXPECT_EQ(options.adapter, screen::Adapter::kEga);
  }
  // VGA is also the default, so this shows that the word is accepted; the EGA checks show that the
  // option really changes the adapter.
  EXPECT_EQ(Accepted({"--adapter", "vga"}).adapter, screen::Adapter::kVga);
  EXPECT_EQ(Accepted({"--adapter", "ega"}).adapter, screen::Adapter::kEga);
}

// Parses one command line in three spellings and expects the same options from each, so a value
// must be treated alike whether it is joined or apart.
TEST(CommandLine, AValueAfterEqualsMeansWhatTheNextArgumentMeans) {
  const Options apart = Accepted({"--headless", "s.txt", "--time", "09:30:00.00", "--adapter", "ega"});
  const Options joined = Accepted({"--headless=s.txt", "--time=09:30:00.00", "--adapter=ega"});
  const Options mixed = Accepted({"--adapter=ega", "--headless", "s.txt", "--time=09:30:00.00"});
  for (const auto& [options, form] :
       {std::pair{apart, "apart"}, std::pair{joined, "joined"}, std::pair{mixed, "mixed"}}) {
    SCOPED_TRACE(form);
    EXPECT_EQ(options.action, Options::Action::kRun);
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.script, "s.txt");
    // 09:30 is 570 minutes, or 34,200 seconds, which gives 3,420,000 hundredths.
    EXPECT_EQ(options.start_hundredths, ((9 * 60 + 30) * 60) * 100);
    EXPECT_EQ(options.adapter, screen::Adapter::kEga);
  }
  EXPECT_EQ(Accepted({"--adapter=vga"}).adapter, screen::Adapter::kVga);
  // Only the first '=' splits; the value is the rest, whatever it holds.
  EXPECT_EQ(Accepted({"--headless=a=b.txt"}).script, "a=b.txt");
  // Text joined to an option is its value even when it looks like another option, so this is a run
  // with an oddly named script and not a request for help.
  EXPECT_EQ(Accepted({"--headless=--help"}).script, "--help");
  EXPECT_EQ(Accepted({"--headless=-"}).script, "-");
  EXPECT_EQ(Accepted({"--headless=s", "--shots=a=b"}).shots, "a=b");
  // A value after '=' leaves the next argument alone.
  EXPECT_EQ(Accepted({"--headless=s", "--help"}).action, Options::Action::kHelp);
}

// An option that needs a value consumes the next argument without looking at its form. The search
// for --help and --version therefore has to step over values, or a script with such a name could
// not be given apart.
TEST(CommandLine, HeadlessDefaultsToNoonAndTakesTheNextArgumentWhateverItIs) {
  EXPECT_EQ(Accepted({"--headless", "-"}).script, "-");
  // With no --time the start is 12:00, or 4,320,000 hundredths after midnight.
  EXPECT_EQ(Accepted({"--headless", "-"}).start_hundredths, 12 * 3600 * 100);
  EXPECT_EQ(Accepted({"--headless", "--help"}).script, "--help");
  EXPECT_EQ(Accepted({"--headless", "--version"}).action, Options::Action::kRun);
  // Had --time been read as an option here, the line would be refused twice over: no script and no
  // time.
  EXPECT_EQ(Accepted({"--headless", "--time"}).script, "--time");
  EXPECT_EQ(Accepted({"--headless", "--shots"}).script, "--shots");
  EXPECT_EQ(Accepted({"--headless", "-h"}).script, "-h");
}

TEST(CommandLine, ShotsNamesTheFolderOfAHeadlessRunAsGiven) {
  // Empty stands for "not given". It cannot be confused with a given value, because an empty
  // --shots is refused in the table below.
  EXPECT_EQ(Accepted({"--headless", "s"}).shots, "");
  EXPECT_EQ(Accepted({"--headless", "s", "--shots", "out/pictures"}).shots, "out/pictures");
  // --shots comes before the --headless it depends on, so whether the two belong together can be
  // judged only after the whole line is read.
  EXPECT_EQ(Accepted({"--shots=/tmp", "--headless=s"}).shots, "/tmp");
  EXPECT_EQ(Accepted({"--shots", "--help", "--headless", "s"}).shots, "--help");
}

TEST(CommandLine, RecordNamesTheFileOfTheWindowsRunAsGiven) {
  // As with --shots, empty means that no file was named; an empty --record value is refused.
  EXPECT_EQ(Accepted({}).record, "");
  EXPECT_EQ(Accepted({"--record", "game.txt"}).record, "game.txt");
  const Options joined = Accepted({"--adapter=ega", "--record=/tmp/a=b.txt"});
  EXPECT_EQ(joined.record, "/tmp/a=b.txt");
  EXPECT_EQ(joined.adapter, screen::Adapter::kEga);
  EXPECT_FALSE(joined.headless);
  EXPECT_EQ(Accepted({"--record", "--help"}).record, "--help");
}

// A request for help or the version is answered even when the rest of the line would be refused,
// whether the mistake stands before or after it.
TEST(CommandLine, HelpAndVersionAnywhereWinOverEverythingElse) {
  // The mistakes around --help are, in turn, none, a bad adapter before it, an unknown option and
  // a bad time after it, a time out of range, a stray argument with a repeated --help, and a last
  // option that lacks its value.
  const std::vector<std::vector<std::string_view>> helps = {
      {"--help"},
      {"--adapter", "cga", "--help"},
      {"--help", "--bogus", "--time=1"},
      {"--time", "25:00:00.00", "--help"},
      {"stray", "--help", "--help"},
      {"--headless", "s", "--help", "--adapter"},
  };
  for (const auto& arguments : helps) {
    // Rebuilds the command line as text, so that a failure shows which list caused it.
    std::string line;
    for (const std::string_view argument : arguments) line += std::string(argument) + " ";
    EXPECT_EQ(Accepted(arguments).action, Options::Action::kHelp) << line;
  }
  EXPECT_EQ(Accepted({"--version"}).action, Options::Action::kVersion);
  EXPECT_EQ(Accepted({"--headless", "s", "--version", "--time", "x"}).action,
            Options::Action::kVersion);
  // Both given: the first one decides.
  EXPECT_EQ(Accepted({"--version", "--help"}).action, Options::Action::kVersion);
  // "--help=x" is a mistake, not a --help: a --version beside it still answers.
  EXPECT_EQ(Accepted({"--help=x", "--version"}).action, Options::Action::kVersion);
  // The same rule the other way round: a --version with a value does not count as the first
  // request, so --help decides.
  EXPECT_EQ(Accepted({"--version=1", "--help"}).action, Options::Action::kHelp);
  // -h and -V are --help and --version.
  EXPECT_EQ(Accepted({"-h"}).action, Options::Action::kHelp);
  EXPECT_EQ(Accepted({"--bogus", "-V"}).action, Options::Action::kVersion);
  // The short and long forms share one order, so the earlier -V beats the later --help.
  EXPECT_EQ(Accepted({"-V", "--help"}).action, Options::Action::kVersion);
  EXPECT_EQ(Accepted({"-h=x", "-V"}).action, Options::Action::kVersion);
}

// A time is counted in hundredths of a second since midnight, and its text must have exactly the
// form HH:MM:SS.hh.
TEST(CommandLine, TheTimeOfDay) {
  // Midnight is a valid 0, which must stay distinct from the empty result of a refused text.
  EXPECT_EQ(ParseTimeOfDay("00:00:00.00"), 0);
  EXPECT_EQ(ParseTimeOfDay("12:00:00.00"), 4'320'000);
  // 01:02:03 is 3,723 seconds, so the result is 372,304.
  EXPECT_EQ(ParseTimeOfDay("01:02:03.04"), ((1 * 60 + 2) * 60 + 3) * 100 + 4);
  EXPECT_EQ(ParseTimeOfDay("23:59:59.99"), 8'639'999);
  // The bad texts cover fields out of range, fields too short, too long or absent, wrong
  // separators, and characters that are not digits. "+1", " 1" and "-1" fill their two places, so
  // checking lengths and separators alone would let them through.
  for (const char* bad : {"24:00:00.00", "00:60:00.00", "00:00:60.00", "1:00:00.00",
                          "01:00:00.0", "01:00:00", "01:00:00.000", "01-00:00.00",
                          "01:00:00,00", "0a:00:00.00", "+1:00:00.00", " 1:00:00.00",
                          "01:00:00.-1", ""}) {
    EXPECT_FALSE(ParseTimeOfDay(bad).has_value()) << bad;
  }
}

// One refused command line with the exact message it must give.
struct BadLine {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters, digits or underscores, as GoogleTest requires.
  const char* name;
  // Owned strings, because some cases build their arguments at run time and the views made from
  // them need storage that lasts through the test.
  std::vector<std::string> arguments;
  std::string message;  // as printed after "taverin: "
};

// A 100,000-byte value.
const std::string kLongValue = "--adapter=" + std::string(100'000, 'v');

// GoogleTest finds this by the type's namespace and uses it to print a parameter. Without it a
// failure would show the struct as raw bytes.
void PrintTo(const BadLine& bad, std::ostream* out) { *out << bad.name; }

class BadCommandLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadCommandLines, AreRefusedWithAReason) {
  // Builds the list of views from a range of strings; each view points into the parameter, which
  // GoogleTest keeps for the whole test.
  const auto parsed = Parse({GetParam().arguments.begin(), GetParam().arguments.end()});
  // Stops the test here if the line was accepted, since std::get on the other alternative would
  // throw.
  ASSERT_TRUE(std::holds_alternative<CommandLineError>(parsed));
  EXPECT_EQ(std::get<CommandLineError>(parsed).message, GetParam().message);
}

// The table also fixes which mistake is reported. "--time --help" without --headless complains of
// the value, while a good time there complains of the absent --headless, so the value is checked
// first. An empty value counts as none, and repeating an option is refused even with the same
// value. Quoted text is cut after 60 bytes and then gets "...", so exactly 60 bytes appear whole;
// control bytes and bytes beyond ASCII become \x and two hex digits, and a backslash is doubled.
// The last argument takes each test's name from its case.
INSTANTIATE_TEST_SUITE_P(
    , BadCommandLines,
    ::testing::Values(
        BadLine{"UnknownOption", {"--bogus"}, "unknown option '--bogus'"},
        BadLine{"ShortOption", {"-t"}, "unknown option '-t'"},
        BadLine{"ShortOptionsTogether", {"-hV"}, "unknown option '-hV'"},
        BadLine{"ShortHelpWithValue", {"-h=x"}, "-h takes no value"},
        BadLine{"StrayArgument", {"game.txt"}, "unexpected argument 'game.txt'"},
        BadLine{"StandardInputWithoutHeadless", {"-"}, "unexpected argument '-'"},
        BadLine{"HeadlessWithoutScript", {"--headless"},
                "--headless needs a SCRIPT (a path, or - for standard input)"},
        BadLine{"HeadlessTwice", {"--headless", "a", "--headless", "b"},
                "--headless given more than once"},
        BadLine{"HeadlessTwiceOnceWithEquals", {"--headless=a", "--headless", "b"},
                "--headless given more than once"},
        BadLine{"TimeWithoutHeadless", {"--time", "12:00:00.00"},
                "--time is only for a --headless run"},
        BadLine{"TimeWithoutValue", {"--headless", "s", "--time"}, "--time needs a value"},
        BadLine{"TimeEqualsEmpty", {"--headless", "s", "--time="}, "--time needs a value"},
        BadLine{"TimeEmpty", {"--headless", "s", "--time", ""}, "--time needs a value"},
        BadLine{"HeadlessEqualsEmpty", {"--headless="},
                "--headless needs a SCRIPT (a path, or - for standard input)"},
        BadLine{"HeadlessEmpty", {"--headless", ""},
                "--headless needs a SCRIPT (a path, or - for standard input)"},
        BadLine{"ShotsWithoutHeadless", {"--shots", "out"}, "--shots is only for a --headless run"},
        BadLine{"ShotsWithoutValue", {"--headless", "s", "--shots"}, "--shots needs a value"},
        BadLine{"ShotsEqualsEmpty", {"--headless", "s", "--shots="}, "--shots needs a value"},
        BadLine{"ShotsTwice", {"--headless", "s", "--shots", "a", "--shots=b"},
                "--shots given more than once"},
        BadLine{"TimeEqualsOutOfRange", {"--headless", "s", "--time=24:00:00.00"},
                "--time takes HH:MM:SS.hh (00:00:00.00 to 23:59:59.99), not '24:00:00.00'"},
        BadLine{"TimeEqualsWithoutHeadless", {"--time=12:00:00.00"},
                "--time is only for a --headless run"},
        BadLine{"TimeTwice", {"--headless", "s", "--time", "12:00:00.00", "--time", "12:00:00.00"},
                "--time given more than once"},
        BadLine{"TimeHoursOutOfRange", {"--headless", "s", "--time", "24:00:00.00"},
                "--time takes HH:MM:SS.hh (00:00:00.00 to 23:59:59.99), not '24:00:00.00'"},
        BadLine{"TimeMinutesOutOfRange", {"--headless", "s", "--time", "12:60:00.00"},
                "--time takes HH:MM:SS.hh (00:00:00.00 to 23:59:59.99), not '12:60:00.00'"},
        BadLine{"TimeSecondsOutOfRange", {"--headless", "s", "--time", "12:00:60.00"},
                "--time takes HH:MM:SS.hh (00:00:00.00 to 23:59:59.99), not '12:00:60.00'"},
        BadLine{"TimeOneDigitHours", {"--headless", "s", "--time", "9:00:00.00"},
                "--time takes HH:MM:SS.hh (00:00:00.00 to 23:59:59.99), not '9:00:00.00'"},
        BadLine{"TimeNoHundredths", {"--headless", "s", "--time", "12:00:00"},
                "--time takes HH:MM:SS.hh (00:00:00.00 to 23:59:59.99), not '12:00:00'"},
        BadLine{"TimeThreeDigitHundredths", {"--headless", "s", "--time", "12:00:00.000"},
                "--time takes HH:MM:SS.hh (00:00:00.00 to 23:59:59.99), not '12:00:00.000'"},
        BadLine{"TimeTakesHelpAsItsValue", {"--time", "--help"},
                "--time takes HH:MM:SS.hh (00:00:00.00 to 23:59:59.99), not '--help'"},
        BadLine{"RecordWithHeadless", {"--headless", "s", "--record", "r.txt"},
                "--record is only for a run in the window, not a --headless run"},
        BadLine{"RecordEqualsWithHeadless", {"--record=r.txt", "--headless=s"},
                "--record is only for a run in the window, not a --headless run"},
        BadLine{"RecordWithoutValue", {"--record"}, "--record needs a FILE"},
        BadLine{"RecordEqualsEmpty", {"--record="}, "--record needs a FILE"},
        BadLine{"RecordEmpty", {"--record", ""}, "--record needs a FILE"},
        BadLine{"RecordTwice", {"--record", "a", "--record=b"}, "--record given more than once"},
        BadLine{"AdapterUnknown", {"--adapter", "cga"}, "--adapter takes vga or ega, not 'cga'"},
        BadLine{"AdapterUpperCase", {"--adapter", "VGA"}, "--adapter takes vga or ega, not 'VGA'"},
        BadLine{"AdapterWithoutValue", {"--adapter"}, "--adapter needs a value"},
        BadLine{"AdapterEqualsUnknown", {"--adapter=cga"}, "--adapter takes vga or ega, not 'cga'"},
        BadLine{"AdapterEqualsEmpty", {"--adapter="}, "--adapter needs a value"},
        // A long or strange argument is quoted by a readable prefix.
        BadLine{"AdapterLong", {kLongValue}, "--adapter takes vga or ega, not '" +
                std::string(60, 'v') + "...'"},
        BadLine{"AdapterOfSixtyBytes", {"--adapter=" + std::string(60, 'e')},
                "--adapter takes vga or ega, not '" + std::string(60, 'e') + "'"},
        BadLine{"ArgumentOfControlBytes", {"\x1b]0;title\x07\r\n\\x"},
                "unexpected argument '\\x1b]0;title\\x07\\x0d\\x0a\\\\x'"},
        BadLine{"OptionOfOtherBytes", {"--\xc3\xa9t\xff"},
                "unknown option '--\\xc3\\xa9t\\xff'"},
        BadLine{"TimeLong", {"--headless", "s", "--time", std::string(100'000, '9')},
                "--time takes HH:MM:SS.hh (00:00:00.00 to 23:59:59.99), not '" +
                    std::string(60, '9') + "...'"},
        BadLine{"AdapterTwiceOnceWithEquals", {"--adapter=ega", "--adapter", "ega"},
                "--adapter given more than once"},
        BadLine{"UnknownOptionWithEquals", {"--bogus=1"}, "unknown option '--bogus=1'"},
        BadLine{"PrefixOfAnOptionWithEquals", {"--adapt=ega"}, "unknown option '--adapt=ega'"},
        BadLine{"AdapterTwice", {"--adapter", "ega", "--adapter", "ega"},
                "--adapter given more than once"},
        BadLine{"AdapterTakesVersionAsItsValue", {"--adapter", "--version"},
                "--adapter takes vga or ega, not '--version'"},
        BadLine{"HelpWithValue", {"--help=yes"}, "--help takes no value"},
        BadLine{"HelpWithEmptyValue", {"--help="}, "--help takes no value"},
        BadLine{"VersionWithValue", {"--version=1"}, "--version takes no value"}),
    [](const ::testing::TestParamInfo<BadLine>& info) { return std::string(info.param.name); });

// Holds the texts to the options and keys they must mention, so a new option should be added to
// the word list here as well as to the help.
TEST(CommandLine, Texts) {
  // The first lines are the version and copyright the build declares; the licence follows.
  EXPECT_TRUE(VersionText().starts_with("taverin " TAVERIN_VERSION "\nCopyright (C) " TAVERIN_COPYRIGHT
                                        "\n"))
      << VersionText();
  EXPECT_NE(VersionText().find("\nLicense GPL-2.0-or-later"), std::string_view::npos);
  // The help names every option, the keys, the pointer and the pad, and where to read on.
  for (const char* word :
       {"--adapter", "--headless", "--time", "--shots DIR", "--record FILE", "-h, --help",
       "-V, --version", "Alt+R", "Record button",
        "arrow keys", "Enter", " P ", "Q or Esc", "Y ", " N ", "Alt+Enter", "Alt+S",
        "PrintScreen", "click or tap on a square", "\"P\"ass or \"Q\"uit legend",
        "start-up prompt", "[Y or N] of the replay", "tap on the square under the cursor places",
        "Quit asks again", "Gamepad", "D-pad", "south", "back (Esc) ask first", "man taverin",
        "share/doc/taverin"}) {
    // Single letters are searched for with a space beside them, as in " P ", so that a letter
    // inside a longer word does not usually satisfy the check.
    EXPECT_NE(HelpText().find(word), std::string_view::npos) << word;
  }
  EXPECT_TRUE(UsageText().starts_with("usage: taverin"));
  EXPECT_NE(UsageText().find("[--shots DIR]"), std::string_view::npos);
  EXPECT_NE(UsageText().find("[--record FILE]"), std::string_view::npos);
  // Every line fits a terminal of 80 columns.
  const std::string help = HelpText();
  // Takes one line off the front of the view in each pass; the named string above owns the
  // characters the view runs over.
  for (std::string_view text = help; !text.empty();) {
    const std::size_t end = text.find('\n');
    // The length leaves out the newline and counts bytes, which equal columns only for plain ASCII
    // text.
    EXPECT_LE(text.substr(0, end).size(), 80u) << text.substr(0, end);
    // A last line without a newline must be removed by its size: npos + 1 wraps to 0, which would
    // remove nothing and keep the loop going for ever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
}

// Documents holds the program's path, the manual page and the README, in that order. The help
// names those that are set in place of the installed ones.
TEST(CommandLine, TheHelpOfAProgramInItsBuildTreeNamesWhatTheBuildHas) {
  const Documents built{"/src/build/src/taverin", "/src/build/data/taverin.6", "/src/README.md"};
  EXPECT_EQ(built.Command(), "/src/build/src/taverin");
  // With no path set, the command is the plain program name.
  EXPECT_EQ(Documents{}.Command(), "taverin");
  const std::string help = HelpText(built);
  // Matching the end of the text also proves that nothing follows the two paths.
  EXPECT_TRUE(help.ends_with("\n\nMore in this build's manual page and README:\n"
                             "  man -l /src/build/data/taverin.6\n"
                             "  /src/README.md\n"))
      << help;
  // The default help does point to "man taverin", as the test above checks; here the build's own
  // page must replace that line.
  EXPECT_EQ(help.find("man taverin"), std::string::npos);
  // An empty path drops both its line and its mention in the heading, so no blank entry is left.
  EXPECT_TRUE(HelpText({"/b/taverin", "", "/src/README.md"})
                  .ends_with("More in this build's README:\n  /src/README.md\n"));
  // A path is shown as the program's lines show paths.
  EXPECT_TRUE(HelpText({"/b/taverin", "/b/\ndata/taverin.6", ""})
                  .ends_with("More in this build's manual page:\n  man -l '/b/\\x0adata/taverin.6'\n"));
}

}  // namespace
}  // namespace taverin::cli
