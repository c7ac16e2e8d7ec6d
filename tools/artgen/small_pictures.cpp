#include "small_pictures.h"

#include <algorithm>

namespace keystorm::artgen {
namespace {

constexpr Rgb kBlack{0x00, 0x00, 0x00};
constexpr Rgb kOrange{0xFF, 0x80, 0x40};
constexpr Rgb kBrown{0x80, 0x40, 0x00};
constexpr Rgb kMagenta{0xB9, 0x00, 0x7A};
constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};

// Rows 2 to 21 of the marker: the triangle's width and how many of its left pixels are orange.
constexpr int kMarkerWidths[] = {23, 21, 21, 19, 19, 17, 17, 15, 13, 13,
                                 11, 11, 9,  7,  7,  5,  5,  3,  3,  1};
constexpr int kMarkerOrange[] = {2, 1, 2, 1, 2, 1, 2, 2, 1, 2, 1, 2, 2, 1, 2, 1, 2, 1, 2, 1};

// The T on the 32 x 32 grid, as half-open pixel ranges from the top-left corner: the bar covers
// rows 4 to 7 and columns 2 to 30, the stem columns 13 to 17 and rows 8 to 30 (1-based).
struct Span {
  int from, to;
};
constexpr Span kBarColumns{1, 30}, kBarRows{3, 7};
constexpr Span kStemColumns{12, 17}, kStemRows{7, 30};
constexpr int kGrid = 32;
constexpr int kShadowShift = 2;

// A grid edge placed at a size: the nearest whole pixel.
int At(int edge, int size) {
  return (2 * edge * size + kGrid) / (2 * kGrid);
}

bool In(int v, Span s, int size) {
  return v >= At(s.from, size) && v < At(s.to, size);
}

// Whether the pixel at 0-based x, y lies on the T drawn at this size.
bool OnT(int x, int y, int size) {
  const bool bar = In(y, kBarRows, size) && In(x, kBarColumns, size);
  const bool stem = In(x, kStemColumns, size) && In(y, kStemRows, size);
  return bar || stem;
}

}  // namespace

RgbPicture FinishMarker() {
  constexpr int kWidth = 23;
  constexpr int kHeight = 21;
  constexpr int kCentre = 12;  // 1-based column of the tip
  RgbPicture p{kWidth, kHeight, std::vector<Rgb>(kWidth * kHeight, kBlack)};
  for (int row = 2; row <= kHeight; ++row) {
    const int width = kMarkerWidths[row - 2];
    const int first = kCentre - (width - 1) / 2;
    for (int i = 0; i < width; ++i) {
      const int column = first + i;
      p.pixels[static_cast<std::size_t>((row - 1) * kWidth + column - 1)] =
          i < kMarkerOrange[row - 2] ? kOrange : kBrown;
    }
  }
  return p;
}

Icon WindowIcon(int size) {
  const auto area = static_cast<std::size_t>(size * size);
  Icon icon{{size, size, std::vector<Rgb>(area, kBlack)}, std::vector<bool>(area, false)};
  const int shift = std::max(1, At(kShadowShift, size));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const auto i = static_cast<std::size_t>(y * size + x);
      if (OnT(x, y, size)) {
        icon.colour.pixels[i] = kMagenta;
        icon.opaque[i] = true;
      } else if (OnT(x - shift, y - shift, size)) {
        icon.opaque[i] = true;  // shadow: black, like the transparent pixels' colour
      }
    }
  }
  return icon;
}

Icon TileIcon(int size, int t_size) {
  const auto area = static_cast<std::size_t>(size * size);
  Icon tile{{size, size, std::vector<Rgb>(area, kWhite)}, std::vector<bool>(area, true)};
  const Icon t = WindowIcon(t_size);
  const int offset = (size - t_size) / 2;
  for (int y = 0; y < t_size; ++y) {
    for (int x = 0; x < t_size; ++x) {
      const auto from = static_cast<std::size_t>(y * t_size + x);
      if (!t.opaque[from]) continue;
      tile.colour.pixels[static_cast<std::size_t>((y + offset) * size + x + offset)] =
          t.colour.pixels[from];
    }
  }
  return tile;
}

}  // namespace keystorm::artgen
