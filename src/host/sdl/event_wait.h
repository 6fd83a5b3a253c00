// Sleeping until the desktop sends the window an event, without SDL's wake-up message.
//
// While SDL_WaitEventTimeout sleeps with a window open, SDL on X11 answers every event
// it takes by sending the window a wake-up message from a second X connection of its
// own, meant for other threads that post events. The server may handle that message
// after the window is gone, when the program ended on the very event (a close or a q),
// and the error it answers ends the program in Xlib with status 1 as SDL closes its
// connections. The window host posts no events from other threads, so on X11 it sleeps
// on the X connection itself and takes the events with SDL_PollEvent, which sends no
// wake-ups.
#pragma once

#include <SDL_video.h>

#include <optional>

namespace taverin::host::sdl {

// The X connection's descriptor when the window is on X11.
std::optional<int> X11ConnectionOf(SDL_Window* window);

// Sleeps until `connection` has something to read or `timeout_ms` passed (-1: no
// limit). The caller takes the events with SDL_PollEvent first, so that none waits
// already read in Xlib's queue.
void AwaitConnection(int connection, int timeout_ms);

}  // namespace taverin::host::sdl
