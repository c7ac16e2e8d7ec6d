// Screens drawn into memory by the same Canvas that draws the windows, so that tests can probe
// pixels with no display. No video driver takes part: SDL's software renderer draws into a plain
// surface the size of the screen's client area.
//
//   auto offscreen = Offscreen::create(error);
//   SDL_Surface* shot = offscreen->paint_all(h.screen());
//   EXPECT_EQ(pixel_at(shot, 10, 24), rgb(0xC0FFC0));
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/Screen.h"
#include "host/sdl/Canvas.h"
#include "host/sdl/FontBook.h"

namespace keystorm {

class Offscreen {
 public:
  // nullptr and the reason when SDL2_ttf cannot start.
  static std::unique_ptr<Offscreen> create(std::string& error);
  ~Offscreen();
  Offscreen(const Offscreen&) = delete;
  Offscreen& operator=(const Offscreen&) = delete;

  // Brings the screen's picture up to date as a window's present does: its damage is drawn and
  // cleared, with the texts and pictures kept from the last paint of the same screen. The first
  // paint of a screen draws all of it. The surface is overwritten by the next paint.
  SDL_Surface* paint(Screen& screen);
  // Draws the whole screen afresh, with nothing kept from earlier paints, whatever its damage
  // says. A screen driven by the headless harness needs this: the harness's own present has
  // already cleared its damage.
  SDL_Surface* paint_all(Screen& screen);

  FontBook& fonts() { return *m_fonts; }

 private:
  Offscreen();
  bool adopt(Screen& screen, bool afresh);

  std::unique_ptr<FontBook> m_fonts;
  const Screen* m_screen = nullptr;
  std::uint64_t m_serial = 0;
  SdlPtr<SDL_Surface> m_surface;
  std::unique_ptr<Canvas> m_canvas;
};

// The colour of a pixel of a 32-bit surface; black outside it.
Color pixel_at(const SDL_Surface* surface, int x, int y);

}  // namespace keystorm
