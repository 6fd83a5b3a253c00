// UpperCase, which lets the game take a typed letter in either case.
#pragma once

#include <string>

namespace taverin::game {

// Upper-cases the letters a to z and nothing else.
std::string UpperCase(std::string text);

}  // namespace taverin::game
