// The web: the page frames the canvas itself; failures go to standard error, which the page shows.
#include <cstdio>
#include <string>

#include "host/sdl/Desktop.h"

namespace keystorm {

void fix_window_frame(SDL_Window*) {}

void report_failure(std::string_view what) {
  std::fprintf(stderr, "keystorm: %s\n", std::string(what).c_str());
}

}  // namespace keystorm
