// The modal message box: our own box with the text and one OK button, shown until it is
// dismissed. Its picture is MessageBoxPicture's; this class shows it and runs its loop.
//
// SDL's built-in box draws Japanese with bitmap fonts and, without a window manager, does not
// close on Enter; this one draws the text in a Japanese-capable font (kMessageFont), sits over
// the window that opened it, and is dismissed by a click on OK (press and release on the button),
// by Enter, Space or Escape, or by its close button. Its caption is "KEYSTORM".
//
// On the desktops the box is a window of its own, the owner's transient. Where the program has
// one window (kOneWindow, the web) the box is no window: its picture, with a frame and caption
// of its own, goes into the middle of the owner's picture, which stays visible around it, and it
// takes the clicks that land on it there; the owner is drawn anew once it closes.
//
// While it is open nothing reaches the screens, but their windows stay drawn, and closing one ends
// the program as it would without the box.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/sdl/SdlPtr.h"

namespace keystorm {

class FontBook;
class MessageBoxPicture;
class Waiter;

class MessageBox {
 public:
  // The screens' windows behind the box: whether a window is one of them, putting one's picture
  // on the display again when it was uncovered, and drawing one anew, whole.
  struct Screens {
    std::function<bool(Uint32 window_id)> has_window;
    std::function<void(Uint32 window_id)> redisplay;
    std::function<void(Uint32 window_id)> redraw;
  };
  enum class End { Dismissed, Quit };

  // scale: the desktop's (DesktopScale.h). waiter: the event loop's, which the box's loop sleeps
  // in.
  MessageBox(FontBook& fonts, int scale, Waiter& waiter, Screens screens);
  ~MessageBox();
  MessageBox(const MessageBox&) = delete;
  MessageBox& operator=(const MessageBox&) = delete;

  // Shows the box centred over owner (or the display when there is none) and serves its events
  // until it is dismissed or the program is asked to end. nullopt, with SDL's reason, when it
  // cannot be shown (with kOneWindow: when there is no owner to draw over).
  std::optional<End> run(std::string_view text, SDL_Window* owner, SDL_Surface* icon,
                         std::string& error);

 private:
  bool open_window(std::string_view text, SDL_Window* owner, SDL_Surface* icon, std::string& error);
  bool open_over(std::string_view text, SDL_Window* owner, std::string& error);
  std::optional<End> take(const SDL_Event& event);
  // Takes one of the box's own events. True once the box is dismissed. A dismissing key counts
  // from any of the program's windows: while the box is open no other window takes keys, and a
  // display with no window manager may leave the focus where the pointer is.
  bool handle(const SDL_Event& event);
  // Puts the picture as drawn on the display.
  void present();
  // Over the owner: the owner is drawn anew.
  void uncover();

  FontBook& m_fonts;
  int m_scale = 1;
  Waiter& m_waiter;
  Screens m_screens;
  SdlPtr<SDL_Window> m_window;    // the box's own window (desktops)
  SDL_Window* m_owner = nullptr;  // over the owner: the window the box is drawn over
  SdlPtr<SDL_Surface> m_over;     // over the owner: the picture, before it goes over
  SDL_Point m_over_at{};          // over the owner: the picture's top-left in the owner's window
  std::unique_ptr<MessageBoxPicture> m_picture;  // goes before the surface it draws into
  Uint32 m_id = 0;                               // the window whose clicks are the box's
  SDL_Point m_place{};                           // where it was asked to show
};

}  // namespace keystorm
