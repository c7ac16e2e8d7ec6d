// The 26 key pictures: a bevelled, mottled turquoise letter on a transparent ground.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "glyph_outline.h"

namespace keystorm::artgen {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct KeySize {
  char letter;
  int width;
  int height;
};

// Pixel size of every key picture, A to Z. The game lays its lanes out around these sizes.
inline constexpr std::array<KeySize, 26> kKeySizes{{
    {'A', 57, 58}, {'B', 44, 58}, {'C', 43, 58}, {'D', 49, 58}, {'E', 34, 58}, {'F', 34, 58},
    {'G', 58, 58}, {'H', 53, 57}, {'I', 18, 57}, {'J', 35, 57}, {'K', 51, 57}, {'L', 33, 57},
    {'M', 67, 57}, {'N', 56, 57}, {'O', 62, 60}, {'P', 43, 60}, {'Q', 63, 60}, {'R', 48, 60},
    {'S', 43, 60}, {'T', 41, 60}, {'U', 52, 60}, {'V', 57, 59}, {'W', 81, 59}, {'X', 57, 59},
    {'Y', 56, 57}, {'Z', 52, 59},
}};

// Every key picture is stored with this one 256-entry colour table.
inline constexpr int kTransparentIndex = 1;  // #C0C0C0
inline constexpr int kBackgroundIndex = 255;
std::array<Rgb, 256> KeyPalette();

struct IndexedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row from the top, indices into KeyPalette()
  std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Draws the letter `glyph`, stretched to fill the picture but for a thin transparent margin.
IndexedPicture DrawKey(const Outline& glyph, const KeySize& size);

}  // namespace keystorm::artgen
