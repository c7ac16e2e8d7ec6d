#include "small_pictures.h"

namespace keystorm::artgen {
namespace {

constexpr Rgb kBlack{0x00, 0x00, 0x00};
constexpr Rgb kOrange{0xFF, 0x80, 0x40};
constexpr Rgb kBrown{0x80, 0x40, 0x00};
constexpr Rgb kMagenta{0xB9, 0x00, 0x7A};

// Rows 2 to 21 of the marker: the triangle's width and how many of its left pixels are orange.
constexpr int kMarkerWidths[] = {23, 21, 21, 19, 19, 17, 17, 15, 13, 13,
                                 11, 11, 9,  7,  7,  5,  5,  3,  3,  1};
constexpr int kMarkerOrange[] = {2, 1, 2, 1, 2, 1, 2, 2, 1, 2, 1, 2, 2, 1, 2, 1, 2, 1, 2, 1};

// The T, in 1-based rows and columns, inclusive.
bool OnT(int row, int column) {
  const bool bar = row >= 4 && row <= 7 && column >= 2 && column <= 30;
  const bool stem = column >= 13 && column <= 17 && row >= 8 && row <= 30;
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

Icon WindowIcon() {
  constexpr int kSize = 32;
  constexpr int kShadowShift = 2;
  Icon icon{{kSize, kSize, std::vector<Rgb>(kSize * kSize, kBlack)},
            std::vector<bool>(kSize * kSize, false)};
  for (int row = 1; row <= kSize; ++row) {
    for (int column = 1; column <= kSize; ++column) {
      const auto i = static_cast<std::size_t>((row - 1) * kSize + column - 1);
      if (OnT(row, column)) {
        icon.colour.pixels[i] = kMagenta;
        icon.opaque[i] = true;
      } else if (OnT(row - kShadowShift, column - kShadowShift)) {
        icon.opaque[i] = true;  // shadow: black, like the transparent pixels' colour
      }
    }
  }
  return icon;
}

}  // namespace keystorm::artgen
