// Pushing small rectangles of the window's surface to the X server with XPutImage.
#include "host/sdl/x11_push.h"

#include <SDL_endian.h>
#include <SDL_hints.h>
#include <SDL_stdinc.h>
#include <SDL_syswm.h>

namespace taverin::host::sdl {
namespace {

// The most pixels one push sends in its request (64 KB): a blink at any window size,
// a step of the board's cursor or a disc up to 1920 by 1080. Larger rectangles, as
// whole frames, go through SDL's shared memory, which copies nothing through the
// socket.
constexpr int kMostPixels = 16 * 1024;

}  // namespace

#if defined(SDL_VIDEO_DRIVER_X11)

struct X11Push::Target {
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  // The window's pixels are 32-bit words 0x00RRGGBB, as the window surface's: an image
  // of the surface's own pixels.
  bool takes_surface_pixels = false;
  int depth = 0;
  // An image of the surface's pixels, made again when the surface is.
  XImage image{};
  const void* imaged_pixels = nullptr;
};

namespace {

// Whether the window's visual takes 0x00RRGGBB in 32-bit words, the layout of the
// window surface the painter paints. SDL prefers a direct colour visual where there is
// one (its colour map the identity unless a program sets gamma ramps): the words go to
// it as they go to SDL's own pushes.
bool TakesRgbWords(Display* display, const XWindowAttributes& attributes) {
  const Visual* visual = attributes.visual;
  if (visual == nullptr || (visual->c_class != TrueColor && visual->c_class != DirectColor) ||
      visual->red_mask != 0xFF0000 ||
      visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) {
    return false;
  }
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  bool words = false;
  for (int i = 0; i < count; ++i) {
    if (formats[i].depth == attributes.depth) {
      words = formats[i].bits_per_pixel == 32 && formats[i].scanline_pad % 32 == 0;
    }
  }
  if (formats != nullptr) XFree(formats);
  return words;
}

// Makes `image` the surface's pixels as they are, 0x00RRGGBB words in this machine's
// byte order (Xlib reorders them for a server of the other).
bool DescribeSurface(SDL_Surface* surface, int depth, XImage& image) {
  image = XImage{};
  image.width = surface->w;
  image.height = surface->h;
  image.format = ZPixmap;
  image.data = static_cast<char*>(surface->pixels);
  image.byte_order = SDL_BYTEORDER == SDL_BIG_ENDIAN ? MSBFirst : LSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = image.byte_order;
  image.bitmap_pad = 32;
  image.depth = depth;
  image.bytes_per_line = surface->pitch;
  image.bits_per_pixel = 32;
  image.red_mask = 0xFF0000;
  image.green_mask = 0xFF00;
  image.blue_mask = 0xFF;
  return XInitImage(&image) != 0;
}

// Whether the window surface is SDL's own image of the X window, as the window asks
// (see RunWindow), and not a texture of a renderer that draws the window with a GPU,
// which SDL makes when its frame buffer acceleration hint allows it.
bool SurfaceIsXImage() {
  const char* hint = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  return hint != nullptr && (SDL_strcmp(hint, "0") == 0 || SDL_strcasecmp(hint, "false") == 0 ||
                             SDL_strcasecmp(hint, "software") == 0);
}

}  // namespace

X11Push::X11Push(SDL_Window* window) : window_(window) {}

X11Push::~X11Push() {
  if (target_ && target_->gc != nullptr) XFreeGC(target_->display, target_->gc);
}

bool X11Push::Aim() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  Display* display = info.info.x11.display;
  const Window window = info.info.x11.window;
  if (target_ && target_->display == display && target_->window == window) {
    return target_->takes_surface_pixels;
  }
  // A window of its own (the first, or SDL made the window again): its visual and a
  // graphics context for it.
  if (target_ && target_->gc != nullptr) XFreeGC(target_->display, target_->gc);
  target_ = std::make_unique<Target>();
  target_->display = display;
  target_->window = window;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) return false;
  target_->takes_surface_pixels = SurfaceIsXImage() && TakesRgbWords(display, attributes);
  target_->depth = attributes.depth;
  if (target_->takes_surface_pixels) target_->gc = XCreateGC(display, window, 0, nullptr);
  return target_->takes_surface_pixels;
}

bool X11Push::Push(SDL_Surface* surface, const SDL_Rect& rect) {
  if (surface->format->format != SDL_PIXELFORMAT_RGB888 || rect.w <= 0 || rect.h <= 0 ||
      rect.w * rect.h > kMostPixels || rect.x < 0 || rect.y < 0 ||
      rect.x + rect.w > surface->w || rect.y + rect.h > surface->h || !Aim()) {
    return false;
  }
  XImage& image = target_->image;
  if (target_->imaged_pixels != surface->pixels || image.width != surface->w ||
      image.height != surface->h || image.bytes_per_line != surface->pitch) {
    if (!DescribeSurface(surface, target_->depth, image)) return false;
    target_->imaged_pixels = surface->pixels;
  }
  XPutImage(target_->display, target_->window, target_->gc, &image, rect.x, rect.y, rect.x,
            rect.y, static_cast<unsigned>(rect.w), static_cast<unsigned>(rect.h));
  XFlush(target_->display);
  return true;
}

#else

struct X11Push::Target {};
X11Push::X11Push(SDL_Window* window) : window_(window) {}
X11Push::~X11Push() = default;
bool X11Push::Aim() { return false; }
bool X11Push::Push(SDL_Surface*, const SDL_Rect&) { return false; }

#endif

}  // namespace taverin::host::sdl
