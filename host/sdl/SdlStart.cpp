#include "host/sdl/SdlStart.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <string_view>

#include "host/sdl/Desktop.h"

namespace keystorm {
namespace {

std::string no_display_message(bool wayland) {
  const char* display = std::getenv("DISPLAY");
  std::string message =
      display && *display ? "no display: cannot open the X display \"" + std::string(display) + "\""
                          : std::string("no display: DISPLAY is not set");
  if (wayland) message += ", and no Wayland display answers either";
  return message;
}

// Windows are drawn in true colour; a display with a colour palette (8 bits a pixel) has no
// window format SDL can draw into. Empty when the depth is fine.
std::string unsupported_depth() {
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return {};
  const int bits = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
  if (mode.format != SDL_PIXELFORMAT_UNKNOWN && !SDL_ISPIXELFORMAT_INDEXED(mode.format) &&
      bits >= 15)
    return {};
  std::string depth = bits > 0 ? " (" + std::to_string(bits) + " bits a pixel)" : "";
  return "the display's colour depth" + depth +
         " is not supported: keystorm needs a display of 16 bits a pixel or more";
}

}  // namespace

bool start_sdl(std::string& error, InputMethodEnvironment environment) {
  // Letters are key-downs, never an input method's: told to the libraries before SDL starts.
  if (environment == InputMethodEnvironment::OptOut) opt_out_of_input_methods();
  // The window's own surface, drawn by the CPU: faster to start, lighter and, for this little
  // drawing, cheaper than SDL's default of Mesa's software OpenGL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The host decides when the program ends: when no screen is loaded.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A desktop program in a window: it neither holds off the screensaver nor asks a compositor
  // to step aside, as games in full screen do.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // A click counts also when it gives the window the focus: every screen's window takes the
  // focus as it opens, and SDL would otherwise drop a click that comes right after, or the
  // player's first click on a window that a window manager had left unfocused.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Only drivers that reach a display; left to itself SDL ends up drawing nowhere.
  choose_video_driver();
  const bool wayland = std::getenv("WAYLAND_DISPLAY") != nullptr;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    // SDL_VIDEODRIVER in the environment wins over the hint: name the driver it asked for.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked && std::string_view(asked) != "x11") {
      error = std::string("no display: SDL_VIDEODRIVER asks for the \"") + asked +
              "\" video driver, which does not start: " + SDL_GetError();
    } else {
      error = no_display_message(wayland);
    }
    return false;
  }
  // SDL_VIDEODRIVER in the environment still wins over the hint.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver == "offscreen" || driver == "dummy" || driver == "evdev") {
    SDL_Quit();
    error = "no display: SDL's \"" + driver + "\" video driver shows nothing";
    return false;
  }
  if (const std::string depth = unsupported_depth(); !depth.empty()) {
    SDL_Quit();
    error = depth;
    return false;
  }
  if (TTF_Init() != 0) {
    error = std::string("SDL2_ttf cannot start: ") + SDL_GetError();
    SDL_Quit();
    return false;
  }
  // Keys arrive as key-downs; composed text is of no use. SDL starts its text input with the
  // video: on Wayland that hands the keys to the compositor's input method, and anywhere to an
  // input method SDL has reached.
  SDL_StopTextInput();
  return true;
}

void stop_sdl() {
  TTF_Quit();
  SDL_Quit();
}

}  // namespace keystorm
