// The command line of taverin: which host to run, with which script, clock and adapter.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "screen/adapter.h"

namespace taverin::cli {

struct Options {
  enum class Action { kRun, kHelp, kVersion };
  Action action = Action::kRun;
  bool headless = false;
  std::string script;  // with headless: a path, or "-" for standard input
  // The time of day the virtual clock starts at, in hundredths of a second.
  std::int64_t start_hundredths = 12 * 60 * 60 * 100;
  screen::Adapter adapter = screen::Adapter::kVga;
  // With headless: the folder every shot is written beneath, as given; the working
  // directory when empty. Whether it is a folder is for the program to find out.
  std::string shots;
  // Without headless: the file what is played in the window is recorded to, as given;
  // none when empty.
  std::string record;
};

struct CommandLineError {
  std::string message;  // what is wrong, without the "taverin: " prefix
};

// Parses the arguments after the program name. Nothing is read or run here.
std::variant<Options, CommandLineError> ParseCommandLine(std::span<const std::string_view> arguments);

// HH:MM:SS.hh, exactly two digits a field, as hundredths of a second since midnight.
std::optional<std::int64_t> ParseTimeOfDay(std::string_view text);

// Where the documents of the program at hand are. An installed program's are installed
// with it (`man taverin`, the README in the documents' folder), and it is started as
// `taverin`; a program run from its build tree has the build's manual page and its
// source tree's README, and is started by its path. All empty for an installed program.
struct Documents {
  std::filesystem::path program;  // the program's own path
  std::filesystem::path manual;   // the build's manual page, if it is there
  std::filesystem::path readme;   // the source tree's README, if it is there

  // How to start this program: "taverin", or its path.
  std::string Command() const;
};

// The text of --version, of --help (ending in where `documents` are), and the usage
// lines that follow an error.
std::string_view VersionText();
std::string HelpText(const Documents& documents = {});
std::string_view UsageText();

}  // namespace taverin::cli
