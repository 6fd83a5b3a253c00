// The calls into the page's script (page_library.js) that the page host makes.
#pragma once

#include <cstdint>

extern "C" {
// Takes the page's oldest event: its kind (a PageEvent; 0 when none is waiting) and
// two numbers into `values` (a key's character and scan code, a pointer press's pixel
// of the picture).
int taverin_page_take_event(int* values);
// Returns to the browser until an event arrives or `milliseconds` pass (forever when
// negative). The program is suspended meanwhile (Asyncify).
void taverin_page_sleep(double milliseconds);
// The size of the picture's canvas in device pixels, into `size`: width, height.
void taverin_page_output_size(int* size);
// Shows `rgba` (width by height pixels) enlarged `scale` times with nearest sampling,
// then smoothly into the rectangle x, y, w, h of the canvas, on black. A `slot` of 0 or
// 1 keeps the finished frame there, for the picture of `generation` at this canvas size.
void taverin_page_present(const std::uint8_t* rgba, int width, int height, int x, int y, int w,
                          int h, int scale, int slot, double generation);
// Shows the finished frame kept in `slot` again, if it holds the picture of
// `generation` at the canvas's present size: 1 when it did, else 0.
int taverin_page_show_finished(int slot, double generation);
// The text of the screen's rows that changed (`size` bytes, the rows' texts one a line;
// none when they went blank), for the page to read out.
void taverin_page_say(const char* text, int size);
// Offers a screenshot as a download: `indices` holds `width` by `height` colour
// indices, row by row, `colours` the palette's `count` colours as 0xRRGGBB words. The
// page writes it as a compressed 8-bit paletted PNG.
void taverin_page_screenshot(const std::uint8_t* indices, int width, int height,
                             const std::uint32_t* colours, int count);
}
