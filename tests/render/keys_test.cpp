// Key codes as the screens see them.
#include "host/sdl/Keys.h"

#include <gtest/gtest.h>

namespace keystorm {
namespace {

// Letter keys come out as upper-case ASCII codes (a is 65, z is 90) and digits as their ASCII
// codes. The keycode decides when it is a Latin letter, as q on AZERTY gives 81 though its place
// is A; otherwise the scancode decides, so a Cyrillic letter on Q gives 81. Keys with no code give
// 0.
TEST(Keys, VirtualKeyCodes) {
  // Each case pairs what SDL reports for one key press with the code the screens should get.
  const struct {
    const char* what;
    SDL_Keycode key;
    SDL_Scancode scancode;
    int code;
  } cases[] = {
      // SDL reports a letter key in lower case whatever Shift or Caps Lock say.
      {"a", SDLK_a, SDL_SCANCODE_A, 65},
      {"z", SDLK_z, SDL_SCANCODE_Z, 90},
      {"q on AZERTY, where QWERTY has a", SDLK_q, SDL_SCANCODE_A, 81},
      {"a Cyrillic letter on the Q key", 0x0439, SDL_SCANCODE_Q, 81},
      {"the Q key held by an input method (a browser's \"Process\")", SDLK_UNKNOWN, SDL_SCANCODE_Q,
       81},
      {"a key with neither letter nor place", SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
      {"0", SDLK_0, SDL_SCANCODE_0, 48},
      {"9", SDLK_9, SDL_SCANCODE_9, 57},
      {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
      {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
      {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
      {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
      {"left", SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
      {"up", SDLK_UP, SDL_SCANCODE_UP, 38},
      {"right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
      {"down", SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
      {"Shift is dropped", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0},
      {"F1 is dropped", SDLK_F1, SDL_SCANCODE_F1, 0},
      {"a punctuation key is dropped", SDLK_COMMA, SDL_SCANCODE_COMMA, 0},
  };
  // The case's description is printed only when its code differs.
  for (const auto& c : cases) EXPECT_EQ(virtual_key_code(c.key, c.scancode), c.code) << c.what;
}

}  // namespace
}  // namespace keystorm
