#include "host/sdl/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "host/Picture.h"
#include "host/sdl/Blend.h"
#include "host/sdl/Decode.h"
#include "host/sdl/Text.h"

namespace keystorm {
namespace {

// Device pixels: kTwipsPerPixel twips a pixel at 96 dpi, `scale` device pixels to each of those.
int floor_px(double twips, int scale) {
  return static_cast<int>(std::floor(twips * scale / kTwipsPerPixel));
}
int ceil_px(double twips, int scale) {
  return static_cast<int>(std::ceil(twips * scale / kTwipsPerPixel));
}

bool meets(const SDL_Rect& a, const SDL_Rect& b) {
  return SDL_HasIntersection(&a, &b) == SDL_TRUE;
}

// Where a label or image stands, in pixels: its top-left rounded down, its size its own.
SDL_Rect box(double x, double y, int width_twips, int height_twips, int scale) {
  return {floor_px(x, scale), floor_px(y, scale),
          static_cast<int>(std::lround(double(width_twips) * scale / kTwipsPerPixel)),
          static_cast<int>(std::lround(double(height_twips) * scale / kTwipsPerPixel))};
}

// Rectangles that overlap are drawn once, as their union: a label that moves a little damages
// two rectangles that mostly overlap.
void add_merged(std::vector<SDL_Rect>& rects, SDL_Rect r) {
  for (bool merged = true; merged;) {
    merged = false;
    for (auto it = rects.begin(); it != rects.end(); ++it) {
      if (meets(*it, r)) {
        SDL_UnionRect(&*it, &r, &r);
        rects.erase(it);
        merged = true;
        break;
      }
    }
  }
  rects.push_back(r);
}

}  // namespace

SDL_Rect to_pixels(const Rect& twips, int scale) {
  const int x = floor_px(twips.x, scale), y = floor_px(twips.y, scale);
  return {x, y, ceil_px(twips.right(), scale) - x, ceil_px(twips.bottom(), scale) - y};
}

std::unique_ptr<Canvas> Canvas::create(SDL_Surface* target, FontBook& fonts, std::string& error,
                                       int scale) {
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  if (!renderer) {
    error = SDL_GetError();
    return nullptr;
  }
  return std::unique_ptr<Canvas>(new Canvas(target, renderer, fonts, std::max(scale, 1)));
}

Canvas::Canvas(SDL_Surface* target, SDL_Renderer* renderer, FontBook& fonts, int scale)
    : m_target(target), m_renderer(renderer), m_fonts(fonts), m_scale(scale) {}

// Textures belong to the renderer: they go first.
Canvas::~Canvas() {
  m_texts.clear();
  m_pictures.clear();
}

const std::vector<SDL_Rect>& Canvas::paint(Screen& screen) {
  m_drawn.clear();
  const SDL_Rect client{0, 0, m_target->w, m_target->h};
  Damage& damage = screen.damage();
  if (damage.all()) {
    m_drawn.push_back(client);
  } else {
    for (const Rect& r : damage.rects()) {
      SDL_Rect px = to_pixels(r, m_scale), clipped;
      if (SDL_IntersectRect(&px, &client, &clipped)) add_merged(m_drawn, clipped);
    }
  }
  for (const SDL_Rect& clip : m_drawn) paint_rect(screen, clip);
  SDL_RenderFlush(m_renderer.get());
  damage.clear();
  return m_drawn;
}

void Canvas::paint_all(const Screen& screen) {
  paint_rect(screen, {0, 0, m_target->w, m_target->h});
  SDL_RenderFlush(m_renderer.get());
}

void Canvas::paint_rect(const Screen& screen, const SDL_Rect& clip) {
  SDL_Renderer* r = m_renderer.get();
  SDL_RenderSetClipRect(r, &clip);
  const Color bg = screen.window().background;
  SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
  SDL_RenderFillRect(r, &clip);
  const auto& controls = screen.controls();
  for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
    const Control& control = **it;
    switch (control.kind()) {
      case ControlKind::Label:
        draw_label(static_cast<const Label&>(control), clip);
        break;
      case ControlKind::Image:
        draw_image(static_cast<const Image&>(control), clip);
        break;
      case ControlKind::Line:
        draw_line(static_cast<const Line&>(control));
        break;
      case ControlKind::Timer:
        break;
    }
  }
  SDL_RenderSetClipRect(r, nullptr);
}

