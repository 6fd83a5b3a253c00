// Programs started for the tests by posix_spawn, with no shell between.
#include "support/child.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <thread>

// Starts programs by posix_spawn and polls them to their end. Start merges the environment, builds
// null-ended pointer arrays and a list of file actions, and leaves the process id in pid_, through
// which WaitExit, Signal and Kill then work. A pid_ of -1 means there is no child; WaitExit and
// Kill put it back once the child is reaped, because the system may then give the id to another
// process. RunToEnd joins Start and WaitExit, and leaves a program still running at the limit to
// the destructor's Kill.
extern char** environ;

namespace taverin::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::optional<fs::path> FindTool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // An empty entry, as between the colons of "/usr/bin::/bin", stands for the working directory.
    const fs::path candidate = fs::path(folder.empty() ? "." : folder) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

namespace {

// The test's environment with `settings` put in, each replacing its variable.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& settings) {
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
  for (const std::string& setting : settings) {
    // The key keeps its '=', so that setting "HOME=/x" removes "HOME=..." but leaves
    // "HOMEPAGE=..." alone.
    const std::string key = setting.substr(0, setting.find('=') + 1);
    std::erase_if(environment, [&key](const std::string& e) { return e.starts_with(key); });
    environment.push_back(setting);
  }
  return environment;
}

// The pointers exec takes, into `words`, ended by a null pointer.
std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  // The pointers lead into the strings themselves, so `words` must outlive them and stay unchanged
  // until the spawn is done.
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

void AddStreams(posix_spawn_file_actions_t& actions, const Command& command) {
  constexpr int kWrite = O_WRONLY | O_CREAT | O_TRUNC;
  // The child carries out the actions in the order they are added. The change of directory comes
  // first, so relative input, output and error paths are resolved from `directory`.
  if (!command.directory.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, command.directory.c_str());
  }
  if (!command.input.empty()) {
    posix_spawn_file_actions_addopen(&actions, 0, command.input.c_str(), O_RDONLY, 0);
  }
  // kClosedOutput goes first, then a descriptor, then a file; with -1 and no path the stream is
  // inherited.
  if (command.output_descriptor == kClosedOutput) {
    posix_spawn_file_actions_addclose(&actions, 1);
  } else if (command.output_descriptor >= 0) {
    posix_spawn_file_actions_adddup2(&actions, command.output_descriptor, 1);
  } else if (!command.output.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, command.output.c_str(), kWrite, 0644);
    // Copying descriptor 1 lets both streams share one file offset; opening the file twice would
    // let them overwrite each other.
    if (command.error.empty()) posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  if (command.error_descriptor == kClosedOutput) {
    posix_spawn_file_actions_addclose(&actions, 2);
  } else if (command.error_descriptor >= 0) {
    // Descriptor 1 is already redirected here, so an error_descriptor of 1 means the program's new
    // standard output, not the test's.
    posix_spawn_file_actions_adddup2(&actions, command.error_descriptor, 2);
  } else if (!command.error.empty()) {
    posix_spawn_file_actions_addopen(&actions, 2, command.error.c_str(), kWrite, 0644);
  }
  if (command.close_input) posix_spawn_file_actions_addclose(&actions, 0);
  if (command.pass_fd >= 0) posix_spawn_file_actions_adddup2(&actions, command.pass_fd, 3);
}

}  // namespace

bool Child::Start(const Command& command) {
  std::vector<std::string> environment = EnvironmentWith(command.environment);
  std::vector<std::string> argv = command.argv;
  const std::vector<char*> env = Pointers(environment);
  const std::vector<char*> args = Pointers(argv);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  AddStreams(actions, command);
  // args[0] is taken as a path with no search of PATH, so a bare tool name has to go through
  // FindTool first.
  const int result = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  // A failed spawn leaves pid_ unspecified, and Kill must not act on such a value.
  if (result != 0) pid_ = -1;
  return result == 0;
}

bool Child::Start(const std::vector<std::string>& argv,
                  const std::vector<std::string>& extra_environment,
                  const std::optional<fs::path>& output, int pass_fd,
                  const std::optional<fs::path>& error) {
  Command command;
  command.argv = argv;
  command.environment = extra_environment;
  command.pass_fd = pass_fd;
  if (output) command.output = *output;
  if (error) command.error = *error;
  return Start(command);
}

std::optional<int> Child::WaitExit(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (pid_ > 0) {
    int status = 0;
    rusage usage{};
    // wait4 reports the resources of this one child along with its status; WNOHANG makes it return
    // at once while the child runs.
    const pid_t done = ::wait4(pid_, &status, WNOHANG, &usage);
    if (done == pid_) {
      pid_ = -1;
      peak_resident_kilobytes_ = usage.ru_maxrss;
      // A program that returns 3 gives 3; one ended by SIGKILL, signal 9, gives 137.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // The limit is checked after the poll, so even a limit of zero notices a child that has
    // already ended.
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(2ms);
  }
  return std::nullopt;
}

void Child::Signal(int signal) {
  if (pid_ > 0) ::kill(pid_, signal);
}

void Child::Kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::optional<int> RunToEnd(const Command& command, std::chrono::milliseconds limit) {
  Child child;
  if (!child.Start(command)) return std::nullopt;
  return child.WaitExit(limit);
}

}  // namespace taverin::testing
