// Owning pointers for SDL objects.
#pragma once

#include <SDL.h>

#include <memory>

#include "host/sdl/Desktop.h"

namespace keystorm {

// Overloads picked by pointer type let one deleter serve every SdlPtr kind. Windows are released
// through destroy_window rather than directly.
struct SdlDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Window* w) const { destroy_window(w); }
};

template <typename T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

}  // namespace keystorm
