// The window's loader in a build without the window: the floor a headless run's start-up
// is measured against.
#include "host/sdl/window_loader.h"

namespace taverin::host::sdl {

WindowOutcome OpenWindow(const Runner&, const WindowRecording*) {
  return WindowError{"this build has no window", WindowError::Advice::kNone};
}

}  // namespace taverin::host::sdl
