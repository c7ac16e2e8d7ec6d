#include "host/sdl/ShowWindow.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "host/sdl/Desktop.h"
#include "host/sdl/SdlPtr.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace keystorm {
namespace {

// One axis of fit_in_area: the client's start, its length, the frame before and after it, and
// the area's start and length.
int fit_axis(int start, int length, int before, int after, int area_start, int area_length) {
  const int overflow = start + length + after - (area_start + area_length);
  if (overflow > 0) start -= overflow;
  if (start - before < area_start) start = area_start + before;
  return start;
}

// The top-left a window asks for: its place, or centred on its display as SDL centres it.
SDL_Point designed_place(SDL_Window* window, int x, int y) {
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  SDL_Rect bounds{0, 0, 0, 0};
  SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &bounds);
  if (x == SDL_WINDOWPOS_CENTERED) x = bounds.x + (bounds.w - width) / 2;
  if (y == SDL_WINDOWPOS_CENTERED) y = bounds.y + (bounds.h - height) / 2;
  return {x, y};
}

SDL_Rect work_area(SDL_Window* window) {
  SDL_Rect area{0, 0, 0, 0};
  const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
  if (SDL_GetDisplayUsableBounds(display, &area) != 0 || area.w <= 0 || area.h <= 0)
    SDL_GetDisplayBounds(display, &area);
  return area;
}

#if defined(SDL_VIDEO_DRIVER_X11)

struct X11Window {
  Display* display = nullptr;
  ::Window window = 0;
};

std::optional<X11Window> x11_window(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return std::nullopt;
  return X11Window{info.info.x11.display, info.info.x11.window};
}

Atom atom(Display* display, const char* name) {
  return XInternAtom(display, name, False);
}

// The first `count` CARDINALs of a window's property, or nothing when it has fewer.
std::optional<std::vector<long>> cardinals(const X11Window& w, const char* name,
                                           unsigned long count) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<std::vector<long>> values;
  if (XGetWindowProperty(w.display, w.window, atom(w.display, name), 0, static_cast<long>(count),
                         False, XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
      data && type == XA_CARDINAL && format == 32 && items >= count) {
    const long* p = reinterpret_cast<const long*>(data);
    values.emplace(p, p + count);
  }
  if (data) XFree(data);
  return values;
}

// The frame the window manager has put around a window; none known yet: no frame.
FrameExtents frame_of(const X11Window& w) {
  const auto e = cardinals(w, "_NET_FRAME_EXTENTS", 4);
  if (!e) return {};
  return {static_cast<int>((*e)[0]), static_cast<int>((*e)[1]), static_cast<int>((*e)[2]),
          static_cast<int>((*e)[3])};
}

// The last frame a window manager gave one of our windows: the best guess for the next one
// before its own is known.
FrameExtents g_last_frame;

// Motif window manager hints (MwmUtil.h): which functions the frame offers, which parts it
// draws.
constexpr long kMwmHintsFunctions = 1L << 0, kMwmHintsDecorations = 1L << 1;
constexpr long kMwmFuncMove = 1L << 2, kMwmFuncClose = 1L << 5;
constexpr long kMwmDecorBorder = 1L << 1, kMwmDecorTitle = 1L << 3, kMwmDecorMenu = 1L << 4;

void fix_frame(const X11Window& w, int width, int height) {
  const long motif[5] = {kMwmHintsFunctions | kMwmHintsDecorations, kMwmFuncMove | kMwmFuncClose,
                         kMwmDecorBorder | kMwmDecorTitle | kMwmDecorMenu, 0, 0};
  const Atom motif_hints = atom(w.display, "_MOTIF_WM_HINTS");
  XChangeProperty(w.display, w.window, motif_hints, motif_hints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(motif), 5);

  XSizeHints* size = XAllocSizeHints();
  if (!size) return;
  size->flags = PMinSize | PMaxSize | PBaseSize | USPosition | PWinGravity;
  size->min_width = size->max_width = size->base_width = width;
  size->min_height = size->max_height = size->base_height = height;
  size->win_gravity = StaticGravity;  // the place asked for is the client area's
  XSetWMNormalHints(w.display, w.window, size);
  XFree(size);
}

