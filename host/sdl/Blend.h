// Anti-aliased text blended over what lies below it with the same arithmetic on every platform.
//
// SDL's blitter blends 32-bit pixels with MMX on x86 and in plain C elsewhere (WebAssembly among
// them), and the two round differently: MMX adds src*a/256 and dst*(255-a)/256, each rounded
// down, and keeps the source's alpha as a*255/256; the C code moves dst towards src by
// (src-dst)*a/256 and keeps a. A letter's edge blended into a text block and the block blended
// onto the screen ended 1 to 3 levels apart between the two. The x86 arithmetic is the one the
// Linux and Windows builds draw with, so it is the one done here, whatever the CPU.
#pragma once

#include <SDL.h>

namespace keystorm {

// One ARGB pixel over another (ARGB, or XRGB whose top byte is then of no meaning), as SDL's MMX
// blitter does it: a source alpha of 0 leaves dst, 255 replaces it. Neither sum can pass 254, so
// nothing saturates.
constexpr Uint32 blend_pixel(Uint32 src, Uint32 dst) {
  const Uint32 a = src >> 24;
  if (a == 0) return dst;
  if (a == 255) return src;
  Uint32 out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const Uint32 s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
    const Uint32 weight = shift == 24 ? 255 : a;
    out |= (((s * weight) >> 8) + ((d * (255 - a)) >> 8)) << shift;
  }
  return out;
}

// Blends src (ARGB8888) over dst with src's top-left at (x, y), inside clip only. A dst whose
// red, green and blue are not those of ARGB8888 is left to SDL's blitter.
void blend_surface(SDL_Surface* src, SDL_Surface* dst, int x, int y, const SDL_Rect& clip);

}  // namespace keystorm
