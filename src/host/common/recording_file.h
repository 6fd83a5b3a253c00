// A recording written to a file as the play goes on: the window's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/common/recorder.h"

namespace taverin::host {

// A file open for writing, written as the play goes on. A failed write leaves the file
// at its last whole line, so that it still replays what was written before.
class FileRecordingOutput final : public RecordingOutput {
 public:
  // `fd` stays the caller's.
  explicit FileRecordingOutput(int fd) : fd_(fd) {}
  bool Append(std::string_view text) override;
  std::string_view Why() const override { return why_; }

 private:
  int fd_;
  std::int64_t written_ = 0;  // bytes of whole lines in the file
  std::string why_;
};

}  // namespace taverin::host
