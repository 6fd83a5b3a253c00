// Child processes of the window tests: finding a tool on PATH and running a program
// with its own environment and output, killed when the test drops it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace taverin::testing {

std::optional<std::filesystem::path> FindTool(const std::string& name);

// A child process; killed when dropped while still running.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Kill(); }

  // Starts `argv` with `extra_environment` added (replacing variables of the same
  // name); its standard output and error go to `output` (or stay the test's), and
  // `pass_fd` is kept open in it as descriptor 3. With `error` set, standard error goes
  // there apart from standard output.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& extra_environment,
             const std::optional<std::filesystem::path>& output, int pass_fd = -1,
             const std::optional<std::filesystem::path>& error = std::nullopt);

  // The exit status once the child ends within `limit` (128 + the signal's number when
  // a signal ended it); empty if it is still running.
  std::optional<int> WaitExit(std::chrono::milliseconds limit);

  // Sends `signal` to the child while it runs.
  void Signal(int signal);
  void Kill();
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

std::string ReadWholeFile(const std::filesystem::path& path);

}  // namespace taverin::testing
