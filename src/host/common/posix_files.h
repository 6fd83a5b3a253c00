// Small POSIX file helpers the hosts share: an owned file descriptor, a write that goes
// on until every byte is out, paths opened only beneath a folder, and files written whole
// through a temporary file beside them (a new file under a name no file has, or a file
// beneath a folder replaced), which a signal that ends the program does not leave behind.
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

// Writes `bytes` as the new file `name` of the folder `directory` (a descriptor, or
// AT_FDCWD for the working directory) only if no file has that name, not even one made
// a moment ago. The bytes go into a temporary file beside it first, as ReplaceFileBeneath
// writes them, which is then renamed to `name` only while no file has it: no file is
// ever half-written under the name, and none is replaced. A new file gets `mode` less
// the umask. Fails with std::errc::file_exists when the name is taken; after any failure
// neither the name nor a temporary file is left.
std::error_code WriteNewFile(int directory, const std::string& name,
                             std::span<const std::uint8_t> bytes, mode_t mode,
                             std::string_view temporary_prefix);

// How OpenBeneath resolves a path: by the kernel (openat2 with RESOLVE_BENEATH, or the
// walk by hand where the kernel has no openat2), or always by hand.
enum class BeneathWalk { kKernel, kByHand };

// Opens the relative `path` beneath the folder `folder` (a descriptor, or AT_FDCWD)
// with `flags` (O_PATH to look, O_DIRECTORY for a folder), so that nothing outside the
// folder is ever reached: symbolic links on the way are followed only while they stay
// beneath it, and one that leads out (an absolute target, a ".." above the folder)
// fails with kLeadsOut. The walk by hand opens one component at a time with O_NOFOLLOW
// and reads each link's target itself, as the kernel's own walk would.
std::error_code OpenBeneath(int folder, const std::string& path, int flags,
                            FileDescriptor& opened, BeneathWalk walk = BeneathWalk::kKernel);

// Writes `bytes` to the relative `path` beneath `folder`, through a new temporary file
// in the same directory, named `temporary_prefix` + "PID-N.tmp", which is renamed over
// the path's file once complete: an existing file is replaced whole and keeps its
// permission bits (a new one gets 0666 less the umask), and no half-written file is
// left. The directories on the way are opened beneath the folder (OpenBeneath); a path
// whose last component is a symbolic link that leads out fails with kLeadsOut, and one
// that stays beneath is replaced itself, as rename replaces it. Fails with
// kNoTemporaryName when a hundred temporary names in a row are taken. A folder that is
// append-only or immutable, where a temporary file could be made but never renamed or
// removed, is refused (operation not permitted) before anything is written. One thread
// at a time: the signal handler knows of one temporary file in flight.
std::error_code ReplaceFileBeneath(int folder, const std::string& path,
                                   std::span<const std::uint8_t> bytes,
                                   std::string_view temporary_prefix);

// From now on SIGINT, SIGTERM and SIGHUP first remove the temporary file of a
// ReplaceFileBeneath in flight and then end the program as they would have (a signal
// ignored when this is called stays ignored).
void RemoveTemporaryFileOnSignals();

// The errors of these helpers that are not the system's own.
enum class FileFault { kNoTemporaryName = 1, kLeadsOut };
std::error_code make_error_code(FileFault fault);

}  // namespace taverin::host

template <>
struct std::is_error_code_enum<taverin::host::FileFault> : std::true_type {};
