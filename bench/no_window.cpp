// The window's loader in a build without the window: the floor a headless run's start-up
// is measured against.
#include <cstdio>

#include "host/sdl/window_loader.h"

namespace taverin::host::sdl {

int OpenWindow(const Runner&) {
  std::fputs("taverin: this build has no window\n", stderr);
  return 1;
}

}  // namespace taverin::host::sdl
