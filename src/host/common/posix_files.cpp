// The POSIX file helpers: descriptors closed once, complete writes, exclusive new files
// and files replaced through a temporary name.
#include "host/common/posix_files.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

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
    }
    return "unknown file fault";
  }
};

// The directory a path's file is in, opened for naming files in it; AT_FDCWD stands for
// the working directory of a bare name.
std::error_code OpenDirectoryOf(const std::string& path, FileDescriptor& owner, int& directory) {
  const std::size_t slash = path.rfind('/');
  directory = AT_FDCWD;
  if (slash == std::string::npos) return {};
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  owner = FileDescriptor(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!owner.IsOpen()) return LastError();
  directory = owner.Get();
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

std::error_code WriteNewFile(const std::string& name, std::span<const std::uint8_t> bytes,
                             mode_t mode, int directory) {
  FileDescriptor file(
      ::openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
  if (!file.IsOpen()) return LastError();
  std::error_code error = WriteAll(file.Get(), bytes);
  const std::error_code closed = file.Close();
  if (!error) error = closed;
  if (error) ::unlinkat(directory, name.c_str(), 0);
  return error;
}

std::error_code ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes,
                            std::string_view temporary_prefix) {
  static std::atomic<unsigned> serial{0};
  FileDescriptor owner;
  int directory = AT_FDCWD;
  if (const std::error_code error = OpenDirectoryOf(path, owner, directory)) return error;
  const std::string name = path.substr(path.rfind('/') + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary = std::string(temporary_prefix) + std::to_string(::getpid()) +
                                  "-" + std::to_string(serial++) + ".tmp";
    const std::error_code error = WriteNewFile(temporary, bytes, 0666, directory);
    if (error == std::errc::file_exists) continue;
    if (error) return error;
    if (::renameat(directory, temporary.c_str(), directory, name.c_str()) != 0) {
      const std::error_code renaming = LastError();
      ::unlinkat(directory, temporary.c_str(), 0);
      return renaming;
    }
    return {};
  }
  return FileFault::kNoTemporaryName;
}

}  // namespace taverin::host
