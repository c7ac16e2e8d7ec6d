// What a top-level window and a failure look like on this platform. The build picks one
// implementation: DesktopLinux.cpp, DesktopWindows.cpp or DesktopWeb.cpp.
#pragma once

#include <SDL.h>

#include <string_view>

namespace keystorm {

// Gives a window just created (hidden) the frame every window of the program has: a fixed
// single border and a caption with the close button only, no minimise or maximise button.
void fix_window_frame(SDL_Window* window);

// Tells the player why the program cannot go on: one line "keystorm: <what>" on standard error
// on Linux and on the web (where the page shows it); on Windows, where no console shows, a
// message box with the same words.
void report_failure(std::string_view what);

}  // namespace keystorm
