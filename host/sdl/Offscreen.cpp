/*
 * Paints a screen into a memory surface with a Canvas, with no display. create starts SDL2_ttf.
 * adopt keeps the canvas while the same screen's serial is unchanged, and otherwise rebuilds it,
 * reusing the surface when its size matches. pixel_at reads back one pixel of the result.
 */
#include "host/sdl/Offscreen.h"

#include <SDL_ttf.h>

namespace keystorm {

std::unique_ptr<Offscreen> Offscreen::create(std::string& error) {
  if (TTF_Init() != 0) {
    error = std::string("SDL2_ttf cannot start: ") + SDL_GetError();
    return nullptr;
  }
  return std::unique_ptr<Offscreen>(new Offscreen());
}

// Built-in fonts only: the same pixels whatever fonts the machine has installed.
Offscreen::Offscreen() : m_fonts(std::make_unique<FontBook>()) {}

// The canvas goes before the surface it draws into. TTF_Quit comes after the fonts are gone.
Offscreen::~Offscreen() {
  m_canvas.reset();
  m_surface.reset();
  m_fonts.reset();
  TTF_Quit();
}

bool Offscreen::adopt(Screen& screen, bool afresh) {
  // The canvas is kept only for the same screen with an unchanged serial; afresh always rebuilds
  // it.
  if (!afresh && m_canvas && m_screen == &screen && m_serial == screen.serial()) return false;
  m_canvas.reset();
  // The size is in twips, divided down to pixels with no desktop scale.
  const int w = screen.window().width / kTwipsPerPixel;
  const int h = screen.window().height / kTwipsPerPixel;
  if (!m_surface || m_surface->w != w || m_surface->h != h)
    m_surface.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888));
  std::string error;
  // The error is dropped; with no canvas, paint and paint_all return nullptr.
  if (m_surface) m_canvas = Canvas::create(m_surface.get(), *m_fonts, error);
  m_screen = &screen;
  m_serial = screen.serial();
  return true;
}

SDL_Surface* Offscreen::paint(Screen& screen) {
  // A new canvas holds no earlier picture, so the whole screen is damaged.
  if (adopt(screen, false)) screen.damage().add_all();
  if (!m_canvas) return nullptr;
  m_canvas->paint(screen);
  return m_surface.get();
}

SDL_Surface* Offscreen::paint_all(Screen& screen) {
  adopt(screen, true);
  if (!m_canvas) return nullptr;
  m_canvas->paint_all(screen);
  return m_surface.get();
}

Color pixel_at(const SDL_Surface* surface, int x, int y) {
  if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return {};
  const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
  // Reads 4 bytes a pixel, which fits the 32-bit surfaces adopt makes.
  const Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
  Color c;
  SDL_GetRGB(value, surface->format, &c.r, &c.g, &c.b);
  return c;
}

}  // namespace keystorm
