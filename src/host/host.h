// The one small interface through which the screen layer meets a machine.
//
// The layer owns the picture, the key queue and every rule about them; a host only
// carries key presses in, time forward and the picture out. Every wait and every look
// at the keyboard goes through these calls, and they are the only places where the
// program may be suspended. The layer includes this header and the three beside it (the
// moment, the display, the PC keyboard); a host includes them and never the layer's own.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "host/display.h"
#include "host/moment.h"

namespace taverin::host {

// Thrown to end the run with an exit status: by the layer when the program ends, by a
// host when the run must end (the window closed, the script ran out). Only the one
// that runs the program (RunProgram, or a test standing in for it) catches it; it never
// crosses the window module's entry, which hands the status over as a value.
struct ProgramEnd {
  int status = 0;
};

// Thrown by a host whose user closed it (the window) to end the run. Whoever runs the
// program ends it with status 0; the layer's failure path, whose message the user has
// seen by then, turns it into its failure status.
struct Closed {};

// One key press as the PC keyboard delivered it: the character code and the scan code.
// A character code of 0, 0xE0 or 0xF0 marks an extended key, known by its scan code.
struct KeyPress {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
};

// A press of the pointer (a click, a tap) as a host hands it to the layer.
struct PointerPress {
  // The pixel of the shown picture it fell on (640 wide for the 80-column text screen).
  int x = 0;
  int y = 0;
  // What pressed: a finger is less precise than a mouse.
  enum class Device { kMouse, kTouch };
  Device device = Device::kMouse;
  // How big one pixel of the picture is where the user pressed, in CSS pixels (in the
  // window: window units, which stand for them): how easily a finger hits a thing.
  float pixel_width = 1;
  float pixel_height = 1;
  // The host confirms the press: it came soon after a press the program asked to have
  // confirmed (Host::AskAgain), or it was held.
  bool confirmed = false;
};

// Where a host puts the key presses it takes in: the layer's key queue.
class KeySink {
 public:
  virtual ~KeySink() = default;
  // Queues the press. False when the queue was full: the press is dropped and has no
  // effect at all (it does not end a pause either).
  virtual bool Press(KeyPress key) = 0;
  // A press of the pointer. The layer turns it into key presses, one at a time as the
  // program looks at the keyboard, the first at once when the queue is empty; a later
  // press replaces it. True when it queued a key: only then does the press end a wait,
  // as a key press would (a press where nothing is ends no pause).
  virtual bool PressPointer(const PointerPress& press) = 0;
};

// What the program says of its picture in words, for a host that reads it out (the
// page's live region): the layer's, handed to the host with Host::Listen.
class Narrator {
 public:
  struct Words {
    // Short sentences, one a line; empty when what was said last no longer stands
    // (the message it read went away); none when there is nothing new to say.
    std::optional<std::string> said;
    // When to ask again, though the picture stays as it is: a sentence held back so
    // that a held key does not flood the reader. None when nothing waits.
    std::optional<Moment> again;
  };

  virtual ~Narrator() = default;
  // What there is to say by `now` of the picture as it is now.
  virtual Words Tell(Moment now) = 0;
};

class Host {
 public:
  virtual ~Host() = default;

  // Called once by the layer before anything else: what to show and where keys go.
  // Both outlive the host's use of them.
  virtual void Attach(const Display& display, KeySink& keys) = 0;

  // Called once, right after Attach: a host that reads the program's words out keeps
  // `narrator` (which outlives its use) and returns true; the layer then takes note of
  // the picture at every look at the keyboard, so that it can tell each move of a turn
  // apart. A host that reads nothing out returns false and costs the program nothing.
  virtual bool Listen(Narrator& /*narrator*/) { return false; }

  // The current moment on the host's clock (see moment.h). It does not go backwards
  // within a run, except by whole days after tens of thousands of days of a virtual
  // clock, which leaves the time of day and the tick grid as they were; so the layer
  // keeps no moment from one host call to the next but the deadline it passes to Wait.
  virtual Moment Now() = 0;

  // Hands to the layer everything due by Now(): key presses into the sink and, for a
  // scripted host, its shots. The layer calls it at the start of every keyboard
  // operation. May end the program by throwing ProgramEnd.
  virtual void Deliver() = 0;

  // Lets time pass until `until` (no limit when empty) or until a key press has been
  // queued, whichever comes first, delivering everything that falls due on the way.
  // Returns true when it returned because a key press was queued (a key, or a pointer
  // press that queued one).
  // May end the program by throwing ProgramEnd.
  virtual bool Wait(std::optional<Moment> until) = 0;

  // The program takes the pointer press it was given last only when it is confirmed
  // (what it ends cannot be undone): the host shows the user that it asks, and hands the
  // next press within its time, or one held, over confirmed. Called when the layer asks
  // the program for the press's keys, at once or at a later look at the keyboard. A host
  // without a pointer never hears it.
  virtual void AskAgain() {}

  // Asked as the program looks at the keyboard, before a pointer press gives it its next
  // key (the first key, given as the press is handed over, is not asked for): false
  // holds the key back until a later look, which comes 1 ms later even in a wait for a
  // key. A recording host holds it back where the key could not be written at the
  // moment the program takes it.
  virtual bool PointerKeyNow() { return true; }

  // The layer's key queue took `key`: a press the host queued, or a key a pointer press
  // gave as the program looked at the keyboard. Called for every key the program will
  // read, at the moment it enters the queue (a press dropped on a full queue never is),
  // so that a host can keep what the program was given.
  virtual void Queued(KeyPress /*key*/) {}

  // Called at the end of every PollKey: the time one look at the keyboard takes.
  // `idle` is true when this PollKey found no key and the layer call before it was a
  // PollKey that found no key either: the caller is polling an empty keyboard, so the
  // host may block until input arrives or skip ahead in time, provided nothing the
  // program can see changes. May end the program by throwing ProgramEnd.
  virtual void AfterPoll(bool idle) = 0;
};

// Runs the program on `host` until it ends and returns its exit status: the layer and
// the program on it, as the program's entry hands them to the host that carries the run.
using Runner = std::function<int(Host& host)>;

}  // namespace taverin::host
