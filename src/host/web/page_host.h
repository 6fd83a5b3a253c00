// The host of the screen layer in a web page: the page's keys, the browser's clock, the
// picture in a canvas. Every wait returns to the browser's event loop.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/live_loop.h"
#include "host/common/recorder.h"

namespace taverin::host::web {

// The page as the live loop's front end.
class PageFrontEnd final : public LiveFrontEnd {
 public:
  Host& Loop() { return loop_; }

  // Records the run from here on, when the program is where its start is (the display
  // prompt before any key); else the page is told that the recording begins at the next
  // start.
  void Record();
  // Ends the recording, if one is made, and hands its script to the page.
  void EndRecording();

 private:
  // Takes every event the page holds.
  bool TakeEvents() override;
  // Paints what of the picture changed (all of it on a canvas of a new size), and
  // hands the page the text rows that changed.
  std::optional<Presentation> Show(const ShownFrame& frame) override;
  // Sleeps by returning to the browser.
  bool Sleep(std::optional<Moment> length) override;
  // The page's side column shows the question.
  void Asking(bool asking) override;
  // The page's live region reads the program's words out: those of each frame shown,
  // and of a sentence the narrator held back, once it is due.
  bool Listen(Narrator& narrator) override;
  void Woken() override { Say(); }
  void Say();
  // The window's screenshot of the same moment, which the page compresses and offers.
  std::string_view Screenshot() override;

  // A recording is kept by the page's script, which downloads it at the end.
  class Recording final : public RecordingOutput {
   public:
    bool Append(std::string_view text) override;
  };

  LiveLoop loop_{*this};
  std::vector<std::uint32_t> rgba_;  // the pixels of the part shown, as the page takes them
  std::array<int, 2> canvas_size_{};  // when last painted; none before
  Narrator* narrator_ = nullptr;
  Recording recording_;
  // "taverin-2024-05-01-13-45-07.txt", and room for a screenshot's "-N.png".
  using Name = std::array<char, 40>;
  Name recording_name_{};
  // The last screenshot's stamp, how many had it, and its name.
  Name last_stamp_{};
  int stamped_ = 0;
  ScriptLine screenshot_name_;
};

// Runs the program in the page and returns its exit status once it ends; with `record`,
// recorded from its start.
int RunPage(const Runner& run, bool record);

}  // namespace taverin::host::web
