// The modal message box: our own window with the text and one OK button.
//
// SDL's built-in box draws Japanese with bitmap fonts and, without a window manager, does not
// close on Enter; this one draws the text in a Japanese-capable font (kMessageFont) wrapped
// inside its width, sits over the window that opened it, and is dismissed by a click on OK
// (press and release on the button), by Enter, Space or Escape, or by its close button. The
// caption is "KEYSTORM". The backend runs the box's event wait (SdlBackend::message_ok).
#pragma once

#include <string>
#include <string_view>

#include "host/sdl/SdlPtr.h"

namespace keystorm {

class FontBook;

class MessageBox {
 public:
  // scale: the desktop's (DesktopScale.h); the box and its text are drawn that many times larger.
  explicit MessageBox(FontBook& fonts, int scale = 1) : m_fonts(fonts), m_scale(scale) {}
  ~MessageBox();
  MessageBox(const MessageBox&) = delete;
  MessageBox& operator=(const MessageBox&) = delete;

  // Shows the box centred over owner (or the display when there is none), as the owner's
  // transient on its desktop, without waiting for it to be mapped; it takes the keyboard focus
  // once mapped. False, with SDL's reason, when the window cannot be made.
  bool open(std::string_view text, SDL_Window* owner, SDL_Surface* icon, std::string& error);

  // Takes one event. True once the box is dismissed. A dismissing key counts from any of the
  // program's windows: while the box is open no other window takes keys, and a display with no
  // window manager may leave the focus where the pointer is.
  bool handle(const SDL_Event& event);

 private:
  void draw();
  bool on_button(int x, int y) const;

  FontBook& m_fonts;
  int m_scale = 1;
  SdlPtr<SDL_Window> m_window;
  Uint32 m_id = 0;
  SdlPtr<SDL_Renderer> m_renderer;
  SdlPtr<SDL_Texture> m_text;
  SDL_Rect m_text_at{};
  SDL_Rect m_button{};
  SdlPtr<SDL_Texture> m_ok;
  SDL_Rect m_ok_at{};
  SDL_Point m_place{};  // where it was asked to show
  bool m_pressed = false;
};

}  // namespace keystorm
