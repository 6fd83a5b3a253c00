// A press on the window's surface: SDL tells where it fell in window units, the picture
// is laid out in the surface's pixels, and on a high-DPI desktop the two differ.
#include <gtest/gtest.h>

#include "host/sdl/window_front_end.h"

namespace taverin::host::sdl {
namespace {

TEST(WindowContact, FallsOnTheSurfacesPixelUnderTheWindowUnitsItCameIn) {
  const PointerContact finger{7, PointerPress::Device::kTouch};
  struct Case {
    const char* name;
    PixelRect window;
    int surface_width, surface_height;
    double x, y;
    int pixel_x, pixel_y;
    double units_per_pixel;
  };
  const Case cases[] = {
      {"one pixel a unit", {0, 0, 960, 720}, 960, 720, 251.5, 187.0, 251, 187, 1.0},
      {"two pixels a unit", {0, 0, 640, 512}, 1280, 1024, 251.5, 187.0, 503, 374, 0.5},
      {"a scale of 1.5", {0, 0, 800, 600}, 1200, 900, 100.0, 50.0, 150, 75, 800.0 / 1200},
      {"the last unit", {0, 0, 640, 512}, 1280, 1024, 639.75, 511.75, 1279, 1023, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto contact =
        ContactOnSurface(finger, c.x, c.y, c.window, c.surface_width, c.surface_height);
    ASSERT_TRUE(contact);
    EXPECT_EQ(contact->id, 7);
    EXPECT_EQ(contact->device, PointerPress::Device::kTouch);
    EXPECT_EQ(contact->x, c.pixel_x);
    EXPECT_EQ(contact->y, c.pixel_y);
    EXPECT_DOUBLE_EQ(contact->units_per_pixel, c.units_per_pixel);
  }
  // A minimised window has no area to press on.
  EXPECT_FALSE(ContactOnSurface(finger, 0, 0, {0, 0, 0, 0}, 0, 0));
}

}  // namespace
}  // namespace taverin::host::sdl
