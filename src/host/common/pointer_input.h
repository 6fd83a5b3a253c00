// The pointer as every live host takes it: the contacts of a mouse and of fingers with
// the output, in output pixels, turned into the presses the layer gets: on the pixel
// of the picture shown there, a tap only once it ends as a tap, and the confirmation of
// a press the program asked to have confirmed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "host/common/presentation.h"
#include "host/host.h"

namespace taverin::host {

// A press that the program asks to have confirmed is confirmed by a second press within
// kAgainWithin, or by holding it down kHoldFor. The page's Esc key of a touch screen asks
// the same way.
inline constexpr Moment kAgainWithin = 3 * kMomentsPerSecond;
inline constexpr Moment kHoldFor = 600 * kMomentsPerMillisecond;

// A mouse's button or a finger going down on the output.
struct PointerContact {
  std::int64_t id = 0;  // which finger; a mouse has one button that counts
  PointerPress::Device device = PointerPress::Device::kMouse;
  // Where, in output pixels (the pixels the picture is laid out in).
  int x = 0;
  int y = 0;
  // CSS pixels (in the window: window units) per output pixel.
  double units_per_pixel = 1;
};

class PointerInput {
 public:
  // The picture of `picture_width` by `picture_height` was shown with `presentation`:
  // the presses from now on fall on its pixels.
  void Shown(const Presentation& presentation, int picture_width, int picture_height);

  // What a contact does; each returns the press to hand to the layer now, if any. A
  // mouse presses as its button goes down. A finger presses as it lifts, or once it has
  // been held kHoldFor, and only while no other finger joined it: a touch that becomes a
  // gesture of two fingers or more, as a pinch, presses nothing. Either presses where it
  // went down. A contact that the system cancels presses nothing.
  std::optional<PointerPress> Down(const PointerContact& contact, Moment now);
  std::optional<PointerPress> Up(std::int64_t id, PointerPress::Device device, Moment now);
  void Cancel(std::int64_t id, PointerPress::Device device);
  // The press of a contact held long enough, when one is due by `now`; a question that
  // lapsed by `now` is forgotten.
  std::optional<PointerPress> Due(Moment now);

  // The program asked to have the press handed over last confirmed: the next press
  // before now + kAgainWithin comes confirmed, and so does a mouse's press still held
  // once it has been held kHoldFor.
  void Asked(Moment now);
  // Another input asked the same question (a pad's button that ends the program): the
  // next press before now + kAgainWithin comes confirmed.
  void Ask(Moment now) { asked_until_ = now + kAgainWithin; }
  // The question was answered elsewhere: the next press comes as it is.
  void Answered() { asked_until_.reset(); }
  // Whether a press asked for is awaited now.
  bool Asking(Moment now) const { return asked_until_ && now < *asked_until_; }
  // The next moment at which Due or Asking may change its answer; none when neither can.
  std::optional<Moment> NextChange() const;

 private:
  // The press at the output pixel of `contact`, on the picture shown last; none on the
  // bars around the picture or before any picture.
  std::optional<PointerPress> PressAt(const PointerContact& contact) const;
  // `press` as it is handed over: confirmed when a press was asked for.
  PointerPress Handed(PointerPress press, Moment now);
  std::optional<Moment> TouchHeldAt() const;
  // Forgets finger `id`; false when it was not down.
  bool Lifted(std::int64_t id);
  std::optional<Moment> MouseHeldAt() const;

  struct Placed {
    Presentation presentation;
    int picture_width;
    int picture_height;
  };
  std::optional<Placed> shown_;

  // The fingers down now (more than ten are not told apart), and the touch that began
  // when the first of them went down.
  std::array<std::int64_t, 10> fingers_{};
  int finger_count_ = 0;
  struct Touch {
    std::int64_t id;  // its first finger
    std::optional<PointerPress> press;
    Moment down;
    bool pressed = false;  // handed over, or never to be (a gesture, a cancel)
  };
  std::optional<Touch> touch_;

  // The mouse's button while it is down.
  struct MouseHold {
    std::optional<PointerPress> press;
    Moment down;
    bool asked = false;    // its press was asked to be confirmed
    bool pressed = false;  // the hold was handed over confirmed
  };
  std::optional<MouseHold> mouse_;

  std::optional<Moment> asked_until_;
};

}  // namespace taverin::host
