// The web: the page (app/web/index.html) draws the window's frame around the canvas, with the
// caption SDL gives the document's title and a close button; a failure is one line on the page.
//
// The page's close button reaches the program through a function of its own, which puts the
// window's close on SDL's queue as SDL's own handlers put the page's events.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "host/sdl/Desktop.h"
#include "host/sdl/DesktopScale.h"

namespace keystorm {
namespace {

Uint32 g_window = 0;  // the one window

// The canvas's size on the page, in CSS pixels; its pixels are the window's.
EM_JS(void, size_canvas_on_page, (int width, int height), {
  const canvas = Module["canvas"];
  canvas.style.width = width + "px";
  canvas.style.height = height + "px";
});

}  // namespace

// The browser keeps input methods from the canvas; a letter one holds back ("Process") still
// counts by its key's place (Keys.h).
void opt_out_of_input_methods() {}

void fix_window_frame(SDL_Window* window) {
  g_window = SDL_GetWindowID(window);
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  const int scale = desktop_scale(window);
  size_canvas_on_page(width / scale, height / scale);
}

void report_failure(std::string_view what) {
  // The page shows what the program writes to standard error.
  std::fprintf(stderr, "keystorm: %s\n", std::string(what).c_str());
}

}  // namespace keystorm

extern "C" {

// The page's close button: the open screen's window closes, as a desktop's close button does.
EMSCRIPTEN_KEEPALIVE void keystorm_close_window() {
  if (keystorm::g_window == 0) return;
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  event.window.windowID = keystorm::g_window;
  SDL_PushEvent(&event);
}
}
