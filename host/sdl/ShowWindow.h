// Showing a top-level window where it belongs, for the screens and the message box alike: the
// placement every platform shares. How a window is framed and mapped is the platform's
// (map_window and window_mapped, Desktop.h); nothing here or there waits on the window manager.
//
// A window goes with its client area at its designed place (or centred on its display); one that
// would leave the desktop's work area there is moved just enough to fit (fit_in_area).
#pragma once

#include <SDL.h>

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

// The work area of the display the window is on (the whole display where none is known).
SDL_Rect work_area(SDL_Window* window);

// Shows a hidden window whose picture already holds its first frame, with its client area's
// top-left at (x, y) on the desktop (SDL_WINDOWPOS_CENTERED: centred), or moved to fit the work
// area. A window with an owner (the message box) is the owner's transient and opens on the
// owner's virtual desktop. Returns at once.
void show_window_at(SDL_Window* window, int x, int y, SDL_Window* owner = nullptr);

// SDL has reported the window shown (mapped): once the platform has done its part
// (window_mapped), put its picture on the display, raise it and give it the keyboard focus.
// x, y as given to show_window_at.
void window_shown(SDL_Window* window, int x, int y);

// SDL's own way of showing a window, for a platform where it does not wait: at `place`, moved
// into the work area, shown, raised and focused.
void show_in_work_area(SDL_Window* window, SDL_Point place);

}  // namespace keystorm
