// What a key press means, decided once for every live host: a host translates its own
// key events (SDL's, the browser's) into one neutral event, and DecideKey says what the
// press is: a key of the PC keyboard for the game, a command of the host, the text the
// key types, or nothing (the system's shortcuts).
#pragma once

#include <string_view>
#include <vector>

#include "host/host.h"
#include "host/keyboard.h"

namespace taverin::host {

// The modifiers held with a key, as the host's system reports them.
struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;      // the left Alt
  bool alt_gr = false;   // the right Alt, which types characters on many layouts
  bool meta = false;     // the Super or Windows key, or Command
  bool num_lock = false;
};

// One key-down event (a first press or a repeat), free of the host that saw it.
struct KeyEvent {
  keyboard::Place place;  // where the key is on the PC keyboard
  // The character (32 to 126) the key types on the user's layout, a letter in lower
  // case; 0 when it types none of them (a Cyrillic or Greek letter, or nothing).
  char typed = 0;
  KeyModifiers held;
};

// What a live host does itself with an input; such inputs never reach the game.
enum class LiveCommand { kNone, kToggleFullscreen, kScreenshot, kRecord };

struct KeyMeaning {
  enum class Kind {
    kNothing,  // nothing of the game's or the host's: the system's or the browser's
    kPress,    // `press` for the game: Enter, Esc, the extended keys, the combinations
    kCommand,  // `command` for the host
    kText,     // the characters the key types reach the game (TypedPresses)
  };
  Kind kind = Kind::kNothing;
  KeyPress press{};
  LiveCommand command = LiveCommand::kNone;
};

// The one decision. The host's commands come first: PrintScreen, and Alt+S, take a
// screenshot, Alt+R starts or stops a recording and Alt+Enter toggles full screen. A command, and Ctrl with a letter, go by
// the letter the layout types on the key, or by the key's place where the layout types
// no character of ASCII there, as browsers take their shortcuts; the PC's Alt
// combinations go by the key's place. AltGr is never Alt, and the Ctrl some systems report with it is
// its own: AltGr with a key types what the layout types there, AltGr+Enter is Enter.
// Meta with any key stays the system's.
KeyMeaning DecideKey(const KeyEvent& event);

// The presses for the characters a key typed (UTF-8): one per character 32 to 126, in
// order, each with the scan code of the key that types it on the US layout, as a
// script's character presses carry (the text does not say which key typed it); every
// other character is dropped.
std::vector<KeyPress> TypedPresses(std::string_view utf8);

}  // namespace taverin::host
