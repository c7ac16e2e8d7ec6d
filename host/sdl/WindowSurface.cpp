/*
 * Gives each window a picture in kPictureFormat: the window surface itself when it has that
 * format, otherwise a copy stored as window data under kCopy. surface_picture is called to draw;
 * update_surface converts the copy onto the window surface and presents it; forget_surface_picture
 * frees the copy.
 */
#include "host/sdl/WindowSurface.h"

#include "host/sdl/Desktop.h"

namespace keystorm {
namespace {

// The copy's place among the window's data.
constexpr const char* kCopy = "keystorm.copy";

SDL_Surface* copy_of(SDL_Window* window) {
  return static_cast<SDL_Surface*>(SDL_GetWindowData(window, kCopy));
}

}  // namespace

SDL_Surface* surface_picture(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface || surface->format->format == kPictureFormat) {
    // Drawing goes straight into this surface, so any copy left from an earlier format is freed.
    forget_surface_picture(window);
    return surface;
  }
  SDL_Surface* copy = copy_of(window);
  // A copy of another size, after a resize, is replaced; its pixels are lost.
  if (copy && copy->w == surface->w && copy->h == surface->h) return copy;
  forget_surface_picture(window);
  copy = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, kPictureFormat);
  if (!copy) return nullptr;
  // No blending: the blit to the window surface converts and overwrites pixels instead of mixing
  // the copy's alpha into them.
  SDL_SetSurfaceBlendMode(copy, SDL_BLENDMODE_NONE);
  SDL_SetWindowData(window, kCopy, copy);
  return copy;
}

void copy_to_surface(SDL_Window* window, const SDL_Rect* rects, int count) {
  SDL_Surface* copy = copy_of(window);
  // No copy means the picture is the surface itself and needs no conversion.
  if (!copy) return;
  SDL_Surface* target = SDL_GetWindowSurface(window);
  if (rects && count > 0) {
    for (int i = 0; i < count; ++i) {
      // SDL_BlitSurface clips the destination rectangle in place, so the caller's rectangles are
      // copied first and stay intact for SDL_UpdateWindowSurfaceRects.
      SDL_Rect rect = rects[i];
      SDL_BlitSurface(copy, &rect, target, &rect);
    }
  } else {
    SDL_BlitSurface(copy, nullptr, target, nullptr);
  }
}

void update_surface(SDL_Window* window, const SDL_Rect* rects, int count) {
  copy_to_surface(window, rects, count);
  if (rects && count > 0) {
    SDL_UpdateWindowSurfaceRects(window, rects, count);
  } else {
    SDL_UpdateWindowSurface(window);
  }
}

void forget_surface_picture(SDL_Window* window) {
  if (SDL_Surface* copy = copy_of(window)) {
    SDL_SetWindowData(window, kCopy, nullptr);
    SDL_FreeSurface(copy);
  }
}

}  // namespace keystorm
