#include "host/sdl/Text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "host/sdl/FontBook.h"
#include "host/sdl/LineBreak.h"

namespace keystorm {
namespace {

// A text laid out in one face: its lines and where each one's baseline lies.
struct Layout {
  TTF_Font* face = nullptr;
  std::vector<TextLine> lines;
  int px = 0;
  double baseline_em = 0;

  int baseline(std::size_t i) const {
    return static_cast<int>(std::lround(px * (baseline_em + double(i) * kLinePitchEm)));
  }
  int top(std::size_t i) const { return baseline(i) - TTF_FontAscent(face); }
};

int text_width(TTF_Font* face, std::string_view text, std::string& scratch) {
  scratch.assign(text);
  int w = 0;
  if (scratch.empty() || TTF_SizeUTF8(face, scratch.c_str(), &w, nullptr) != 0) return 0;
  return w;
}

Layout lay_out(FontBook& fonts, const FontSpec& font, std::string_view text, int width) {
  Layout layout;
  layout.face = fonts.face_for(font, text);
  if (!layout.face || text.empty()) return layout;
  layout.px = FontBook::pixel_size(font);
  layout.baseline_em = fonts.baseline_em(font, layout.face);
  std::string scratch;
  layout.lines = break_lines(
      text, width, [&](std::string_view piece) { return text_width(layout.face, piece, scratch); });
  return layout;
}

}  // namespace

SdlPtr<SDL_Surface> render_text(FontBook& fonts, const TextStyle& style, std::string_view text,
                                int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  const Layout layout = lay_out(fonts, style.font, text, width);
  if (layout.lines.empty()) return nullptr;

  std::size_t shown = 0;
  int bottom = 0;
  while (shown < layout.lines.size() && layout.top(shown) < height) {
    bottom = layout.top(shown) + TTF_FontHeight(layout.face);
    ++shown;
  }
  bottom = std::min(bottom, height);
  if (shown == 0 || bottom <= 0) return nullptr;

  SdlPtr<SDL_Surface> block(
      SDL_CreateRGBSurfaceWithFormat(0, width, bottom, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!block) return nullptr;
  // Transparent pixels of the text's own colour: blending a line over them keeps the colour and
  // takes the line's coverage as alpha, also where two lines' boxes overlap.
  const Color c = style.color;
  SDL_FillRect(block.get(), nullptr, SDL_MapRGBA(block->format, c.r, c.g, c.b, 0));
  const SDL_Color ink{c.r, c.g, c.b, 255};
  std::string line;
  for (std::size_t i = 0; i < shown; ++i) {
    const TextLine& span = layout.lines[i];
    line.assign(text.substr(span.begin, span.end - span.begin));
    if (line.empty()) continue;
    SdlPtr<SDL_Surface> drawn(TTF_RenderUTF8_Blended(layout.face, line.c_str(), ink));
    if (!drawn) continue;
    int advance = drawn->w;
    TTF_SizeUTF8(layout.face, line.c_str(), &advance, nullptr);
    SDL_Rect at{style.align == Align::Right ? width - advance : 0, layout.top(i), drawn->w,
                drawn->h};
    SDL_SetSurfaceBlendMode(drawn.get(), SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(drawn.get(), nullptr, block.get(), &at);
  }
  return block;
}

TextExtent measure_text(FontBook& fonts, const FontSpec& font, std::string_view text, int width) {
  const Layout layout = lay_out(fonts, font, text, width);
  TextExtent extent;
  std::string scratch;
  for (const TextLine& span : layout.lines) {
    extent.width =
        std::max(extent.width,
                 text_width(layout.face, text.substr(span.begin, span.end - span.begin), scratch));
  }
  if (!layout.lines.empty()) {
    extent.height =
        static_cast<int>(std::lround(layout.px * kLinePitchEm * double(layout.lines.size())));
  }
  return extent;
}

}  // namespace keystorm
