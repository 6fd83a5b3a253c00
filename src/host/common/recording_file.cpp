// A recording's lines appended to its file, whole or not at all.
#include "host/common/recording_file.h"

#include <unistd.h>

#include <span>
#include <system_error>

#include "host/common/file_descriptor.h"

namespace taverin::host {

bool FileRecordingOutput::Append(std::string_view text) {
  const std::error_code error = WriteAll(
      fd_, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  if (!error) {
    written_ += static_cast<std::int64_t>(text.size());
    return true;
  }
  // A line cut short would be a fault of the whole script: it goes.
  if (ftruncate(fd_, written_) != 0) {
    // The line stays cut; the reason of the write is the one to tell.
  }
  why_ = error.message();
  return false;
}

}  // namespace taverin::host
