// What is played in a live host, written as a headless script as the play goes on: the
// keys the program was given and the screenshots, each at its moment of the recorded
// clock, so that the headless run of the script replays it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/host.h"

namespace taverin::host {

// Where a recording goes: a file, or the page's memory.
class RecordingOutput {
 public:
  virtual ~RecordingOutput() = default;
  // Appends `text` (whole lines); false when it could not: the recording stops there.
  virtual bool Append(std::string_view text) = 0;
  // Why the last Append could not.
  virtual std::string_view Why() const { return "the recording could not be written"; }
};

// The script token of `key` ("a", "Enter", "F11"), when a script has one for what the
// program reads of it (the character of an ordinary key, the scan code of an extended
// one: the scan code of an ordinary key never reaches the program); empty when not.
std::string_view TokenOfKey(KeyPress key);

// `word` as a POSIX shell reads it back: as it is when it holds only characters no shell
// treats specially, else between single quotes; a control character as bash's $'\xHH'.
std::string ShellWord(std::string_view word);

// A line of a script as it is made, in room of its own (the page's program carries no
// growing text for it); what does not fit is cut.
class ScriptLine {
 public:
  static constexpr std::size_t kRoom = 256;
  void Clear() { size_ = 0; }
  ScriptLine& operator<<(std::string_view text);
  ScriptLine& operator<<(char c);
  // A number in decimal digits; `digits` of them at least, with leading zeros.
  ScriptLine& Number(std::int64_t number, int digits = 1);
  std::string_view Text() const { return {chars_.data(), size_}; }
  std::size_t Left() const { return kRoom - size_; }

 private:
  std::array<char, kRoom> chars_{};
  std::size_t size_ = 0;
};

class ScriptRecorder {
 public:
  // Writes the first line, the command that replays the script: `name` (the file's name
  // as a shell reads it, ShellWord), --time of `start` (a whole hundredth of a second
  // after a midnight) and --adapter `adapter`.
  ScriptRecorder(RecordingOutput& output, std::string_view name, Moment start,
                 std::string_view adapter);

  // A key the program was given at `at`, a screenshot written as the shot `path` at `at`
  // (a name of letters, digits, '.', '-' and '_' ending in ".png", as the hosts make
  // them; another is no shot a script could name, and is left out), and the end of the
  // run at `at`: whole milliseconds after the start, never earlier than the event before
  // (the end later than every event).
  void Key(Moment at, KeyPress key);
  void Shot(Moment at, std::string_view path);
  void End(Moment at);

  // Why the recording stopped, once a write failed (nothing is written after); empty
  // before.
  std::string_view Stopped() const { return stopped_ ? output_.Why() : std::string_view(); }

 private:
  // Begins the line of an event at `at` (a key, or a shot): the waits up to it, or
  // "gap:0 " for one at the moment of the key before, which is then true.
  bool Begin(Moment at, bool key);
  // Adds waits of `ms` in all to the line; a long wait of many hours takes lines of
  // its own.
  void Waits(std::int64_t ms);
  // Writes the line, and begins the next.
  void Write();

  RecordingOutput& output_;
  Moment start_;
  // Every key comes 1 ms after the one before (the gap in force between lines), and
  // later by the waits written since; so a file cut after any line ends after its last
  // key, which a replay of it still reads.
  std::int64_t last_key_ms_ = 0;
  std::int64_t waits_ms_ = 0;
  ScriptLine line_;
  bool stopped_ = false;
};

}  // namespace taverin::host
