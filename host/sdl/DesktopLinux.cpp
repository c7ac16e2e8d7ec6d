// Linux: SDL already asks the window manager for a fixed size; failures go to standard error.
#include <cstdio>
#include <string>

#include "host/sdl/Desktop.h"

namespace keystorm {

void fix_window_frame(SDL_Window*) {}

void report_failure(std::string_view what) {
  std::fprintf(stderr, "keystorm: %s\n", std::string(what).c_str());
}

}  // namespace keystorm
