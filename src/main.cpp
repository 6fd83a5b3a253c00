// The program entry: reads the command line and runs the game in a window or headless.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "cli/command_line.h"
#include "game/startup.h"
#include "host/headless/headless_host.h"
#include "host/headless/script.h"
#include "host/host.h"
#include "host/sdl/window_loader.h"
#include "screen/screen.h"

namespace {

using namespace taverin;

void Program(screen::Screen& screen) { game::StartUp(screen); }

// The layer with the game on it, for whichever host carries the run.
host::Runner GameOn(screen::Adapter adapter) {
  return [adapter](host::Host& host) { return screen::RunProgram(host, adapter, Program); };
}

int PlayScript(const cli::Options& options) {
  auto text = host::headless::ReadScriptText(options.script);
  if (const auto* error = std::get_if<host::headless::ReadError>(&text)) {
    std::cerr << options.script << ": " << error->reason << '\n';
    return 2;
  }
  auto parsed = host::headless::ParseScript(std::get<std::string>(std::move(text)));
  if (const auto* error = std::get_if<host::headless::ScriptError>(&parsed)) {
    std::cerr << options.script << ':' << error->line << ':' << error->column << ": "
              << error->message << '\n';
    return 2;
  }
  const auto run = host::headless::RunHeadless(
      std::get<host::headless::Script>(std::move(parsed)),
      options.start_hundredths * screen::kMomentsPerHundredth, GameOn(options.adapter));
  if (const auto* error = std::get_if<host::shot::ShotError>(&run)) {
    std::cerr << error->path << ": " << error->reason << std::endl;
    return 1;
  }
  return std::get<int>(run);
}

// Says where a screenshot of the window went, or why it could not be saved.
void SayScreenshot(const host::sdl::ScreenshotResult& result) {
  if (const auto* saved = std::get_if<host::sdl::SavedScreenshot>(&result)) {
    std::cerr << "taverin: screenshot saved to " << saved->path.string() << std::endl;
    return;
  }
  const auto& error = std::get<host::sdl::ScreenshotError>(result);
  std::cerr << "taverin: could not save the screenshot"
            << (error.path.empty() ? "" : " " + error.path.string()) << ": " << error.reason
            << std::endl;
}

int PlayInWindow(const cli::Options& options) {
  const auto run = host::sdl::OpenWindow(GameOn(options.adapter), SayScreenshot);
  if (const auto* error = std::get_if<host::sdl::WindowError>(&run)) {
    std::cerr << "taverin: " << error->reason
              << (error->advice == host::sdl::WindowError::Advice::kRunHeadless
                      ? "; to run without a window use: taverin --headless SCRIPT"
                      : "")
              << std::endl;
    return 1;
  }
  return std::get<int>(run);
}

// Prints the text of --help or --version. A write that fails (a full disk, a pipe whose
// reader is gone) is said on standard error and ends with 1, not as a silent success.
int Answer(std::string_view text) {
  // A reader gone would end the program by SIGPIPE before it could say so.
  std::signal(SIGPIPE, SIG_IGN);
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
                       std::fflush(stdout) == 0;
  if (written) return 0;
  const int reason = errno;
  std::fprintf(stderr, "taverin: cannot write to standard output: %s\n",
               reason != 0 ? std::strerror(reason) : "write error");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const auto parsed = cli::ParseCommandLine(arguments);
  if (const auto* error = std::get_if<cli::CommandLineError>(&parsed)) {
    std::cerr << "taverin: " << error->message << '\n' << cli::UsageText();
    return 2;
  }
  const auto& options = std::get<cli::Options>(parsed);
  switch (options.action) {
    case cli::Options::Action::kHelp:
      return Answer(cli::HelpText());
    case cli::Options::Action::kVersion:
      return Answer(cli::VersionText());
    case cli::Options::Action::kRun:
      break;
  }
  if (options.headless) return PlayScript(options);
  return PlayInWindow(options);
}
