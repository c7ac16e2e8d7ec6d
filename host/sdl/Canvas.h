// Draws a screen into a surface with SDL's software renderer: a window's own surface in the
// game, a surface in memory in tests (Offscreen.h), with the same code.
//
// Only what the screen's damage covers is drawn, clipped to it: the background, then the
// controls that meet it, back to front (the table lists them front first). Twips become pixels
// at 15 a pixel, rounded down, times the desktop's whole-number scale (DesktopScale.h): at 2, a
// screen is drawn at twice its size, its texts rendered at twice their size (not stretched) and
// its pictures stretched pixel for pixel, without smoothing. Labels draw their text with a
// transparent background (Text.h); hidden labels draw nothing. Images draw their picture at its
// own size, transparent where the picture is. Lines are 1 px wide (times the scale) and, as on
// the original platform, leave out their end point.
//
// A label's text is rendered when it is first drawn and again only when the text has changed,
// and blended onto the target by our own arithmetic (Blend.h), not the renderer's; a picture is
// decoded once per canvas, when first drawn.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "host/Screen.h"
#include "host/sdl/SdlPtr.h"

namespace keystorm {

class FontBook;
struct Asset;

class Canvas {
 public:
  // Draws into target, which must outlive the canvas; nullptr and the reason if SDL refuses.
  // scale: device pixels to each pixel of the 96-dpi layout (DesktopScale.h); 1 in tests.
  static std::unique_ptr<Canvas> create(SDL_Surface* target, FontBook& fonts, std::string& error,
                                        int scale = 1);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Draws what the screen's damage covers (everything when it says all) and clears the damage.
  // Returns the rectangles of the target that were drawn, for a window to put on the display.
  const std::vector<SDL_Rect>& paint(Screen& screen);

  // Draws everything, whatever the damage says; the damage is left as it is.
  void paint_all(const Screen& screen);

  SDL_Surface* target() const { return m_target; }

 private:
  Canvas(SDL_Surface* target, SDL_Renderer* renderer, FontBook& fonts, int scale);
  void paint_rect(const Screen& screen, const SDL_Rect& clip);
  void draw_label(const Label& label, const SDL_Rect& clip);
  void draw_image(const Image& image, const SDL_Rect& clip);
  void draw_line(const Line& line);
  SDL_Texture* picture_texture(const Asset& asset);

  struct Text {
    bool ready = false;
    std::string text;
    SdlPtr<SDL_Surface> block;  // nullptr when the text draws nothing
  };

  SDL_Surface* m_target;
  SdlPtr<SDL_Renderer> m_renderer;
  FontBook& m_fonts;
  int m_scale = 1;
  std::unordered_map<const Label*, Text> m_texts;
  std::unordered_map<const Asset*, SdlPtr<SDL_Texture>> m_pictures;  // nullptr: undecodable
  std::vector<SDL_Rect> m_drawn;
  std::vector<SDL_Point> m_points;  // scratch for slanted lines
};

// The pixels that a rectangle in twips touches.
SDL_Rect to_pixels(const Rect& twips, int scale = 1);

}  // namespace keystorm
