/*
 * Places and shows top-level windows in two ways. In the first, show_window_at works out the
 * designed top-left (centring it as SDL would) and hands it to the platform's map_window. When SDL
 * later reports the window mapped, window_shown passes the same place to window_mapped, then
 * updates, raises and focuses the window. In the second, show_in_work_area does everything at
 * once: it fits the place into the work area, moves the window, shows it and focuses it.
 */
#include "host/sdl/ShowWindow.h"

#include <algorithm>

#include "host/sdl/Desktop.h"

namespace keystorm {
namespace {

// One axis of fit_in_area: the client's start, its length, the frame before and after it, and
// the area's start and length.
int fit_axis(int start, int length, int before, int after, int area_start, int area_length) {
  // Example: start 100, length 500, after 10, area 0 to 400 gives overflow 210 and start -110;
  // then before 5 puts it back at 5, so the top-left edge wins over the far edge.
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
  // SDL returns a negative index on failure; display 0 is used then.
  SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &bounds);
  if (x == SDL_WINDOWPOS_CENTERED) x = bounds.x + (bounds.w - width) / 2;
  if (y == SDL_WINDOWPOS_CENTERED) y = bounds.y + (bounds.h - height) / 2;
  return {x, y};
}

void display_and_focus(SDL_Window* window) {
  update_window(window);
  SDL_RaiseWindow(window);
  SDL_SetWindowInputFocus(window);
}

}  // namespace

SDL_Point fit_in_area(SDL_Point place, int width, int height, const FrameExtents& frame,
                      const SDL_Rect& area) {
  return {fit_axis(place.x, width, frame.left, frame.right, area.x, area.w),
          fit_axis(place.y, height, frame.top, frame.bottom, area.y, area.h)};
}

SDL_Rect work_area(SDL_Window* window) {
  SDL_Rect area{0, 0, 0, 0};
  const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
  // Usable bounds that fail or come back empty fall back to the whole display.
  if (SDL_GetDisplayUsableBounds(display, &area) != 0 || area.w <= 0 || area.h <= 0)
    SDL_GetDisplayBounds(display, &area);
  return area;
}

void show_window_at(SDL_Window* window, int x, int y, SDL_Window* owner) {
  map_window(window, designed_place(window, x, y), owner);
}

void window_shown(SDL_Window* window, int x, int y) {
  window_mapped(window, designed_place(window, x, y));
  display_and_focus(window);
}

void show_in_work_area(SDL_Window* window, SDL_Point place) {
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  // No frame extents: only the client area is kept inside the work area.
  const SDL_Point at = fit_in_area(place, width, height, {}, work_area(window));
  SDL_SetWindowPosition(window, at.x, at.y);
  SDL_ShowWindow(window);
  display_and_focus(window);
}

}  // namespace keystorm
