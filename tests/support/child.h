// Programs the tests start: found on PATH, started with an argument vector (no shell),
// an environment, a working directory and standard streams of the test's choosing,
// waited for with a limit, and killed when the test drops them.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace taverin::testing {

// The executable `name` in the folders of PATH, as a shell finds it.
std::optional<std::filesystem::path> FindTool(const std::string& name);

// A Command's output_descriptor or error_descriptor for a stream that is closed.
inline constexpr int kClosedOutput = -2;

// How to start a program. Streams left empty stay the test's own.
struct Command {
  std::vector<std::string> argv;          // the program's path first
  std::vector<std::string> environment;   // NAME=VALUE, replacing the test's NAME
  std::filesystem::path directory;        // where it runs
  std::filesystem::path input;            // read as standard input
  std::filesystem::path output;           // standard output, and standard error too
  std::filesystem::path error;            // when set: standard error apart from output
  // Standard output on a descriptor of the test's instead of a file, or kClosedOutput.
  int output_descriptor = -1;
  // The same for standard error.
  int error_descriptor = -1;
  // Standard input closed rather than read from `input`.
  bool close_input = false;
  // Kept open in the program as descriptor 3.
  int pass_fd = -1;
};

// A child process; killed when dropped while still running.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Kill(); }

  // Starts `command`; false when it cannot be started.
  bool Start(const Command& command);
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
  // Once WaitExit has seen the child end: the most memory it ever had resident, in
  // kilobytes (the kernel's count for the child alone).
  long PeakResidentKilobytes() const { return peak_resident_kilobytes_; }

 private:
  pid_t pid_ = -1;
  long peak_resident_kilobytes_ = 0;
};

// Runs `command` to its end within `limit`: its exit status as WaitExit gives it, or
// empty when it could not start or was killed at the limit.
std::optional<int> RunToEnd(const Command& command,
                            std::chrono::milliseconds limit = std::chrono::seconds(120));

}  // namespace taverin::testing
