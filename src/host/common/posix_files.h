// Small POSIX file helpers the hosts share: an owned file descriptor, a write that goes
// on until every byte is out, a new file written whole under a name no file has, and a
// file replaced whole through a temporary file beside it.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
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

// Creates `name` in the directory `directory` (a descriptor, or AT_FDCWD for the
// working directory) only if no file has that name (O_EXCL: not even a file made a
// moment ago), writes `bytes` into it and closes it. Fails with std::errc::file_exists
// when the name is taken; after any other failure no file is left under the name.
std::error_code WriteNewFile(const std::string& name, std::span<const std::uint8_t> bytes,
                             mode_t mode, int directory = AT_FDCWD);

// Writes `bytes` to `path` through a new temporary file in the same directory, named
// `temporary_prefix` + "PID-N.tmp", which is renamed over `path` once complete: an
// existing file is replaced whole, and no half-written file is left. The files are named
// relative to their directory, so any path that can be created at all can be written,
// however close to PATH_MAX it is. Fails with kNoTemporaryName when a hundred temporary
// names in a row are taken.
std::error_code ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes,
                            std::string_view temporary_prefix);

// The errors of these helpers that are not the system's own.
enum class FileFault { kNoTemporaryName = 1 };
std::error_code make_error_code(FileFault fault);

}  // namespace taverin::host

template <>
struct std::is_error_code_enum<taverin::host::FileFault> : std::true_type {};
