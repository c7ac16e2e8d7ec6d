// The modal message box: our own window with the text and one OK button.
//
// SDL's built-in box draws Japanese with bitmap fonts and, without a window manager, does not
// close on Enter; this one draws the text in a Japanese-capable font (kMessageFont) wrapped
// inside its width, sits over the window that opened it, and is dismissed by a click on OK
// (press and release on the button), by Enter, Space or Escape, or by its close button. The
// caption is "KEYSTORM". The backend runs the box's event wait (SdlBackend::message_ok).
//
// Where the program has one window (kOneWindow, the web) the box is no window: it is drawn, with
// a frame and caption of its own, into the middle of the owner's picture, which stays visible
// around it, and takes the clicks that land on it there. The owner is drawn anew once it closes.
#pragma once

#include <string>
#include <string_view>

#include "host/sdl/Desktop.h"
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
  // once mapped. False, with SDL's reason, when the window cannot be made (with kOneWindow: when
  // there is no owner to draw over).
  bool open(std::string_view text, SDL_Window* owner, SDL_Surface* icon, std::string& error);

  // Takes one event. True once the box is dismissed. A dismissing key counts from any of the
  // program's windows: while the box is open no other window takes keys, and a display with no
  // window manager may leave the focus where the pointer is.
  bool handle(const SDL_Event& event);

 private:
  void draw();
  void blend_text(SDL_Surface* text, const SDL_Rect& at, SDL_Point origin, const SDL_Rect& clip);
  // Puts what draw() made on the display.
  void present();
  // A click's place in the window it landed in, made relative to the box's body.
  bool on_button(int x, int y) const;

  FontBook& m_fonts;
  int m_scale = 1;
  SdlPtr<SDL_Window> m_window;    // the box's own window (desktops)
  SDL_Window* m_owner = nullptr;  // kOneWindow: the window the box is drawn over
  SdlPtr<SDL_Surface> m_picture;  // kOneWindow: the box, frame included, drawn before it goes over
  SDL_Rect m_body{};              // the box's body (text and button strip) within its picture
  SDL_Point m_over{};             // kOneWindow: the picture's top-left in the owner's window
  Uint32 m_id = 0;                // the window whose clicks are the box's
  SDL_Surface* m_surface = nullptr;  // what m_renderer draws into
  SdlPtr<SDL_Renderer> m_renderer;
  // Texts are blended by Blend.h, not copied by the renderer: the same pixels on every CPU.
  SdlPtr<SDL_Surface> m_text;
  SDL_Rect m_text_at{};
  SDL_Rect m_button{};
  SdlPtr<SDL_Surface> m_ok;
  SDL_Rect m_ok_at{};
  SdlPtr<SDL_Surface> m_caption;  // kOneWindow: the caption drawn in the box's own frame
  SDL_Rect m_caption_at{};
  SDL_Point m_place{};  // where it was asked to show
  bool m_pressed = false;
};

}  // namespace keystorm
