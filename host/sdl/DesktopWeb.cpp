// The web: one window, on the page's one canvas. The page (app/web/index.html) draws the window's
// frame around the canvas, with the caption SDL gives the document's title and a close button;
// a failure is one line on the page, and the program's end reaches the page through exit.
//
// The program draws each picture into a surface of its own, in the pixel format of every platform
// (kPictureFormat: blue, green, red in memory), and puts the drawn rectangles straight from there
// onto the canvas, turned into the canvas's order (red first, opaque) on the way. SDL's window
// surface, which SDL would copy onto the canvas whole at every present, is not used.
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

namespace keystorm {

const bool kOneWindow = true;

namespace {

Uint32 g_window = 0;  // the one window

// The picture's place among the window's data.
constexpr const char* kPicture = "keystorm.picture";

SDL_Surface* picture_of(SDL_Window* window) {
  return static_cast<SDL_Surface*>(SDL_GetWindowData(window, kPicture));
}

void forget_picture(SDL_Window* window) {
  if (SDL_Surface* picture = picture_of(window)) {
    SDL_SetWindowData(window, kPicture, nullptr);
    SDL_FreeSurface(picture);
  }
}

// The canvas's size on the page, in CSS pixels; its pixels are the window's.
EM_JS(void, size_canvas_on_page, (int width, int height), {
  const canvas = Module["canvas"];
  canvas.style.width = width + "px";
  canvas.style.height = height + "px";
});

// The rectangles of the picture onto the canvas, read straight from the program's memory: each
// pixel's bytes, blue, green, red, go red first and opaque into an image of the canvas's size,
// which is put on the canvas a rectangle at a time.
EM_JS(void, put_on_canvas,
      (const unsigned char* pixels, int width, int height, const int* rects, int count), {
        const canvas = Module["canvas"];
        if (!Module["keystormCanvas"] || Module["keystormCanvas"].canvas != canvas) {
          Module["keystormCanvas"] = canvas.getContext("2d");
        }
        const context = Module["keystormCanvas"];
        let image = Module["keystormImage"];
        if (!image || image.width != width || image.height != height) {
          image = Module["keystormImage"] = new ImageData(width, height);
        }
        const data = image.data;
        for (let i = 0; i < count; ++i) {
          const x = HEAP32[(rects >> 2) + 4 * i], y = HEAP32[(rects >> 2) + 4 * i + 1];
          const w = HEAP32[(rects >> 2) + 4 * i + 2], h = HEAP32[(rects >> 2) + 4 * i + 3];
          for (let row = y; row < y + h; ++row) {
            let from = pixels + (row * width + x) * 4;
            const start = (row * width + x) * 4, end = start + w * 4;
            for (let to = start; to < end; to += 4, from += 4) {
              data[to] = HEAPU8[from + 2];
              data[to + 1] = HEAPU8[from + 1];
              data[to + 2] = HEAPU8[from];
              data[to + 3] = 255;
            }
          }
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
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  SDL_Surface* picture = picture_of(window);
  if (picture && picture->w == width && picture->h == height) return picture;
  forget_picture(window);
  picture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kPictureFormat);
  if (!picture) return nullptr;
  SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
  SDL_SetWindowData(window, kPicture, picture);
  return picture;
}

void update_window(SDL_Window* window, const SDL_Rect* rects, int count) {
  SDL_Surface* picture = picture_of(window);
  if (!picture) return;
  const SDL_Rect whole{0, 0, picture->w, picture->h};
  if (!rects || count <= 0) {
    rects = &whole;
    count = 1;
  }
  static_assert(sizeof(SDL_Rect) == 4 * sizeof(int));
  // Rows packed: SDL makes a 32-bit surface's pitch its width times four.
  put_on_canvas(static_cast<const unsigned char*>(picture->pixels), picture->w, picture->h,
                &rects[0].x, count);
}

void destroy_window(SDL_Window* window) {
  forget_picture(window);
  SDL_DestroyWindow(window);
}

void report_failure(std::string_view what) {
  // The page shows what the program writes to standard error.
  std::fprintf(stderr, "keystorm: %s\n", std::string(what).c_str());
}

int end_program(int status) {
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
