// The message box's picture: its text wrapped inside its width and one OK button, drawn pressed
// or not, at the desktop's scale. Drawn over a screen (the web) the picture also has a frame of
// its own, a border and the caption "KEYSTORM", as a desktop's would be. Showing it and taking
// its events is MessageBox's.
#pragma once

#include <string>
#include <string_view>

#include "host/sdl/SdlPtr.h"

namespace keystorm {

class FontBook;

class MessageBoxPicture {
 public:
  enum class Frame { None, Own };

  // Lays the box out for this text. scale: the desktop's (DesktopScale.h); the box and its text
  // are drawn that many times larger.
  MessageBoxPicture(FontBook& fonts, int scale, std::string_view text, Frame frame);
  ~MessageBoxPicture();
  MessageBoxPicture(const MessageBoxPicture&) = delete;
  MessageBoxPicture& operator=(const MessageBoxPicture&) = delete;

  // The picture's size, its frame included.
  int width() const { return m_size.x; }
  int height() const { return m_size.y; }

  // Draws from now on into target, at its top-left; target must outlive the picture. False, with
  // SDL's reason, when SDL cannot draw there.
  bool attach(SDL_Surface* target, std::string& error);
  void draw();

  // Whether a point of the picture lies on the OK button.
  bool on_button(SDL_Point point) const;
  bool pressed() const { return m_pressed; }
  void set_pressed(bool pressed) { m_pressed = pressed; }

 private:
  void blend_text(SDL_Surface* text, const SDL_Rect& at, SDL_Point origin, const SDL_Rect& clip);

  int m_scale = 1;
  Frame m_frame = Frame::None;
  SDL_Point m_size{};
  SDL_Rect m_body{};                 // the box's body (text and button strip) within the picture
  SDL_Surface* m_surface = nullptr;  // what m_renderer draws into
  SdlPtr<SDL_Renderer> m_renderer;
  // Texts are blended by Blend.h, not copied by the renderer: the same pixels on every CPU.
  SdlPtr<SDL_Surface> m_text;
  SDL_Rect m_text_at{};
  SDL_Rect m_button{};
  SdlPtr<SDL_Surface> m_ok;
  SDL_Rect m_ok_at{};
  SdlPtr<SDL_Surface> m_caption;  // Frame::Own: the caption drawn in the frame
  SDL_Rect m_caption_at{};
  bool m_pressed = false;
};

}  // namespace keystorm
