#include "host/sdl/MessageBox.h"

#include <algorithm>

#include "host/sdl/Blend.h"
#include "host/sdl/Desktop.h"
#include "host/sdl/FontBook.h"
#include "host/sdl/ShowWindow.h"
#include "host/sdl/Text.h"

namespace keystorm {
namespace {

constexpr int kMaxTextWidth = 420;
constexpr int kMargin = 24;
constexpr int kMinWidth = 200;
constexpr int kButtonWidth = 88, kButtonHeight = 26;
constexpr int kStripHeight = kButtonHeight + 2 * 11;

// Drawn over the one window: a frame of its own, as a desktop's would be.
constexpr int kFrameEdge = 1;
constexpr int kCaptionHeight = 30;
constexpr const char* kCaption = "KEYSTORM";
constexpr Color kFrame = rgb(0x707070);

constexpr Color kPaper = rgb(0xFFFFFF);
constexpr Color kStrip = rgb(0xF0F0F0);
constexpr Color kInk = rgb(0x000000);
constexpr Color kButtonFace = rgb(0xE1E1E1);
constexpr Color kButtonEdge = rgb(0x0078D7);
constexpr Color kPressedFace = rgb(0xCCE4F7);
constexpr Color kPressedEdge = rgb(0x005499);

void fill(SDL_Renderer* r, const SDL_Rect& rect, Color c) {
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
  SDL_RenderFillRect(r, &rect);
}

// A rendered text, its size noted in `at`.
SdlPtr<SDL_Surface> sized(SdlPtr<SDL_Surface> surface, SDL_Rect& at) {
  if (!surface) return nullptr;
  at.w = surface->w;
  at.h = surface->h;
  return surface;
}

bool dismissing_key(SDL_Keycode key) {
  return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE || key == SDLK_ESCAPE;
}

}  // namespace

// Members go in reverse order: the texts, the renderer, then the window.
MessageBox::~MessageBox() = default;

bool MessageBox::open(std::string_view text, SDL_Window* owner, SDL_Surface* icon,
                      std::string& error) {
  // Sizes at 96 dpi, times the desktop's scale.
  const int s = m_scale;
  const int margin = kMargin * s, button_width = kButtonWidth * s;
  const int button_height = kButtonHeight * s, strip_height = kStripHeight * s;
  const TextExtent extent = measure_text(m_fonts, kMessageFont, text, kMaxTextWidth * s, s);
  const int width = std::max({extent.width + 2 * margin, button_width + 2 * margin, kMinWidth * s});
  const int height = margin + extent.height + margin + strip_height;

  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (owner) {
    int ox = 0, oy = 0, ow = 0, oh = 0;
    SDL_GetWindowPosition(owner, &ox, &oy);
    SDL_GetWindowSize(owner, &ow, &oh);
    x = ox + (ow - width) / 2;
    y = oy + (oh - height) / 2;
  }
  SDL_Surface* surface = nullptr;
  if (kOneWindow) {
    if (!owner) {
      error = "there is no screen to show it over";
      return false;
    }
    // The body inside a frame of its own: a border and the caption.
    const int edge = kFrameEdge * s, caption = kCaptionHeight * s;
    m_body = {edge, edge + caption, width, height};
    int ow = 0, oh = 0;
    SDL_GetWindowSize(owner, &ow, &oh);
    const int outer_width = width + 2 * edge, outer_height = height + caption + 2 * edge;
    m_over = {std::max(0, (ow - outer_width) / 2), std::max(0, (oh - outer_height) / 2)};
    m_picture.reset(
        SDL_CreateRGBSurfaceWithFormat(0, outer_width, outer_height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (m_picture) SDL_SetSurfaceBlendMode(m_picture.get(), SDL_BLENDMODE_NONE);
    m_owner = owner;
    m_id = SDL_GetWindowID(owner);
    surface = m_picture.get();
  } else {
    m_body = {0, 0, width, height};
    m_window.reset(SDL_CreateWindow("KEYSTORM", x, y, width, height, SDL_WINDOW_HIDDEN));
    surface = m_window ? SDL_GetWindowSurface(m_window.get()) : nullptr;
    if (m_window) m_id = SDL_GetWindowID(m_window.get());
  }
  m_surface = surface;
  if (surface) m_renderer.reset(SDL_CreateSoftwareRenderer(surface));
  if (!m_renderer) {
    error = SDL_GetError();
    return false;
  }
  if (m_window && icon) SDL_SetWindowIcon(m_window.get(), icon);

  const int px = FontBook::pixel_size(kMessageFont, s);
  const TextStyle ink{kMessageFont, kInk, Align::Left, s};
  m_text_at = {margin, margin, 0, 0};
  m_text = sized(render_text(m_fonts, ink, text, std::max(extent.width, 1), extent.height + px),
                 m_text_at);
  m_button = {(width - button_width) / 2,
              height - strip_height + (strip_height - button_height) / 2, button_width,
              button_height};
  const TextExtent ok = measure_text(m_fonts, kMessageFont, "OK", button_width, s);
  m_ok_at = {m_button.x + (button_width - ok.width) / 2,
             m_button.y + (button_height - ok.height) / 2, 0, 0};
  m_ok = sized(render_text(m_fonts, ink, "OK", ok.width, ok.height + px), m_ok_at);
  if (kOneWindow) {
    const TextExtent title = measure_text(m_fonts, kMessageFont, kCaption, width, s);
    m_caption_at = {m_body.x + margin / 2, kFrameEdge * s + (kCaptionHeight * s - title.height) / 2,
                    0, 0};
    m_caption =
        sized(render_text(m_fonts, ink, kCaption, title.width, title.height + px), m_caption_at);
  }

  draw();
  m_place = {x, y};
  if (m_window) {
    show_window_at(m_window.get(), x, y, owner);
  } else {
    present();
  }
  return true;
}

// What the renderer has queued goes first, then the text over it, inside `clip`; `at` is relative
// to `origin`.
void MessageBox::blend_text(SDL_Surface* text, const SDL_Rect& at, SDL_Point origin,
                            const SDL_Rect& clip) {
  if (!text) return;
  SDL_RenderFlush(m_renderer.get());
  blend_surface(text, m_surface, origin.x + at.x, origin.y + at.y, clip);
}

void MessageBox::draw() {
  SDL_Renderer* r = m_renderer.get();
  const int strip = kStripHeight * m_scale, edge = m_scale;
  if (m_picture) {
    const SDL_Rect whole{0, 0, m_picture->w, m_picture->h};
    fill(r, whole, kFrame);
    fill(r, {m_body.x, kFrameEdge * m_scale, m_body.w, m_body.y - kFrameEdge * m_scale}, kPaper);
    blend_text(m_caption.get(), m_caption_at, {0, 0}, whole);
  }
  // The body is drawn at its own origin, wherever it lies in the picture.
  SDL_RenderSetViewport(r, &m_body);
  const int w = m_body.w, h = m_body.h;
  fill(r, {0, 0, w, h - strip}, kPaper);
  fill(r, {0, h - strip, w, strip}, kStrip);
  const SDL_Point origin{m_body.x, m_body.y};
  blend_text(m_text.get(), m_text_at, origin, m_body);
  fill(r, m_button, m_pressed ? kPressedEdge : kButtonEdge);
  const SDL_Rect face{m_button.x + edge, m_button.y + edge, m_button.w - 2 * edge,
                      m_button.h - 2 * edge};
  fill(r, face, m_pressed ? kPressedFace : kButtonFace);
  blend_text(m_ok.get(), m_ok_at, origin, m_body);
  SDL_RenderSetViewport(r, nullptr);
  SDL_RenderFlush(r);
}

void MessageBox::present() {
  if (m_window) {
    update_window(m_window.get());
    return;
  }
  SDL_Surface* target = SDL_GetWindowSurface(m_owner);
  if (!target || !m_picture) return;
  SDL_Rect at{m_over.x, m_over.y, m_picture->w, m_picture->h};
  SDL_BlitSurface(m_picture.get(), nullptr, target, &at);
  update_window(m_owner);
}

bool MessageBox::on_button(int x, int y) const {
  const SDL_Point p{x - m_over.x - m_body.x, y - m_over.y - m_body.y};
  return SDL_PointInRect(&p, &m_button) == SDL_TRUE;
}

bool MessageBox::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      return dismissing_key(event.key.keysym.sym);
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.windowID == m_id && event.button.button == SDL_BUTTON_LEFT &&
          on_button(event.button.x, event.button.y)) {
        m_pressed = true;
        draw();
        present();
      }
      return false;
    case SDL_MOUSEBUTTONUP:
      if (event.button.windowID == m_id && event.button.button == SDL_BUTTON_LEFT && m_pressed) {
        if (on_button(event.button.x, event.button.y)) return true;
        m_pressed = false;
        draw();
        present();
      }
      return false;
    case SDL_WINDOWEVENT:
      // Over the one window, that window's events are its screen's (closing it ends the program).
      if (!m_window || event.window.windowID != m_id) return false;
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) return true;
      if (event.window.event == SDL_WINDOWEVENT_SHOWN)
        window_shown(m_window.get(), m_place.x, m_place.y);
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) update_window(m_window.get());
      return false;
    default:
      return false;
  }
}

}  // namespace keystorm
