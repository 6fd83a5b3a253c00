// The window's icon pixels, compiled in from what draw_icons drew (data/icons).
#include "host/sdl/window_icon.h"

#include "window_icon.inc"

namespace taverin::host::sdl {

WindowIconPixels WindowIcon() { return {kWindowIconSize, kWindowIconRgba}; }

}  // namespace taverin::host::sdl
