// Keys as the screens see them: Windows virtual-key codes.
#pragma once

#include <SDL_keyboard.h>

namespace keystorm {

// Letters give 65..90 whatever Shift or Caps Lock (on a layout without Latin letters, or where
// an input method hides the letter, by where the key sits); digits 48..57; Enter, Escape, space and the arrows their codes of
// host/KeyCodes.h. Any other key gives 0: the screens never see it.
int virtual_key_code(SDL_Keycode key, SDL_Scancode scancode);

}  // namespace keystorm
