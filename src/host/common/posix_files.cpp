// The POSIX file helpers: descriptors closed once, complete writes, exclusive new files,
// paths opened beneath a folder and files replaced through a temporary name.
#include "host/common/posix_files.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// The kernel's walk beneath a folder, where the system has one (the page's build has no
// Linux kernel to ask).
#if defined(__linux__) && __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#include <sys/syscall.h>
#define TAVERIN_HAS_OPENAT2 1
#endif
// A folder's append-only and immutable flags, where the kernel tells them.
#if defined(__linux__) && __has_include(<linux/fs.h>)
#include <linux/fs.h>
#define TAVERIN_HAS_FILE_FLAGS 1
#endif

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <vector>

namespace taverin::host {
namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

class FileFaultCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "taverin file"; }
  std::string message(int value) const override {
    switch (static_cast<FileFault>(value)) {
      case FileFault::kNoTemporaryName:
        return "no free temporary name beside it";
      case FileFault::kLeadsOut:
        return "a symbolic link on the way leads out of the shots folder";
    }
    return "unknown file fault";
  }
};

// --- Opening beneath a folder ---

// The kernel's walk; ENOSYS where the kernel has no openat2.
std::error_code OpenByKernel(int folder, const std::string& path, int flags,
                             FileDescriptor& opened) {
#ifndef TAVERIN_HAS_OPENAT2
  (void)folder, (void)path, (void)flags, (void)opened;
  return std::make_error_code(std::errc::function_not_supported);
#else
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  for (int attempt = 0;; ++attempt) {
    const long fd = ::syscall(SYS_openat2, folder, path.c_str(), &how, sizeof how);
    if (fd >= 0) {
      opened = FileDescriptor(static_cast<int>(fd));
      return {};
    }
    // EAGAIN: a rename or mount elsewhere raced the walk, which may simply be tried again.
    if ((errno == EAGAIN && attempt < 16) || errno == EINTR) continue;
    // A ".." above the folder or an absolute link target.
    if (errno == EXDEV) return FileFault::kLeadsOut;
    return LastError();
  }
#endif
}

// The components of a path, without the empty ones of repeated slashes and without ".".
void AddComponents(std::string_view path, std::deque<std::string>& components) {
  std::vector<std::string> found;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view component = path.substr(0, slash);
    if (!component.empty() && component != ".") found.emplace_back(component);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  components.insert(components.begin(), found.begin(), found.end());
}

bool IsSymbolicLink(int directory, const std::string& name) {
  struct stat info {};
  return ::fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISLNK(info.st_mode);
}

// The same walk by hand: every component is opened with O_NOFOLLOW in the folder the
// walk has reached, a symbolic link's target is read and walked in its place, and the
// folders walked through are kept so that ".." goes back one of them and never above
// the first.
std::error_code OpenByHand(int folder, const std::string& path, int flags,
                           FileDescriptor& opened) {
  constexpr int kMostLinks = 40;  // as the kernel's own walk allows
  if (path.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
  if (path.front() == '/') return FileFault::kLeadsOut;
  std::deque<std::string> components;
  AddComponents(path, components);
  std::vector<FileDescriptor> walked;
  const auto here = [&] { return walked.empty() ? folder : walked.back().Get(); };
  int links = 0;
  while (!components.empty()) {
    const std::string component = std::move(components.front());
    components.pop_front();
    const bool last = components.empty();
    if (component == "..") {
      if (walked.empty()) return FileFault::kLeadsOut;
      walked.pop_back();
      if (last) break;
      continue;
    }
    const int open_flags =
        (last ? flags : O_PATH | O_DIRECTORY) | O_NOFOLLOW | O_CLOEXEC;
    FileDescriptor next(::openat(here(), component.c_str(), open_flags));
    bool link = false;
    if (next.IsOpen()) {
      // O_PATH with O_NOFOLLOW opens a link itself rather than failing.
      struct stat info {};
      link = (open_flags & O_PATH) != 0 && ::fstat(next.Get(), &info) == 0 &&
             S_ISLNK(info.st_mode);
    } else {
      const int reason = errno;
      link = IsSymbolicLink(here(), component);
      if (!link) return {reason, std::generic_category()};
    }
    if (!link) {
      if (last) {
        opened = std::move(next);
        return {};
      }
      walked.push_back(std::move(next));
      continue;
    }
    if (++links > kMostLinks) return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    char target[PATH_MAX];
    const ssize_t length = ::readlinkat(here(), component.c_str(), target, sizeof target);
    if (length < 0) return LastError();
    if (static_cast<std::size_t>(length) == sizeof target) {
      return std::make_error_code(std::errc::filename_too_long);
    }
    const std::string_view text(target, static_cast<std::size_t>(length));
    if (text.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
    if (text.front() == '/') return FileFault::kLeadsOut;
    const std::size_t before = components.size();
    AddComponents(text, components);
    // A link to "." or "sub/.." names the folder it is in.
    if (components.size() == before && last) break;
  }
  // The path ended at a folder walked through (after ".." or a link to one).
  opened = FileDescriptor(::openat(here(), ".", flags | O_CLOEXEC));
  if (!opened.IsOpen()) return LastError();
  return {};
}

// --- The temporary file in flight, for the signal handler ---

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
#ifdef TAVERIN_HAS_FILE_FLAGS
  const FileDescriptor folder(::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  int flags = 0;
  if (folder.IsOpen() && ::ioctl(folder.Get(), FS_IOC_GETFLAGS, &flags) == 0 &&
      (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0) {
    return std::make_error_code(std::errc::operation_not_permitted);
  }
#else
  (void)directory;
#endif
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

std::error_code make_error_code(FileFault fault) {
  static const FileFaultCategory category;
  return {static_cast<int>(fault), category};
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

std::error_code FileDescriptor::Close() {
  if (fd_ < 0) return {};
  // The descriptor is gone after close even when it fails, so it is never closed again.
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return LastError();
  return {};
}

std::error_code WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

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

std::error_code OpenBeneath(int folder, const std::string& path, int flags,
                            FileDescriptor& opened, BeneathWalk walk) {
  if (walk == BeneathWalk::kKernel) {
    const std::error_code error = OpenByKernel(folder, path, flags, opened);
    // ENOSYS: a kernel before openat2. EPERM: a container's system call filter that
    // refuses calls it does not know; a real refusal meets the walk by hand again.
    if (error != std::errc::function_not_supported &&
        error != std::errc::operation_not_permitted) {
      return error;
    }
  }
  return OpenByHand(folder, path, flags, opened);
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
