/*
 * Lays out and draws a message box: a wrapped text over a strip holding one OK button, optionally
 * inside its own border and caption. The constructor fixes every size and position at the
 * desktop's scale and renders the texts once into surfaces. attach must succeed before draw,
 * because draw uses its software renderer. draw fills the rectangles through that renderer and
 * blends each text over them. on_button tests a picture point against the button.
 */
#include "host/sdl/MessageBoxPicture.h"

#include <algorithm>

#include "host/sdl/Blend.h"
#include "host/sdl/FontBook.h"
#include "host/sdl/Text.h"

namespace keystorm {
namespace {

constexpr int kMaxTextWidth = 420;
constexpr int kMargin = 24;
constexpr int kMinWidth = 200;
constexpr int kButtonWidth = 88, kButtonHeight = 26;
// The button plus 11 units above and below it: 26 + 22 = 48 at scale 1.
constexpr int kStripHeight = kButtonHeight + 2 * 11;

// The frame of its own: a border and a caption, as a desktop's would be.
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
  // A failed render leaves the rectangle 0 by 0 and the pointer null, and blend_text then skips
  // it.
  if (!surface) return nullptr;
  at.w = surface->w;
  at.h = surface->h;
  return surface;
}

}  // namespace

MessageBoxPicture::MessageBoxPicture(FontBook& fonts, int scale, std::string_view text, Frame frame)
    : m_scale(scale), m_frame(frame) {
  // Sizes at 96 dpi, times the desktop's scale.
  const int s = m_scale;
  const int margin = kMargin * s, button_width = kButtonWidth * s;
  const int button_height = kButtonHeight * s, strip_height = kStripHeight * s;
  const TextExtent extent = measure_text(fonts, kMessageFont, text, kMaxTextWidth * s, s);
  // Text 300 wide at scale 1 gives max(348, 136, 200) = 348; text 100 wide gives the minimum of
  // 200.
  const int width = std::max({extent.width + 2 * margin, button_width + 2 * margin, kMinWidth * s});
  // Text 40 high at scale 1 gives 24 + 40 + 24 + 48 = 136.
  const int height = margin + extent.height + margin + strip_height;
  if (frame == Frame::Own) {
    const int edge = kFrameEdge * s, caption = kCaptionHeight * s;
    m_body = {edge, edge + caption, width, height};
    // At scale 1 the frame adds 2 to the width and 32 to the height: one edge each side, plus the
    // caption band.
    m_size = {width + 2 * edge, height + caption + 2 * edge};
  } else {
    m_body = {0, 0, width, height};
    m_size = {width, height};
  }

  const int px = FontBook::pixel_size(kMessageFont, s);
  const TextStyle ink{kMessageFont, kInk, Align::Left, s};
  m_text_at = {margin, margin, 0, 0};
  // Empty text measures 0 wide, so the width passed is kept at least 1.
  m_text = sized(render_text(fonts, ink, text, std::max(extent.width, 1), extent.height + px),
                 m_text_at);
  // Centred in the strip. With width 200 and scale 1, x = 56 and y = height - 48 + 11.
  m_button = {(width - button_width) / 2,
              height - strip_height + (strip_height - button_height) / 2, button_width,
              button_height};
  const TextExtent ok = measure_text(fonts, kMessageFont, "OK", button_width, s);
  m_ok_at = {m_button.x + (button_width - ok.width) / 2,
             m_button.y + (button_height - ok.height) / 2, 0, 0};
  m_ok = sized(render_text(fonts, ink, "OK", ok.width, ok.height + px), m_ok_at);
  if (frame == Frame::Own) {
    const TextExtent title = measure_text(fonts, kMessageFont, kCaption, width, s);
    // Indented half a margin from the body's left and centred vertically in the caption band below
    // the top edge.
    m_caption_at = {m_body.x + margin / 2, kFrameEdge * s + (kCaptionHeight * s - title.height) / 2,
                    0, 0};
    m_caption =
        sized(render_text(fonts, ink, kCaption, title.width, title.height + px), m_caption_at);
  }
}

// Members go in reverse order: the texts, then the renderer.
MessageBoxPicture::~MessageBoxPicture() = default;

bool MessageBoxPicture::attach(SDL_Surface* target, std::string& error) {
  m_surface = target;
  m_renderer.reset(target ? SDL_CreateSoftwareRenderer(target) : nullptr);
  if (!m_renderer) error = SDL_GetError();
  return m_renderer != nullptr;
}

// What the renderer has queued goes first, then the text over it, inside `clip`; `at` is relative
// to `origin`.
void MessageBoxPicture::blend_text(SDL_Surface* text, const SDL_Rect& at, SDL_Point origin,
                                   const SDL_Rect& clip) {
  if (!text) return;
  // Queued fills must reach the surface first, or they could land on top of the text.
  SDL_RenderFlush(m_renderer.get());
  blend_surface(text, m_surface, origin.x + at.x, origin.y + at.y, clip);
}

void MessageBoxPicture::draw() {
  SDL_Renderer* r = m_renderer.get();
  // The button's border is one unit wide, so it is m_scale pixels.
  const int strip = kStripHeight * m_scale, edge = m_scale;
  if (m_frame == Frame::Own) {
    const SDL_Rect whole{0, 0, m_size.x, m_size.y};
    fill(r, whole, kFrame);
    // Only the caption band turns paper; the frame colour left around it forms the border.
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
  // The whole button is filled with the edge colour, and the face inset by one edge leaves that
  // colour as its border.
  fill(r, m_button, m_pressed ? kPressedEdge : kButtonEdge);
  const SDL_Rect face{m_button.x + edge, m_button.y + edge, m_button.w - 2 * edge,
                      m_button.h - 2 * edge};
  fill(r, face, m_pressed ? kPressedFace : kButtonFace);
  blend_text(m_ok.get(), m_ok_at, origin, m_body);
  // The viewport is reset so that the next draw's frame fills cover the whole picture.
  SDL_RenderSetViewport(r, nullptr);
  SDL_RenderFlush(r);
}

bool MessageBoxPicture::on_button(SDL_Point point) const {
  // The point is in picture coordinates, while m_button is relative to the body.
  const SDL_Point p{point.x - m_body.x, point.y - m_body.y};
  return SDL_PointInRect(&p, &m_button) == SDL_TRUE;
}

}  // namespace keystorm
