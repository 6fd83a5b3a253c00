// A window's title as an X client reads it, for the window tests and the window probe.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

namespace taverin::testing {

// The window's name as a text property (WM_NAME), else as UTF-8 (_NET_WM_NAME, which
// some programs set alone, weston among them); empty when it has neither.
inline std::string WindowTitle(Display* display, Window window) {
  char* name = nullptr;
  std::string title;
  if (XFetchName(display, window, &name) != 0 && name != nullptr) {
    title = name;
    XFree(name);
    return title;
  }
  Atom type = None;
  int format = 0;
  unsigned long items = 0, left = 0;
  unsigned char* bytes = nullptr;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024,
                         False, XInternAtom(display, "UTF8_STRING", False), &type, &format,
                         &items, &left, &bytes) == Success &&
      bytes != nullptr) {
    if (format == 8) title.assign(reinterpret_cast<char*>(bytes), items);
    XFree(bytes);
  }
  return title;
}

}  // namespace taverin::testing
