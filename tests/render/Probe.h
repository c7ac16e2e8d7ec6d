// Pixel probes for surfaces painted offscreen.
#pragma once

#include <SDL.h>

#include <functional>

#include "host/Types.h"
#include "host/sdl/Offscreen.h"

namespace keystorm::testing {

// Where a test looks: x0 <= x < x1, y0 <= y < y1, in pixels.
struct Area {
  int x0, y0, x1, y1;
};

// The smallest area holding every pixel of `area` that passes the test; empty (x0 == x1) if none.
inline Area bounds_where(const SDL_Surface* s, Area area, const std::function<bool(Color)>& test) {
  Area found{area.x1, area.y1, area.x0, area.y0};
  for (int y = area.y0; y < area.y1; ++y) {
    for (int x = area.x0; x < area.x1; ++x) {
      if (!test(pixel_at(s, x, y))) continue;
      found.x0 = std::min(found.x0, x);
      found.y0 = std::min(found.y0, y);
      found.x1 = std::max(found.x1, x + 1);
      found.y1 = std::max(found.y1, y + 1);
    }
  }
  if (found.x0 >= found.x1) return {0, 0, 0, 0};
  return found;
}

inline int count_where(const SDL_Surface* s, Area area, const std::function<bool(Color)>& test) {
  int n = 0;
  for (int y = area.y0; y < area.y1; ++y) {
    for (int x = area.x0; x < area.x1; ++x) n += test(pixel_at(s, x, y)) ? 1 : 0;
  }
  return n;
}

inline std::function<bool(Color)> is(Color c) {
  return [c](Color p) { return p == c; };
}
inline std::function<bool(Color)> is_not(Color c) {
  return [c](Color p) { return p != c; };
}

inline Area whole(const SDL_Surface* s) {
  return {0, 0, s->w, s->h};
}

}  // namespace keystorm::testing
