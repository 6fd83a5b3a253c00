// What of the picture a live host shows again: all of it first and after the output lost
// it or the mode changed, only the rectangle that changed, nothing when nothing did.
#include "host/common/picture_changes.h"

#include <gtest/gtest.h>

#include "support/test_display.h"

namespace taverin::host {
namespace {

using Kind = PictureChange::Kind;
using taverin::testing::DisplayInMode;
using taverin::testing::PutText;
using taverin::testing::SetPixel;

TEST(PictureChanges, SaysAllOnlyTheChangedRectangleOrNothing) {
  Display display = DisplayInMode(13);
  PictureChanges changes;
  const ShownFrame first = changes.Next(display, false);
  EXPECT_EQ(first.change.kind, Kind::kEverything);
  EXPECT_EQ(first.change.region, (PixelRect{0, 0, 320, 200}));
  EXPECT_EQ(changes.Next(display, false).change.kind, Kind::kNothing);

  // Two pixels apart: their bounding box.
  SetPixel(display, 10, 20, 4);
  SetPixel(display, 30, 25, 4);
  display.MarkChanged();
  const ShownFrame changed = changes.Next(display, false);
  EXPECT_EQ(changed.change.kind, Kind::kRegion);
  EXPECT_EQ(changed.change.region, (PixelRect{10, 20, 21, 6}));
  EXPECT_EQ(changed.picture.indices[static_cast<std::size_t>(20 * 320 + 10)], 4);
  // A touch that changed no pixel.
  display.MarkChanged();
  EXPECT_EQ(changes.Next(display, false).change.kind, Kind::kNothing);

  // The output lost the picture: all of it again, once.
  changes.Lose();
  EXPECT_TRUE(changes.Lost());
  EXPECT_EQ(changes.Next(display, false).change.kind, Kind::kEverything);
  EXPECT_FALSE(changes.Lost());
}

TEST(PictureChanges, ABlinkIsTheCursorsCellAndAModeIsAll) {
  Display display = DisplayInMode(0, 40);
  PutText(display, 1, 1, "TAVERIN");
  display.SetCursor(3, 5);
  display.ShowCursor();
  display.MarkChanged();
  PictureChanges changes;
  changes.Next(display, true);
  const ShownFrame off = changes.Next(display, false);
  EXPECT_EQ(off.change.kind, Kind::kRegion);
  EXPECT_EQ(off.change.region, (PixelRect{32, 22, 8, 2}));
  EXPECT_FALSE(off.cursor_on);
  EXPECT_EQ(changes.Next(display, true).change.region, (PixelRect{32, 22, 8, 2}));
  // Another palette (the VGA mode): every pixel's colour may differ.
  display.SetMode(13, 40, screen::VgaPalette());
  display.MarkChanged();
  EXPECT_EQ(changes.Next(display, false).change.kind, Kind::kEverything);
}

}  // namespace
}  // namespace taverin::host
