// The key texts PollKey returns, for a press and for the keys of the PC keyboard by name,
// so that a program compares what it read with the text of the key it means.
#pragma once

#include <string>

#include "host/keyboard.h"
#include "host/host.h"

namespace taverin::screen {

// The keys a program knows by name: Enter, Esc, Space, Tab, Backspace, the arrows,
// Home, End, PgUp, PgDn, Ins, Del and F1 to F12.
using Key = host::keyboard::Key;

// A key press as the keyboard delivers it, for the programs that make presses of their
// own (the pointer's keys): a named key alone, or the key that types a character.
using host::KeyPress;
using host::keyboard::PressOf;
using host::keyboard::Typing;

// The text PollKey returns for `press`: its character for an ordinary key; character 0
// and then the scan code as a character for an extended key.
std::string KeyText(host::KeyPress press);

// The text PollKey returns for a press of the named key alone.
std::string KeyText(Key key);

}  // namespace taverin::screen
