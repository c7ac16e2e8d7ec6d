// Small value types shared by the host and the screens.
//
// Every position and size is in twips (1/1440 inch, 15 twips per pixel at 96 dpi), measured from
// the client area's top-left corner, x to the right and y downwards. Positions are doubles so that
// they read back exactly as they were set, whole pixel or not.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string_view>

namespace keystorm {

inline constexpr int kTwipsPerPixel = 15;

// Time on the host's clock, counted from the host's start. Virtual in tests, monotonic otherwise.
using Time = std::chrono::microseconds;

struct Color {
  std::uint8_t r = 0, g = 0, b = 0;
  friend constexpr bool operator==(Color, Color) = default;
};

// A colour written as #RRGGBB: rgb(0xFFE0C0).
constexpr Color rgb(std::uint32_t hex) {
  return Color{static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
               static_cast<std::uint8_t>(hex)};
}

struct Rect {
  double x = 0, y = 0, width = 0, height = 0;

  double right() const { return x + width; }
  double bottom() const { return y + height; }
  bool empty() const { return width <= 0 || height <= 0; }
  bool contains(double px, double py) const {
    return px >= x && px < right() && py >= y && py < bottom();
  }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// The smallest rectangle that holds both (an empty one adds nothing).
inline Rect united(const Rect& a, const Rect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const double x = std::min(a.x, b.x), y = std::min(a.y, b.y);
  return {x, y, std::max(a.right(), b.right()) - x, std::max(a.bottom(), b.bottom()) - y};
}

enum class Align { Left, Right };

enum class Charset { Western, Japanese };

// A font as the layouts name it: the face name, its size in points and its character set.
// The backend draws it in the font of that name where one is installed, else in its built-in
// stand-in.
struct FontSpec {
  std::string_view name;
  double points = 0;
  Charset charset = Charset::Western;
};

}  // namespace keystorm
