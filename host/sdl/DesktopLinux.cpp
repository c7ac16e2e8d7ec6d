// Linux, on X11: input methods opted out of through the environment SDL and Xlib read; windows
// given their frame hints and mapped through Xlib, so that nothing waits on the window manager;
// the desktop's scale from GDK_SCALE or the X resources; failures on standard error.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "host/sdl/Desktop.h"
#include "host/sdl/DesktopScale.h"
#include "host/sdl/ShowWindow.h"
#include "host/sdl/WindowSurface.h"

namespace keystorm {

const bool kOneWindow = false;

namespace {

struct X11Window {
  Display* display = nullptr;
  ::Window window = 0;
};

// The window's X11 side; none where SDL runs on Wayland.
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

// Move and close only (no minimise, maximise or resize), a border, a title and a window menu,
// and a size that cannot change. The size hints ask for static gravity, so a window manager puts
// the client area, not the frame, at the place asked for.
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
void follow_owner(const X11Window& w, const X11Window& owner) {
  XSetTransientForHint(w.display, w.window, owner.window);
  if (const auto desktop = cardinals(owner, "_NET_WM_DESKTOP", 1)) {
    XChangeProperty(w.display, w.window, atom(w.display, "_NET_WM_DESKTOP"), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(desktop->data()), 1);
  }
}

int ignore_x_error(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

void choose_video_driver() {
  // Wayland only where a session announces one: elsewhere its library prints complaints of its
  // own. Left to itself SDL ends up drawing nowhere (offscreen, dummy).
  const bool wayland = std::getenv("WAYLAND_DISPLAY") != nullptr;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland ? "x11,wayland" : "x11");
}

void opt_out_of_input_methods() {
  // Xlib's input method "none": Xlib composes by itself and asks no XIM server. A server's
  // preedit (uim's) grew under the window as the player typed, and a server that did not answer
  // held SDL's start back for as long as it stayed silent.
  setenv("XMODIFIERS", "@im=none", 1);
  // Nor does it read the locale's compose table, of no use to a game that takes key-downs: in
  // ja_JP.UTF-8 some 5700 lines, parsed at every start.
  setenv("XCOMPOSEFILE", "/dev/null", 1);
  // Xlib opens even that input method in the locale's own character sets, their tables read at
  // every start: in ja_JP.UTF-8 about 1 ms before the first frame. SDL takes the locale from the
  // environment only while Xlib opens its input method; the program never sets it otherwise and
  // runs in C all along, window captions included.
  setenv("LC_ALL", "C", 1);
  // SDL reaches IBus and Fcitx over the session bus, which on X11 it uses here for nothing else
  // (on Wayland also for the cursor's size and theme; XCURSOR_SIZE and XCURSOR_THEME still
  // count): with no bus, no input context is made there, and no input method is waited on.
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

// SDL reads no DPI setting of the desktop's on X11: GDK_SCALE where it is set to a whole number
// (as GTK's own programs take it), otherwise Xft.dpi from the X resources (the RESOURCE_MANAGER
// property that xrdb and the desktop's settings daemon write).
int desktop_scale(SDL_Window* window) {
  const char* gdk = std::getenv("GDK_SCALE");
  std::optional<std::string_view> gdk_scale;
  if (gdk && *gdk) gdk_scale = gdk;
  std::string_view resources;
  if (const auto w = x11_window(window)) {
    if (const char* text = XResourceManagerString(w->display)) resources = text;
  }
  return desktop_scale_from(gdk_scale, resources);
}

// SDL_ShowWindow on X11 blocks until the window manager maps the window, which a window manager
// may put off indefinitely (a window opened on a virtual desktop the player is not looking at);
// so the window is prepared and mapped here, and the program goes on serving its events. When SDL
// reports the window shown (its MapNotify), window_shown() gives it the focus.
void map_window(SDL_Window* window, SDL_Point place, SDL_Window* owner) {
  const auto w = x11_window(window);
  if (!w) {  // Wayland: showing a window does not wait on anything
    show_in_work_area(window, place);
    return;
  }
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  fix_frame(*w, width, height);
  if (const auto o = x11_window(owner)) follow_owner(*w, *o);
  const SDL_Point at = fit_in_area(place, width, height, g_last_frame, work_area(window));
  XMoveWindow(w->display, w->window, at.x, at.y);
  XMapRaised(w->display, w->window);
  XFlush(w->display);
}

void window_mapped(SDL_Window* window, SDL_Point place) {
  const auto w = x11_window(window);
  if (!w) return;
  // Now the frame is known: if the guess was wrong and the window leaves the work area, move it
  // (with static gravity the client area goes where it is asked).
  const FrameExtents frame = frame_of(*w);
  if (frame == g_last_frame) return;
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  const SDL_Rect area = work_area(window);
  const SDL_Point guessed = fit_in_area(place, width, height, g_last_frame, area);
  const SDL_Point at = fit_in_area(place, width, height, frame, area);
  g_last_frame = frame;
  if (at.x != guessed.x || at.y != guessed.y) {
    XMoveWindow(w->display, w->window, at.x, at.y);
    XFlush(w->display);
  }
}

SDL_Surface* window_picture(SDL_Window* window) {
  return surface_picture(window);
}

void update_window(SDL_Window* window, const SDL_Rect* rects, int count) {
  update_surface(window, rects, count);
}

// SDL 2.26 makes a colormap for every X window it creates and never frees it: each screen and
// message shown left a colormap in the X server and its record in Xlib behind, a few hundred
// bytes of the program's heap for every round through a drill. Freed here once the window is
// gone. Should an SDL free it itself, the second free fails with BadColor, which is ignored.
void destroy_window(SDL_Window* window) {
  forget_surface_picture(window);
  const auto w = x11_window(window);
  if (!w) {
    SDL_DestroyWindow(window);
    return;
  }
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
}

void report_failure(std::string_view what) {
  std::fprintf(stderr, "keystorm: %s\n", std::string(what).c_str());
}

int end_program(int status) {
  return status;
}

}  // namespace keystorm
