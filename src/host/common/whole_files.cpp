// Files written whole through a temporary file beside them: new files under a free name
// and files replaced beneath a folder, and the temporary file's removal on a signal.
#include "host/common/whole_files.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>

#include "host/common/open_beneath.h"

namespace taverin::host {
namespace {

// Set before the temporary file is made and cleared once it is renamed, so that a
// handler that finds `armed` has the directory and name ready for unlinkat, the only
// call it makes before ending the program.
struct InFlight {
  std::atomic<bool> armed{false};
  int directory = AT_FDCWD;
  char name[NAME_MAX + 1] = {};
};
InFlight in_flight;
static_assert(std::atomic<bool>::is_always_lock_free);

void Arm(int directory, const std::string& name) {
  if (name.size() >= sizeof in_flight.name) return;  // such a name cannot be made anyway
  in_flight.directory = directory;
  std::memcpy(in_flight.name, name.c_str(), name.size() + 1);
  in_flight.armed.store(true);
}

void Disarm() { in_flight.armed.store(false); }

void RemoveInFlightAndEnd(int signal) {
  if (in_flight.armed.load()) ::unlinkat(in_flight.directory, in_flight.name, 0);
  // The default action again, raised once this handler returns and unblocks it.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  ::sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  ::raise(signal);
}

// The folder of the path's file, opened beneath `folder` (`folder` itself for a bare
// name), and the file's name in it.
std::error_code OpenParent(int folder, const std::string& path, FileDescriptor& owner,
                           int& directory, std::string& name) {
  const std::size_t slash = path.rfind('/');
  directory = folder;
  name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  if (slash == std::string::npos) return {};
  if (const std::error_code error =
          OpenBeneath(folder, path.substr(0, slash), O_PATH | O_DIRECTORY, owner)) {
    return error;
  }
  directory = owner.Get();
  return {};
}

// A folder whose names can be made but never taken away again (append-only) would keep
// a temporary file that could not be renamed; an immutable one takes none. Both refuse
// the write before anything is made. A folder the flags cannot be read of goes on.
std::error_code RefusesRenames(int directory) {
  const FileDescriptor folder(::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  int flags = 0;
  if (folder.IsOpen() && ::ioctl(folder.Get(), FS_IOC_GETFLAGS, &flags) == 0 &&
      (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0) {
    return std::make_error_code(std::errc::operation_not_permitted);
  }
  return {};
}

// Writes `bytes` into a new temporary file of `directory`, named `temporary_prefix` +
// "PID-N.tmp", and hands its name to `place`, which gives it its own. The file is made
// with `mode` (less the umask), or given exactly `mode` when `exact_mode`; it is removed
// again after any failure, and a signal of RemoveTemporaryFileOnSignals removes it
// while it is in flight.
std::error_code WriteThroughTemporary(
    int directory, mode_t mode, bool exact_mode, std::span<const std::uint8_t> bytes,
    std::string_view temporary_prefix,
    const std::function<std::error_code(const std::string& temporary)>& place) {
  static std::atomic<unsigned> serial{0};
  if (const std::error_code error = RefusesRenames(directory)) return error;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary = std::string(temporary_prefix) + std::to_string(::getpid()) +
                                  "-" + std::to_string(serial++) + ".tmp";
    Arm(directory, temporary);
    FileDescriptor file(::openat(directory, temporary.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!file.IsOpen()) {
      const std::error_code error = LastError();
      Disarm();
      if (error == std::errc::file_exists) continue;
      return error;
    }
    std::error_code error;
    if (exact_mode && ::fchmod(file.Get(), mode) != 0) error = LastError();
    if (!error) error = WriteAll(file.Get(), bytes);
    const std::error_code closed = file.Close();
    if (!error) error = closed;
    if (!error) error = place(temporary);
    if (error) ::unlinkat(directory, temporary.c_str(), 0);
    Disarm();
    return error;
  }
  return FileFault::kNoTemporaryName;
}

// Renames `from` to `to` in `directory` only if no file has the name `to`: by the
// kernel's rename that replaces nothing, or, on a filesystem without it, by a hard link
// (which is never made over a name either) and the old name's removal.
std::error_code RenameToFreeName(int directory, const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(directory, from.c_str(), directory, to.c_str(), RENAME_NOREPLACE) == 0) {
    return {};
  }
  if (errno != EINVAL && errno != ENOSYS) return LastError();
#endif
  if (::linkat(directory, from.c_str(), directory, to.c_str(), 0) != 0) return LastError();
  ::unlinkat(directory, from.c_str(), 0);
  return {};
}

}  // namespace

std::error_code WriteNewFile(int directory, const std::string& name,
                             std::span<const std::uint8_t> bytes, mode_t mode,
                             std::string_view temporary_prefix) {
  // A name taken already costs no writing; one taken while the file is written is
  // found by the rename.
  struct stat taken {};
  if (::fstatat(directory, name.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0) {
    return std::make_error_code(std::errc::file_exists);
  }
  return WriteThroughTemporary(directory, mode, /*exact_mode=*/false, bytes, temporary_prefix,
                               [&](const std::string& temporary) {
                                 return RenameToFreeName(directory, temporary, name);
                               });
}

std::error_code ReplaceFileBeneath(int folder, const std::string& path,
                                   std::span<const std::uint8_t> bytes,
                                   std::string_view temporary_prefix) {
  FileDescriptor owner;
  int directory = folder;
  std::string name;
  if (const std::error_code error = OpenParent(folder, path, owner, directory, name)) {
    return error;
  }
  // A file replaced keeps its permission bits; a new one gets 0666 less the umask.
  mode_t mode = 0666;
  bool keep_mode = false;
  struct stat old {};
  if (::fstatat(directory, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISREG(old.st_mode)) {
      mode = old.st_mode & 0777;
      keep_mode = true;
    } else if (S_ISLNK(old.st_mode)) {
      // The link is replaced itself, which writes nothing where it points; but a path
      // that leads out is not written at all. A link to a missing file stays beneath.
      FileDescriptor target;
      const std::error_code error = OpenBeneath(folder, path, O_PATH, target);
      if (error && error != std::errc::no_such_file_or_directory) return error;
    }
  }
  // Made with no more permission than the old file had (the umask may only take some
  // away) and then given exactly its bits, so its bytes are never readable by more.
  return WriteThroughTemporary(directory, mode, keep_mode, bytes, temporary_prefix,
                               [&](const std::string& temporary) -> std::error_code {
                                 if (::renameat(directory, temporary.c_str(), directory,
                                                name.c_str()) != 0) {
                                   return LastError();
                                 }
                                 return {};
                               });
}

void RemoveTemporaryFileOnSignals() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = RemoveInFlightAndEnd;
    ::sigemptyset(&action.sa_mask);
    // The other two wait while one removes the file, so it is removed once.
    ::sigaddset(&action.sa_mask, SIGINT);
    ::sigaddset(&action.sa_mask, SIGTERM);
    ::sigaddset(&action.sa_mask, SIGHUP);
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace taverin::host
