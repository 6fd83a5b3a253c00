// Paths opened beneath a folder: by the kernel's walk, or by hand where it has none.
#include "host/common/open_beneath.h"

#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <vector>

namespace taverin::host {
namespace {

// The kernel's walk; ENOSYS where the kernel has no openat2.
std::error_code OpenByKernel(int folder, const std::string& path, int flags,
                             FileDescriptor& opened) {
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

}  // namespace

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

}  // namespace taverin::host
