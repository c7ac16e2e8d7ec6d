// What a top-level window and a failure look like on this platform, and how the program keeps
// clear of input methods. The build picks one implementation: DesktopLinux.cpp,
// DesktopWindows.cpp or DesktopWeb.cpp.
#pragma once

#include <SDL.h>

#include <string_view>

namespace keystorm {

// A web page has one canvas, and SDL one window on it: a second window would take the same canvas
// and double every key. There the program keeps one window for its life and shows each screen in
// it in turn, and the message box is drawn over the screen it belongs to. A desktop gives every
// screen, and the box, a window of its own.
#ifdef __EMSCRIPTEN__
inline constexpr bool kOneWindow = true;
#else
inline constexpr bool kOneWindow = false;
#endif

// Before SDL starts: the program takes no input method. Its players keep a Japanese input method
// running, often switched on, and letters must reach the game as plain key-downs, never be
// composed; nor may a slow or stalled input method hold up the start. Linux: what SDL and Xlib
// are told through the program's own environment (DesktopLinux.cpp); Windows: nothing here, each
// window is kept from its input context as fix_window_frame sets its frame.
void opt_out_of_input_methods();

// Gives a window about to be shown the frame every window of the program has: a fixed single
// border and a caption with the close button only, no minimise or maximise button; and on Windows
// no input context, so that the input method cannot compose in it. On the web the page draws that
// frame around the canvas, and the canvas takes the window's size on the page.
void fix_window_frame(SDL_Window* window);

// Puts what was drawn into the window's surface on the display: the rectangles given, or the whole
// surface when there are none. The desktops hand it to SDL; a page copies just those rectangles
// onto its canvas, where SDL would copy the whole canvas each time.
void update_window(SDL_Window* window, const SDL_Rect* rects = nullptr, int count = 0);

// SDL's way of showing the window's surface, which the desktops take as it is.
inline void update_window_surface(SDL_Window* window, const SDL_Rect* rects, int count) {
  if (rects && count > 0) {
    SDL_UpdateWindowSurfaceRects(window, rects, count);
  } else {
    SDL_UpdateWindowSurface(window);
  }
}

// Tells the player why the program cannot go on: one line "keystorm: <what>" on standard error
// on Linux; on Windows, where no console shows, a message box with the same words; on the web, a
// line on the page.
void report_failure(std::string_view what);

}  // namespace keystorm
