// Text is blended by our own arithmetic so that every build draws its edges alike: it must be, to
// the last bit, what SDL's blitter does on x86, where the Linux and Windows builds' pictures come
// from. Where SDL blends in C instead (no MMX) there is nothing to compare with.
#include "host/sdl/Blend.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "host/sdl/SdlPtr.h"

namespace keystorm::testing {
namespace {

SdlPtr<SDL_Surface> filled(int w, int h, Uint32 format, Uint32 pixel) {
  SdlPtr<SDL_Surface> s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
  if (s) SDL_FillRect(s.get(), nullptr, pixel);
  return s;
}

Uint32 at(const SDL_Surface* s, int x, int y) {
  return static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x];
}

// Every alpha of a source colour over a destination, in the two destinations text meets: the
// transparent block of its own colour (ARGB) and the screen (RGB888, whose top byte counts too:
// SDL writes it and so do we).
TEST(Blend, EveryAlphaAsSdlBlendsOnX86) {
  if (!SDL_HasMMX()) GTEST_SKIP() << "SDL blends in C on this CPU";
  struct Case {
    Uint32 src_rgb, dst;
    Uint32 dst_format;
  };
  const Case cases[] = {
      {0xFFFF00, 0x00FFFF00, SDL_PIXELFORMAT_ARGB8888},  // a line over its own block
      {0x123456, 0x00123456, SDL_PIXELFORMAT_ARGB8888},
      {0xFFFFFF, 0x80000000, SDL_PIXELFORMAT_ARGB8888},  // where two lines overlap
      {0x000000, 0xC0FFFFFF, SDL_PIXELFORMAT_ARGB8888},
      {0xFFFF00, 0x00000080, SDL_PIXELFORMAT_RGB888},  // a block over the screen
      {0x0A64C8, 0xFFF0E0D0, SDL_PIXELFORMAT_RGB888},
      {0xFFFFFF, 0x00FFFFFF, SDL_PIXELFORMAT_RGB888},
  };
  for (const Case& c : cases) {
    char name[64];
    std::snprintf(name, sizeof name, "%06X over %08X", unsigned(c.src_rgb), unsigned(c.dst));
    SCOPED_TRACE(name);
    SdlPtr<SDL_Surface> src = filled(256, 1, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_TRUE(src);
    for (int a = 0; a < 256; ++a)
      static_cast<Uint32*>(src->pixels)[a] = Uint32(a) << 24 | c.src_rgb;
    SdlPtr<SDL_Surface> by_sdl = filled(256, 1, c.dst_format, c.dst);
    SdlPtr<SDL_Surface> by_us = filled(256, 1, c.dst_format, c.dst);
    ASSERT_TRUE(by_sdl && by_us);
    SDL_SetSurfaceBlendMode(src.get(), SDL_BLENDMODE_BLEND);
    ASSERT_EQ(SDL_BlitSurface(src.get(), nullptr, by_sdl.get(), nullptr), 0);
    blend_surface(src.get(), by_us.get(), 0, 0, {0, 0, 256, 1});
    for (int a = 0; a < 256; ++a) ASSERT_EQ(at(by_us.get(), a, 0), at(by_sdl.get(), a, 0)) << a;
  }
}

// Only the part of the source inside both the clip and the destination is touched, wherever the
// source stands: a right-aligned text wider than its box starts left of it.
TEST(Blend, StaysInsideClipAndDestination) {
  const struct {
    int x, y;
    SDL_Rect clip;
  } cases[] = {{-2, -1, {0, 0, 6, 4}}, {3, 2, {0, 0, 6, 4}}, {1, 1, {2, 0, 2, 4}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    SdlPtr<SDL_Surface> src = filled(4, 3, SDL_PIXELFORMAT_ARGB8888, 0xFF0000FF);
    SdlPtr<SDL_Surface> dst = filled(6, 4, SDL_PIXELFORMAT_RGB888, 0x00FFFFFF);
    ASSERT_TRUE(src && dst);
    blend_surface(src.get(), dst.get(), c.x, c.y, c.clip);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 6; ++x) {
        const bool under = x >= c.x && x < c.x + 4 && y >= c.y && y < c.y + 3;
        const bool clipped =
            x >= c.clip.x && x < c.clip.x + c.clip.w && y >= c.clip.y && y < c.clip.y + c.clip.h;
        EXPECT_EQ(at(dst.get(), x, y), under && clipped ? 0xFF0000FFu : 0x00FFFFFFu)
            << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace keystorm::testing
