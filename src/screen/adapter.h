// The display adapter the layer stands for, which the command line chooses.
#pragma once

namespace taverin::screen {

// EGA shows modes 0 and 7, VGA also mode 13.
enum class Adapter { kEga, kVga };

}  // namespace taverin::screen
