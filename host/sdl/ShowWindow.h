// Showing a top-level window where it belongs, for the screens and the message box alike.
#pragma once

#include <SDL.h>

#include "host/sdl/Desktop.h"

namespace keystorm {

// Shows a hidden window whose surface already holds its first frame, with its client area's
// top-left at (x, y) on the desktop (SDL_WINDOWPOS_CENTERED allowed), in the program's fixed
// frame, and gives it the focus.
// A window manager puts the frame, not the client area, where a window asked to go; once the
// window is shown and SDL has read the frame's size from the answer (the pump), asking again
// puts the client area there.
inline void show_window_at(SDL_Window* window, int x, int y) {
  fix_window_frame(window);
  SDL_ShowWindow(window);
  SDL_PumpEvents();
  SDL_SetWindowPosition(window, x, y);
  SDL_UpdateWindowSurface(window);
  SDL_RaiseWindow(window);
  SDL_SetWindowInputFocus(window);
}

}  // namespace keystorm
