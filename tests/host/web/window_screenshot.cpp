// The window's screenshot of the picture a headless PNG shot holds, written by the
// window's own encoder, for the page's screenshot test to measure its own against.
//
// usage: window_screenshot SHOT.png OUT.png   (a graphics-mode shot: 320 by 200)
#include <algorithm>
#include <fstream>
#include <iostream>

#include "host/shot/screenshot.h"
#include "support/files.h"
#include "support/png_reader.h"
#include "support/test_display.h"

int main(int argc, char** argv) {
  using namespace taverin;
  if (argc != 3) {
    std::cerr << "usage: window_screenshot SHOT.png OUT.png\n";
    return 2;
  }
  const testing::PngContent png = testing::ReadPng(testing::ReadFile(argv[1]));
  if (!png.ok || png.width != host::kWidth || png.height != host::kHeight) {
    std::cerr << argv[1] << ": not a graphics-mode shot\n";
    return 1;
  }
  // The palette's size tells the mode: 16 colours in the EGA mode, 256 in the VGA mode.
  host::Display display = testing::DisplayInMode(png.palette.size() == 16 ? 7 : 13);
  std::copy(png.indices.begin(), png.indices.end(), display.Pixels().begin());
  const std::vector<std::uint8_t> screenshot = host::shot::EncodeScreenshot(display);
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(screenshot.data()),
            static_cast<std::streamsize>(screenshot.size()));
  return out && !screenshot.empty() ? 0 : 1;
}
