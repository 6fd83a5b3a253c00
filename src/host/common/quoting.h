// Text from outside the program (an argument, a folder named by the environment) as the
// program's lines show it, so that it neither floods the terminal nor speaks to it.
#pragma once

#include <string>
#include <string_view>

namespace taverin::host {

// An argument as an error line quotes it, between single quotes: at most its first 60
// bytes, then "...", with every byte that is not printable ASCII written as \xHH (and a
// backslash as \\), so that a long or hostile argument neither floods the terminal nor
// speaks to it.
std::string QuotedArgument(std::string_view argument);

// A path as a line shows it: as it is, or quoted as QuotedArgument quotes it when it
// holds a control character (a line feed would break the line in two, an escape would
// speak to the terminal). A name in another script than ASCII stays as it is.
std::string ShownPath(std::string_view path);

}  // namespace taverin::host
