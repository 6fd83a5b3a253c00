// A pad's buttons and stick as key presses, on the PC keyboard's tables.
#include "host/common/pad_meaning.h"

#include <algorithm>
#include <cmath>

#include "host/common/pointer_input.h"
#include "host/keyboard.h"

namespace taverin::host {
namespace {

using keyboard::Key;
using keyboard::PressOf;
using keyboard::Typing;

// Each button's enumerator value picks its bit in a pad's 32-bit mask, so the values must stay
// from 0 to 31.
constexpr std::uint32_t Bit(PadButton button) { return 1U << static_cast<int>(button); }

constexpr bool IsDirection(PadButton button) {
  return button == PadButton::kUp || button == PadButton::kDown || button == PadButton::kLeft ||
         button == PadButton::kRight;
}

}  // namespace

// The last field marks a guarded key, which Button gives only after a confirmation. The four
// directions must keep their entries, because Direction uses what BindingOf returns without a null
// check.
const std::array<PadBinding, 12> kPadBindings = {{
    {PadButton::kUp, PressOf(Key::kUp), false},
    {PadButton::kDown, PressOf(Key::kDown), false},
    {PadButton::kLeft, PressOf(Key::kLeft), false},
    {PadButton::kRight, PressOf(Key::kRight), false},
    {PadButton::kSouth, PressOf(Key::kEnter), false},
    {PadButton::kWest, Typing('p'), false},
    {PadButton::kLeftShoulder, Typing('1'), false},
    {PadButton::kRightShoulder, Typing('2'), false},
    {PadButton::kNorth, Typing('y'), false},
    {PadButton::kStart, Typing('y'), false},
    {PadButton::kEast, Typing('n'), true},
    {PadButton::kBack, PressOf(Key::kEsc), true},
}};

const PadBinding* BindingOf(PadButton button) {
  const auto found = std::find_if(kPadBindings.begin(), kPadBindings.end(),
                                  [button](const PadBinding& b) { return b.button == button; });
  return found != kPadBindings.end() ? &*found : nullptr;
}

// A pad gets its entry at its first report, with no button down and the stick at rest, and keeps
// it until Gone.
PadInput::Held& PadInput::HeldOf(std::int64_t pad) {
  const auto found =
      std::find_if(held_.begin(), held_.end(), [pad](const Held& h) { return h.pad == pad; });
  if (found != held_.end()) return *found;
  return held_.emplace_back(Held{pad, 0, std::nullopt});
}

// One repeat serves all pads, so the newest direction takes it over. With up held and then right
// pressed, only right repeats.
PadOutcome PadInput::Direction(std::int64_t pad, PadButton direction, bool stick, Moment now) {
  const KeyPress key = BindingOf(direction)->key;
  repeat_ = Repeat{pad, direction, stick, key, now + kPadRepeatAfter};
  return PadOutcome{PadOutcome::Kind::kPress, key};
}

// Only the direction that owns the repeat ends it: letting go of up while right repeats changes
// nothing, and a stick coming back leaves a button's repeat alone.
void PadInput::LetGo(std::int64_t pad, PadButton direction, bool stick) {
  if (repeat_ && repeat_->pad == pad && repeat_->direction == direction &&
      repeat_->stick == stick) {
    repeat_.reset();
  }
}

PadOutcome PadInput::Button(std::int64_t pad, PadButton button, bool down, Moment now,
                            bool asking) {
  Held& held = HeldOf(pad);
  const bool was_down = (held.buttons & Bit(button)) != 0;
  // A button reported down twice gives one press; past this check the state really differs, so the
  // XOR below sets or clears the right bit.
  if (down == was_down) return {};  // nothing changed
  held.buttons ^= Bit(button);
  const PadBinding* binding = BindingOf(button);
  if (!down) {
    if (IsDirection(button)) LetGo(pad, button, false);
    // Letting go before the hold's time is up drops it, so Due never confirms it.
    if (hold_ && hold_->pad == pad && hold_->button == button) hold_.reset();
    return {};
  }
  if (binding == nullptr) return {};
  if (IsDirection(button)) return Direction(pad, button, false, now);
  if (!binding->guarded) return PadOutcome{PadOutcome::Kind::kPress, binding->key};
  // A second guarded press answers the open question at once. The hold is dropped so that Due
  // doesn't give a key for it as well.
  if (asking) {
    hold_.reset();
    return PadOutcome{PadOutcome::Kind::kConfirmed, binding->key};
  }
  // No key is queued yet: it comes from Due if the button is still down at `now + kHoldFor`, or
  // from a guarded press while the question stands.
  hold_ = Hold{pad, button, binding->key, now + kHoldFor};
  return PadOutcome{PadOutcome::Kind::kAsk, binding->key};
}

PadOutcome PadInput::Stick(std::int64_t pad, float x, float y, Moment now) {
  Held& held = HeldOf(pad);
  std::optional<PadButton> points = held.stick;
  // Along the direction it points in, the stick keeps it down to kStickLets.
  if (points) {
    const float along = *points == PadButton::kLeft ? -x
                        : *points == PadButton::kRight ? x
                        : *points == PadButton::kUp ? -y
                                                    : y;
    // Negated so that a NaN reading lets go too; it then fails the comparisons below and takes no
    // direction.
    if (!(along >= kStickLets)) points.reset();
  }
  // A swing from full left to full right in one reading lets go of left above and takes right
  // here. On an exact diagonal the horizontal wins.
  if (!points) {
    if (std::fabs(x) >= std::fabs(y) && std::fabs(x) >= kStickTakes) {
      points = x < 0 ? PadButton::kLeft : PadButton::kRight;
    } else if (std::fabs(y) > std::fabs(x) && std::fabs(y) >= kStickTakes) {
      points = y < 0 ? PadButton::kUp : PadButton::kDown;
    }
  }
  if (points == held.stick) return {};
  if (held.stick) LetGo(pad, *held.stick, true);
  held.stick = points;
  if (!points) return {};
  return Direction(pad, *points, true, now);
}

// No release will follow from a pad that is gone, so its repeat and hold must end here or Due
// would go on giving their keys.
void PadInput::Gone(std::int64_t pad) {
  held_.erase(std::remove_if(held_.begin(), held_.end(), [pad](const Held& h) { return h.pad == pad; }),
              held_.end());
  if (repeat_ && repeat_->pad == pad) repeat_.reset();
  if (hold_ && hold_->pad == pad) hold_.reset();
}

// Gives one outcome a call, the hold first; a repeat due at the same moment waits for the next
// call.
PadOutcome PadInput::Due(Moment now) {
  if (hold_ && now >= hold_->at) {
    const KeyPress key = hold_->key;
    hold_.reset();
    return PadOutcome{PadOutcome::Kind::kConfirmed, key};
  }
  // The next repeat counts from the last due moment, not from `now`, so small delays don't add up.
  if (repeat_ && now >= repeat_->next) {
    // A program that was busy past several repeats gets one, not a burst of them.
    repeat_->next += kPadRepeatEvery;
    if (repeat_->next <= now) repeat_->next = now + kPadRepeatEvery;
    return PadOutcome{PadOutcome::Kind::kRepeat, repeat_->key};
  }
  return {};
}

std::optional<Moment> PadInput::NextChange() const {
  std::optional<Moment> next;
  if (hold_) next = hold_->at;
  if (repeat_ && (!next || repeat_->next < *next)) next = repeat_->next;
  return next;
}

}  // namespace taverin::host
