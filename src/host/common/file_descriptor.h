// An owned file descriptor and a write that goes on until every byte is out, with the
// errors of the file helpers that are not the system's own.
#pragma once

#include <cstdint>
#include <span>
#include <system_error>

namespace taverin::host {

// Owns one open file descriptor and closes it once, at the latest when destroyed.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { Close(); }

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }

  // Closes the descriptor now, for a writer that must know whether its bytes reached
  // the file: close may report the failure of a write. Closing twice is no error.
  std::error_code Close();

 private:
  int fd_ = -1;
};

// Writes every byte of `bytes` to `fd`, going on after short writes and interruptions.
std::error_code WriteAll(int fd, std::span<const std::uint8_t> bytes);

// The system's error of the call that failed last (errno).
std::error_code LastError();

// The errors of the file helpers that are not the system's own: they say what failed,
// and their caller what it means.
enum class FileFault { kNoTemporaryName = 1, kLeadsOut };
std::error_code make_error_code(FileFault fault);

}  // namespace taverin::host

template <>
struct std::is_error_code_enum<taverin::host::FileFault> : std::true_type {};
