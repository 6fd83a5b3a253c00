// The contacts of the pointer, as presses on the picture.
#include "host/common/pointer_input.h"

#include <algorithm>

namespace taverin::host {

// Turns contacts into presses on the picture placed last, so nothing presses before the first call
// here. Down fixes where a contact presses, and Up and Due only hand that stored press on, so a
// drag or a new layout in between does not move it. Every press leaves through Handed, which uses
// up a standing question. The live loop sleeps until NextChange and then calls Due.
void PointerInput::Shown(const Presentation& presentation, int picture_width,
                         int picture_height) {
  shown_ = Placed{presentation, picture_width, picture_height};
}

std::optional<PointerPress> PointerInput::PressAt(const PointerContact& contact) const {
  if (!shown_) return std::nullopt;
  const std::optional<PicturePixel> pixel = PicturePixelAt(
      shown_->presentation, shown_->picture_width, shown_->picture_height, contact.x, contact.y);
  if (!pixel) return std::nullopt;
  const PixelRect& rect = shown_->presentation.picture;
  PointerPress press;
  press.x = pixel->x;
  press.y = pixel->y;
  press.device = contact.device;
  // The size of one picture pixel in the contact's units: a picture 320 wide laid out over 1280
  // output pixels at 0.5 units each gives 1280 * 0.5 / 320 = 2.
  press.pixel_width =
      static_cast<float>(rect.width * contact.units_per_pixel / shown_->picture_width);
  press.pixel_height =
      static_cast<float>(rect.height * contact.units_per_pixel / shown_->picture_height);
  return press;
}

PointerPress PointerInput::Handed(PointerPress press, Moment now) {
  // Read before the reset below, so one question confirms one press. A press that Due has already
  // confirmed stays so.
  press.confirmed = press.confirmed || Asking(now);
  asked_until_.reset();
  return press;
}

std::optional<PointerPress> PointerInput::Down(const PointerContact& contact, Moment now) {
  if (contact.device == PointerPress::Device::kMouse) {
    // Kept even when the press missed the picture; the empty press then stops MouseHeldAt.
    mouse_ = MouseHold{PressAt(contact), now};
    if (!mouse_->press) return std::nullopt;
    return Handed(*mouse_->press, now);
  }
  const auto down = fingers_.begin() + finger_count_;
  if (std::find(fingers_.begin(), down, contact.id) != down) return std::nullopt;
  // An eleventh finger is not recorded, but still spoils the touch below.
  if (finger_count_ < static_cast<int>(fingers_.size())) fingers_[finger_count_++] = contact.id;
  if (finger_count_ == 1) {
    touch_ = Touch{contact.id, PressAt(contact), now};
  } else if (touch_) {
    touch_->pressed = true;  // a gesture of more fingers than one
  }
  return std::nullopt;
}

bool PointerInput::Lifted(std::int64_t id) {
  const auto down = fingers_.begin() + finger_count_;
  const auto finger = std::find(fingers_.begin(), down, id);
  if (finger == down) return false;
  std::copy(finger + 1, down, finger);
  --finger_count_;
  return true;
}

std::optional<PointerPress> PointerInput::Up(std::int64_t id, PointerPress::Device device,
                                             Moment now) {
  if (device == PointerPress::Device::kMouse) {
    mouse_.reset();
    return std::nullopt;
  }
  if (!Lifted(id)) return std::nullopt;
  std::optional<PointerPress> press;
  if (touch_ && touch_->id == id && !touch_->pressed && touch_->press) {
    press = Handed(*touch_->press, now);
  }
  // Whichever finger lifts, the touch is spent, so those left down press nothing.
  if (touch_) touch_->pressed = true;
  if (finger_count_ == 0) touch_.reset();
  return press;
}

void PointerInput::Cancel(std::int64_t id, PointerPress::Device device) {
  if (device == PointerPress::Device::kMouse) {
    mouse_.reset();
    return;
  }
  Lifted(id);
  if (touch_) touch_->pressed = true;
  if (finger_count_ == 0) touch_.reset();
}

std::optional<Moment> PointerInput::TouchHeldAt() const {
  if (!touch_ || touch_->pressed || !touch_->press) return std::nullopt;
  return touch_->down + kHoldFor;
}

std::optional<Moment> PointerInput::MouseHeldAt() const {
  // The press was already handed over on the way down, so holding matters only once it was asked
  // about.
  if (!mouse_ || !mouse_->asked || mouse_->pressed || !mouse_->press) return std::nullopt;
  return mouse_->down + kHoldFor;
}

std::optional<PointerPress> PointerInput::Due(Moment now) {
  // A question that lapsed changes nothing more: no sleep waits for it again.
  if (asked_until_ && now >= *asked_until_) asked_until_.reset();
  PointerPress press;
  // One press a call, the finger's first; a mouse hold due as well waits for the next call.
  if (const auto at = TouchHeldAt(); at && now >= *at) {
    touch_->pressed = true;
    press = *touch_->press;
  } else if (const auto at_mouse = MouseHeldAt(); at_mouse && now >= *at_mouse) {
    mouse_->pressed = true;
    press = *mouse_->press;
  } else {
    return std::nullopt;
  }
  // A press held down is confirmed by the holding.
  press.confirmed = true;
  return Handed(press, now);
}

void PointerInput::Asked(Moment now) {
  asked_until_ = now + kAgainWithin;
  // The hold still counts from the button going down: down at 1000 ms and asked at 1010, it
  // confirms at 1600, while the question stands until 4010.
  if (mouse_ && mouse_->press) mouse_->asked = true;
}

std::optional<Moment> PointerInput::NextChange() const {
  std::optional<Moment> next = asked_until_;
  for (const std::optional<Moment> at : {TouchHeldAt(), MouseHeldAt()}) {
    if (at && (!next || *at < *next)) next = at;
  }
  return next;
}

}  // namespace taverin::host
