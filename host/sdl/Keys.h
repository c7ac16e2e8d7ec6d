// Keys as the screens see them: Windows virtual-key codes.
#pragma once

#include <SDL_keyboard.h>

namespace keystorm {

// Letters give 65..90 whatever Shift or Caps Lock (on a layout without Latin letters, by where
// the key sits); digits 48..57, Enter 13, Escape 27, space 32, the arrows 37..40 (left, up,
// right, down). Any other key gives 0: the screens never see it.
int virtual_key_code(SDL_Keycode key, SDL_Scancode scancode);

}  // namespace keystorm
