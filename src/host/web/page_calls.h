// The calls into the page's script (page_library.js) that the page host makes.
#pragma once

#include <cstdint>

extern "C" {
// Takes the page's oldest event: its kind (a PageEvent; 0 when none is waiting) and up
// to five numbers into `values` (a key's character and scan code; a pointer's id,
// whether it is a finger, and where it went down in device pixels of the canvas, with
// the CSS pixels per device pixel).
int taverin_page_take_event(double* values);
// Queues an event as the page's script queues its own, to be taken in order with them;
// it wakes no sleep of the program (the page's script does, once the call into the
// program that queued it has returned).
void taverin_page_queue(int kind, int first, int second);
// Toggles the page's full screen (while the browser still counts the key press that
// asked for it as the user's).
void taverin_page_toggle_fullscreen();
// Shows, or stops showing, that a press of the pointer awaits its confirmation.
void taverin_page_asking(int asking);
// Returns to the browser until an event arrives or `milliseconds` pass (forever when
// negative). The program is suspended meanwhile (Asyncify).
void taverin_page_sleep(double milliseconds);
// The size of the picture's canvas in device pixels, into `size`: width, height. A
// canvas given a new size is blank.
void taverin_page_output_size(int* size);
// Shows a part of the picture (picture_width by picture_height pixels): `rgba` holds
// the part's pixels, `width` by `height` from (left, top), each as the bytes red, green,
// blue and 255. The picture is enlarged `scale` times with nearest sampling, then drawn
// smoothly into the rectangle x, y, w, h of the canvas. With `everything` the part is
// the whole picture and the whole canvas is painted, on black; else only the canvas's
// pixels the part can reach.
void taverin_page_present(const std::uint32_t* rgba, int left, int top, int width, int height,
                          int picture_width, int picture_height, int x, int y, int w, int h,
                          int scale, int everything);
// The program's words for what the screen shows (`size` bytes, short sentences one a
// line; none when what was said last no longer stands), for the page to read out.
void taverin_page_say(const char* text, int size);
// Offers a screenshot as a download named `name`: `indices` holds `width` by `height`
// colour indices, row by row, `colours` the palette's `count` colours as 0xRRGGBB words.
// The page writes it as a compressed 8-bit paletted PNG.
void taverin_page_screenshot(const std::uint8_t* indices, int width, int height,
                             const std::uint32_t* colours, int count, const char* name);
// Whether a recording is made: 0 not, 1 now, 2 from the program's next start (the page
// keeps that, and says so to taverin_run).
void taverin_page_recording(int state);
// The next `size` bytes of a recording's script.
void taverin_page_record(const char* text, int size);
// Offers the recording's script as a download named `name`.
void taverin_page_recorded(const char* name);
}
