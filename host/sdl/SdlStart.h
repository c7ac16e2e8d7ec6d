// Starting SDL, and the one line that says why it could not start.
//
// SDL's offscreen and dummy video drivers draw nowhere, and SDL falls back to them when no display
// opens, so start_sdl refuses them: a game with no display reports it and stops. Tests draw with
// Offscreen.h instead. A display of 8 bits a pixel (a colour palette) is refused too: windows are
// drawn in true colour.
#pragma once

#include <string>

namespace keystorm {

// What start_sdl tells the libraries about input methods before SDL starts. The program always
// opts out through its environment (Desktop.h). Keep leaves the environment as it was given, so
// that SDL reaches the desktop's input method: only for a test that the stop of SDL's text input
// at start-up keeps the letters the game's on its own.
enum class InputMethodEnvironment { OptOut, Keep };

// Starts SDL's video and SDL2_ttf on a real display, with the settings the program runs with.
// False, with one line saying why in `error`, when there is no display or SDL refuses to start.
bool start_sdl(std::string& error, InputMethodEnvironment environment);

// Stops SDL2_ttf and SDL again.
void stop_sdl();

}  // namespace keystorm
