// The Desktop seam: everything about windows, pixels, start and end that differs by platform.
// The build picks one implementation: DesktopLinux.cpp (X11), DesktopWindows.cpp or
// DesktopWeb.cpp. A new platform provides, in its Desktop<Platform>.cpp, kOneWindow and every
// function declared here; beside it a Waiter<Platform>.cpp (Waiter.h) and a
// FontFinder<Platform>.cpp (FontFinder.h); and the build's choice of the three
// (host/sdl/CMakeLists.txt).
#pragma once

#include <SDL.h>

#include <string_view>

namespace keystorm {

// Whether the platform has one window only. A web page has one canvas, and SDL one window on it:
// a second window would take the same canvas and double every key. There the program keeps one
// window for its life and shows each screen in it in turn, and the message box is drawn over the
// screen it belongs to. A desktop gives every screen, and the box, a window of its own.
extern const bool kOneWindow;

// The pixel format screens are drawn in, on every platform: X11's and Windows' window surfaces,
// and Offscreen's, so that texts and pictures blend to the same pixels everywhere.
inline constexpr Uint32 kPictureFormat = SDL_PIXELFORMAT_RGB888;

// --- Before SDL starts ---------------------------------------------------------------------------

// Tells SDL which video drivers it may start: only those that reach a display. Linux: X11, and
// Wayland where a session announces one; Windows: its one driver; the web: the page's canvas.
void choose_video_driver();

// The program takes no input method. Its players keep a Japanese input method running, often
// switched on, and letters must reach the game as plain key-downs, never be composed; nor may a
// slow or stalled input method hold up the start. Linux: what SDL and Xlib are told through the
// program's own environment; Windows: nothing here, each window is kept from its input context as
// map_window gives it its frame; the web: nothing, the browser keeps them from the canvas.
void opt_out_of_input_methods();

// --- Windows -------------------------------------------------------------------------------------

// How many device pixels the desktop wants for each pixel of a 96-dpi layout, read through one of
// the program's windows (DesktopScale.h has the rules all platforms share).
int desktop_scale(SDL_Window* window);

// Shows a hidden window whose picture is drawn, with its client area's top-left at `place`, or
// moved just enough to keep it and its frame in the work area, and never waits on a window manager
// to do it. Every window gets the same frame: a fixed single border and a caption with the close
// button only, no minimise or maximise button. A window with an owner (the message box) is the
// owner's transient and opens on the owner's virtual desktop. X11: frame hints, then mapped
// through Xlib; Windows: window styles and no input context, then shown by SDL; the web: the
// page draws the frame, and the canvas takes the window's size on the page.
void map_window(SDL_Window* window, SDL_Point place, SDL_Window* owner);

// SDL has reported the window shown. X11: now that its frame is known, the window moves again if
// it leaves the work area. Elsewhere nothing. ShowWindow.h then puts it on the display and gives
// it the focus.
void window_mapped(SDL_Window* window, SDL_Point place);

// The surface a window's picture is drawn into, in kPictureFormat; the same one until the window
// changes size: the window's own surface where it has that format, else a copy that
// update_window converts onto it (WindowSurface.h), as on the web, whose canvas is red first.
// nullptr when SDL cannot make one (SDL_GetError() says why).
SDL_Surface* window_picture(SDL_Window* window);

// Puts what was drawn into the window's picture on the display: the rectangles given, or the
// whole picture when there are none.
void update_window(SDL_Window* window, const SDL_Rect* rects = nullptr, int count = 0);

// SDL_DestroyWindow, and what the program and SDL leave of the window behind (on X11 its
// colormap).
void destroy_window(SDL_Window* window);

// --- The end -------------------------------------------------------------------------------------

// Tells the player why the program cannot go on: one line "keystorm: <what>" on standard error
// on Linux; on Windows, where no console shows, a message box with the same words; on the web, a
// line on the page.
void report_failure(std::string_view what);

// What main returns once SDL has stopped: the status itself on the desktops. In a browser main
// has long since handed its caller back to the page (each wait does) and resumes from the page's
// loop, where a return reaches no one: there the program ends, and the page hears of it, through
// exit.
int end_program(int status);

}  // namespace keystorm
