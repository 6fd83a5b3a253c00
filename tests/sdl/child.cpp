// Child processes of the window tests.
#include "child.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

// Finds executables on PATH and runs one program per Child through posix_spawn, then polls for its
// end or kills it. Start stores the process id in pid_, and WaitExit, Signal and Kill act only
// while it is positive. Reaping the child puts pid_ back to -1, so a number the system may reuse
// is not signalled later.
extern char** environ;

namespace taverin::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// An empty PATH entry means the current folder, so ":/bin" tries ./name and then /bin/name. The
// first candidate that passes the X_OK check wins.
std::optional<fs::path> FindTool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const fs::path candidate = fs::path(folder.empty() ? "." : folder) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

bool Child::Start(const std::vector<std::string>& argv,
                  const std::vector<std::string>& extra_environment,
                  const std::optional<fs::path>& output, int pass_fd,
                  const std::optional<fs::path>& error) {
  std::vector<std::string> environment_strings;
  for (char** e = environ; *e != nullptr; ++e) environment_strings.emplace_back(*e);
  for (const std::string& extra : extra_environment) {
    // The key keeps its '=', so HOME=/tmp removes HOME=/root but leaves HOMEPAGE=x alone. A later
    // entry also replaces an earlier one of the same name.
    const std::string key = extra.substr(0, extra.find('=') + 1);
    std::erase_if(environment_strings,
                  [&key](const std::string& e) { return e.rfind(key, 0) == 0; });
    environment_strings.push_back(extra);
  }
  std::vector<char*> env;
  // Pointers are taken only after the last insertion, since a growing vector moves its strings and
  // their text.
  for (std::string& e : environment_strings) env.push_back(e.data());
  env.push_back(nullptr);
  std::vector<std::string> argv_copy = argv;
  std::vector<char*> args;
  for (std::string& a : argv_copy) args.push_back(a.data());
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output) {
    posix_spawn_file_actions_addopen(&actions, 1, output->c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  // Spawn actions run in the order added, so this open replaces the copy of descriptor 1 made on
  // descriptor 2.
  if (error) {
    posix_spawn_file_actions_addopen(&actions, 2, error->c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  }
  if (pass_fd >= 0) posix_spawn_file_actions_adddup2(&actions, pass_fd, 3);
  const int result = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (result != 0) pid_ = -1;
  return result == 0;
}

std::optional<int> Child::WaitExit(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (pid_ > 0) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    // With WNOHANG, waitpid gives 0 while the child runs. An end by SIGTERM, signal 15, returns
    // 143.
    if (done == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(2ms);
  }
  return std::nullopt;
}

void Child::Signal(int signal) {
  // Without the check, kill(-1) would reach every process the test may signal.
  if (pid_ > 0) ::kill(pid_, signal);
}

void Child::Kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

// A file that cannot be opened reads as an empty string.
std::string ReadWholeFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace taverin::testing
