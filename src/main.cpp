// The program entry: reads the command line and runs the game in a window or headless.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "cli/command_line.h"
#include "game/startup.h"
#include "host/common/quoting.h"
#include "host/common/whole_files.h"
#include "host/headless/headless_host.h"
#include "host/headless/script.h"
#include "host/host.h"
#include "host/sdl/window_loader.h"
#include "screen/screen.h"

namespace {

using namespace taverin;

// Which of the standard streams were closed when the program started.
struct ClosedAtStart {
  bool input = false;
  bool output = false;
};

// Opens each closed standard descriptor on /dev/null, as careful programs do: else the
// next file opened (a script, a shot, the X connection) would take its number, and
// what is meant for the stream would go into that file.
ClosedAtStart OpenClosedStandardDescriptors() {
  ClosedAtStart closed;
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lower ones are open by now, so the lowest free number is this one.
    if (open("/dev/null", O_RDWR) != fd) continue;
    if (fd == STDIN_FILENO) closed.input = true;
    if (fd == STDOUT_FILENO) closed.output = true;
  }
  return closed;
}

// Where the documents of the program at hand are (cli::Documents): a program whose
// window module lies beside it runs from its build tree, which holds the build's manual
// page, and lies in its source tree, which holds the README.
cli::Documents FindDocuments() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error || !fs::exists(program.parent_path() / host::sdl::kWindowModuleName, error)) return {};
  cli::Documents documents{program, {}, {}};
  const auto found = [&error](const fs::path& path) {
    const fs::path normal = fs::weakly_canonical(path, error);
    return !error && fs::is_regular_file(normal, error) ? normal : fs::path();
  };
  documents.manual = found(program.parent_path() / TAVERIN_MANUAL_FROM_PROGRAM);
  documents.readme = found(program.parent_path() / TAVERIN_SOURCE_FROM_PROGRAM / "README.md");
  return documents;
}

void Program(screen::Screen& screen) { game::StartUp(screen); }

// The layer with the game on it, for whichever host carries the run.
host::Runner GameOn(screen::Adapter adapter) {
  return [adapter](host::Host& host) { return screen::RunProgram(host, adapter, Program); };
}

// Reads and parses the script: the script, or the exit status of a script that cannot
// be read or is bad, said on standard error. Memory that runs out is said the same way,
// as for a script that cannot be read: nothing has run yet.
std::variant<host::headless::Script, int> LoadScript(const cli::Options& options,
                                                     const ClosedAtStart& closed) {
  try {
    // Standard input that was closed holds no script, not the empty one of /dev/null.
    auto text = options.script == "-" && closed.input
                    ? host::headless::ReadError{std::strerror(EBADF)}
                    : host::headless::ReadScriptText(options.script);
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
    return std::get<host::headless::Script>(std::move(parsed));
  } catch (const std::bad_alloc&) {
    std::cerr << options.script << ": not enough memory\n";
    return 2;
  }
}

int PlayScript(const cli::Options& options, const ClosedAtStart& closed) {
  // The shots folder is part of the command line, checked before the script is read.
  host::FileDescriptor shots_folder;
  if (!options.shots.empty()) {
    shots_folder = host::FileDescriptor(
        open(options.shots.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!shots_folder.IsOpen()) {
      std::cerr << "taverin: --shots needs an existing folder, not "
                << host::QuotedArgument(options.shots) << " (" << std::strerror(errno) << ")\n"
                << cli::UsageText();
      return 2;
    }
  }
  auto script = LoadScript(options, closed);
  if (const int* status = std::get_if<int>(&script)) return *status;
  host::RemoveTemporaryFileOnSignals();
  const auto run = host::headless::RunHeadless(
      std::get<host::headless::Script>(std::move(script)),
      options.start_hundredths * screen::kMomentsPerHundredth, GameOn(options.adapter),
      shots_folder.IsOpen() ? shots_folder.Get() : AT_FDCWD);
  if (const auto* error = std::get_if<host::shot::ShotError>(&run)) {
    std::cerr << error->path << ": " << error->reason << std::endl;
    return 1;
  }
  return std::get<int>(run);
}

// The file of --record, created (an existing one replaced) before the window opens:
// its descriptor, or none when it cannot be, said in one line.
std::optional<host::FileDescriptor> CreateRecording(const std::string& path) {
  // Not blocking on a FIFO that has no reader yet: that is a file that cannot be written.
  host::FileDescriptor file(
      open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666));
  if (!file.IsOpen() || fcntl(file.Get(), F_SETFL, 0) != 0) {
    std::cerr << "taverin: cannot create the recording " << host::QuotedArgument(path) << ": "
              << std::strerror(errno) << std::endl;
    return std::nullopt;
  }
  return file;
}

