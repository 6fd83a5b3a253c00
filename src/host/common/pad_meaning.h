// What a gamepad's press means, decided once for every live host: a host reports which
// button of which pad went down or up and where the left stick stands; the one table
// here says which key of the PC keyboard each button presses, and PadInput makes the
// presses: a held direction repeats as a held key does, and the buttons that end the
// program ask first.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/host.h"

namespace taverin::host {

// A pad's buttons by where they sit, as SDL's game controllers name them, whatever the
// make of the pad prints on them: the face buttons by the compass (south is the one
// nearest the player), then the others, the D-pad last. In SDL's order.
enum class PadButton {
  kSouth, kEast, kWest, kNorth,
  kBack, kGuide, kStart, kLeftStick, kRightStick,
  kLeftShoulder, kRightShoulder,
  kUp, kDown, kLeft, kRight,
};
inline constexpr int kPadButtons = 15;

// What a button presses.
struct PadBinding {
  PadButton button;
  KeyPress key;
  // The key can end the program (Esc in play, N at the replay prompt): a first press
  // only asks, as the "Q"uit legend does, and a second press within kAgainWithin, or a
  // hold of kHoldFor, presses it. A button pressed by feel, or by a player used to
  // another make's layout (east is where Nintendo's pads confirm), ends nothing.
  bool guarded;
};

// The one table. The D-pad (and the left stick) walk the cursor as the arrows do,
// south places, west passes, the shoulders choose 1 and 2 at the start-up prompts,
// north (and start) answer Y at the replay prompt, east answers N, back is Esc. The
// guide button and the sticks' clicks stay the system's.
extern const std::array<PadBinding, 12> kPadBindings;

// The binding of `button`; none for a button that presses nothing.
const PadBinding* BindingOf(PadButton button);

// A held direction repeats as a PC keyboard's typematic does: first after
// kPadRepeatAfter, then every kPadRepeatEvery while it is held.
inline constexpr Moment kPadRepeatAfter = 400 * kMomentsPerMillisecond;
inline constexpr Moment kPadRepeatEvery = 100 * kMomentsPerMillisecond;
// The left stick points in one direction at a time, the one of its larger axis: it
// takes a direction once pushed kStickTakes of its way (a stick at rest drifts well
// short of that) and lets it go only below kStickLets, so that a stick held near the
// threshold does not tremble between pressed and not.
inline constexpr float kStickTakes = 0.5F;
inline constexpr float kStickLets = 0.3F;

// What a pad's change does at once, for the live loop to carry out.
struct PadOutcome {
  enum class Kind {
    kNothing,
    kPress,      // `key`, a new press: it also ends a question that stood
    kRepeat,     // `key` again, a held direction's repeat
    kAsk,        // a guarded button's first press: ask before ending the program
    kConfirmed,  // `key`, a guarded one, by a second press or a hold: the question ends
  };
  Kind kind = Kind::kNothing;
  KeyPress key{};
};

// The buttons and sticks of every pad as presses. Any pad plays; pads are told apart by
// an id of the host's, and each press is taken at the moment the host reports it.
class PadInput {
 public:
  // Button `button` of pad `pad` went down or up at `now`; `asking` says whether a
  // question of the program's stands (a guarded press then answers it).
  PadOutcome Button(std::int64_t pad, PadButton button, bool down, Moment now, bool asking);
  // The left stick of pad `pad` stands at (x, y), each from -1 (left, up) to 1.
  PadOutcome Stick(std::int64_t pad, float x, float y, Moment now);
  // Pad `pad` is gone: whatever it held is let go.
  void Gone(std::int64_t pad);
  // A repeat or a hold due by `now`, one at a time.
  PadOutcome Due(Moment now);
  // The next moment at which Due has something; none while nothing is held.
  std::optional<Moment> NextChange() const;

 private:
  struct Held {
    std::int64_t pad;
    std::uint32_t buttons;  // a bit for each PadButton held
    // The direction the stick points in (kUp to kRight), if any.
    std::optional<PadButton> stick;
  };
  Held& HeldOf(std::int64_t pad);
  // A direction of pad `pad` pressed (from the D-pad, or the stick) or let go.
  PadOutcome Direction(std::int64_t pad, PadButton direction, bool stick, Moment now);
  void LetGo(std::int64_t pad, PadButton direction, bool stick);

  std::vector<Held> held_;
  // The direction that repeats: the one pressed last, while it is held, as a keyboard
  // repeats only the key pressed last.
  struct Repeat {
    std::int64_t pad;
    PadButton direction;
    bool stick;
    KeyPress key;
    Moment next;
  };
  std::optional<Repeat> repeat_;
  // A guarded button held down, which presses its key once held long enough.
  struct Hold {
    std::int64_t pad;
    PadButton button;
    KeyPress key;
    Moment at;
  };
  std::optional<Hold> hold_;
};

}  // namespace taverin::host
