// The clock of a recorded run: the rules of a headless run's virtual clock, tied to the
// real one, so that the script written of the run replays it headless exactly.
#pragma once

#include "host/moment.h"

namespace taverin::host {

// The clock moves only as the virtual clock does: 1 ms at every look at the keyboard, to
// a key's moment in a wait for a key, to its end or a key's moment in a pause. Where the
// virtual clock would go to the script's next event, this one goes to the moment at
// which the real clock brought the next input, rounded up to the millisecond; so it
// never runs behind the real clock while the program waits, and never backwards. Every
// event is written at a whole millisecond after the start, the last at or before the
// clock when the program was given it.
class RecordedClock {
 public:
  // Starts at the real moment `real`, rounded down to the hundredth (as --time gives it).
  explicit RecordedClock(Moment real);

  Moment Start() const { return start_; }
  Moment Now() const { return now_; }
  // The moment an event the program is given now is written at: the last whole
  // millisecond after the start at or before the clock.
  Moment Written() const;
  // The moment of an input that the real clock brings at `real` while the program
  // waits: `real` rounded up to the millisecond after the start, and at least a
  // millisecond after Written(), so that it falls after everything the program was
  // given (a key already waiting when a pause begins does not end it; one that comes
  // during the pause does).
  Moment Arrival(Moment real) const;
  // The first moment after Written(): where an input goes that the program cannot be
  // given at once.
  Moment Soonest() const { return Written() + kMomentsPerMillisecond; }

  // A look at the keyboard: 1 ms.
  void Poll() { now_ += kMomentsPerMillisecond; }
  // Looks at an idle keyboard, 1 ms each, up to the first that reaches `at`.
  void PollUpTo(Moment at);
  // A wait that reaches `at`.
  void MoveTo(Moment at);

 private:
  Moment start_;
  Moment now_;
};

}  // namespace taverin::host
