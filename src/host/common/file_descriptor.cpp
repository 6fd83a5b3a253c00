// An owned descriptor, complete writes, and the file helpers' own errors.
#include "host/common/file_descriptor.h"

#include <unistd.h>

#include <cerrno>

namespace taverin::host {
namespace {

class FileFaultCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "taverin file"; }
  std::string message(int value) const override {
    switch (static_cast<FileFault>(value)) {
      case FileFault::kNoTemporaryName:
        return "no free temporary name beside it";
      case FileFault::kLeadsOut:
        return "a symbolic link on the way leads out of the folder";
    }
    return "unknown file fault";
  }
};

}  // namespace

std::error_code LastError() { return {errno, std::generic_category()}; }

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

}  // namespace taverin::host
