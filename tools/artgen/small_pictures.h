// The finish marker and the window icon, drawn from their row tables.
#pragma once

#include <vector>

#include "picture_files.h"

namespace keystorm::artgen {

// 23 x 21: a downward orange-and-brown triangle under a black top row, on black.
RgbPicture FinishMarker();

struct Icon {
  RgbPicture colour;
  std::vector<bool> opaque;
};

// size x size: a magenta capital T with a black drop shadow, transparent elsewhere. The shapes
// are laid out on the 32 x 32 grid of the window icon and placed at each size on whole pixels, so
// every size is drawn sharp, not scaled from another; 32 gives the window icon itself.
Icon WindowIcon(int size = 32);

// The sizes of the desktop icons (hicolor theme): 16 to 256 pixels.
inline constexpr int kDesktopIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

}  // namespace keystorm::artgen
