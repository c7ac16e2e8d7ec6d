// A window's picture on SDL's window surface, for every platform (Desktop.h): the program draws
// straight into that surface where it has the program's pixel format (kPictureFormat, as X11's
// and Windows' have at 24 and 32 bits a pixel). Elsewhere (a browser's canvas is red first) it
// draws into a copy in that format, kept with the window, which is converted onto the window's
// surface, a rectangle at a time, as it is shown: SDL would blend texts and pictures into a
// surface of another format with a rounding of its own, a level or two off at the edges of
// letters.
#pragma once

#include <SDL.h>

namespace keystorm {

// Desktop.h's window_picture, and its update_window where SDL shows the surface; copy_to_surface
// is the conversion alone (none: the whole), and forget_surface_picture frees the copy, as the
// window is destroyed.
SDL_Surface* surface_picture(SDL_Window* window);
void update_surface(SDL_Window* window, const SDL_Rect* rects, int count);
void copy_to_surface(SDL_Window* window, const SDL_Rect* rects, int count);
void forget_surface_picture(SDL_Window* window);

}  // namespace keystorm
