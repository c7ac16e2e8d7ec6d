// The built-in pictures decoded into SDL surfaces, with no image library beyond giflib: GIFs
// through giflib, BMPs through SDL's own reader, the ICO's one image read here.
//
// A GIF becomes an 8-bit surface with its colour table as palette and its transparent index as
// colour key, so that a texture made from it is transparent exactly there. An ICO's image (24 or
// 32 bits, uncompressed) becomes ARGB: with 24 bits, opaque where its mask is clear and fully
// transparent (0x00000000) where it is set; with 32 bits, its own alpha.
#pragma once

#include <span>

#include "host/sdl/SdlPtr.h"

namespace keystorm {

// The picture stored in bytes (GIF, BMP or ICO); nullptr when it is none of them or is damaged.
SdlPtr<SDL_Surface> decode_picture(std::span<const unsigned char> bytes);

}  // namespace keystorm
