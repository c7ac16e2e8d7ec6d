// Key-down codes of the keys that are neither letters nor digits, as the screens get them:
// Windows virtual-key codes. A letter's code is its capital's character code (65..90), a digit's
// its own (48..57).
#pragma once

namespace keystorm {

inline constexpr int kKeyReturn = 13;  // Enter, on the main keys or the keypad
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;

}  // namespace keystorm
