#include "host/sdl/Text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "host/Numbers.h"
#include "host/sdl/Blend.h"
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

Layout lay_out(FontBook& fonts, const FontSpec& font, std::string_view text, int width, int scale) {
  Layout layout;
  layout.face = fonts.face_for(font, text, scale);
  if (!layout.face || text.empty()) return layout;
  layout.px = FontBook::pixel_size(font, scale);
  layout.baseline_em = fonts.baseline_em(font, layout.face, scale);
  std::string scratch;
  layout.lines = break_lines(
      text, width, [&](std::string_view piece) { return text_width(layout.face, piece, scratch); });
  return layout;
}

// The font at another pixel size: points at 96 dpi, as FontBook::pixel_size reads them.
FontSpec at_pixels(FontSpec font, int px) {
  font.points = px * 72.0 / 96.0;
  return font;
}

// A number wider than its box, drawn whole on one line in the largest size of its font that fits
// the width, on the baseline the font's own size gives: a split number reads as another number.
SdlPtr<SDL_Surface> render_fitted_number(FontBook& fonts, const TextStyle& style,
                                         std::string_view text, int width, int height,
                                         const Layout& full, int full_width) {
  std::string scratch;
  const auto width_at = [&](int px) -> std::pair<TTF_Font*, int> {
    TTF_Font* face = fonts.face_for(at_pixels(style.font, px), text);
    return {face, face ? text_width(face, text, scratch) : 0};
  };
  // Widths grow with the size, if not quite in proportion: start from the proportional guess.
  int px = std::clamp(full.px * width / std::max(1, full_width), 1, full.px - 1);
  while (px < full.px - 1 && width_at(px + 1).second <= width) ++px;
  while (px > 1 && width_at(px).second > width) --px;
  const auto [face, advance] = width_at(px);
  if (!face) return nullptr;

  const std::string line(text);
  SdlPtr<SDL_Surface> drawn(TTF_RenderUTF8_Blended(
      face, line.c_str(), {style.color.r, style.color.g, style.color.b, 255}));
  if (!drawn) return nullptr;
  const int top = full.baseline(0) - TTF_FontAscent(face);
  const int bottom = std::min(height, top + drawn->h);
  if (bottom <= 0) return nullptr;
  SdlPtr<SDL_Surface> block(
      SDL_CreateRGBSurfaceWithFormat(0, width, bottom, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!block) return nullptr;
  const Color c = style.color;
  SDL_FillRect(block.get(), nullptr, SDL_MapRGBA(block->format, c.r, c.g, c.b, 0));
  blend_surface(drawn.get(), block.get(), style.align == Align::Right ? width - advance : 0, top,
                {0, 0, width, bottom});
  return block;
}

}  // namespace

SdlPtr<SDL_Surface> render_text(FontBook& fonts, const TextStyle& style, std::string_view text,
                                int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  const Layout layout = lay_out(fonts, style.font, text, width, style.scale);
  if (layout.lines.empty()) return nullptr;
  if (spells_number(text)) {
    std::string scratch;
    const int full_width = text_width(layout.face, text, scratch);
    if (full_width > width && layout.px > 1)
      return render_fitted_number(fonts, style, text, width, height, layout, full_width);
  }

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
  // takes the line's coverage as alpha, also where two lines' boxes overlap. The blend is ours
  // (Blend.h): SDL's rounds differently from one CPU to another.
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
    blend_surface(drawn.get(), block.get(), style.align == Align::Right ? width - advance : 0,
                  layout.top(i), {0, 0, width, bottom});
  }
  return block;
}

TextExtent measure_text(FontBook& fonts, const FontSpec& font, std::string_view text, int width,
                        int scale) {
  const Layout layout = lay_out(fonts, font, text, width, scale);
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
