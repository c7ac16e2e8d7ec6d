// The real backend: one SDL2 window per screen, drawn in software. Where the platform has one
// canvas (kOneWindow, the web) one window serves every screen in turn, and the message box is
// drawn over its screen.
//
// A window is created hidden when its screen opens, gets its first frame, and only then shows
// (a window shown at creation can be mapped twice), with its client area at the screen's
// desktop place or centred; the place is set again once shown, because a window manager puts
// the frame, not the client area, where it was asked. Windows have a fixed size.
//
// Each Canvas draws into its window's picture (window_picture, Desktop.h; SDL's software
// renderer: no GPU, no GL), and only the damaged rectangles go to the display. The damage of
// timer ticks goes no more often than about 60 times a second (timer ticks stay on time
// meanwhile); the answer to a key or a click goes at once. wait() sleeps until input comes or the
// next deadline passes, the platform's own way (Waiter.h): no busy loop, no polling at a fixed
// rate.
//
// Every screen is drawn at the desktop's whole-number scale (DesktopScale.h), read once, through
// the first window: its size, its place on the desktop, its lines, texts and pictures; clicks
// come back in twips all the same.
//
// Keys: letters give 65..90 whatever Shift or Caps Lock, auto-repeats included; digits 48..57,
// Enter 13, Escape 27, space 32 and the arrows 37..40; other keys are dropped. A left-button
// press or release gives its place in twips (the middle of the pixel); the close button asks
// the host to unload the window's screen.
//
// SDL starts and stops with the backend (SdlStart.h); message_ok shows our own modal box
// (MessageBox.h), which serves the events while it is open.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/Backend.h"
#include "host/sdl/Canvas.h"
#include "host/sdl/FontBook.h"
#include "host/sdl/SdlPtr.h"
#include "host/sdl/SdlStart.h"
#include "host/sdl/Waiter.h"

namespace keystorm {

class SdlBackend final : public Backend {
 public:
  // What create() tells the libraries about input methods before SDL starts (SdlStart.h).
  using InputMethodEnvironment = keystorm::InputMethodEnvironment;

  // Starts SDL on a real display; nullptr and one line saying why when there is none, or when
  // SDL refuses to start.
  static std::unique_ptr<SdlBackend> create(
      std::string& error, InputMethodEnvironment environment = InputMethodEnvironment::OptOut);
  ~SdlBackend() override;

  Time now() const override;
  std::uint64_t clock_seed() const override;
  bool open_window(Screen& screen) override;
  void close_window(Screen& screen) override;
  void present(Screen& screen) override;
  void wait(std::optional<Time> deadline, std::vector<InputEvent>& out) override;
  void message_ok(std::string_view text) override;

  // True once a window could not be opened or drawn. The failure has been reported (Desktop.h),
  // and wait() then closes every screen, so the program ends.
  bool failed() const { return m_failed; }

 private:
  struct Window {
    Screen* screen = nullptr;
    SdlPtr<SDL_Window> window;
    Uint32 id = 0;
    std::unique_ptr<Canvas> canvas;
    bool shown = false;        // mapped, or asked to be
    bool first_frame = false;  // its first frame is on the display (reported to the host)
    std::optional<Time> last_present;
  };

  explicit SdlBackend(std::unique_ptr<FontBook> fonts);
  Window* find(const Screen& screen);
  Window* find(Uint32 window_id);
  void draw(Window& w);
  bool attach_canvas(Window& w);
  void translate(const SDL_Event& event, std::vector<InputEvent>& out);
  void translate_key(const SDL_KeyboardEvent& key, std::vector<InputEvent>& out);
  void translate_button(const SDL_MouseButtonEvent& button, std::vector<InputEvent>& out);
  void translate_window_event(const SDL_WindowEvent& event, std::vector<InputEvent>& out);
  // On the window's first mapping with its first frame drawn: true once, and the window goes to
  // its place.
  bool first_frame_shown(Window& w);
  // Puts the window's surface on the display again (it was uncovered), once it is shown.
  void redisplay(Window& w);
  // Draws the window's screen anew, whole (the message box was drawn over it).
  void redraw(Uint32 window_id);
  // The newest window that shows (or is asked to), the message box's owner.
  Window* newest_shown();
  void drain(std::vector<InputEvent>& out);
  void fail(const std::string& what);
  // Blocks until input may have come or the deadline passes (none: until input).
  void sleep_until_input(std::optional<Time> deadline);
  // Asks the host to close every screen, newest first.
  void close_all(std::vector<InputEvent>& out) const;

  using Clock = std::chrono::steady_clock;
  Clock::time_point m_start;
  std::unique_ptr<FontBook> m_fonts;
  SdlPtr<SDL_Surface> m_icon;
  std::vector<std::unique_ptr<Window>> m_windows;  // oldest first
  SdlPtr<SDL_Window> m_kept;         // kOneWindow: the window between one screen and the next
  std::optional<Time> m_deferred;    // a present held back to keep to the frame rate
  bool m_input_since_wait = false;   // the last wait() brought a key or a click: present at once
  std::unique_ptr<Waiter> m_waiter;  // sleeps until input or a deadline
  int m_scale = 0;  // the desktop's scale (DesktopScale.h), once the first window is open
  bool m_failed = false;
};

}  // namespace keystorm
