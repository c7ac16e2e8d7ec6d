// The web: one window, on the page's one canvas. The page (app/web/index.html) draws the window's
// frame around the canvas, with the caption SDL gives the document's title and a close button;
// a failure is one line on the page, and the program's end reaches the page through exit
// (end_program).
//
// The program draws each picture in the pixel format of every platform (kPictureFormat), into a
// copy beside SDL's window surface, which is red first as the canvas is (WindowSurface.h); the
// drawn rectangles are converted onto that surface and put from there onto the canvas.
//
// The page's close button reaches the program through a function of its own, which puts the
// window's close on SDL's queue as SDL's own handlers put the page's events.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/sdl/Desktop.h"
#include "host/sdl/DesktopScale.h"
#include "host/sdl/ShowWindow.h"
#include "host/sdl/WindowSurface.h"

namespace keystorm {

const bool kOneWindow = true;

namespace {

Uint32 g_window = 0;  // the one window

// The canvas's size on the page, in CSS pixels; its pixels are the window's.
EM_JS(void, size_canvas_on_page, (int width, int height), {
  const canvas = Module["canvas"];
  canvas.style.width = width + "px";
  canvas.style.height = height + "px";
});

// The rectangles of the window's surface onto the canvas, straight from the program's memory: a
// view of the surface's pixels as the canvas's image, put a rectangle at a time. The surface is
// red first, as the canvas is, with a fourth byte SDL leaves at 0, which the canvas takes for
// opacity: update_window makes it opaque first, in those rectangles (here, in compiled code: a
// script's loop over the pixels, run cold, took a fifth of the first picture's start at a quarter
// of the CPU).
EM_JS(void, put_on_canvas,
      (unsigned char* pixels, int width, int height, const int* rects, int count), {
        const canvas = Module["canvas"];
        if (!Module["keystormCanvas"] || Module["keystormCanvas"].canvas != canvas) {
          Module["keystormCanvas"] = canvas.getContext("2d");
        }
        const context = Module["keystormCanvas"];
        const image = new ImageData(
            new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
        for (let i = 0; i < count; ++i) {
          const x = HEAP32[(rects >> 2) + 4 * i], y = HEAP32[(rects >> 2) + 4 * i + 1];
          const w = HEAP32[(rects >> 2) + 4 * i + 2], h = HEAP32[(rects >> 2) + 4 * i + 3];
          context.putImageData(image, 0, 0, x, y, w, h);
        }
      });

}  // namespace

void choose_video_driver() {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "emscripten");
  // Keys count while the canvas has the focus: the page's own controls keep theirs.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
}

// The browser keeps input methods from the canvas; a letter one holds back ("Process") still
// counts by its key's place (Keys.h).
void opt_out_of_input_methods() {}

// The browser's device pixels to each CSS pixel, as it stood when first asked: the canvas keeps
// the scale it was first given.
int desktop_scale(SDL_Window*) {
  static const int scale = scale_for_dpi(96.0 * emscripten_get_device_pixel_ratio());
  return scale;
}

// The page draws the frame; the canvas takes the window's size in CSS pixels.
void map_window(SDL_Window* window, SDL_Point place, SDL_Window*) {
  g_window = SDL_GetWindowID(window);
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  const int scale = desktop_scale(window);
  size_canvas_on_page(width / scale, height / scale);
  show_in_work_area(window, place);
}

void window_mapped(SDL_Window*, SDL_Point) {}

SDL_Surface* window_picture(SDL_Window* window) {
  return surface_picture(window);
}

void update_window(SDL_Window* window, const SDL_Rect* rects, int count) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  // Only a surface in the canvas's order and packed rows can be shown as it is; any other goes
  // SDL's way.
  if (!surface || surface->format->format != SDL_PIXELFORMAT_XBGR8888 ||
      surface->pitch != surface->w * 4) {
    update_surface(window, rects, count);
    return;
  }
  copy_to_surface(window, rects, count);
  const SDL_Rect whole{0, 0, surface->w, surface->h};
  if (!rects || count <= 0) {
    rects = &whole;
    count = 1;
  }
  for (int i = 0; i < count; ++i) {
    const SDL_Rect r = rects[i];
    for (int y = r.y; y < r.y + r.h; ++y) {
      Uint32* row = static_cast<Uint32*>(surface->pixels) + y * surface->w;
      for (int x = r.x; x < r.x + r.w; ++x) row[x] |= 0xFF000000u;  // the fourth byte
    }
  }
  static_assert(sizeof(SDL_Rect) == 4 * sizeof(int));
  put_on_canvas(static_cast<unsigned char*>(surface->pixels), surface->w, surface->h, &rects[0].x,
                count);
}

void destroy_window(SDL_Window* window) {
  forget_surface_picture(window);
  SDL_DestroyWindow(window);
}

void report_failure(std::string_view what) {
  // The page shows what the program writes to standard error.
  std::fprintf(stderr, "keystorm: %s\n", std::string(what).c_str());
}

// The run ends in code resumed from the promise of the page's wait (WaiterWeb.cpp), where the
// exit's ExitStatus would reach the page as an uncaught error. Emscripten's own sleep resumes from
// its timer through the wrapper it gives the page's callbacks, which takes an exit for the
// program's end: the page hears the status (Module.onExit) and nothing is left uncaught.
int end_program(int status) {
  emscripten_sleep(0);
  std::exit(status);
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