void Canvas::draw_label(const Label& label, const SDL_Rect& clip) {
  if (!label.visible()) return;
  const SDL_Rect at = box(label.x(), label.y(), label.width(), label.height(), m_scale);
  if (!meets(at, clip)) return;
  Text& text = m_texts[&label];
  if (!text.ready || text.text != label.text()) {
    text.ready = true;
    text.text = label.text();
    text.block.reset();
    const TextStyle style{label.font(), label.color(), label.align(), m_scale};
    SdlPtr<SDL_Surface> drawn = render_text(m_fonts, style, label.text(), at.w, at.h);
    text.block = std::move(drawn);
  }
  if (!text.block) return;
  // Blended by our own arithmetic (Blend.h), straight into the target the renderer draws into:
  // what the renderer has queued goes first.
  SDL_RenderFlush(m_renderer.get());
  blend_surface(text.block.get(), m_target, at.x, at.y, clip);
}

void Canvas::draw_image(const Image& image, const SDL_Rect& clip) {
  const Picture* picture = image.picture();
  if (!picture) return;
  // Stretched whole pixels at a time, without smoothing (picture_texture): the pixel art stays
  // sharp.
  const SDL_Rect at{floor_px(image.x(), m_scale), floor_px(image.y(), m_scale),
                    picture->width_px() * m_scale, picture->height_px() * m_scale};
  if (!meets(at, clip)) return;
  if (SDL_Texture* texture = picture_texture(picture->asset()))
    SDL_RenderCopy(m_renderer.get(), texture, nullptr, &at);
}

SDL_Texture* Canvas::picture_texture(const Asset& asset) {
  if (const auto it = m_pictures.find(&asset); it != m_pictures.end()) return it->second.get();
  SdlPtr<SDL_Texture> texture;
  // A GIF decodes to a palette with a colour key; the texture made from it has alpha instead.
  if (SdlPtr<SDL_Surface> decoded = decode_picture(asset.bytes)) {
    texture.reset(SDL_CreateTextureFromSurface(m_renderer.get(), decoded.get()));
    if (texture) SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeNearest);
  }
  return m_pictures.emplace(&asset, std::move(texture)).first->second.get();
}

void Canvas::draw_line(const Line& line) {
  SDL_Renderer* r = m_renderer.get();
  const Color c = line.color();
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
  // Lines are one pixel wide at 96 dpi: `scale` device pixels.
  const int s = m_scale;
  const int x1 = floor_px(line.x1(), s), y1 = floor_px(line.y1(), s);
  const int x2 = floor_px(line.x2(), s), y2 = floor_px(line.y2(), s);
  if (y1 == y2 && x1 != x2) {
    const int from = x1 < x2 ? x1 : x2 + 1;
    const SDL_Rect run{from, y1, std::abs(x2 - x1), s};
    SDL_RenderFillRect(r, &run);
  } else if (x1 == x2 && y1 != y2) {
    const int from = y1 < y2 ? y1 : y2 + 1;
    const SDL_Rect run{x1, from, s, std::abs(y2 - y1)};
    SDL_RenderFillRect(r, &run);
  } else {
    // Bresenham, end point left out as for the straight ones.
    m_points.clear();
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy, x = x1, y = y1;
    while (x != x2 || y != y2) {
      m_points.push_back({x, y});
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y += sy;
      }
    }
    if (s == 1) {
      SDL_RenderDrawPoints(r, m_points.data(), static_cast<int>(m_points.size()));
    } else {
      std::vector<SDL_Rect> squares;
      for (const SDL_Point& p : m_points) squares.push_back({p.x, p.y, s, s});
      SDL_RenderFillRects(r, squares.data(), static_cast<int>(squares.size()));
    }
  }
}

}  // namespace keystorm
