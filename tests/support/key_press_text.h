// Key presses as "(code, scan)" text, so a failed comparison shows both codes.
#pragma once

#include <optional>
#include <string>

#include "host/host.h"

namespace taverin::testing {

inline std::string Show(host::KeyPress press) {
  return "(" + std::to_string(press.code) + ", " + std::to_string(press.scan) + ")";
}

// "none" for no press.
inline std::string Show(std::optional<host::KeyPress> press) {
  return press ? Show(*press) : "none";
}

}  // namespace taverin::testing
