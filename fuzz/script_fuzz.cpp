// Fuzz target: the script reader on arbitrary bytes, read from a file as a run reads
// it and parsed; what it accepts is walked event by event, what it refuses must name
// a place in the text, and no shot it accepts may name a path outside the shots folder.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "host/headless/headless_host.h"
#include "host/headless/script.h"

namespace {

using namespace taverin::host::headless;

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "script_fuzz: %s\n", what);
  std::abort();
}

void Require(bool holds, const char* what) {
  if (!holds) Finding(what);
}

struct Place {
  int line = 1;
  int column = 1;
  auto operator<=>(const Place&) const = default;
};

Place PlaceOf(std::string_view text, std::size_t at) {
  Place place;
  for (std::size_t i = 0; i < at; ++i) {
    if (text[i] == '\n') {
      ++place.line;
      place.column = 1;
    } else {
      ++place.column;
    }
  }
  return place;
}

// The file the bytes are read back from; one for the whole run.
int ScriptFile() {
  static const int fd = memfd_create("script", MFD_CLOEXEC);
  if (fd < 0) Finding("no memory file");
  return fd;
}

// The reader stops after the first control byte no script may hold.
void CheckRead(std::string_view bytes, std::size_t bad) {
  const int fd = ScriptFile();
  Require(ftruncate(fd, 0) == 0, "memory file cannot be emptied");
  Require(pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()),
          "memory file cannot be written");
  const auto text = ReadScriptText("/proc/self/fd/" + std::to_string(fd));
  const auto* read = std::get_if<std::string>(&text);
  Require(read != nullptr, "the script file cannot be read");
  const std::size_t kept = bad == std::string_view::npos ? bytes.size() : bad + 1;
  Require(*read == bytes.substr(0, kept), "the reader kept other bytes than those up to a bad one");
}

// A path a script may write to: relative, and no component of it goes up a folder.
bool StaysBeneath(std::string_view path) {
  if (path.starts_with('/')) return false;
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    if (path.substr(start, slash - start) == "..") return false;
    start = slash + 1;
  }
  return true;
}

void CheckAccepted(const Script& script) {
  const std::string& text = script.text();
  std::int64_t previous_press_ms = 0;
  for (ScriptCursor cursor(script); const ScriptEvent* event = cursor.Current(); cursor.Next()) {
    Require(event->offset_ms >= 0, "an event before the start");
    if (event->kind == ScriptEvent::Kind::kShot) {
      Require(!event->path.empty(), "a shot without a path");
      Require(event->path.ends_with(".png") || event->path.ends_with(".txt"), "a shot of no kind");
      Require(StaysBeneath(event->path), "a shot's path that leaves the shots folder");
      Require(event->path.data() >= text.data() &&
                  event->path.data() + event->path.size() <= text.data() + text.size(),
              "a shot's path outside the script text");
      continue;
    }
    Require(event->count >= 1 && event->count <= kMaxPresses, "a run of presses out of range");
    Require(event->interval_ms >= 0 && event->interval_ms <= kMaxMilliseconds, "a bad interval");
    Require(event->offset_ms >= previous_press_ms, "presses out of order");
    previous_press_ms = event->offset_ms + (event->count - 1) * event->interval_ms;
    Require(previous_press_ms <= script.end_ms(), "a press after the end of the script");
  }
  Require(script.end_ms() >= 0 && script.end_ms() <= kMaxScriptMilliseconds, "a bad end");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto bad_byte = std::find_if(bytes.begin(), bytes.end(), [](char c) {
    return IsBadControl(static_cast<unsigned char>(c));
  });
  const std::size_t bad =
      bad_byte == bytes.end() ? std::string_view::npos : static_cast<std::size_t>(bad_byte - bytes.begin());
  CheckRead(bytes, bad);

  const auto parsed = ParseScript(std::string(bytes));
  if (const auto* error = std::get_if<ScriptError>(&parsed)) {
    Require(error->line >= 1 && error->column >= 1 && !error->message.empty(),
            "an error without a place or a message");
    Require(PlaceOf(bytes, bytes.size()) >= Place{error->line, error->column},
            "an error placed after the end of the text");
    // Reading stops after a bad byte, so the fault must be found at it or before.
    if (bad != std::string_view::npos) {
      Require(Place{error->line, error->column} <= PlaceOf(bytes, bad),
              "an error placed after the first bad byte");
    }
    return 0;
  }
  Require(bad == std::string_view::npos, "a script with a bad byte accepted");
  CheckAccepted(std::get<Script>(parsed));
  return 0;
}
