#include "host/sdl/Keys.h"

#include "host/KeyCodes.h"

namespace keystorm {

int virtual_key_code(SDL_Keycode key, SDL_Scancode scancode) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  // A letter key whose layout gives no Latin letter, or none the platform will tell (a browser
  // while an input method claims the key: "Process", key code 229), counts by its place.
  const bool no_latin_letter =
      key == SDLK_UNKNOWN || ((key & SDLK_SCANCODE_MASK) == 0 && key >= 0x80);
  if (no_latin_letter && scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return 'A' + (scancode - SDL_SCANCODE_A);
  }
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return kKeyReturn;
    case SDLK_ESCAPE:
      return kKeyEscape;
    case SDLK_SPACE:
      return kKeySpace;
    case SDLK_LEFT:
      return kKeyLeft;
    case SDLK_UP:
      return kKeyUp;
    case SDLK_RIGHT:
      return kKeyRight;
    case SDLK_DOWN:
      return kKeyDown;
    default:
      return 0;
  }
}

}  // namespace keystorm
