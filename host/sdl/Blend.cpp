/*
 * Blends a source surface onto a target inside a clip rectangle, doing blend_pixel's arithmetic
 * itself when both are in ARGB8888 order and leaving any other format to SDL's blitter.
 */
#include "host/sdl/Blend.h"

namespace keystorm {
namespace {

bool argb_order(const SDL_PixelFormat* f) {
  return f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000 && f->Gmask == 0x0000FF00 &&
         f->Bmask == 0x000000FF;
}

}  // namespace

void blend_surface(SDL_Surface* src, SDL_Surface* dst, int x, int y, const SDL_Rect& clip) {
  const SDL_Rect placed{x, y, src->w, src->h};
  const SDL_Rect whole{0, 0, dst->w, dst->h};
  SDL_Rect visible, inside;
  // Nothing is drawn unless the placed source, the clip and the target all overlap; inside is the
  // part of the target to touch.
  if (!SDL_IntersectRect(&placed, &clip, &visible) || !SDL_IntersectRect(&visible, &whole, &inside))
    return;
  if (src->format->format != SDL_PIXELFORMAT_ARGB8888 || !argb_order(dst->format)) {
    SDL_Rect kept;
    // The target's own clip rectangle is saved here and put back after the blit.
    SDL_GetClipRect(dst, &kept);
    SDL_SetClipRect(dst, &inside);
    SDL_Rect at = placed;
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(src, nullptr, dst, &at);
    SDL_SetClipRect(dst, &kept);
    return;
  }
  if (SDL_LockSurface(src) != 0) return;
  // A failed lock on dst unlocks src before giving up, so neither stays locked.
  if (SDL_LockSurface(dst) != 0) {
    SDL_UnlockSurface(src);
    return;
  }
  for (int row = inside.y; row < inside.y + inside.h; ++row) {
    const auto* from = static_cast<const Uint32*>(
        static_cast<const void*>(static_cast<const Uint8*>(src->pixels) + (row - y) * src->pitch));
    auto* to = static_cast<Uint32*>(
        static_cast<void*>(static_cast<Uint8*>(dst->pixels) + row * dst->pitch));
    for (int col = inside.x; col < inside.x + inside.w; ++col)
      to[col] = blend_pixel(from[col - x], to[col]);
  }
  SDL_UnlockSurface(dst);
  SDL_UnlockSurface(src);
}

}  // namespace keystorm
