// Linux: input methods opted out of through the environment SDL and Xlib read; SDL already asks
// the window manager for a fixed size; failures go to standard error.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/sdl/Desktop.h"

namespace keystorm {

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

void fix_window_frame(SDL_Window*) {}

void update_window(SDL_Window* window, const SDL_Rect* rects, int count) {
  update_window_surface(window, rects, count);
}

void report_failure(std::string_view what) {
  std::fprintf(stderr, "keystorm: %s\n", std::string(what).c_str());
}

}  // namespace keystorm