// The message box belongs to the screen that opened it: it is its transient, on its desktop.
int ignore_x_error(Display*, XErrorEvent*) {
  return 0;
}

void follow_owner(const X11Window& w, const X11Window& owner) {
  XSetTransientForHint(w.display, w.window, owner.window);
  if (const auto desktop = cardinals(owner, "_NET_WM_DESKTOP", 1)) {
    XChangeProperty(w.display, w.window, atom(w.display, "_NET_WM_DESKTOP"), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(desktop->data()), 1);
  }
}

#endif

}  // namespace

SDL_Point fit_in_area(SDL_Point place, int width, int height, const FrameExtents& frame,
                      const SDL_Rect& area) {
  return {fit_axis(place.x, width, frame.left, frame.right, area.x, area.w),
          fit_axis(place.y, height, frame.top, frame.bottom, area.y, area.h)};
}

void show_window_at(SDL_Window* window, int x, int y, [[maybe_unused]] SDL_Window* owner) {
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  const SDL_Point designed = designed_place(window, x, y);
  fix_window_frame(window);  // what the platform adds (Windows: the window styles)
#if defined(SDL_VIDEO_DRIVER_X11)
  if (const auto w = x11_window(window)) {
    fix_frame(*w, width, height);
    if (const auto o = x11_window(owner)) follow_owner(*w, *o);
    const SDL_Point at = fit_in_area(designed, width, height, g_last_frame, work_area(window));
    XMoveWindow(w->display, w->window, at.x, at.y);
    XMapRaised(w->display, w->window);
    XFlush(w->display);
    return;
  }
#endif
  // Elsewhere showing a window does not wait on anything.
  const SDL_Point at = fit_in_area(designed, width, height, {}, work_area(window));
  SDL_SetWindowPosition(window, at.x, at.y);
  SDL_ShowWindow(window);
  update_window(window);
  SDL_RaiseWindow(window);
  SDL_SetWindowInputFocus(window);
}

void window_shown(SDL_Window* window, [[maybe_unused]] int x, [[maybe_unused]] int y) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (const auto w = x11_window(window)) {
    // Now the frame is known: if the guess was wrong and the window leaves the work area,
    // move it (with static gravity the client area goes where it is asked).
    const FrameExtents frame = frame_of(*w);
    if (!(frame == g_last_frame)) {
      int width = 0, height = 0;
      SDL_GetWindowSize(window, &width, &height);
      const SDL_Point designed = designed_place(window, x, y);
      const SDL_Rect area = work_area(window);
      const SDL_Point guessed = fit_in_area(designed, width, height, g_last_frame, area);
      const SDL_Point at = fit_in_area(designed, width, height, frame, area);
      g_last_frame = frame;
      if (at.x != guessed.x || at.y != guessed.y) {
        XMoveWindow(w->display, w->window, at.x, at.y);
        XFlush(w->display);
      }
    }
  }
#endif
  update_window(window);
  SDL_RaiseWindow(window);
  SDL_SetWindowInputFocus(window);
}

// SDL 2.26 makes a colormap for every X window it creates and never frees it: each screen and
// message shown left a colormap in the X server and its record in Xlib behind, a few hundred
// bytes of the program's heap for every round through a drill. Freed here once the window is
// gone. Should an SDL free it itself, the second free fails with BadColor, which is ignored.
void destroy_window(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (const auto w = x11_window(window)) {
    XWindowAttributes attributes;
    const Colormap colormap =
        XGetWindowAttributes(w->display, w->window, &attributes) ? attributes.colormap : None;
    SDL_DestroyWindow(window);
    if (colormap != None && colormap != DefaultColormap(w->display, DefaultScreen(w->display))) {
      XSync(w->display, False);
      const auto previous = XSetErrorHandler(ignore_x_error);
      XFreeColormap(w->display, colormap);
      XSync(w->display, False);
      XSetErrorHandler(previous);
    }
    return;
  }
#endif
  SDL_DestroyWindow(window);
}

}  // namespace keystorm