int PlayInWindow(const cli::Options& options, const cli::Documents& documents) {
  std::optional<host::sdl::WindowRecording> recording;
  std::optional<host::FileDescriptor> file;
  if (!options.record.empty()) {
    file = CreateRecording(options.record);
    if (!file) return 1;
    recording = host::sdl::WindowRecording{
        file->Get(), options.record, options.adapter == screen::Adapter::kEga ? "ega" : "vga"};
  }
  // A screenshot is written as a shot is, through a temporary file a signal removes.
  host::RemoveTemporaryFileOnSignals();
  const auto run =
      host::sdl::OpenWindow(GameOn(options.adapter), recording ? &*recording : nullptr);
  if (const auto* error = std::get_if<host::sdl::WindowError>(&run)) {
    std::cerr << "taverin: " << error->reason
              << (error->advice == host::sdl::WindowError::Advice::kRunHeadless
                      ? "; to run without a window use: " + documents.Command() +
                            " --headless SCRIPT"
                      : std::string())
              << std::endl;
    return 1;
  }
  return std::get<int>(run);
}

// Prints the text of --help or --version. A write that fails (a full disk, a pipe whose
// reader is gone, an output closed at the start) is said on standard error and ends
// with 1, not as a silent success.
int Answer(std::string_view text, const ClosedAtStart& closed) {
  errno = 0;
  const bool written = !closed.output &&
                       std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
                       std::fflush(stdout) == 0;
  if (written) return 0;
  const int reason = closed.output ? EBADF : errno;
  std::fprintf(stderr, "taverin: cannot write to standard output: %s\n",
               reason != 0 ? std::strerror(reason) : "write error");
  return 1;
}

// The command line read, or the exit status of one that is bad (said on standard error).
std::variant<cli::Options, int> ReadCommandLine(int argc, char** argv) {
  try {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    auto parsed = cli::ParseCommandLine(arguments);
    if (const auto* error = std::get_if<cli::CommandLineError>(&parsed)) {
      std::cerr << "taverin: " << error->message << '\n' << cli::UsageText();
      return 2;
    }
    return std::get<cli::Options>(std::move(parsed));
  } catch (const std::bad_alloc&) {
    // Nothing has run: the status of a command line that cannot be taken.
    std::cerr << "taverin: not enough memory\n";
    return 2;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const ClosedAtStart closed = OpenClosedStandardDescriptors();
  // A reader gone from a stream is a failed write, said where it can be and ended with
  // the status of what was going on, not the silent death of SIGPIPE; so is a write
  // over the file-size limit (EFBIG), not the death of SIGXFSZ.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  const auto read = ReadCommandLine(argc, argv);
  if (const int* status = std::get_if<int>(&read)) return *status;
  const auto& options = std::get<cli::Options>(read);
  try {
    switch (options.action) {
      case cli::Options::Action::kHelp:
        return Answer(cli::HelpText(FindDocuments()), closed);
      case cli::Options::Action::kVersion:
        return Answer(cli::VersionText(), closed);
      case cli::Options::Action::kRun:
        break;
    }
    if (options.headless) return PlayScript(options, closed);
    return PlayInWindow(options, FindDocuments());
  } catch (const std::bad_alloc&) {
    // The run found no memory to go on with: like a shot that cannot be written, a
    // failure from outside the game, which ends the run at once. (A script that cannot
    // be read into memory is said before, as a script that cannot be read.)
    std::cerr << "taverin: not enough memory\n";
    return 1;
  }
}
