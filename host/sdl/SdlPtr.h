// Owning pointers for SDL objects.
#pragma once

#include <SDL.h>

#include <memory>

namespace keystorm {

// SDL_DestroyWindow, and what SDL leaves of the window behind (ShowWindow.cpp).
void destroy_window(SDL_Window* window);

struct SdlDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Window* w) const { destroy_window(w); }
};

template <typename T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

}  // namespace keystorm
