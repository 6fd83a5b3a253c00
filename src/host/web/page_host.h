// The host of the screen layer in a web page: the page's keys, the browser's clock, the
// picture in a canvas. Every wait returns to the browser's event loop.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/common/live_loop.h"

namespace taverin::host::web {

// The page as the live loop's front end.
class PageFrontEnd final : public LiveFrontEnd {
 public:
  Host& Loop() { return loop_; }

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

  LiveLoop loop_{*this};
  std::vector<std::uint8_t> rgba_;  // the pixels of the part shown
  std::array<int, 2> canvas_size_{};  // when last painted; none before
  Narrator* narrator_ = nullptr;
};

// Runs the program in the page and returns its exit status once it ends.
int RunPage(const Runner& run);

}  // namespace taverin::host::web
