// Showing a top-level window where it belongs, for the screens and the message box alike.
//
// Nothing here waits on the window manager. SDL_ShowWindow on X11 blocks until the window
// manager maps the window, which a window manager may put off indefinitely (a window opened on
// a virtual desktop the player is not looking at); so on X11 the window is prepared and mapped
// here, and the program goes on serving its events. When SDL reports the window shown (its
// MapNotify), window_shown() gives it the focus.
//
// Before the map every window gets a fixed frame: move and close only (no minimise, maximise or
// resize), a border, a title and a window menu, and a size that cannot change. Its size hints
// ask for static gravity, so a window manager puts the client area, not the frame, at the
// place asked for. A window that would leave the desktop's work area at its place is moved
// just enough to fit (fit_in_area).
#pragma once

#include <SDL.h>

#include "host/sdl/Desktop.h"

namespace keystorm {

// The widths of a window manager's frame around a client area, in pixels.
struct FrameExtents {
  int left = 0, right = 0, top = 0, bottom = 0;
  friend bool operator==(const FrameExtents&, const FrameExtents&) = default;
};

// Where a client area of this size, at its designed top-left `place`, goes so that it and its
// frame lie inside `area`: the designed place whenever they fit; otherwise moved just enough,
// and where the window is larger than the area, its top-left edge (with the caption bar) kept
// inside.
SDL_Point fit_in_area(SDL_Point place, int width, int height, const FrameExtents& frame,
                      const SDL_Rect& area);

// Shows a hidden window whose surface already holds its first frame, with its client area's
// top-left at (x, y) on the desktop (SDL_WINDOWPOS_CENTERED: centred), or moved to fit the work
// area. A window with an owner (the message box) is the owner's transient and opens on the
// owner's virtual desktop. Returns at once.
void show_window_at(SDL_Window* window, int x, int y, SDL_Window* owner = nullptr);

// SDL has reported the window shown (mapped): put its picture on the display, raise it and
// give it the keyboard focus; and now that its frame is known, move it again if it leaves the
// work area. x, y as given to show_window_at.
void window_shown(SDL_Window* window, int x, int y);

}  // namespace keystorm
