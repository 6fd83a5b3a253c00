// A neutral key event as text, so that a failed comparison shows its place, what it
// types and the modifiers held: "31e0 's' shift alt".
#pragma once

#include <string>
#include <utility>

#include "host/common/key_meaning.h"

namespace taverin::testing {

inline std::string Show(const host::KeyEvent& event) {
  std::string text = std::to_string(event.place.scan) + (event.place.e0 ? "e0" : "");
  if (event.typed != 0) text += std::string(" '") + event.typed + "'";
  const host::KeyModifiers& held = event.held;
  for (const auto& [on, name] : {std::pair{held.shift, " shift"}, {held.ctrl, " ctrl"},
                                 {held.alt, " alt"}, {held.alt_gr, " altgr"},
                                 {held.meta, " meta"}, {held.num_lock, " numlock"}}) {
    if (on) text += name;
  }
  return text;
}

}  // namespace taverin::testing
